// Repair of routes whose end components moved: the whole route follows a rigid move of both
// ends, a free or locked end run moves with its component, and otherwise the end is joined to
// its pad by a jog that keeps 45-degree geometry or, for a long move, by an unrouted stub.
#include "boarddb/conn_edit.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/record_kinds.h"
#include "conn_access.h"
#include "conn_edit_internal.h"
#include "connections_internal.h"
#include "db_context.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

namespace boarddb::rec {
namespace {

constexpr int32_t kTurn = 21600;
constexpr int32_t kQuarter = 5400;
// Arc radii that differ by more than this many inches are evened out before a turn.
constexpr double kArcRadiusTolerance = 0.0001;

// What the repair knows of one end of the route.
struct RepairEnd {
    bool hasPad = false;  // the end names a component whose pad exists
    bool deleted = false; // the component is deleted in the open edit level
    bool freeVia = false; // the component is a free via or test point
    int32_t rotation = 0; // rotation the open edit gave the component
    int32_t padX = 0, padY = 0;
    int32_t dx = 0, dy = 0; // pad centre now minus the end corner
    bool moved() const { return dx != 0 || dy != 0 || rotation != 0; }
};

RepairEnd readEnd(const uint8_t* r, ConnEnd end) {
    RepairEnd e;
    const int32_t comp = getField(r, ConnRec::comp(end));
    // A node end, or a component a damaged file names, has no pad to follow.
    if (comp <= 0 || comp > dbHeader().compCount || connCorners(r) < 1)
        return e;
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    const int32_t fp = getField(c, CompRec::footprint);
    const int32_t pin = getField(r, ConnRec::pin(end));
    if (fp <= 0 || fp > dbHeader().footprintCount || pin < 1 || pin > SymPadsFromAlt(fp))
        return e;
    if (const int32_t position = AltGetDepth() > 0 ? AltFind(DbKind::Comp, comp) : 0) {
        AltView view;
        GetAltView(position, &view);
        // A rotation of 0 recorded by the edit means that it did not turn the component.
        if (view.flags & kAltViewRotated)
            e.rotation = view.value;
        e.deleted = view.flags & kAltViewDelete;
    }
    uint8_t pad[SymPad::size];
    SymGetPadFromAlt(c, pin, pad);
    e.hasPad = true;
    e.freeVia = getField(c, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint);
    e.padX = getField(pad, SymPad::x);
    e.padY = getField(pad, SymPad::y);
    const int32_t at = end == ConnEnd::From ? 0 : connCorners(r) - 1;
    e.dx = e.padX - cornerX(r, at);
    e.dy = e.padY - cornerY(r, at);
    return e;
}

void shiftCorners(void* r, int32_t last, int32_t dx, int32_t dy) {
    for (int32_t i = 0; i <= last; ++i)
        setCornerXY(r, i, cornerX(r, i) + dx, cornerY(r, i) + dy);
}

// How far a move reaches from a component that moved by more than this in either direction.
int32_t stubTolerance() {
    const DbRec& h = dbHeader();
    if (h.visMinX > 0 && h.visMaxX > 0 && h.visMinX != DbNoValue && h.visMaxX != DbNoValue)
        return (h.visMaxX - h.visMinX) / 3;
    return int32_t(1.0 / h.inchesPerBase);
}

void swapXY(void* r) {
    for (int32_t i = 0, n = connCorners(r); i < n; ++i)
        setCornerXY(r, i, cornerY(r, i), cornerX(r, i));
}

int32_t sign(int64_t v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Moves the end at corner 0 onto its pad when the route is routed and no rigid move applied.
void repairRoutedEnd(void* r, const RepairEnd& e, bool eitherDeleted) {
    const int32_t n = connCorners(r);
    int32_t firstGap = -1;
    for (int32_t i = 0; i + 1 < n && firstGap < 0; ++i) {
        if (cornerLayer(r, i) == 0)
            firstGap = i;
    }
    if (firstGap >= 0) {
        // A free end: the routed run up to the first gap moves with the component.
        shiftCorners(r, firstGap, e.dx, e.dy);
        rotateRoute(r, cornerX(r, 0), cornerY(r, 0), e.rotation, firstGap);
        return;
    }
    int32_t lockedEnd = -1;
    while (lockedEnd + 1 < n && cornerPinned(r, lockedEnd + 1))
        ++lockedEnd;
    if (lockedEnd >= 1) {
        if (cornerVia(r, lockedEnd) != 0) {
            // The via stays where it is; the locked run reaches it by an unrouted stretch.
            if (connInsertCopies(r, lockedEnd, 1, true))
                cornerSet(r, lockedEnd, ConnCorner::via, uint8_t(0));
            cornerSet(r, lockedEnd, ConnCorner::layer, uint8_t(0));
        }
        shiftCorners(r, lockedEnd, e.dx, e.dy);
        rotateRoute(r, cornerX(r, 0), cornerY(r, 0), e.rotation, lockedEnd);
        return;
    }
    const int32_t t = stubTolerance();
    if (eitherDeleted || (!e.freeVia && (std::abs(e.dx) > t || std::abs(e.dy) > t))) {
        stubFirstEnd(r, StubVia::Keep, false);
    } else if (const int32_t arc = [&] {
                   for (int32_t i = 1; i < 4 && i < n; ++i)
                       if (cornerIsArcCentre(r, i))
                           return i;
                   return 0;
               }()) {
        if (arc == 1)
            ConnCrnDelete(r, 1, 1);
        stubFirstEnd(r, StubVia::Keep, false);
    } else if (!ConnKeep45(r, e.dx, e.dy)) {
        swapXY(r);
        const bool kept = ConnKeep45(r, e.dy, e.dx);
        swapXY(r);
        if (!kept) {
            const bool jog = e.dx != 0 && e.dy != 0 && std::abs(e.dx) != std::abs(e.dy);
            if (!connInsertCopies(r, 0, jog ? 2 : 1, false)) {
                cornerSet(r, 0, ConnCorner::layer, uint8_t(0));
            } else if (jog) {
                const int32_t s = sign(e.dx) == sign(e.dy) ? 1 : -1;
                if (std::abs(e.dx) < std::abs(e.dy))
                    setCornerXY(r, 1, cornerX(r, 1) + e.dx, cornerY(r, 1) + s * e.dx);
                else
                    setCornerXY(r, 1, cornerX(r, 1) + s * e.dy, cornerY(r, 1) + e.dy);
            }
        }
    }
    setCornerXY(r, 0, cornerX(r, 0) + e.dx, cornerY(r, 0) + e.dy);
}

void repairEnd(void* r, const RepairEnd& e, bool routed, bool eitherDeleted) {
    if (!e.hasPad)
        return;
    if (!routed) {
        setCornerXY(r, 0, e.padX, e.padY);
        cornerSet(r, 0, ConnCorner::layer, uint8_t(0));
        setField(r, ConnRec::flags, uint16_t(getField(r, ConnRec::flags) & ~ConnFlagUnstored));
        return;
    }
    if (e.moved())
        repairRoutedEnd(r, e, eitherDeleted);
}

int64_t roundAway(double v) {
    return std::llround(v);
}

// Sets the arc ends around centre c to the mean of their radii.
void evenArc(void* r, int32_t c) {
    const double cx = cornerX(r, c), cy = cornerY(r, c);
    const double r1 = std::hypot(cornerX(r, c - 1) - cx, cornerY(r, c - 1) - cy);
    const double r2 = std::hypot(cornerX(r, c + 1) - cx, cornerY(r, c + 1) - cy);
    if (std::fabs(r1 - r2) <= kArcRadiusTolerance / dbHeader().inchesPerBase || r1 == 0 || r2 == 0)
        return;
    const double mean = (r1 + r2) / 2;
    for (const auto& [i, radius] : {std::pair{c - 1, r1}, std::pair{c + 1, r2}}) {
        const double f = mean / radius;
        setCornerXY(r, i, int32_t(roundAway(cx + (cornerX(r, i) - cx) * f)),
                    int32_t(roundAway(cy + (cornerY(r, i) - cy) * f)));
    }
}

} // namespace

void rotateRoute(void* r, int32_t cx, int32_t cy, int32_t angle, int32_t last) {
    angle %= kTurn;
    if (angle < 0)
        angle += kTurn;
    const int32_t n = connCorners(r);
    last = std::min(last, n - 1);
    if (angle == 0 || last < 0)
        return;
    for (int32_t i = 1; i <= last && i + 1 < n; ++i) {
        if (cornerIsArcCentre(r, i))
            evenArc(r, i);
    }
    const double rad = angle * std::numbers::pi / 10800.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    for (int32_t i = 0; i <= last; ++i) {
        const int64_t dx = int64_t(cornerX(r, i)) - cx, dy = int64_t(cornerY(r, i)) - cy;
        int64_t x = 0, y = 0;
        switch (angle % kQuarter == 0 ? angle / kQuarter : -1) {
        case 1:
            x = -dy, y = dx;
            break;
        case 2:
            x = -dx, y = -dy;
            break;
        case 3:
            x = dy, y = -dx;
            break;
        default:
            x = roundAway(double(dx) * cs - double(dy) * sn);
            y = roundAway(double(dx) * sn + double(dy) * cs);
        }
        setCornerXY(r, i, int32_t(cx + x), int32_t(cy + y));
    }
}

bool ConnKeep45(void* record, int32_t dx, int32_t dy) {
    if (connCorners(record) < 2 || cornerVia(record, 1) != 0)
        return false;
    std::vector<uint8_t> copy(ConnRec::bufferSize);
    std::memcpy(copy.data(), record, size_t(connBytes(record)));
    uint8_t* r = copy.data();
    if ((cornerX(r, 0) == cornerX(r, 1) || cornerY(r, 0) == cornerY(r, 1)) &&
        !connInsertCopies(r, 0, 1, false))
        return false;
    const int32_t n = connCorners(r);
    if (n < 3)
        return false;
    const int64_t x0 = cornerX(r, 0), y0 = cornerY(r, 0), x1 = cornerX(r, 1), y1 = cornerY(r, 1);
    if (std::llabs(x0 - x1) != std::llabs(y0 - y1) || cornerX(r, 2) != x1)
        return false;
    const int32_t d = 1;
    if (d + 1 >= n)
        fatal(5240987, d);
    // The diagonal heads the way the route goes on, even when it starts with no length.
    const int64_t y2 = cornerY(r, 2);
    const int32_t up = y1 != y0 ? sign(y1 - y0) : sign(y2 - y1);
    const int32_t side = sign(y2 - y1);
    const int64_t slid = y0 + dy + up * std::llabs(x1 - x0 - dx);
    if (side == 0 || sign(y2 - slid) != side)
        return false;
    cornerSet(r, d, ConnCorner::y, int32_t(slid));
    std::memcpy(record, r, size_t(connBytes(r)));
    return true;
}

BOARDDB_API void checkConnEndpoints(void* record) {
    uint8_t* r = static_cast<uint8_t*>(record);
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t comp = getField(r, ConnRec::fromComp), pin = getField(r, ConnRec::fromPin);
        if (comp > 0 && comp <= dbHeader().compCount && pin > 0 && connCorners(r) >= 2) {
            const uint8_t layer = cornerLayer(r, 0);
            const uint8_t via = cornerVia(r, 0);
            if (layer != 0 && !thruHasPadOn(CompGetPinPadstack(comp, pin), layer) &&
                (via == 0 || !thruHasPadOn(via, layer))) {
                if (DebugMode)
                    OutStr("checkConnEndpoints: bad termination\n");
                stubFirstEnd(r, StubVia::Keep, false);
                setField(r, ConnRec::flags, uint16_t(getField(r, ConnRec::flags) & ~ConnFlagUnstored));
            }
        }
        ConnReverse(r);
    }
}

BOARDDB_API void ConnOneRepair(void* record) {
    activeState(5240221);
    uint8_t* r = static_cast<uint8_t*>(record);
    if (connCorners(r) < 1)
        return;
    const bool routed = connIsRouted(r);
    const RepairEnd from = readEnd(r, ConnEnd::From), to = readEnd(r, ConnEnd::To);
    const bool sameMove = from.hasPad && to.hasPad && from.dx == to.dx && from.dy == to.dy &&
                          (from.dx != 0 || from.dy != 0) && from.rotation == 0 && to.rotation == 0;
    const bool sameTurn = from.hasPad && to.hasPad && from.rotation != 0 && from.rotation == to.rotation;
    if (routed && (sameMove || sameTurn)) {
        const int32_t n = connCorners(r);
        shiftCorners(r, n - 1, from.dx, from.dy);
        if (sameTurn) {
            rotateRoute(r, cornerX(r, 0), cornerY(r, 0), from.rotation, n - 1);
            setCornerXY(r, n - 1, to.padX, to.padY);
        }
    } else {
        const bool eitherDeleted = from.deleted || to.deleted;
        repairEnd(r, from, routed, eitherDeleted);
        ConnReverse(r);
        repairEnd(r, to, routed, eitherDeleted);
        ConnReverse(r);
    }
    ConnReduce2(r, ConnReduceLoops);
    ConnFlagsFromNet(r);
}

BOARDDB_API void ConnRepair(void) {
    activeState(5240224);
    std::vector<uint8_t> r(ConnRec::bufferSize), before(ConnRec::bufferSize);
    for (int32_t id = dbHeader().connCount; id >= 1; --id) {
        ConnGet(id, r.data());
        if (connCorners(r.data()) < 1)
            continue;
        std::memcpy(before.data(), r.data(), r.size());
        ConnOneRepair(r.data());
        checkConnEndpoints(r.data());
        if (connCorners(r.data()) != connCorners(before.data()) ||
            std::memcmp(r.data(), before.data(), size_t(connBytes(r.data()))) != 0)
            ConnPut(id, r.data());
    }
}

} // namespace boarddb::rec
