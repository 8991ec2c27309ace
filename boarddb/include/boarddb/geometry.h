#pragma once
// Integer trigonometry in arc minutes (21600 per turn) and distances in base units.

#include "boarddb/export.h"

#include <cstdint>

// Arc descriptor of the geometry functions.
#pragma pack(push, 1)
struct DbArc {
    int32_t startX, startY;
    int32_t centreX, centreY;
    int32_t endX, endY;
    int32_t unused24;
    int16_t direction; // DbArcCcw or DbArcCw
};
static_assert(sizeof(DbArc) == 30);
#pragma pack(pop)
inline constexpr int16_t DbArcCcw = 32;
inline constexpr int16_t DbArcCw = 16;

BOARDDB_API double DbSin(int32_t angle);
BOARDDB_API double DbCos(int32_t angle);
BOARDDB_API double dDbSin(double angle);
BOARDDB_API double dDbCos(double angle);
BOARDDB_API int16_t DbCalcAngle(int32_t dx, int32_t dy);
BOARDDB_API void ArcRotate(int32_t* x, int32_t* y, int16_t angle);
BOARDDB_API void ArcRotateDbl(int32_t* x, int32_t* y, double angle);
BOARDDB_API int32_t ArcSegsPerQuarter(int32_t radius, int32_t tolerance);

BOARDDB_API int32_t DistPointPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
BOARDDB_API int32_t DistPointSeg(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by);
BOARDDB_API int32_t DistPointRect(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
BOARDDB_API int32_t DistSegSeg(int32_t a1x, int32_t a1y, int32_t a2x, int32_t a2y, int32_t b1x, int32_t b1y,
                               int32_t b2x, int32_t b2y);
BOARDDB_API int32_t DistSegRect(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t x1, int32_t y1,
                                int32_t x2, int32_t y2);
BOARDDB_API int32_t DistRectRect(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t bx1, int32_t by1,
                                 int32_t bx2, int32_t by2);
BOARDDB_API int16_t DistCounterClock(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy);
BOARDDB_API int32_t DRCRoundDown(int32_t value);
BOARDDB_API int32_t DRCRoundUp(int32_t value);

// Arcs as outlines of straight pieces, and arc corners through three points. The outline is
// written as an obstacle record (ObsRec, obs_rec.h); ArcObsAdd edits an obstacle record,
// ArcConnAdd a connection record (ConnRec, conn_rec.h).
BOARDDB_API void ArcToSeg(int32_t tolerance, const DbArc* arc, void* outline);
BOARDDB_API int32_t ArcObsAdd(void* obstacle, int16_t corner);
BOARDDB_API int32_t ArcConnAdd(void* connection, int16_t corner);
BOARDDB_API void ArcOut(const DbArc* arc, const char* label);

// The foot of P on the line AB (not clamped to the segment).
BOARDDB_API void IntProjPoint(int32_t* x, int32_t* y, int32_t px, int32_t py, int32_t ax, int32_t ay,
                              int32_t bx, int32_t by);
// The crossing of the infinite lines through (a1, a2) and (b1, b2): 1 crossing, 2 the same
// line, 0 parallel or undefined.
BOARDDB_API int32_t IntSegSeg(int32_t* x, int32_t* y, int32_t a1x, int32_t a1y, int32_t a2x, int32_t a2y,
                              int32_t b1x, int32_t b1y, int32_t b2x, int32_t b2y);

// Point tests. IntIsOnSeg checks the ends of horizontal and vertical segments only; IntIsInSeg
// whether the point lies within the segment's extent.
BOARDDB_API int32_t IntIsOnLine(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by);
BOARDDB_API int32_t IntIsOnSeg(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by);
BOARDDB_API int32_t IntIsInSeg(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by);
// How the segments AB and CD meet (IntLine* codes); the meeting point goes to (x, y).
BOARDDB_API int16_t IntLineLineEx(int32_t* x, int32_t* y, int32_t ax, int32_t ay, int32_t bx, int32_t by,
                                  int32_t cx, int32_t cy, int32_t dx, int32_t dy);
inline constexpr int16_t IntLineApart = 0;   // no common point
inline constexpr int16_t IntLineCross = 1;   // a proper crossing
inline constexpr int16_t IntLineSame = 2;    // the same segment
inline constexpr int16_t IntLineOverlap = 3; // collinear and overlapping along a length
inline constexpr int16_t IntLineSharedEnd =
    4; // an end of one is an end of the other, or they touch end to end
inline constexpr int16_t IntLineCrossAtEnd = 5; // the crossing is an end point
// Whether the point lies inside an obstacle's outline (ObsRec): IntOutside, IntInside, IntOnOutline.
BOARDDB_API int32_t IntPointPoly(int32_t px, int32_t py, const void* obstacle);
// The same for a circle obstacle (corner 0 on the circle, corner 1 its centre).
BOARDDB_API int32_t IntPointCircle(int32_t px, int32_t py, const void* obstacle);
inline constexpr int32_t IntOutside = 0;
inline constexpr int32_t IntInside = 1;
inline constexpr int32_t IntOnOutline = 2;
// 1 when the arcs meet; the two candidate points of the circles' crossing go to the outputs
// (left untouched when the arcs share an end).
BOARDDB_API int32_t Int2ArcArc(const DbArc* first, const DbArc* second, int32_t* x1, int32_t* y1, int32_t* x2,
                               int32_t* y2);
BOARDDB_API int32_t IntSegArc(int32_t ax, int32_t ay, int32_t bx, int32_t by, const DbArc* arc);

// Distances to arcs, measured through sample points of the arc (DecomposeArc writes them as
// the corners of an obstacle record) except for full circles and a segment within the sector.
BOARDDB_API void DecomposeArc(const DbArc* arc, void* outline);
BOARDDB_API int32_t DistPointArc(int32_t px, int32_t py, const DbArc* arc);
BOARDDB_API int32_t DistSegArc(int32_t ax, int32_t ay, int32_t bx, int32_t by, const DbArc* arc);
BOARDDB_API int32_t DistRectArc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const DbArc* arc);
BOARDDB_API int32_t DistArcArc(const DbArc* first, const DbArc* second);
// The box of an arc into the four outputs; returns the fourth (the highest y).
BOARDDB_API int32_t DistArcExtent(const DbArc* arc, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);

// Distances to one pad of a component on a layer; a layer without copper on the pad gives
// DistNoPad.
BOARDDB_API int32_t DistPntPad(int32_t component, int32_t pad, int32_t layer, int32_t px, int32_t py);
BOARDDB_API int32_t DistSegPad(int32_t component, int32_t pad, int32_t layer, int32_t ax, int32_t ay,
                               int32_t bx, int32_t by);
BOARDDB_API int32_t DistRectPad(int32_t component, int32_t pad, int32_t layer, int32_t x1, int32_t y1,
                                int32_t x2, int32_t y2);
inline constexpr int32_t DistNoPad = 134217727;

// Writes an aperture record (kind 24) to the debug output.
BOARDDB_API void DbAppOut(const void* aperture, const char* label);
