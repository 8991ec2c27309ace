#pragma once
// Straightening routes: runs of corners on one layer replaced by a direct horizontal, vertical
// or 45-degree segment where the corridor is free of other nets and the route gets no longer,
// right-angle corners cut by 45-degree segments when the strategy asks for it;
// and the nearest path: the best unfinished path of a connection's attempts, kept so that it
// can be installed when no complete path is found.

#include <cstdint>
#include <vector>

namespace pcb {

// Straightens a connection in place; 1 when it changed. `objIndex` is the connection's router
// object (its own copper is not in the way).
int StraightenConn(uint8_t* conn, int objIndex);
// The length of a connection's routed segments.
int64_t RouteLength(const uint8_t* conn);

// Corner cutting: corner d+1 of a horizontal-vertical (or vertical-horizontal) turn on one layer
// replaced by a 45-degree segment `size` back along the first leg and `size` along the second,
// built in `cand` and copied over `conn` when its corridor is free, the turns stay open (with
// `check`) and the route and end measures recorded before do not grow. 1 when cut.
int CornerChamfer(int objIndex, uint8_t* conn, uint8_t* cand, int d, int32_t size, int check);
// Every corner of the free stretch cut at 2, 1.5 (grid doubled), 1, 0.5 (grid doubled), 3 and 5
// routing grids, then the shove's corner smoothing at the ends; only with the strategy's corner
// cutting (diagonal bit 0x02). 1 when the connection changed.
int ChamferPass(uint8_t* conn, int objIndex);
// Acute turns on one layer replaced by a shortcut to the next segment or from the previous one.
int DiagonalPass(uint8_t* conn, int objIndex);
// Corner to a point on a later segment (`ShortcutToSeg`: corner a to segment b, b > a) and its
// mirror (`ShortcutFromSeg`: corner l back to segment a, l > a + 1), on one layer. 1 when taken.
int ShortcutToSeg(int objIndex, uint8_t* conn, int a, int b);
int ShortcutFromSeg(int objIndex, uint8_t* conn, int a, int l);
// Corners a+1 .. l replaced by the one corner where segment a meets segment l (l > a + 1),
// with a via from the layer-pair table where the two layers differ. Without `check` one segment
// must be horizontal or vertical and the other neither. 1 when taken.
int ShortcutZ(int objIndex, uint8_t* conn, int a, int l, int check);
// The straightening of every connection of the open level after an installation's hops: the
// shove's end via and pad entry tidying, `StraightenConn` forward and reversed, then the diagonal
// and chamfer passes; each connection changed is kept only while the level passes the working-set
// check. Returns 1.
int StraightenAlt();
// Puts a tidied connection into the open level in place of `stored` (the routing map follows);
// kept only when it keeps its ends, widths and angles and the level still passes the working-set
// check. 1 when kept.
int TidyCommit(int32_t connId, int objIndex, const uint8_t* stored, const uint8_t* tidied);

// The nearest store.
void NearestReset();
// Keeps `path` when its measure (3 x hops x track width plus the length of its unrouted
// segments) is below the best so far; 1 when kept.
int NearestSave(const uint8_t* path);
// Copies the best path into `conn`; 0 when there is none.
int NearestRestore(uint8_t* conn);
int32_t nearestMeasure();

} // namespace pcb
