#pragma once
// The part editor's context menus (705-713, chosen by symSelection::contextMenuId): their
// entries in order, each a command of the editor's table; the pin menu's Pin Type entry holds
// the twelve pin shapes as its submenu. The window shows them as a popup.

#include <string>
#include <vector>

namespace capture {

struct symMenuEntry {
    int command = 0; // 0 for a submenu
    std::string text;
    std::vector<symMenuEntry> items; // a submenu's entries
};

// The entries of a menu; empty for an unknown number.
std::vector<symMenuEntry> symContextMenu(int menu);

} // namespace capture
