#include "platform/ui/command_ids.h"

#include <map>

namespace platform::ui {

namespace {

std::map<int, int>& idsOfCommands() {
    static std::map<int, int> ids;
    return ids;
}

std::map<int, int>& commandsOfIds() {
    static std::map<int, int> commands;
    return commands;
}

} // namespace

int toolkitId(int command) {
    if (command < 0x7000)
        return command;
    auto& ids = idsOfCommands();
    const auto [it, added] = ids.emplace(command, 0x7000 + static_cast<int>(ids.size()));
    if (added)
        commandsOfIds()[it->second] = command;
    return it->second;
}

int commandOf(int toolkit) {
    if (toolkit < 0x7000)
        return toolkit;
    const auto& commands = commandsOfIds();
    const auto it = commands.find(toolkit);
    return it == commands.end() ? toolkit : it->second;
}

} // namespace platform::ui
