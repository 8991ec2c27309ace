#pragma once
// The texts of the stored stackup: numbers in them are written and read in the C locale,
// whatever the user's locale.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace boarddb::files {

// The value with `decimals` digits after the point, as "%.Nf" in the C locale writes it.
std::string fixedText(double value, int decimals);
// A number at the start of the text (blanks first are skipped); 0 when there is none.
double numberOf(std::string_view text);
int32_t integerOf(std::string_view text);
// The comma-separated fields of a text; with `fields` set, the last field takes the rest.
std::vector<std::string_view> splitFields(std::string_view text, size_t fields = 0);

// The unit text of a display unit code: "in", "cm", "mm", "u", else "mils".
const char* stackupUnitText(int32_t code);
// A value converted from one display unit code to another, in single precision.
float convertStackupUnits(float value, int32_t from, int32_t to);

// The stackup's texts of the active design (header first); empty when it has none.
std::vector<std::string> stackupTexts();
// Replaces the stackup's texts of the active design.
void putStackupTexts(const std::vector<std::string>& texts);

// What the library keeps of the stackup of each open design: the display unit its stored values
// are in (the design's own when it was loaded or made, then that of each unit change), and where
// its drawing stood when it was last removed.
struct StackupDesignState {
    int32_t unitCode = 0;
    int32_t drawingX = 0, drawingY = 0;
    bool noDrawingRemoved = true;
};
// The active design's.
StackupDesignState& stackupState();

// The unit the active design's stored stackup values are in.
int32_t storedStackupUnit();
void rememberStackupUnit(int32_t code);
// Takes the unit of the active design's stored values as the unit text of the iteration.
void refreshStackupUnit();

} // namespace boarddb::files
