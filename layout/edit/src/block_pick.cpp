// Block membership picking: the object under the pointer joins the held block or leaves it.
#include "pcb/edit/block_tool.h"

#include "pcb/edit/shape_geometry.h"

#include "pcb/draw/colour_tables.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/preferences.h"

#include "boarddb/blocks.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/geometry.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace edit;

namespace blockpick {

// Stands for "cannot be picked". The searches start from tolerance() and accept smaller distances,
// so a segment that reports this value does not win.
constexpr int32_t PickFar = 0x7FFFFFFF;
using PickBytes = std::vector<uint8_t>;

// The extra 1 offsets the strict comparison in the searches. With a pickTolerance() of 10 the
// search starts at 11, so an object at distance 10 is still accepted and one at 11 is not.
int32_t tolerance() {
    return pickTolerance() + 1;
}

// Falls back to layer 1 when there is no window.
int currentLayer() {
    return window() ? window()->layer : 1;
}

int32_t layerGap(int layer) {
    return layer != 0 && layer != currentLayer() ? 2 : 0;
}

// With BLOCK_SELECT_INVISIBLE at 1 the layer's visibility is not asked at all.
bool visible(int layer) {
    return preferences().BLOCK_SELECT_INVISIBLE == 1 || LevIsVisible(layer, 1);
}

// An owned obstacle or text in board coordinates, placed by the master.
void placeByMaster(int kind, uint8_t* rec) {
    // Members owned by the master carry its negated component number as owner and keep coordinates
    // relative to it. The record is changed in place, so callers pass a copy they will not store.
    // With no master, or with another owner, the record stays as it is.
    const int m = blockMaster();
    if (!m)
        return;
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, m, c);
    if (kind == DbKind::Obs && getField(rec, ObsRec::owner) == -m)
        ObsRotate(rec, getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation));
    if (kind == DbKind::Text && getField(rec, TextRec::owner) == -m)
        TextRotate(rec, getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation));
}

// Corner pairs are measured one by one, and unsuitable ones report PickFar, so the result is
// PickFar when no segment can be picked. An owned obstacle must already have gone through
// placeByMaster, because the pointer is in board coordinates.
int32_t nearestObstacleSegment(const uint8_t* o, Point p) {
    const int layer = getField(o, ObsRec::layer);
    int32_t best = PickFar;
    for (int i = 0; i + 1 < shape::count(o); ++i)
        best = std::min(best, blockObstacleSegmentDistance(i, o, layer, currentLayer(), p.x, p.y));
    return best;
}

// Accepts free obstacles and those of the block's master. Without a master -m is 0, so just the
// free ones pass. One corner makes no segment, hence the minimum of two.
bool obstacleSearched(const uint8_t* o, int id) {
    const int m = blockMaster();
    const int owner = getField(o, ObsRec::owner);
    if ((getField(o, ObsRec::flags) & ObsFlagNotCopied) || shape::count(o) < 2)
        return false;
    if (owner != 0 && owner != -m)
        return false;
    (void)id;
    // A track shape has a layer and a lock at each corner, so the obstacle's own layer cannot
    // decide. blockObstacleSegmentDistance makes those tests.
    if (getField(o, ObsRec::flags) & ObsFlagFromConnection)
        return true; // judged per segment
    return preferences().BLOCK_SELECT_INVISIBLE == 1 ||
           (LevIsVisible(getField(o, ObsRec::layer), 1) && ObsPickValid(o));
}

// `stored` adds the extents flag test for texts read from the design. Texts of a component (owner
// above 0) are refused, and a negative owner passes only when it is the current master.
bool textSearched(const uint8_t* t, bool stored) {
    if (stored && (getField(t, TextRec::flags) & TextFlagNoExtents))
        return false;
    const int owner = getField(t, TextRec::owner);
    if (owner > 0 || (owner < 0 && owner != -blockMaster()))
        return false;
    return preferences().BLOCK_SELECT_INVISIBLE == 1 ||
           (LevIsVisible(getField(t, TextRec::layer), 1) && TextPickValid(t));
}

// Redraws an entry after its membership changed: normal when it left the block, lit when it
// joined.
void pickRedraw(int kind, const uint8_t* rec, bool member) {
    // The erase comes first so that the old appearance does not remain under the new one. The
    // record must be in board coordinates. Kinds other than obstacle and text are ignored.
    if (kind == DbKind::Obs) {
        PaintObs(rec, ModeErase, 0);
        PaintObs(rec, member ? ModeHighlight : ModeNormal, 0);
    } else if (kind == DbKind::Text) {
        PaintText(rec, ModeErase, 0);
        PaintText(rec, member ? ModeHighlight : ModeNormal, 0);
    }
}

// The draw and validity call-backs go along for connections alone; for other kinds the callers
// pass corner 0. The preferences are read at each call, so a change from the context menu applies
// to the next pick.
int addItem(int kind, int id, int corner) {
    const Preferences& p = preferences();
    return BlockAddItem(kind, id, corner, kind == DbKind::Conn ? blockDrawConnection : nullptr,
                        kind == DbKind::Conn ? blockPickValid : nullptr, p.BLOCK_SELECT_LOCKED,
                        p.BLOCK_SELECT_INVISIBLE, p.BLOCK_BREAK_TRACKS);
}

// Toggles a held obstacle or text in or out of the block.
void toggleHeld(int kind, int id) {
    // The object must already be in the working set, since its position and flags are read from
    // there.
    const int32_t pos = AltFind(kind, id);
    AltView v{};
    PickBytes rec = load(pos, &v);
    // The placed copy serves for painting only. The entry itself must keep its coordinates
    // relative to the master.
    PickBytes drawn = rec;
    placeByMaster(kind, drawn.data());
    const int owner =
        kind == DbKind::Obs ? getField(rec.data(), ObsRec::owner) : getField(rec.data(), TextRec::owner);
    // kAltViewInBlock set on an entry means the member has been taken out of the block; clear
    // means it takes part. So a clear flag leads to removal here, and a set one to joining again.
    if (!(v.flags & kAltViewInBlock)) {
        if (owner != -blockMaster())
            return; // not a member: there is nothing to take out
        pickRedraw(kind, drawn.data(), false);
        setEntryFlags(pos, kAltViewInBlock, 0);
        BlockRemoveItem(kind, id);
    } else {
        pickRedraw(kind, drawn.data(), true);
        setEntryFlags(pos, 0, kAltViewInBlock);
        addItem(kind, id, 0);
    }
}

// The component under the pointer joins the block, leaves it, or comes back.
int toggleComponent() {
    // The pointer has to lie inside the component's extents, edges included; among several such
    // components the one with the nearest origin wins. With origins 30 and 50 away, the first is
    // taken even if the second one's box is smaller. On a tie the lower number stays, as the
    // comparison is strict.
    const Point p = pointerRaw();
    const DbRec h = header();
    const int m = blockMaster();
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    uint8_t c[CompRec::size];
    for (int id = 1; id <= h.compCount; ++id) {
        // The master is the block's own holder and must not be toggled out of it.
        if (id == m)
            continue;
        AltGet(DbKind::Comp, id, c);
        const DbBox b = getBox(c, CompRec::extents);
        if (p.x < b.left || p.x > b.right || p.y < b.bottom || p.y > b.top || !CompPickValid(c))
            continue;
        if (preferences().BLOCK_SELECT_LOCKED != 1 &&
            (getField(c, CompRec::state) & (CompStateLocked | CompStateFixed)))
            continue;
        const int64_t d = DistPointPoint(p.x, p.y, getField(c, CompRec::x), getField(c, CompRec::y));
        if (d < bestDistance) {
            bestDistance = d;
            best = id;
        }
    }
    if (!best)
        return 0;
    // The loop has since overwritten the buffer with later components, so the chosen one is read
    // again.
    AltGet(DbKind::Comp, best, c);
    // Position 0 means that the component is not held yet: it is put into the working set and lit.
    // A held one has its flag flipped instead, so a second pick takes it out and a third brings it
    // back.
    int32_t pos = AltFind(DbKind::Comp, best);
    if (pos == 0) {
        pos = AltPut(DbKind::Comp, best, 0, c);
        PaintComp(c, best, ModeHighlight, 0);
        return 1;
    }
    AltView v{};
    load(pos, &v);
    const bool leaving = !(v.flags & kAltViewInBlock);
    setEntryFlags(pos, leaving ? kAltViewInBlock : 0, leaving ? 0 : kAltViewInBlock);
    PaintComp(c, best, ModeErase, 0);
    PaintComp(c, best, leaving ? ModeNormal : ModeHighlight, 0);
    return 1;
}

// The routed run around segment k (or k alone when tracks break).
void drawRun(const uint8_t* conn, int k) {
    // A corner's layer belongs to the segment that starts there, and layer 0 is unrouted. With
    // corner layers 0, 1, 1, 2, 0 and k = 2, the run grows back to corner 1 and forward to corner
    // 4, so corners 1 to 4 are painted. When tracks break, only corners 2 to 3 are.
    const int n = getField(conn, ConnRec::cornerCount);
    int first = k, last = k + 1;
    if (preferences().BLOCK_BREAK_TRACKS != 1) {
        while (first > 0 && getField(element(conn, ConnRec::corners, first - 1), ConnCorner::layer) != 0)
            --first;
        while (last < n - 1 && getField(element(conn, ConnRec::corners, last), ConnCorner::layer) != 0)
            ++last;
    }
    PaintConnSegs(conn, 0, first, last, 0);
    PaintConnSegs(conn, 0, first, last, 1);
}

// `held` chooses between connections in the working set and those outside it, so the two searches
// never return the same one. Returns the connection number, or 0 when nothing lies within
// tolerance; `segment` then receives 0 as well and must not be used.
template <class Visit> int nearestTrack(bool held, int* segment, Visit) {
    const Point p = pointerRaw();
    const DbRec h = header();
    const Preferences& prefs = preferences();
    PickBytes c(size_t{ConnRec::bufferSize});
    int best = 0, bestSegment = 0;
    int32_t bestDistance = tolerance();
    for (int id = 1; id <= h.connCount; ++id) {
        const int32_t pos = AltFind(DbKind::Conn, id);
        if (held != (pos != 0))
            continue;
        AltView v{};
        if (held) {
            c = load(pos, &v);
            if (v.flags & kAltViewDelete)
                continue;
        } else {
            ConnGet(id, c.data());
        }
        const int n = getField(c.data(), ConnRec::cornerCount);
        if (n < 2)
            continue;
        for (int k = 0; k + 1 < n; ++k) {
            const uint8_t* corner = element(c.data(), ConnRec::corners, k);
            const int layer = getField(corner, ConnCorner::layer);
            // Unrouted segments have layer 0 and are no tracks to pick. Lock and visibility are
            // judged per segment, so one connection can offer some of its segments and not others.
            if (layer == 0 ||
                (prefs.BLOCK_SELECT_LOCKED != 1 &&
                 (getField(corner, ConnCorner::flags) & ConnCornerLocked)) ||
                !visible(layer))
                continue;
            const int32_t d = blockTrackSegmentDistance(k, c.data(), layer, currentLayer(), p.x, p.y);
            if (d < bestDistance) {
                bestDistance = d;
                best = id;
                bestSegment = k;
            }
        }
    }
    if (segment)
        *segment = bestSegment;
    return best;
}

} // namespace blockpick

using namespace blockpick;

// Anything off the current layer is put 2 units further away, so the current layer wins near ties:
// a text at distance 5 on it beats one at 4 on another layer, which counts as 6. Layer 0 gets no
// such gap. The sum is made in 64 bits and capped, so it cannot wrap.
int32_t blockTextDistance(const void* text, int layer, int32_t x, int32_t y, int currentLayer) {
    const DbBox b = getBox(text, TextRec::extents);
    const int64_t d = int64_t(DistPointRect(x, y, b.left, b.bottom, b.right, b.top)) +
                      (layer != 0 && layer != currentLayer ? 2 : 0);
    return int32_t(std::min<int64_t>(d, PickFar));
}

int32_t blockObstacleSegmentDistance(int i, const void* obstacle, int layer, int currentLayer, int32_t x,
                                     int32_t y) {
    const uint8_t* o = static_cast<const uint8_t*>(obstacle);
    if (shape::cornerIsArc(i, o) || i + 1 >= shape::count(o))
        return PickFar;
    // For a track shape the lock and the layer are read from the corner at which the segment
    // starts; this completes the test that obstacleSearched leaves open.
    if (getField(o, ObsRec::flags) & ObsFlagFromConnection) {
        const uint8_t* c = element(o, ObsRec::corners, i);
        if (preferences().BLOCK_SELECT_LOCKED != 1 && (getField(c, ObsCorner::flags) & ConnCornerLocked))
            return PickFar;
        if (!visible(getField(c, ObsCorner::layer)))
            return PickFar;
    }
    const int32_t d = shape::segmentDistance(i, o, {x, y});
    if (d == PickFar)
        return PickFar;
    return int32_t(std::min<int64_t>(int64_t(d) + (layer != 0 && layer != currentLayer ? 2 : 0), PickFar));
}

// An arc takes three corners: start, centre, end. If corner 1 starts an arc with its centre at 2
// and its end at 3, k = 1 measures the whole arc and k = 2 gives PickFar, so the centre is never
// taken for the end of a straight segment. The last corner starts no segment.
int32_t blockTrackSegmentDistance(int k, const void* connection, int layer, int currentLayer, int32_t x,
                                  int32_t y) {
    const uint8_t* c = static_cast<const uint8_t*>(connection);
    const int n = getField(c, ConnRec::cornerCount);
    if (k < 0 || k + 1 >= n)
        return PickFar;
    const auto flags = [&](int j) { return getField(element(c, ConnRec::corners, j), ConnCorner::flags); };
    const auto pt = [&](int j) {
        return Point{getField(element(c, ConnRec::corners, j), ConnCorner::x),
                     getField(element(c, ConnRec::corners, j), ConnCorner::y)};
    };
    if (flags(k) & ConnCornerArcCentre)
        return PickFar;
    int64_t d;
    if (k + 2 < n && (flags(k + 1) & ConnCornerArcCentre)) {
        DbArc a{};
        const Point s = pt(k), ce = pt(k + 1), e = pt(k + 2);
        a.startX = s.x, a.startY = s.y, a.centreX = ce.x, a.centreY = ce.y, a.endX = e.x, a.endY = e.y;
        // The direction of the arc is kept in the flags of its centre corner, not of its start.
        a.direction = (flags(k + 1) & ConnCornerClockwise) ? DbArcCw : DbArcCcw;
        d = shape::arcDistance(a, {x, y});
    } else {
        const Point a = pt(k), b = pt(k + 1);
        d = DistPointSeg(x, y, a.x, a.y, b.x, b.y);
    }
    return int32_t(std::min<int64_t>(d + (layer != 0 && layer != currentLayer ? 2 : 0), PickFar));
}

int blockPickHeldText() {
    const Point p = pointerRaw();
    int best = 0;
    int32_t bestDistance = tolerance();
    for (const Entry& e : entries()) {
        if (e.view.kind != DbKind::Text || (e.view.flags & kAltViewDelete))
            continue;
        PickBytes t = load(e.position);
        if (!textSearched(t.data(), false))
            continue;
        // The copy is moved to board coordinates before it is measured; a text owned by the master
        // would otherwise be compared at its relative position.
        placeByMaster(DbKind::Text, t.data());
        const int32_t d =
            blockTextDistance(t.data(), getField(t.data(), TextRec::layer), p.x, p.y, currentLayer());
        if (d < bestDistance) {
            bestDistance = d;
            best = e.view.id;
        }
    }
    return best;
}

int blockPickStoredText() {
    const Point p = pointerRaw();
    const DbRec h = header();
    PickBytes t(size_t{TextRec::size});
    int best = 0;
    int32_t bestDistance = tolerance();
    for (int id = 1; id <= h.textCount; ++id) {
        // Texts in the working set belong to blockPickHeldText, even if they were taken out of the
        // block.
        if (AltFind(DbKind::Text, id) != 0)
            continue;
        TextGet(id, t.data());
        if (!textSearched(t.data(), true))
            continue;
        const int32_t d =
            blockTextDistance(t.data(), getField(t.data(), TextRec::layer), p.x, p.y, currentLayer());
        if (d < bestDistance) {
            bestDistance = d;
            best = id;
        }
    }
    return best;
}

// The block's boundary is skipped, as it delimits the block and is not a member. Shapes owned by
// the master are placed on the board before measuring.
int blockPickHeldObstacle() {
    const Point p = pointerRaw();
    int best = 0;
    int32_t bestDistance = tolerance();
    for (const Entry& e : entries()) {
        if (e.view.kind != DbKind::Obs || (e.view.flags & kAltViewDelete))
            continue;
        PickBytes o = load(e.position);
        if (getField(o.data(), ObsRec::obsKind) == ObsKindBlockBorder ||
            !obstacleSearched(o.data(), e.view.id))
            continue;
        placeByMaster(DbKind::Obs, o.data());
        const int32_t d = nearestObstacleSegment(o.data(), p);
        if (d < bestDistance) {
            bestDistance = d;
            best = e.view.id;
        }
    }
    return best;
}

int blockPickStoredObstacle() {
    const Point p = pointerRaw();
    const DbRec h = header();
    PickBytes o(size_t{ObsRec::bufferSize});
    int best = 0;
    int32_t bestDistance = tolerance();
    for (int id = 1; id <= h.obsCount; ++id) {
        if (AltFind(DbKind::Obs, id) != 0)
            continue;
        ObsGet(id, o.data());
        // Only obstacles without an owner are taken here, so their coordinates can be measured
        // without placeByMaster.
        if (getField(o.data(), ObsRec::owner) != 0 ||
            getField(o.data(), ObsRec::obsKind) == ObsKindBlockBorder || !obstacleSearched(o.data(), id))
            continue;
        const int32_t d = nearestObstacleSegment(o.data(), p);
        if (d < bestDistance) {
            bestDistance = d;
            best = id;
        }
    }
    return best;
}

int blockPickHeldTrack(int* segment) {
    return nearestTrack(true, segment, 0);
}

int blockPickStoredTrack(int* segment) {
    return nearestTrack(false, segment, 0);
}

// Drawing call-back handed to BlockAddItem and BlockCreate. Types 2 and 5 select their own
// PaintConnSegs arguments; other types take the plain form. The range ends at 0x7fff so that the
// corner count need not be read.
void blockDrawConnection(const void* connection, int32_t type) {
    if (type == 2)
        PaintConnSegs(connection, 1, 0, 0x7fff, 0);
    else
        PaintConnSegs(connection, 0, 0, 0x7fff, type == 5 ? 1 : 0);
}

// Validity call-back for the same two database calls. It does not look at BLOCK_SELECT_INVISIBLE,
// which is passed to them separately. `corner` matters for connections alone, and one out of range
// is refused.
int32_t blockPickValid(int32_t kind, const void* record, int32_t corner) {
    switch (kind) {
    case DbKind::Comp:
        return CompPickValid(record) ? 1 : 0;
    case DbKind::Conn: {
        const int n = getField(record, ConnRec::cornerCount);
        if (corner < 0 || corner >= n)
            return 0;
        // A corner without a segment (an unrouted one, or the last) has no layer to hide.
        const int layer = getField(element(record, ConnRec::corners, corner), ConnCorner::layer);
        return layer == 0 || LevIsVisible(layer, 0) ? 1 : 0;
    }
    case DbKind::Obs:
        return LevIsVisible(getField(record, ObsRec::layer), 1) && ObsPickValid(record) ? 1 : 0;
    case DbKind::Text:
        return LevIsVisible(getField(record, TextRec::layer), 1) && TextPickValid(record) ? 1 : 0;
    default:
        return 0;
    }
}

// The order decides, not the distance between kinds: the first search with a hit ends the pick. A
// component whose box contains the pointer thus wins over a track right under it, and texts come
// last. Returns 0 when nothing was hit, which toggleGrab answers with a beep.
int blockTogglePicked() {
    if (toggleComponent())
        return 1;
    if (const int o = blockPickHeldObstacle()) {
        toggleHeld(DbKind::Obs, o);
        return 1;
    }
    int segment = 0;
    // Both searches write `segment`, so the value left belongs to the search that found the
    // connection.
    int conn = blockPickHeldTrack(&segment);
    if (!conn)
        conn = blockPickStoredTrack(&segment);
    if (conn) {
        PickBytes c(size_t{ConnRec::bufferSize});
        AltGet(DbKind::Conn, conn, c.data());
        drawRun(c.data(), segment);
        addItem(DbKind::Conn, conn, segment);
        return 1;
    }
    // Held obstacles were tried above, so a hit here is not in the block yet and can only join.
    if (const int o = blockPickStoredObstacle()) {
        PickBytes rec(size_t{ObsRec::bufferSize});
        ObsGet(o, rec.data());
        pickRedraw(DbKind::Obs, rec.data(), true);
        addItem(DbKind::Obs, o, 0);
        return 1;
    }
    if (const int t = blockPickHeldText()) {
        toggleHeld(DbKind::Text, t);
        return 1;
    }
    if (const int t = blockPickStoredText()) {
        PickBytes rec(size_t{TextRec::size});
        TextGet(t, rec.data());
        pickRedraw(DbKind::Text, rec.data(), true);
        addItem(DbKind::Text, t, 0);
        return 1;
    }
    return 0;
}

} // namespace pcb
