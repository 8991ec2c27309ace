#pragma once
// Reading and writing a dialog's controls by id, for the engine's plainly written dialogs: text
// (at most 254 characters, as their buffers hold), upper-case text, whole numbers in a range,
// check states, and combo boxes chosen by text; and the overwrite question of file writers.

#include "pcb/dialogs/controls.h"

#include <string>

namespace pcb::settings {

// The control's text cut to 254 characters; empty when the dialog has no such control.
std::string DlgGetItemText(int id, const dialogs::ControlStore& dialog);
// The same with the letters a to z made upper case (nothing else changes).
std::string DlgGetTextUpper(int id, const dialogs::ControlStore& dialog);
// A whole number typed into `id`: an empty field keeps `result` and answers 1; digits with an
// optional leading minus inside [minimum, maximum] are stored (1); anything else, a number
// outside the range included, shows "Value must be between %d and %d." and answers 0. With
// minimum == maximum any whole number is taken.
int DlgGetIntInRange(int& result, int minimum, int maximum, int id, const dialogs::ControlStore& dialog);
// 0 when the dialog has no such control, else 1.
int DlgSetItemText(int id, dialogs::ControlStore& dialog, const std::string& text);
int DlgGetCheck(const dialogs::ControlStore& dialog, int id);
void DlgSetCheck(dialogs::ControlStore& dialog, int id, int state);
// Selects the entry equal to `text` (any case), or the first that begins with it; "-" and, with
// `setText`, a text no entry begins with go into the combo box's edit field. Answers 1.
int DlgComboSelectString(int id, dialogs::ControlStore& dialog, const std::string& text, bool setText);
// "Do you wish to overwrite the file %s ?" with OK and Cancel: 1 for OK.
int AskOverwriteFile(const std::string& path);

} // namespace pcb::settings
