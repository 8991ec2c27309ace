#pragma once
// Reading a whole number from a field of the layout program's plainly written dialogs: the one
// rule every such field follows, with the range message of the engine.

#include "pcb/settings_pages.h"

#include <string>

namespace pcb {

// How a field's text reads as a whole number in [minimum, maximum] (its first 254 characters):
// empty (the caller keeps its value), taken (`value` set), or refused. Only decimal digits with
// at most one leading minus are a number (no plus, no blank). With minimum == maximum there is
// no range: any whole number is taken, other text counts as empty.
enum class IntField { Empty, Taken, Refused };
IntField readIntField(const std::string& text, int minimum, int maximum, int& value);
// "Value must be between %d and %d."
std::string intRangeMessage(int minimum, int maximum);

// The field `control` of a page read by that rule: 1 when empty (`result` kept) or taken; 0 after
// the range message through the engine's information box, the focus given back to the field.
int DlgGetIntInRange(int& result, int minimum, int maximum, int control, SettingsPage& page);

} // namespace pcb
