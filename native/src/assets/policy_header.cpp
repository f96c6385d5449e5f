/*
 * Builds the Content-Security-Policy value from the compiled-in directive list in its order.
 */
#include "assets/policy_header.hpp"

#include "config/app_config.hpp"

namespace vortak::assets {

std::string policy_header(std::span<const std::string_view> script_hashes) {
    std::string header;
    for (const std::string_view directive : config::kHeaderPolicyDirectives) {
        if (!header.empty()) header += "; ";
        header += directive;
        // The trailing space in the test matches "script-src" with sources but not
        // "script-src-elem", so hashes land only in the plain directive.
        if (directive.starts_with("script-src ") || directive == "script-src") {
            for (const std::string_view source : script_hashes) {
                header += ' ';
                header += source;
            }
        }
    }
    return header;
}

}  // namespace vortak::assets
