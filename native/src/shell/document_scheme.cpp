/*
 * Serves requests for the registered scheme from an in-memory asset table.
 * register_document_scheme hands WebKit the answer callback with the table as its user data. For
 * each request, answer cuts the URI down to its target with request_target and asks serve_asset
 * for the status, content type, body and policy. It then wraps the body in a memory stream whose
 * bytes are freed once WebKit has read them. WebKit gets no destroy function for the table, so
 * nothing here frees it or keeps it alive.
 */
#include "shell/document_scheme.hpp"

#include "assets/serve.hpp"
#include "shell/gobject_ptr.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <string>
#include <utility>

namespace vortak::shell {

namespace {

void free_body(gpointer body) {
    delete static_cast<std::string*>(body);
}

// The body's bytes stay in the string they were decompressed into; the
// stream frees it once WebKit has read it.
GObjectPtr<GInputStream> body_stream(std::string body) {
    auto owned = std::make_unique<std::string>(std::move(body));
    const auto* data = owned->data();
    const auto size = owned->size();
    // Data and size are read beforehand because the order in which call arguments are evaluated is
    // unspecified, and release() empties owned. The GBytes' free function deletes the string.
    GBytes* bytes = g_bytes_new_with_free_func(data, size, free_body, owned.release());
    auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
    // The stream holds its own reference to the bytes, so they stay alive after this one is
    // dropped.
    g_bytes_unref(bytes);
    return stream;
}

void answer(WebKitURISchemeRequest* request, gpointer table_ptr) {
    const auto& table = *static_cast<const assets::AssetTable*>(table_ptr);
    auto served = assets::serve_asset(table, request_target(webkit_uri_scheme_request_get_uri(request)));

    // The length is taken before the body is moved into the stream.
    const auto length = static_cast<gint64>(served.body.size());
    auto stream = body_stream(std::move(served.body));
    auto* response = webkit_uri_scheme_response_new(stream.get(), length);
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(served.status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, served.content_type.c_str());
    // The page's own fetches see only these headers, so the content type goes
    // here as well.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", served.content_type.c_str());
    if (!served.csp.empty()) soup_message_headers_append(headers, "Content-Security-Policy", served.csp.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

}  // namespace

std::string_view request_target(std::string_view uri) noexcept {
    const auto scheme_end = uri.find("://");
    if (scheme_end == std::string_view::npos) return "/";
    const auto rest = uri.substr(scheme_end + 3);
    const auto target = rest.find_first_of("/?#");
    if (target == std::string_view::npos) return "/";
    if (rest[target] != '/') return "/";  // "vortak://localhost?x": the root, query ignored
    return rest.substr(target);
}

void register_document_scheme(WebKitWebContext* context, std::string_view scheme, const assets::AssetTable& table) {
    const std::string name(scheme);
    // The const_cast only fits the pointer into gpointer; answer reads the table back as const.
    webkit_web_context_register_uri_scheme(context, name.c_str(), answer, const_cast<assets::AssetTable*>(&table),
                                           nullptr);
}

}  // namespace vortak::shell
