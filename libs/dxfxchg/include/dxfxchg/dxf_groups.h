#pragma once
// DXF group writers: a group code on its line, then the value, each ended by a line feed,
// appended to the caller's text. Numbers are written with the C locale.
#include <string>

namespace dxfxchg {

void GroupText(std::string& out, int code, const std::string& value);
// "%3.16g": sixteen significant digits, padded to three characters.
void GroupReal(std::string& out, int code, double value);
// A fixed number of decimals ("%0.4f" for four).
void GroupFixed(std::string& out, int code, double value, int decimals);
void GroupInt(std::string& out, int code, int value);
// A text value with control characters escaped (^J for a line feed, "^ " for a caret), so
// that a value never becomes more than one line.
std::string EscapeDxfText(const std::string& text);

} // namespace dxfxchg
