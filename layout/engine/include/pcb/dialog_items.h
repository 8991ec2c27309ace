#pragma once
// Reading a whole number from a field of the engine's plainly written dialogs (a SettingsPage):
// the one rule every such field follows, with the range message of the engine.

#include "pcb/settings_pages.h"

namespace pcb {

// A whole number typed into `control` (its first 254 characters): an empty field keeps `result`
// and answers 1; decimal digits with at most one leading minus, and nothing else (no plus, no
// blank), inside [minimum, maximum] are stored (1); anything else, a number outside the range
// included, shows "Value must be between %d and %d.", gives the focus back to the field and
// answers 0 with `result` unchanged. With minimum == maximum there is no range: any whole
// number is stored, other text keeps `result`.
int DlgGetIntInRange(int& result, int minimum, int maximum, int control, SettingsPage& page);

} // namespace pcb
