#pragma once
// Menus built from tables of command numbers: the pop-up menus of views and the drop-downs of
// tool buttons. Items carry the toolkit ids of their commands (command_ids.h), so a menu event's id
// turns back into the command number with commandOf.

#include <string>
#include <vector>

class wxMenu;

namespace platform::ui {

// One entry: a separator (command 0 and no text, no submenu), a command, or a submenu.
struct MenuEntry {
    int command = 0;
    std::string text; // UTF-8, '&' before the mnemonic
    bool checkable = false;
    bool checked = false;
    bool enabled = true;
    std::vector<MenuEntry> submenu;
};

wxMenu* buildMenu(const std::vector<MenuEntry>& entries);

} // namespace platform::ui
