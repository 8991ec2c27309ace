// The placement tree and the conflict tests over it.
#include "pcb/placement/placement_tree.h"

#include "placer_internal.h"

#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/geometry.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <memory>
#include <tuple>

namespace pcb::placement {

using namespace boarddb;

namespace {

// Used as the box of keep-in areas, so that a query anywhere on the board meets them; its negative
// also fits in 32 bits.
constexpr int32_t Unbounded = 2147483647;
// Deepest level below the root; a small box that could go further stays in the node reached.
constexpr int MaxDepth = 10;

// One obstacle as placed by one component; `comp` and `obs` together are the key. Both are held in
// 16 bits, so ids must fit that range. Component 0 stands for obstacles of the board itself.
struct Entry {
    int16_t comp = 0, obs = 0, layer = 0;
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// A quadtree node. An entry lives in the deepest node whose centre lines it does not meet, so each
// entry is held once. Children are made only when an entry path needs them.
struct Node {
    int32_t cx = 0, cy = 0;
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::unique_ptr<Node> child[4]; // 0 right above, 1 left above, 2 right below, 3 left below
    std::vector<Entry> entries;     // oldest first; queries read them newest first
};

struct Tree {
    std::unique_ptr<Node> root;
};

// The one tree shared by all functions here; an empty root means closed. It does not follow design
// edits by itself, so changes must be mapped through the PlTreeMap functions.
Tree tree;

std::unique_ptr<Node> makeNode(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax) {
    auto n = std::make_unique<Node>();
    n->xMin = xMin, n->yMin = yMin, n->xMax = xMax, n->yMax = yMax;
    // The sum is taken in 64 bits, since two large coordinates could overflow 32.
    n->cx = int32_t((int64_t(xMin) + xMax) / 2);
    n->cy = int32_t((int64_t(yMin) + yMax) / 2);
    return n;
}

// Opens the tree on first use, so callers need no explicit PlTreeInit.
void ensureTree() {
    if (!tree.root)
        PlTreeInit();
}

// Layer 0 matches every layer, on either side.
bool layersMatch(int a, int b) {
    return a == b || a == 0 || b == 0;
}

// Collects the entries whose boxes overlap the query box, children before the node's own entries.
// The boxes must share area or cross; edges that only touch do not match.
void gatherSubTree(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, int layer, GatherList& list,
                   const Node* n) {
    // Strict tests lose nothing: an entry in a right-hand child starts beyond cx, so a query
    // ending at cx cannot overlap it.
    if (xMax > n->cx) {
        if (yMax > n->cy && n->child[0])
            gatherSubTree(xMin, yMin, xMax, yMax, layer, list, n->child[0].get());
        if (yMin < n->cy && n->child[2])
            gatherSubTree(xMin, yMin, xMax, yMax, layer, list, n->child[2].get());
    }
    if (xMin < n->cx) {
        if (yMax > n->cy && n->child[1])
            gatherSubTree(xMin, yMin, xMax, yMax, layer, list, n->child[1].get());
        if (yMin < n->cy && n->child[3])
            gatherSubTree(xMin, yMin, xMax, yMax, layer, list, n->child[3].get());
    }
    for (auto it = n->entries.rbegin(); it != n->entries.rend(); ++it) {
        const Entry& e = *it;
        if (!layersMatch(layer, e.layer))
            continue;
        if (!(xMin < e.xMax && e.xMin < xMax && yMin < e.yMax && e.yMin < yMax))
            continue;
        // A full list is cut off without any sign to the caller outside debug mode. The calling
        // levels may still visit other children, but add nothing more.
        if (list.size() >= MaxGather) {
            if (DebugMode)
                FlashFormat("gatherSubTree: overflow");
            return;
        }
        list.push_back({e.comp, e.obs});
    }
}

// A piece of an outline: a straight segment, or an arc through its centre corner.
struct Piece {
    bool arc = false;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Filled only when `arc` is set; x1..y2 hold the end points in both cases.
    DbArc a{};
};

bool isArcCentre(const uint8_t* o, int i) {
    return getField(element(o, ObsRec::corners, i), ObsCorner::flags) & ObsCornerArc;
}

std::pair<int32_t, int32_t> cornerAt(const uint8_t* o, int i) {
    const uint8_t* c = element(o, ObsRec::corners, i);
    return {getField(c, ObsCorner::x), getField(c, ObsCorner::y)};
}

// Splits an outline into segments and arcs. Corners P0, C, P2, P3 with C flagged as an arc centre
// give the arc P0-P2, the segment P2-P3 and the closing segment P3-P0.
std::vector<Piece> piecesOf(const uint8_t* o) {
    std::vector<Piece> out;
    const int n = getField(o, ObsRec::cornerCount);
    for (int i = 0; i + 1 < n; ++i) {
        Piece p;
        std::tie(p.x1, p.y1) = cornerAt(o, i);
        if (isArcCentre(o, i + 1) && i + 2 < n) {
            p.arc = true;
            const auto [cx, cy] = cornerAt(o, i + 1);
            std::tie(p.x2, p.y2) = cornerAt(o, i + 2);
            p.a.startX = p.x1, p.a.startY = p.y1, p.a.centreX = cx, p.a.centreY = cy;
            p.a.endX = p.x2, p.a.endY = p.y2;
            p.a.direction =
                (getField(element(o, ObsRec::corners, i + 1), ObsCorner::flags) & ObsCornerClockwise)
                    ? DbArcCw
                    : DbArcCcw;
            // An arc uses up three corners; the extra step makes its end corner the start of the
            // next piece.
            ++i;
        } else {
            std::tie(p.x2, p.y2) = cornerAt(o, i + 1);
        }
        out.push_back(p);
    }
    if (n >= 2) {
        const auto first = cornerAt(o, 0), last = cornerAt(o, n - 1);
        // Closes the outline only if the corner list does not already return to its start, which
        // would give a piece of no length.
        if (first != last && !isArcCentre(o, n - 1))
            out.push_back({false, last.first, last.second, first.first, first.second, {}});
    }
    return out;
}

int32_t pieceDistance(const Piece& a, const Piece& b) {
    if (!a.arc && !b.arc)
        return DistSegSeg(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2);
    if (a.arc && b.arc)
        return DistArcArc(&a.a, &b.a);
    // The mixed case comes in either order; `s` is the segment and `r` the arc.
    const Piece& s = a.arc ? b : a;
    const Piece& r = a.arc ? a : b;
    return DistSegArc(s.x1, s.y1, s.x2, s.y2, &r.a);
}

// Whether any two pieces meet. The cheap end point tests run first and save most distance calls
// for pieces far apart.
bool outlinesCross(const uint8_t* own, const uint8_t* other) {
    const std::vector<Piece> mine = piecesOf(own), theirs = piecesOf(other);
    for (const Piece& p : mine) {
        const int32_t lx = std::min(p.x1, p.x2), hx = std::max(p.x1, p.x2);
        const int32_t ly = std::min(p.y1, p.y2), hy = std::max(p.y1, p.y2);
        for (const Piece& t : theirs) {
            // The tests are strict, so outlines that merely abut do not cross here. For a piece
            // from (0,5) to (10,5), the other needs one end above 5 and one below; a piece that
            // ends at y = 5 or runs along that line is passed over.
            const bool right = t.x1 > lx || t.x2 > lx, left = t.x1 < hx || t.x2 < hx;
            const bool above = t.y1 > ly || t.y2 > ly, below = t.y1 < hy || t.y2 < hy;
            if (right && left && above && below && pieceDistance(p, t) == 0)
                return true;
        }
    }
    return false;
}

// Whether some corner of `a` (arc centres skipped) lies in `b` as `where` says.
bool someCorner(const uint8_t* a, const uint8_t* b, int32_t where) {
    const int n = getField(a, ObsRec::cornerCount);
    for (int i = 0; i < n; ++i) {
        if (isArcCentre(a, i))
            continue;
        const auto [x, y] = cornerAt(a, i);
        if (IntPointPoly(x, y, b) == where)
            return true;
    }
    return false;
}

int kindOf(const uint8_t* o) {
    return getField(o, ObsRec::obsKind);
}

void validateSubTree(const Node* n) {
    int64_t remaining = int64_t(n->entries.size());
    for (size_t i = 0; i < n->entries.size(); ++i)
        if (--remaining < 0)
            placerFault(3618710, 774);
    if (remaining != 0)
        placerFault(3618720, 783);
    for (const auto& c : n->child)
        if (c)
            validateSubTree(c.get());
}

size_t countEntries(const Node* n) {
    size_t total = n->entries.size();
    for (const auto& c : n->child)
        if (c)
            total += countEntries(c.get());
    return total;
}

} // namespace

// Class 2 is an area to stay within, class 1 an obstacle to keep clear of, and class 0 a kind that
// is not mapped or tested.
int obsPlaceClass(int kind) {
    switch (kind) {
    case ObsKindBoardOutline:
    case ObsKindHeightKeepin:
    case ObsKindGroupKeepin:
        return 2;
    case ObsKindHeightKeepout:
    case ObsKindComponentOutline:
    case ObsKindInsertionOutline:
    case ObsKindGroupKeepout:
        return 1;
    default:
        return 0;
    }
}

// Rebuilds the tree from scratch, also when it is already open.
void PlTreeInit() {
    PlTreeClose();
    trace("PlTreeInit: initializing");
    const DbRec h = designHeader();
    // The root must exist before the loop: PlTreeMap calls ensureTree, which would otherwise come
    // back here without end.
    tree.root = makeNode(h.minX, h.minY, h.maxX, h.maxY);
    ObsBuf o = obsBuffer();
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        altObs(id, o);
        PlTreeMap(DbKind::Obs, id, o.data(), 0);
    }
    validateTree();
    trace("PlTreeInit: complete");
}

void PlTreeClose() {
    tree.root.reset();
}

int PlTreeIsOpen() {
    return tree.root ? 1 : 0;
}

// Counts instances: a symbol obstacle used by three placed components makes three entries.
size_t PlTreeEntryCount() {
    return tree.root ? countEntries(tree.root.get()) : 0;
}

void validateTree() {
    if (tree.root)
        validateSubTree(tree.root.get());
}

// Adds or erases one entry; `o` must already be placed. The node is found from the box and class,
// so erasing needs the same geometry the entry was added with, otherwise the search ends in
// another node and the old entry stays.
void mapObsInstance(int32_t comp, int32_t obs, const uint8_t* o, int erase) {
    ensureTree();
    const int cls = obsPlaceClass(kindOf(o));
    const DbBox b = obsBox(o);
    Node* n = tree.root.get();
    // Keep-in areas stay in the root, where every query looks.
    if (cls != 2) {
        int depth = 0;
        for (;;) {
            int q;
            // In a root of 0..100 both ways, a box 60..70 by 60..70 is right above 50 and goes to
            // child 0, then left below 75 to child 3 (50..75). The centre there is 62, which the
            // box straddles, so it stays. Only centres are compared, so a box beyond the design
            // extents still finds a node.
            const bool right = b.left > n->cx, left = b.right < n->cx;
            const bool above = b.bottom > n->cy, below = b.top < n->cy;
            if (right && above)
                q = 0;
            else if (left && above)
                q = 1;
            else if (right && below)
                q = 2;
            else if (left && below)
                q = 3;
            else
                break;
            if (++depth > MaxDepth)
                break;
            if (!n->child[q]) {
                const int32_t x1 = (q == 0 || q == 2) ? n->cx : n->xMin,
                              x2 = (q == 0 || q == 2) ? n->xMax : n->cx;
                const int32_t y1 = q < 2 ? n->cy : n->yMin, y2 = q < 2 ? n->yMax : n->cy;
                n->child[q] = makeNode(x1, y1, x2, y2);
            }
            n = n->child[q].get();
        }
    }
    auto same = [&](const Entry& e) { return e.comp == comp && e.obs == obs; };
    if (erase) {
        const size_t before = n->entries.size();
        std::erase_if(n->entries, same);
        // Entries are unique by key, so more than one match means a broken tree. Erasing an entry
        // that is absent does nothing.
        if (before - n->entries.size() > 1)
            placerFault(3618910, 991);
    } else if (std::none_of(n->entries.begin(), n->entries.end(), same)) {
        Entry e{int16_t(comp), int16_t(obs), int16_t(getField(o, ObsRec::layer)), b.left, b.bottom,
                b.right,       b.top};
        if (cls == 2)
            e.xMin = e.yMin = -Unbounded, e.xMax = e.yMax = Unbounded;
        n->entries.push_back(e);
    }
}

// Maps or erases one component or obstacle record; other kinds are ignored. Component geometry
// comes from the `record` passed in, so an earlier image can be erased after the stored one has
// changed.
void PlTreeMap(int kind, int32_t id, const uint8_t* record, int erase) {
    ensureTree();
    ObsBuf o = obsBuffer();
    if (kind == DbKind::Comp) {
        // Unplaced components and cluster members have no entries, matching the scoring and
        // conflict tests, which skip them too.
        if (!compPlaced(record) || compCluster(record) != 0)
            return;
        for (int32_t obs : compObstacles(id)) {
            altObs(obs, o);
            if (obsPlaceClass(kindOf(o.data())) == 0)
                continue;
            placeObs(o, record);
            mapObsInstance(id, obs, o.data(), erase);
        }
        return;
    }
    if (kind != DbKind::Obs || obsPlaceClass(kindOf(record)) == 0)
        return;
    const int16_t owner = getField(record, ObsRec::owner);
    auto placeFor = [&](int32_t comp) {
        const CompBuf c = altComp(comp);
        if (!compPlaced(c.data()) || compCluster(c.data()) != 0)
            return;
        // placeObs changes the buffer in place, so each component starts from a fresh copy and
        // `record` stays as it was.
        ObsCpy(o.data(), record);
        placeObs(o, c.data());
        mapObsInstance(comp, id, o.data(), erase);
    };
    // The sign of the owner decides: 0 is a board obstacle, -7 belongs to component 7 alone, and
    // 12 is mapped once for each component that CompSymNext lists for 12.
    if (owner == 0)
        mapObsInstance(0, id, record, erase);
    else if (owner < 0 && -owner <= designHeader().compCount)
        placeFor(-owner);
    else if (owner > 0)
        for (int32_t comp = CompSymNext(0, owner); comp > 0; comp = CompSymNext(comp, owner))
            placeFor(comp);
}

// Brings the tree in line with the edit store for all entries at `fromDepth` or deeper; a negative
// value means the current depth. With `undo` set, the previous images are put back instead.
void PlTreeMapAlt(int undo, int fromDepth) {
    ensureTree();
    std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
    const int32_t n = AltGetMax();
    const int32_t from = fromDepth < 0 ? AltGetDepth() : fromDepth;
    // The shadow is the image before the edit. `enter` turns the same walk from erasing into
    // mapping.
    auto erasePrevious = [&](int enter) {
        for (int32_t p = 1; p <= n; ++p) {
            AltView v{};
            if (AltLoadShadow(p, &v, buffer.data()) && v.kind != 0 && v.depth >= from)
                PlTreeMap(v.kind, v.id, buffer.data(), enter ? 0 : 1);
        }
    };
    auto mapCurrent = [&](int erase) {
        for (int32_t p = 1; p <= n; ++p) {
            AltView v{};
            AltLoad(p, &v, buffer.data());
            // A deleted record has no current image to enter or take out.
            if (v.depth >= from && !(v.flags & kAltViewDelete))
                PlTreeMap(v.kind, v.id, buffer.data(), erase);
        }
    };
    // All erasing comes before any mapping. Both images of a record share one key, so mapping
    // first would be skipped as a duplicate and the erase could then remove the only entry.
    if (undo == 0) {
        erasePrevious(0);
        mapCurrent(0);
    } else {
        mapCurrent(1);
        erasePrevious(1);
    }
    if (DebugMode) {
        validateTree();
        trace("PlTreeMapAlt: done");
    }
}

// Takes the edits of exactly the current depth out of the tree and restores the images before
// them. It reads both from the edit store, so it must run while that level is still there.
void PlTreeUnmapLast() {
    ensureTree();
    std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
    const int32_t n = AltGetMax(), depth = AltGetDepth();
    for (int32_t p = 1; p <= n; ++p) {
        AltView v{};
        AltLoad(p, &v, buffer.data());
        if (v.depth == depth)
            PlTreeMap(v.kind, v.id, buffer.data(), 1);
    }
    for (int32_t p = 1; p <= n; ++p) {
        AltView v{};
        if (AltLoadShadow(p, &v, buffer.data()) == 1 && v.kind != 0 && v.depth == depth)
            PlTreeMap(v.kind, v.id, buffer.data(), 0);
    }
}

// Finds candidates by box and layer only; callers still have to test the outlines. `list` is
// cleared first, and layer 0 asks for all layers.
void PlTreeGather(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, int layer, GatherList& list) {
    list.clear();
    ensureTree();
    gatherSubTree(xMin, yMin, xMax, yMax, layer, list, tree.root.get());
}

// Loads an obstacle at its place on the board. For component 0 the stored coordinates are used as
// they are.
void readPlacedObs(int32_t comp, int32_t obs, std::vector<uint8_t>& out) {
    altObs(obs, out);
    if (comp > 0) {
        const CompBuf c = altComp(comp);
        placeObs(out, c.data());
    }
}

namespace {

// Of a pair, the place outline and the other obstacle; none when neither is a place outline.
std::pair<const uint8_t*, const uint8_t*> outlineAndOther(const uint8_t* a, const uint8_t* b) {
    if (kindOf(a) == ObsKindComponentOutline)
        return {a, b};
    if (kindOf(b) == ObsKindComponentOutline)
        return {b, a};
    return {nullptr, nullptr};
}

} // namespace

// Returns 1 when the height area does not apply because the component is lower than its limit. The
// width field holds the height on both records: with a limit of 500, a component of 300 is exempt
// and one of 500 is not.
int testObsHeight(const uint8_t* a, const uint8_t* b) {
    const auto [c, k] = outlineAndOther(a, b);
    if (!c || (kindOf(k) != ObsKindHeightKeepin && kindOf(k) != ObsKindHeightKeepout))
        return 0;
    // 0.0019 inch in base units. A limit at or below this exempts nothing, so the area then
    // applies to every component.
    const double threshold = 0.0019 / designHeader().inchesPerBase;
    const int32_t kh = getField(k, ObsRec::width);
    return kh > threshold && getField(c, ObsRec::width) < kh ? 1 : 0;
}

// Returns 1 when the group area does not apply. Its width field holds a group number, and only
// components of that group are bound by it; group 0 is never bound.
int testObsGroup(const uint8_t* a, const uint8_t* b, int group) {
    const auto [c, k] = outlineAndOther(a, b);
    if (!c || (kindOf(k) != ObsKindGroupKeepin && kindOf(k) != ObsKindGroupKeepout))
        return 0;
    return group == 0 || group != getField(k, ObsRec::width) ? 1 : 0;
}

// Returns 1 when the pair gets along and 0 on a conflict. The cheap tests on kind, layer, height
// and group come before the outlines. `own` must be placed; `other` is filled here and may end up
// as a polygon instead of a circle.
int testObsObs(const uint8_t* compRecord, const uint8_t* own, int32_t otherComp, int32_t otherObs,
               std::vector<uint8_t>& other) {
    readPlacedObs(otherComp, otherObs, other);
    const int ck = kindOf(own), ok = kindOf(other.data());
    if (obsPlaceClass(ck) == 0 || obsPlaceClass(ok) == 0)
        return 1;
    const int la = getField(own, ObsRec::layer), lb = getField(other.data(), ObsRec::layer);
    if (la != 0 && lb != 0 && la != lb)
        return 1;
    // What is left for an insertion outline after these two tests is a conflict with a component
    // outline.
    if (ck == ObsKindInsertionOutline && ok == ObsKindInsertionOutline)
        return 1;
    // Components carry no level of their own here: the insertion outline rule of equal levels.
    if ((ck == ObsKindInsertionOutline && ok != ObsKindComponentOutline) ||
        (ok == ObsKindInsertionOutline && ck != ObsKindComponentOutline))
        return 1;
    const int group = getField(compRecord, CompRec::group);
    if (testObsHeight(own, other.data()) || testObsGroup(own, other.data(), group))
        return 1;
    // Works on a copy because `own` is read-only and ObsToPoly rewrites its record; the buffer is
    // grown to full size to give the polygon's corners room.
    std::vector<uint8_t> mine(own,
                              own + ObsRec::sizeFor(std::max<int>(1, getField(own, ObsRec::cornerCount))));
    mine.resize(size_t(ObsRec::bufferSize));
    if (getField(mine.data(), ObsRec::flags) & ObsFlagCircle)
        ObsToPoly(mine.data());
    if (getField(other.data(), ObsRec::flags) & ObsFlagCircle)
        ObsToPoly(other.data());
    if (outlinesCross(mine.data(), other.data()))
        return 0;
    if (obsPlaceClass(ck) == 2)
        placerFault(3618940, 1432);
    // Without a crossing, the outline is wholly in or wholly out of the keep-in area, so one
    // corner outside is a conflict.
    if (obsPlaceClass(ok) == 2)
        return someCorner(mine.data(), other.data(), IntOutside) ? 0 : 1;
    // Both directions are needed: when one outline encloses the other, only the inner one has
    // corners inside.
    if (someCorner(mine.data(), other.data(), IntInside) || someCorner(other.data(), mine.data(), IntInside))
        return 0;
    // Outlines laid upon each other (equal, or one within the other along shared edges) have no
    // crossing and no corner strictly inside: the middle of their common box tells.
    const DbBox a = obsBox(mine.data()), b = obsBox(other.data());
    const int64_t x1 = std::max(a.left, b.left), x2 = std::min(a.right, b.right);
    const int64_t y1 = std::max(a.bottom, b.bottom), y2 = std::min(a.top, b.top);
    // Two equal squares 0..10 have the common middle (5,5), inside both, so they conflict. Boxes
    // that only touch have no common area and pass.
    if (x1 < x2 && y1 < y2) {
        const int32_t mx = int32_t((x1 + x2) / 2), my = int32_t((y1 + y2) / 2);
        if (IntPointPoly(mx, my, mine.data()) == IntInside && IntPointPoly(mx, my, other.data()) == IntInside)
            return 0;
    }
    return 1;
}

// Returns the obstacle number of the last conflict found, 0 for none, or -1 when the component
// carries a keep-in area itself. Without a `conflicts` list it stops at the first conflict.
int16_t PlTreeTestComp(int32_t comp, const uint8_t* record, GatherList* conflicts) {
    if (compCluster(record) != 0 || !compPlaced(record))
        return 0;
    ensureTree();
    if (conflicts)
        conflicts->clear();
    ObsBuf own = obsBuffer(), scratch = obsBuffer();
    GatherList near;
    int16_t last = 0;
    for (int32_t obs : compObstacles(comp)) {
        altObs(obs, own);
        const int cls = obsPlaceClass(kindOf(own.data()));
        if (cls == 0)
            continue;
        if (cls == 2)
            return -1;
        placeObs(own, record);
        const DbBox b = obsBox(own.data());
        PlTreeGather(b.left, b.bottom, b.right, b.top, getField(own.data(), ObsRec::layer), near);
        for (const GatherPair& p : near) {
            // The component's own entries are skipped, since the tree may still hold it at its
            // earlier position.
            if (p.comp == comp || testObsObs(record, own.data(), p.comp, p.obs, scratch))
                continue;
            last = p.obs;
            if (!conflicts)
                return last;
            // A full list ends the search, so exactly MaxGather conflicts can mean there are more.
            if (conflicts->size() >= MaxGather)
                return last;
            conflicts->push_back(p);
        }
    }
    return last;
}

} // namespace pcb::placement
