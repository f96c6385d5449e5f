#include "brotli_compress.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <stdexcept>

namespace vortak::tools {

std::string brotli_compress(std::string_view data) {
    // The standard window (not the large-window extension), so the ordinary
    // one-shot decoder reads it.
    std::size_t size = std::max<std::size_t>(BrotliEncoderMaxCompressedSize(data.size()), 64);
    std::string out(size, '\0');
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data()))) {
        throw std::runtime_error("Brotli compression failed");
    }
    out.resize(size);
    return out;
}

}  // namespace vortak::tools
