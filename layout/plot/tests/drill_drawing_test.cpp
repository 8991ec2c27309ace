// The drill drawing of a board of our own: one symbol per size and plating at every hole, the
// chart's counts against a count taken from the records, and a design without the layer.
#include "plot_fixture.h"

#include "pcb/draw/board_view.h"
#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/zoom.h"

#include "pcb/plot/drill_chart_block.h"
#include "pcb/plot/drill_drawing.h"
#include "pcb/plot/plot_commands.h"
#include "pcb/plot/plot_drawing.h"
#include "pcb/plot/plot_log.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <array>
#include <map>
#include <set>
#include <tuple>

namespace {

using namespace plottest;
using namespace boarddb;

class DrillDrawingTest : public PlotTest {};

// (radius, non-plated) -> holes, counted from the records: a via place once, every pin.
std::map<std::pair<int32_t, int>, int> holesFromRecords() {
    std::map<std::pair<int32_t, int>, int> holes;
    DbRec h{};
    DbGet(&h);
    uint8_t comp[CompRec::size], pad[SymPad::size], def[ThruPad::size], ps[ThruRec::size];
    for (int32_t c = 1; c <= h.compCount; ++c) {
        CompGet(c, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        for (int32_t i = 1; i <= SymPads(fp); ++i) {
            SymGetPad(comp, i, pad);
            ThruGetLevIgnore(getField(pad, SymPad::padstack), 3, def);
            ThruGet(getField(pad, SymPad::padstack), ps);
            if (getField(def, ThruPad::shape) == ThruShapeRound)
                ++holes[{getField(def, ThruPad::extent(0)), (getField(ps, ThruRec::flags) & 2) ? 1 : 0}];
        }
    }
    std::set<std::pair<int32_t, int32_t>> vias;
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (int32_t c = 1; c <= h.connCount; ++c) {
        ConnGet(c, r.data());
        for (int32_t i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i) {
            const uint8_t* k = element(r.data(), ConnRec::corners, i);
            if (getField(k, ConnCorner::via) && vias.insert({getField(k, ConnCorner::x), getField(k, ConnCorner::y)}).second) {
                ThruGetLev(getField(k, ConnCorner::via), 3, def);
                ++holes[{getField(def, ThruPad::extent(0)), 0}];
            }
        }
    }
    return holes;
}

int chartObstacles() {
    DbRec h{};
    DbGet(&h);
    std::vector<uint8_t> o(ObsRec::bufferSize);
    int n = 0;
    for (int32_t i = 1; i <= h.obsCount; ++i) {
        ObsGet(i, o.data());
        n += (getField(o.data(), ObsRec::flags) & pcb::DrillChartObstacleFlag) != 0;
    }
    return n;
}

TEST_F(DrillDrawingTest, ChartListsEachSizeAndPlatingWithTheCountsOfTheRecords) {
    buildSmallBoard();
    pcb::DrillDrawingUpdate();
    DbRec h{};
    DbGet(&h);
    const pcb::DrillChart chart = pcb::drillChartRead(h);
    const auto holes = holesFromRecords();
    ASSERT_EQ(chart.entries.size(), holes.size());
    // Ascending radius; of equal radii the size met later (the non-plated pin after the plated ones) first.
    const std::vector<std::tuple<int32_t, int, uint8_t>> expected = {
        {mil(6), 0, 138}, {mil(15), 1, 0}, {mil(15), 0, 0}, {mil(20), 0, 0}};
    std::set<uint8_t> symbols;
    int total = 0;
    for (size_t i = 0; i < chart.entries.size(); ++i) {
        const pcb::DrillChartEntry& e = chart.entries[i];
        EXPECT_EQ(e.radius, std::get<0>(expected[i])) << i;
        const int nonPlated = (e.flags & pcb::DrillEntryNonPlated) ? 1 : 0;
        EXPECT_EQ(nonPlated, std::get<1>(expected[i])) << i;
        EXPECT_EQ(e.count, holes.at({e.radius, nonPlated})) << i;
        EXPECT_TRUE(symbols.insert(e.symbol).second) << "one symbol per size and plating";
        EXPECT_TRUE(pcb::drillSymbolValid(e.symbol));
        EXPECT_EQ(nonPlated ? std::string(NameStr(NameId(e.note))) : std::string(), nonPlated ? "NON-PLATED" : "");
        total += e.count;
    }
    // Two drilled pins on each of three components (two of them stacked, whose pins at one place
    // are two holes each), one mounting hole, one via shared by two tracks.
    EXPECT_EQ(total, 1 + 3 * 2 + 1);
    // The chart: doubled outline, bands and a rule per entry, and the symbols' strokes.
    const int lines = chartObstacles();
    EXPECT_GT(lines, 15 + int(chart.entries.size()));
    // A second update replaces the chart rather than adding one.
    pcb::DrillDrawingUpdate();
    EXPECT_EQ(chartObstacles(), lines);
    DbGet(&h);
    EXPECT_EQ(pcb::drillChartRead(h).entries.size(), chart.entries.size());
}

// Records every segment the plot run hands over.
struct Recorder {
    std::vector<pcb::DevSegment> segments;
    pcb::OutputDevice device() {
        pcb::OutputDevice d;
        d.deviceKind = pcb::DeviceKind::Dxf;
        d.unitsPerInch = 1000;
        d.opBegin = [] { return 1; };
        d.opEnd = [] { return 1; };
        d.opFlash = [](const pcb::DevFlash&) { return 1; };
        d.opSegment = [this](const pcb::DevSegment& s) {
            segments.push_back(s);
            return 1;
        };
        return d;
    }
};

TEST_F(DrillDrawingTest, EveryHoleGetsTheSymbolOfItsSizeAndPlating) {
    buildSmallBoard();
    pcb::DrillDrawingUpdate();
    pcb::plotShowLayers({{3, 0}});
    Recorder rec;
    pcb::OutputDevice d = rec.device();
    DbRec h{};
    DbGet(&h);
    ASSERT_EQ(pcb::drawAll(d), 1);
    // In device mils with the origin 0: each hole place holds its symbol's first stroke.
    auto has = [&](int32_t x, int32_t y, int32_t radius, int nonPlated) {
        const pcb::DrillSymbol s = pcb::DrdSymbolGet(radius, nonPlated);
        if (s.segments.empty())
            return false;
        const pcb::DevPoint a = pcb::devPoint(d, x + s.segments[0].x1, y + s.segments[0].y1);
        for (const pcb::DevSegment& g : rec.segments)
            if (g.x1 == a.x && g.y1 == a.y)
                return true;
        return false;
    };
    EXPECT_TRUE(has(mil(1500), mil(1300), mil(6), 0)) << "the via";
    EXPECT_TRUE(has(mil(900), mil(1000), mil(15), 0)) << "a plated pin";
    EXPECT_TRUE(has(mil(1100), mil(1000), mil(20), 0)) << "a square pin";
    EXPECT_TRUE(has(mil(1500), mil(1600), mil(15), 1)) << "the mounting hole";
    auto shape = [](const pcb::DrillSymbol& s) {
        std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> v;
        for (const pcb::DrillStroke& k : s.segments)
            v.emplace_back(k.x1, k.y1, k.x2, k.y2);
        return v;
    };
    EXPECT_NE(shape(pcb::DrdSymbolGet(mil(15), 1)), shape(pcb::DrdSymbolGet(mil(15), 0)))
        << "plated and non-plated holes of one size have different symbols";
}

// The view marks a hole on the drill drawing layer with the symbol the plots give its size and
// plating: every stroke of that symbol is drawn, a different symbol for each size.
TEST_F(DrillDrawingTest, TheViewDrawsEachHoleWithTheSymbolThePlotsGiveIt) {
    buildSmallBoard();
    pcb::DrillDrawingUpdate();
    DbRec h{};
    DbGet(&h);
    // An empty place beside the board, 0.5 mil a pixel.
    const int32_t cx = h.maxX + mil(400), cy = (h.minY + h.maxY) / 2;
    pcb::EngineWindow window;
    window.mode = pcb::ModeArtwork;
    pcb::ImageView view(400, 400, window);
    view.open();
    pcb::ZoomTo(cx, cy, mil(200), mil(200));
    for (const auto& [radius, nonPlated] : {std::pair{mil(6), 0}, std::pair{mil(15), 1}}) {
        view.paint();
        const pcb::DrillSymbol sym = pcb::DrdSymbolGet(radius, nonPlated);
        ASSERT_FALSE(sym.segments.empty()) << radius;
        pcb::EngineCanvas& c = view.view().canvas;
        const auto pixel = [&](const pcb::DrillStroke& k) {
            return view.image().pixel(pcb::pixelX(c, cx + (k.x1 + k.x2) / 2), pcb::pixelY(c, cy + (k.y1 + k.y2) / 2));
        };
        std::vector<uint32_t> before;
        for (const pcb::DrillStroke& k : sym.segments)
            before.push_back(pixel(k));
        pcb::UWindowDC(1);
        pcb::PaintDrillSymbol(pcb::ModeNormal, cy, cx, radius, nonPlated, 0x00FFFFFF);
        pcb::UWindowDC(0);
        for (size_t i = 0; i < sym.segments.size(); ++i)
            EXPECT_NE(pixel(sym.segments[i]), before[i]) << "radius " << radius << " stroke " << i;
    }
    const auto strokes = [](int32_t radius, int nonPlated) {
        std::vector<std::array<int32_t, 4>> out;
        for (const pcb::DrillStroke& k : pcb::DrdSymbolGet(radius, nonPlated).segments)
            out.push_back({k.x1, k.y1, k.x2, k.y2});
        return out;
    };
    EXPECT_NE(strokes(mil(6), 0), strokes(mil(15), 1));
}

TEST_F(DrillDrawingTest, ABadSymbolCodeInTheHeaderIsReplacedNotFatal) {
    buildSmallBoard();
    pcb::DrillDrawingUpdate();
    DbRec h{};
    DbGet(&h);
    pcb::DrillChart chart = pcb::drillChartRead(h);
    chart.entries[1].symbol = 7;
    pcb::drillChartWrite(h, chart);
    DbPut(&h);
    pcb::DrillDrawingUpdate();
    DbGet(&h);
    EXPECT_TRUE(pcb::drillSymbolValid(pcb::drillChartRead(h).entries[1].symbol));
    EXPECT_FALSE(pcb::plotMessages().empty());
}

TEST_F(DrillDrawingTest, SymbolsRunFromElevenToTwentyThenOneToTenThenLetters) {
    buildManySizesBoard(22);
    pcb::DrillDrawingUpdate();
    DbRec h{};
    DbGet(&h);
    const pcb::DrillChart chart = pcb::drillChartRead(h);
    ASSERT_EQ(chart.entries.size(), 22u);
    EXPECT_EQ(chart.entries[0].symbol, 138);
    EXPECT_EQ(chart.entries[9].symbol, 147);
    EXPECT_EQ(chart.entries[10].symbol, 128);
    EXPECT_EQ(chart.entries[19].symbol, 137);
    EXPECT_EQ(chart.entries[20].symbol, 'A');
    EXPECT_EQ(chart.entries[21].symbol, 'B');
    // A letter symbol is its cross and the letter.
    EXPECT_EQ(pcb::DrdSymbolGet(chart.entries[20].radius, 0).text, "A");
    EXPECT_GT(pcb::DrdSymbolGet(chart.entries[20].radius, 0).segments.size(), 2u);
}

TEST_F(DrillDrawingTest, SizesPastTheFortiethAreNotChartedAndSaySo) {
    buildManySizesBoard(42);
    pcb::DrillDrawingUpdate();
    DbRec h{};
    DbGet(&h);
    const pcb::DrillChart chart = pcb::drillChartRead(h);
    ASSERT_EQ(chart.entries.size(), 40u);
    EXPECT_EQ(chart.entries.back().radius, mil(44));
    bool warned = false;
    for (const std::string& m : pcb::plotMessages())
        warned = warned || m.find("more than 40 drill sizes") != std::string::npos;
    EXPECT_TRUE(warned);
    // The 41st and 42nd sizes draw with the smallest size's symbol.
    const auto first = pcb::DrdSymbolGet(mil(5), 0), past = pcb::DrdSymbolGet(mil(46), 0);
    ASSERT_EQ(past.segments.size(), first.segments.size());
    EXPECT_EQ(past.segments[0].x2, first.segments[0].x2);
}

TEST_F(DrillDrawingTest, ADesignWithoutTheLayerGetsNoDrillDrawingAndAMessage) {
    buildSmallBoard();
    // Every layer that could be the drill drawing layer is renamed.
    for (int32_t layer = pcb::drillDrawingLayer(); layer != 0; layer = pcb::drillDrawingLayer()) {
        uint8_t r[LevRec::size];
        LevGet(layer, r);
        const int32_t other = int32_t(NameCreate(("FAB" + std::to_string(layer)).c_str()));
        setField(r, LevRec::name, other);
        setField(r, LevRec::nickname, other);
        setField(r, LevRec::libraryName, other);
        LevPut(layer, r);
    }
    pcb::DrillDrawingUpdate();
    EXPECT_EQ(chartObstacles(), 0);
    ASSERT_EQ(pcb::plotMessages().size(), 1u);
    EXPECT_NE(pcb::plotMessages()[0].find("no drill drawing layer"), std::string::npos);
    EXPECT_TRUE(pcb::DrdSymbolGet(mil(15), 0).segments.empty());
}

} // namespace
