#pragma once
// The geometry of one obstacle outline (ObsRec bytes in a buffer of ObsRec::bufferSize) as the
// obstacle and vertex tools edit it: corners and arcs (an arc is three corners, start, centre
// marked 0x10 or 0x20, end), circles (corner 0 on the circle, corner 1 its centre), distances
// for picks, the corner or segment a pick means, and the edits of single corners, segments
// and the whole outline. Every function checks its indexes and the 999-corner limit and answers
// false rather than failing.

#include "pcb/edit/edit_context.h"

#include "boarddb/geometry.h"

#include <cstdint>
#include <vector>

namespace pcb::shape {

using edit::Point;

inline constexpr int MaxCorners = 999;

int count(const uint8_t* o);
Point corner(const uint8_t* o, int i);
void setCorner(uint8_t* o, int i, Point p);
int16_t cornerFlags(const uint8_t* o, int i);
bool isCircle(const uint8_t* o);
// Corner i is the centre of an arc (within the outline).
bool cornerIsArc(int i, const uint8_t* o);
// Closed: the last corner repeats the first (three corners at least), or a circle.
bool isClosed(const uint8_t* o);
// The arc that starts at corner i (centre i + 1, end i + 2).
DbArc arcAt(const uint8_t* o, int i);
// The circle's centre and radius.
Point circleCentre(const uint8_t* o);
int32_t circleRadius(const uint8_t* o);

// The outline as straight pieces (arcs and circles sampled), in order.
std::vector<Point> polyline(const uint8_t* o);

// Pick distance from p: 0x7FFFFFFF when p lies outside the extents grown by `radius`; else the
// nearest segment or arc (or the circle), plus the layer difference. `arcNearest` tells whether
// an arc was nearest; `arcDistance` keeps the nearest arc's value.
struct Distance {
    int32_t value = 0x7FFFFFFF;
    int32_t arcDistance = 0x7FFFFFFF;
    bool arcNearest = false;
};
Distance obstacleDistance(int32_t radius, const uint8_t* o, Point p, int currentLayer);
// Distance from p to an arc, taking its direction into account (an arc of more than a half turn
// is the long way round), rounded.
int32_t arcDistance(const DbArc& arc, Point p);
// Distance from p to the arc that starts at corner `segment`.
int32_t obstacleArcDistance(int segment, const uint8_t* o, Point p);
// Distance from p to segment i (the arc when corner i + 1 is an arc centre); the largest int
// for a centre corner or one past the end.
int32_t segmentDistance(int i, const uint8_t* o, Point p);

// Which corner or segment a pick at p means. The record and its placed copy are reversed
// together when the near end of a straight segment is its end corner.
struct Pick {
    int16_t corner = 0;
    bool segment = false;
};
Pick UaPick(uint8_t* copy, uint8_t* record, Point p);

// Corner edits.
// Duplicates corner n (n = count appends a copy of the last); a closed outline that reaches
// three corners gets its closing corner. False at 999 corners or a bad index.
bool obsCrnAdd(uint8_t* o, int n);
// Removes corner n; false for a bad index.
bool obsCrnDelete(uint8_t* o, int n);
// Reverses the corner order, arc directions exchanged.
void shapeReverse(uint8_t* o);
bool shapeIsDoublePoint(const uint8_t* o);
// A two-corner shape becomes a circle around corner 1 through corner 0; false unless two corners.
bool shapeMakeCircle(uint8_t* o);
// The arc at corner n through n + 1 to n + 2 (BoardDb's ArcObsAdd), guarded.
bool arcAdd(uint8_t* o, int n);
// Snaps corner `current` against its neighbour to horizontal, vertical or 45 degrees; the angle
// is measured in board coordinates turned by `ownerRotation` (arc minutes). `grid` is the shape
// grid's x step.
void vertexSnap(uint8_t* o, int current, int32_t grid, int ownerRotation);
int vertexSnapAngle(Point a, Point b);
// Moves the segment from corner i to i + 1 parallel to itself to p and joins its neighbours;
// false when nothing moved (a circle, an arc, a bad index, the corner limit).
bool vertexMoveSegment(uint8_t* o, int i, Point p);
// Closes an outline as the finish does: drops the closing corner, then appends either a copy of
// corner 0 (when the last corner shares x or y with it) or the elbow away from the other corners
// and the copy. False at the corner limit.
bool closeOutline(uint8_t* o);
// After ObsReduce: a closed outline of fewer than 3 corners or an open one of fewer than 2.
bool wouldBeIncomplete(const uint8_t* o);
// Turns every corner about (0, 0) by the angle, then moves them by (dx, dy).
void place(uint8_t* o, int32_t dx, int32_t dy, int angle);
// The inverse of place (moves back, then turns back).
void unplace(uint8_t* o, int32_t dx, int32_t dy, int angle);

} // namespace pcb::shape
