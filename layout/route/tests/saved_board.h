// The active design saved and read back with nothing of the suite (saved_board_check.py, through
// board_records.py, shapely and networkx): "ok" or the faults, then a line per connection with
// its corners in mils.
#pragma once

#include "route_board.h"

#include "boarddb/design_files.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace routetest {

inline std::string savedBoardCheck(const std::filesystem::path& folder) {
    const auto file = folder / "saved.qel";
    EXPECT_EQ(DbSave(file.c_str(), DbSaveDesign), 1);
    const tsn::test::ToolResult r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "layout/route/tests/saved_board_check.py").string(), file.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

// The corners (mils) of the check's line for the connection of net `net`; empty when it is
// unrouted or missing.
inline std::vector<std::pair<double, double>> routedCorners(const std::string& check, int net) {
    std::istringstream in(check);
    std::string line;
    const std::string head = "conn " + std::to_string(net) + " routed ";
    while (std::getline(in, line)) {
        if (line.rfind(head, 0) != 0)
            continue;
        std::vector<std::pair<double, double>> out;
        std::istringstream words(line.substr(head.size()));
        std::string xy;
        while (words >> xy)
            out.emplace_back(std::stod(xy.substr(0, xy.find(','))), std::stod(xy.substr(xy.find(',') + 1)));
        return out;
    }
    return {};
}

// How far right of the line x (base units) the check's route of net `net` runs at most, in mils;
// -1 when it is unrouted.
inline double farthestRightOf(const std::string& check, int net, int32_t x) {
    const auto corners = routedCorners(check, net);
    double aside = corners.empty() ? -1 : 0;
    for (const auto& corner : corners)
        aside = std::max(aside, corner.first - x / double(kMil));
    return aside;
}

} // namespace routetest
