#pragma once
// The program's compiled-in configuration: identity, the one window, where its
// document comes from, both content security policies and the chat server's
// accepted origins. Nothing here is read at run time.

#include <array>
#include <string_view>

namespace vortak::config {

// Identity
inline constexpr std::string_view kProductName = "VORTAK-7";
inline constexpr std::string_view kVersion = "1.0.0";
inline constexpr std::string_view kIdentifier = "com.vortak7.desktop";
inline constexpr std::string_view kPackageName = "vortak-7";
inline constexpr std::string_view kPackageDescription = "VORTAK-7 - Тактический Трекер Задач";

// The one window
struct WindowOptions {
    std::string_view label;
    std::string_view title;
    int width, height;          // logical pixels at creation
    int min_width, min_height;  // no maximum
    bool centered, decorated, resizable, maximizable, minimizable, closable;
    bool visible, focused, fullscreen, maximized, always_on_top;
};
inline constexpr WindowOptions kMainWindow{
    .label = "main",
    .title = "VORTAK-7 // Планировщик",
    .width = 1600,
    .height = 900,
    .min_width = 1200,
    .min_height = 768,
    .centered = true,
    .decorated = false,
    .resizable = true,
    .maximizable = true,
    .minimizable = true,
    .closable = true,
    .visible = true,
    .focused = true,
    .fullscreen = false,
    .maximized = false,
    .always_on_top = false,
};

// Document source. The embedded document is served under its own scheme; the
// page's origin is then "vortak://localhost".
inline constexpr std::string_view kDocumentScheme = "vortak";
inline constexpr std::string_view kDocumentOrigin = "vortak://localhost";
inline constexpr std::string_view kDocumentUrl = "vortak://localhost/index.html";
inline constexpr std::string_view kDevServerUrl = "http://127.0.0.1:5173/";
inline constexpr std::array<std::string_view, 2> kDevServerOrigins{"http://127.0.0.1:5173", "http://localhost:5173"};

// The policy sent as a response header with every HTML document. The chat
// server's address is typed at run time, hence the ws: scheme; fonts come from
// the program itself, so the program works on a LAN without internet. The
// bridge talks through WebKit's message handlers, which connect-src does not
// govern. The document's inline-script hash sources are appended to script-src.
inline constexpr std::array<std::string_view, 6> kHeaderPolicyDirectives{
    "default-src 'self'",
    "script-src 'self' 'unsafe-inline' 'unsafe-eval'",
    "style-src 'self' 'unsafe-inline'",
    "font-src 'self'",
    "img-src 'self' data:",
    "connect-src 'self' ipc: ws:",
};

// The page's own policy element (index.html carries the same text).
inline constexpr std::string_view kPagePolicy =
    "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
    "font-src 'self'; connect-src 'self' ws:";

// Chat server: the chat's default port, and the web origins whose handshakes it
// accepts besides non-browser clients (which send no Origin header).
inline constexpr unsigned short kDefaultChatPort = 8765;
inline constexpr std::array<std::string_view, 1> kChatAllowedOrigins{kDocumentOrigin};

}  // namespace vortak::config
