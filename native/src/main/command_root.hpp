#pragma once
// The program's composition root for the bridge: every service's command
// table joined in one registry. A new service adds its table here.

#include "bridge/command_registry.hpp"
#include "bridge/events.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <memory>

namespace vortak {

namespace store {
class StoreService;
}

namespace chat {
class ChatService;
}

// The registry of the desktop program: bodies run on `runtime`, the chat's
// servers on `chat`'s own pool, events go to `app`. `chat` must outlive
// `runtime`'s work. The store's commands use `store`, the one service the
// command line shares; without one they open the default store file.
CommandRegistry assemble_commands(boost::asio::any_io_executor runtime, chat::ChatService& chat, AppHandle app,
                                  std::shared_ptr<store::StoreService> store = {});

}  // namespace vortak
