#pragma once
// Route mode and the router's state: the one route state record `MzGoal`, the route-mode
// switches, allocating and releasing the router, the mode's command handler, the reaction to
// edits made outside the router, and installing the router into the engine's stand-ins.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pcb {

// An inconsistency inside the router (a map, list or index that cannot be). It carries the
// router's 7-digit code; the entry points catch it and report it instead of ending the process.
class RouterError : public std::runtime_error {
public:
    RouterError(int32_t errorCode, int32_t badValue, const std::string& what)
        : std::runtime_error(what), code(errorCode), value(badValue) {}
    int32_t code;
    int32_t value;
};
[[noreturn]] void routerFatal(int32_t code, int32_t value = 0);

// The kinds of run that `attemptKind` holds.
enum class AttemptKind : int32_t {
    None = 0,
    OneConnection = 2,
    Window = 3,
    SweepWindows = 4,
    SweepNoWindows = 5,
    OnlineCheck = 6,
    Component = 2000,
};

inline constexpr int32_t kNoMoreAttempts = 999999999;
inline constexpr int kMaxHops = 48;

struct MzGoal {
    int32_t costLimit = 0;
    int32_t pathCost = 0;
    int16_t connId = 0;
    int16_t crn1Index = 0, crn2Index = 0;
    uint16_t objIndex = 0;
    int16_t cornerCount = 0, iterateLimit = 1;
    int16_t shoveLevel = 300;
    int32_t viasAllowed = 1;
    // The best partial path is installed instead of a complete one; the shove forgives what it
    // could not clear of it (vias, segments, jumpers).
    int32_t useNearest = 0;
    // Once the shove has failed, later track samples and vias are taken as they stand (counted as
    // failed) instead of being shoved, and a via's search goes at most 6 levels deep.
    int32_t noShove = 0;
    int32_t ripBack = 1;
    int32_t arcAdjacent = 0;
    int32_t fastSearch = 0;
    int32_t allowLonger = 0;
    // The goal block.
    int16_t srcCell[2] = {}, tgtCell[2] = {};
    int32_t srcPoint[2] = {}, tgtPoint[2] = {};
    int32_t trackWidth = 0;
    uint8_t srcLayer = 0, meetLayer = 0, tgtLayer = 0;
    int16_t srcEdge = 0, tgtEdge = 0;
    uint8_t layerOn[32] = {}; // layers 1..31
    uint8_t srcDir = 0, tgtDir = 0;
    int16_t meetCell[2] = {};
    int32_t noHop = 0;
    int32_t ripFail = 0;
    int16_t hopCount = 0;
    int16_t hopObj[kMaxHops + 1] = {}, hopSeg[kMaxHops + 1] = {};
    int16_t routedCount = 0, remainingCount = 0;
    int16_t pass = 0;
    int16_t nextObj = 0;
    int32_t attemptKind = 0;
    int16_t pickedComp = 0;
};
MzGoal& mzGoal();

// Route-mode switches.
struct RouteSwitches {
    int32_t routerActive = 0;
    int32_t mazeActive = 0;
    int32_t shadowMap = 0;
    int32_t mapValid = 0;
    int32_t windowedMap = 0;
    int32_t jumperLayers = 0;
    int16_t attemptsLeft = 0, repeats = 0, samePathCount = 0;
    int16_t lastShoveLevel = -1;
    uint16_t optionBits = 0;
    uint16_t routerFlags = 0;
    int32_t acceptCheckFailures = 0;
    int32_t checkInProgress = 0;
    int32_t secondChance = 0;
    // Set by the route tools: a drag box is shown (the context menu offers the area commands),
    // the component tool's move call-back is installed, a zoom is to follow the next refresh.
    int32_t dragBoxShown = 0;
    int32_t componentMoving = 0;
    int32_t zoomPending = 0;
};
RouteSwitches& routeSwitches();

// Router option bits.
inline constexpr uint16_t kOptNoCleanAlt = 0x0800;
inline constexpr uint16_t kOptNoRipFail = 0x2000;
inline constexpr uint16_t kOptLoopPrevent = 0x8000;

int UrAlloc();
int BoardAlloc();
void UrClose();
// Resets the object list, `objIndex`, `nextObj` and map valid (the first part of UrClose).
void UrResetLists();
int routeModeCommand(unsigned command);
void UrAfterEdit();
// Ends the current pick of the route tools: cancels the tool call-back and maps the connection
// that was taken out of the routing map back into it.
void UrEndPick();
// Fills the route-mode context menu through the host (0 stands for a separator).
void routeContextMenu();
// The route menus' snap switch, a separator, and the four angle modes with the one in use ticked
// (none while no angle mode is set: false).
bool addSnapAndAngleItems();
// The four angle modes of the route menus, the one in use ticked.
void addCornerItems();
// Toggles snapping of route corners to the routing grid and sets the window's cursor steps.
void routeSnapToggle();
// Undo in route mode: 1 when handled, 0 when the router is not active.
int routeUndo();

// Routes the connection `connId` alone (a run of kind 2): 1 when the attempts were started,
// after which the engine's idle step makes one attempt per call until it is done. The outcome
// of the last single-connection run: 3 installed, 1 given up, 4 stopped, 0 none yet.
int UrRouteConn();
int UrRouteConnection(int32_t connId);
int lastRouteOutcome();
// The idle step of a run and the tool call-back that receives the engine's commands meanwhile.
int routeLoop();
int routeChoice(int command);

// Installs the router into the engine: the mode handler of route mode, the router services the
// quad tree asks, and the router allocation of batch sweeps. `installRouter(false)` removes it.
void installRouter(bool on = true);

// The last refusal the router reported (also shown in the status line).
const std::string& routerMessage();

} // namespace pcb
