#include "shell/web_context.hpp"

#include "config/app_config.hpp"
#include "shell/document_scheme.hpp"

#include <glib/gstdio.h>

#include <cerrno>
#include <string>

namespace vortak::shell {

namespace {

constexpr const char* kDataFolder = "vortak7";

std::string under(const char* base) {
    gchar* path = g_build_filename(base, kDataFolder, nullptr);
    std::string result(path);
    g_free(path);
    return result;
}

boost::system::error_code make_private_directory(const std::string& path) {
    if (g_mkdir_with_parents(path.c_str(), 0700) != 0) return {errno, boost::system::system_category()};
    return {};
}

GObjectPtr<WebKitSettings> view_settings() {
    auto settings = adopt(webkit_settings_new());
    // Software rendering: the document is flat 2D; GL compositing costs about
    // a third more memory across the web processes for no visible gain.
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
    return settings;
}

// A download (the export file) goes to the user's download folder under the
// name the page suggests. WebKit's own choice refuses a name that exists, so a
// second export on the same day would be lost: a taken name gets " (1)", " (2)"
// and so on before its extension, as file managers do. Only the last path
// component of the suggestion is used, so the page cannot pick a folder.
std::string free_download_path(const char* suggested) {
    const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (dir == nullptr) dir = g_get_home_dir();
    gchar* base_c = g_path_get_basename(suggested != nullptr && *suggested != '\0' ? suggested : "download");
    std::string base(base_c);
    g_free(base_c);
    if (base == "." || base == ".." || base == G_DIR_SEPARATOR_S) base = "download";
    const auto dot = base.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
    const std::string ext = dot == std::string::npos || dot == 0 ? "" : base.substr(dot);
    for (int n = 0;; ++n) {
        const std::string name = n == 0 ? base : stem + " (" + std::to_string(n) + ")" + ext;
        gchar* path = g_build_filename(dir, name.c_str(), nullptr);
        std::string result(path);
        g_free(path);
        if (!g_file_test(result.c_str(), G_FILE_TEST_EXISTS) || n >= 10000) return result;
    }
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
    const std::string path = free_download_path(suggested);
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (uri == nullptr) return FALSE;  // WebKit's own choice then
    webkit_download_set_destination(download, uri);
    g_free(uri);
    return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

std::string website_data_directory() {
    return under(g_get_user_data_dir());
}

boost::system::result<WebRuntime> build_web_runtime(const assets::AssetTable& document) {
    const std::string data_dir = website_data_directory();
    const std::string cache_dir = under(g_get_user_cache_dir());
    if (auto ec = make_private_directory(data_dir)) return ec;
    if (auto ec = make_private_directory(cache_dir)) return ec;

    auto data = adopt(webkit_website_data_manager_new("base-data-directory", data_dir.c_str(), "base-cache-directory",
                                                      cache_dir.c_str(), nullptr));
    auto context = adopt(webkit_web_context_new_with_website_data_manager(data.get()));
    // One page, no history to go back to: no need to keep pages in memory.
    webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
#ifdef VORTAK_AUTOMATION
    webkit_web_context_set_automation_allowed(context.get(), TRUE);
#endif
    register_document_scheme(context.get(), config::kDocumentScheme, document);
    g_signal_connect(context.get(), "download-started", G_CALLBACK(on_download_started), nullptr);
    return WebRuntime{std::move(context), view_settings()};
}

}  // namespace vortak::shell
