// The export, checked by an outside reader: the drawing reads strictly in ezdxf with a clean
// audit, and each mapped layer holds the board's objects at their places (shapely).
#include "dxf_entry.h"
#include "dxf_fixture.h"
#include "dxf_runtime.h"
#include "dxf_writer.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/file_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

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
    tsn::test::TempDir dir{"dxf-", true}; // the run log goes to the current folder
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
    tsn::test::TempDir dir{"dxf-", true}; // the run log goes to the current folder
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

namespace {

using namespace boarddb;

// Layer 5 (DRL) is the padstacks' drill layer (untyped, the last layer is, as in the shipped
// templates), and layer 4 gets the drill drawing's nickname.
void makeDrillLayers(bool typed = true) {
    uint8_t r[LevRec::size];
    LevGet(5, r);
    setField(r, LevRec::flags, int16_t(getField(r, LevRec::flags) | (typed ? LevFlagReference : 0)));
    LevPut(5, r);
    LevGet(4, r);
    setField(r, LevRec::nickname, int32_t(NameCreate("DRD")));
    LevPut(4, r);
}

// A component of the given pads, each with its own through padstack of the drill radius on the
// drill layer.
void addDrilledPads(const std::vector<int32_t>& drillRadii, int32_t drillLayer = 5) {
    const int32_t n = int32_t(drillRadii.size());
    std::vector<uint8_t> s(size_t(SymRec::sizeFor(n)));
    setField(s.data(), SymRec::name, int32_t(NameCreate("DRILLED")));
    setField(s.data(), SymRec::padCount, int16_t(n));
    for (int32_t i = 0; i < n; ++i) {
        std::vector<uint8_t> t(ThruRec::size);
        setField(t.data(), ThruRec::name, int32_t(NameCreate(("D" + std::to_string(i)).c_str())));
        for (int32_t lev : {1, 2, drillLayer}) {
            const int32_t e = lev == drillLayer ? drillRadii[size_t(i)] : drillRadii[size_t(i)] + 1200;
            uint8_t* d = element(t.data(), ThruRec::pads, lev);
            setBox(d, ThruPad::extents, {e, e, e, e});
            setField(d, ThruPad::shape, ThruShapeRound);
        }
        const int32_t ps = ThruCreate();
        ThruPut(ps, t.data());
        uint8_t* p = element(s.data(), SymRec::pads, i);
        setField(p, SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        setField(p, SymPad::x, 6000 * i);
        setField(p, SymPad::padstack, int16_t(ps));
    }
    const int32_t fp = SymCreate();
    SymPut(fp, s.data());
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate("J9")));
    setField(c, CompRec::footprint, int16_t(fp));
    setField(c, CompRec::x, 120000);
    setField(c, CompRec::y, 120000);
    const int32_t id = CompCreate();
    CompPut(id, c);
}

constexpr const char* kPlotMapping = "[VERSION]\nINI_VERSION = 2.00\n[LAYER]\nTOP = COPPER_TOP\nSSBOT = DRILLS\n"
                                    "NOWHERE = LOST\n[MECHANICAL]\nBOARD_OUTLINE = OUTLINE\n";

// Projection plots of the design into DIR/plots.dxf with a mapping file of the given text.
int writeProjectionPlots(const fs::path& dir, const std::string& mappingText) {
    const fs::path mapping = dir / "plots.ini";
    tsn::test::writeFile(mapping, mappingText);
    dxfxchg::settings().outputName = (dir / "plots.dxf").string();
    dxfxchg::settings().mappingFile = mapping.string();
    dxfxchg::settings().projectionPlots = true;
    const int result = dxfxchg::RunTranslation(1);
    dxfxchg::settings().projectionPlots = false;
    return result;
}

// The projection plots as ezdxf reads them, after a clean audit.
std::string plotReport(const std::string& mappingText) {
    tsn::test::TempDir dir{"dxf-", true}; // the run log goes to the current folder
    const int result = writeProjectionPlots(dir.path(), mappingText);
    EXPECT_EQ(result, 1) << dxfxchg::runtime().log;
    std::string report;
    EXPECT_TRUE(result == 1 && runScript("check_export.py", {(dir.path() / "plots.dxf").string()}, report)) << report;
    EXPECT_NE(report.find("\"errors\": 0"), std::string::npos) << report;
    return report;
}

TEST_F(DxfExportTest, ProjectionPlotsFlattenLayersAndDrawOneDrillPlotPerSpan) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    makeBoard();
    makeDrillLayers();
    addDrilledPads({1200, 1200, 1800});
    const std::string before = dumpDxfDesign();
    const std::string report = plotReport(kPlotMapping);
    // TOP: two pads of U1, three of J9 and the keep-out.
    EXPECT_NE(report.find("\"COPPER_TOP\": 6"), std::string::npos) << report;
    // The drill plot: the chart (19 lines, 12 texts), the board outline, and the two sizes'
    // symbols from the stroke font, the first free ones (a plus and a cross, two strokes each),
    // at the three holes and in the chart.
    EXPECT_NE(report.find("\"DRLDWG_THRUHOLE\": 42"), std::string::npos) << report;
    EXPECT_NE(report.find("\"texts\": [\"THRUHOLES from TOP to BOT\", \"SYM\", \"DIAMETER\", \"TOL\", \"QTY\", "
                          "\"PLATED\", \"0.040\", \"2\", \"0.060\", \"1\", \"TOTAL\", \"3\"]"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("LOST"), std::string::npos) << report;
    EXPECT_EQ(dumpDxfDesign(), before);
}

// A board of the shipped templates types no layer as the drill layer: its holes are on its last
// layer, and the drill plot is drawn from there.
TEST_F(DxfExportTest, ADrillLayerUntypedIsTheLastLayer) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    makeBoard();
    makeDrillLayers(false);
    DbRec h{};
    DbGet(&h);
    addDrilledPads({1200, 1200, 1800}, h.layerCount);
    const std::string report = plotReport(kPlotMapping);
    EXPECT_NE(report.find("\"DRLDWG_THRUHOLE\": 42"), std::string::npos) << report;
}

// The design's drill table: sizes it lists keep their symbol and texts, entries of sizes the
// plot does not have are left out (their symbols free again), new sizes take the first free
// symbol; the design's own chart is replaced by the plot's, and the design stays as it was.
TEST_F(DxfExportTest, DrillPlotsFollowTheDesignsDrillTable) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    makeDrillLayers();
    addDrilledPads({1200, 1200, 1800, 2400});
    DbRec h{};
    DbGet(&h);
    uint8_t* image = reinterpret_cast<uint8_t*>(&h);
    const struct {
        int32_t radius;
        uint8_t symbol, flags;
        const char* tolerance;
    } table[] = {{700, 139, 0, ""}, {1800, 'C', 0, "+-0.05"}, {2400, 200, 0, ""}};
    setField(image, DrillEntry::count, uint8_t(3));
    for (int i = 0; i < 3; ++i) {
        uint8_t* e = image + DrillEntry::entries.at(i + 1);
        setField(e, DrillEntry::length, table[i].radius);
        setField(e, DrillEntry::symbol, table[i].symbol);
        setField(e, DrillEntry::secondName, *table[i].tolerance ? int32_t(NameCreate(table[i].tolerance)) : 0);
    }
    DbPut(&h);
    // An old chart of the design: a line and a text on the drill drawing layer.
    addObstacle(boarddb::ObsKindDetail, 4, {{0, 0}, {60000, 0}}, 600, 0x801);
    const int32_t old = addText("OLD CHART", 4, 0, 0);
    uint8_t t[TextRec::size];
    TextGet(old, t);
    setField(t, TextRec::flags, uint8_t(getField(t, TextRec::flags) | 0x40));
    TextPut(old, t);
    DbGet(&h);
    const std::vector<uint8_t> header(image, image + sizeof h);
    const std::string report = plotReport("[VERSION]\nINI_VERSION = 2.00\n[LAYER]\nSSBOT = DRILLS\n");
    // 1200 (new) takes 138, the first free symbol; 1800 keeps C and its tolerance; 2400's
    // stored symbol is not one and it gets 139, freed by the entry of 700 that is left out.
    EXPECT_NE(report.find("\"texts\": [\"THRUHOLES from TOP to BOT\", \"SYM\", \"DIAMETER\", \"TOL\", \"QTY\", "
                          "\"PLATED\", \"0.040\", \"2\", \"C\", \"0.060\", \"+-0.05\", \"1\", \"0.080\", \"1\", "
                          "\"TOTAL\", \"4\", \"C\"]"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("OLD CHART"), std::string::npos) << report;
    EXPECT_NE(dxfxchg::runtime().log.find("no valid drill drawing symbol (200)"), std::string::npos)
        << dxfxchg::runtime().log;
    DbGet(&h);
    EXPECT_EQ(std::vector<uint8_t>(image, image + sizeof h), header);
}

TEST_F(DxfExportTest, MoreDrillSizesThanSymbolsAreRefused) {
    makeDrillLayers();
    std::vector<int32_t> radii;
    for (int i = 0; i < 47; ++i)
        radii.push_back(600 + 60 * i);
    addDrilledPads(radii);
    tsn::test::TempDir dir{"dxf-", true}; // the run log goes to the current folder
    EXPECT_EQ(writeProjectionPlots(dir.path(), "[VERSION]\nINI_VERSION = 2.00\n[LAYER]\nSSBOT = DRILLS\n"), 0);
    EXPECT_NE(dxfxchg::runtime().log.find("has 47 drill sizes"), std::string::npos) << dxfxchg::runtime().log;
    EXPECT_FALSE(fs::exists(dir.path() / "plots.dxf"));
}

} // namespace
