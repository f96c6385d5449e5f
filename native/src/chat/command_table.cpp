/*
 * Builds the chat service's bridge table. Each binder reads its arguments through the decoder when
 * called, and the body it returns captures copies of the context and the decoded values.
 */
#include "chat/commands.hpp"

namespace vortak::chat {

CommandTable command_table(CommandContext ctx) {
    return {
        {"start_server",
         [ctx](ArgumentDecoder& a) -> CommandBody {
             // On a bad port the decoder records the problem and returns 0. This body is then
             // never run, because invoke answers the problem first.
             auto port = a.port("port");
             // start_server and stop_server receive done themselves, since they answer only after
             // binding or after the port is released. The other commands answer as soon as their
             // body runs, through answer_with.
             return [ctx, port](CommandDone done) { start_server(ctx, port, std::move(done)); };
         }},
        {"stop_server",
         [ctx](ArgumentDecoder&) -> CommandBody {
             return [ctx](CommandDone done) { stop_server(ctx, std::move(done)); };
         }},
        {"get_server_status",
         [ctx](ArgumentDecoder&) { return answer_with([ctx] { return get_server_status(ctx); }); }},
        {"connect_client",
         [ctx](ArgumentDecoder& a) {
             // All three keys are read even after one fails, but only the first problem is kept
             // for the answer.
             auto ip = a.text("ip");
             auto port = a.port("port");
             auto name = a.text("name");
             return answer_with([ctx, ip, port, name] { return connect_client(ctx, ip, port, name); });
         }},
        {"send_message",
         [ctx](ArgumentDecoder& a) {
             auto msg = a.text("msg");
             return answer_with([ctx, msg] { return send_message(ctx, msg); });
         }},
        {"disconnect_client",
         [ctx](ArgumentDecoder&) { return answer_with([ctx] { return disconnect_client(ctx); }); }},
        {"get_local_ip", [ctx](ArgumentDecoder&) { return answer_with([ctx] { return get_local_ip(ctx); }); }},
    };
}

}  // namespace vortak::chat
