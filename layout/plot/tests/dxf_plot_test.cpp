// DXF plots read by ezdxf (strictly, with a clean audit and a layer table that names every
// entity's layer) and their copper compared with the board's, worked out from the records.
#include "plot_fixture.h"

#include "pcb/plot/dxf_plot.h"
#include "pcb/plot/plot_commands.h"
#include "pcb/plot/plot_log.h"
#include "pcb/plot/pour_plot_services.h"
#include "pcb/pour_fill.h"
#include "pcb/preferences.h"

#include "platform/atomic_file.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/union_access.h"

#include "tsn_test/support.h"

#include "board_generator.h"

#include <cstring>
#include <set>

namespace {

using namespace plottest;
using namespace boarddb;
namespace fs = std::filesystem;

class DxfPlotTest : public PlotTest {};

// A text on layer 1 at (1200, 1200) mils.
void addText(const char* text, int16_t minutes = 0, bool mirrored = false) {
    uint8_t t[TextRec::size];
    const int32_t id = UnionCreate(DbKind::Text);
    DbDefault(DbKind::Text, t, id);
    setField(t, TextRec::layer, uint8_t(1));
    setField(t, TextRec::x, mil(1200));
    setField(t, TextRec::y, mil(1200));
    setField(t, TextRec::rotation, minutes);
    setField(t, TextRec::flags, uint8_t(mirrored ? TextFlagMirrored : 0));
    std::snprintf(reinterpret_cast<char*>(bytesAt(t, TextRec::text)), TextRec::text.size, "%s", text);
    UnionPut(DbKind::Text, id, t);
}

void expectReadable(const DxfCheck& c) {
    ASSERT_TRUE(c.ran) << c.output;
    EXPECT_EQ(jsonInt(c.output, "errors"), 0) << c.output;
    EXPECT_EQ(jsonInt(c.output, "unknown_layers"), 0) << c.output;
    EXPECT_EQ(jsonInt(c.output, "bad_layer_names"), 0) << c.output;
    EXPECT_EQ(jsonInt(c.output, "sections"), 1) << c.output;
}

TEST_F(DxfPlotTest, FlowBoardEveryLayerReadsInEzdxfAndCopperLayersEqualTheBoard) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    tsn::test::TempDir dir("plot-flow-");
    ASSERT_TRUE(loadFlowBoard(dir.path()));
    DbRec h{};
    DbGet(&h);
    pcb::ColourRulesKeeper keep;
    for (int32_t layer = 1; layer <= h.layerCount; ++layer) {
        const fs::path file = dir / (pcb::DxfLayerName(layer) + ".dxf");
        pcb::plotShowLayers({{layer, 0}});
        ASSERT_TRUE(pcb::plotDxf(file.string(), 2)) << layer;
        const bool copper = layer == LevFind("TOP") || layer == LevFind("BOTTOM");
        const DxfCheck c = checkDxf(file, copper ? copperJson(layer) : std::string());
        expectReadable(c);
        if (copper) {
            EXPECT_EQ(jsonInt(c.output, "copper_equal"), 1) << layer << " " << c.output;
            EXPECT_GT(jsonInt(c.output, "area_expected_micro"), 0) << c.output;
        }
    }
}

// Arc tracks are plotted round their bend, the shorter way round when the centre carries no
// direction: a clockwise and a counter-clockwise one added to the flow's board.
TEST_F(DxfPlotTest, ArcTracksArePlottedRoundTheirBend) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    tsn::test::TempDir dir("plot-arcs-");
    ASSERT_TRUE(loadFlowBoard(dir.path()));
    DbRec h{};
    DbGet(&h);
    const int32_t top = LevFind("TOP"), x = h.maxX + mil(300), y = h.minY + mil(300);
    for (const int turn : {1, -1}) {
        const int32_t cx = x + (turn > 0 ? 0 : mil(600));
        pcbgen::addConnection(NetCreate(), 0, 0, 0, 0,
                              {{cx + mil(200), y, top, 0, mil(12)},
                               {cx, y, top, 0, mil(12)},
                               {cx, y + turn * mil(200), 0, 0, 0}});
        DbGet(&h);
        std::vector<uint8_t> c(ConnRec::bufferSize);
        ConnGet(h.connCount, c.data());
        uint8_t* centre = element(c.data(), ConnRec::corners, 1);
        setField(centre, ConnCorner::flags,
                 uint16_t(getField(centre, ConnCorner::flags) | ConnCornerArcCentre));
        setField(c.data(), ConnRec::flags, uint16_t(getField(c.data(), ConnRec::flags) | ConnFlagArcs));
        ConnPut(h.connCount, c.data());
    }
    pcb::ColourRulesKeeper keep;
    pcb::plotShowLayers({{top, 0}});
    const fs::path file = dir / "arcs.dxf";
    ASSERT_TRUE(pcb::plotDxf(file.string(), 2));
    const DxfCheck c = checkDxf(file, copperJson(top));
    expectReadable(c);
    EXPECT_EQ(jsonInt(c.output, "copper_equal"), 1) << c.output;
}

// With the pour engine's services a ground pour is plotted as the copper it fills, far more than
// the pads it surrounds; the plot stays readable.
TEST_F(DxfPlotTest, APourIsPlottedWithTheCopperThePourEngineFills) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    tsn::test::TempDir dir("plot-pour-");
    ASSERT_TRUE(loadFlowBoard(dir.path()));
    pcb::installPourPlotServices();
    const int32_t top = LevFind("TOP");
    pcb::ColourRulesKeeper keep;
    pcb::plotShowLayers({{top, 0}});
    const fs::path before = dir / "before.dxf", after = dir / "after.dxf";
    ASSERT_TRUE(pcb::plotDxf(before.string(), 2));
    const DxfCheck pads = checkDxf(before, copperJson(top));
    expectReadable(pads);
    DbRec h{};
    DbGet(&h);
    // A pour over the left part of the board keeps the reading of its strokes short.
    const int32_t m = mil(100), right = h.minX + (h.maxX - h.minX) / 4;
    const std::vector<std::pair<int32_t, int32_t>> corners = {{h.minX - m, h.minY - m}, {h.minX - m, h.maxY + m},
                                                              {right, h.maxY + m}, {right, h.minY - m},
                                                              {h.minX - m, h.minY - m}};
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    const int32_t id = UnionCreate(DbKind::Obs);
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, ObsKindCopperPour);
    setField(o.data(), ObsRec::layer, uint8_t(top));
    setField(o.data(), ObsRec::net, int16_t(ObsRec::noNet));
    setField(o.data(), ObsRec::width, mil(10));
    setField(o.data(), ObsRec::clearance, mil(12));
    setField(o.data(), ObsRec::fillStyle, uint8_t(4));
    setField(o.data(), ObsRec::cornerCount, int16_t(corners.size()));
    for (size_t k = 0; k < corners.size(); ++k) {
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::x, corners[k].first);
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::y, corners[k].second);
    }
    UnionPut(DbKind::Obs, id, o.data());
    ASSERT_TRUE(pcb::plotDxf(after.string(), 2));
    const DxfCheck poured = checkDxf(after, copperJson(top));
    // Once the plot is over, fast screen pours draw their one-unit skeleton again.
    pcb::preferences().SKELETONPOUR = 1;
    std::set<int32_t> widths;
    pcb::PourSetSegmentOutput(
        [](int32_t, int32_t, int32_t, int32_t, int32_t w, void* seen) {
            static_cast<std::set<int32_t>*>(seen)->insert(w);
        },
        &widths);
    int interrupted = 0;
    UnionGet(DbKind::Obs, id, o.data());
    pcb::drawfillzone(o.data(), &interrupted);
    pcb::PourSetSegmentOutput(nullptr, nullptr);
    pcb::preferences().SKELETONPOUR = 0;
    EXPECT_EQ(widths, std::set<int32_t>{1});
    pcb::setPlotServices(nullptr);
    expectReadable(poured);
    EXPECT_GT(jsonInt(poured.output, "area_dxf_micro"), 3 * jsonInt(pads.output, "area_dxf_micro")) << poured.output;
}

TEST_F(DxfPlotTest, SmallBoardCopperWithTracksViasAndTurnedPadsEqualsItsRecords) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    tsn::test::TempDir dir("plot-small-");
    // Extents below 0 plot as well: the plot's lower-left corner lands on (0, 0).
    buildSmallBoard(-mil(3000), -mil(2500));
    for (const int32_t layer : {1, 2}) {
        const fs::path file = dir / ("small-" + std::to_string(layer) + ".dxf");
        pcb::plotShowLayers({{layer, 0}});
        for (const int32_t units : {2, 4}) {
            ASSERT_TRUE(pcb::plotDxf(file.string(), units));
            if (units == 4)
                continue; // the millimetre file is only read; the comparison is in inches
            const DxfCheck c = checkDxf(file, copperJson(layer));
            expectReadable(c);
            EXPECT_EQ(jsonInt(c.output, "copper_equal"), 1) << layer << " " << c.output;
        }
        expectReadable(checkDxf(file));
    }
}

TEST_F(DxfPlotTest, ATextWithALineBreakIsLeftOutAndTheFileStaysReadable) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    tsn::test::TempDir dir("plot-text-");
    buildSmallBoard();
    for (const char* s : {"GOOD", "BAD\nLINE"})
        addText(s);
    pcb::plotShowLayers({{1, 0}});
    const fs::path file = dir / "text.dxf";
    ASSERT_TRUE(pcb::plotDxf(file.string(), 2));
    const DxfCheck c = checkDxf(file);
    expectReadable(c);
    EXPECT_EQ(jsonInt(c.output, "texts"), 1) << c.output;
    ASSERT_FALSE(pcb::plotMessages().empty());
    EXPECT_NE(pcb::plotMessages().back().find("control character"), std::string::npos);
}

// A mirrored plot turns each text's run about the vertical axis before the device's turn: a
// text that runs up the board still runs up, one that runs right now runs left, and a text
// whose characters were mirrored reads forwards again.
TEST_F(DxfPlotTest, TextsInAMirroredPlotRunAsTheBoardMirrored) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    tsn::test::TempDir dir("plot-mirror-");
    buildSmallBoard();
    struct Case {
        const char* text;
        int16_t minutes;
        bool mirrored;
    };
    const Case cases[] = {{"R0", 0, false}, {"R90", 5400, false}, {"R180", 10800, false},
                          {"R270", 16200, false}, {"M90", 5400, true}, {"M0", 0, true}};
    for (const Case& c : cases)
        addText(c.text, c.minutes, c.mirrored);
    pcb::plotShowLayers({{1, 0}});
    for (const int16_t turn : {0, 90, 270}) {
        pcb::OutputDevice settings;
        settings.mirror = 1;
        settings.rotation = turn;
        const fs::path file = dir / ("mirrored-" + std::to_string(turn) + ".dxf");
        ASSERT_TRUE(pcb::plotDxf(file.string(), 2, settings));
        const DxfCheck check = checkDxf(file);
        expectReadable(check);
        for (const Case& c : cases) {
            // On the board the text runs along its rotation, half round when mirrored; the
            // mirror takes a direction d to 180 - d, and the device turns it on.
            const int run = c.minutes / 60 + (c.mirrored ? 180 : 0);
            EXPECT_EQ(jsonInt(check.output, std::string("run_") + c.text), ((180 - run + turn) % 360 + 360) % 360)
                << c.text << " turned " << turn << ": " << check.output;
        }
    }
}

TEST_F(DxfPlotTest, AFailedPlotLeavesTheOldFileAndSaysWhy) {
    tsn::test::TempDir dir("plot-fail-");
    buildSmallBoard();
    pcb::plotShowLayers({{1, 0}});
    const fs::path file = dir / "old.dxf";
    tsn::test::writeFile(file, "old content");
    for (const platform::AtomicWriteStep step :
         {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write, platform::AtomicWriteStep::Rename}) {
        pcb::plotMessagesClear();
        {
            platform::AtomicWriteFault fault(step);
            EXPECT_FALSE(pcb::plotDxf(file.string(), 2)) << int(step);
        }
        EXPECT_EQ(tsn::test::readFile(file), "old content") << int(step);
        EXPECT_FALSE(pcb::plotMessages().empty()) << int(step);
    }
    // A folder that does not exist, and a device that is not a DXF device, are refused with a message.
    pcb::plotMessagesClear();
    EXPECT_FALSE(pcb::plotDxf((dir / "missing" / "x.dxf").string(), 2));
    EXPECT_FALSE(fs::exists(dir / "missing"));
    ASSERT_EQ(pcb::plotMessages().size(), 1u);
    EXPECT_NE(pcb::plotMessages()[0].find("missing"), std::string::npos) << pcb::plotMessages()[0];
    EXPECT_FALSE(pcb::plotDxf((dir / "u.dxf").string(), 1));
    EXPECT_FALSE(fs::exists(dir / "u.dxf"));
}

TEST_F(DxfPlotTest, ObjectsBeyondTheDesignExtentsStillPlotReadably) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    tsn::test::TempDir dir("plot-beyond-");
    buildSmallBoard();
    // Extents that leave most of the board out: its objects plot beyond them, below 0 and above.
    DbRec h{};
    DbGet(&h);
    h.minX = h.minY = mil(1400);
    h.maxX = h.maxY = mil(1450);
    DbPut(&h);
    pcb::plotShowLayers({{1, 0}, {2, 0}});
    const fs::path file = dir / "beyond.dxf";
    ASSERT_TRUE(pcb::plotDxf(file.string(), 2));
    const DxfCheck c = checkDxf(file);
    expectReadable(c);
    EXPECT_GT(jsonInt(c.output, "entities"), 20) << c.output;
}

// Flashes handed straight to the device (device mils, inches out).
TEST_F(DxfPlotTest, EveryFlashShapeIsTheCopperOfItsPad) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    tsn::test::TempDir dir("plot-flash-");
    buildSmallBoard();
    auto plot = [&](const fs::path& file, const std::vector<pcb::DevFlash>& flashes) {
        pcb::OutputDevice d;
        d.deviceKind = pcb::DeviceKind::Dxf;
        d.outputFile = file.string();
        d.units = 2;
        ASSERT_EQ(pcb::DxfInit(d), 1);
        ASSERT_EQ(d.opBegin(), 1);
        for (const pcb::DevFlash& f : flashes)
            ASSERT_EQ(d.opFlash(f), 1);
        ASSERT_EQ(d.opEnd(), 1);
        ASSERT_TRUE(pcb::closeOutputFile());
    };
    auto flash = [](int16_t shape, int32_t x, int32_t y, int32_t w, int32_t h) {
        pcb::DevFlash f;
        f.shape = shape, f.x = x, f.y = y, f.width = w, f.height = h, f.layer = 1;
        return f;
    };
    const fs::path copper = dir / "flashes.dxf";
    plot(copper, {flash(pcb::FlashRound, 1000, 1000, 60, 60), flash(pcb::FlashSquare, 1200, 1000, 50, 50),
                  flash(pcb::FlashRectangle, 1400, 1000, 80, 40), flash(pcb::FlashOblong, 1600, 1000, 80, 40),
                  flash(pcb::FlashOblong, 1800, 1000, 40, 80), flash(pcb::FlashOval, 2000, 1000, 100, 30)});
    const std::string expected = "{\"circles\":[[1.0,1.0,0.03]],"
                                 "\"boxes\":[[1.175,0.975,1.225,1.025],[1.36,0.98,1.44,1.02]],"
                                 "\"strokes\":[[1.58,1.0,1.62,1.0,0.04],[1.8,0.98,1.8,1.02,0.04],"
                                 "[1.965,1.0,2.035,1.0,0.03]]}";
    const DxfCheck c = checkDxf(copper, expected);
    expectReadable(c);
    EXPECT_EQ(jsonInt(c.output, "copper_equal"), 1) << c.output;
    // A 60-mil round pad: a closed polyline 0.0300 wide through two points 0.0150 either side, bulge 1.
    const std::string text = tsn::test::readFile(copper);
    EXPECT_NE(text.find(" 70\n1\n 40\n0.0300\n 41\n0.0300\n  0\nVERTEX\n  8\nTOP\n 10\n0.9850\n 20\n1.0000\n 30\n 0.0\n 42\n  1\n"),
              std::string::npos);
    // Thermal and annular flashes read as well.
    pcb::DevFlash thermal = flash(pcb::FlashThermal, 1000, 1000, 60, 60);
    thermal.rotation = 5400;
    const fs::path rings = dir / "rings.dxf";
    plot(rings, {thermal, flash(pcb::FlashAnnular, 1300, 1000, 80, 80)});
    const DxfCheck r = checkDxf(rings);
    expectReadable(r);
    EXPECT_EQ(jsonInt(r.output, "entities"), 4 * 3 + 1) << r.output;
}

TEST_F(DxfPlotTest, AnEmptyLayerPlotsAnEmptyReadableDrawing) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    tsn::test::TempDir dir("plot-empty-");
    buildSmallBoard();
    pcb::plotShowLayers({{4, 0}});
    const fs::path file = dir / "drl.dxf";
    ASSERT_TRUE(pcb::plotDxf(file.string(), 2));
    pcb::plotShowLayers({});
    ASSERT_TRUE(pcb::plotDxf(file.string(), 3));
    const DxfCheck c = checkDxf(file);
    expectReadable(c);
    EXPECT_EQ(jsonInt(c.output, "entities"), 0) << c.output;
}

} // namespace
