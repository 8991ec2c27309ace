#pragma once
// Push and shove: clearing room for a new path by moving the tracks of other nets aside.
//
// Every push works in push coordinates: the push line is vertical at x = position, from..to
// along y, and the direction is +1 (towards larger x) or -1. Orientation 1 means the caller
// pushes across a horizontal line; the pushed connection is transposed (x and y exchanged)
// while it is worked on and transposed back before it is stored.

#include "pcb/route/block_map.h"
#include "pcb/route/map_updates.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

// The state of the shove in progress.
struct ShoveCtx {
    uint8_t layer = 0;
    int32_t failed = 0;
    int32_t restricted = 0;   // smoothing: nesting limited to 3, nothing but connections moves
    int32_t ripAllowed = 0;   // a connection that cannot move is entered into the hop table
    int32_t padsMovable = 0;
    int32_t pushComponents = 0;
    int32_t pushObstacles = 0;
    int32_t width = 0;
    int32_t ripSwitch = 0; // corridor clearing lets connections be ripped into the hop table
    // The routing attempt's option word: 0x0001 keeps the vias at exits, 0x0020 holds pads
    // immovable (no detours around them), 0x0200 keeps the exits.
    uint16_t attemptOptions = 0;
};
ShoveCtx& shoveCtx();

inline constexpr int kPushFrames = 24;
inline constexpr int kPushLoopBudget = 240;
inline constexpr int kPushPassBudget = 20;
inline constexpr int16_t kPushKindConn = 12;
inline constexpr int16_t kPushKindObstacle = 13;
// Bits of the design header's option word that let the shove move components and obstacles.
inline constexpr uint16_t kDesignPushComponents = 0x0080;
inline constexpr uint16_t kDesignPushObstacles = 0x0800;

// One nesting level of a push: what is pushed, where, and the pushed connection's copy.
struct PushFrame {
    int16_t kind = 0;
    int16_t id = 0;
    int16_t object = 0;
    int32_t position = 0, rangeLow = 0, rangeHigh = 0;
    int32_t halfWidth = 0;
    int16_t layer = 0, direction = 0;
    int32_t orientation = 0;
    int32_t oldTrackX = 0, newTrackX = 0, jogLowY = 0, jogHighY = 0;
    ConnBuffer conn;
    ObjList gathered;
};

// Allocates the frames (once; later calls keep them) and resets the depth and the context.
void pushFramesAlloc();
int pushDepth();
PushFrame& currentFrame();
// The push step: the routing grid of the map.
int32_t pushStep();

// Clears the strip beside (position, from)-(position, to) on the side `direction`: 0 when the
// strip is clear, else the object index of a blocker that could not move (1 when a limit was
// hit or the board edge blocks).
int MzPush(int32_t position, int32_t from, int32_t to, int kind, int layer, int32_t halfWidth, int pusher,
           int direction, int orientation);
// Moves connection object `object` out of the band `distance` beyond the push line within the
// range, on the current frame's side: 1 when moved and stored in the edit level.
int PushConn(int object, int32_t position, int32_t rangeLow, int32_t rangeHigh, int kind, int32_t distance);

// The segment movements on the current frame's connection.
int pushParallelSeg(PushFrame& f, int i, int kind);
int pushSegEnd(int i);
// Moves the jumper segment i (parallel to the push line) whole by one via grid step, its end
// vias with it; short pieces on the neighbouring layers join the old places to the new ones.
int pushJumperSeg(PushFrame& f, int i);
int jogInsertLow(int i, PushFrame& f);
void jogInsertHigh(int i, PushFrame& f);
int jogBendLow(int i, PushFrame& f);
int jogBendHigh(int i, PushFrame& f);
// Detours of a shifted segment around a via of another connection or a pad that cannot move:
// the frame's new track becomes the far side of the object's box (1), and `jumpStitch` puts
// the rectangle into the connection. `padOnlyAt`: 1 when the pad object is all that blocks the
// point (pads movable, not smoothing).
int detourConnVia(int blocker, PushFrame& f, int kind);
int detourPad(int blocker, PushFrame& f, int kind);
int jumpStitch(int corner, PushFrame& f);
int padOnlyAt(int32_t x, int32_t y, const PushFrame& f, int object, int kind);
// Enters the current frame's connection into the hop table: 1 when it is (or was) there.
int addToHopTable(int corner);
// Rips the segments of the current frame's connection that lie within the push distance and
// enters it into the hop table: 1 when something was ripped and entered.
int ripPushedSegs(int32_t distance, int32_t clearance);
// 0 when the via at corner `corner` of the current frame's connection lies in the band.
int viaBlocksPush(int corner, int kind, int32_t distance);
// Moves that via one step in the push direction (or rips it under `ripAllowed`): 1 on success.
int pushConnVia(int corner);
// Cuts a one-step notch into the 45-degree segment i (running towards larger x) and clears
// the notch's side parallel to the push line.
int pushDiagSeg(int i);

// Pushing components and shavable obstacles. `pushComponent` moves the component of the
// frame's pad one place-grid step (in an edit level of its own, undone when anything around it
// cannot be cleared); `pushObstacle` shaves the obstacle's near edge back by one routing grid.
int pushComponent(PushFrame& f);
int compPadsSorted(int comp, int pin, std::vector<int>& order, int orientation, int direction);
int pushAroundPad(const PushFrame& f, int comp, int pin);
int moveCompConns(int32_t dy, int comp, int pin, int net, int32_t dx);
int moveConnEnd(int layer, int32_t dy, uint8_t* conn, int obj, int32_t dx);
int pushObstacle(PushFrame& f);
int obsShiftEdge(uint8_t* obstacle, const PushFrame& f);
void obsTranspose(uint8_t* obstacle);

// Clears the corridor of every routed horizontal or vertical segment of `path` (the goal
// connection's new version) on both sides, rebuilding a segment that cannot be pushed clear
// from track samples (`clearOrthoSeg`); the path then holds the rebuilt segments. 1 when every
// segment was cleared.
int ShoveSegmentsRebuild(uint8_t* path, int goal);

// An orthogonal segment i of `path` rebuilt from track samples when its corridor cannot be
// pushed clear: each sample's track moves sideways (half steps away from a blocked side, or
// centred between two pads when off-grid routing is allowed), jumps past a via or pad that
// blocks it (the samples the blocker covers moved together), or pushes what is beside it; the
// samples are snapped, aligned (a via at either end moved along where it may) and stitched back
// with jogs (pushed clear where they are not); the segment's end moves only where the next
// segment runs across it. 1 plus the corners
// inserted when the path was rebuilt; 0 when a sample could not be placed or joined: the path
// then holds the segment with such samples joined unrouted, and their cells are marked in the
// maze for the next search to avoid.
int clearOrthoSeg(uint8_t* path, int segment, int goal);
// A 45-degree segment i of `path` rebuilt from samples at every routing step along it (and its
// end), stitched as they stand: free steps merge into one segment, a blocked step is pushed
// clear or turned into an L, and a sample that cannot be joined is joined unrouted and marked
// in the maze. Returns as `clearOrthoSeg` does.
int clearDiagSeg(uint8_t* path, int segment, int goal);
// The middle of the gap between two pads across a segment of the orientation (0: the segment
// runs in y) when the gap is wider than twice the half width: 1 with the position.
int fitBetweenPads(int lowPad, int highPad, int orientation, int layer, int32_t* out, int32_t halfWidth);

// The corridor of one segment of `path` (the goal's new version) cleared on both sides, for the
// router's segment clearing: an orthogonal segment pushed as a whole, a slanted one sample by
// sample. The path itself is not changed. 1 when every push succeeded.
int ShoveClearStraight(const uint8_t* path, int transposed, int segment);
int ShoveClearDiagonal(const uint8_t* path, int segment);

// Installs `path` as connection `connId` with the shove, in an edit level of its own: the
// level is kept (1) when the path and every moved connection keep the spacing rules, and
// undone otherwise (0, with `shoveMessage` saying why). Route mode must be on.
int ShoveRoute(int32_t connId, const uint8_t* path);
const std::string& shoveMessage();

// Via clearing: room for every via of `path` (the goal connection's new version, in the edit
// level and the map), the via moved by a short detour where its spot cannot be cleared, and
// the path broken beside a via that finds no place. 1 when every via found its place; the path
// (and the level's copy) is replaced either way.
int ClearAllVias(uint8_t* path);
int viaSearchDepth(int padstack);
int viaPlaceSearch(int32_t x, int32_t y, int padstack, int depth, int came);
int viaSiteBlockedDirs(int32_t y, int32_t x, int layer, int padstack);
void stitchFailure(const uint8_t* path, int corner, int padstack);
void markViaFailure(int32_t x, int32_t y, int padstack);

// Jumper clearing: every run of `path` on a jumper layer straightened onto the jumper grid
// (its end vias walked there with shoves) and checked against the layer's orientation flags.
// 1 when every jumper is legal; the path is changed in place.
int ClearAllJumpers(uint8_t* path);
int clearOneJumper(uint8_t* path, int number, int first, int end);
int makeVert(int end, int start, uint8_t* conn, int orientation);
// Brings the one-segment jumper start..end (running towards larger x in the working frame) to
// an allowed length of its layer, the shorter one not above its length or (`longer`) the longer
// one not below it, by walking its end vias along the jumper grid with shoves. 1 when the
// length is allowed (or the layer allows any length).
int adjustLength(uint8_t* conn, int start, int end, int longer, int orientation);
int shoveVia(uint8_t* conn, int corner, int32_t x, int orientation);
int findJumper(const uint8_t* conn, int number, int* first, int* end);
int jumperOrientationOk(int reversed, int transposed, const uint8_t* conn);
void markJumperFailure(const uint8_t* conn, int first, int end);

// Puts the shove into the router's installation (`installShove(false)` takes it out again).
void installShove(bool on = true);

} // namespace pcb
