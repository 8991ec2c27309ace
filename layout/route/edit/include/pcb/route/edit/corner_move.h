#pragma once
// The corner move: a click on a corner of a routed connection in the any-angle or curve mode
// drags that corner with the pointer (a click in the middle of a routed segment drags a new
// corner out of it). In curve mode the corner becomes an arc tangent to both of its segments,
// and a picked arc is reshaped through the pointer. Every shown shape keeps the spacing rules
// (a refused move keeps the last good one); a click installs it as one undo level, a cancel
// before the first click discards it.

#include <cstdint>

namespace pcb {

// The arc that replaces corner c of a connection: start and end on the two segments, centre.
struct ArcCorners {
    int32_t startX = 0, startY = 0, endX = 0, endY = 0, centreX = 0, centreY = 0;
};

// The turn at corner c: 1 between a horizontal and a vertical segment, 0 for any other pair of
// horizontal, vertical and 45-degree segments, -1 when the segments run straight on or back, or
// either has another direction (no arc there).
int arcTurnClass(const uint8_t* conn, int c);
// The arc tangent to both segments at corner c: its ends half the shorter segment's length from
// the corner, on both segments; its centre where the normals at the two ends meet. 0 when there
// is none (a zero-length segment, no turn).
int calcArcCoord(const uint8_t* conn, int c, ArcCorners* out);
// Whether (x, y) lies on the circle of the arc next to corner c (the design's resolution as
// tolerance, in base units).
bool onArcCircle(const uint8_t* conn, int c, int32_t x, int32_t y);
// With corner c an arc's centre: whether the angle at the arc's end (corner c + 1) between the
// centre and the next corner lies between 45 and 90 degrees (true when the arc ends the
// connection).
bool arcEndAngleOk(const uint8_t* conn, int c);

// Starts a corner move on the held connection at corner crn1Index when the angle mode asks for
// one (any-angle, or curve with the pointer at a corner or an arc); 0 leaves the click to the
// segment drag or the interactive route.
int MoveCornerStart(int mayMove);
// The move's tool call-back.
int MoveTool(int command);
// The held corner moved to (x, y) in the open level: 1 accepted and shown, 0 refused (the last
// accepted shape stays).
int FindPath(int32_t x, int32_t y);
// Installs the shown shape (one undo level), or discards it; the move ends either way.
int MoveFinish(int clear);
void MoveCancel();
bool moveActive();

} // namespace pcb
