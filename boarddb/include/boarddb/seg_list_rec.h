#pragma once
// The segment list that GetRawCharSegs and TextGetSegments fill: a count and straight strokes,
// in font units for a glyph and in base units for a text. A scratch record buffer holds one.

#include "boarddb/record_field.h"

namespace boarddb {

struct SegListRec {
    static constexpr int32_t maxSegments = 4004; // what a scratch record buffer holds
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
static_assert(SegListRec::segments.at(SegListRec::maxSegments) <= 64072);

} // namespace boarddb
