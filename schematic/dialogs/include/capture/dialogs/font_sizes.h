#pragma once
// Font heights (hundredths of an inch) as the size edits of the display dialogs show them:
// inches with two decimals, millimetres with three.

#include <cstdint>
#include <string>

namespace capture {

std::string inchesText(int32_t height);
std::string millimetresText(int32_t height);

} // namespace capture
