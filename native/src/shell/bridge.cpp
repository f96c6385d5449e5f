/*
 * Answers the page's script messages. The constructor injects the bridge script and connects
 * on_message, which checks the page's origin, parses the JSON text and hands it to dispatch.
 * Window operations are done at once, while "invoke" calls go to the command registry, whose
 * callback hops back to the main loop. PendingReplies keeps each WebKit reply under a numeric id
 * until it is completed once. Commands reach it only through a weak pointer, so a command that
 * finishes after the Bridge is gone answers no one.
 */
#include "shell/bridge.hpp"

#include "shell/bridge_script.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/main_loop.hpp"
#include "shell/page_origin.hpp"

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vortak::shell {

namespace json = boost::json;

namespace {

// What the page gets for a message the injected script would never send.
constexpr const char* kBadCall = "Некорректный вызов моста";

// What a page of any other origin gets: the program does not act for it.
constexpr const char* kForeignPage = "Вызов моста разрешён только документу программы";

// jsc_value_to_string returns text the caller frees with g_free.
struct GFreeDeleter {
    void operator()(void* p) const noexcept { g_free(p); }
};

}  // namespace

// A failed outcome puts only its text under "error"; "value" is then left out.
std::string encode_answer(const CommandOutcome& outcome) {
    json::object answer;
    answer["ok"] = outcome.has_value();
    if (outcome)
        answer["value"] = *outcome;
    else
        answer["error"] = outcome.error().text;
    return json::serialize(answer);
}

// Replies WebKit is waiting for, by call. Lives on the main thread only; a
// command finishing on a runtime thread reaches it through the main loop.
class Bridge::PendingReplies {
public:
    explicit PendingReplies(WebKitWebView* view) : view_(view) {}
    PendingReplies(const PendingReplies&) = delete;
    PendingReplies& operator=(const PendingReplies&) = delete;

    ~PendingReplies() {
        for (auto& [id, reply] : pending_) webkit_script_message_reply_unref(reply.reply);
    }

    // Ids start at 0 and only grow, so a finished id is never reused. The reply and the JS context
    // are held until complete or the destructor drops them.
    std::uint64_t add(WebKitScriptMessageReply* reply, JSCContext* js) {
        const auto id = next_id_++;
        pending_.emplace(id, Entry{webkit_script_message_reply_ref(reply), retain(js)});
        return id;
    }

    void complete(std::uint64_t id, const CommandOutcome& outcome) {
        auto found = pending_.find(id);
        // An unknown id, whether already completed or never added, is ignored, which keeps each
        // reply answered once.
        if (found == pending_.end()) return;
        Entry entry = std::move(found->second);
        pending_.erase(found);
        // The window may have closed while the command ran: nobody to tell.
        if (view_.lock()) {
            const std::string text = encode_answer(outcome);
            // The string is made in the context the message came from, held in the entry since
            // add.
            auto value = adopt(jsc_value_new_string(entry.js.get(), text.c_str()));
            if (value)
                webkit_script_message_reply_return_value(entry.reply, value.get());
            else
                webkit_script_message_reply_return_error_message(entry.reply, "bad answer");
        }
        webkit_script_message_reply_unref(entry.reply);
    }

private:
    struct Entry {
        WebKitScriptMessageReply* reply;
        GObjectPtr<JSCContext> js;
    };

    WeakRef<WebKitWebView> view_;
    std::unordered_map<std::uint64_t, Entry> pending_;
    std::uint64_t next_id_ = 0;
};

Bridge::Bridge(const CommandRegistry& registry, MainWindow& window, std::string_view origin)
    : registry_(registry),
      window_(window),
      origin_(origin),
      replies_(std::make_shared<PendingReplies>(window.web_view())) {
    auto* content = window.content_manager();
    const std::string handler(kMessageHandlerName);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, handler.c_str(), nullptr);
    const std::string signal = "script-message-with-reply-received::" + handler;
    handler_ = g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), this);

    const std::string source(kBridgeScript);
    // Top frame only, at document start, so the bridge is in place before the page's own scripts
    // run.
    auto* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

Bridge::~Bridge() {
    // Disconnects so that no message reaches a destroyed Bridge through the `this` given to
    // g_signal_connect.
    if (handler_) g_signal_handler_disconnect(window_.content_manager(), handler_);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                            gpointer self_ptr) {
    auto& self = *static_cast<Bridge*>(self_ptr);
    // Added before any check, so every path below answers through this id and complete.
    const std::uint64_t id = self.replies_->add(reply, jsc_value_get_context(message));
    if (!shows_origin(self.window_.web_view(), self.origin_)) {
        self.replies_->complete(id, command_failure(kForeignPage));
        return TRUE;
    }

    // The injected script sends JSON text (it keeps the members' order).
    std::unique_ptr<char, GFreeDeleter> text(jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr);
    boost::system::error_code ec;
    const json::value parsed = text ? json::parse(text.get(), ec) : json::value();
    const std::optional<CommandOutcome> outcome =
        (!text || ec) ? std::optional(command_failure(kBadCall)) : self.dispatch(parsed, id);
    // An empty outcome means the command holds the id and completes it later.
    if (outcome) self.replies_->complete(id, *outcome);
    return TRUE;  // answered now or later, through the reply
}

std::optional<CommandOutcome> Bridge::dispatch(const json::value& message, std::uint64_t reply_id) {
    const auto* call = message.if_object();
    const auto* kind = call ? call->if_contains("kind") : nullptr;
    if (!kind || !kind->is_string()) return command_failure(kBadCall);

    if (*kind == "window") {
        const auto* op = call->if_contains("op");
        const auto operation = op && op->is_string() ? parse_window_operation(op->get_string()) : std::nullopt;
        if (!operation) return command_failure("Операция окна не разрешена");
        window_.perform(*operation);
        return CommandOutcome(json::value(nullptr));
    }

    if (*kind == "invoke") {
        const auto* cmd = call->if_contains("cmd");
        if (!cmd || !cmd->is_string()) return command_failure(kBadCall);
        const std::string_view name = cmd->get_string();
        const auto* args = call->if_contains("args");
        // Missing args become an empty object; it is static, so the reference passed to invoke
        // stays valid.
        static const json::value no_args = json::object();
        auto done = [weak = std::weak_ptr<PendingReplies>(replies_), reply_id](CommandOutcome out) {
            // Commands may finish on a runtime thread; the reply is completed only on the main
            // loop, and only if the Bridge's PendingReplies still lives.
            run_on_main_loop([weak, reply_id, out = std::move(out)] {
                if (auto replies = weak.lock()) replies->complete(reply_id, out);
            });
        };
        // False means there is no command of that name, and the call is answered at once with that
        // name.
        if (!registry_.invoke(name, args ? *args : no_args, std::move(done)))
            return command_failure("Неизвестная команда: " + std::string(name));
        return std::nullopt;  // the command answers when it finishes
    }

    return command_failure(kBadCall);
}

}  // namespace vortak::shell
