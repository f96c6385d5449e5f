#include "shell/web_context.hpp"

#include "config/app_config.hpp"
#include "shell/document_scheme.hpp"

#include <glib/gstdio.h>

#include <cerrno>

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
    if (g_mkdir_with_parents(path.c_str(), 0700) != 0)
        return {errno, boost::system::system_category()};
    return {};
}

GObjectPtr<WebKitSettings> view_settings() {
    auto settings = adopt(webkit_settings_new());
    // Software rendering: the document is flat 2D; GL compositing costs about
    // a third more memory across the web processes for no visible gain.
    webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
    return settings;
}

}  // namespace

std::string website_data_directory() { return under(g_get_user_data_dir()); }

boost::system::result<WebRuntime> build_web_runtime(const assets::AssetTable& document) {
    const std::string data_dir = website_data_directory();
    const std::string cache_dir = under(g_get_user_cache_dir());
    if (auto ec = make_private_directory(data_dir)) return ec;
    if (auto ec = make_private_directory(cache_dir)) return ec;

    auto data = adopt(webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                      "base-cache-directory", cache_dir.c_str(),
                                                      nullptr));
    auto context = adopt(webkit_web_context_new_with_website_data_manager(data.get()));
    // One page, no history to go back to: no need to keep pages in memory.
    webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
#ifdef VORTAK_AUTOMATION
    webkit_web_context_set_automation_allowed(context.get(), TRUE);
#endif
    register_document_scheme(context.get(), config::kDocumentScheme, document);
    return WebRuntime{std::move(context), view_settings()};
}

}  // namespace vortak::shell
