// Boards routed one after another, judged by shapely in one run of route_clearance.py: each
// board's description before routing (is an L-shaped route clear?) and after (does the route
// keep the rules?), and whether the connection was routed.
#pragma once

#include "route_board.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace routetest {

class ShapelyBatch {
public:
    void add(const std::string& before, const std::string& after, bool routed) {
        const std::string n = std::to_string(++count_);
        const auto b = dir_.path() / ("before" + n + ".txt"), a = dir_.path() / ("after" + n + ".txt");
        tsn::test::writeFile(b, before);
        tsn::test::writeFile(a, after);
        list_ << b.string() << ' ' << a.string() << ' ' << routed << ' ' << kWidth << '\n';
    }
    // One line per board: "board N: ok (routable)", "board N: ok (blocked)" or the fault.
    std::vector<std::string> verdicts() const {
        const auto listing = dir_.path() / "boards.txt";
        tsn::test::writeFile(listing, list_.str());
        const auto r =
            tsn::test::runTool({tsn::test::pythonProgram(),
                                (tsn::test::projectDir() / "layout/route/tests/route_clearance.py").string(),
                                "--batch", listing.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::vector<std::string> lines;
        std::istringstream in(r.output);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    tsn::test::TempDir dir_{"pcb-shapely-batch-"};
    std::ostringstream list_;
    int count_ = 0;
};

// The corner-pad boards of the report: A at (400, 400) mils, B, and a pad of no net.
struct CornerCase {
    const char* name;
    int layers;
    double bx, by, lx, ly; // mils
};
inline constexpr CornerCase kCornerCases[] = {
    {"corner", 2, 300, 500, 300, 400},           {"300 mil apart", 2, 100, 700, 100, 400},
    {"four layers", 4, 300, 500, 300, 400},      {"half a step off the corner", 2, 300, 500, 312.5, 400},
    {"the other corner", 2, 300, 500, 400, 500}, {"reversed", 2, 500, 300, 500, 400},
};
inline PadBoardSpec cornerCaseSpec(const CornerCase& c) {
    PadBoardSpec spec;
    spec.layers = c.layers;
    spec.grid = 25 * kMil;
    spec.padRadius = 15 * kMil;
    auto at = [](double mils) { return int32_t(mils * kMil); };
    spec.pads = {{at(400), at(400)}, {at(c.bx), at(c.by)}, {at(c.lx), at(c.ly)}};
    spec.links = {{0, 1}};
    return spec;
}

} // namespace routetest
