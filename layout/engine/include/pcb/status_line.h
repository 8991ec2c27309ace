#pragma once
// The status line the engine rebuilds whenever the pointer moves (UStatusLineUpdate,
// selection.h): the grid, the pointer position, the drag vector of the objects carried, the name
// of a held pin, the placement statistics in placement mode and the router's progress. The
// subsystems above the engine lend what only they know (`statusSources`).

#include <cstdint>
#include <functional>
#include <string>

namespace pcb {

struct RouterProgress {
    bool active = false;     // a router state exists
    std::string strategy;    // the strategy a batch sweep runs, empty outside batch sweeps
    int pass = 0;            // 1..4 while a pass runs
    int32_t seconds = 0;     // the router's second counter
    int32_t unrouted = 0;    // connections still unrouted
};

struct StatusSources {
    // The snapped motion of the pointer since the press of the current view (objects carried).
    std::function<bool(int32_t& dx, int32_t& dy)> dragVector;
    // The summed length of the rubber bands of the parts being moved (base units).
    std::function<double()> placementMoveLength;
    std::function<RouterProgress()> routerProgress;
};
StatusSources& statusSources();

// The status options word: 0x04 shows the drag vector, 0x10 the router's progress (route mode
// adds 0x110 for one update).
int16_t& statusOptions();

// The status line's parts, each appended to `line`.
void StatusCoordinates(std::string& line);
void PlacementStatus(std::string& line);
double PlacementMoveLength();
// Forgets the placement statistics (after an undo in placement mode): all recomputed.
void PlacementStatsReset();

} // namespace pcb
