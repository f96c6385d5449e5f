/*
 * Decompresses one embedded asset with a single BrotliDecoderDecompress call into a string
 * presized to the entry's recorded size, returning the text or an illegal_byte_sequence error.
 */
#include "assets/brotli_decode.hpp"

#include <brotli/decode.h>

#include <boost/system/errc.hpp>

namespace vortak::assets {

boost::system::result<std::string> decompress(const AssetEntry& entry) {
    std::string out(entry.original_size, '\0');
    std::size_t decoded_size = out.size();
    const BrotliDecoderResult result = BrotliDecoderDecompress(entry.brotli.size(), entry.brotli.data(), &decoded_size,
                                                               reinterpret_cast<std::uint8_t*>(out.data()));
    // decoded_size goes in as the buffer's capacity and comes back as the bytes written, so a
    // stream that ends short also fails instead of yielding a partial body.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != out.size()) {
        return boost::system::errc::make_error_code(boost::system::errc::illegal_byte_sequence);
    }
    return out;
}

}  // namespace vortak::assets
