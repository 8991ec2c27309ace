#pragma once
// What a signal search looks for, where, and in which direction.

#include "wavestore/export.h"
#include "wavestore/sim_geometry.h"

#include <cstdint>

namespace wavestore {

class WAVESTORE_API SearchCriteria {
public:
    enum ePositiveNegative : std::int32_t {
        ePositive = 1, // rising
        eNegative = 2, // falling
        eBoth = 3,     // either
    };
    // The kinds of search.
    enum eKind : std::int32_t {
        eLevelCrossing = 1,
        eMaximum = 2,
        eMinimum = 3,
        ePeak = 4,
        eTrough = 5,
        eNextPoint = 6,
        eSlope = 7,
        ePointAtX = 8,
    };

    SearchCriteria() = default;
    SearchCriteria(const SearchCriteria&) = default;
    SearchCriteria& operator=(const SearchCriteria&) = default;
    ~SearchCriteria() {}
    void copy(const SearchCriteria& other) { *this = other; }

    bool forward = true;
    // -kUnbounded: the window's lower x; +kUnbounded: its upper x.
    double startX = -kUnbounded;
    // Confirming points: neighbours of a peak or trough, samples that stay past a level, chords
    // that must not return to a slope's direction.
    std::uint32_t count = 1;
    SimRectangle range;
    // The result is the n-th find in a row.
    std::uint32_t repetitions = 1;
    std::int32_t kind = 0;
    // The level (kind 1) or the x value (kind 8).
    double value = -kUnbounded;
    ePositiveNegative sign = eBoth;
};

} // namespace wavestore
