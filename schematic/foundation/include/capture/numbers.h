#pragma once
// Numbers in texts: engineering suffixes, plain reals, fixed-point output, vector length.

namespace capture {

// 0 with the value; 1404 for a null, empty or non-numeric text. Suffixes f p n u m k g t,
// "meg" and "mil" (a thousandth of an inch in metres), any case.
int parseEngValue(const char* text, double* value);
// Reads a decimal number and answers the position after it and after following white space.
const char* parseReal(const char* text, double* value);
double parseRealValue(const char* text);
char* formatFixed(double value, int decimals, char* buffer);
int countDecimals(const char* text);
double diffWithTolerance(double a, double b, double tolerance);
// Integer length of (dx, dy), rounded to the nearest integer.
int intHypot(int dx, int dy);

} // namespace capture
