// Obstacles entered into the routing raster: what each kind blocks, the full outline of a
// record, and the obstacles that cannot be mapped.
#include "drc_board.h"

#include "pcb/drc/checks.h"
#include "pcb/drc/route_grid.h"

#include "boarddb/obs_rec.h"
#include "boarddb/text_rec.h"

#include <cmath>

namespace drctest {
namespace {

using namespace boarddb;

// Raster pitch handed to every map.init in these tests. The 1000 mil square they map is 20 steps
// of it on a side.
constexpr int32_t G = 50 * kMil;

// Builds an obstacle record in memory only; nothing is stored in the board. The corner count is
// exactly the number of points given, so a shape is closed only if its list repeats the first
// point.
std::vector<uint8_t> outline(uint8_t kind, uint8_t layer, int16_t net,
                             const std::vector<std::pair<int32_t, int32_t>>& pts) {
    // The vector starts zeroed, so a field not set below reads as 0. It has the full buffer size
    // because the circle test fills the record to its last corner.
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    setField(o.data(), ObsRec::obsKind, kind);
    setField(o.data(), ObsRec::layer, layer);
    setField(o.data(), ObsRec::net, net);
    setField(o.data(), ObsRec::cornerCount, int16_t(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) {
        setField(element(o.data(), ObsRec::corners, int32_t(i)), ObsCorner::x, pts[i].first);
        setField(element(o.data(), ObsRec::corners, int32_t(i)), ObsCorner::y, pts[i].second);
    }
    return o;
}

class RouteGridTest : public DrcFixture {
protected:
    // The map is set up after the fixture has built its board and DrcRefresh has run. A test that
    // maps several obstacles calls init again to start from an empty raster.
    void SetUp() override {
        DrcFixture::SetUp();
        pcb::DrcRefresh();
        map.init(0, 0, 1000 * kMil, 1000 * kMil, G, 4, 1);
    }
    // Looks at kTop alone and only at the low six bits of the cell, so a value of 27 to 63 counts
    // as blocked and the higher bits have no say.
    bool blocked(int32_t x, int32_t y) const { return (map.cell(map.col(x), map.row(y), kTop) & 0x3F) >= 27; }
    // Only the answer MapViaForbidden counts here; any other answer of viaSite is taken as a place
    // where a via may go.
    bool noVia(int32_t x, int32_t y) const {
        return map.viaSite(map.col(x), map.row(y), 1) == pcb::MapViaForbidden;
    }
    pcb::RouteGrid map;
};

TEST_F(RouteGridTest, EachKindBlocksWhatItShould) {
    // The probe at 500,500 mil is the centre of this square and the one at 100,100 mil lies well
    // outside it.
    const auto square = rect(400 * kMil, 400 * kMil, 600 * kMil, 600 * kMil);
    struct Row {
        uint8_t kind;
        bool insideBlocked, insideNoVia, outsideBlocked;
    };
    // The board outline is the inverted case: it blocks what lies outside it. The two keepouts are
    // independent of each other, so a via keepout leaves tracks free and a trace keepout leaves
    // vias free, while copper stops both.
    for (const Row& row :
         {Row{ObsKindBoardOutline, false, false, true}, Row{ObsKindViaKeepout, false, true, false},
          Row{ObsKindTraceKeepout, true, false, false}, Row{ObsKindCopper, true, true, false}}) {
        SCOPED_TRACE(int(row.kind));
        // Without a fresh raster, cells left by the previous kind could decide this row.
        map.init(0, 0, 1000 * kMil, 1000 * kMil, G, 4, 1);
        const std::vector<uint8_t> o = outline(row.kind, kTop, 7, square);
        const pcb::ObsMapResult r = pcb::ObsMap(map, o.data(), 0, 0);
        EXPECT_TRUE(r.problem.empty()) << r.problem;
        EXPECT_EQ(blocked(500 * kMil, 500 * kMil), row.insideBlocked);
        EXPECT_EQ(noVia(500 * kMil, 500 * kMil), row.insideNoVia);
        EXPECT_EQ(blocked(100 * kMil, 100 * kMil), row.outsideBlocked);
        // With 1 as the third argument the same record is taken out of the map again. The record
        // must be unchanged, since its outline tells which cells to free.
        pcb::ObsMap(map, o.data(), 1, 0);
        EXPECT_FALSE(blocked(500 * kMil, 500 * kMil) || blocked(100 * kMil, 100 * kMil)) << "erased";
    }
}

TEST_F(RouteGridTest, AFullRecordOfCornersIsFilledAndBadObstaclesAreReported) {
    // A circle of 1001 corners, the most a record holds (it does not close on itself).
    std::vector<std::pair<int32_t, int32_t>> circle;
    // The angle step is a full turn divided by 1001, so the last corner (i = 1000) stops one step
    // short of the first and no corner is repeated.
    for (int i = 0; i < ObsRec::maxCorners + 1; ++i) {
        const double a = 2 * M_PI * i / (ObsRec::maxCorners + 1);
        circle.emplace_back(int32_t(500 * kMil + 200 * kMil * std::cos(a)),
                            int32_t(500 * kMil + 200 * kMil * std::sin(a)));
    }
    const std::vector<uint8_t> keepout = outline(ObsKindCopper, kTop, 7, circle);
    EXPECT_TRUE(pcb::ObsMap(map, keepout.data(), 0, 0).problem.empty());
    EXPECT_TRUE(blocked(500 * kMil, 500 * kMil));
    // This point is 400 mil left of the centre, twice the circle's radius.
    EXPECT_FALSE(blocked(100 * kMil, 500 * kMil));

    map.init(0, 0, 1000 * kMil, 1000 * kMil, G, 4, 1);
    // Layer 0 stands for every layer and net 0 for no net. The square starts at the raster's own
    // corner, so the probe at 50,50 mil is its centre.
    const std::vector<uint8_t> everyLayer = outline(ObsKindCopper, 0, 0, rect(0, 0, 100 * kMil, 100 * kMil));
    const pcb::ObsMapResult r = pcb::ObsMap(map, everyLayer.data(), 0, 0);
    EXPECT_FALSE(r.problem.empty()) << "copper on every layer without a net is reported";
    EXPECT_FALSE(blocked(50 * kMil, 50 * kMil)) << "and left out of the map";

    // One text record is mapped twice with only its layer changed, so the layer alone makes the
    // difference. The probe at 750,720 mil lies inside the extents.
    uint8_t text[TextRec::size] = {};
    setField(text, TextRec::layer, uint8_t(kSilkTop));
    setBox(text, TextRec::extents, {700 * kMil, 700 * kMil, 800 * kMil, 750 * kMil});
    pcb::TextMap(map, text, 0);
    EXPECT_FALSE(blocked(750 * kMil, 720 * kMil)) << "a silkscreen text is not copper";
    setField(text, TextRec::layer, uint8_t(kTop));
    pcb::TextMap(map, text, 0);
    EXPECT_TRUE(blocked(750 * kMil, 720 * kMil));

    // A negative net refers to a pin. The rest of the record is zero, so no component is named for
    // that pin to belong to.
    const std::vector<uint8_t> strayPin =
        outline(ObsKindCopper, kTop, -3, rect(0, 0, 100 * kMil, 100 * kMil));
    EXPECT_FALSE(pcb::ObsMap(map, strayPin.data(), 0, 0).problem.empty())
        << "a pin reference without a component";
}

} // namespace
} // namespace drctest
