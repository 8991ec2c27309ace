#pragma once
// Picking the connection under the pointer for the route tools and dispatching the command that
// asks for it: the grab with its question about locked copper and its check of the picked
// track, the net line of the pick (net, width, routed length), and the start of the action
// (the interactive route on the picked stretch, unrouting, routing it by the router, locking).

#include <cstdint>
#include <string>

namespace pcb {

// Picks under the pointer and runs the action of `command`; 0 when nothing was picked.
int UrToolDispatch(unsigned command, int mayMove);
// Picks the connection under the pointer on the current layer: 1 when one is held and may be edited.
int grabSomething(unsigned command);
// Asks before editing a locked stretch of the held connection: 1 when it may be edited.
int UrUnlockPrompt();
// Stops a running sub-tool before a new pick: it reads 30044 while UrToolStopping() is true.
void UrToolCancel();
// Whether the 30044 a sub-tool reads is the route tool's stop. Otherwise it comes before a repaint
// of the view (30036 follows it), and the gesture goes on.
bool UrToolStopping();
// "Net \"%s\"  Width %s  Length %s  " for the held connection (empty when none is held).
std::string NetInfoText();
// The net line in the prompt.
void ShowNetInfoPrompt();
// The width of the held stretch: its segment's, the segment's before it when that one is routed,
// at corner 0 the net's width rule for the window's layer.
int32_t HeldStretchWidth(const uint8_t* conn);
// Starts the interactive route on the picked corner; with `mayMove` in the 45 and 90 degree
// modes a routed segment under the pick is dragged instead (the segment drag, when installed).
void MoveInit(int mayMove);
// Re-route from a corner (Alt + click): connection `connId` keeps its copper up to the pointer's
// point of segment `corner`, the rest is unrouted, and the interactive route starts there (one
// undo level with the route). 0 when the segment is unrouted or an arc's, or the net is disabled.
int RerouteFromCorner(int connId, int corner);
// Lock (unlock) the held route: corners 0 to the held corner and on along its routed segments;
// the connection is no longer held when that reached its end. A beep when nothing is held.
void UrLockRoute();
void UrUnlockRoute();
// The net of the held connection repainted and its ratsnest recomputed.
void NetMinimize();

} // namespace pcb
