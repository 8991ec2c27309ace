// Boards a file can bring that the checks must survive and report sensibly: zero-width tracks,
// coincident pads, degenerate arcs, rules of 0 or below, no board outline, and vias whose pads
// are oblong or rectangular.
#include "drc_board.h"

#include "pcb/drc/drc_report.h"

#include "boarddb/conn_rec.h"
#include "boarddb/thru_rec.h"

#include <set>

namespace drctest {
namespace {

using namespace boarddb;

constexpr int32_t Mil = kMil;
constexpr int32_t kAll = 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x200;

int lonePad(Board& b, int32_t x, int32_t y) {
    return b.component(b.footprint({{0, 0}}, b.smd), x, y);
}

std::set<int> typesFound() {
    std::set<int> out;
    for (const Marker& m : markers())
        out.insert(m.type);
    return out;
}

using BadInput = DrcFixture;

TEST_F(BadInput, ZeroWidthTracksDegenerateArcsAndCoincidentPadsAreReportedNotFatal) {
    // Coincident pads of two components: a pad-to-pad error at their common centre.
    lonePad(board, 1000 * Mil, 1000 * Mil);
    lonePad(board, 1000 * Mil, 1000 * Mil);
    // A zero-width track crossing another net's track: they meet, so it is reported.
    const int a = lonePad(board, 2000 * Mil, 2000 * Mil), b = lonePad(board, 2000 * Mil, 2400 * Mil);
    board.connection(board.net("Z"), a, 1, b, 1,
                     {{2000 * Mil, 2000 * Mil, kTop, 0}, {2000 * Mil, 2400 * Mil}});
    const int c = lonePad(board, 1800 * Mil, 2200 * Mil), d = lonePad(board, 2200 * Mil, 2200 * Mil);
    board.connection(board.net("W"), c, 1, d, 1,
                     {{1800 * Mil, 2200 * Mil, kTop, 0}, {2200 * Mil, 2200 * Mil}});
    // Degenerate arcs: start, centre and end in one point, and a centre on the start.
    const int e = lonePad(board, 3000 * Mil, 3000 * Mil),
              f = lonePad(board, 3000 * Mil, 3000 * Mil + 400 * Mil);
    board.connection(board.net("A1"), e, 1, f, 1,
                     {{3000 * Mil, 3000 * Mil, kTop, 8 * Mil},
                      {3000 * Mil, 3000 * Mil, kTop, 8 * Mil, 0,
                       uint16_t(ConnCornerArcCentre | ConnCornerCounterClockwise)},
                      {3000 * Mil, 3000 * Mil, kTop, 8 * Mil},
                      {3000 * Mil, 3400 * Mil}});
    const int g = lonePad(board, 4000 * Mil, 3000 * Mil), h = lonePad(board, 4000 * Mil, 3400 * Mil);
    board.connection(board.net("A2"), g, 1, h, 1,
                     {{4000 * Mil, 3000 * Mil, kTop, 8 * Mil},
                      {4000 * Mil, 3000 * Mil, kTop, 8 * Mil, 0, uint16_t(ConnCornerArcCentre)},
                      {4000 * Mil, 3200 * Mil, kTop, 8 * Mil},
                      {4000 * Mil, 3400 * Mil}});
    runBatch(kAll);
    const std::set<int> types = typesFound();
    EXPECT_TRUE(types.count(6)) << "coincident pads";
    EXPECT_TRUE(types.count(2)) << "crossing zero-width tracks";
}

// Told in a box, or in a batch run (where no box is shown) in the log.
TEST_F(BadInput, RulesBelowZeroAreReportedAndTakenAsZero) {
    board.layerClearance(kTop, -5 * Mil);
    board.layerClearance(kBot, 0);
    lonePad(board, 1000 * Mil, 1000 * Mil);
    lonePad(board, 1000 * Mil + 41 * Mil, 1000 * Mil); // 1 mil apart: legal without a clearance
    const auto told = toldInBothRuns("TOP: a spacing rule below 0 is taken as 0", [&] {
        runBatch(kAll);
        EXPECT_TRUE(markers().empty());
    });
    EXPECT_EQ(told[0].boxes, 1) << "told once, in a box";
    EXPECT_EQ(told[0].logged, 0);
    EXPECT_EQ(told[1].boxes, 0) << "a batch run shows no box but logs it";
    EXPECT_EQ(told[1].logged, 1);
}

TEST_F(BadInput, ABoardWithoutAnOutlineIsChecked) {
    const int fp = board.footprint({{0, 0}}, board.smd);
    board.obstacle(int16_t(fp), ObsKindComponentOutline, 0, ObsRec::noNet, 0,
                   rect(-50 * Mil, -50 * Mil, 50 * Mil, 50 * Mil));
    board.component(fp, 1000 * Mil, 1000 * Mil);
    runBatch(kAll);
    EXPECT_TRUE(markers().empty()) << "without an outline nothing is outside it";
    board.obstacle(0, ObsKindBoardOutline, 0, ObsRec::noNet, 0, rect(0, 0, 900 * Mil, 900 * Mil));
    runBatch(kAll);
    EXPECT_EQ(typesFound(), std::set<int>{10}) << "a component outside the outline";
}

TEST_F(BadInput, ViasOfEveryPadShapeAreMeasured) {
    // The via's pad on TOP takes the shapes with unequal extents in turn; its copper reaches 20 mil right of
    // its centre, and a track runs 25 mil right of it (5 mil from the copper).
    for (uint8_t shape : {ThruShapeOblong, ThruShapeRectangle, ThruShapeOval}) {
        SCOPED_TRACE(int(shape));
        board.padstackPad(board.via, kTop, shape, 20 * Mil, 10 * Mil, 20 * Mil, 10 * Mil);
        const int a = lonePad(board, 900 * Mil, 1000 * Mil);
        const int b = lonePad(board, 1000 * Mil, 1300 * Mil);
        board.connection(board.net("V"), a, 1, b, 1,
                         {{900 * Mil, 1000 * Mil, kTop, 8 * Mil},
                          {1000 * Mil, 1000 * Mil, kBot, 8 * Mil, board.via},
                          {1000 * Mil, 1300 * Mil}});
        const int32_t x = 1000 * Mil + 20 * Mil + 5 * Mil + 4 * Mil;
        const int c = lonePad(board, x, 900 * Mil), d = lonePad(board, x, 1100 * Mil);
        board.connection(board.net("T"), c, 1, d, 1, {{x, 900 * Mil, kTop, 8 * Mil}, {x, 1100 * Mil}});
        runBatch(0);
        EXPECT_TRUE(typesFound().count(3)) << "via to track";
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace drctest
