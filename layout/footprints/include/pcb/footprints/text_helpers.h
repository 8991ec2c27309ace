#pragma once
// Small helpers of the footprint tools: bounded name copies, the angle parser of the pad-array
// wizard, display units to base units, and a multiply-then-divide with a 64-bit intermediate.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pcb::fp {

// Names and paths hold at most this many characters.
inline constexpr size_t maxNameChars = 255;

// The text when it fits in `limit` characters; std::nullopt (nothing copied) when it does not.
std::optional<std::string> boundedCopy(std::string_view text, size_t limit = maxNameChars);

// The text in upper case (ASCII letters).
std::string upperCase(std::string text);

// The text without leading and trailing blanks (spaces only; tabs are ordinary characters).
std::string copyTrimmed(std::string_view text);

// An angle typed as degrees ("90", "-90"), decimal degrees ("90.5"), degrees and minutes
// ("90 30", "90 30'") or minutes ("45'"): minutes of arc, 21600 to a turn. On refusal the
// message says why and minutes is not to be used.
struct AngleParse {
    bool ok = false;
    int16_t minutes = 0;
    std::string message;
};
AngleParse parseAngleMinutes(std::string_view text);

// Display units of a design (the design header's code).
struct DisplayUnits {
    int code;          // 1 mils, 2 inches, 3 cm, 4 mm, anything else microns
    double perInch;    // display units per inch
    int fieldWidth;    // characters of a length field
    int decimals;      // decimals of a length field
    double spinStep;   // step of a length spin button
    const char* label; // "mils", "in", "cm", "mm", "u"
    const char* name;  // "Mils", "Inches", "Centimeters", "Millimeters", "Microns"
};
DisplayUnits displayUnits(int code);

// A length in display units as base units: value / (inchesPerBase x display units per inch),
// rounded half away from zero; std::nullopt when the result does not fit in 32 bits or the
// value is not a number.
std::optional<int32_t> displayToBase(double value, double inchesPerBase, int unitCode);

} // namespace pcb::fp
