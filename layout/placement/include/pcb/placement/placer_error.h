#pragma once
// What every part of the automatic placer shares: the placer's own bits of a component's state
// word, the compass directions of clearing and shoving, and the placer's internal error. A
// broken invariant of the placer's tables stops the operation with a PlacerError (its code and
// value), which the batch and the commands report; the program goes on with the placements
// already made.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pcb::placement {

// Bits of CompRec::state as the placer reads and writes them (the record's layout header names
// the others).
inline constexpr uint16_t CompExcluded = 0x1;
inline constexpr uint16_t CompSelected = 0x2;
inline constexpr uint16_t CompNotPlaced = 0x4;
inline constexpr uint16_t CompReplace = 0x8; // marked for re-placement
inline constexpr uint16_t CompLocked = 0x10;
inline constexpr uint16_t CompFixed = 0x20;
// Taken out of the placement queue: the designer placed the part (or filtered it out of the
// queue). The automatic placer leaves it where it stands, and the queue does not offer it again.
inline constexpr uint16_t CompPlacedByHand = 0x40;
inline constexpr uint16_t CompKeyComponent = 0x80;
inline constexpr uint16_t CompBottom = 0x200;
inline constexpr uint16_t CompMemory = 0x400;
inline constexpr uint16_t CompDecoupler = 0x800;
inline constexpr uint16_t CompNoRename = 0x8000;

// Compass directions of clearing and shoving.
inline constexpr uint8_t DirNorth = 1, DirNorthEast = 2, DirEast = 4, DirSouthEast = 8;
inline constexpr uint8_t DirSouth = 16, DirSouthWest = 32, DirWest = 64, DirNorthWest = 128;

class PlacerError : public std::runtime_error {
public:
    PlacerError(int32_t code, int32_t value);
    // A fault of the design rather than of the placer: `text` says what the user can mend.
    PlacerError(int32_t code, int32_t value, const std::string& text);
    int32_t code;
    int32_t value;
    std::string text;
};

// Stops the current placer operation: a table of the placer holds what it must not.
[[noreturn]] void placerFault(int32_t code, int32_t value);

} // namespace pcb::placement
