// The engine's command-line tools on paths that name no board: an empty path, a missing file and
// a file that is no board each end with an exit code and the reason, never an abort.
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BadPath {
    const char* what;
    std::string path;
    int exitCode;
    const char* reason;
};

TEST(EngineTools, APathThatNamesNoBoardIsRefusedWithItsReason) {
    tsn::test::TempDir dir("pcb-engine-tools-");
    const auto junk = dir.path() / "junk.qel";
    tsn::test::writeFile(junk, "not a board\n");
    const BadPath cases[] = {
        {"empty", "", 2, "no board file given"},
        {"missing", (dir.path() / "missing.qel").string(), 1, "missing.qel' was not found."},
        {"no board", junk.string(), 1, "The design could not be opened."},
    };
    for (const char* tool : {PCB_STATISTICS, PCB_ENGINE_RUN}) {
        for (const BadPath& c : cases) {
            const tsn::test::ToolResult r = tsn::test::runTool({tool, c.path});
            EXPECT_EQ(r.exitCode, c.exitCode) << tool << ", " << c.what << ": " << r.output;
            EXPECT_NE(r.output.find(c.reason), std::string::npos)
                << tool << ", " << c.what << ": " << r.output;
        }
    }
}

} // namespace
