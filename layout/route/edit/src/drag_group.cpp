// The connections a segment drag moves together and the joints each must keep.
#include "drag_group.h"

#include "boarddb/components.h"
#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <algorithm>

namespace pcb::redit {

using namespace boarddb;
using namespace rtool;

namespace {

bool cornerAt(const uint8_t* c, int i, int32_t x, int32_t y) {
    return X(c, i) == x && Y(c, i) == y;
}

// The first routed segment of layer L between the two points (either way round), -1 none.
int segmentBetween(const uint8_t* c, int L, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    for (int k = 0; k + 1 < ncorners(c); ++k) {
        if (layerOf(c, k) != L)
            continue;
        if ((cornerAt(c, k, ax, ay) && cornerAt(c, k + 1, bx, by)) ||
            (cornerAt(c, k, bx, by) && cornerAt(c, k + 1, ax, ay)))
            return k;
    }
    return -1;
}

// What the joint at corner j of a member's dragged segment leans on: the neighbour's far corner,
// the neighbour's layer and the flags that decide whether it can follow.
struct Neighbour {
    int32_t x = 0, y = 0;
    int layer = -1;
    uint16_t flags = 0;
    bool operator==(const Neighbour&) const = default;
};

Neighbour neighbourAt(const DragMember& m, int j) {
    const uint8_t* c = m.atStart.data();
    const int nb = j == m.seg ? m.seg - 1 : m.seg + 2;
    if (nb < 0 || nb >= ncorners(c))
        return {};
    const uint16_t keep = ConnCornerLocked | ConnCornerArcCentre;
    const int segStart = std::min(nb, j);
    return {X(c, nb), Y(c, nb), layerOf(c, segStart),
            uint16_t((flagsOf(c, nb) & keep) | ((flagsOf(c, j) & keep) << 8))};
}

// The member's corner at the point: seg or seg + 1.
int jointIndex(const DragMember& m, int32_t x, int32_t y) {
    return cornerAt(m.atStart.data(), m.seg, x, y) ? m.seg : m.seg + 1;
}

// Whether the joint at the point stays for every member: an end of any member's route (a pad),
// a pad there, other copper of the net, or members whose neighbours part there.
bool jointPinned(const std::vector<DragMember>& group, const std::vector<int32_t>& ids, int net, int32_t x,
                 int32_t y) {
    for (const DragMember& m : group) {
        const int n = ncorners(m.atStart.data());
        if (cornerAt(m.atStart.data(), 0, x, y) || cornerAt(m.atStart.data(), n - 1, x, y))
            return true;
    }
    int32_t comp = 0, pin = 0;
    if (PadFind(x, y, 0, &comp, &pin))
        return true;
    if (otherCopperAt(net, ids, x, y))
        return true;
    const Neighbour first = neighbourAt(group.front(), jointIndex(group.front(), x, y));
    for (const DragMember& m : group)
        if (!(neighbourAt(m, jointIndex(m, x, y)) == first))
            return true;
    return false;
}

} // namespace

bool otherCopperAt(int net, const std::vector<int32_t>& group, int32_t x, int32_t y) {
    ConnBuffer c;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        if (std::find(group.begin(), group.end(), id) != group.end())
            continue;
        AltGet(DbKind::Conn, id, c.data());
        for (int i = 0; i < ncorners(c.data()); ++i)
            if (cornerAt(c.data(), i, x, y))
                return true;
    }
    return false;
}

std::vector<DragMember> dragGroup(int32_t heldId, const uint8_t* held, int seg, int splitAt, int32_t ax,
                                  int32_t ay, int32_t bx, int32_t by, bool nearStart, bool nearEnd) {
    std::vector<DragMember> group(1);
    DragMember& h = group.front();
    h.id = heldId;
    h.seg = seg;
    h.splitAt = splitAt;
    connCopy(h.atStart.data(), held);
    const int L = layerOf(held, seg);
    const int net = netOf(held);
    const int32_t px = X(held, seg), py = Y(held, seg), qx = X(held, seg + 1), qy = Y(held, seg + 1);
    ConnBuffer c;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        if (id == heldId)
            continue;
        AltGet(DbKind::Conn, id, c.data());
        int k = segmentBetween(c.data(), L, ax, ay, bx, by);
        if (k < 0)
            continue;
        int split = -1;
        if (splitAt >= 0) {
            // The same split at the grab point, so that the same part moves.
            if (!roomFor(c.data(), 1))
                continue;
            const int32_t sx = X(held, splitAt + 1), sy = Y(held, splitAt + 1);
            const uint16_t locked = uint16_t(flagsOf(c.data(), k) & ConnCornerLocked);
            ConnCrnAdd(c.data(), k, 1);
            setXY(c.data(), k + 1, sx, sy);
            setVia(c.data(), k + 1, 0);
            setFlags(c.data(), k + 1, locked);
            split = k;
            k = segmentBetween(c.data(), L, px, py, qx, qy);
            if (k < 0)
                continue;
        }
        DragMember m;
        m.id = id;
        m.seg = k;
        m.splitAt = split;
        connCopy(m.atStart.data(), c.data());
        group.push_back(std::move(m));
    }
    std::vector<int32_t> ids;
    for (const DragMember& m : group)
        ids.push_back(m.id);
    const bool pinP = nearStart || jointPinned(group, ids, net, px, py);
    const bool pinQ = nearEnd || jointPinned(group, ids, net, qx, qy);
    for (DragMember& m : group) {
        const bool forward = cornerAt(m.atStart.data(), m.seg, px, py);
        m.pinA = forward ? pinP : pinQ;
        m.pinB = forward ? pinQ : pinP;
        connCopy(m.shown.data(), m.atStart.data());
    }
    return group;
}

} // namespace pcb::redit
