// The export, checked by an outside reader: the drawing reads strictly in ezdxf with a clean
// audit, and each mapped layer holds the board's objects at their places (shapely).
#include "dxf_entry.h"
#include "dxf_fixture.h"
#include "dxf_runtime.h"
#include "dxf_writer.h"

#include "boarddb/database.h"
#include "boarddb/obs_rec.h"

#include "platform/atomic_file.h"
#include "tsn_test/support.h"

namespace {

using namespace dxftest;
namespace fs = std::filesystem;

class DxfExportTest : public DxfDesignTest {
protected:
    void makeBoard() {
        // 1 inch is 60000 base units.
        addObstacle(boarddb::ObsKindBoardOutline, 0,
                    {{60000, 60000}, {300000, 60000}, {300000, 240000}, {60000, 240000}, {60000, 60000}}, 600);
        addObstacle(boarddb::ObsKindTraceKeepout, 1,
                    {{120000, 120000}, {180000, 120000}, {180000, 180000}, {120000, 180000}, {120000, 120000}});
        addComponent("U1", 150000, 90000, {{0, 0}, {6000, 0}});
        addText("A\nB^C", 3, 70000, 70000);
    }
    int exportTo(const fs::path& out) {
        dxfxchg::settings().outputName = out.string();
        dxfxchg::settings().mappingFile = mappingFile().string();
        return dxfxchg::RunTranslation(1);
    }
};

TEST_F(DxfExportTest, TheBoardReadsInEzdxfWithItsObjectsOnTheirLayers) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    makeBoard();
    tsn::test::TempDir dir;
    const fs::path out = dir.path() / "board.dxf";
    ASSERT_EQ(exportTo(out), 1) << dxfxchg::runtime().log;
    std::string report;
    ASSERT_TRUE(runScript("check_export.py", {out.string()}, report)) << report;
    EXPECT_NE(report.find("\"errors\": 0"), std::string::npos) << report;
    EXPECT_NE(report.find("\"OUTLINE\": 1"), std::string::npos) << report;
    EXPECT_NE(report.find("\"KEEPOUT_TOP\": 1"), std::string::npos) << report;
    EXPECT_NE(report.find("\"COMPONENTS_TOP\": 1"), std::string::npos) << report;
    EXPECT_NE(report.find("\"SSTOP\": 1"), std::string::npos) << report;
    // The outline is 4 by 3 inches from (1, 1); the keep-out 1 inch square.
    EXPECT_NE(report.find("{\"layer\": \"OUTLINE\", \"area\": 12.0, \"bounds\": [1.0, 1.0, 5.0, 4.0]}"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("{\"layer\": \"KEEPOUT_TOP\", \"area\": 1.0, \"bounds\": [2.0, 2.0, 3.0, 3.0]}"),
              std::string::npos)
        << report;
    // A line feed in a text cannot start a group of its own.
    const std::string text = tsn::test::readFile(out);
    EXPECT_NE(text.find("\r\nA^JB^ C\r\n"), std::string::npos);
    EXPECT_EQ(dxfxchg::TempFilesOpen(), 0);
}

TEST_F(DxfExportTest, AFailedWriteLeavesTheOldFileAndAMissingMappingFails) {
    makeBoard();
    tsn::test::TempDir dir;
    const fs::path out = dir.path() / "board.dxf";
    tsn::test::writeFile(out, "old drawing");
    {
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Write);
        EXPECT_EQ(exportTo(out), 0);
    }
    EXPECT_EQ(tsn::test::readFile(out), "old drawing");
    dxfxchg::settings().mappingFile = (dir.path() / "none.ini").string();
    dxfxchg::settings().outputName = out.string();
    EXPECT_EQ(dxfxchg::RunTranslation(1), 0);
    EXPECT_NE(dxfxchg::runtime().log.find("Unable to open"), std::string::npos);
    EXPECT_EQ(tsn::test::readFile(out), "old drawing");
}

TEST(DxfWriterNames, BlockNamesAreCleanAndUnique) {
    EXPECT_EQ(dxfxchg::SanitizeBlockName("padstack_R 1.5x2"), "padstack_R_1_5x2");
    EXPECT_EQ(dxfxchg::SanitizeBlockName(std::string(40, 'A')).size(), 31u);
    const std::vector<std::string> table{"", "padstack_P1", ""};
    EXPECT_EQ(dxfxchg::UniqueBlockName(table, 2, "padstack_p1", "x"), "padstack_p1_2");
    EXPECT_EQ(dxfxchg::UniqueBlockName({"", std::string(31, 'B')}, 0, std::string(31, 'B'), "x"),
              std::string(29, 'B') + "_2");
}

} // namespace
