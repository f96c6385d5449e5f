#include "main/command_root.hpp"

#include "backup/commands.hpp"
#include "chat/commands.hpp"

#include <utility>

namespace vortak {

CommandRegistry assemble_commands(boost::asio::any_io_executor runtime, std::shared_ptr<SharedServerState> chat_state,
                                  AppHandle app) {
    CommandRegistry registry(runtime);
    registry.add(chat::command_table({runtime, std::move(chat_state), std::move(app)}));
    registry.add(backup::command_table(runtime, {backup::default_backup_folder(), {}}));
    return registry;
}

}  // namespace vortak
