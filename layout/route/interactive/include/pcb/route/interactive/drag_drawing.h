#pragma once
// Drawing a connection while one of its corners is dragged: the segments the drag changes drawn
// apart (highlighted) from the rest, which is drawn as it stands. Which segments those are follows
// from the corner's drag class: whether its segments run obliquely (neither along an axis nor at
// 45 degrees), or whether an arc takes part.
#include <cstdint>
#include <utility>

namespace pcb {

// The drag class of corner k: 0 neither segment at k oblique, 1 only the one before it, 2 only
// the one after it, 3 both (or k is an arc's centre), 4 an arc next to it.
int draggingOblique(const uint8_t* conn, int k);
// The corners an arc next to (or at) corner k spans while it is dragged: from the arc's start
// (or k) to the held connection's last corner (one further when that is an arc's centre).
std::pair<int, int> ArcDragRange(const uint8_t* conn, int k);
// The corners drawn apart when corner k is dragged, by its drag class; first > last when the drag
// touches no routed segment (then the whole connection is drawn as it stands).
std::pair<int, int> DragDrawRange(const uint8_t* conn, int k);
// Draws the connection as dragged at corner k: the range highlighted (drawn again it toggles back,
// as the drag's feedback does), the corners before and after it as they stand.
void DragDrawConn(const uint8_t* conn, int k);

} // namespace pcb
