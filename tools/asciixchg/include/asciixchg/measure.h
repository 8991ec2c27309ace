#pragma once
// Measurements of the ASCII layout netlist in base units, and the layer nicknames.

#include <cstdint>
#include <string_view>

namespace asciixchg {

// A measurement that has no value.
inline constexpr int32_t InvalidMeasure = 2147483647;

// What a measurement is read against, taken from the design header at the time of the call.
struct MeasureUnits {
    double inchFactor = 0; // inches per base unit
    int32_t userUnits = 0; // base units per user unit
    bool metric = false;   // the default unit is microns rather than mils
};

// "12", "-3 MILS", "1/2 IN", "1 3/4", "0.5MM", "7 UU", "40 BU": an optional '-', an integer
// part, then a decimal fraction ".digits", a fraction "/denominator" or a second integer with
// an optional "/denominator" that is added, then the unit (UU, MIL or M, IN or ", CM, MM, U,
// S or BU; a trailing 'S' of a longer unit and one trailing '.' are dropped). Without a unit:
// microns in a metric design, else mils. InvalidMeasure when the text is no measurement, the
// denominator is 0, the unit is unknown or the result does not fit 32 bits.
int32_t parseMeasure(std::string_view text, const MeasureUnits& units);

// TOP 1, BOT 2, GND 3, PWR 4, IN1..IN9 5..13, I10..I12 14..16 (exact, case-sensitive);
// LayerNone for any other text.
inline constexpr int16_t LayerNone = 17;
int16_t layerFromNickname(std::string_view nickname);

} // namespace asciixchg
