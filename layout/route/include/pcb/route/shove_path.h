#pragma once
// Steps of the installation of a found path: the grid snapping of corners that sit on half-grid
// points next to an unrouted gap (`snip`), the blocking of a segment that could not be cleared
// (`ClearSegBlock`), the check that blocks and unroutes such segments (`doubleCheck`), and the
// rip-retry list of paths whose shove failed, taken up again by a later attempt
// (`RipRetryPop`).

#include <cstdint>

namespace pcb {

// Moves each corner on an odd cell next to an unrouted segment half a grid back along its
// routed neighbour (vertical or horizontal); repeats while the corner reduction changes the
// connection. Returns the number of corners moved.
int snip(uint8_t* conn);
// Code 27 (with the cell's use flags) in every cell of the segment's cell box grown by one
// cell, kept inside the border, except cells of code 25, 27 or 28 and cells blocked for good or
// of the border, which stay as they are.
void ClearSegBlock(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer);
// Every routed segment whose end cells lie inside the routable area must be clear of other
// nets' objects within half its width; a segment that is not becomes unrouted (layer 0) and
// its cells are blocked. 1 when every segment passed.
int doubleCheck(uint8_t* conn, int objIndex);

// A path that runs out of the routing window towards an end outside it (found through a seed on
// the window's edge): the routed segments at that end (`atStart`: the path's first corner,
// `atEnd`: its last) are cut where they leave the routable area; the part outside becomes
// unrouted, so that the path is installed as a piece and a later window routes the rest.
// Returns the number of segments cut.
int PathClipToWindow(uint8_t* path, int atStart, int atEnd);

// The rip-retry list: new records go to the front; `RipRetryPop` takes the oldest into `buf`
// when its priority is at most the goal's `pathCost` (1), else 0.
void RipRetryPush(const uint8_t* path, int32_t priority);
int RipRetryPop(uint8_t* buf);
void RipRetryReset();
int RipRetryCount();
// The priority of a failed shove's record: `pathCost` plus via cost 0 in a sweep over the
// connection list (attempt kind 5), else 999999998.
int32_t RipRetryPriority();

} // namespace pcb
