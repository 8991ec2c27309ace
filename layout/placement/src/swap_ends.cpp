// The copper a swap leaves behind at the pads whose connections move to other pins.
#include "pcb/placement/swap_ends.h"

#include "placer_internal.h"

#include "pcb/drc/route_map.h"
#include "pcb/pad_outlines.h"

#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/geometry.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace pcb::placement {

using namespace boarddb;

namespace {

uint8_t* corner(uint8_t* conn, int32_t i) {
    return element(conn, ConnRec::corners, i);
}

// What the swap's end left: the pad's copper box on each layer (none where it has no copper).
class LeftPad {
public:
    LeftPad(int32_t comp, int32_t pin) : comp_(altComp(comp)), pin_(pin) {
        drcRouteMap().refresh(); // the layers' spacing as the design has it now
        boxes_.resize(size_t(std::max(layerCount(), 0)) + 1);
    }

    std::optional<DbBox> box(int layer) {
        if (layer < 1 || layer > layerCount())
            return std::nullopt;
        auto& slot = boxes_[size_t(layer)];
        if (!slot) {
            std::vector<uint8_t> outline(size_t{ObsRec::bufferSize});
            slot = OffsetPad(comp_.data(), pin_, layer, outline.data())
                       ? std::optional(getBox(outline.data(), ObsRec::extents))
                       : std::optional(DbBox{1, 1, 0, 0});
        }
        if (slot->left > slot->right)
            return std::nullopt;
        return slot;
    }
    int layerCount() { return drcRouteMap().layerCount(); }

private:
    CompBuf comp_;
    int32_t pin_;
    std::vector<std::optional<DbBox>> boxes_;
};

int32_t spacing(int layer, DrcClass what, int net) {
    DrcRouteMap& m = drcRouteMap();
    return std::max(m.clearance(layer, what, DrcClassPad), m.netSpacing(net, layer));
}

// The segment from corner k comes within its spacing of the pad.
bool segmentReaches(uint8_t* conn, int32_t k, LeftPad& pad, int net) {
    const int layer = getField(corner(conn, k), ConnCorner::layer);
    const std::optional<DbBox> b = pad.box(layer);
    if (!b)
        return false;
    const uint8_t *p = corner(conn, k), *q = corner(conn, k + 1);
    const int32_t reach = getField(p, ConnCorner::width) / 2 + spacing(layer, DrcClassTrack, net);
    return DistSegRect(getField(p, ConnCorner::x), getField(p, ConnCorner::y), getField(q, ConnCorner::x),
                       getField(q, ConnCorner::y), b->left, b->bottom, b->right, b->top) < reach;
}

// The via at corner k comes within its spacing of the pad on a layer both have copper on.
bool viaReaches(uint8_t* conn, int32_t k, LeftPad& pad, int net) {
    const int padstack = getField(corner(conn, k), ConnCorner::via);
    if (padstack == 0)
        return false;
    const int32_t x = getField(corner(conn, k), ConnCorner::x), y = getField(corner(conn, k), ConnCorner::y);
    std::vector<uint8_t> outline(size_t{ObsRec::bufferSize});
    for (int layer = 1; layer <= pad.layerCount(); ++layer) {
        const std::optional<DbBox> b = pad.box(layer);
        if (!b || !OffsetVia(layer, padstack, x, y, outline.data()))
            continue;
        const DbBox v = getBox(outline.data(), ObsRec::extents);
        if (DistRectRect(v.left, v.bottom, v.right, v.top, b->left, b->bottom, b->right, b->top) <
            spacing(layer, DrcClassVia, net))
            return true;
    }
    return false;
}

// The from end released: corners 1..m-1 go, corner 0 starts an unrouted stretch to the corner
// that was m.
bool releaseFromEnd(uint8_t* conn) {
    const int32_t n = getField(conn, ConnRec::cornerCount);
    const int32_t comp = getField(conn, ConnRec::fromComp), pin = getField(conn, ConnRec::fromPin);
    if (n < 2 || comp <= 0 || pin <= 0)
        return false;
    const uint8_t* first = corner(conn, 0);
    const bool copperAtEnd = getField(first, ConnCorner::layer) != 0 || getField(first, ConnCorner::via) != 0;
    LeftPad pad(comp, pin);
    const int net = getField(conn, ConnRec::net);
    int32_t m = 1;
    while (m < n - 1 && getField(corner(conn, m), ConnCorner::layer) != 0 &&
           (viaReaches(conn, m, pad, net) || segmentReaches(conn, m, pad, net)))
        ++m;
    // An arc is kept whole or not at all: the stretch never ends on an arc's centre.
    while (m < n - 1 && (getField(corner(conn, m), ConnCorner::flags) & ConnCornerArcCentre))
        ++m;
    if (m > 1)
        ConnCrnDelete(conn, 1, m - 1);
    setField(corner(conn, 0), ConnCorner::layer, uint8_t(0));
    setField(corner(conn, 0), ConnCorner::via, uint8_t(0));
    return copperAtEnd || m > 1;
}

} // namespace

bool releaseSwappedEnd(uint8_t* conn, ConnEnd end) {
    if (end == ConnEnd::From)
        return releaseFromEnd(conn);
    ConnReverse(conn);
    const bool changed = releaseFromEnd(conn);
    ConnReverse(conn);
    return changed;
}

void releaseSwappedPins(int32_t comp, int32_t pinA, int32_t pinB) {
    std::vector<uint8_t> conn(size_t{ConnRec::bufferSize});
    for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        AltGet(DbKind::Conn, id, conn.data());
        bool changed = false;
        for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int16_t pin = getField(conn.data(), ConnRec::pin(end));
            if (getField(conn.data(), ConnRec::comp(end)) == comp && (pin == pinA || pin == pinB))
                changed = releaseSwappedEnd(conn.data(), end) || changed;
        }
        if (changed)
            AltPut(DbKind::Conn, id, 0, conn.data());
    }
}

} // namespace pcb::placement
