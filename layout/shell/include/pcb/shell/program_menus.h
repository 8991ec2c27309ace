#pragma once
// The program's menus until the ribbon replaces them: the least that reaches the document's
// and the views' commands (files, editing, view and zoom, routing, board tools, help), each
// entry a UI command id whose text, state and work come from the command routing. The same
// ids serve the ribbon later; the keys bound to them are here too.

#include <string>
#include <vector>

namespace pcb {

struct ProgramMenu {
    const char* title;
    std::vector<int> ids; // 0: a separator
};
const std::vector<ProgramMenu>& programMenus();

// Keys bound to commands. Modifier bits 1 Shift, 2 Ctrl; the key is an upper-case letter, a
// digit or one of ProgramKey's named keys.
struct ProgramKey {
    static constexpr int Shift = 1, Ctrl = 2;
    static constexpr int Home = 0x121, PageUp = 0x122, PageDown = 0x123, F2 = 0x102, F3 = 0x103, F4 = 0x104,
                         F5 = 0x105;
    int modifiers;
    int key;
    int id;
};
const std::vector<ProgramKey>& programKeys();

// Whether a command's entry shows a check mark.
bool isCheckCommand(int id);

// The text of a UI command as its menu and context-menu items show it; empty for an unknown id.
std::string uiCommandText(int id);

} // namespace pcb
