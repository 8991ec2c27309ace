// Clearing space for dropped components by shoving their neighbours.
#include "pcb/placement/clearing.h"

#include "pcb/placement/comp_shove.h"
#include "pcb/placement/place_score.h"
#include "pcb/placement/placement_tree.h"
#include "placer_internal.h"

#include "pcb/messages.h"

#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

namespace pcb::placement {

using namespace boarddb;

namespace {

// Further placement outlines of a component are ignored once this many are collected.
constexpr size_t MaxOutlines = 25;
// Bounds the shove loop in clearOneDir, so it ends even if the component can be moved again and
// again.
constexpr int MaxSteps = 10000;

// The edit level the running clearing opened; what it moved lies at this depth or deeper.
int clearBase = 1;

struct Outlines {
    std::vector<ObsBuf> place;
    ObsBuf insertion;
};

// Obstacles are read in footprint terms and then moved to the position in `record`, which may
// differ from the stored component. If there are several insertion outlines the last one wins;
// with none, `insertion` stays empty.
Outlines outlinesOf(int32_t comp, const uint8_t* record) {
    Outlines out;
    ObsBuf o = obsBuffer();
    for (const int32_t id : compObstacles(comp)) {
        altObs(id, o);
        const int kind = getField(o.data(), ObsRec::obsKind);
        if (kind == ObsKindComponentOutline && out.place.size() < MaxOutlines) {
            out.place.push_back(o);
            placeObs(out.place.back(), record);
        } else if (kind == ObsKindInsertionOutline) {
            out.insertion = o;
            placeObs(out.insertion, record);
        }
    }
    return out;
}

DbBox centreBox(const uint8_t* o) {
    return obsBox(o);
}

} // namespace

// Returns 1 when the rectangle is free. The test uses bounding boxes only, and layer 0 on either
// side matches every layer.
int areaIsFree(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t excluded, int layer) {
    GatherList near;
    PlTreeGather(x1, y1, x2, y2, layer, near);
    ObsBuf o = obsBuffer();
    for (const GatherPair& p : near) {
        if (p.comp == excluded)
            continue;
        readPlacedObs(p.comp, p.obs, o);
        const int l = getField(o.data(), ObsRec::layer);
        if (!(l == layer || l == 0 || layer == 0))
            continue;
        const int kind = getField(o.data(), ObsRec::obsKind);
        const DbBox b = obsBox(o.data());
        if (kind == ObsKindHeightKeepout || kind == ObsKindGroupKeepout || kind == ObsKindComponentOutline) {
            // The comparisons are strict, so a rectangle that merely touches an outline or keepout
            // still counts as free.
            if (x1 < b.right && b.left < x2 && y1 < b.top && b.bottom < y2)
                return 0;
        } else if (kind == ObsKindBoardOutline || kind == ObsKindHeightKeepin || kind == ObsKindGroupKeepin) {
            // Board outlines and keepins work the other way round: the rectangle must lie wholly
            // inside, and sharing an edge is allowed.
            if (!(x1 >= b.left && y1 >= b.bottom && x2 <= b.right && y2 <= b.top))
                return 0;
        }
    }
    return 1;
}

// Tests, on each side, a rectangle of the component's own size set off by one grid step. For a box
// from (0, 0) to (100, 50) with gridDiv 10, south covers y -60 to -10 and east covers x 110 to
// 210. A set bit means that side is occupied.
uint8_t findBlockedDir(int32_t otherComp, const uint8_t* other) {
    const int32_t g = designHeader().gridDiv;
    const DbBox b = obsBox(other);
    const int32_t w = b.right - b.left, h = b.top - b.bottom;
    const int layer = getField(other, ObsRec::layer);
    uint8_t blocked = 0;
    if (!areaIsFree(b.left, b.bottom - g - h, b.right, b.bottom - g, otherComp, layer))
        blocked |= DirSouth;
    if (!areaIsFree(b.left, b.top + g, b.right, b.top + g + h, otherComp, layer))
        blocked |= DirNorth;
    if (!areaIsFree(b.left - g - w, b.bottom, b.left - g, b.top, otherComp, layer))
        blocked |= DirWest;
    if (!areaIsFree(b.right + g, b.bottom, b.right + g + w, b.top, otherComp, layer))
        blocked |= DirEast;
    return blocked;
}

// Checks that the shoves made so far left no new conflict. It looks at the components edited at
// clearBase or deeper and passes over deleted ones, clusters and those not placed, so a component
// still being dropped does not fail the check.
int clearAltCheck() {
    std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
    for (int32_t p = 1, n = AltGetMax(); p <= n; ++p) {
        AltView v{};
        AltLoad(p, &v, buffer.data());
        if (v.kind != DbKind::Comp || v.depth < clearBase || (v.flags & kAltViewDelete))
            continue;
        if (compCluster(buffer.data()) != 0 || !compPlaced(buffer.data()))
            continue;
        if (PlTreeTestComp(v.id, buffer.data(), nullptr) != 0)
            return 0;
    }
    return 1;
}

int clearOneDir(const uint8_t* own, int group, int32_t otherComp, int32_t otherObs, uint8_t direction,
                int limit, int mode) {
    // The shoves go into an edit level of their own, so a failed direction can be dropped as a
    // whole.
    AltPush();
    ObsBuf scratch = obsBuffer();
    for (int i = 0; i < MaxSteps; ++i) {
        if (!PlShoveComp(otherComp, direction, 0, limit, mode))
            break;
        // While the neighbour still hits the outline, or its new place is not legal, the loop
        // shoves once more in the same direction.
        if (PlTreeScoreObsObs(own, group, otherComp, otherObs, scratch) != 0)
            continue;
        const CompBuf o = altComp(otherComp);
        if (PlTreeTestComp(otherComp, o.data(), nullptr) != 0)
            continue;
        if (clearAltCheck() == 1) {
            AltPop(1);
            return 1;
        }
        // The neighbour itself is now clear, but another component moved on the way is in
        // conflict, so this direction is given up.
        break;
    }
    // The tree is unmapped while the edit level still exists; after the pop its entries could no
    // longer be looked up.
    PlTreeUnmapLast();
    AltPop(0);
    return 0;
}

// Returns 1 once the neighbour is out of the way. A neighbour that is not placed counts as cleared
// without a move, and a locked or fixed one fails at once.
int clearObsObs(const uint8_t* own, int group, int32_t otherComp, int32_t otherObs, const uint8_t* other,
                int limit, int mode) {
    if (otherComp == 0)
        return 0;
    const CompBuf oc = altComp(otherComp);
    const uint16_t state = compState(oc.data());
    if (state & CompNotPlaced)
        return 1;
    if (state & (CompLocked | CompFixed))
        return 0;
    const DbBox a = centreBox(own), b = centreBox(other);
    // The sums are taken in 64 bits because two large 32-bit coordinates could overflow when
    // added.
    const int64_t cx = (int64_t(a.left) + a.right) / 2, cy = (int64_t(a.bottom) + a.top) / 2;
    const int64_t ox = (int64_t(b.left) + b.right) / 2, oy = (int64_t(b.bottom) + b.top) / 2;
    const int64_t w = int64_t(b.right) - b.left, h = int64_t(b.top) - b.bottom;
    uint8_t tried = 0;
    auto attempt = [&](uint8_t d, bool mark) {
        if (mark)
            tried |= d;
        return clearOneDir(own, group, otherComp, otherObs, d, limit, mode) == 1;
    };
    // The first choices push the neighbour away from a centre it lies wholly to one side of. With
    // own centre at y = 100 and the neighbour spanning 0 to 60, 60 < 100 holds and south is tried
    // first.
    if (b.top < cy && attempt(DirSouth, true))
        return 1;
    if (cy < b.bottom && attempt(DirNorth, true))
        return 1;
    if (b.right < cx && attempt(DirWest, true))
        return 1;
    if (cx < b.left && attempt(DirEast, true))
        return 1;
    // The next choices need only the neighbour's centre to lie off to that side, so they also
    // cover boxes that reach across the own centre. `tried` keeps a failed direction from being
    // repeated here.
    if (oy < cy && !(tried & DirSouth) && attempt(DirSouth, true))
        return 1;
    if (cy < oy && !(tried & DirNorth) && attempt(DirNorth, true))
        return 1;
    if (ox < cx && !(tried & DirWest) && attempt(DirWest, true))
        return 1;
    if (cx < ox && !(tried & DirEast) && attempt(DirEast, true))
        return 1;
    const uint8_t blocked = findBlockedDir(otherComp, other);
    // A wide neighbour is moved north or south and a tall one east or west, since crossing its
    // shorter side needs the least travel. Directions that findBlockedDir reports as free go
    // first.
    const uint8_t first = w >= h ? DirSouth : DirEast, second = w >= h ? DirNorth : DirWest;
    for (const uint8_t d : {first, second})
        if (!(tried & d) && !(blocked & d) && attempt(d, true))
            return 1;
    for (const uint8_t d : {first, second})
        if (!(tried & d) && attempt(d, true))
            return 1;
    for (const uint8_t d : {DirSouth, DirNorth, DirWest, DirEast})
        if (!(tried & d) && !(blocked & d) && attempt(d, false))
            return 1;
    for (const uint8_t d : {DirSouth, DirNorth, DirWest, DirEast})
        if (!(tried & d) && attempt(d, false))
            return 1;
    return 0;
}

// Expects the caller to have marked the component CompNotPlaced in the edit store. Returns 1 when
// the spot is clear, and also when the component has no outline to clear for; a spot off the board
// returns 0.
int clearOneComp(int32_t comp, const uint8_t* record, int limit, int mode) {
    // The board test runs on a copy, so the caller's record stays as it was.
    CompBuf probe{};
    std::copy(record, record + CompRec::size, probe.begin());
    if (CompIsOffBoard(probe.data()))
        return 0;
    const Outlines out = outlinesOf(comp, record);
    if (out.place.empty() && out.insertion.empty()) {
        trace("*clearOneComp: No comp outline for %s", compName(comp).c_str());
        return 1;
    }
    const ObsBuf& area = out.insertion.empty() ? out.place.back() : out.insertion;
    const DbBox b = obsBox(area.data());
    GatherList near;
    // Neighbours are gathered once, before anything moves, so each is scored again below at its
    // present position.
    PlTreeGather(b.left, b.bottom, b.right, b.top, getField(area.data(), ObsRec::layer), near);
    ObsBuf scratch = obsBuffer();
    const int group = getField(record, CompRec::group);
    bool failed = false;
    for (const GatherPair& p : near) {
        if (p.comp == comp || failed)
            continue;
        auto clearWith = [&](const ObsBuf& outline) {
            // The scoring call must come first: it supplies `scratch`, which clearObsObs then
            // reads as the neighbour's outline.
            if (PlTreeScoreObsObs(outline.data(), group, p.comp, p.obs, scratch) == 0)
                return true;
            return clearObsObs(outline.data(), group, p.comp, p.obs, scratch.data(), limit, mode) == 1;
        };
        for (auto it = out.place.rbegin(); it != out.place.rend() && !failed; ++it)
            failed = !clearWith(*it);
        if (!failed && !out.insertion.empty())
            failed = !clearWith(out.insertion);
    }
    // A final test of the whole component catches conflicts that the gathered neighbours did not
    // show.
    if (!failed && PlTreeTestComp(comp, record, nullptr) != 0) {
        trace("clearOneComp:  FAILED for unknown reason");
        failed = true;
    }
    return failed ? 0 : 1;
}

// Reports nothing to the caller: success shows only in the edits that are kept. On an interrupt
// the record and the store are left untouched.
void PlClearOneComp(int32_t comp, uint8_t* record, int limit, int mode) {
    if (AskInterrupt())
        return;
    AltPush();
    const int base = clearBase;
    // Taken after the push, so that clearAltCheck covers what this call moves and not the caller's
    // earlier edits.
    clearBase = AltGetDepth();
    PlTreeMapAlt(0);
    setField(record, CompRec::state, uint16_t(compState(record) | CompNotPlaced));
    AltPut(DbKind::Comp, comp, 0, record);
    if (clearOneComp(comp, record, limit, mode)) {
        setField(record, CompRec::state, uint16_t(compState(record) & ~CompNotPlaced));
        AltPut(DbKind::Comp, comp, 0, record);
        PlTreeMapAlt(0);
        AltPop(1);
    } else {
        // The not-placed bit is taken off the caller's record on failure too, so the mark does not
        // outlast the call. The tree is restored before the pop, while the level's entries still
        // exist.
        setField(record, CompRec::state, uint16_t(compState(record) & ~CompNotPlaced));
        PlTreeMapAlt(1);
        AltPop(0);
    }
    clearBase = base;
}

int PlClearAlt() {
    // The objects to clear are those of the caller's edit level.
    const int32_t callerDepth = AltGetDepth(), count = AltGetMax();
    AltPush();
    const int base = clearBase;
    // Unlike PlClearOneComp this uses the caller's depth, so clearAltCheck also covers the dropped
    // components once they are placed again.
    clearBase = callerDepth;
    trace("PlClearAlt: clearing %d objects", int(count));
    PlTreeMapAlt(0, callerDepth);
    std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
    std::vector<AltView> comps;
    for (int32_t p = 1; p <= count; ++p) {
        AltView v{};
        AltLoad(p, &v, buffer.data());
        if (v.kind != DbKind::Comp || v.depth != callerDepth || (v.flags & kAltViewDelete))
            continue;
        comps.push_back(v);
        if (compCluster(buffer.data()) == 0) {
            // All dropped components are marked not placed before the first is cleared, so they
            // don't obstruct one another. Each becomes an obstacle for the later ones once its
            // mark is removed.
            setField(buffer.data(), CompRec::state, uint16_t(compState(buffer.data()) | CompNotPlaced));
            AltPut(DbKind::Comp, v.id, v.tag, buffer.data());
        }
    }
    int result = 1;
    for (const AltView& v : comps) {
        if (AskInterrupt()) {
            PlTreeMapAlt(1, callerDepth);
            AltPop(0);
            clearBase = base;
            return 0;
        }
        // The record is read afresh because the one stored above carries the not-placed mark.
        CompBuf c = altComp(v.id);
        if (compCluster(c.data()) != 0)
            continue;
        if (!clearOneComp(v.id, c.data(), 9, 0)) {
            result = 0;
            break;
        }
        setField(c.data(), CompRec::state, uint16_t(compState(c.data()) & ~CompNotPlaced));
        AltPut(DbKind::Comp, v.id, v.tag, c.data());
    }
    if (result) {
        trace("PlClearAlt: PASSED");
        PlTreeMapAlt(0, callerDepth);
        AltPop(1);
    } else {
        trace("PlClearAlt: FAILED");
        PlTreeMapAlt(1, callerDepth);
        AltPop(0);
    }
    clearBase = base;
    return result;
}

} // namespace pcb::placement
