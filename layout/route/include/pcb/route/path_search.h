#pragma once
// Seeding both ends of a route, turning the meeting of the wavefronts into a path, and tying
// the path's ends to what they must reach.

#include <cstdint>
#include <vector>

namespace pcb {

struct MzExit {
    int16_t comp = 0, pin = 0, conn = 0, corner = 0;
    int16_t cellX = 0, cellY = 0, layer = 0;
    int32_t kind = 0;
    int32_t side = 0;
};
const std::vector<MzExit>& exitList();
void ExitListClear();
void ExitAdd(int comp, int pin, int conn, int corner, int x, int y, int layer, int kind, int sideCode);

int mzSeed();
int SeedCell(int layer, int x, int y, int code, int cost, int viaLimit);
int PadSeed(int end, const uint8_t* conn, int side);
void rouExit(int side, int32_t x, int32_t y, int layer, int via, int comp, int pin, int corner);
void clippedExit(int side, int x, int y, int layer, int comp, int pin, int conn, int corner);
void WindowEdgeSeed(int comp, int pin, int conn, int corner, int side);
void SeedKeptPart(int last, int first, int side, int id, const uint8_t* conn, int forward, int backward);

int PathFind(uint8_t* path);
int backTrack(uint8_t* buffer, int startDir);
void BackTrackHop(int x, int y, int layer);
void PathVias(uint8_t* path);
void PathNetWidths(uint8_t* path);
int PathComplete(uint8_t* path);
int PathEndComplete(uint8_t* path, int side);
int PathEndAtPad(uint8_t* path, int side);
void PathJoinConn(uint8_t* path, int connId, int corner, int layer);

// One step of the last back-track, for the independent cost check of the tests.
struct TraceStep {
    int16_t x, y;
    uint8_t layer, code;
    int32_t cost;
};
const std::vector<TraceStep>& lastBackTrack();

} // namespace pcb
