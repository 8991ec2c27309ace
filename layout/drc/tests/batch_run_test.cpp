// The batch check of the flow's board through the headless engine host: the route-mode check
// command starts the check sweep, the markers are saved with the board and the tool prints
// their count.
#include "drc_board.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "pcb/commands.h"
#include "pcb/drc/drc_report.h"

#include <filesystem>
#include <regex>

namespace drctest {
namespace {

using BatchRun = DrcFixture;

TEST_F(BatchRun, TheFlowBoardIsCheckedThroughTheEngineHostAndItsMarkersSaved) {
    const auto flow = dir.path() / "flow.qel";
    std::filesystem::copy_file(TSN_FLOW_BOARD, flow);
    const auto result = tsn::test::runTool({PCB_DRC_RUN, flow.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(result.output, m, std::regex("options 0x26E\\): (\\d+) error markers")))
        << result.output;
    const int printed = std::stoi(m[1]);
    ASSERT_EQ(host->open(flow.string()), 1);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.errorCount, printed) << "the markers were saved with the board";
    EXPECT_EQ(h.strategyIndex, 0) << "the batch ended";
}

TEST_F(BatchRun, TheCheckCommandsOfTheEditingModeRunTheChecks) {
    const int fp = board.footprint({{0, 0}}, board.smd);
    board.component(fp, 1000 * kMil, 1000 * kMil);
    board.component(fp, 1045 * kMil, 1000 * kMil);
    host->window().mode = pcb::ModeArtwork;
    pcb::drcState().options = 0;
    EXPECT_EQ(host->command(pcb::cmd::BatchCheck), 1);
    EXPECT_TRUE(markers().empty()) << "the enabled checks do not include spacing";
    EXPECT_EQ(host->command(30246), 1);
    EXPECT_EQ(markers().size(), 2u) << "the spacing check marks the pad pair from both pads";
    EXPECT_EQ(host->command(30246), 1);
    EXPECT_EQ(markers().size(), 2u) << "a re-check replaces its markers";
}

} // namespace
} // namespace drctest
