// A target with a known fault, for testing the fuzz runner itself
// (native/fuzz/run_test.sh): it aborts on any input that starts with "VK7!".
// The runner must fail on the crash the fuzzer finds and keep its input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 4 && std::memcmp(data, "VK7!", 4) == 0) std::abort();
    return 0;
}
