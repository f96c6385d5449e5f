/*
 * Builds the one CommandRegistry the bridge calls into, adding the store's, the chat's and the
 * backup's command tables in that order.
 */
#include "main/command_root.hpp"

#include "backup/commands.hpp"
#include "chat/chat_service.hpp"
#include "chat/commands.hpp"
#include "store/store_service.hpp"

#include <utility>

namespace vortak {

CommandRegistry assemble_commands(boost::asio::any_io_executor runtime, chat::ChatService& chat, AppHandle app,
                                  std::shared_ptr<store::StoreService> store) {
    CommandRegistry registry(runtime);
    // With no shared service given, a fresh one is opened on the default store file and backup
    // folder.
    if (!store)
        store = std::make_shared<store::StoreService>(
            store::StoreOptions{store::default_store_file(), backup::default_backup_folder(), {}});
    registry.add(store::command_table(runtime, std::move(store), app));
    // `app` is moved only here, after the store's table has been given it.
    registry.add(chat::command_table({chat.executor(), chat.state(), std::move(app)}));
    registry.add(backup::command_table(runtime, {backup::default_backup_folder(), {}}));
    return registry;
}

}  // namespace vortak
