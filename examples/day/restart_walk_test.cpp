// The day's last step: both programs started again on what the day left. NimbCapture opens
// day.sch in its window and is quit; NimbPCB, the real program, opens day.qel and describes it.
// Neither start changes a file, and outside readers find the design and the board as the steps
// kept them (restart_check.py: a snapshot a step did not keep is skipped with a message).
#include "capture_walk.h"
#include "day_walk.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace capture {
namespace {

namespace fs = std::filesystem;

struct dayFolders {
    dayFolders() { tsn::day::useDay(); }
};

struct dayRestart : ::testing::Test {
    dayFolders folders;
    captureWalk walk;
};

TEST_F(dayRestart, BothProgramsFindTheDayAsItWasLeft) {
    const fs::path design = tsn::day::schematicFile(), board = tsn::day::boardFile();
    ASSERT_TRUE(fs::exists(design)) << "the earlier steps left no day.sch";
    ASSERT_TRUE(fs::exists(board)) << "the earlier steps left no day.qel";
    const std::string designBefore = tsn::test::readFile(design), boardBefore = tsn::test::readFile(board);

    // NimbCapture on the design, as the designer starts it again, then File > Exit.
    ASSERT_NO_FATAL_FAILURE(walk.start({design.string()}));
    EXPECT_NE(walk.child().GetTitle().utf8_string().find("day.sch"), std::string::npos)
        << walk.child().GetTitle();
    walk.shot("day_restart_schematic.png");
    walk.stop();
    EXPECT_TRUE(walk.boxes.texts.empty()) << walk.boxes.texts.front();

    // NimbPCB on the board: -b opens it without a window and describes it.
    const auto pcb = tsn::test::runTool({NIMBPCB_PROGRAM, "-b", board.string()});
    EXPECT_EQ(pcb.exitCode, 0) << pcb.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(pcb.output, m, std::regex(R"((\d+) components, (\d+) nets)")))
        << pcb.output;
    // As many components as the board's records hold, read by the outside reader.
    const auto read =
        tsn::test::runTool({"python3", (tsn::test::projectDir() / "examples/day/day_board.py").string(),
                            "same", board.string(), board.string()});
    size_t components = 0;
    for (size_t at = read.output.find("\ncomponent "); at != std::string::npos;
         at = read.output.find("\ncomponent ", at + 1))
        ++components;
    EXPECT_EQ(m[1], std::to_string(components)) << pcb.output << read.output;

    EXPECT_EQ(tsn::test::readFile(design), designBefore) << "starting NimbCapture changed day.sch";
    EXPECT_EQ(tsn::test::readFile(board), boardBefore) << "starting NimbPCB changed day.qel";
    const fs::path library = tsn::day::installFolder() / "Tessarine" / "1.1" / "library";
    const auto check = tsn::test::runTool(
        {"python3", (tsn::test::projectDir() / "examples/day/restart_check.py").string(), design.string(),
         board.string(), library.string(), tsn::day::keptFolder().string()});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    std::cout << check.output;
}

} // namespace
} // namespace capture
