#pragma once
// The design statistics: what the design holds (board area, equivalent ICs, pins, layers,
// components by placement state, connections by routing state, vias and test points,
// lengths), computed by recalc into engine-wide counters and written as a 36-row table of three
// columns (label, enabled objects, all objects) by StatisticsReport.

#include <cstdint>
#include <functional>
#include <string>

namespace pcb {

struct StatCount {
    long enabled = 0, all = 0;
};
struct StatLength {
    double enabled = 0, all = 0;
};

struct DesignStatistics {
    StatCount pins, components, hidden, cluster, offBoard, placed;
    StatCount complete, unrouted, remaining;
    long enabledConnections = 0;
    StatCount routedSegments, vias, testPoints;
    StatLength firstToLast, routedLength, unroutedLength;
    long routingLayers = 0; // layers with layer flag 0x1
    long enabledNets = 0;
    long errorsNotKnownGood = 0;
    double boardArea = 0;
    bool plane = false;
    bool connectionsDone = false, netsDone = false;
    int16_t connectionCounter = 0; // connections looked at by the last run
    int32_t totalConnections = 0;
};

DesignStatistics& designStatistics();

// Computes the statistics; ESC during the connection or net loops stops it early (the rows that
// need those loops are then not written). Always 1.
int recalc();
// Writes every cell: (row, column, text).
using StatisticsCellWriter = std::function<void(int row, int column, const std::string& text)>;
void StatisticsReport(const StatisticsCellWriter& cell);
// 30061 offers 30198 to the context menu, 30198 runs recalc, 30324 the report; 1 for those.
int StatisticsCommand(int command, const StatisticsCellWriter& cell = {});

// The refill of every pour (the pour engine's; none in a program built without it).
int PourRefillAll();

} // namespace pcb
