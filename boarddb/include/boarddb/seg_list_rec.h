#pragma once
// The segment list that GetRawCharSegs fills: a count and the straight strokes of a glyph, in
// font units.

#include "boarddb/record_field.h"

namespace boarddb {

struct SegListRec {
    static constexpr RecField<int16_t> count{0}; // segments that follow
    static constexpr RecArray segments{4, 16};   // SegListSegment each
};

struct SegListSegment {
    static constexpr int32_t size = 16;
    static constexpr RecField<int32_t> x1{0};
    static constexpr RecField<int32_t> y1{4};
    static constexpr RecField<int32_t> x2{8};
    static constexpr RecField<int32_t> y2{12};
};
static_assert(SegListRec::segments.stride == SegListSegment::size);

} // namespace boarddb
