#pragma once
// Character classes of the library's texts, independent of the user's locale.

namespace boarddb {

inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace boarddb
