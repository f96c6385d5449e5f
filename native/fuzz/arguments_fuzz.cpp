// The bridge's argument decoding on any JSON a page could send: it must never
// crash, and it either decodes every argument or names a problem.

#include "bridge/argument_decoder.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    boost::system::error_code ec;
    const boost::json::value args = boost::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), ec);
    if (ec) return 0;

    // The shapes the chat's commands decode: connect_client's, then
    // start_server's and send_message's.
    vortak::ArgumentDecoder connect(args);
    connect.text("ip");
    connect.port("port");
    connect.text("name");
    if (connect.ok() && !args.is_object()) std::abort();

    vortak::ArgumentDecoder start(args);
    const auto start_port = start.port("port");
    if (start.ok()) {
        const auto* v = args.as_object().if_contains("port");
        if (!v || (v->is_int64() ? v->get_int64() : static_cast<std::int64_t>(v->get_uint64())) != start_port)
            std::abort();
    }

    vortak::ArgumentDecoder send(args);
    const auto msg = send.text("msg");
    if (send.ok() && args.as_object().at("msg").as_string() != msg) std::abort();
    return 0;
}
