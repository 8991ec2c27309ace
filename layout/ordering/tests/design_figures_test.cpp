// The board's figures that the technology analysis compares, measured through BoardDb by the
// shell, against board_figures.py, which reads the saved record file on its own.
#include "pcb/shell/ordering_figures.h"

#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace boarddb;

// Both sides are rendered as the same kind of line, so one string comparison covers all the
// figures and a failure prints them together. The width is forced to 0 when the board has no nets,
// which keeps whatever the field then holds out of the comparison.
std::string measured(const pcb::ordering::DesignFigures& d) {
    char line[512];
    std::snprintf(line, sizeof line, "layers=%d outlines=%s x=%.6f y=%.6f area=%.6f nets=%s minwidth=%.6f drills=%d\n",
                  d.copperLayers, d.cutouts ? "many" : "one", d.xExtent, d.yExtent, d.boardArea,
                  d.hasNets ? "some" : "none", d.hasNets ? d.minTraceWidth : 0.0, d.drillSizeCount);
    return line;
}

// The reader's line in the same words (outline and net counts reduced to what the analysis uses).
std::string independent(const fs::path& board) {
    const tsn::test::ToolResult r =
        tsn::test::runTool({tsn::test::pythonProgram(), (tsn::test::sourceDir() / "board_figures.py").string(),
                            board.string()});
    // A non-fatal check: the function returns a string, so a fatal gtest assertion can't be used
    // here. The script's output is added to explain the failure.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    int layers = 0, outlines = 0, nets = 0, drills = 0;
    double x = 0, y = 0, area = 0, width = 0;
    // Variables that sscanf does not reach keep their 0, so a malformed line normally shows up as
    // a mismatch in the caller.
    std::sscanf(r.output.c_str(), "layers=%d outlines=%d x=%lf y=%lf area=%lf nets=%d minwidth=%lf drills=%d", &layers,
                &outlines, &x, &y, &area, &nets, &width, &drills);
    char line[512];
    std::snprintf(line, sizeof line, "layers=%d outlines=%s x=%.6f y=%.6f area=%.6f nets=%s minwidth=%.6f drills=%d\n",
                  layers, outlines > 1 ? "many" : "one", x, y, area, nets ? "some" : "none", width, drills);
    return line;
}

struct DesignFigures : ::testing::Test {
    static void SetUpTestSuite() {
        // The function-local static makes DllInit run once per process, even if gtest sets the
        // suite up again for a repeated run.
        static const bool bound = DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "pcb_ordering_tests") == 1;
        ASSERT_TRUE(bound);
    }
    tsn::test::TempDir dir{"tsn-figures-"};
};

TEST_F(DesignFigures, TheFlowBoardMeasuresAsItsRecordsSay) {
    TSN_REQUIRE_PYTHON("struct");
    const fs::path board = dir / "top.qel";
    // The database is opened from a copy in the temporary directory, and the script reads that
    // same copy.
    fs::copy_file(TSN_FLOW_BOARD, board);
    ASSERT_EQ(DbLoad(board.string().c_str(), DbLoadDesign), 1);
    const pcb::ordering::DesignFigures d = pcb::orderingDesignFigures();
    EXPECT_EQ(measured(d), independent(board));
    DeleteActiveDatabase();
}

// A generated board: outlines (one or two, so cut-outs) and nets of random widths, saved and
// measured both ways.
TEST_F(DesignFigures, GeneratedBoardsMeasureAsTheirRecordsSay) {
    TSN_REQUIRE_PYTHON("struct");
    // The fixed seed gives the same sequence on each run, so a failing round can be reproduced.
    std::mt19937 random(20261216);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const fs::path board = dir / ("gen" + std::to_string(round) + ".qel");
        ASSERT_NE(CreateDatabase(board.string().c_str()), 0);
        DbRec h;
        DbGet(&h);
        // Rounds 0 to 5 get 2, 3, 4, 2, 3 and 4 layers. The count is stored before DbInit, and
        // h.layerCount also bounds the layer loop below.
        h.layerCount = int16_t(2 + round % 3);
        DbPut(&h);
        ASSERT_EQ(DbInit(), 0);
        for (int layer = 1; layer <= h.layerCount; ++layer) {
            uint8_t lev[LevRec::size] = {};
            LevGet(layer, lev);
            // Some layers copper (routing or plane), some documentation only.
            const int16_t flags[] = {LevFlagRouting, LevFlagPlane, 0x4};
            // The draw is independent for each layer, so a board may end up with fewer copper
            // layers than layerCount, or with none.
            setField(lev, LevRec::flags, flags[random() % 3]);
            LevPut(layer, lev);
        }
        // Even rounds get one outline and odd rounds two, which covers both the "one" and the
        // "many" wording.
        const int outlines = 1 + round % 2;
        for (int o = 0; o < outlines; ++o) {
            std::vector<uint8_t> obs(ObsRec::bufferSize);
            const int32_t x0 = int32_t(random() % 50000), y0 = int32_t(random() % 50000);
            const int32_t w = 10000 + int32_t(random() % 400000), hgt = 10000 + int32_t(random() % 300000);
            // Five corners describe a closed rectangle: the last repeats the first.
            const int32_t xs[] = {x0, x0 + w, x0 + w, x0, x0}, ys[] = {y0, y0, y0 + hgt, y0 + hgt, y0};
            for (int i = 0; i < 5; ++i) {
                setField(obs.data() + ObsRec::corners.at(i), ObsCorner::x, xs[i]);
                setField(obs.data() + ObsRec::corners.at(i), ObsCorner::y, ys[i]);
            }
            setField(obs.data(), ObsRec::cornerCount, int16_t(5));
            setField(obs.data(), ObsRec::obsKind, ObsKindBoardOutline);
            setField(obs.data(), ObsRec::net, ObsRec::noNet);
            ObsPut(ObsCreate(), obs.data());
        }
        // Round 0 creates no nets and so reaches the "none" case; round 5 creates five. Widths run
        // from 300 to 2299.
        for (int n = 0; n < round; ++n) {
            uint8_t net[NetRec::size] = {};
            setField(net, NetRec::width, int32_t(300 + random() % 2000));
            NetPut(NetCreate(), net);
        }
        // The script reads the file, so the board must be saved before the two results are
        // compared.
        ASSERT_EQ(DbSave(board.string().c_str(), 0), 1);
        const pcb::ordering::DesignFigures d = pcb::orderingDesignFigures();
        EXPECT_EQ(measured(d), independent(board));
        // Drops this round's database before the next round creates its own.
        DeleteActiveDatabase();
    }
}

} // namespace
