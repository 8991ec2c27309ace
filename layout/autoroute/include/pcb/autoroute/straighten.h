#pragma once
// Straightening routes: runs of corners on one layer replaced by a direct horizontal, vertical
// or 45-degree segment where the corridor is free of other nets and the route gets no longer;
// and the nearest path: the best unfinished path of a connection's attempts, kept so that it
// can be installed when no complete path is found.

#include <cstdint>
#include <vector>

namespace pcb {

// Straightens a connection in place; 1 when it changed. `objIndex` is the connection's router
// object (its own copper is not in the way).
int StraightenConn(uint8_t* conn, int objIndex);
// Straightens the connection `connId` after its installation, in an edit level of its own that
// is kept only when the working-set check passes; 1 when it changed. Nothing with router option
// bit 0x0001 (fast passes).
int StraightenInstalled(int32_t connId, int objIndex);
// The length of a connection's routed segments.
int64_t RouteLength(const uint8_t* conn);

// The nearest store.
void NearestReset();
// Keeps `path` when its measure (3 x hops x track width plus the length of its unrouted
// segments) is below the best so far; 1 when kept.
int NearestSave(const uint8_t* path);
// Copies the best path into `conn`; 0 when there is none.
int NearestRestore(uint8_t* conn);
int32_t nearestMeasure();

} // namespace pcb
