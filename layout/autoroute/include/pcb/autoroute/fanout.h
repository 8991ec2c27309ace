#pragma once
// Fan-out and dispersion of a pad: the escape geometry (the pad extent of a component, the
// escape side of a pad, the frame in which every escape runs the same way) and the search for a
// via beside the component (fan-out) or toward its inside (dispersion) with a clear path to it.
// The escape found is handed back; installing it is the caller's.

#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

// Escape directions (combinable).
inline constexpr int kEscapeDown = 1, kEscapeLeft = 4, kEscapeUp = 16, kEscapeRight = 64;

struct PadExtent {
    bool valid = false;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0; // of the pad centres
};
PadExtent FootprintPadExtent(int32_t comp);

// The escape side of a pad at (px, py): mode 1 (dispersion) one direction toward the inside,
// mode 0 (fan-out) the set of directions away from the centre; |a| and |f| (the pad's offsets
// from the extent's centre in x and y) are returned through dx and dy.
int DisperseSide(const PadExtent& e, int32_t px, int32_t py, int mode, int32_t* dx, int32_t* dy);

// The smallest distance from a point to a pad centre of the component that is above `floor`.
int32_t NearestPadDist(int32_t comp, int32_t x, int32_t y, int32_t floor);

struct EscapeRec {
    int32_t comp = 0, pin = 0;
    int layer = 0;
    int32_t width = 0;
    int mode = 0;       // 1 dispersion, 0 fan-out
    int via = 0;        // the via padstack of the escape found
    int dir = 0;        // its direction
    int stage = 0, row = 0; // the stage and row of the search that found it
    int32_t padX = 0, padY = 0, viaX = 0, viaY = 0;
    std::vector<std::pair<int32_t, int32_t>> path; // pad, bends, via
    std::string message; // why no escape was found
};

// Finds an escape for a pad of a component that has a connection; the connection's router
// object must be in the object list (route mode, list valid). The via types, steps and stages
// of the search are in fanout_stages.h. 1 with the escape in `out`; 0 with the reason in
// `out.message` (a pad without a usable layer and a via grid too large for the board are
// reported there, never fatal).
int FanoutFindPath(int mode, int32_t comp, int32_t pin, EscapeRec& out);

} // namespace pcb
