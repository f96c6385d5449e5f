#pragma once
// The page's calls into the program: `__NATIVE__.core.invoke` reaches the
// command registry, `getCurrentWindow()`'s methods reach the window. Each
// call is answered exactly once, always on the GTK main loop.

#include "shell/main_window.hpp"
#include "bridge/command_registry.hpp"

#include <webkit2/webkit2.h>

#include <boost/json/value.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vortak::shell {

// The answer the injected script unwraps: {"ok":true,"value":…} resolves the
// page's promise with the value, {"ok":false,"error":"…"} rejects it with the
// text.
std::string encode_answer(const CommandOutcome& outcome);

class Bridge {
public:
    // Injects the bridge script into `window`'s content manager and answers
    // its messages, as long as the view shows a page of `origin`. Main
    // thread; `registry` and `window` must outlive it.
    Bridge(const CommandRegistry& registry, MainWindow& window, std::string_view origin);
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

private:
    class PendingReplies;

    static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self);
    // The answer, or nothing when a command will give it later.
    std::optional<CommandOutcome> dispatch(const boost::json::value& message, std::uint64_t reply_id);

    const CommandRegistry& registry_;
    MainWindow& window_;
    std::string origin_;
    std::shared_ptr<PendingReplies> replies_;  // main thread; commands hold weak references
    gulong handler_ = 0;
};

}  // namespace vortak::shell
