#pragma once
// The per-net measures that the net length data report and the configurable net list share:
// routed and unrouted lengths, via and connection counts, the connections' share, and the run
// totals of a report.

#include "pcb/routed_length.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace pcb::reports {

// A via corner met while a report runs: the width of the corner's segment and its place
// relative to the design's origin.
struct ViaEntry {
    int32_t width = 0, x = 0, y = 0;
    bool removed = false;
};

// The via corners of a report run. Duplicates are removed among all entries: at each place the
// widest stays (between equal widths the earlier one); an entry of width 0 removes nothing.
// Entries are compared once, when the first removal after their addition runs.
class ViaTable {
public:
    void add(const ViaEntry& entry) { entries_.push_back(entry); }
    // Removes the duplicates among the entries added so far; the number removed.
    int unique();
    void clear();
    const std::vector<ViaEntry>& entries() const { return entries_; }

private:
    std::vector<ViaEntry> entries_;
    std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> kept_; // place -> entries not removed
    size_t compared_ = 0;
};

struct NetTotals {
    double routed = 0, unrouted = 0, percent = 0;
    long connections = 0;
    ViaTable vias;
    std::array<double, 31> layerLengths{}, layerTotals{}; // layers 1..30
    std::vector<int> freeVias; // free vias of each net, counted once per run (empty: not yet)
};
// The free vias of the net (not the free test points).
int netFreeVias(int32_t net);
NetTotals& netTotals();
void netTotalsReset();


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
