/*
 * Makes the jumpers of a path straight and, where possible, of an allowed length by shoving the
 * vias at their ends. ClearAllJumpers passes them by number to clearOneJumper, which turns a copy
 * of the path so that makeVert can bring both ends to one x; fitJumperLength then lets
 * adjustLength move the ends along the jumper. Each trial opens a level with AltPush; AltPop(1)
 * closes one that is kept, AltMap and AltPop(0) one that is dropped. The orientation flag goes
 * with a turned copy and tells shoveVia how to get back to board coordinates.
 */
#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_mode.h"
#include "pcb/shove/shove.h"
#include "shove_internal.h"

#include "pcb/messages.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace shove_detail;

namespace {

constexpr int kMaxJumpers = 1000;
// Upper bound for the stepping loops of adjustLength and makeVert, which count as failed when they
// reach it.
constexpr int kJumperRounds = 4000;
constexpr int16_t kJumperLayer = 0x08, kNoHorizontalJumper = 0x0100, kNoVerticalJumper = 0x0200;

int16_t layerFlags(int layer) {
    // Layer 0 and numbers beyond the table give no flags, so such a segment never counts as a
    // jumper.
    return layer >= 1 && layer < int(mazeLayers().size()) ? mazeLayers()[size_t(layer)].flags : 0;
}
bool jumperLayerOf(const uint8_t* c, int i) { return (layerFlags(cornerLayer(c, i)) & kJumperLayer) != 0; }

// Via ends move in steps of the via grid or, without one, of half the maze grid. The result is at
// least 1, so it can serve as a divisor.
int32_t jumperStep() {
    const int32_t v = route_detail::header().viaGrid;
    return v > 0 ? v : std::max(mazeGeometry().grid / 2, 1);
}

// Rounds down for negative values too, where plain division would round towards zero: with s = 5,
// 7 gives 5 and -7 gives -10. Callers pass v + s for the next step above v and v - 1 for the next
// one below.
int32_t floorTo(int64_t v, int32_t s) { return int32_t((v >= 0 ? v / s : -((-v + s - 1) / s)) * s); }

// Swaps x and y of each corner, so calling it twice restores the connection.
void transposeConn(uint8_t* c) {
    for (int i = 0; i < connCount(c); ++i) {
        const int32_t x = cornerX(c, i);
        setField(corner(c, i), ConnCorner::x, cornerY(c, i));
        setField(corner(c, i), ConnCorner::y, x);
    }
}

bool insideMargins(int32_t x, int32_t y) {
    const MazeGeometry& g = mazeGeometry();
    const int fx = cellX(x), fy = cellY(y);
    return fx >= kBorderCells && fy >= kBorderCells && fx <= g.FW - 1 - kBorderCells && fy <= g.FH - 1 - kBorderCells;
}

// Moves the via of corner i to x (in the working frame) by a jog on the layer of the segment on
// the other side of it: two corners inserted, the via on the new one.
void moveVia(uint8_t* c, int i, int32_t x, bool atStart) {
    const int via = cornerVia(c, i);
    connInsertCorner(c, i);
    if (atStart) {
        // i: the old place, on the arriving layer, i + 1: the via at x, leaving on the jumper.
        const int arriving = i > 0 ? cornerLayer(c, i - 1) : 0;
        setField(corner(c, i), ConnCorner::via, uint8_t(0));
        setField(corner(c, i), ConnCorner::layer, uint8_t(arriving));
        setField(corner(c, i), ConnCorner::width, i > 0 ? cornerWidth(c, i - 1) : cornerWidth(c, i));
        setField(corner(c, i + 1), ConnCorner::x, x);
        setField(corner(c, i + 1), ConnCorner::via, uint8_t(via));
        // Without a layer arriving at the old place there is no track to jog, so that corner is
        // dropped and the count stays as it was.
        if (!arriving && i > 0)
            connDeleteCorner(c, i);
    } else {
        // i: the via at x, leaving on the next layer, i + 1: the old place without the via.
        setField(corner(c, i), ConnCorner::x, x);
        setField(corner(c, i + 1), ConnCorner::via, uint8_t(0));
        if (!cornerLayer(c, i + 1))
            connDeleteCorner(c, i + 1);
    }
    setField(corner(c, i), ConnCorner::flags, uint16_t(0));
}

// Moves the end `i` of a jumper (its start when `atStart`) to x by a shove of its via. The jumper
// indices follow the inserted corners. False when the via cannot get there.
bool walkJumperEnd(uint8_t* c, int& start, int& end, bool atStart, int32_t x, int orientation) {
    const int i = atStart ? start : end;
    // The first and last corners of the path are fixed points and cannot be moved. The room is
    // checked before the shove, so other objects are not pushed aside for a corner that would not
    // fit.
    if ((atStart ? i == 0 : i >= connCount(c) - 1) || connCount(c) + 2 > ConnRec::maxCorners)
        return false;
    if (!shoveVia(c, i, x, orientation))
        return false;
    const int before = connCount(c);
    moveVia(c, i, x, atStart);
    // Corners added at the start lie before the jumper, so both indices shift. At the end they
    // come after it, and neither does.
    if (atStart) {
        start += connCount(c) - before;
        end += connCount(c) - before;
    }
    return true;
}

} // namespace

namespace shove_detail {

// Collects the positive jumper lengths set as attributes on the layer. Key, kind and layer are
// compared again for each record the search returns.
std::vector<int32_t> allowedJumperLengths(int layer) {
    std::vector<int32_t> lengths;
    uint8_t a[AttrRec::size];
    AttrSearch(AttrKeyJumperLength, DbKind::Lev, layer, 0);
    while (AttrNext(a))
        if (getField(a, AttrRec::key) == AttrKeyJumperLength && getField(a, AttrRec::majorKind) == DbKind::Lev &&
            getField(a, AttrRec::majorId) == layer && getField(a, AttrRec::number) > 0)
            lengths.push_back(getField(a, AttrRec::number));
    return lengths;
}

bool jumperLengthAllowed(int layer, int64_t length) {
    const std::vector<int32_t> lengths = allowedJumperLengths(layer);
    // A layer without any listed length has no restriction.
    return lengths.empty() || std::find(lengths.begin(), lengths.end(), length) != lengths.end();
}

} // namespace shove_detail

// Moves the ends of a jumper of one segment, lying along x with start to the left, until its
// length is the nearest allowed one, upwards if longer is set and downwards otherwise. Returns 1
// at once if the layer has no list or the length is 0.
int adjustLength(uint8_t* c, int start, int end, int longer, int orientation) {
    if (start < 0 || end != start + 1 || end >= connCount(c))
        return 0;
    const int64_t length = int64_t(cornerX(c, end)) - cornerX(c, start);
    if (length < 0)
        return 0;
    if (length == 0)
        return 1;
    const std::vector<int32_t> lengths = allowedJumperLengths(cornerLayer(c, start));
    if (lengths.empty())
        return 1;
    int64_t target = -1;
    // With 200, 300 and 400 allowed and a length of 340, the shorter search picks 300 and the
    // longer one 400. A length that is already allowed is its own target.
    for (int32_t l : lengths)
        if (longer ? (l >= length && (target < 0 || l < target)) : (l <= length && l > target))
            target = l;
    if (target <= 0)
        return 0;
    const int32_t s = jumperStep();
    bool startBlocked = false, endBlocked = false;
    // A length past the target in the direction of the change can never come back to it.
    const auto overshot = [&](int64_t l) { return longer ? l > target : l < target; };
    // Start and end take turns. With vias at both ends, step 20, start 10, end 350 and target 300,
    // start goes to 20, end to 340 and start to 40, which gives 300 with the start on the grid.
    for (int round = 0;; ++round) {
        if (round >= kJumperRounds)
            return 0;
        int64_t l = int64_t(cornerX(c, end)) - cornerX(c, start);
        if (l == target && (cornerX(c, start) % s == 0 || startBlocked))
            break;
        const int32_t xs = cornerX(c, start);
        // An end without a via that is already on the grid stays put until the other end is
        // blocked.
        if (!startBlocked && (cornerVia(c, start) || xs % s != 0 || endBlocked)) {
            const int32_t x = longer ? floorTo(int64_t(xs) - 1, s) : floorTo(int64_t(xs) + s, s);
            if (overshot(int64_t(cornerX(c, end)) - x) || x >= cornerX(c, end) ||
                !walkJumperEnd(c, start, end, true, x, orientation))
                startBlocked = true;
        }
        l = int64_t(cornerX(c, end)) - cornerX(c, start);
        if (l == target && (cornerX(c, start) % s == 0 || startBlocked))
            break;
        const int32_t xe = cornerX(c, end);
        if (!endBlocked && l != target && (cornerVia(c, end) || xe % s != 0 || startBlocked)) {
            const int32_t x = longer ? floorTo(int64_t(xe) + s, s) : floorTo(int64_t(xe) - 1, s);
            if (overshot(int64_t(x) - cornerX(c, start)) || x <= cornerX(c, start) ||
                !walkJumperEnd(c, start, end, false, x, orientation))
                endBlocked = true;
        }
        if (startBlocked && endBlocked)
            return 0;
    }
    for (int k = end - 1; k > start; --k)
        connDeleteCorner(c, k);
    return 1;
}

// Finds the jumper with the given number, counted from 1 along the path. A run of segments on one
// jumper layer is a single jumper: if corners 1 and 2 of four leave on it, first is 1 and end is
// 3.
int findJumper(const uint8_t* c, int number, int* first, int* end) {
    int count = 0;
    const int n = connCount(c);
    for (int i = 0; i + 1 < n;) {
        if (!jumperLayerOf(c, i)) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < n && cornerLayer(c, j) == cornerLayer(c, i))
            ++j;
        if (++count == number) {
            *first = i;
            *end = j;
            return 1;
        }
        i = j;
    }
    return 0;
}

// Pushes other objects aside so that the via of corner i can go to a; the corner itself is not
// changed, that is left to moveVia. Both a and the corners are in the working frame.
int shoveVia(uint8_t* c, int i, int32_t a, int orientation) {
    const int n = connCount(c);
    const int via = cornerVia(c, i);
    if (!via) {
        if (i == 0 || i == n - 1)
            return 0;
        // Without a via the corner may move freely if one side has no layer. With layers on both
        // sides the path is not in a state this code can handle, which is fatal.
        if (!cornerLayer(c, i - 1) || !cornerLayer(c, i))
            return 1;
        routerFatal(2157264, i);
    }
    const int32_t y = cornerY(c, i);
    // The via site table is kept in board coordinates, so a turned frame is turned back for this
    // lookup.
    const int32_t bx = orientation ? y : a, by = orientation ? a : y;
    if (ViaSiteGet(cellX(bx), cellY(by), via) & 0x80)
        return 0;
    int32_t x = cornerX(c, i);
    const int dir = a > x ? 1 : -1;
    const int32_t half = std::max(mazeGeometry().halfGrid, 1);
    const int goal = mzGoal().objIndex;
    // The way is covered in half grid steps, the last one cut short: from 100 to 130 with a step
    // of 12 the via stands at 112, 124 and 130. On each layer with a pad the push has to succeed
    // before the next step.
    while (x != a) {
        x = dir > 0 ? std::min(x + half, a) : std::max(x - half, a);
        for (int l = 1; l < int(mazeLayers().size()); ++l) {
            const int32_t r = usableLayer(l) ? padRadiusOn(via, l) : -1;
            if (r >= 0 && (MzPush(x, y, y, ClassVia, l, r, goal, dir, orientation) & 0xFFFF))
                return 0;
        }
    }
    return 1;
}

// Brings both ends of a jumper to the same x, on a grid step. Note that end comes before start in
// the arguments. The indices are passed by value, so the caller has to find the jumper again
// afterwards.
int makeVert(int end, int start, uint8_t* c, int orientation) {
    const int32_t s = jumperStep();
    bool startBlocked = false, endBlocked = false;
    for (int round = 0;; ++round) {
        if (round >= kJumperRounds)
            return 0;
        const int32_t xs = cornerX(c, start), xe = cornerX(c, end);
        if (xs == xe && xs % s == 0)
            break;
        const bool startOnGrid = xs % s == 0;
        // If only the end has a via and the start is already on the grid, the moving is left to
        // the end unless that is blocked. The test for the end below mirrors this.
        if (!startBlocked &&
            !(!cornerVia(c, start) && cornerVia(c, end) && startOnGrid && !endBlocked)) {
            // The ends walk towards each other. With step 10 and ends at 20 and 45, the start goes
            // to 30, the end to 40 and the start to 40, where they meet.
            const int32_t target = xe > xs ? floorTo(int64_t(xs) + s, s) : floorTo(int64_t(xs) - 1, s);
            if (start == 0 || connCount(c) + 2 > ConnRec::maxCorners) {
                startBlocked = true;
            } else if (shoveVia(c, start, target, orientation)) {
                const int before = connCount(c);
                moveVia(c, start, target, true);
                const int added = connCount(c) - before;
                start += added;
                end += added;
            } else {
                startBlocked = true;
            }
        }
        const int32_t xs2 = cornerX(c, start), xe2 = cornerX(c, end);
        if (xs2 == xe2 && xs2 % s == 0)
            break;
        if (!endBlocked && !(cornerVia(c, start) && !cornerVia(c, end) && xe2 % s == 0 && !startBlocked)) {
            const int32_t target = xs2 > xe2 ? floorTo(int64_t(xe2) + s, s) : floorTo(int64_t(xe2) - 1, s);
            if (end >= connCount(c) - 1 || connCount(c) + 2 > ConnRec::maxCorners)
                endBlocked = true;
            else if (shoveVia(c, end, target, orientation))
                moveVia(c, end, target, false);
            else
                endBlocked = true;
        }
        if (startBlocked && endBlocked)
            return 0;
    }
    const int layer = cornerLayer(c, start);
    // The ends now line up, but the straight piece between them may still hit something, so it is
    // checked before the corners in between are removed.
    const Seg piece{cornerX(c, start), cornerY(c, start), cornerX(c, end), cornerY(c, end)};
    if (!GatherIsEmpty(piece, ClassTrack, layer, cornerWidth(c, start) / 2, mzGoal().objIndex, orientation))
        return 0;
    for (int k = end - 1; k > start; --k)
        connDeleteCorner(c, k);
    return 1;
}

// Checks each jumper of the connection against the directions its layer forbids. The two flags
// undo a reversed or turned frame on a copy, as the limits apply to the board. A slanted jumper is
// refused only where both directions are forbidden.
int jumperOrientationOk(int reversed, int transposed, const uint8_t* c) {
    bool any = false;
    for (int l = 1; l < int(mazeLayers().size()); ++l)
        any = any || (layerFlags(l) & (kNoHorizontalJumper | kNoVerticalJumper));
    if (!any)
        return 1;
    ConnBuffer k;
    copyConn(k.data(), c);
    if (reversed)
        connReverse(k.data());
    if (transposed)
        transposeConn(k.data());
    connReduce(k.data());
    int first = 0, end = 0;
    for (int n = 1; n <= kMaxJumpers && findJumper(k.data(), n, &first, &end); ++n) {
        const int16_t f = layerFlags(cornerLayer(k.data(), first));
        const bool vertical = cornerX(k.data(), first) == cornerX(k.data(), end);
        const bool horizontal = cornerY(k.data(), first) == cornerY(k.data(), end);
        if ((f & (kNoHorizontalJumper | kNoVerticalJumper)) == (kNoHorizontalJumper | kNoVerticalJumper) ||
            (vertical && (f & kNoVerticalJumper)) || (horizontal && (f & kNoHorizontalJumper)))
            return 0;
    }
    return 1;
}

// Marks the surroundings of a failed jumper in the maze, 3 cells beyond its extent on each side
// but not into the border: cells 10 to 14 become 7 to 17. The via site bits are added, not
// replaced.
void markJumperFailure(const uint8_t* c, int first, int end) {
    const MazeGeometry& g = mazeGeometry();
    int x1 = cellX(cornerX(c, first)), y1 = cellY(cornerY(c, first));
    int x2 = cellX(cornerX(c, end)), y2 = cellY(cornerY(c, end));
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    x1 = std::max(x1 - 3, kBorderCells), y1 = std::max(y1 - 3, kBorderCells);
    x2 = std::min(x2 + 3, g.FW - 1 - kBorderCells), y2 = std::min(y2 + 3, g.FH - 1 - kBorderCells);
    if (cornerVia(c, first))
        ViaSiteOr(x1, y1, x2, y2, cornerVia(c, first), 0x40);
    const int layer = cornerLayer(c, first);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            uint8_t* cell = mazeCellPtr(x, y, layer);
            if (!cell)
                continue;
            const int code = *cell & 0x1F;
            // These three codes must survive the marking. In the other cells the bits under
            // kUseMask are kept and the code is replaced.
            if (code != kCellMark28 && code != kCellBlockedForGood && code != kCellBorder)
                *cell = uint8_t((*cell & kUseMask) | kCellMark27);
        }
}

namespace {

// Brings the straight jumper b..b+1 of `c` (board frame) to an allowed length, shorter first,
// each attempt in an edit level of its own. A length that stays unallowed leaves `c` as it was.
void fitJumperLength(uint8_t* c, int b, int e) {
    const bool vertical = cornerX(c, b) == cornerX(c, e);
    ConnBuffer work;
    for (int longer = 0; longer < 2; ++longer) {
        AltPush();
        uint8_t* k = work.data();
        copyConn(k, c);
        if (vertical)
            transposeConn(k);
        const bool reversed = cornerX(k, e) < cornerX(k, b);
        int kb = b, ke = e;
        if (reversed) {
            connReverse(k);
            // Reversing turns index k into n - 1 - k and swaps the roles of the ends: with 8
            // corners, 2 and 3 become 4 and 5.
            kb = connCount(k) - 1 - e;
            ke = connCount(k) - 1 - b;
        }
        if (adjustLength(k, kb, ke, longer, vertical ? 1 : 0)) {
            if (reversed)
                connReverse(k);
            if (vertical)
                transposeConn(k);
            copyConn(c, k);
            AltPop(1);
            return;
        }
        AltMap();
        AltPop(0);
    }
}

} // namespace

// Treats one jumper of the path, given by number and by its corner range. The path is written only
// at the end, so a return of 0 leaves it as it was.
int clearOneJumper(uint8_t* path, int number, int first, int end) {
    const bool openEnd = (first > 0 && !cornerVia(path, first)) || (end < connCount(path) - 1 && !cornerVia(path, end));
    const bool wide = std::llabs(int64_t(cornerX(path, end)) - cornerX(path, first)) >
                      std::llabs(int64_t(cornerY(path, end)) - cornerY(path, first));
    ConnBuffer work;
    // An upright jumper is tried first, unless it has an open end inside the path and is wider
    // than high. The second attempt takes the other direction, after the level of the first has
    // been dropped.
    bool transposed = openEnd && wide, reversed = false, straight = false;
    for (int attempt = 0; attempt < 2 && !straight; ++attempt) {
        if (attempt == 1) {
            AltMap();
            AltPop(0);
            transposed = !transposed;
        }
        AltPush();
        copyConn(work.data(), path);
        uint8_t* c = work.data();
        if (transposed)
            transposeConn(c);
        int b = first, e = end;
        reversed = cornerY(c, e) < cornerY(c, b);
        if (reversed) {
            connReverse(c);
            const int n = connCount(c);
            b = n - 1 - end;
            e = n - 1 - first;
        }
        straight = makeVert(e, b, c, transposed ? 1 : 0) == 1;
    }
    // The level of the last attempt is still open here and is closed on both ways out below.
    uint8_t* c = work.data();
    if (reversed)
        connReverse(c);
    if (transposed)
        transposeConn(c);
    if (straight) {
        int b = 0, e = 0;
        // makeVert may have added or removed corners, so the old indices no longer hold. The
        // number does, as the order along the path is unchanged.
        if (!findJumper(c, number, &b, &e))
            routerFatal(2157261, number);
        if (e == b + 1)
            fitJumperLength(c, b, e);
    }
    // The check covers the whole copy, not just the jumper treated here.
    if (!jumperOrientationOk(0, 0, c)) {
        AltMap();
        AltPop(0);
        return 0;
    }
    connReduce(c);
    copyConn(path, c);
    AltPop(1);
    return 1;
}

// Returns 1 when the jumpers were dealt with and 0 after a failure or an interrupt. Each round
// searches the path anew by number, because the round before may have replaced its corners.
// Jumpers with a fixed end or an end too close to the maze edge are passed over.
int ClearAllJumpers(uint8_t* path) {
    ShoveCtx& sc = shoveCtx();
    bool failed = false, interrupted = false;
    int first = 0, end = 0;
    for (int n = 1; n <= kMaxJumpers && !failed && findJumper(path, n, &first, &end); ++n) {
        if (cornerFixed(path, first) || cornerFixed(path, end))
            continue;
        if (!insideMargins(cornerX(path, first), cornerY(path, first)) ||
            !insideMargins(cornerX(path, end), cornerY(path, end)))
            continue;
        if (AskInterrupt()) {
            failed = interrupted = true;
            break;
        }
        if (!clearOneJumper(path, n, first, end)) {
            markJumperFailure(path, first, end);
            failed = true;
        }
    }
    // Forgiveness covers a jumper that could not be cleared, but an interrupt still counts as a
    // failure.
    if (failed && !interrupted && shove_detail::failuresForgiven())
        failed = false;
    if (failed)
        sc.failed = 1;
    return failed ? 0 : 1;
}

} // namespace pcb
