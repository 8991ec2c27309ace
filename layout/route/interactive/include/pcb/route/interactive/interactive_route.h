#pragma once
// The interactive route: one connection routed by hand. A rubber band runs from the current
// corner of the held connection (`MzGoal::connId`, corners `crn1Index`..`crn2Index`) to the
// pointer, is laid out anew on every pointer move (rubber_band.h) and is installed a step at a
// time by clicks (route_accept.h). While it runs its call-back sees every engine command first.

#include "pcb/route/map_updates.h"

#include <cstdint>

namespace pcb {

// The route-mode globals of the interactive route, all reset when a route starts.
struct InteractiveRoute {
    ConnBuffer work;        // the rubber band: corner 0 the start corner, the last the pointer's end
    ConnBuffer startCopy;   // the held connection as it was when the route started
    ConnBuffer netlessCopy; // the same with its net set to 0
    uint8_t routeLayer = 0; // the layer of the next segment; 0 or 255 choose freely
    uint8_t secondLayer = 255;
    int startOnVia = 0, canContinue = 0;
    uint8_t startVia = 0;
    uint16_t startExtra = 0;
    int16_t inserted = 0; // corners the last layout inserted (0, 1 or 2)
    int netChanged = 0, widthChanged = 0, endsHighlight = 0;
    // The pointer saved when the context menu opened, restored at the next pointer move.
    bool pointerSaved = false;
    int32_t savedPointer[4] = {};
    int32_t routeGrid = 0;
    // The net snapshot was taken for the route about to start (a re-route from a corner, whose
    // unrouting belongs to its undo level): the start keeps it.
    bool snapshotTaken = false;
};
InteractiveRoute& interactiveRoute();

// Starts (keep 0) or continues (keep 1) the interactive route on the held connection.
void routeInit(int keep);
// The route start from the held corner (corner editing, the corner-move and drag tools).
void RouteStartFromCorner();
// 1 when the route starts on the via at the held corner (the pointer within its reach).
int StartOnViaTest();
// Whether the route may continue from the held corner; with reverse 1 the connection is turned
// in the database when the unrouted side lies behind the via.
int CanContinueTest(int reverse);
// The tool call-back of the interactive route: 1 when it took the command.
int InteractiveRouteCallback(int command);
// The layer change to layer L (commands 30641 ..): 1 when the route now runs on L.
int RouteLayerChange(int layer);
// Ends the interactive route: the held connection as the database has it, nothing of the
// rubber band left.
void RouteEnd();
// Whether the interactive route's call-back is the installed one.
bool interactiveRouteActive();

} // namespace pcb
