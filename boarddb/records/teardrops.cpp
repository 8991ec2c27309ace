// Teardrops at pads and vias: a triangle drawn with the track's width whose base lies inside
// the pad and whose tip lies one track width beyond the pad's edge on the track's centre line.
#include "boarddb/teardrops.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/geometry.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "db_context.h"

#include <algorithm>
#include <array>
#include <optional>

namespace boarddb::rec {
namespace {

constexpr int32_t kTearTurn = 21600;
constexpr int32_t kTearQuarter = 5400;

// The returned record lives here until the next call.
std::array<uint8_t, ObsRec::sizeFor(3)> g_tearDrop;

bool alongAxis(int32_t angle) {
    return ((angle % kTearTurn) + kTearTurn) % kTearQuarter == 0;
}

// The distance from the pad's centre to its edge along direction a, for the pad at an end of
// the connection; nothing when the pad takes no teardrop of width w.
std::optional<int32_t> endPadDistance(const uint8_t* conn, bool first, int32_t layer, int32_t a, int32_t w) {
    const int32_t comp = getField(conn, first ? ConnRec::fromComp : ConnRec::toComp);
    if (comp < 1 || comp > dbHeader().compCount)
        return std::nullopt; // an end on a node has no pad
    const int32_t pin = getField(conn, first ? ConnRec::fromPin : ConnRec::toPin);
    uint8_t pad[SymPad::size];
    uint8_t loc[CompPadLocRec::size];
    CompPadLoc(comp, pin, layer, pad, loc);
    const DbBox b = getBox(loc, CompPadLocRec::box);
    const int32_t px = getField(pad, SymPad::x), py = getField(pad, SymPad::y);
    // A pad turned by a free angle only has its bounding box here, which does not measure the
    // pad along the track: it takes no teardrop.
    if (getField(loc, CompPadLocRec::angle) != 0)
        return std::nullopt;
    int32_t d = 0, cross = 0;
    switch (getField(loc, CompPadLocRec::shape)) {
    case ThruShapeSquare:
        if (!alongAxis(a))
            return std::nullopt;
        [[fallthrough]];
    case ThruShapeRound:
    case ThruShapeAnnular:
        d = (b.right - b.left) / 2;
        cross = 2 * d;
        break;
    case ThruShapeOblong:
    case ThruShapeRectangle:
    case ThruShapeOval:
        if (!alongAxis(a))
            return std::nullopt;
        switch (a / kTearQuarter) {
        case 0:
            d = b.right - px, cross = b.top - b.bottom;
            break;
        case 1:
            d = b.top - py, cross = b.right - b.left;
            break;
        case 2:
            d = px - b.left, cross = b.top - b.bottom;
            break;
        default:
            d = py - b.bottom, cross = b.right - b.left;
            break;
        }
        break;
    default:
        return std::nullopt;
    }
    if (cross < 3 * w)
        return std::nullopt;
    return d;
}

// The same for the via at a middle corner; the via is read without enlargement.
std::optional<int32_t> viaDistance(const uint8_t* corner, int32_t layer, int32_t a, int32_t w) {
    const int32_t via = getField(corner, ConnCorner::via);
    if (via == 0)
        return std::nullopt;
    uint8_t pad[ThruPad::size];
    ThruGetLevIgnore(via, layer, pad);
    switch (getField(pad, ThruPad::shape)) {
    case ThruShapeRound:
    case ThruShapeAnnular:
        break;
    case ThruShapeSquare:
        // Measured along the square's own axes, so the track must leave along one of them.
        if (!alongAxis(a - getField(pad, ThruPad::rotation)))
            return std::nullopt;
        break;
    default:
        return std::nullopt;
    }
    const int32_t d = getField(pad, ThruPad::extent(0));
    if (2 * d < 3 * w)
        return std::nullopt;
    return d;
}

} // namespace

BOARDDB_API const void* DbTearDrop(const void* connection, int32_t k, int32_t backward) {
    dbHeader(5266201);
    const uint8_t* conn = static_cast<const uint8_t*>(connection);
    // A damaged count never reaches beyond the corners a connection buffer holds.
    const int32_t n = std::min<int32_t>(getField(conn, ConnRec::cornerCount), ConnRec::maxCorners);
    if (backward ? (k < 1 || k > n - 1) : (k < 0 || k > n - 2))
        return nullptr;
    const int32_t other = backward ? k - 1 : k + 1;
    const uint8_t* at = element(conn, ConnRec::corners, k);
    const uint8_t* to = element(conn, ConnRec::corners, other);
    const uint8_t* segment = element(conn, ConnRec::corners, backward ? k - 1 : k);
    const int32_t layer = getField(segment, ConnCorner::layer);
    const int32_t w = getField(segment, ConnCorner::width);
    if (layer == 0)
        return nullptr;
    const int32_t x = getField(at, ConnCorner::x), y = getField(at, ConnCorner::y);
    const int32_t tx = getField(to, ConnCorner::x), ty = getField(to, ConnCorner::y);
    const int32_t length = DistPointPoint(x, y, tx, ty);
    int32_t a = (x == tx && y == ty) ? 0 : DbCalcAngle(tx - x, ty - y);
    a = ((a % kTearTurn) + kTearTurn) % kTearTurn;

    const bool end = k == 0 || k == n - 1;
    const std::optional<int32_t> d = end ? endPadDistance(conn, k == 0, layer, a, w) : viaDistance(at, layer, a, w);
    if (!d || length < *d + 2 * w)
        return nullptr;

    uint8_t* o = g_tearDrop.data();
    g_tearDrop.fill(0);
    setField(o, ObsRec::width, w);
    setField(o, ObsRec::layer, uint8_t(layer));
    setField(o, ObsRec::flags, ObsFlagTeardrop);
    setField(o, ObsRec::net, getField(conn, ConnRec::net));
    setField(o, ObsRec::cornerCount, int16_t(3));
    const int32_t xs[3] = {*d - w, *d + w, *d - w}, ys[3] = {-w, 0, w};
    for (int32_t c = 0; c < 3; ++c) {
        uint8_t* corner = element(o, ObsRec::corners, c);
        setField(corner, ObsCorner::x, xs[c]);
        setField(corner, ObsCorner::y, ys[c]);
        setField(corner, ObsCorner::width, w);
    }
    ObsRotate(o, x, y, a);
    return o;
}

} // namespace boarddb::rec
