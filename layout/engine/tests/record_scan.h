// An independent scan of the records for the quad tree's test and benchmark: every object's
// copper box (per layer where the layer matters), worked out from the current versions of the
// records (working set first), and the objects that a rectangle strictly overlaps on a layer.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace pcbscan {

struct Box {
    int32_t x1, y1, x2, y2;
};

struct Key {
    int kind, id, sub; // sub: pin, placing component, or 0 for a connection
    auto operator<=>(const Key&) const = default;
};

struct Object {
    Key key;
    int layer;     // 0: every layer
    Box box;       // on every layer together
    bool perLayer; // pads and vias: the box depends on the layer
    std::vector<std::optional<Box>> layerBoxes; // by layer number
};

std::vector<Object> scanRecords();
std::set<Key> objectsMeeting(const std::vector<Object>& objects, Box q, int layer);

} // namespace pcbscan
