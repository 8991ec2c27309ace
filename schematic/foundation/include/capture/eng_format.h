#pragma once
// Engineering notation of a value with a unit letter and a number of significant digits.

#include <string>

namespace capture {

// Formats 4700 with 'F'... as "4.7kF": a suffix from f to T, then the unit letter (none when
// it is 0). The result lives in a rotating static buffer of eight slots.
const char* formatEngValue(double value, char unit, int precision);
std::string formatEngString(double value, char unit, int precision);

} // namespace capture
