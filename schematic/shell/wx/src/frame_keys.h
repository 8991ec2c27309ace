#pragma once
// What the main frame and its child frames share about commands and keys: which of the view
// table's commands the frame runs, which rules carry a check mark, and the toolkit's keys and
// modifiers in the key table's names.

#include "capture/shell/view_commands.h"

#include <wx/kbdstate.h>

namespace capture {

// Commands of the view's table that the frame runs.
bool isFrameCommand(int id);

// Rules whose items carry a check mark.
bool isCheckRule(updateRule rule);

// The key table's modifiers of the keys held.
int keyModifiers(const wxKeyboardState& state);

// The key table's name of a key, or 0.
int viewKeyOf(int code);

} // namespace capture
