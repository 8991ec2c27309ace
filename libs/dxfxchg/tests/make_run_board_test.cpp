// The board that `make run` builds from the bundled schematic, exported to DXF: ezdxf reads it
// strictly with a clean audit, and every mapped layer holds the board's objects.
#include "dxf_entry.h"
#include "dxf_runtime.h"
#include "dxf_units.h"
#include "schematic_flow.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"

#include "tsn_test/support.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace boarddb;

// Runs the program through env with --chdir, so bare names such as top.asc resolve in the scratch
// folder while the test's own working directory stays as it was.
tsn::test::ToolResult runInFolder(const fs::path& work, const char* program, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"env", "--chdir=" + work.string(), program};
    argv.insert(argv.end(), args.begin(), args.end());
    return tsn::test::runTool(argv);
}

TEST(MakeRunBoard, ItsDrawingReadsInEzdxfWithTheBoardsObjectsOnTheMappedLayers) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    tsn::test::TempDir work("dxf-board-");
    // The example is copied so that the tools write beside the copies and leave the source tree
    // untouched.
    for (const auto& e : fs::directory_iterator(tsn::test::projectDir() / "examples" / "twolevel"))
        fs::copy_file(e.path(), work.path() / e.path().filename());
    const walkthrough::schematicNetlist net = walkthrough::writeSchematicNetlist(work.path() / "top.sch", 1700000000);
    ASSERT_EQ(net.openStatus, 0);
    // The order of the steps matters: top.mnl is named here and again for the ECO program, which
    // also needs top.qel copied from the template before it starts.
    ASSERT_EQ(runInFolder(work.path(), ASCIIXCHG_PROGRAM, {"-b", "top.asc", "top.mnl", "top.log"}).exitCode, 0);
    fs::copy_file(ECO_TEMPLATE, work.path() / "top.qel");
    ASSERT_EQ(runInFolder(work.path(), ECOEDITOR_PROGRAM, {"-b", "-k", "top.qel", "&FILE", "top.mnl", "top.qel"}).exitCode,
              0);

    ASSERT_EQ(DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "dxfxchg_board_tests"), 1);
    ASSERT_EQ(DbLoad((work.path() / "top.qel").c_str(), DbLoadDesign), 1);
    DbRec h{};
    DbGet(&h);
    // What the mapping file puts on each layer: components, unrouted connections on layer 0,
    // the board outline, and the other obstacles of layer 0 placed with their components.
    int connections = 0, outlines = 0, otherObstacles = 0;
    // Both loops below reuse this one buffer, so it takes the larger of the two record sizes.
    std::vector<uint8_t> buf(ObsRec::bufferSize > ConnRec::bufferSize ? ObsRec::bufferSize : ConnRec::bufferSize);
    // Records are numbered from 1, so the count itself is the last valid number.
    for (int32_t c = 1; c <= h.connCount; ++c) {
        ConnGet(c, buf.data());
        // The comparison adds 1 or 0. Corner counts of 2, 0 and 3 give two connections, since
        // fewer than two corners make no line to draw.
        connections += getField(buf.data(), ConnRec::cornerCount) >= 2;
    }
    int32_t outlineBox[4] = {};
    for (int32_t o = 1; o <= h.obsCount; ++o) {
        ObsGet(o, buf.data());
        // Obstacles with an owner are left out of both tallies.
        if (getField(buf.data(), ObsRec::owner) > 0)
            continue;
        if (getField(buf.data(), ObsRec::obsKind) == ObsKindBoardOutline) {
            ++outlines;
            // The box starts inside out, so the first corner sets all four sides. The order is min
            // x, min y, max x, max y, the order in which the bounds are compared at the end.
            outlineBox[0] = outlineBox[1] = INT32_MAX;
            outlineBox[2] = outlineBox[3] = INT32_MIN;
            for (int32_t i = 0; i < getField(buf.data(), ObsRec::cornerCount); ++i) {
                const uint8_t* k = element(buf.data(), ObsRec::corners, i);
                outlineBox[0] = std::min(outlineBox[0], getField(k, ObsCorner::x));
                outlineBox[1] = std::min(outlineBox[1], getField(k, ObsCorner::y));
                outlineBox[2] = std::max(outlineBox[2], getField(k, ObsCorner::x));
                outlineBox[3] = std::max(outlineBox[3], getField(k, ObsCorner::y));
            }
        } else
            ++otherObstacles;
    }
    // Without components the layer comparison could pass emptily, because count gives 0 for a
    // layer that the report does not name.
    ASSERT_GT(h.compCount, 0);
    ASSERT_EQ(outlines, 1);

    const fs::path dxf = work.path() / "top.dxf";
    dxfxchg::runtime().overwriteAllowed = true;
    dxfxchg::settings().outputName = dxf.string();
    dxfxchg::settings().mappingFile = DXF_MAPPING;
    ASSERT_EQ(dxfxchg::RunTranslation(1), 1) << dxfxchg::runtime().log;
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "check_export.py").string(), dxf.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("\"errors\": 0"), std::string::npos) << r.output;
    // Reads the number after the first "layer": in the report. The two quotes, colon and space add
    // 4 to the name's length, so for OUTLINE the digits start 11 characters on.
    auto count = [&](const std::string& layer) {
        const size_t at = r.output.find("\"" + layer + "\": ");
        return at == std::string::npos ? 0 : std::atoi(r.output.c_str() + at + layer.size() + 4);
    };
    EXPECT_EQ(count("COMPONENTS_TOP") + count("COMPONENTS_BOTTOM"), h.compCount) << r.output;
    EXPECT_EQ(count("RATSNEST"), connections) << r.output;
    EXPECT_EQ(count("OUTLINE"), 1) << r.output;
    EXPECT_EQ(count("KEEPOUT_ALL"), otherObstacles) << r.output;
    // The outline's polygon (shapely) has the board outline's extents, in inches.
    char bounds[200];
    std::snprintf(bounds, sizeof bounds, "\"layer\": \"OUTLINE\", \"area\": ");
    const size_t at = r.output.find(bounds);
    ASSERT_NE(at, std::string::npos) << r.output;
    double b[4] = {};
    // The search starts at the outline's entry, so bounds printed earlier for other polygons are
    // passed over. The text sought is 11 characters long, which is the offset used below.
    const size_t open = r.output.find("\"bounds\": [", at);
    ASSERT_EQ(std::sscanf(r.output.c_str() + open + 11, "%lf, %lf, %lf, %lf", &b[0], &b[1], &b[2], &b[3]), 4);
    // Even indexes are x and odd ones y, each taken relative to its datum. With a datum of 1000
    // and 0.001 inches per base unit, a side at 3000 is expected at 2.0.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(b[i], (outlineBox[i] - (i % 2 ? h.datumY : h.datumX)) * h.inchesPerBase, 1e-9) << i;
    DeleteActiveDatabase();
}

} // namespace
