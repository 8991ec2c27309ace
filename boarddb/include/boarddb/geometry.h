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
// Writes an aperture record (kind 24) to the debug output.
BOARDDB_API void DbAppOut(const void* aperture, const char* label);
