#pragma once
// File-name style patterns: "?" one character, "*" any run, "\" makes the next literal.
// Letters compare without regard to case.

#include <cstddef>

namespace capture {

int hasWildcard(const char* text);
int wildcardMatch(const char* pattern, const char* text);
// Derives a new name from a name, the pattern it matches and a replacement pattern
// (74LS00, 74LS*, 74HC* gives 74HC00). 0, or 1405 when the result does not fit or the
// replacement has more wildcards than the pattern used.
int wildcardSubstitute(const char* name, const char* pattern, const char* replacement, char* dest,
                       size_t size);

} // namespace capture
