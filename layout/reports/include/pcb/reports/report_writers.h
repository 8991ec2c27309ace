#pragma once
// The writers of the report kinds. Each takes the output file name and the append switch and
// answers 1 when its file was written, 0 when it could not be (a message says why). They work
// on the active design and use the run's line builder (report_framework.h).

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::reports {

// Pick-and-place file (PICKANDPLACE).
int PickPlaceOut(const std::string& file, bool append);
void BoardFrameGet(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

// Drill lists: by layer span (DRILL1LIST) and one file per layer pair (DRLAYLST, named by the
// writer in `folder` with `extension`).
int DrillListOut(const std::string& file, bool append);
int DrillPairsOut(const std::string& folder, const std::string& extension, bool append);

// The drill table of the drill lists, built from the active design.
struct DrillHole {
    int32_t x = 0, y = 0;
    int32_t padstack = 0;
};
struct DrillEntry {
    int32_t size = 0; // drill size, base units
    int16_t tool = 0;
    bool used = false;
    std::vector<DrillHole> holes;
};
struct DrillTable {
    std::vector<DrillEntry> entries; // 0..padstack count
    int tools = 0;
    std::vector<int32_t> order; // layer-order positions 1..j: layer numbers (order[0] unused)
    int32_t drillLayer = 0;
};
DrillTable DrillTableBuild();
// Removes every hole that coincides with another, keeping the one with the largest drill
// (between equal sizes the later one); the number of holes removed.
int RemoveDupDriPads(DrillTable& table);
// The holes of one tool sorted by x, then y.
std::vector<DrillHole> buildOneDriSize(const DrillTable& table, int tool);

// Padstack report (THRULIST, PADSTACK) and unrouted connections (UNROULST).
int PadstackReportOut(const std::string& file, bool append);
int UnrouteReportOut(const std::string& file, bool append);

// Connection list (CONNLIST) and unused pin list (UNUSEDPINLIST).
int ConnListOut(const std::string& file, bool append);
int UnusedPinListOut(const std::string& file, bool append);
std::string connectionText(const uint8_t* conn);

// Statistics (STATISTICS), from the layout engine's statistics.
int StatisticsOut(const std::string& file, bool append);

// Vias (ALLVIALIST, via switch 1) and test points (TESTPTLIST, 0).
int ViaListOut(const std::string& file, bool append, int viaSwitch);

// Net length data (NET3LIST) and the per-net measures the net list shares.
int NetLengthListOut(const std::string& file, bool append);

// Cross-reference net list (NET2LIST) and the configurable net list (NETLIST).
int XrefNetListOut(const std::string& file, bool append);
int NetListOut(const std::string& file, bool append);

// Rename list (RENAMELIST).
int RenameListOut(const std::string& file, bool append);

// Part list (PARTLIST) and its natural name order.
int PartListOut(const std::string& file, bool append);
int NameNumCmp(const std::string& a, const std::string& b);

// Insertion list (INSERTLIST) and component lists (COMPLIST, COMPSTOP ... COMPTBOT).
int InsertListOut(const std::string& file, bool append);
int CompListOut(const std::string& file, bool append, int technology, int side);
std::string CompBoardSide(int32_t component);

// Back-annotation swap file (TWYBACK) and the Back Annotate command (1 when the file was written).
int BackAnnotationOut(const std::string& file, bool append);
int RptBackAnnotate();

} // namespace pcb::reports
