#pragma once
// The per-net measures that the net length data report and the configurable net list share:
// routed and unrouted lengths, via and connection counts, the connections' share, and the run
// totals of a report.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pcb::reports {

// The routed length of a net's copper on one layer (0: all layers), in base units: level and
// upright tracks of one layer along one line count once where they overlap.
double NetRoutedLength(int32_t net, int32_t layer);

// A via corner met while a report runs: the width of the corner's segment and its place
// relative to the design's origin.
struct ViaEntry {
    int32_t width = 0, x = 0, y = 0;
    bool removed = false;
};

struct NetTotals {
    double routed = 0, unrouted = 0, percent = 0;
    long connections = 0;
    std::vector<ViaEntry> vias;
    std::array<double, 31> layerLengths{}, layerTotals{}; // layers 1..30
};
NetTotals& netTotals();
void netTotalsReset();

// Removes the via entries that lie on another (the narrower, between equal widths the later
// one); the number removed.
int viaTableUnique(std::vector<ViaEntry>& table);

std::string netRoutedLen(int32_t net);
double netUnroutedLength(int32_t net);
std::string netUnroutedLen(int32_t net);
int netViaTableAdd(int32_t net);
std::string netViaCount(int32_t net);
int netConnectionCount(int32_t net);
std::string netConnCount(int32_t net);
std::string netConnPercent(int32_t net);
// The distinct vias of the run (duplicates removed), free vias not counted.
int netViaTotal();
std::string netTotalField(int column);

} // namespace pcb::reports
