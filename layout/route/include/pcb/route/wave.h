#pragma once
// The wavefront of the maze router: a ring of 8192 cost buckets over a fixed pool of entries,
// and the two expansion loops (the fast one between grid points, the full one between grid
// square centres).

#include <cstdint>

namespace pcb {

inline constexpr int kWaveBuckets = 8192;
inline constexpr int kMaxWaveCost = 8191;

struct WaveEntry {
    int32_t next = -1;
    int16_t x = 0, y = 0;
    uint8_t layer = 0;
    uint8_t dir = 0;
    uint8_t vias = 0;
};

int WaveAlloc();
void WaveFree();
int WaveReset();
// Queues an entry at a cell (seeding); 1 when queued.
int WaveSeed(int x, int y, int layer, int code, int cost, int viaLimit);
// Takes the cheapest entry into the current entry; 0 when none is left.
int WavePop();
// An entry linked into bucket (level + cost) mod 8192: from the free list, or the most
// expensive pending one when the pool is used up.
WaveEntry* WaveTakeEntry(int cost);
// The search steps between grid points only (`FastRun`): in a "Fast" pass, or for a goal that
// asks for the fast search; else it steps between the squares' centres (`WaveRun`).
bool fastExpansion();
int WaveExpand(int maxSteps);
int FastRun(int maxSteps);
int WaveRun(int maxSteps);

// State for tests and the benchmark.
struct WaveStats {
    int32_t level = 0;
    int32_t count = 0;
    int32_t poolSize = 0;
    int64_t taken = 0; // entries taken since the last reset
};
WaveStats waveStats();
const WaveEntry& waveCurrent();
// Overrides the pool size of the next WaveAlloc (0: a third of the map's cells per plane).
void setWavePoolSize(int32_t entries);

} // namespace pcb
