#pragma once
// The track tool (30422) outside route mode: grabbing the routed or unrouted segment under the
// pointer and the commands on it. Moving, unrouting, vias, widths and steering belong to the
// route tools: the tool hands them over through TrackOperations, and until a route tool fills a
// slot in, its command says so in the status line.

#include <cstdint>

namespace pcb {

struct TrackGrab {
    int16_t connId = 0; // 0: nothing grabbed
    int16_t corner = 0; // the grabbed segment runs from `corner` to `corner2`
    int16_t corner2 = 0;
    int32_t width = 0; // the current track width
    int32_t unrouteScope = 0;
};
TrackGrab& trackGrab();

struct TrackOperations {
    int (*moveInit)(int argument) = nullptr; // start moving the grabbed segment
    int (*unroute)(int command) = nullptr;   // 30230 segment, 30260 run, 30262 connection, 31210
    int (*unrouteArea)() = nullptr;          // the drag box
    int (*insertCorner)() = nullptr;         // at the grabbed segment (double click)
    int (*addVia)(int freeVia) = nullptr;    // at the grabbed corner; 1 done
    int (*changeWidth)() = nullptr;          // of the grabbed track
    int (*viaSelect)() = nullptr;            // another via at the grabbed corner
    int (*addTestPoint)() = nullptr;
    int (*steer)() = nullptr;       // 30264
    int (*segmentDrag)() = nullptr; // 30024: the segment drag with its checks
    int (*copyRoutes)() = nullptr;  // 31208 with a drag box
};
TrackOperations& trackOperations();

int artGrabTrack(int command);
int artGrabAndEdit(int command, int argument);
// Moves the view to the middle of the grabbed segment; 0 when nothing is grabbed.
int artZoomToPickedSegment();
int TrackSelectTool(int command);

} // namespace pcb
