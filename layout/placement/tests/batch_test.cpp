// Batch autoplacement through the headless host: the passes of the strategy, letting go and
// going on, the switch k, the summary, and the bad input that must end in a message.
#include "placement_fixture.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/placement/anneal.h"
#include "pcb/placement/batch_place.h"
#include "pcb/placement/placement_figures.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/names.h"
#include "boarddb/ps_rec.h"
#include "boarddb/rescale.h"
#include "boarddb/strategies.h"

#include <cstring>
#include <filesystem>

namespace placetest {
namespace {

using namespace boarddb;
namespace pl = pcb::placement;

class BatchPlacement : public PlacementFixture {
protected:
    // A small board of resistors left beside the outline.
    std::vector<int32_t> resistors(int n, int32_t boardW = 3000, int32_t boardH = 2000) {
        startSmallDesign(boardW, boardH);
        const int32_t fp = addFootprint("R", {{0, 0}, {200, 0}}, {-50, -50, 250, 50});
        std::vector<int32_t> parts;
        for (int i = 0; i < n; ++i)
            parts.push_back(
                addComp("R" + std::to_string(i + 1), fp, boardW + 500, 150 * i, CompStateUnplaced));
        for (int i = 0; i + 1 < n; ++i)
            addConn(addNet("N" + std::to_string(i + 1)), parts[size_t(i)], 2, parts[size_t(i + 1)], 1);
        return parts;
    }
    void start() {
        startHost();
        Flags['b' - 'a'] = 1;
        host->command(30174);
    }
    // One proximity pass run to the end; its figures, which must show every part placed clean.
    pl::PlacementFigures placeClean(int16_t attempts, int16_t iterations) {
        strategy({{1, pl::OpProximity, pl::PlacePassEnabled, attempts, iterations}});
        start();
        runBatch();
        const pl::PlacementFigures f = pl::placementFigures();
        EXPECT_EQ(f.notPlaced + f.outside + f.overlapping, 0);
        return f;
    }
    // Ends a run of a test that places several designs in turn.
    void closeDesign() {
        releasePlacer();
        host.reset();
        pl::installPlacement(false);
        DeleteActiveDatabase();
    }
};

// The 20-part board of 0603s, SOIC-8s and two DIP-16s (origin pin 1, outline centred on pin 1)
// whose outline (51 x 70 mm) ends `gap` mils below the end of the placer's range (place units
// are mils here), along y or, in the twin turned a quarter, along x; every part piled 30130 mils
// below the outline's far edge, where a design loaded with it stands when the pile is its lowest
// object.
void nearTheRangesEnd(bool alongX, int32_t gap) {
    const int32_t across = 2008, along = 2756;
    const int32_t top = 32767 - gap, bottom = top - along, pile = top - 30130;
    auto at = [&](int32_t a, int32_t b) { return alongX ? std::pair(b, a) : std::pair(a, b); };
    startSmallDesign(0, 0);
    const auto [x1, y1] = at(0, bottom);
    const auto [x2, y2] = at(across, top);
    addBoardObstacle(ObsKindBoardOutline, {x1, y1, x2, y2});
    // A footprint's pads and outline (x1 y1 x2 y2), turned into the twin's frame.
    auto footprint = [&](const char* name, const std::vector<std::pair<int32_t, int32_t>>& pads,
                         std::array<int32_t, 4> o, int32_t height) {
        std::vector<std::pair<int32_t, int32_t>> turned;
        for (const auto& [a, b] : pads)
            turned.push_back(at(a, b));
        const auto [ox1, oy1] = at(o[0], o[1]);
        const auto [ox2, oy2] = at(o[2], o[3]);
        return addFootprint(name, turned, {ox1, oy1, ox2, oy2}, height);
    };
    const int32_t chip = footprint("0603", {{0, 0}, {60, 0}}, {-30, -25, 90, 25}, 30);
    std::vector<std::pair<int32_t, int32_t>> so, dip;
    for (int k = 0; k < 4; ++k)
        so.emplace_back(50 * k, 0);
    for (int k = 3; k >= 0; --k)
        so.emplace_back(50 * k, 220);
    for (int k = 0; k < 8; ++k)
        dip.emplace_back(0, -100 * k);
    for (int k = 7; k >= 0; --k)
        dip.emplace_back(300, -100 * k);
    const int32_t soic = footprint("SOIC8", so, {-40, 30, 190, 190}, 60);
    const int32_t dip16 = footprint("DIP16", dip, {-250, -400, 250, 400}, 300);
    const auto [px, py] = at(across / 2, pile);
    std::vector<int32_t> parts;
    for (int i = 1; i <= 12; ++i)
        parts.push_back(addComp("R" + std::to_string(i), chip, px, py));
    for (int i = 1; i <= 6; ++i)
        parts.push_back(addComp("U" + std::to_string(i), soic, px, py));
    for (int i = 1; i <= 2; ++i)
        parts.push_back(addComp("J" + std::to_string(i), dip16, px, py));
    // Each resistor between two circuits, each circuit to a connector.
    for (int i = 0; i < 12; ++i) {
        addConn(addNet("N" + std::to_string(i + 1)), parts[size_t(i)], 1, parts[size_t(12 + i % 6)],
                1 + i / 6);
        addConn(addNet("M" + std::to_string(i + 1)), parts[size_t(i)], 2, parts[size_t(12 + (i + 1) % 6)],
                5 + i / 6);
    }
    for (int u = 0; u < 6; ++u)
        addConn(addNet("J" + std::to_string(u + 1)), parts[size_t(12 + u)], 8, parts[size_t(18 + u % 2)],
                1 + u);
    DbCalcAllMinMax();
}

TEST_F(BatchPlacement, PendingPassesRunInOrderAndEachIsMarkedDone) {
    const std::vector<int32_t> parts = resistors(8);
    const int32_t x0 = compX(parts[0]);
    strategy({{2, pl::OpClassify, pl::PlacePassEnabled | pl::PlacePassDone},
              {3, pl::OpClusterAssign, pl::PlacePassEnabled, 10, 50, 0},
              {5, pl::OpSwap, pl::PlacePassEnabled},
              {7, pl::OpProximity, pl::PlacePassDone},
              {11, pl::OpProximity, pl::PlacePassEnabled}});
    start();
    const int steps = runBatch();
    EXPECT_EQ(steps, 4) << "passes 3, 5 and 11, then the end";
    EXPECT_EQ(passFlags(3), pl::PlacePassEnabled | pl::PlacePassDone) << "clusters 0: done, nothing changed";
    EXPECT_EQ(passFlags(5), pl::PlacePassEnabled | pl::PlacePassDone);
    EXPECT_EQ(passFlags(7), pl::PlacePassDone) << "done only: never run";
    EXPECT_EQ(passFlags(11), pl::PlacePassEnabled | pl::PlacePassDone);
    EXPECT_NE(compX(parts[0]), x0) << "pass 11 placed the parts";
    EXPECT_EQ(pl::placementFigures().outside, 0);
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
}

TEST_F(BatchPlacement, LettingGoKeepsTheDonePassesAndASecondStartGoesOn) {
    resistors(6);
    strategy({{1, pl::OpClassify, pl::PlacePassEnabled}, {2, pl::OpSwap, pl::PlacePassEnabled}});
    start();
    pcb::engine().idleStep(); // pass 1
    EXPECT_EQ(host->command(pcb::cmd::Cancel), 1) << "the batch's call-back takes the cancel";
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
    EXPECT_EQ(passFlags(1), pl::PlacePassEnabled | pl::PlacePassDone);
    EXPECT_EQ(passFlags(2), pl::PlacePassEnabled);
    host->command(30174);
    EXPECT_EQ(runBatch(), 2) << "pass 2, then the end";
    EXPECT_EQ(passFlags(2), pl::PlacePassEnabled | pl::PlacePassDone);
}

TEST_F(BatchPlacement, WithSwitchKTheDesignIsSavedUnderItsOwnNameAndTheProgramAskedToClose) {
    resistors(4);
    strategy({{1, pl::OpProximity, pl::PlacePassEnabled}});
    const auto path = dir.path() / "board.qel";
    ASSERT_EQ(DbSave(path.c_str(), DbSaveDesign), 1);
    std::snprintf(LoadFilename, size_t(ArgNameSize), "%s", path.c_str());
    SaveFilename[0] = 0;
    Flags['k' - 'a'] = 1;
    const auto before = std::filesystem::last_write_time(path);
    start();
    runBatch();
    ASSERT_FALSE(host->posted.empty());
    EXPECT_EQ(host->posted.front(), pcb::cmd::CloseProgram);
    EXPECT_STREQ(SaveFilename, path.c_str());
    EXPECT_NE(std::filesystem::last_write_time(path), before);
}

TEST_F(BatchPlacement, WithSwitchKADesignWithPartsLeftWithoutAPlaceIsNotSaved) {
    resistors(4);
    addComp("BIG1", addFootprint("BIG", {{0, 0}}, {-10, -10, 4000, 4000}), 5000, 5000, CompStateUnplaced);
    strategy({{1, pl::OpProximity, pl::PlacePassEnabled}});
    const auto path = dir.path() / "board.qel";
    std::snprintf(SaveFilename, size_t(ArgNameSize), "%s", path.c_str());
    Flags['k' - 'a'] = 1;
    start();
    runBatch();
    EXPECT_TRUE(host->posted.empty()) << "the program is not asked to close";
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_FALSE(pl::placementMessages().empty());
    const std::string& m = pl::placementMessages().back();
    EXPECT_NE(m.find("not saved"), std::string::npos) << m;
    EXPECT_NE(m.find("BIG1 (larger than the board)"), std::string::npos) << m;
    EXPECT_EQ(Flags['b' - 'a'], 0) << "the message reaches the designer";
}

TEST_F(BatchPlacement, TheSummaryGivesHoursMinutesAndSeconds) {
    EXPECT_EQ(pl::autoSummaryText(3725), "Automatic placement took 1 hours, 2 minutes and 5 seconds.");
    EXPECT_EQ(pl::autoSummaryText(59), "Automatic placement took 0 hours, 0 minutes and 59 seconds.");
}

TEST_F(BatchPlacement, ABoardWithoutOutlineOrWithAnUnknownOperationGetsAMessageNotAnEnd) {
    startSmallDesign(0, 0);
    addComp("R1", addFootprint("R", {{0, 0}}, {}), 100, 100);
    strategy({{1, pl::OpProximity, pl::PlacePassEnabled}});
    start();
    EXPECT_EQ(pcb::engine().idleStep, nullptr) << "no batch without an outline";
    EXPECT_NE(host->lastMessage().find("Please draw the board outline"), std::string::npos)
        << host->lastMessage();
    releasePlacer();
    host.reset();
    pl::installPlacement(false);
    DeleteActiveDatabase();
    resistors(3);
    strategy({{1, int16_t(1024), pl::PlacePassEnabled}});
    start();
    runBatch();
    EXPECT_EQ(pcb::engine().idleStep, nullptr);
    ASSERT_FALSE(pl::placementMessages().empty());
    EXPECT_NE(pl::placementMessages().front().find("unknown operation 1024"), std::string::npos);
    EXPECT_EQ(passFlags(1), pl::PlacePassEnabled) << "the pass is not marked done";
}

TEST_F(BatchPlacement, ARenamingPassInsideTheBatchRenumbersWithoutShufflingTheParts) {
    const std::vector<int32_t> parts = resistors(5);
    uint8_t* r = compRecord(parts[4]);
    setField(r, CompRec::x, 100 * kMil);
    setField(r, CompRec::y, 1900 * kMil);
    setField(r, CompRec::state, uint16_t(0));
    CompPut(parts[4], r);
    strategy({{1, pl::OpRename, pl::PlacePassEnabled}});
    start();
    runBatch();

    EXPECT_EQ(passFlags(1), pl::PlacePassEnabled | pl::PlacePassDone);
    // R5 stands highest on the board: it is R1 now, and still at its place (the repair after the
    // pass moves the whole design into the workspace, the parts keep their distances).
    EXPECT_STREQ(NameStr(NameId(getField(compRecord(parts[4]), CompRec::name))), "R1");
    EXPECT_EQ(compX(parts[0]) - compX(parts[4]), 3400 * kMil);
    EXPECT_EQ(compY(parts[4]) - compY(parts[0]), 1900 * kMil);
}

TEST_F(BatchPlacement, ADesignWithoutGridsIsRefusedWithAMessageNotAnEnd) {
    resistors(3);
    DbRec h;
    DbGet(&h);
    h.gridDiv = 0;
    h.placeGrid[0] = h.placeGrid[1] = 0;
    DbPut(&h);
    try {
        pl::PlaceInit(nullptr, 0);
        FAIL() << "the table was built without a grid";
    } catch (const pl::PlacerError& e) {
        EXPECT_NE(e.text.find("neither a placement grid nor a routing grid"), std::string::npos) << e.text;
    }
}

// Parts whose own obstacles reach past their pads, added after the parts were put, so that the
// stored extents lag behind until the parts are put again (as they are when the pass is
// installed). With room to spare every part ends inside the outline and none overlaps, also
// after a run of one attempt that leaves the work to the last settling.
TEST_F(BatchPlacement, PartsWhoseOwnObstaclesReachPastTheirPadsAreAllPlacedClean) {
    TSN_REQUIRE_PYTHON("shapely");
    for (const auto& [attempts, iterations] : {std::pair(1, 1), std::pair(10, 50)}) {
        const std::vector<int32_t> parts = resistors(24, 4000, 3000);
        strategy({{1, pl::OpProximity, pl::PlacePassEnabled, int16_t(attempts), int16_t(iterations)}});
        startHost();
        for (const int32_t c : parts)
            putRectObstacle(int16_t(-c), ObsKindCopper, {-50 * kMil, 50 * kMil, 250 * kMil, 400 * kMil}, 0,
                            1);
        // A design just saved: the batch writes no backup first (whose save would put every
        // part again).
        DbRec h;
        DbGet(&h);
        h.modified = 0;
        DbPut(&h);
        Flags['b' - 'a'] = 1;
        host->command(30174);
        runBatch();
        const pl::PlacementFigures f = pl::placementFigures();
        EXPECT_EQ(f.notPlaced, 0) << attempts;
        EXPECT_EQ(f.outside, 0) << attempts;
        EXPECT_EQ(f.overlapping, 0) << attempts;
        EXPECT_TRUE(pl::placementMessages().empty()) << pl::placementMessages().front();
        EXPECT_EQ(shapelyCheck(dir.path()), "ok 24\n") << attempts;
        closeDesign();
    }
}

// Every part lands on the placement grid, also when the grid is no whole number of the placer's
// units: a board wide enough that they double (the 25 mil grid was taken as 24 mils), and grids
// in millimetres on a design in mils (a grid no whole number of mils).
TEST_F(BatchPlacement, PartsLandOnThePlacementGridWhateverTheBoardsSize) {
    struct Case {
        const char* what;
        int32_t boardW, boardH, gridX, gridY; // mils; grids in base units
    };
    for (const Case& c : {Case{"a board too wide for the placer's units", 40000, 3000, 25 * kMil, 25 * kMil},
                          {"a grid of 0.5 mm", 3000, 2000, 1181, 1181},
                          {"1 mm across, 0.5 mm up", 3000, 2000, 2362, 1181}}) {
        SCOPED_TRACE(c.what);
        const std::vector<int32_t> parts = resistors(12, c.boardW, c.boardH);
        DbRec h;
        DbGet(&h);
        h.placeGrid[0] = c.gridX, h.placeGrid[1] = c.gridY;
        DbPut(&h);
        placeClean(1, 1);
        for (const int32_t p : parts) // pad 1, the part's reference point, is its origin
            EXPECT_TRUE(compX(p) % c.gridX == 0 && compY(p) % c.gridY == 0)
                << "part " << p << " at " << compX(p) << ", " << compY(p);
        closeDesign();
    }
}

// A metric design is placed as well as the same design in mils, in the workspace of 0.1 and of
// 1 micrometre a base unit: its nets count in the score (ten times the metric divisor made every
// length change round to nothing), and its place unit is no longer than a mil (10 mm in the
// workspace of a micrometre, where most parts found no place).
TEST_F(BatchPlacement, AMetricDesignIsPlacedAsShortAsTheSameDesignInMils) {
    struct Case {
        const char* what;
        int16_t resolution; // base units a micrometre; 0: the design in mils
    };
    double inches = 0;
    for (const Case& c : {Case{"mils", 0}, Case{"0.1 micrometre", 10}, Case{"1 micrometre", 1}}) {
        SCOPED_TRACE(c.what);
        resistors(30, 4000, 3000);
        if (c.resolution) { // the workspace made metric, the grids 0.5 mm
            DbRec h;
            DbGet(&h);
            const double ipb = 0.00003937007874015748 / c.resolution;
            DbCalcAllMinMax();
            DbScale(h.inchesPerBase / ipb, 0, 0);
            DbGet(&h);
            h.flags = uint16_t(h.flags | DbFlagMetric);
            h.resolution = c.resolution;
            h.inchesPerBase = ipb;
            h.gridDiv = h.placeGrid[0] = h.placeGrid[1] = 500 * c.resolution;
            DbPut(&h);
        }
        const pl::PlacementFigures f = placeClean(10, 50);
        DbRec h;
        DbGet(&h);
        if (!c.resolution)
            inches = f.ratsnest * h.inchesPerBase;
        else
            EXPECT_LT(f.ratsnest * h.inchesPerBase, 1.5 * inches) << " inches in mils: " << inches;
        closeDesign();
    }
}

// Bad input: parts larger than the board, and more parts than fit. The ones that fit are
// placed clean; the others are set beside the board and named.
TEST_F(BatchPlacement, PartsThatFindNoPlaceAreNamedAndTheOthersPlacedClean) {
    TSN_REQUIRE_PYTHON("shapely");
    const std::vector<int32_t> parts = resistors(30, 1200, 700);
    const int32_t huge =
        addComp("BIG1", addFootprint("BIG", {{0, 0}}, {-10, -10, 2000, 2000}), 5000, 5000, CompStateUnplaced);
    strategy({{1, pl::OpProximity, pl::PlacePassEnabled, 20, 50}});
    start();
    runBatch();
    const pl::PlacementFigures f = pl::placementFigures();
    EXPECT_EQ(f.outside, 0);
    EXPECT_EQ(f.overlapping, 0);
    EXPECT_GT(f.components, 0);
    EXPECT_GT(f.notPlaced, 1);
    ASSERT_FALSE(pl::placementMessages().empty());
    const std::string& m = pl::placementMessages().front();
    EXPECT_NE(m.find("BIG1 (larger than the board)"), std::string::npos) << m;
    EXPECT_TRUE(compState(huge) & CompStateUnplaced);
    EXPECT_EQ(passFlags(1), pl::PlacePassEnabled | pl::PlacePassDone);
}

// A board whose outline's far edge lies 60 to 120 place units below the end of the placer's
// range, along y and along x: a part whose box was moved across the end of the range (a swap
// with a smaller part near the edge) wrapped round and passed for one low on the board, so that
// it stayed across the edge, was set aside once written and the design went unsaved. Every part
// is placed inside the outline with one attempt of one iteration, over several random
// sequences, and the saved file, read on its own, shows it.
TEST_F(BatchPlacement, ABoardAtTheEndOfThePlaceRangeIsPlacedWhole) {
    for (const bool alongX : {false, true})
        for (uint32_t seed = 1; seed <= 6; ++seed)
            for (int32_t gap = 60; gap <= 120; gap += 6) {
                SCOPED_TRACE(testing::Message() << (alongX ? "along x" : "along y") << ", seed " << seed
                                                << ", " << gap << " below the end of the range");
                nearTheRangesEnd(alongX, gap);
                strategy({{1, pl::OpProximity, pl::PlacePassEnabled, 1, 1}});
                pl::plRandSeed(seed);
                const bool saved = seed == 1 && gap == 60;
                const auto path = dir.path() / "placed.qel";
                if (saved) {
                    std::snprintf(SaveFilename, size_t(ArgNameSize), "%s", path.c_str());
                    Flags['k' - 'a'] = 1;
                }
                start();
                runBatch();
                const pl::PlacementFigures f = pl::placementFigures();
                EXPECT_EQ(f.notPlaced + f.outside + f.overlapping, 0);
                EXPECT_TRUE(pl::placementMessages().empty()) << pl::placementMessages().front();
                if (saved) {
                    const tsn::test::ToolResult check = tsn::test::runTool(
                        {tsn::test::pythonProgram(),
                         (tsn::test::sourceDir() / "placed_board_check.py").string(), path.string()});
                    EXPECT_EQ(check.output, "components 20 outside 0 connections 30 unrouted 30\n");
                    std::filesystem::remove(path);
                    Flags['k' - 'a'] = 0;
                    SaveFilename[0] = 0;
                }
                closeDesign();
            }
}

// The legality test of a move sees a box that crosses the end of the place range as off the
// board, wherever the board's edge lies (the wrapped box lay low on the board and passed).
TEST_F(BatchPlacement, APlaceWhoseBoxCrossesTheEndOfTheRangeIsRefused) {
    for (const bool alongX : {false, true}) {
        SCOPED_TRACE(alongX ? "along x" : "along y");
        nearTheRangesEnd(alongX, 60);
        ASSERT_EQ(pl::PlaceInit(nullptr, 0), 1);
        const int32_t j2 = 20;
        const pl::CompEntry& e = pl::entry(j2);
        const int32_t x = e.x, y = e.y;
        const int32_t over = alongX ? 32767 - e.xMax + e.x + 25 : 32767 - e.yMax + e.y + 25;
        pl::moveCompTo(j2, alongX ? over : x, alongX ? y : over, x, y);
        EXPECT_GT(alongX ? e.xMax : e.yMax, 32767);
        EXPECT_EQ(pl::compPositionLegal(j2), 0);
        closeDesign();
    }
}

} // namespace
} // namespace placetest
