#pragma once
// The texts of the program's UI commands as the views' context menus show them (the engine
// builds a context menu from engine commands; the view shows the text of each one's UI id).
// The frame's own commands carry their texts in its table (frame_commands.h).

#include <string>

namespace pcb {

// The text of a UI command; empty for an unknown id.
std::string uiCommandText(int id);

// The editing tool an engine tool command chooses (its entry is checked while it is the
// window's tool); 0 for any other id.
int editingToolOf(int id);

} // namespace pcb
