#pragma once
// Page units: hundredths of an inch on inch pages ('i'), quarter millimetres on metric pages
// ('m'); the pin-grid scaling and a growable bit array.

#include <cstdint>

namespace capture {

// 0, 1206 (more than two decimals, inch) or 1207 (not a multiple of .25 mm).
int parseHundredths(const char* text, char unit, int* value);
char* formatHundredths(int value, char unit, char* buffer);
void toPinGrid(int pinSpacing, char unit, int* x, int* y);

} // namespace capture
