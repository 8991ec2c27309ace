// The drag class of a corner and the drawing of a connection dragged at it.
#include "pcb/route/interactive/drag_drawing.h"

#include "route_tool_internal.h"

#include "pcb/route/route_mode.h"

#include "boarddb/conn_rec.h"

#include <algorithm>
#include <tuple>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

// Segment i runs along an axis or at 45 degrees.
bool straightOr45(const uint8_t* c, int i) {
    const int64_t dx = int64_t(X(c, i + 1)) - X(c, i), dy = int64_t(Y(c, i + 1)) - Y(c, i);
    return dx == 0 || dy == 0 || dx == dy || dx == -dy;
}

} // namespace

int draggingOblique(const uint8_t* c, int k) {
    const int n = ncorners(c);
    if ((k > 1 && arcAt(c, k - 1)) || arcAt(c, k + 1))
        return 4;
    if (arcAt(c, k)) {
        trace("draggingOblique: arcCenter");
        return 3;
    }
    bool before = false;
    if (k > 0 && layerOf(c, k - 1) != 0) {
        if (arcAt(c, k - 1))
            trace("draggingOblique: previous Arc");
        else
            before = !straightOr45(c, k - 1);
    }
    const bool after = k < n - 1 && layerOf(c, k) != 0 && !straightOr45(c, k);
    return before && after ? 3 : before ? 1 : after ? 2 : 0;
}

std::pair<int, int> ArcDragRange(const uint8_t* c, int k) {
    const int n = ncorners(c);
    int first = k;
    if (k > 1 && arcAt(c, k - 1))
        first = k - 2;
    else if (k > 0 && k < n - 2 && arcAt(c, k + 1))
        first = k - 1;
    // The held connection's last corner, one further when that is an arc's centre.
    int last = std::clamp<int>(mzGoal().crn2Index, 0, n - 1);
    if (arcAt(c, last) && last + 1 < n)
        ++last;
    return {first, last};
}

std::pair<int, int> DragDrawRange(const uint8_t* c, int k) {
    int first = k, last = k;
    switch (draggingOblique(c, k)) {
    case 1:
        first = k - 1;
        break;
    case 2:
        last = k + 1;
        break;
    case 3:
        first = k - 1, last = k + 1;
        break;
    case 4:
        std::tie(first, last) = ArcDragRange(c, k);
        break;
    default:
        break;
    }
    const int n = ncorners(c);
    first = std::clamp(first, 0, n - 1);
    last = std::clamp(last, 0, n - 1);
    if (first < last && layerOf(c, first) == 0)
        ++first;
    else if (first < last && layerOf(c, last - 1) == 0)
        --last;
    return {first, last};
}

void DragDrawConn(const uint8_t* c, int k) {
    const int n = ncorners(c);
    const auto [first, last] = DragDrawRange(c, k);
    if (first >= last) {
        paintConnWhole(c);
        return;
    }
    // The range from a copy with the highlight flag turned over, the rest as the connection has it.
    ConnBuffer apart;
    connCopy(apart.data(), c);
    setField(apart.data(), ConnRec::flags, uint16_t(getField(c, ConnRec::flags) ^ ConnFlagHighlight));
    paintConnSegs(apart.data(), 0, first, last, 0);
    paintConnSegs(c, 0, 0, first, 0);
    paintConnSegs(c, 0, last, n - 1, 0);
}

} // namespace pcb
