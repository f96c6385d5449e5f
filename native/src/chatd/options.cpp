/*
 * Turns the headless chat server's arguments into Options, stopping at the first wrong one with a
 * one-line error. Flags set booleans, while --port and --allow-origin take the next argument as
 * their value, and repeated --allow-origin values accumulate.
 */
#include "chatd/options.hpp"

#include "config/app_config.hpp"

#include <charconv>

namespace vortak::chatd {

std::string version_line() {
    return "vortak7-chatd " + std::string(config::kVersion) + "\n";
}

ParseResult parse_options(const std::vector<std::string>& args) {
    ParseResult r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            r.options.help = true;
            continue;
        }
        if (arg == "--version") {
            r.options.version = true;
            continue;
        }
        if (arg == "--log-messages") {
            r.options.log_messages = true;
            continue;
        }
        if (arg != "--port" && arg != "--allow-origin") {
            r.error = "unknown argument: " + arg;
            return r;
        }
        if (i + 1 == args.size()) {
            r.error = arg + " needs a value";
            return r;
        }
        // Advancing i here uses up the value, so "--port --help" reads "--help" as the port and
        // fails.
        const std::string& value = args[++i];
        if (arg == "--allow-origin") {
            r.options.allowed_origins.push_back(value);
            continue;
        }
        unsigned port = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
        // The whole value must parse: "80x" stops early and fails, and "70000" is out of range. A
        // later --port overrides an earlier one.
        if (ec != std::errc{} || end != value.data() + value.size() || port > 65535) {
            r.error = "--port needs an integer from 0 to 65535, not " + value;
            return r;
        }
        r.options.port = static_cast<std::uint16_t>(port);
    }
    return r;
}

}  // namespace vortak::chatd
