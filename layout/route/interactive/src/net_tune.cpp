// The tuning of nets that are too short for their minimum length or their match group: accordion
// bumps pushed out of the straight, orthogonal segments of their routes until the length is
// reached, each push kept only when it keeps the spacing rules.
#include "pcb/route/interactive/manual_install.h"
#include "pcb/route/interactive/net_length.h"

#include "route_tool_internal.h"

#include "pcb/drc/checks.h"

#include "boarddb/args.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

int32_t trackSpacing(int layer) {
    uint8_t l[LevRec::size] = {};
    if (layer >= 1 && layer <= designHeader().layerCount)
        LevGet(layer, l);
    return std::max<int32_t>(getField(l, LevRec::length(0)), 0);
}

double segDistance(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    auto pointSeg = [](double px, double py, double x1, double y1, double x2, double y2) {
        const double vx = x2 - x1, vy = y2 - y1, l2 = vx * vx + vy * vy;
        const double t = l2 > 0 ? std::clamp(((px - x1) * vx + (py - y1) * vy) / l2, 0.0, 1.0) : 0.0;
        return std::hypot(px - (x1 + t * vx), py - (y1 + t * vy));
    };
    auto cross = [](double ox, double oy, double px, double py, double qx, double qy) {
        return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
    };
    const double d1 = cross(ax, ay, bx, by, cx, cy), d2 = cross(ax, ay, bx, by, dx, dy);
    const double d3 = cross(cx, cy, dx, dy, ax, ay), d4 = cross(cx, cy, dx, dy, bx, by);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return 0;
    return std::min({pointSeg(ax, ay, cx, cy, dx, dy), pointSeg(bx, by, cx, cy, dx, dy),
                     pointSeg(cx, cy, ax, ay, bx, by), pointSeg(dx, dy, ax, ay, bx, by)});
}

// Whether the bump's segments p..p+2 come too close to the connection's other segments on their
// layer (p-1..p+3 excepted) or to its end pads.
bool bumpConflicts(const uint8_t* c, int p) {
    const int n = ncorners(c);
    const int layer = layerOf(c, p);
    const int32_t spacing = trackSpacing(layer);
    for (int b = p; b <= p + 2 && b + 1 < n; ++b) {
        const double w = widthOf(c, b) / 2.0;
        for (int o = 0; o + 1 < n; ++o) {
            if ((o >= p - 1 && o <= p + 3) || layerOf(c, o) != layer)
                continue;
            const double need = w + widthOf(c, o) / 2.0 + spacing;
            if (segDistance(X(c, b), Y(c, b), X(c, b + 1), Y(c, b + 1), X(c, o), Y(c, o), X(c, o + 1),
                            Y(c, o + 1)) < need)
                return true;
        }
        for (const ConnEnd e : {ConnEnd::From, ConnEnd::To}) {
            const EndPad pad = endPad(getField(c, ConnRec::comp(e)), getField(c, ConnRec::pin(e)), layer);
            if (pad.exists && segDistance(X(c, b), Y(c, b), X(c, b + 1), Y(c, b + 1), pad.x, pad.y, pad.x,
                                          pad.y) < pad.half + w + spacing)
                return true;
        }
    }
    return false;
}

// Whether the connection keeps the spacing rules with the bump: the router's check of a trial
// level, always discarded.
bool bumpAllowed(int32_t id, const uint8_t* c, int p) {
    if (bumpConflicts(c, p))
        return false;
    AltPush();
    putConn(id, c);
    const bool ok = RouteCheckWorkingSet(0) == 1;
    AltPop(0);
    return ok;
}

// Bumps into the connection's orthogonal routed segments, from the last one back, until
// `deficit` is made up. Whether any was added.
bool tuneConnection(int32_t id, uint8_t* c, double& deficit, int fine) {
    bool added = false;
    const int32_t grid = std::max<int32_t>(routeGridInUse(), 1);
    for (int s = ncorners(c) - 2; s >= 0 && deficit > 0; --s) {
        const int layer = layerOf(c, s);
        if (layer == 0 || arcAt(c, s) || arcAt(c, s + 1))
            continue;
        const int32_t x1 = X(c, s), y1 = Y(c, s), x2 = X(c, s + 1), y2 = Y(c, s + 1);
        if (x1 != x2 && y1 != y2)
            continue; // diagonal segments get no bumps
        const int32_t width = widthOf(c, s);
        int32_t step = grid;
        while (step <= width + trackSpacing(layer))
            step *= 2;
        const int ux = (x2 > x1) - (x2 < x1), uy = (y2 > y1) - (y2 < y1);
        const int32_t length = std::abs(x2 - x1) + std::abs(y2 - y1);
        // The usable span: off the end pads and vias at its ends.
        auto clearOfEnd = [&](int corner, ConnEnd end, bool isPadEnd) {
            int32_t d = 0;
            const EndPad pad =
                isPadEnd ? endPad(getField(c, ConnRec::comp(end)), getField(c, ConnRec::pin(end)), layer)
                         : EndPad{};
            const int32_t reach =
                (pad.exists ? pad.half : 0) + (viaOf(c, corner) ? step : 0) + width / 2 + trackSpacing(layer);
            while (d < reach)
                d += step;
            return d;
        };
        const int32_t from = clearOfEnd(s, ConnEnd::From, s == 0);
        const int32_t to = length - clearOfEnd(s + 1, ConnEnd::To, s + 2 == ncorners(c));
        const int bumps = (to - from) / step;
        if (bumps < 2 || !roomFor(c, 2 * (bumps + 1)))
            continue;
        // Pairs of corners at the bump feet, step apart along the segment.
        for (int k = bumps; k >= 0; --k) {
            const int32_t at = from + k * step;
            for (int twice = 0; twice < 2; ++twice) {
                insertCorner(c, s + 1, x1 + ux * at, y1 + uy * at);
                setLayer(c, s + 1, layer);
                setWidth(c, s + 1, width);
            }
        }
        // Bump j runs between the second corner of pair j and the first of pair j + 1.
        const int increments = fine ? 12 : 2;
        const int32_t unit = fine ? step / 2 : step;
        for (int j = 0; j < bumps && deficit > 0; ++j) {
            const int a = s + 2 + 2 * j, b = a + 1;
            const int side = j % 2 ? -1 : 1;
            const int nx = -uy * side, ny = ux * side;
            for (int k = 0; k < increments && deficit > 0; ++k) {
                const int32_t inc = std::max<int32_t>(1, std::min<int32_t>(unit, int32_t(deficit / 2)));
                setXY(c, a, X(c, a) + nx * inc, Y(c, a) + ny * inc);
                setXY(c, b, X(c, b) + nx * inc, Y(c, b) + ny * inc);
                if (!bumpAllowed(id, c, a - 1)) {
                    setXY(c, a, X(c, a) - nx * inc, Y(c, a) - ny * inc);
                    setXY(c, b, X(c, b) - nx * inc, Y(c, b) - ny * inc);
                    break;
                }
                deficit -= 2.0 * inc;
                added = true;
            }
        }
        connReduce(c);
    }
    return added;
}

bool tuneSwitch() {
    return Flags && Flags['u' - 'a'] != 0;
}

double shortTolerance() {
    return 10.0 * baseGrid();
}

} // namespace

int TuneNet(int net, double target, int fine) {
    if (net < 1 || net > designHeader().netCount)
        return 0;
    double deficit = target - NetLength(net, 0);
    if (deficit <= 0)
        return 0;
    popAll(0);
    AltPush();
    bool changed = false;
    ConnBuffer c;
    for (int32_t id = ConnNetFirst(net); id > 0 && deficit > 0; id = ConnNetNext(id)) {
        AltGet(DbKind::Conn, id, c.data());
        bool locked = false;
        for (int i = 0; i < ncorners(c.data()); ++i)
            locked = locked || lockedAt(c.data(), i);
        if (locked)
            continue; // locked copper is never moved
        if (tuneConnection(id, c.data(), deficit, fine)) {
            putConn(id, c.data());
            changed = true;
        }
    }
    if (changed && (deficit < shortTolerance() || fine))
        mapLevelAndInstall();
    else
        popAll(0);
    return changed ? 1 : 0;
}

int NetLengthTune() {
    if (!tuneSwitch())
        return 0;
    const int nets = designHeader().netCount;
    auto tuneTo = [](int net, double target) {
        if (NetLength(net, 0) > target - shortTolerance())
            return;
        if (TuneNet(net, target, 0) && NetLength(net, 0) > target - shortTolerance())
            return;
        // Fine passes while they still add length (a bounded number: each adds at least a bump).
        for (int pass = 0; pass < 32 && NetLength(net, 0) <= target - shortTolerance(); ++pass)
            if (!TuneNet(net, target, 1))
                break;
    };
    for (int net = 1; net <= nets; ++net)
        if (const NetLengthRules r = netLengthRules(net); r.minimum > 0)
            tuneTo(net, r.minimum);
    for (int group = 1; group <= 255; ++group) {
        double target = 0;
        std::vector<int> members;
        for (int net = 1; net <= nets; ++net)
            if (netLengthRules(net).group == group) {
                members.push_back(net);
                target = std::max(target, NetLength(net, 0));
            }
        for (const int net : members)
            tuneTo(net, target);
    }
    return 1;
}

} // namespace pcb
