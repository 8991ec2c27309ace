#pragma once
// Page units: hundredths of an inch on inch pages ('i'), quarter millimetres on metric pages
// ('m'); the pin-grid scaling and a growable bit array.

#include <cstdint>

namespace capture {

// 0, 1206 (more than two decimals, inch) or 1207 (not a multiple of .25 mm).
int parseHundredths(const char* text, char unit, int* value);
char* formatHundredths(int value, char unit, char* buffer);
void toPinGrid(int pinSpacing, char unit, int* x, int* y);
// A length in inches ('i') or millimetres ('m') as whole hundredths of an inch, the fraction
// left over dropped (a value that is a whole number of hundredths but lands just below it in
// binary, such as 0.29 in, keeps its number); and hundredths back as inches or millimetres
// (hundredths x 25.4 truncated, over 100).
int toHundredths(double value, char unit);
double fromHundredths(int hundredths, char unit);

} // namespace capture
