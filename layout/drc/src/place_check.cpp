// The placement rule check over the components' place outlines.
#include "pcb/drc/place_check.h"

#include "pcb/drc/drc_report.h"
#include "pcb/drc/silk.h"

#include "drc_internal.h"
#include "pcb/drc/checks.h"

#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/memory.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <tuple>

namespace pcb {

using namespace boarddb;
using namespace drc;

namespace {

// An outline in board coordinates with its box.
struct Outline {
    int32_t obsId = 0;
    int32_t owner = 0; // component that places it, 0 the board
    int kind = 0;
    int layer = 0;
    PadShape shape;
};

// Walks the corners as a closed ring and copies each value out of the record, so the result no
// longer depends on scratch and the caller may reuse that buffer at once. Board obstacles are
// passed with comp 0.
Outline outlineOf(int32_t obsId, int32_t comp, std::vector<uint8_t>& scratch) {
    const uint8_t* o = placedObstacle(obsId, comp, scratch);
    Outline out;
    out.obsId = obsId;
    out.owner = comp;
    out.kind = getField(o, ObsRec::obsKind);
    out.layer = getField(o, ObsRec::layer);
    const int n = getField(o, ObsRec::cornerCount);
    // The index wraps, so corner n is corner 0 again: with n = 4 the edges run 0-1, 1-2, 2-3 and
    // 3-0.
    auto at = [&](int i) {
        const uint8_t* c = element(o, ObsRec::corners, i % n);
        return std::pair(getField(c, ObsCorner::x), getField(c, ObsCorner::y));
    };
    // The box starts inverted so that the first corner sets all four sides. With no corners it
    // stays inverted, and boxesMeet then rejects it against any other box.
    out.shape.x1 = out.shape.y1 = INT32_MAX;
    out.shape.x2 = out.shape.y2 = INT32_MIN;
    for (int i = 0; i < n; ++i) {
        const auto [x1, y1] = at(i);
        const auto [x2, y2] = at(i + 1);
        // A repeated corner, or a last corner equal to the first, would give an edge of no length.
        // It is dropped from the edges but still counts for the box.
        if (x1 != x2 || y1 != y2)
            out.shape.edges.push_back({x1, y1, x2, y2});
        out.shape.x1 = std::min(out.shape.x1, x1);
        out.shape.y1 = std::min(out.shape.y1, y1);
        out.shape.x2 = std::max(out.shape.x2, x1);
        out.shape.y2 = std::max(out.shape.y2, y1);
    }
    return out;
}

bool boxesMeet(const PadShape& a, const PadShape& b) {
    // The comparisons are strict, so boxes that share only a border do not meet: 0..10 and 10..20
    // fail at 10 < 10.
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

// Whether two closed outlines overlap with area (edges crossing, or one inside the other).
// Outlines that only touch along an edge do not overlap.
bool outlinesOverlap(const PadShape& a, const PadShape& b) {
    if (!boxesMeet(a, b) || a.edges.empty() || b.edges.empty())
        return false;
    for (const PadEdge& e : a.edges)
        for (const PadEdge& f : b.edges) {
            int32_t x = 0, y = 0;
            if (SegIntersect(x, y, e, f) != 1)
                continue;
            // A crossing at an end of either edge also occurs where outlines merely touch, so it
            // proves nothing by itself. Such pairs are left to the midpoint test below.
            const bool atEnds = (x == e.x1 && y == e.y1) || (x == e.x2 && y == e.y2) ||
                                (x == f.x1 && y == f.y1) || (x == f.x2 && y == f.y2);
            if (!atEnds)
                return true;
        }
    // Catches an outline that lies within the other without a proper crossing. The sum is taken in
    // 64 bits because two large coordinates can overflow 32. Both directions are tried, as either
    // outline may be the inner one.
    auto midInside = [](const PadShape& s, const PadShape& in) {
        for (const PadEdge& e : s.edges)
            if (PointInEdgeList(int32_t((int64_t(e.x1) + e.x2) / 2), int32_t((int64_t(e.y1) + e.y2) / 2),
                                in) == 1)
                return true;
        return false;
    };
    return midInside(a, b) || midInside(b, a);
}

bool insideOf(const PadShape& inner, const PadShape& outer) {
    // First pass: every corner must be off the outside. Only the result 0 fails, so a corner on
    // the border is accepted.
    for (const PadEdge& e : inner.edges)
        if (PointInEdgeList(e.x1, e.y1, outer) == 0)
            return false;
    // Second pass, for an outer outline with notches: both corners of an edge can be inside while
    // the edge runs across a notch. An edge that meets the outer outline therefore fails when its
    // midpoint lies outside.
    for (const PadEdge& e : inner.edges)
        for (const PadEdge& f : outer.edges) {
            int32_t x = 0, y = 0;
            if (SegIntersect(x, y, e, f) == 1 &&
                PointInEdgeList(int32_t((int64_t(e.x1) + e.x2) / 2), int32_t((int64_t(e.y1) + e.y2) / 2),
                                outer) == 0)
                return false;
        }
    return true;
}

// The components that place a footprint's obstacles.
std::vector<Outline> placeOutlines(int32_t comp, const uint8_t* c, std::vector<uint8_t>& o) {
    std::vector<Outline> out;
    // AltGet writes a whole record into o, so it needs its full size first. PlTreeTestComp hands
    // in a static buffer that starts empty and relies on this resize, also for its own loop over
    // the board obstacles.
    o.resize(size_t(ObsRec::bufferSize));
    const int fp = getField(c, CompRec::footprint);
    // Without a footprint the id starts at 0 and the loop is skipped. Both loops step by id, not
    // through the buffer, so outlineOf may overwrite o in between.
    for (int32_t id = fp > 0 ? ObsSymFirst(fp) : 0; id > 0; id = ObsNext(id)) {
        AltGet(DbKind::Obs, id, o.data());
        if (getField(o.data(), ObsRec::obsKind) == ObsKindComponentOutline)
            out.push_back(outlineOf(id, comp, o));
    }
    for (int32_t id = ObsCompFirst(comp); id > 0; id = ObsNext(id)) {
        AltGet(DbKind::Obs, id, o.data());
        if (getField(o.data(), ObsRec::obsKind) == ObsKindComponentOutline)
            out.push_back(outlineOf(id, comp, o));
    }
    return out;
}

// A component that belongs to a cluster counts as not placed here, whatever its state bits say.
bool placed(const uint8_t* c) {
    return !(getField(c, CompRec::state) & CompStateUnplaced) && getField(c, CompRec::cluster) == 0;
}

void placeMarker(int32_t x, int32_t y, int32_t compUidValue, int32_t obsId, bool nameObstacle) {
    // The record starts zeroed, so without an obstacle the second item stays 0. With nameObstacle
    // false the obstacle's id is stored but its kind stays 0.
    uint8_t m[ErrorRec::size] = {};
    setField(m, ErrorRec::x, x);
    setField(m, ErrorRec::y, y);
    setField(m, ErrorRec::errorType, uint8_t(10));
    setField(m, ErrorRec::first, compUidValue);
    setField(m, ErrorRec::firstKind, DrcKindComponent);
    if (obsId > 0) {
        setField(m, ErrorRec::second, obsId);
        if (nameObstacle)
            setField(m, ErrorRec::secondKind, DrcKindObstacle);
    }
    DrcWriteMarker(m);
}

std::pair<int32_t, int32_t> centreOf(const uint8_t* c) {
    // The sides are added in 64 bits before halving, since their sum can exceed 32 bits; 100 and
    // 300 give 200.
    const DbBox e = getBox(c, CompRec::extents);
    return {int32_t((int64_t(e.left) + e.right) / 2), int32_t((int64_t(e.bottom) + e.top) / 2)};
}

} // namespace

namespace {

// The place outlines of every placed component with their common box, sorted by the box's
// left edge, for a full sweep; the quick check reads them afresh.
struct PlaceIndex {
    struct Entry {
        int32_t comp;
        bool mirrored;
        PadShape box; // the box only
        std::vector<Outline> outlines;
    };
    std::vector<Entry> entries;
};
// Points at a local of CheckPlace and is set only while the full sweep runs. When it is null,
// PlTreeTestComp builds an index of its own for each call.
PlaceIndex* activeIndex = nullptr;

PlaceIndex::Entry entryOf(int32_t comp, const uint8_t* c, std::vector<uint8_t>& o) {
    PlaceIndex::Entry e{
        comp, (getField(c, CompRec::state) & CompStateMirrored) != 0, {}, placeOutlines(comp, c, o)};
    // Without outlines the box stays inverted, which is why buildIndex and PlTreeTestComp both
    // look at outlines.empty() before they use the entry.
    e.box.x1 = e.box.y1 = INT32_MAX;
    e.box.x2 = e.box.y2 = INT32_MIN;
    for (const Outline& out : e.outlines) {
        e.box.x1 = std::min(e.box.x1, out.shape.x1);
        e.box.y1 = std::min(e.box.y1, out.shape.y1);
        e.box.x2 = std::max(e.box.x2, out.shape.x2);
        e.box.y2 = std::max(e.box.y2, out.shape.y2);
    }
    return e;
}

PlaceIndex buildIndex() {
    PlaceIndex index;
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    uint8_t c[CompRec::size];
    for (int32_t comp = 1, n = header().compCount; comp <= n; ++comp) {
        AltGet(DbKind::Comp, comp, c);
        if (!placed(c))
            continue;
        PlaceIndex::Entry e = entryOf(comp, c, o);
        if (!e.outlines.empty())
            index.entries.push_back(std::move(e));
    }
    // PlTreeTestComp ends its sweep early on the strength of this order, so any change of the sort
    // key has to be matched there.
    std::sort(index.entries.begin(), index.entries.end(),
              [](const PlaceIndex::Entry& a, const PlaceIndex::Entry& b) { return a.box.x1 < b.box.x1; });
    return index;
}

} // namespace

// Returns the id of the last obstacle found in conflict, or 0 for none. Board obstacles are tested
// after the components, so one of them replaces a component's outline as the result. The footprint
// and mirrored state come from compRec, while the outlines are placed by compId, so both must
// describe the same component.
int32_t PlTreeTestComp(int32_t compId, const void* compRec,
                       std::vector<std::pair<int32_t, int32_t>>* conflicts) {
    const auto* c = static_cast<const uint8_t*>(compRec);
    static std::vector<uint8_t> o; // one check at a time
    const PlaceIndex::Entry me = entryOf(compId, c, o);
    if (me.outlines.empty())
        return 0;
    int32_t last = 0;
    auto conflict = [&](const Outline& other) {
        last = other.obsId;
        if (conflicts)
            conflicts->emplace_back(other.obsId, other.owner);
    };
    // Skips the component itself and those with a different mirrored state. It reports at most one
    // conflict per other component, since the first overlapping pair of outlines ends the search.
    auto against = [&](const PlaceIndex::Entry& other) {
        if (other.comp == compId || other.mirrored != me.mirrored || !boxesMeet(me.box, other.box))
            return;
        for (const Outline& theirs : other.outlines)
            for (const Outline& m : me.outlines)
                if (outlinesOverlap(m.shape, theirs.shape)) {
                    conflict(theirs);
                    return;
                }
    };
    if (activeIndex) {
        // Entries sorted by left edge: those starting right of this box cannot meet it.
        for (const PlaceIndex::Entry& e : activeIndex->entries) {
            // With this box at 0..100 and left edges at 40, 90 and 100, the loop stops at 100:
            // boxes that only touch do not meet, and later entries start no further left.
            if (e.box.x1 >= me.box.x2)
                break;
            against(e);
        }
    } else {
        PlaceIndex all = buildIndex();
        for (const PlaceIndex::Entry& e : all.entries)
            against(e);
    }
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        AltGet(DbKind::Obs, id, o.data());
        const int kind = getField(o.data(), ObsRec::obsKind);
        if (kind != ObsKindBoardOutline && kind != ObsKindHeightKeepout && kind != ObsKindHeightKeepin)
            continue;
        const Outline board = outlineOf(id, 0, o);
        // A height keepout must not be overlapped, whereas a board outline or height keepin must
        // contain the whole outline. One failing outline is enough, so each board obstacle is
        // reported once.
        for (const Outline& m : me.outlines) {
            const bool bad = kind == ObsKindHeightKeepout ? outlinesOverlap(m.shape, board.shape)
                                                          : !insideOf(m.shape, board.shape);
            if (bad) {
                conflict(board);
                break;
            }
        }
    }
    return last;
}

// Mode 1 sweeps all components against one shared index and writes a single marker per component
// in conflict. Any other mode checks just the components in the edit store and also marks each
// thing they collide with.
void CheckPlace(int mode, DrcProgress* progress) {
    DrcRefresh();
    const DbRec h = header();
    uint8_t c[CompRec::size];
    if (mode == 1) {
        PlaceIndex index = buildIndex();
        activeIndex = &index;
        for (int32_t i = 1; i <= h.compCount; ++i) {
            if (progress) {
                if (progress->stop)
                    break;
                // A callback result other than 1 cancels the sweep. It is recorded in stop, so the
                // caller can tell a cancelled run from a finished one.
                if (progress->callback && progress->callback(progress->user, 12, h.compCount, i) != 1) {
                    progress->stop = 1;
                    break;
                }
            }
            AltGet(DbKind::Comp, i, c);
            if (!placed(c))
                continue;
            const int32_t hit = PlTreeTestComp(i, c, nullptr);
            if (hit > 0) {
                const auto [x, y] = centreOf(c);
                placeMarker(x, y, getField(c, CompRec::uid), hit, true);
            }
        }
        // Reached after a cancelled sweep too, as the loop is left by break. The pointer must be
        // reset before index goes out of scope.
        activeIndex = nullptr;
        return;
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    for (int32_t p = 1, n = AltGetMax(); p <= n; ++p) {
        AltView view{};
        AltLoad(p, &view, buffer.data());
        // Records flagged as new or deleted are passed over, as are components that are not
        // placed.
        if (view.kind != DbKind::Comp || (view.flags & (kAltViewNew | kAltViewDelete)) ||
            !placed(buffer.data()))
            continue;
        std::vector<std::pair<int32_t, int32_t>> list;
        const int32_t hit = PlTreeTestComp(view.id, buffer.data(), &list);
        if (hit <= 0)
            continue;
        const int32_t uid = getField(buffer.data(), CompRec::uid);
        const auto [x, y] = centreOf(buffer.data());
        placeMarker(x, y, uid, hit, true);
        for (const auto& [obs, owner] : list) {
            if (obs < 1 || obs > header().obsCount)
                continue;
            int32_t mx, my;
            // The second marker sits on the other party: the centre of the owning component, or
            // for a board obstacle the centre of its box, read after ObsCalcMinMax has run on the
            // record.
            if (owner > 0) {
                AltGet(DbKind::Comp, owner, c);
                std::tie(mx, my) = centreOf(c);
            } else {
                AltGet(DbKind::Obs, obs, o.data());
                ObsCalcMinMax(o.data());
                const DbBox e = getBox(o.data(), ObsRec::extents);
                mx = int32_t((int64_t(e.left) + e.right) / 2);
                my = int32_t((int64_t(e.bottom) + e.top) / 2);
            }
            // Names the checked component first again, so both markers of a pair carry the same
            // uid. The obstacle's kind is filled in only when the online state is set.
            placeMarker(mx, my, uid, obs, drcState().online);
        }
    }
}

void ClearPlaceErrors() {
    // Bits are indexed by the error type itself, hence the extra one in the size. placeMarker
    // writes type 10; types 11 and 12 are cleared along with it.
    std::bitset<DrcMaxErrorType + 1> types;
    types.set(10).set(11).set(12);
    DrcClearMarkerTypes(types);
}

} // namespace pcb
