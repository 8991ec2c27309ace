#pragma once
// Find and Replace Part: the command is schCommands::findObjects, its criteria `searchSpec` and
// its dialog `CFindPartDlg` ("Find Objects"); Replace Part's dialog is `CReplacePartDlg`. Both
// dialogs are in schematic/sheet_dialogs.

#include "capture/dialogs/dialog.h"
#include "capture/sheet_dialogs/find_objects.h"

#include <string>
#include <utility>
#include <vector>

namespace capture {

// "This operation cannot be undone and undo information will be lost.\r\nContinue?"
inline constexpr int kUndoWillBeLost = 29171;
// "This operation cannot be undone.\r\nContinue?" (WarnUndoRedo)
inline constexpr int kCannotBeUndone = 29170;
// Registers the text of the message above.
void registerFindStrings();

} // namespace capture
