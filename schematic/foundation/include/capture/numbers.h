#pragma once
// Numbers in texts: engineering suffixes, C-locale output and reading.

#include <string>

namespace capture {

// 0 with the value; 1404 for a null, empty or non-numeric text. Suffixes f p n u m k g t,
// "meg" and "mil" (a thousandth of an inch in metres), any case.
int parseEngValue(const char* text, double* value);

// A real as printf's "%.*f" ('f') or "%.*g" ('g') gives it under the C locale, whatever locale
// the program runs in.
std::string formatCNumber(double value, char conversion, int precision);
// Reads the longest decimal number at the start of a text (white space, sign, fraction and
// exponent allowed; no hexadecimal, no "inf") under the C locale; the position after it, or
// the text itself when there is no number.
const char* scanDecimal(const char* text, double* value);

} // namespace capture
