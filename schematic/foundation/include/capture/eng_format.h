#pragma once
// Texts of the shell: a value in engineering notation with a metric prefix and a unit letter
// (2.35mV), and the blanks of a text collapsed in place.

#include <cstddef>
#include <string>

namespace capture {

// The value in engineering notation: prefixes f, p, n, u, m, (none), K, M, G, T, powers of ten
// beyond them, then the unit letter ("Hz" for 'H'; nothing for 'x' or a blank). precision is
// the number of significant digits; a negative one drops trailing zeros.
std::string formatEngString(double value, char unit, int precision);
// The same into a buffer of a size; magnitude is the value's absolute value.
void writeEngValue(double value, double magnitude, char unit, int precision, char* out, size_t size);

// Drops leading white space, turns each run of white space inside the text into one blank and
// drops a blank at the end, in place. White space is what the C locale calls so and every
// character with the high bit set. A null or empty text is left alone.
void collapseWhiteSpace(char* text);

} // namespace capture
