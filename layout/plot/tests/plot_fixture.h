#pragma once
// A fresh design for each plot test, a small board of our own (round, square and oblong pads,
// plated and non-plated holes of several sizes, a via shared by two tracks, two components
// stacked on one place), the copper of a layer worked out from the records, and the Python
// checker of DXF plots.
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace plottest {

class PlotTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

int32_t mil(double mils);
// Layers: 1 TOP, 2 BOT, 3 DRLDWG, 4 DRL.
void buildSmallBoard(int32_t shiftX = 0, int32_t shiftY = 0);
// Layers as the small board's; one component whose pads each have a drill of their own size:
// radius 5, 6, ... mils, plated.
void buildManySizesBoard(int sizes);
// Loads a copy of the flow's board as the active design; false when it cannot.
bool loadFlowBoard(const std::filesystem::path& folder);

// The copper of a layer from the records, as JSON for check_plot.py, in inches with the
// design extents' lower-left corner at (0, 0): circles, boxes and round-ended strokes.
std::string copperJson(int32_t layer);

struct DxfCheck {
    bool ran = false;
    std::string output;
};
// Runs check_plot.py on the DXF file (with the expected copper when given).
DxfCheck checkDxf(const std::filesystem::path& dxf, const std::string& expectedJson = {});
int jsonInt(const std::string& output, const std::string& key);

} // namespace plottest
