#include "main/command_root.hpp"

#include "backup/commands.hpp"
#include "chat/commands.hpp"
#include "store/store_service.hpp"

#include <utility>

namespace vortak {

CommandRegistry assemble_commands(boost::asio::any_io_executor runtime, std::shared_ptr<SharedServerState> chat_state,
                                  AppHandle app, std::shared_ptr<store::StoreService> store) {
    CommandRegistry registry(runtime);
    if (!store)
        store = std::make_shared<store::StoreService>(
            store::StoreOptions{store::default_store_file(), backup::default_backup_folder(), {}});
    registry.add(store::command_table(runtime, std::move(store), app));
    registry.add(chat::command_table({runtime, std::move(chat_state), std::move(app)}));
    registry.add(backup::command_table(runtime, {backup::default_backup_folder(), {}}));
    return registry;
}

}  // namespace vortak
