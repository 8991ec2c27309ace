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
#include <string>
#include <vector>

namespace drctest {
namespace {

using BatchRun = DrcFixture;

// Working on a copy in the fixture's own folder leaves the shared board as it is. The count is
// taken twice, from the tool's printed line and from the header of the saved board once this
// process has opened it, so a run that counts markers but does not save them fails here.
TEST_F(BatchRun, TheFlowBoardIsCheckedThroughTheEngineHostAndItsMarkersSaved) {
    const auto flow = dir.path() / "flow.qel";
    std::filesystem::copy_file(TSN_FLOW_BOARD, flow);
    const auto result = tsn::test::runTool({PCB_DRC_RUN, flow.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::smatch m;
    // No option word was passed, so 0x26E in this line is the set the tool chose by itself. The
    // match is asserted because m[1] is read next, and m points into result.output, which has to
    // outlive it.
    ASSERT_TRUE(std::regex_search(result.output, m, std::regex("options 0x26E\\): (\\d+) error markers")))
        << result.output;
    const int printed = std::stoi(m[1]);
    ASSERT_EQ(host->open(flow.string()), 1);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.errorCount, printed) << "the markers were saved with the board";
    EXPECT_EQ(h.strategyIndex, 0) << "the batch ended";
}

// What does not name a board or an option word is refused with its reason, and the board is
// left as it was: options that do not parse never run as 0.
TEST_F(BatchRun, BadPathsAndOptionsAreRefusedAndTheBoardIsLeftAsItWas) {
    const auto flow = dir.path() / "flow.qel";
    std::filesystem::copy_file(TSN_FLOW_BOARD, flow);
    const std::string before = tsn::test::readFile(flow);
    const auto junk = dir.path() / "junk.qel";
    tsn::test::writeFile(junk, "not a board\n");
    struct Run {
        std::vector<std::string> args;
        int exitCode;
        const char* reason;
    };
    // Exit code 2 goes with a missing or unusable argument, 1 with a path that holds no board to
    // open. A well-formed number can be refused too: 0x400 is out of range, and the twenty nines
    // exceed even 64 bits.
    const Run runs[] = {
        {{""}, 2, "no board file given"},
        {{(dir.path() / "missing.qel").string()}, 1, "missing.qel' was not found."},
        {{junk.string()}, 1, "The design could not be opened."},
        {{flow.string(), "abc"}, 2, "\"abc\""},
        {{flow.string(), "x26E"}, 2, "\"x26E\""},
        {{flow.string(), "0x26E!"}, 2, "\"0x26E!\""},
        {{flow.string(), ""}, 2, "\"\""},
        {{flow.string(), "-1"}, 2, "\"-1\""},
        {{flow.string(), "0x400"}, 2, "\"0x400\""},
        {{flow.string(), "99999999999999999999"}, 2, "\"99999999999999999999\""},
    };
    for (const Run& run : runs) {
        std::vector<std::string> argv{PCB_DRC_RUN};
        argv.insert(argv.end(), run.args.begin(), run.args.end());
        const tsn::test::ToolResult r = tsn::test::runTool(argv);
        const std::string shown = run.args.size() > 1 ? run.args[1] : run.args[0];
        EXPECT_EQ(r.exitCode, run.exitCode) << shown << ": " << r.output;
        EXPECT_NE(r.output.find(run.reason), std::string::npos) << shown << ": " << r.output;
    }
    // Compared before the decimal run below, because that run is accepted and a completed check
    // saves its markers into the file.
    EXPECT_EQ(tsn::test::readFile(flow), before);
    // 622 is 2*256 + 6*16 + 14, so the decimal word must be reported as 0x26E.
    const tsn::test::ToolResult decimal = tsn::test::runTool({PCB_DRC_RUN, flow.string(), "622"});
    EXPECT_EQ(decimal.exitCode, 0) << decimal.output;
    EXPECT_NE(decimal.output.find("(options 0x26E)"), std::string::npos) << decimal.output;
}

// The 40 mil pads sit 45 mil apart, which leaves a gap of 5 mil.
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
    // Markers that piled up would make four here.
    EXPECT_EQ(host->command(30246), 1);
    EXPECT_EQ(markers().size(), 2u) << "a re-check replaces its markers";
}

} // namespace
} // namespace drctest
