// Vias a route step moved or took away, and the other connections of the net that met them:
// with TRACES_FOLLOW_VIAS they are rebuilt to reach the via's new place (along the route or by a
// laid-out gap), else they get a via of their own where their layers change at the old place.
#include "pcb/route/interactive/conn_rejoin.h"

#include "pcb/route/interactive/rubber_band.h"
#include "route_tool_internal.h"

#include "pcb/preferences.h"

#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <cstring>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

// An old via of the route and its counterpart in the new version, when one was matched.
struct ViaPair {
    int32_t ox = 0, oy = 0, nx = 0, ny = 0;
    int via = 0, newVia = 0;
    bool matched = false;
    bool moved() const { return matched && (ox != nx || oy != ny) && via == newVia; }
};

// Old vias matched first with a via of the same padstack at the same place, then with the first
// via of the new version still free anywhere.
std::vector<ViaPair> viaListsBuild(const uint8_t* old, const uint8_t* now) {
    std::vector<ViaPair> list;
    std::vector<bool> taken(size_t(ncorners(now)), false);
    for (int i = 0; i < ncorners(old); ++i)
        if (viaOf(old, i))
            list.push_back({X(old, i), Y(old, i), 0, 0, viaOf(old, i), 0, false});
    auto match = [&](ViaPair& p, bool samePlace) {
        for (int j = 0; j < ncorners(now) && !p.matched; ++j) {
            if (taken[size_t(j)] || !viaOf(now, j))
                continue;
            if (samePlace && (X(now, j) != p.ox || Y(now, j) != p.oy || viaOf(now, j) != p.via))
                continue;
            taken[size_t(j)] = true;
            p = {p.ox, p.oy, X(now, j), Y(now, j), p.via, viaOf(now, j), true};
        }
    };
    for (ViaPair& p : list)
        match(p, true);
    for (ViaPair& p : list)
        match(p, false);
    return list;
}

bool at(const uint8_t* c, int i, int32_t x, int32_t y) {
    return X(c, i) == x && Y(c, i) == y;
}

// Whether `a` has a segment with the end points of b's segment k.
bool cornerLinks(int k, const uint8_t* a, const uint8_t* b) {
    if (k + 1 >= ncorners(b))
        return false;
    for (int j = 0; j < ncorners(a); ++j) {
        if (!at(a, j, X(b, k), Y(b, k)))
            continue;
        if (j + 1 < ncorners(a) && at(a, j + 1, X(b, k + 1), Y(b, k + 1)))
            return true;
        return j > 0 && at(a, j - 1, X(b, k + 1), Y(b, k + 1));
    }
    return false;
}

// r's corners 0..last (its first end) followed by the route's corners i.. (the route's second end);
// segment `last` left unrouted. False when the record would overflow.
bool spliced(uint8_t* out, const uint8_t* r, int last, const uint8_t* route, int i) {
    const int n = last + 1 + ncorners(route) - i;
    if (last < 0 || n > ConnRec::maxCorners)
        return false;
    connCopy(out, r);
    std::memcpy(cc(out, last + 1), cc(route, i), size_t(ncorners(route) - i) * ConnCorner::size);
    setField(out, ConnRec::cornerCount, int16_t(n));
    setLayer(out, last, 0);
    setWidth(out, last, 0);
    setField(out, ConnRec::toComp, getField(route, ConnRec::toComp));
    setField(out, ConnRec::toPin, getField(route, ConnRec::toPin));
    return true;
}

// A candidate laid out at corner `gap`; on success it replaces connection `id` in the level.
bool tryCandidate(int32_t id, const uint8_t* candidate, int gap) {
    if (gap < 0 || gap + 1 >= ncorners(candidate))
        return false;
    ConnBuffer work;
    connCopy(work.data(), candidate);
    if (!GapLayout(work.data(), gap, id))
        return false;
    dupCornersRemove(work.data());
    putConn(id, work.data());
    return true;
}

// Candidates A and B: r's own start joined to the route from its via at the new place.
bool followAlongRoute(int32_t id, const uint8_t* r, int k, const uint8_t* route, int i) {
    ConnBuffer cand;
    if (spliced(cand.data(), r, k - 1, route, i) && tryCandidate(id, cand.data(), k - 1))
        return true;
    return k < ncorners(r) - 1 && spliced(cand.data(), r, k, route, i) && tryCandidate(id, cand.data(), k);
}

std::vector<int32_t> levelConns(int32_t except) {
    std::vector<int32_t> ids;
    const int n = AltGetDepth() > 0 ? AltGetMax() : 0;
    for (int p = 1; p <= n; ++p) {
        AltView v{};
        if (GetAltView(p, &v) && v.kind == DbKind::Conn && !(v.flags & kAltViewDelete) && v.id != except)
            ids.push_back(v.id);
    }
    return ids;
}

// One connection of the level rebuilt to the via's new place; true when it was. A connection
// that met the old place with a routed segment, or whose own try fails, is tried reversed.
bool followOne(int32_t id, const uint8_t* route, int i, const ViaPair& p) {
    ConnBuffer r;
    AltGet(DbKind::Conn, id, r.data());
    uint8_t* c = r.data();
    // Candidates A/B (1), C laid out (2), nothing here (0), go on scanning (-1).
    auto tryAt = [&](int k) {
        if (layerOf(c, k) != 0)
            return -1;
        if (cornerLinks(k + 1, route, c))
            return followAlongRoute(id, c, k, route, i) ? 1 : 0;
        if (!at(c, k + 1, p.nx, p.ny))
            return -2;
        return !viaOf(c, k + 1) && tryCandidate(id, c, k) ? 2 : -1;
    };
    int reversals = 0;
    for (int k = 1; k + 1 < ncorners(c); ++k) {
        if (viaOf(c, k) || !at(c, k, p.ox, p.oy))
            continue;
        const int here = tryAt(k);
        if (here >= 0)
            return here > 0;
        if (here == -2 || reversals++ > 4)
            continue;
        ConnReverse(c);
        k = ncorners(c) - 1 - k;
        const int back = tryAt(k);
        if (back >= 0)
            return back > 0;
    }
    return false;
}

// A via at the old place for every connection of the level whose layers change there.
int viaAtLayerChange(const ViaPair& p, const std::vector<int32_t>& ids) {
    int changed = 0;
    for (const int32_t id : ids) {
        ConnBuffer c;
        AltGet(DbKind::Conn, id, c.data());
        bool any = false;
        for (int j = 1; j + 1 < ncorners(c.data()); ++j) {
            uint8_t* r = c.data();
            if (viaOf(r, j) || !at(r, j, p.ox, p.oy) || layerOf(r, j - 1) == 0)
                continue;
            if (layerOf(r, j) != 0 && layerOf(r, j) != layerOf(r, j - 1)) {
                setVia(r, j, p.via);
                any = true;
            } else if (layerOf(r, j) == 0 && j + 2 < ncorners(r) && samePoint(r, j, j + 1) &&
                       layerOf(r, j + 1) != 0 && layerOf(r, j + 1) != layerOf(r, j - 1)) {
                deleteCorners(r, j, 1);
                setVia(r, j, p.via);
                any = true;
            }
        }
        if (any) {
            putConn(id, c.data());
            ++changed;
        }
    }
    return changed;
}

} // namespace

int ViaRepairStep(int32_t connId, const uint8_t* before) {
    if (connId < 1 || AltGetDepth() < 1)
        return 0;
    ConnBuffer now;
    AltGet(DbKind::Conn, connId, now.data());
    const std::vector<ViaPair> list = viaListsBuild(before, now.data());
    std::vector<ViaPair> left;
    for (const ViaPair& p : list)
        if (!p.matched || p.moved())
            left.push_back(p);
    if (left.empty())
        return 0;
    // The net's other connections that met a via at its old place come into the level.
    const int net = netOf(now.data());
    for (int32_t id = net > 0 ? ConnNetFirst(net) : 0; id > 0; id = ConnNetNext(id)) {
        if (id == connId)
            continue;
        ConnBuffer c;
        AltGet(DbKind::Conn, id, c.data());
        bool meets = false;
        for (int k = 1; k < ncorners(c.data()) && !meets; ++k)
            for (const ViaPair& p : left)
                meets = meets || (!viaOf(c.data(), k) && at(c.data(), k, p.ox, p.oy));
        if (meets)
            putConn(id, c.data());
    }
    const std::vector<int32_t> others = levelConns(connId);
    if (others.empty())
        return 0;
    int changed = 0;
    if (preferences().TRACES_FOLLOW_VIAS)
        for (const ViaPair& p : left) {
            if (!p.moved())
                continue;
            int i = 0;
            while (i < ncorners(now.data()) && !(viaOf(now.data(), i) && at(now.data(), i, p.nx, p.ny)))
                ++i;
            if (i == ncorners(now.data()))
                continue;
            for (const int32_t id : others)
                changed += followOne(id, now.data(), i, p) ? 1 : 0;
        }
    // What did not follow (a via that went, a gap that could not be laid out) keeps its copper
    // joined with a via of its own where its layers change at the old place.
    std::vector<int32_t> all = others;
    all.push_back(connId);
    for (const ViaPair& p : left)
        changed += viaAtLayerChange(p, all);
    return changed;
}

} // namespace pcb
