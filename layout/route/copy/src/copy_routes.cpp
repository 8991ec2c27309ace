// Copy routes, gathering and the copy tool: the routed parts of the connections that meet a box
// become copies that follow the pointer as an outline and can be turned, mirrored and moved to
// another layer until a pick places them (copy_place.cpp).
#include "pcb/route/copy/copy_routes.h"

#include "copy_internal.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"

#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/free_vias.h"
#include "boarddb/geometry.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace copyi;

namespace {

CopyRoutesState state;

bool layerShown(int layer) {
    const LayerViewHook v = layerViewHook();
    return !v.visible || v.visible(layer);
}

using Point = std::pair<int32_t, int32_t>;

// Whether p lies on the segment from a to b, between its ends.
bool onSegment(Point p, Point a, Point b) {
    return IntIsOnLine(p.first, p.second, a.first, a.second, b.first, b.second) &&
           IntIsInSeg(p.first, p.second, a.first, a.second, b.first, b.second);
}

// Draws (or, drawn again, removes) the outline of every copy. The drawing toggles, so what two
// copies share must be drawn once: a straight segment is cut at every corner of the copies that
// lies on it, and each piece (whichever way a copy runs along it), each arc and each via is drawn
// once per drawing. Copies share copper when they hold two connections of a net meeting in a T,
// running opposite ways and cornered at different places; a via in a copy's middle ends one
// segment and starts the next.
void drawCopies() {
    const auto& paint = routeModeHooks().paintConn;
    if (paint) {
        std::vector<Point> corners;
        for (const RouteCopy& copy : state.copies)
            for (int i = 0; i < connCount(copy.rec.data()); ++i)
                corners.push_back({cx(copy.rec.data(), i), cy(copy.rec.data(), i)});
        std::sort(corners.begin(), corners.end());
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        std::set<std::tuple<Point, Point, Point, int32_t, int>> seenPieces; // ends, arc centre
        std::set<std::tuple<int32_t, int32_t, int>> seenVias;
        ConnBuffer piece;
        const auto draw = [&](const uint8_t* c, int from, int span, Point a, Point b) {
            const Point centre = span == 3 ? Point{cx(c, from + 1), cy(c, from + 1)} : Point{0, 0};
            Point lo = a, hi = b;
            if (hi < lo)
                std::swap(lo, hi);
            if (!seenPieces.insert({lo, hi, centre, getField(corner(c, from), ConnCorner::width), clayer(c, from)}).second)
                return;
            std::memcpy(piece.data(), c, size_t(ConnRec::headerSize));
            std::memcpy(corner(piece.data(), 0), corner(c, from), size_t(span * ConnCorner::size));
            connSetCount(piece.data(), span);
            setXY(piece.data(), 0, a.first, a.second);
            setXY(piece.data(), span - 1, b.first, b.second);
            for (int k = 0; k < span; ++k)
                setField(corner(piece.data(), k), ConnCorner::via, uint8_t(0));
            paint(piece.data());
        };
        for (const RouteCopy& copy : state.copies) {
            const uint8_t* c = copy.rec.data();
            const int n = connCount(c);
            for (int i = 0; i + 1 < n;) {
                const Point a{cx(c, i), cy(c, i)};
                // An arc (its centre the next corner) is drawn whole, with its three corners.
                if (i + 2 < n && (cflags(c, i + 1) & ConnCornerArcCentre)) {
                    draw(c, i, 3, a, {cx(c, i + 2), cy(c, i + 2)});
                    i += 2;
                    continue;
                }
                const Point b{cx(c, i + 1), cy(c, i + 1)};
                // The corners within the segment's x range (they are sorted by x).
                std::vector<Point> cuts;
                const auto first = std::lower_bound(corners.begin(), corners.end(),
                                                    Point{std::min(a.first, b.first), INT32_MIN});
                const auto last = std::upper_bound(corners.begin(), corners.end(),
                                                   Point{std::max(a.first, b.first), INT32_MAX});
                for (auto p = first; p != last; ++p)
                    if (*p != a && *p != b && onSegment(*p, a, b))
                        cuts.push_back(*p);
                const auto along = [&](const Point& p) {
                    return std::abs(int64_t(p.first) - a.first) + std::abs(int64_t(p.second) - a.second);
                };
                std::sort(cuts.begin(), cuts.end(), [&](const Point& p, const Point& q) { return along(p) < along(q); });
                cuts.push_back(b);
                Point from = a;
                for (const Point& to : cuts) {
                    draw(c, i, 2, from, to);
                    from = to;
                }
                ++i;
            }
            for (int i = 0; i < n; ++i) {
                if (!cvia(c, i) || !seenVias.insert({cx(c, i), cy(c, i), cvia(c, i)}).second)
                    continue;
                std::memcpy(piece.data(), c, size_t(ConnRec::headerSize));
                std::memcpy(corner(piece.data(), 0), corner(c, i), size_t(ConnCorner::size));
                connSetCount(piece.data(), 1);
                paint(piece.data());
            }
        }
    }
    state.previewDrawn = !state.previewDrawn;
}

void erasePreview() {
    if (state.previewDrawn)
        drawCopies();
}

void redraw() {
    if (!state.previewDrawn)
        drawCopies();
}

void showToolCursor(int code) {
    USetCursor(code);
}

void cancelTool() {
    erasePreview();
    state.copies.clear();
    state.toolInstalled = false;
    if (engine().toolCallback == &CopyRoutesCallback)
        engine().toolCallback = nullptr;
    if (urObjValid())
        UrObjMarkFixedNets();
    showToolCursor(2);
}

// A copy of the routed part of the record from its first corner: whole, or up to the first
// corner whose segment is unrouted (partial).
RouteCopy copyOf(const uint8_t* c) {
    RouteCopy copy;
    const int n = connCount(c);
    int k = 0;
    while (k < n - 1 && clayer(c, k) != 0)
        ++k;
    copy.partial = k < n - 1;
    const int keep = copy.partial ? k + 1 : n;
    copy.rec.assign(size_t(ConnRec::bufferSize), 0);
    std::memcpy(copy.rec.data(), c, size_t(ConnRec::sizeFor(keep)));
    connSetCount(copy.rec.data(), keep);
    return copy;
}

// Visits every connection as the open edit level shows it (the design's records when none is
// open): changed ones as changed, deleted ones left out, created ones after the rest.
template <class Visit> void forEachConnectionInView(Visit visit) {
    DbRec h;
    DbGet(&h);
    ConnBuffer b;
    AltView view;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        const int32_t position = AltFind(DbKind::Conn, id);
        if (position != 0 && (GetAltView(position, &view), view.flags & (kAltViewDelete | kAltViewNew)))
            continue;
        AltGet(DbKind::Conn, id, b.data());
        visit(b.data());
    }
    for (int32_t position = 1, n = AltGetDepth() > 0 ? AltGetMax() : 0; position <= n; ++position) {
        GetAltView(position, &view);
        if (view.kind != DbKind::Conn || (view.flags & kAltViewDelete) ||
            !(view.flags & (kAltViewNew | kAltViewCreatedToo)))
            continue;
        AltLoad(position, &view, b.data());
        visit(b.data());
    }
}

} // namespace

CopyRoutesState& copyRoutesState() { return state; }

int CopyConnHitsBox(const uint8_t* c, const int32_t box[4]) {
    if (getField(c, ConnRec::flags) & ConnFlagNotSelectable)
        return 0;
    for (int k = 0; k + 1 < connCount(c) && clayer(c, k) != 0; ++k) {
        if (!layerShown(clayer(c, k)))
            continue;
        if (DistSegRect(cx(c, k), cy(c, k), cx(c, k + 1), cy(c, k + 1), box[0], box[1], box[2], box[3]) == 0)
            return 1;
    }
    return 0;
}

int UrCopyRoutes(const int32_t box[4], int32_t px, int32_t py) {
    const int cursor = USetCursor(1);
    erasePreview();
    state.copies.clear();
    for (int i = 0; i < 4; ++i)
        state.box[i] = box[i];
    state.startX = px, state.startY = py;
    DbRec h;
    DbGet(&h);
    // The free-via tables the joins below read.
    if (FrViaNeedsReset(1))
        FrViaSetupDatabase();
    ConnBuffer b;
    std::vector<int32_t> hits;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, b.data());
        bool hit = CopyConnHitsBox(b.data(), box) != 0;
        if (!hit) {
            connReverse(b.data());
            hit = CopyConnHitsBox(b.data(), box) != 0;
        }
        if (hit)
            hits.push_back(id);
    }
    // Routes split by free vias are gathered whole: they are joined in a level of their own that
    // is abandoned once the copies are taken, so that neither the design nor the designer's Undo
    // is touched by the gathering (placing splits the copies' free vias off again).
    const bool joined = !hits.empty() && FrViaGetCount(0, FrViaMaskBoth) > 0;
    if (joined) {
        AltPush();
        for (const int32_t id : hits) {
            AltGet(DbKind::Conn, id, b.data());
            for (int i = 0; i < connCount(b.data()); ++i)
                setField(corner(b.data(), i), ConnCorner::flags, uint16_t(cflags(b.data(), i) & ~kFromFreeVia));
            AltPut(DbKind::Conn, id, UrObjFindConn(id), b.data());
            FrViaConvertCompleteConnToConn(id, FrViaMaskBoth, kFromFreeVia, 0);
        }
    }
    forEachConnectionInView([&](uint8_t* rec) {
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                connReverse(rec);
            if (!CopyConnHitsBox(rec, box))
                continue;
            RouteCopy copy = copyOf(rec);
            const bool partial = copy.partial;
            state.copies.insert(state.copies.begin(), std::move(copy));
            if (!partial)
                break; // a whole route is copied once
        }
    });
    if (joined)
        AltPop(0);
    USetCursor(cursor);
    if (state.copies.empty()) {
        UStatusBeepTimed(2, "Unable to find valid tracks to copy.");
        return 0;
    }
    drawCopies();
    if (EngineWindow* w = engine().currentWindow; w && w->textBlock)
        w->textBlock->prompt[0] = 0;
    CopyRoutesCallback(30054);
    return 1;
}

int UrCopyRoutesFromView() {
    int32_t box[4];
    bool shown = false;
    const auto& hook = routeModeHooks().dragBox;
    if (!hook || !hook(box, &shown) || !shown) {
        UStatusBeepTimed(2, "Draw a box round the tracks to copy first.");
        return 1;
    }
    const EngineWindow* w = engine().currentWindow;
    UrCopyRoutes(box, w ? w->snapX : box[0], w ? w->snapY : box[1]);
    return 1;
}

void CopyMove(uint8_t* c, int32_t dx, int32_t dy) {
    for (int i = 0; i < connCount(c); ++i)
        setXY(c, i, cx(c, i) + dx, cy(c, i) + dy);
}

void CopyMirror(uint8_t* c, int32_t px) {
    for (int i = 0; i < connCount(c); ++i)
        setXY(c, i, int32_t(2 * int64_t(px) - cx(c, i)), cy(c, i));
}

namespace {

double pointDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    if (ax == bx)
        return std::fabs(double(ay) - by);
    if (ay == by)
        return std::fabs(double(ax) - bx);
    return std::hypot(double(ax) - bx, double(ay) - by);
}

void pointAtRadius(uint8_t* c, int i, double r, int32_t ox, int32_t oy) {
    double a = std::atan2(double(cy(c, i)) - oy, double(cx(c, i)) - ox);
    if (a < 0)
        a += 2 * M_PI;
    setXY(c, i, roundHalfAway(ox + r * std::cos(a)), roundHalfAway(oy + r * std::sin(a)));
}

} // namespace

void CopyRotate(uint8_t* c, int32_t ox, int32_t oy, int32_t angle) {
    angle %= 21600;
    if (angle < 0)
        angle += 21600;
    const bool exact = angle % 5400 == 0;
    const int q = angle / 5400;
    const double r = angle * M_PI / 10800.0, co = std::cos(r), si = std::sin(r);
    const int n = connCount(c);
    if (!exact) {
        // An arc whose ends lie at different radii from its centre gets the mean radius at both.
        DbRec h;
        DbGet(&h);
        const double tolerance = h.inchesPerBase > 0 ? 0.0001 / h.inchesPerBase : 1.0;
        for (int i = 1; i + 1 < n; ++i) {
            if (!(cflags(c, i) & ConnCornerArcCentre))
                continue;
            const double d1 = pointDistance(cx(c, i - 1), cy(c, i - 1), cx(c, i), cy(c, i));
            const double d2 = pointDistance(cx(c, i + 1), cy(c, i + 1), cx(c, i), cy(c, i));
            if (std::fabs(d1 - d2) > tolerance) {
                const double mean = (d1 + d2) / 2;
                pointAtRadius(c, i - 1, mean, cx(c, i), cy(c, i));
                pointAtRadius(c, i + 1, mean, cx(c, i), cy(c, i));
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const int64_t dx = int64_t(cx(c, i)) - ox, dy = int64_t(cy(c, i)) - oy;
        int64_t nx = dx, ny = dy;
        if (exact) {
            switch (q % 4) {
            case 1: nx = -dy, ny = dx; break;
            case 2: nx = -dx, ny = -dy; break;
            case 3: nx = dy, ny = -dx; break;
            default: break;
            }
        } else {
            nx = roundHalfAway(double(dx) * co - double(dy) * si);
            ny = roundHalfAway(double(dx) * si + double(dy) * co);
        }
        setXY(c, i, int32_t(nx + ox), int32_t(ny + oy));
    }
}

void CopySetLayer(uint8_t* c, int layer) {
    for (int i = 0; i + 1 < connCount(c); ++i) {
        if (clayer(c, i) == 0)
            continue;
        setField(corner(c, i), ConnCorner::layer, uint8_t(layer));
        if (!(cflags(c, i) & kFromFreeVia))
            setField(corner(c, i), ConnCorner::via, uint8_t(0));
    }
}

int CopyRoutesCallback(int command) {
    EngineWindow* w = engine().currentWindow;
    const int32_t px = w ? w->snapX : 0, py = w ? w->snapY : 0;
    DbRec h;
    DbGet(&h);
    if (command > cmd::FirstLayerKey && command <= cmd::FirstLayerKey + h.layerCount) {
        erasePreview();
        for (RouteCopy& copy : state.copies)
            CopySetLayer(copy.rec.data(), command - cmd::FirstLayerKey);
        redraw();
        return 1;
    }
    switch (command) {
    case cmd::FollowPointer:
        state.lastX = px, state.lastY = py;
        engine().toolCallback = &CopyRoutesCallback;
        state.toolInstalled = true;
        showToolCursor(3);
        return 1;
    case cmd::PointerMoved:
        erasePreview();
        for (RouteCopy& copy : state.copies)
            CopyMove(copy.rec.data(), px - state.lastX, py - state.lastY);
        state.lastX = px, state.lastY = py;
        redraw();
        return 1;
    case cmd::BoxPick:
    case cmd::Pick:
        erasePreview();
        AltPushUndoFile(0);
        CopyRoutesPlace();
        redraw();
        return 1;
    case cmd::Mirror:
    case cmd::MinimiseConnections:
        erasePreview();
        for (RouteCopy& copy : state.copies)
            CopyMirror(copy.rec.data(), px);
        redraw();
        return 1;
    case cmd::Rotate: {
        erasePreview();
        if (h.rotationIncrement == 0) {
            h.rotationIncrement = 5400;
            DbPut(&h);
        }
        for (RouteCopy& copy : state.copies)
            CopyRotate(copy.rec.data(), px, py, h.rotationIncrement);
        redraw();
        return 1;
    }
    case cmd::RedrawTemp:
        if (w && w->mode == ModeRoute && routeSwitches().routerActive)
            UrObjValidate(0);
        if (!state.previewDrawn)
            redraw();
        return 1;
    case cmd::EraseTemp:
        erasePreview();
        if (urObjValid())
            UrObjMarkFixedNets();
        return 1;
    case cmd::ContextMenu:
        host().contextMenuAdd(cmd::Rotate);
        host().contextMenuAdd(cmd::Mirror);
        return 1;
    case cmd::Cancel:
        cancelTool();
        return 1;
    case cmd::ModeEnd:
        // The mode ends under the tool: the outline and the copies go, the mode goes on ending.
        cancelTool();
        return 0;
    case cmd::Undo: {
        const int32_t box[4] = {state.box[0], state.box[1], state.box[2], state.box[3]};
        const int32_t sx = state.startX, sy = state.startY;
        cancelTool();
        if (AltUndo(0) == 1)
            AltPop(1);
        if (w) {
            uigraph_initMenu(cmd::ModeEnd);
            uigraph_initMenu(cmd::ModeStart);
        }
        UrCopyRoutes(box, sx, sy);
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace pcb
