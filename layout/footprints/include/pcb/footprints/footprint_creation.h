#pragma once
// Turns a pad list of the pad-array wizard into records of the active database: the footprint
// with one pad per list element, rotated copies of padstacks where a pad needs one, the optional
// silkscreen, assembly and place outlines, one component of the new footprint and its
// placeholder texts. Everything is checked before the first record is written, so a refusal
// leaves the database as it was.

#include "pcb/footprints/pad_array.h"

#include <cstdint>
#include <string>

namespace pcb::fp {

// Footprint names hold at most this many characters.
inline constexpr size_t maxFootprintNameChars = 100;

struct CreationResult {
    bool ok = false;
    std::string message;   // why nothing was written
    int32_t footprint = 0; // the new footprint's id
    int32_t component = 0;
};

CreationResult createFootprintFromArray(const PadArrayLiveState& live, const PadArrayLayout& layout,
                                        const std::string& name);

// The units of the active design, as the builders convert to them.
BaseUnits baseUnitsOfActiveDesign();

// The name of a padstack's copy at a rotation: "P1(90.00)".
std::string rotatedPadstackName(const std::string& padstack, int32_t rotation);

// The placeholder texts of a footprint on a layer: "&FP", "&Pack", "&Value" and "&Comp", or the
// reference "&Comp" alone; metric designs get texts 2000000 units high.
void addFootprintTexts(int32_t layer, int32_t footprint, bool all);

} // namespace pcb::fp
