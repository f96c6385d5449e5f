// Prints what serving the embedded document costs: per asset, the compressed
// and original sizes and the time of one serve_asset call (lookup, Brotli
// decompression into a fresh buffer, headers), and the time of one lookup.
// A benchmark: it prints figures and asserts nothing.

#include "assets/serve.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median of `rounds` timings of `fn`, in microseconds.
template <typename Fn>
double median_micros(int rounds, Fn&& fn) {
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(rounds));
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        fn();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return median(std::move(times));
}

}  // namespace

int main() {
    const auto& table = vortak::assets::embedded_assets();
    constexpr int kRounds = 200;
    std::size_t compressed_total = 0;
    std::size_t original_total = 0;
    std::printf("%-60s %10s %10s %12s\n", "asset", "brotli B", "original B", "serve µs p50");
    for (const auto& entry : table.entries) {
        std::size_t sink = 0;
        const double micros =
            median_micros(kRounds, [&] { sink += vortak::assets::serve_asset(table, entry.key).body.size(); });
        std::printf("%-60.*s %10zu %10zu %12.1f\n", static_cast<int>(entry.key.size()), entry.key.data(),
                    entry.brotli.size(), entry.original_size, micros);
        compressed_total += entry.brotli.size();
        original_total += entry.original_size;
        if (sink != entry.original_size * kRounds) std::printf("  (served %zu bytes, unexpected)\n", sink);
    }
    std::printf("%-60s %10zu %10zu\n", "total", compressed_total, original_total);

    constexpr int kLookups = 1'000'000;
    const void* found = nullptr;
    const auto start = Clock::now();
    for (int i = 0; i < kLookups; ++i) {
        const auto& entry = table.entries[static_cast<std::size_t>(i) % table.entries.size()];
        found = table.find(entry.key);
        asm volatile("" : : "g"(found) : "memory");
    }
    const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kLookups;
    std::printf("lookup of an existing key: %.1f ns (mean of %d)\n", nanos, kLookups);
    return 0;
}
