#pragma once
// The node record (kind 26) of the node graph, as the edit store keeps it: a point and the two
// layers it joins. 10 bytes.

#include "boarddb/record_field.h"

namespace boarddb {

struct NodeRec {
    static constexpr int32_t size = 10;
    static constexpr RecField<int32_t> x{0}; // base units
    static constexpr RecField<int32_t> y{4};
    static constexpr RecField<uint8_t> firstLayer{8};
    static constexpr RecField<uint8_t> secondLayer{9};
};
static_assert(NodeRec::secondLayer.end() == NodeRec::size);

} // namespace boarddb
