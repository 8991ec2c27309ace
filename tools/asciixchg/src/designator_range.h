#pragma once
// Bracketed designator ranges of *COMP and the pin lists: "R[1-3]" stands for R1, R2, R3
// ("-", ":" or "," between the bounds, in either order), "U[5]" for U5.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace asciixchg {

struct DesignatorRange {
    std::string prefix;
    int32_t low = 0;
    int32_t high = 0;
    bool trailing = false; // text after the ']'
};

// Nothing when the bracket is not closed or a bound is not a number of 0..32767.
std::optional<DesignatorRange> splitDesignatorRange(std::string_view designator);

} // namespace asciixchg
