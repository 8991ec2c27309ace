// Synthetic boards for the engine's tests and benchmarks, deterministic from a seed: components
// of 2 to 16 pads on a grid (around the origin when asked, so that coordinates go negative),
// turned by quarter turns; through-hole and surface pads; a ground plane layer with its net;
// nets of two to five pads and a large ground net; connections routed on two layers with vias
// (some of which cannot join the layers), some with unrouted gaps, the rest unrouted; copper
// areas, outlines and keep-outs owned by the board, footprints and components; texts.
//
// With `commonParts` the parts are those of a typical board instead: 60% 0603 chips, 30% SOIC-8
// and 10% DIP-16, packed in rows at their own widths, with silkscreen outlines; the ground net's
// pads are chained by position, as a router would join them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <tuple>
#include <vector>

namespace pcbgen {

struct BoardShape {
    int32_t components = 1000;
    uint64_t seed = 1;
    bool centred = false;       // place the grid around (0, 0)
    double routedShare = 0.5;   // connections routed (the rest unrouted)
    double gapShare = 0.15;     // routed connections with an unrouted gap
    int32_t maxConnections = 30000;
    bool commonParts = false;   // 0603, SOIC-8 and DIP-16 parts (see above)
};

struct Board {
    int32_t planeLayer = 2;
    int32_t drillLayer = 4;
    int32_t groundNet = 0;
    int32_t viaPadstack = 0, undrilledVia = 0;
};

// Builds the board into the active, initialised database and computes its extents. The
// database must have been initialised with two via padstacks (DbRec::viaPadstackCount 2).
Board generateBoard(const BoardShape& shape);

// Small hand-made boards of the tests: lengths in mils of the active design's base unit; a
// footprint of pads (x, y, padstack) named 1, 2, ...; a connection of the given corners.
int32_t milsToBase(double mils);
int32_t addFootprint(const char* name, const std::vector<std::tuple<int32_t, int32_t, int32_t>>& pads);
struct Corner {
    int32_t x, y, layer, via, width;
};
void addConnection(int32_t net, int16_t fromComp, int16_t fromPin, int16_t toComp, int16_t toPin,
                   const std::vector<Corner>& corners);
// A film (report record) appended to the design's films, of colour entries {object class,
// kind, layer, colour}.
void addFilm(const std::vector<std::array<uint32_t, 4>>& entries);

// What every benchmark over generated boards starts with: BoardDb bound for a batch program of
// that name, with its work folder `work` (made when missing). False after a message when BoardDb
// does not start.
bool startBoardDb(const std::filesystem::path& work, const char* program);
// A new active database with the two via padstacks the generator needs, and the board built in it.
Board newGeneratedBoard(const BoardShape& shape);

} // namespace pcbgen
