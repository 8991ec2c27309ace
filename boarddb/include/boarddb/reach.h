#pragma once
// How far a board reaches: the coordinates and lengths a design may hold. Beyond these, the sums
// the library forms of them (a pad's width, a pad placed by its component, extents widened by a
// width, rescaling) leave the 32-bit range. A design the library keeps lies well inside (DbShift
// moves it into a workspace of less than 2^27 units). The puts refuse records that hold more,
// the record files neither load nor save them, and readers of other formats check their values
// against the same reach, so that they can say where in their file a value came from.

#include "boarddb/db_rec.h"
#include "boarddb/record_field.h"

#include <cstdint>

namespace boarddb {

inline constexpr int64_t DbCoordinateReach = int64_t(1) << 30;

// Whether a coordinate or length lies within reach.
constexpr bool DbWithinReach(int64_t v) {
    return v > -DbCoordinateReach && v < DbCoordinateReach;
}

// Whether a box of extents lies within reach. An empty box (DbNoValue as its lowest corner and
// its negation as its highest) passes: extents are widened from it.
constexpr bool DbBoxWithinReach(const DbBox& b) {
    return (b.left == DbNoValue || DbWithinReach(b.left)) && (b.bottom == DbNoValue || DbWithinReach(b.bottom)) &&
           (b.right == -DbNoValue || DbWithinReach(b.right)) && (b.top == -DbNoValue || DbWithinReach(b.top));
}

} // namespace boarddb
