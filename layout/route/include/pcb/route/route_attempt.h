#pragma once
// One connection of a run: preparing it, one attempt per idle step, and installing the path
// found with its rip-ups and retries; the validation of the object list and the routing map.

#include <cstdint>

namespace pcb {

int startConn();
int oneAttempt();
// One search for the goal's connection from fresh seeds: the expansion of `WaveExpand`, and
// where the fast one (grid points only) found nothing outside a "Fast" pass, the full one from
// fresh seeds, whose steps run between the squares' centres (the line half a step off is the
// only one between pads too close for a grid line). 1 met, 0 not, -1 the ends not seeded.
int searchConnection();
void PathMarkCells();
void PathMarkPoint(int layer, int32_t x, int32_t y);
int InstallPath();
int processPath(int manual);
int hopRip(int n);
int HopAttempt(int n, int manual);
int HopRange(const uint8_t* ripped, int n, int* first, int* last);
void hopFail(int n);
// Clears the path in the working set: 1 when no segment or via of a working-set connection
// comes closer to another net's object than the spacing rules allow.
int RouteInstallCheck();
int ShovePath(uint8_t* path);
// The shove that clears room for a path before `ShovePath` checks it (installed by the shove
// library); without one a path is accepted only when it is clear as found.
using ShoveHook = int (*)(uint8_t* path);
void setShoveHook(ShoveHook hook);
// The work of the libraries over the router inside an installation: tidying the level's
// connections after the hops, before the final check (straightening and clean-up), and taking
// a path whose shove failed as the best partial path so far. Empty: nothing is done.
using InstallTidyHook = void (*)();
void setInstallTidyHook(InstallTidyHook hook);
using PathRefusedHook = void (*)(const uint8_t* path);
void setPathRefusedHook(PathRefusedHook hook);

int UrObjValidate(int reload);
// How many objects the router would list for a map over the whole board (pads, connections,
// obstacles, texts); more than the object list holds means the board is routed in windows.
int64_t RouterObjectsOnBoard();
void UrObjInvalidate();
int DisplayListPads();
int obsTextAdd();
int DisplayListConns();

// The connection work buffer and the path found by the last attempt (before completion).
uint8_t* workBuffer();
const uint8_t* lastFoundPath();

} // namespace pcb
