// Arcs cut into straight pieces for outlines, and corners of outlines and connections turned
// into arc centres through three points.
#include "boarddb/app_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/errors.h"
#include "boarddb/geometry.h"
#include "boarddb/memory.h"
#include "boarddb/obs_rec.h"
#include "boarddb/units.h"
#include "geometry/geometry_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using boarddb::ConnCorner;
using boarddb::ConnRec;
using boarddb::getField;
using boarddb::ObsCorner;
using boarddb::ObsRec;
using boarddb::setField;
using boarddb::geom::clampToInt32;

// An obstacle record that an arc is written into as an outline.
struct Outline {
    uint8_t* record;
    void corner(int index, int64_t x, int64_t y) const {
        uint8_t* c = boarddb::element(record, ObsRec::corners, index);
        setField(c, ObsCorner::x, static_cast<int32_t>(x));
        setField(c, ObsCorner::y, static_cast<int32_t>(y));
    }
};

void circleToSeg(const Outline& out, const DbArc& arc, int32_t radius, int32_t n) {
    const int32_t f0 = DbCalcAngle(clampToInt32(int64_t{arc.startX} - arc.centreX),
                                   clampToInt32(int64_t{arc.startY} - arc.centreY));
    const int32_t step = 5400 / n;
    out.corner(0, arc.startX, arc.startY);
    int i = 1;
    for (; i <= n && i < ObsRec::maxCorners; ++i) {
        const int64_t t = static_cast<int64_t>(DbCos(f0 + i * step) * radius);
        const int64_t u = static_cast<int64_t>(DbSin(f0 + i * step) * radius);
        // The four quarters are exact quarter turns of one another.
        out.corner(i, arc.centreX + t, arc.centreY + u);
        out.corner(i + n, arc.centreX - u, arc.centreY + t);
        out.corner(i + 2 * n, arc.centreX - t, arc.centreY - u);
        out.corner(i + 3 * n, arc.centreX + u, arc.centreY - t);
    }
    if (i > n)
        out.corner(4 * n, arc.startX, arc.startY);
    setField(out.record, ObsRec::cornerCount, static_cast<int16_t>(4 * n + 1));
}

// The corners of an obstacle or a connection: both lay out x, y and the flag word alike.
struct CornerRecord {
    uint8_t* record;
    boarddb::RecField<int16_t> countField;
    boarddb::RecArray corners;
    static_assert(ObsCorner::x.offset == ConnCorner::x.offset &&
                  ObsCorner::y.offset == ConnCorner::y.offset &&
                  ObsCorner::flags.offset == ConnCorner::flags.offset);
    int16_t count() const { return getField(record, countField); }
    uint8_t* corner(int i) const { return boarddb::element(record, corners, i); }
    int32_t x(int i) const { return getField(corner(i), ObsCorner::x); }
    int32_t y(int i) const { return getField(corner(i), ObsCorner::y); }
    int16_t flags(int i) const { return getField(corner(i), ObsCorner::flags); }
    void setFlags(int i, int16_t v) const { setField(corner(i), ObsCorner::flags, v); }
    void setPoint(int i, int32_t px, int32_t py) const {
        setField(corner(i), ObsCorner::x, px);
        setField(corner(i), ObsCorner::y, py);
    }
};

// Moves corner k + 1 onto the centre of the circle through corners k, k + 1 and k + 2, after
// clearing `clearBits` in the three corners' flags. The old middle corner comes back in
// (oldX, oldY). False when corners coincide or lie on one line.
bool centreThroughThree(const CornerRecord& r, int k, int16_t clearBits, int32_t& oldX, int32_t& oldY) {
    for (int i = k; i <= k + 2; ++i)
        r.setFlags(i, static_cast<int16_t>(r.flags(i) & ~clearBits));
    const int64_t x0 = r.x(k), y0 = r.y(k), x1 = r.x(k + 1), y1 = r.y(k + 1), x2 = r.x(k + 2),
                  y2 = r.y(k + 2);
    if ((x0 == x1 && y0 == y1) || (x1 == x2 && y1 == y2) || (x0 == x2 && y0 == y2))
        return false;
    // The perpendicular bisectors of the two chords, in 64 bits so that no sum overflows.
    const boarddb::geom::Pt m1{(x0 + x1) / 2, (y0 + y1) / 2}, m2{(x1 + x2) / 2, (y1 + y2) / 2};
    boarddb::geom::Pt c{0, 0};
    if (boarddb::geom::lineCrossing(c, m1, {m1.x + (y0 - y1), m1.y + (x1 - x0)}, m2,
                                    {m2.x + (y1 - y2), m2.y + (x2 - x1)}) != 1)
        return false;
    // A centre beyond the coordinate range cannot be stored.
    if (c.x != boarddb::geom::clampToInt32(c.x) || c.y != boarddb::geom::clampToInt32(c.y))
        return false;
    const int32_t cx = static_cast<int32_t>(c.x), cy = static_cast<int32_t>(c.y);
    oldX = static_cast<int32_t>(x1);
    oldY = static_cast<int32_t>(y1);
    r.setPoint(k + 1, cx, cy);
    return true;
}

} // namespace

void ArcToSeg(int32_t tolerance, const DbArc* arc, void* outline) {
    auto* buffer = static_cast<uint8_t*>(MemAllocUnion());
    std::memset(buffer, 0, ObsRec::bufferSize);
    const Outline out{buffer};
    const double dx = static_cast<double>(arc->startX) - arc->centreX;
    const double dy = static_cast<double>(arc->startY) - arc->centreY;
    const int32_t radius = clampToInt32(static_cast<int64_t>(std::sqrt(dx * dx + dy * dy)));
    const int32_t n = ArcSegsPerQuarter(radius, tolerance);
    if (arc->startX == arc->endX && arc->startY == arc->endY) {
        circleToSeg(out, *arc, radius, n);
    } else {
        const int16_t from = DbCalcAngle(clampToInt32(int64_t{arc->startX} - arc->centreX),
                                         clampToInt32(int64_t{arc->startY} - arc->centreY));
        auto sweep = static_cast<int16_t>(DbCalcAngle(clampToInt32(int64_t{arc->endX} - arc->centreX),
                                                      clampToInt32(int64_t{arc->endY} - arc->centreY)) -
                                          from);
        if (arc->direction == DbArcCcw && sweep < 0)
            sweep = static_cast<int16_t>(sweep + 21600);
        if (arc->direction == DbArcCw && sweep > 0)
            sweep = static_cast<int16_t>(sweep - 21600);
        const int32_t magnitude = std::abs(sweep);
        const int32_t count = magnitude == 5400 ? n : magnitude == 10800 ? 2 * n : n * (magnitude / 5400 + 1);
        if (count < 1)
            ComErrInt(5241032, 125);
        const auto step = static_cast<int16_t>(sweep / count);
        // Outlines hold at most 1000 corners; the end point closes what fits.
        const int32_t last = std::min(count, ObsRec::maxCorners - 1);
        out.corner(0, arc->startX, arc->startY);
        for (int32_t i = 1; i < last; ++i) {
            // Within the turn: the angle goes to the trigonometry as 16 bits, and an arc that
            // starts late in the turn and sweeps far would run past 32767 arc minutes.
            const int32_t f = ((from + i * step) % 21600 + 21600) % 21600;
            out.corner(i, arc->centreX + static_cast<int64_t>(DbCos(f) * radius),
                       arc->centreY + static_cast<int64_t>(DbSin(f) * radius));
        }
        out.corner(last, arc->endX, arc->endY);
        setField(buffer, ObsRec::cornerCount, static_cast<int16_t>(last + 1));
    }
    std::memcpy(outline, buffer, ObsRec::bufferSize);
    MemFreeUnion(buffer);
}

int32_t ArcObsAdd(void* obstacle, int16_t corner) {
    const CornerRecord r{static_cast<uint8_t*>(obstacle), ObsRec::cornerCount, ObsRec::corners};
    if (corner >= r.count() - 2)
        return 0;
    if (corner < 0)
        ComErrInt(5264190, 53);
    int32_t oldX = 0, oldY = 0;
    if (!centreThroughThree(r, corner, boarddb::ObsCornerClockwise | boarddb::ObsCornerCounterClockwise, oldX,
                            oldY))
        return 0;
    // The direction that makes the arc from the first to the last corner pass the old middle.
    const int16_t turn =
        DistCounterClock(oldX, oldY, r.x(corner), r.y(corner), r.x(corner + 2), r.y(corner + 2));
    r.setFlags(corner + 1,
               static_cast<int16_t>(r.flags(corner + 1) | (turn < 0 ? boarddb::ObsCornerCounterClockwise
                                                                    : boarddb::ObsCornerClockwise)));
    setField(obstacle, ObsRec::flags,
             static_cast<int16_t>(getField(obstacle, ObsRec::flags) | boarddb::ObsFlagArcs));
    return 1;
}

int32_t ArcConnAdd(void* connection, int16_t corner) {
    const CornerRecord r{static_cast<uint8_t*>(connection), ConnRec::cornerCount, ConnRec::corners};
    if (corner >= r.count() - 2)
        return 0;
    if (corner < 0)
        ComErrInt(5264192, 159);
    if (DebugMode) {
        OutFormat("xNew %ld yNew %ld", static_cast<long>(r.x(corner + 1)),
                  static_cast<long>(r.y(corner + 1)));
        OutFormat("x1 %ld y1 %ld", static_cast<long>(r.x(corner)), static_cast<long>(r.y(corner)));
        OutFormat("x2 %ld y2 %ld", static_cast<long>(r.x(corner + 2)), static_cast<long>(r.y(corner + 2)));
    }
    int32_t oldX = 0, oldY = 0;
    if (!centreThroughThree(r, corner, boarddb::ConnCornerArcCentre, oldX, oldY))
        return 0;
    r.setFlags(corner + 1, boarddb::ConnCornerArcCentre);
    setField(connection, ConnRec::flags, getField(connection, ConnRec::flags) | boarddb::ConnFlagArcs);
    return 1;
}

void ArcOut(const DbArc* arc, const char* label) {
    OutFormat("%s: pnt1 [%s,%s], pnt2 [%s,%s]", label, BaseToStr(arc->startX), BaseToStr(arc->startY),
              BaseToStr(arc->endX), BaseToStr(arc->endY));
    OutFormat("%s: center [%s,%s], dir %d", label, BaseToStr(arc->centreX), BaseToStr(arc->centreY),
              static_cast<int>(arc->direction));
}

void DbAppOut(const void* aperture, const char* label) {
    using boarddb::AppRec;
    OutFormat("%s: D%d, kind = %d, shape = %d, width = %d, height = %d", label,
              getField(aperture, AppRec::dCode), getField(aperture, AppRec::appKind),
              getField(aperture, AppRec::shape), static_cast<int>(getField(aperture, AppRec::width)),
              static_cast<int>(getField(aperture, AppRec::height)));
}
