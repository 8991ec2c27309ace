// The shared-copper merge of each kept step of a hand route: the net's other connections whose
// copper the route now touches come into the step's level, and BoardDb's minimum-connection
// engine re-derives which pins the net's connections join, so that the ratsnest shown while the
// route goes on is true. Afterwards the route follows the connection that now carries its head.
#include "pcb/route/interactive/conn_rejoin.h"
#include "pcb/route/interactive/interactive_route.h"

#include "route_tool_internal.h"

#include "pcb/route/route_mode.h"

#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

// Named, not anonymous: the library is built in unity files.
namespace shared_copper {

// A piece of copper: a routed segment on its layer, or a via (layer 0: every layer).
struct Piece {
    double ax, ay, bx, by;
    int layer;
    double half;
};

double pointSegment(double px, double py, const Piece& s) {
    const double dx = s.bx - s.ax, dy = s.by - s.ay, len = dx * dx + dy * dy;
    const double t = len > 0 ? std::clamp(((px - s.ax) * dx + (py - s.ay) * dy) / len, 0.0, 1.0) : 0.0;
    return std::hypot(px - (s.ax + t * dx), py - (s.ay + t * dy));
}

bool segmentsCross(const Piece& a, const Piece& b) {
    const auto side = [](double ox, double oy, double px, double py, double qx, double qy) {
        const double v = (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
        return (v > 0) - (v < 0);
    };
    const int d1 = side(a.ax, a.ay, a.bx, a.by, b.ax, b.ay), d2 = side(a.ax, a.ay, a.bx, a.by, b.bx, b.by);
    const int d3 = side(b.ax, b.ay, b.bx, b.by, a.ax, a.ay), d4 = side(b.ax, b.ay, b.bx, b.by, a.bx, a.by);
    return d1 * d2 < 0 && d3 * d4 < 0;
}

double pieceDistance(const Piece& a, const Piece& b) {
    if (segmentsCross(a, b))
        return 0;
    return std::min({pointSegment(a.ax, a.ay, b), pointSegment(a.bx, a.by, b), pointSegment(b.ax, b.ay, a),
                     pointSegment(b.bx, b.by, a)});
}

std::vector<Piece> copperOf(const uint8_t* c) {
    std::vector<Piece> out;
    const int n = ncorners(c);
    for (int i = 0; i + 1 < n; ++i)
        if (layerOf(c, i) != 0)
            out.push_back({double(X(c, i)), double(Y(c, i)), double(X(c, i + 1)), double(Y(c, i + 1)), layerOf(c, i),
                           std::max<double>(rtool::widthOf(c, i), 1) / 2});
    for (int i = 0; i < n; ++i)
        if (viaOf(c, i)) {
            int32_t w = 1;
            for (int s : {i - 1, i})
                if (s >= 0 && s + 1 < n && layerOf(c, s) != 0)
                    w = std::max(w, rtool::widthOf(c, s));
            out.push_back({double(X(c, i)), double(Y(c, i)), double(X(c, i)), double(Y(c, i)), 0, double(w) / 2});
        }
    return out;
}

// Whether copper of `route` and of `other` touch on a layer they share. Where both connections
// end on one pad, touching there is the pad's, not shared copper.
bool sharesCopper(const uint8_t* route, const uint8_t* other) {
    std::vector<std::pair<double, double>> pads;
    const int rn = ncorners(route), on = ncorners(other);
    for (int i : {0, rn - 1})
        for (int k : {0, on - 1})
            if (X(route, i) == X(other, k) && Y(route, i) == Y(other, k))
                pads.emplace_back(X(route, i), Y(route, i));
    const std::vector<Piece> mine = copperOf(route), theirs = copperOf(other);
    for (const Piece& a : mine)
        for (const Piece& b : theirs) {
            if (a.layer != 0 && b.layer != 0 && a.layer != b.layer)
                continue;
            if (pieceDistance(a, b) > a.half + b.half)
                continue;
            bool atPad = false;
            for (const auto& [px, py] : pads)
                atPad = atPad || (pointSegment(px, py, a) <= a.half && pointSegment(px, py, b) <= b.half);
            if (!atPad)
                return true;
        }
    return false;
}

bool copperMergedSwitch = false;

} // namespace shared_copper

using namespace shared_copper;

int UrMergeSharedCopper() {
    copperMergedSwitch = false;
    const MzGoal& g = mzGoal();
    if (g.connId < 1)
        return 0;
    if (AltGetDepth() < 1)
        return 1;
    ConnBuffer route;
    AltGet(DbKind::Conn, g.connId, route.data());
    const int net = netOf(route.data());
    if (net <= 0)
        return 1;
    uint8_t n[NetRec::size];
    netRecord(net, n);
    if (getField(n, NetRec::flags) & (NetFlagDisabled | NetFlagNoReconnect))
        return 1;
    ConnBuffer c;
    std::vector<int32_t> others;
    bool shared = false;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        if (id == g.connId)
            continue;
        others.push_back(id);
        AltGet(DbKind::Conn, id, c.data());
        shared = shared || sharesCopper(route.data(), c.data());
    }
    if (!shared)
        return 1;
    // The whole net is re-derived, not only the connections whose copper the route touches: a
    // ratsnest line between two pins that the new copper joined may belong to any of them.
    for (const int32_t id : others) {
        AltGet(DbKind::Conn, id, c.data());
        putConn(id, c.data());
    }
    ReconnAltNet(net);
    copperMergedSwitch = true;
    interactiveRoute().netChanged = 1;
    return 1;
}

bool CopperMerged() {
    return copperMergedSwitch;
}

int32_t FollowRouteHead(int net, int32_t x, int32_t y, int16_t* gap) {
    ConnBuffer c;
    int32_t carrier = 0;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        ConnGet(id, c.data());
        const int n = ncorners(c.data());
        for (int i = 0; i < n; ++i) {
            if (X(c.data(), i) != x || Y(c.data(), i) != y)
                continue;
            if (!carrier)
                carrier = id;
            const bool after = i + 1 < n && layerOf(c.data(), i) == 0 && !arcAt(c.data(), i);
            const bool before = i > 0 && layerOf(c.data(), i - 1) == 0 && !arcAt(c.data(), i - 1);
            if (!after && !before)
                continue;
            if (!after) {
                // The ratsnest line runs into the head: the connection is turned to run out of it.
                ConnReverse(c.data());
                ConnPut(id, c.data());
                i = n - 1 - i;
            }
            *gap = int16_t(i);
            return id;
        }
    }
    *gap = -1;
    return carrier;
}

} // namespace pcb
