// The maze map's cell rules, the marking transitions, the cost model, the wavefront queue, the
// object list and block map, and the refusals of input the router cannot take.
#include "route_fixture.h"

#include "pcb/route/block_map.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/maze_marking.h"
#include "pcb/route/object_list.h"
#include "pcb/route/clearance.h"
#include "pcb/route/route_goal.h"
#include "pcb/route/wave.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <array>
#include <map>
#include <thread>
#include <string>
#include <vector>

namespace routetest {
namespace {

using namespace boarddb;

class MazeRules : public RouteFixture {
protected:
    RouteBoard small(int retryCost = 100) {
        BoardSpec spec;
        spec.columns = 30;
        spec.rows = 20;
        spec.keepouts = spec.otherTracks = spec.otherPads = 0;
        spec.retryCost = retryCost;
        const RouteBoard b = start(spec);
        EXPECT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
        return b;
    }
    // A free cell inside the routable area.
    static constexpr int kX = 20, kY = 20;
};

TEST_F(MazeRules, ResetTranslatesEveryCellByItsCodeAndUseFlags) {
    small(50); // rip-up allowed: the shadow map exists
    ASSERT_TRUE(pcb::routeSwitches().shadowMap);
    struct Case {
        uint8_t before;
        int clearMarks, hardMode;
        uint8_t after;
    };
    const Case cases[] = {
        {0x5E, 0, 0, 0x40}, // another net's blocked copper becomes rippable again
        {0x9E, 0, 0, 0x9E}, {0x1D, 1, 1, 0x1D}, {0x1F, 1, 1, 0x1F}, // fixed, blocked for good, border
        {0x13, 0, 0, 0x00}, {0x39, 0, 0, 0x00}, // wave marks of both sides
        {0x1B, 0, 0, 0x1B}, {0x1B, 1, 0, 0x00}, {0x1C, 0, 1, 0x1C}, {0x1C, 1, 0, 0x00}, // marks 27 and 28
        {0x80, 0, 0, 0x80}, {0x80, 0, 1, 0x9E}, {0xC0, 0, 1, 0x40}, // own copper under a hard reset
    };
    for (const Case& c : cases) {
        *pcb::mazeCellPtr(kX, kY, 1) = c.before;
        pcb::MazeReset(c.clearMarks, c.hardMode);
        EXPECT_EQ(*pcb::mazeCellPtr(kX, kY, 1), c.after)
            << std::hex << int(c.before) << " clear " << c.clearMarks << " hard " << c.hardMode;
    }
    // Without rip-up (retry cost 100) another net's copper stays blocked.
    writeStrategy(2, 100, 50);
    pcb::PrepCost(0);
    *pcb::mazeCellPtr(kX, kY, 1) = 0x40;
    pcb::MazeReset(0, 0);
    EXPECT_EQ(*pcb::mazeCellPtr(kX, kY, 1), 0x5E);
}

// A reset passes over the rows an earlier reset of its kind left, but never over a cell written
// since: by the wavefront, through the shadow, or in a row the shadow swap brought back.
TEST_F(MazeRules, ResetClearsEveryCellWrittenSinceTheLastResetOfItsKind) {
    small(50);
    ASSERT_TRUE(pcb::routeSwitches().shadowMap);
    const pcb::MazeGeometry& geo = pcb::mazeGeometry();
    // A cell pointer counts as a write, so the map is read only after the resets, inside the
    // outermost cells, which no reset goes over.
    auto waveCodesLeft = [&] {
        int n = 0;
        for (int y = 1; y < geo.FH - 1; ++y)
            for (int x = 1; x < geo.FW - 1; ++x) {
                const int code = *pcb::mazeCellPtr(x, y, 1) & 0x1F;
                n += code >= 1 && code <= pcb::kCellFastFree;
            }
        return n;
    };
    pcb::MazeReset(0, 0);
    pcb::mzGoal().costLimit = 8000;
    pcb::WaveReset();
    ASSERT_EQ(pcb::WaveSeed(kX, kY, 1, pcb::kCellSeed, 0, 1), 1);
    pcb::FastRun(400);
    ASSERT_GT(pcb::waveStats().taken, 100) << "the wavefront spread over many rows";
    pcb::MazeReset(0, 0);
    EXPECT_EQ(waveCodesLeft(), 0) << "the wavefront's marks outlived the reset";

    pcb::MazeReset(0, 0);
    pcb::MazeShadowSave(1);
    *pcb::shadowCellPtr(kX + 2, kY, 1) = 0x13;
    *pcb::mazeCellPtr(kX + 4, kY + 3, 1) = 0x13;
    pcb::MazeShadowSave(0); // the shadow, written at kX + 2, is the map now
    pcb::MazeReset(0, 0);
    EXPECT_EQ(*pcb::mazeCellPtr(kX + 2, kY, 1), 0) << "written through the shadow";
    pcb::MazeShadowSave(0); // back: the map written at kX + 4 after the save
    pcb::MazeReset(0, 0);
    EXPECT_EQ(*pcb::mazeCellPtr(kX + 4, kY + 3, 1), 0) << "written before the swap";
}

TEST_F(MazeRules, ClearingABoxFreesItsBlockedCellsInTheMapAndTheHopsShadow) {
    small(50);
    ASSERT_TRUE(pcb::routeSwitches().shadowMap);
    pcb::MazeReset(0, 0);
    pcb::MazeShadowSave(1);
    // Before a clear: blocked, blocked and owned, a wave code with use flags, a pad's mark.
    const uint8_t before[] = {0x1E, 0x9E, 0x53, 0x1B}, after[] = {0x00, 0x00, 0x13, 0x1B};
    const int x1 = kX - 3, x2 = kX + 3, y1 = kY - 1, y2 = kY + 1;
    auto fill = [&](uint8_t* (*cell)(int, int, int)) {
        for (int y = y1 - 1; y <= y2 + 1; ++y)
            for (int x = x1 - 1; x <= x2 + 1; ++x)
                *cell(x, y, 1) = before[(x + y) & 3];
    };
    fill(pcb::mazeCellPtr);
    fill(pcb::shadowCellPtr);
    pcb::mzGoal().noHop = 1;
    pcb::MazeCellsClear(x2, y2, x1, y1, 1);
    pcb::mzGoal().noHop = 0;
    for (int y = y1 - 1; y <= y2 + 1; ++y)
        for (int x = x1 - 1; x <= x2 + 1; ++x) {
            const bool in = x >= x1 && x <= x2 && y >= y1 && y <= y2;
            const uint8_t want = in ? after[(x + y) & 3] : before[(x + y) & 3];
            EXPECT_EQ(*pcb::mazeCellPtr(x, y, 1), want) << x << "," << y;
            EXPECT_EQ(*pcb::shadowCellPtr(x, y, 1), want) << "shadow " << x << "," << y;
        }
}

TEST_F(MazeRules, MarkingTransitions) {
    struct Case {
        int mode;
        bool own;
        uint8_t before, after;
    };
    const Case cases[] = {
        {pcb::MarkSoft, false, 0x00, 0x40}, {pcb::MarkHard, false, 0x40, 0x9E}, {pcb::MarkHard, true, 0x9E, 0x80},
        {pcb::MarkSoft, true, 0x13, 0xC0}, {pcb::MarkHard, false, 0x1E, 0x1D}, {pcb::MarkSoft, false, 0x9E, 0x9E},
        {pcb::MarkSoft, false, 0xDE, 0xC0}, {pcb::MarkHard, false, 0x1B, 0x9B}, {pcb::MarkHard, true, 0x3F, 0x1D},
        {pcb::MarkSoft, false, 0x80, 0x9E}, {pcb::MarkHard, false, 0xC0, 0x80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pcb::markTransition(c.mode, c.own, c.before), c.after)
            << "mode " << c.mode << " own " << c.own << " over " << std::hex << int(c.before);
}

TEST_F(MazeRules, CostsFollowTheStrategyPercentages) {
    small();
    EXPECT_EQ(pcb::CostScale(4076, 50, 11, 1), 11);
    EXPECT_EQ(pcb::CostScale(4076, 0, 11, 1), 1);
    EXPECT_EQ(pcb::CostScale(4076, 100, 11, 1), 4076);
    EXPECT_EQ(pcb::CostScale(4076, 75, 11, 1), 22);
    const pcb::MazeLayer& m = pcb::mazeLayers()[1];
    EXPECT_EQ(m.yCost[0], 11);
    EXPECT_EQ(m.xCost[0], 11);
    EXPECT_EQ(m.yCost[0xC0], 5) << "own ripped copper costs half";
    EXPECT_EQ(m.yCost[0x40], pcb::hopCost()) << "another net's copper costs the rip-up";
    // Direction 0: vertical routing only.
    std::vector<uint8_t> s(SfRec::size);
    SfGet(s.data());
    *element(s.data(), SfRec::layerDirections, 1) = 0;
    SfPut(s.data());
    pcb::PrepCost(0);
    EXPECT_EQ(pcb::mazeLayers()[1].yCost[0], 2);
    EXPECT_EQ(pcb::mazeLayers()[1].xCost[0], 4076);
}

TEST_F(MazeRules, WavefrontTakesTheCheapestLastInFirstAndNeverPast8191) {
    small();
    pcb::WaveReset();
    for (int i = 0; i < 3; ++i) {
        pcb::WaveEntry* w = pcb::WaveTakeEntry(5);
        w->x = int16_t(20 + i);
    }
    pcb::WaveTakeEntry(8191)->x = 99;
    ASSERT_EQ(pcb::WavePop(), 1);
    EXPECT_EQ(pcb::waveCurrent().x, 22) << "the entry pushed last at a cost is taken first";
    EXPECT_EQ(pcb::WavePop(), 1);
    EXPECT_EQ(pcb::WavePop(), 1);
    EXPECT_EQ(pcb::waveStats().level, 5);
    // A cost of 9000 is cut to 8191, which carries it past 8191 behind the current level.
    EXPECT_EQ(pcb::WaveSeed(kX, kY, 1, 0x13, 9000, 1), 1);
    ASSERT_EQ(pcb::WavePop(), 1);
    EXPECT_EQ(pcb::waveCurrent().x, 99);
    EXPECT_EQ(pcb::WavePop(), 0) << "the entry behind the level is never taken";
    EXPECT_EQ(pcb::WaveReset(), 1);
    EXPECT_EQ(pcb::waveStats().count, 0);
}

// A step of the wavefront costs by the classes the map gives the cell it enters: beside a band
// of classed squares (at its first row, at the edge of what a step reaches) and far from any.
TEST_F(MazeRules, WavefrontStepsCostWhatTheCellsClassesSay) {
    small();
    pcb::MazeLayer& first = pcb::mazeLayers()[1];
    for (int k = 0; k < 256; ++k)
        if (k & 0x30)
            first.yCost[k] = uint16_t(3 * first.yCost[k] + 1), first.xCost[k] = uint16_t(2 * first.xCost[k] + 1);
    pcb::CostClassOr(kX + 1, kY + 2, kX + 6, kY + 8, 1, 0x20); // squares from row (kY + 2) / 2
    pcb::mzGoal().costLimit = 8000;
    const int steps[4][3] = {{0, 1, 19}, {0, -1, 17}, {1, 0, 20}, {-1, 0, 18}}; // dx, dy, code
    for (const auto& [sx, sy] : {std::pair{kX, kY}, std::pair{kX + 2, kY + 2}, std::pair{kX + 20, kY - 4}}) {
        pcb::MazeReset(0, 0);
        pcb::WaveReset();
        ASSERT_EQ(pcb::WaveSeed(sx, sy, 1, pcb::kCellSeed, 0, 1), 1);
        pcb::FastRun(2); // takes the seed and queues the grid points round it
        std::map<std::pair<int, int>, int> queued;
        while (pcb::WavePop())
            queued[{pcb::waveCurrent().x, pcb::waveCurrent().y}] = pcb::waveStats().level;
        for (const auto& [dx, dy, code] : steps) {
            const int gx = sx + 2 * dx, gy = sy + 2 * dy;
            const int cost = pcb::MazeStepCost(sx + dx, sy + dy, 1, code) + pcb::MazeStepCost(gx, gy, 1, code);
            const int got = queued[std::pair(gx, gy)];
            EXPECT_EQ(got, cost) << "from " << sx << "," << sy << " to " << gx << "," << gy;
        }
    }
}

TEST_F(MazeRules, FullPoolGivesUpTheMostExpensiveEntry) {
    pcb::setWavePoolSize(16);
    small();
    pcb::setWavePoolSize(0);
    pcb::WaveReset();
    for (int i = 0; i < 16; ++i) {
        pcb::WaveEntry* w = pcb::WaveTakeEntry(100 + i);
        w->x = int16_t(i);
    }
    pcb::WaveEntry* cheap = pcb::WaveTakeEntry(1);
    cheap->x = 500;
    EXPECT_EQ(pcb::waveStats().count, 16);
    std::vector<int> order;
    while (pcb::WavePop())
        order.push_back(pcb::waveCurrent().x);
    ASSERT_EQ(order.size(), 16u);
    EXPECT_EQ(order.front(), 500);
    EXPECT_EQ(order.back(), 14) << "the entry of cost 115 was given up";
}

TEST_F(MazeRules, SeedingRefusesBlockedCellsAndDuplicatesAroundTheCurrentLevel) {
    small();
    pcb::WaveReset();
    for (uint8_t blocked : {uint8_t(0x1B), uint8_t(0x1D), uint8_t(0x9E), uint8_t(0x1F)}) {
        *pcb::mazeCellPtr(kX, kY, 1) = blocked;
        EXPECT_EQ(pcb::WaveSeed(kX, kY, 1, 0x19, 0, 1), 0) << std::hex << int(blocked);
    }
    // Advance the level to 100, then queue an entry at cost 3 on a cell that holds a code.
    pcb::WaveEntry* w = pcb::WaveTakeEntry(100);
    w->x = 1;
    ASSERT_EQ(pcb::WavePop(), 1);
    ASSERT_EQ(pcb::waveStats().level, 100);
    *pcb::mazeCellPtr(kX, kY, 1) = 0x13;
    EXPECT_EQ(pcb::WaveSeed(kX, kY, 1, 0x13, 3, 1), 1);
    EXPECT_EQ(pcb::WaveSeed(kX, kY, 1, 0x13, 5, 1), 0) << "queued at level 103, found from the current bucket";
    EXPECT_EQ(pcb::WaveSeed(kX, kY, 1, 0x33, 5, 1), 1) << "the other side is another entry";
    EXPECT_EQ(pcb::WaveSeed(kX, kY, 1, 0x13, 2, 1), 1) << "cheaper than the queued one";
}

TEST_F(MazeRules, ClippingAndTheRoutableArea) {
    small();
    int16_t x1 = 0, y1 = 5, x2 = 10, y2 = 5;
    EXPECT_EQ(pcb::ClipSegment(&x1, &y1, &x2, &y2, 2, 2, 8, 8), 1);
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(x2, 8);
    int16_t a = 0, b = 0, c = 1, d = 1;
    EXPECT_EQ(pcb::ClipSegment(&a, &b, &c, &d, 2, 2, 8, 8), 0);
    const int32_t along = pcb::boardX(pcb::kBorderCells);
    const int32_t y0 = pcb::boardY(20), y9 = pcb::boardY(30);
    EXPECT_EQ(pcb::SegInRouteArea(along, y0, along, y9, 0), 0) << "on the border line";
    EXPECT_EQ(pcb::SegInRouteArea(along, y0, along, y9, 1), 1) << "kept with the keep switch";
    const int32_t inward = pcb::boardX(pcb::kBorderCells + 1);
    EXPECT_EQ(pcb::SegInRouteArea(inward, y0, inward, y9, 0), 1);
    // A diagonal track leaving the routing box gets a corner exactly on its right edge, and the
    // index given moves past it; a track latched at both ends is left whole.
    const auto& box = pcb::mazeGeometry().box;
    for (const uint16_t latch : {uint16_t(0), uint16_t(0x1)}) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        setField(r.data(), ConnRec::cornerCount, int16_t(2));
        const int32_t at[2][2] = {{box[2] - 30, box[1] + 100}, {box[2] + 70, box[1] + 200}};
        for (int i = 0; i < 2; ++i) {
            uint8_t* e = element(r.data(), ConnRec::corners, i);
            setField(e, ConnCorner::x, at[i][0]);
            setField(e, ConnCorner::y, at[i][1]);
            setField(e, ConnCorner::layer, uint8_t(i == 0 ? 1 : 0));
            setField(e, ConnCorner::flags, latch);
        }
        EXPECT_EQ(pcb::ConnBoxCorners(r.data(), 1), latch ? 1 : 2) << "latched " << latch;
        ASSERT_EQ(getField(r.data(), ConnRec::cornerCount), latch ? 2 : 3);
        if (latch)
            continue;
        const uint8_t* k = element(r.data(), ConnRec::corners, 1);
        EXPECT_EQ(getField(k, ConnCorner::x), box[2]);
        EXPECT_EQ(getField(k, ConnCorner::y), box[1] + 130);
        EXPECT_EQ(getField(k, ConnCorner::layer), 1);
    }
}

TEST_F(MazeRules, ObjectListLimitsAndTheBlockMapMergesNets) {
    small();
    pcb::UrObjListInit();
    EXPECT_EQ(pcb::urObjCount(), 1);
    EXPECT_EQ(pcb::UrObjFindConn(1), 0);
    EXPECT_EQ(pcb::urObjFirstConn(), pcb::kUrObjCapacity);
    EXPECT_EQ(pcb::urObjLastConn(), 0);
    // Five objects of four nets in one block: the two of net 7 merge into one slot.
    const int nets[5] = {5, 6, 7, 8, 7};
    int idx[5];
    for (int i = 0; i < 5; ++i)
        idx[i] = pcb::UrObjAdd(pcb::ObjObstacle, 0, 100 + i, 0, nets[i]);
    const int32_t x = pcb::boardX(40), y = pcb::boardY(20);
    for (int i : idx)
        pcb::BlockMarkBox(i, x, y, x, y, 1, 0, pcb::MarkHard);
    pcb::ObjList list;
    pcb::BlockCellGet(x, y, 1, &list);
    std::vector<int> slots(list.index.begin(), list.index.begin() + list.count);
    EXPECT_EQ(slots, (std::vector<int>{idx[0], idx[1], -7, idx[3]}));
    pcb::ObjListClear(list);
    pcb::BlockGatherRect(x, y, x, y, 1, 0, &list);
    EXPECT_EQ(list.merged, 1);
    EXPECT_EQ(list.count, 5) << "the merged slot stands for both objects of net 7";
    // A sixth net finds no slot to merge: the block becomes unusable.
    const int sixth = pcb::UrObjAdd(pcb::ObjObstacle, 0, 200, 0, 9);
    pcb::BlockMarkBox(sixth, x, y, x, y, 1, 0, pcb::MarkHard);
    pcb::BlockCellGet(x, y, 1, &list);
    EXPECT_EQ(list.index[0], 1);
    EXPECT_EQ(list.index[1], -9);
    // The list holds 16380 entries; one more empties it.
    while (pcb::urObjValid() && pcb::urObjCount() < pcb::kUrObjCapacity - 1)
        pcb::UrObjAdd(pcb::ObjPad, 0, 1, 1, 0);
    EXPECT_TRUE(pcb::urObjValid());
    EXPECT_EQ(pcb::UrObjAdd(pcb::ObjPad, 0, 1, 1, 0), 0);
    EXPECT_FALSE(pcb::urObjValid());
    pcb::UrResetLists();
}

TEST_F(MazeRules, ObjectListFindsTheFirstEntryOfEachPadAndConnection) {
    small();
    pcb::UrObjListInit();
    const int firstPad = pcb::UrObjAdd(pcb::ObjPad, 0, 3, 2, 0);
    const int firstConn = pcb::UrObjAdd(pcb::ObjConn, 0, 40, 0, 1);
    const int laterPad = pcb::UrObjAdd(pcb::ObjPad, 0, 3, 2, 0);
    const int laterConn = pcb::UrObjAdd(pcb::ObjConn, 0, 40, 0, 1);
    pcb::UrObjAdd(pcb::ObjObstacle, 0, 3, 2, 0); // same numbers, another kind
    const struct {
        int comp, pin, conn, wantPad, wantConn;
    } asks[] = {{3, 2, 40, firstPad, firstConn}, {2, 3, 41, 0, 0}, {3 + 65536, 2, 40 + 65536, 0, 0}};
    for (const auto& a : asks) {
        EXPECT_EQ(pcb::UrObjFindPad(a.comp, a.pin), a.wantPad) << a.comp << "." << a.pin;
        EXPECT_EQ(pcb::UrObjFindConn(a.conn), a.wantConn) << a.conn;
    }
    // An entry changed in place no longer answers: the next one of the same numbers does.
    pcb::urObj(firstPad).kind = pcb::ObjNone;
    pcb::urObj(firstConn).kind = pcb::ObjNone;
    EXPECT_EQ(pcb::UrObjFindPad(3, 2), laterPad);
    EXPECT_EQ(pcb::UrObjFindConn(40), laterConn);
    // A list loaded again knows none of the old entries.
    pcb::UrObjListInit();
    EXPECT_EQ(pcb::UrObjFindPad(3, 2), 0);
    EXPECT_EQ(pcb::UrObjFindConn(40), 0);
    EXPECT_EQ(pcb::UrObjAdd(pcb::ObjPad, 0, 3, 2, 0), 2);
    EXPECT_EQ(pcb::UrObjFindPad(3, 2), 2);
    pcb::UrResetLists();
}

TEST_F(MazeRules, ViaOfAnyShapeIsMappedByItsRectangle) {
    const RouteBoard b = small();
    (void)b;
    // The via padstack turns oblong (shape 3): mapping a node via of it stands in the map.
    std::vector<uint8_t> r(ThruRec::size);
    ThruGet(1, r.data());
    for (int l = 1; l <= 2; ++l)
        setField(element(r.data(), ThruRec::pads, l), ThruPad::shape, ThruShapeOblong);
    ThruPut(1, r.data());
    ASSERT_EQ(pcb::UrObjValidate(0), 1);
    const int conn = pcb::urObjFirstConn();
    const int32_t x = pcb::boardX(40), y = pcb::boardY(20);
    pcb::ConnMapVia(1, 0, y, x, conn);
    pcb::ObjList list;
    pcb::BlockCellGet(x, y, 1, &list);
    bool found = false;
    for (int i = 0; i < list.count; ++i)
        found = found || list.index[size_t(i)] == conn;
    EXPECT_TRUE(found);
}

// Obstacles enter the map by their kind: copper blocks tracks and via sites over its outline's
// inside (a triangle's, not its box's), a via keep-out forbids only via sites, a trace keep-out
// only tracks, a part's place outline nothing; erasing gives the cells back.
TEST_F(MazeRules, ObstaclesBlockWhatTheirKindBlocksOverTheirOutline) {
    const RouteBoard b = small();
    (void)b;
    ASSERT_EQ(pcb::UrObjValidate(0), 1);
    const int index = pcb::urObjFirstConn();
    const int32_t x0 = pcb::boardX(10), y0 = pcb::boardY(10), x1 = pcb::boardX(30), y1 = pcb::boardY(30);
    auto outline = [&](uint8_t kind, std::vector<std::array<int32_t, 2>> pts) {
        std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
        setField(o.data(), ObsRec::obsKind, kind);
        setField(o.data(), ObsRec::layer, uint8_t(1));
        setField(o.data(), ObsRec::cornerCount, int16_t(pts.size()));
        for (size_t i = 0; i < pts.size(); ++i) {
            setField(element(o.data(), ObsRec::corners, int32_t(i)), ObsCorner::x, pts[i][0]);
            setField(element(o.data(), ObsRec::corners, int32_t(i)), ObsCorner::y, pts[i][1]);
        }
        return o;
    };
    auto blocked = [](int cx, int cy) { return (pcb::MazeCellGet(cx, cy, 1) & 0x3F) >= 27; };
    auto noVia = [](int cx, int cy) { return (pcb::ViaSiteGet(cx, cy, 1) & 0xA0) == 0xA0; };
    const struct {
        const char* what;
        uint8_t kind;
        bool insideBlocked, insideNoVia, outsideBlocked;
    } kinds[] = {
        {"copper", ObsKindCopper, true, true, false},
        {"via keep-out", ObsKindViaKeepout, false, true, false},
        {"trace keep-out", ObsKindTraceKeepout, true, false, false},
        {"place outline", ObsKindComponentOutline, false, false, false},
        // A keep-in blocks everything outside it on its layer and nothing inside.
        {"board outline", ObsKindBoardOutline, false, false, true},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        pcb::MazeReset(1, 1);
        pcb::ViaClear();
        const auto o = outline(k.kind, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
        pcb::ObsMap(index, o.data(), 0);
        EXPECT_EQ(blocked(20, 20), k.insideBlocked);
        EXPECT_EQ(blocked(21, 23), k.insideBlocked) << "between the grid lines too";
        EXPECT_EQ(noVia(20, 20), k.insideNoVia);
        EXPECT_EQ(blocked(40, 20), k.outsideBlocked) << "outside";
        EXPECT_EQ(blocked(41, 33), k.outsideBlocked) << "outside, between the grid lines";
        EXPECT_EQ(noVia(40, 20), k.outsideBlocked) << "no via outside the board";
        EXPECT_EQ((pcb::MazeCellGet(40, 20, 2) & 0x3F) >= 27, false) << "another layer";
        pcb::ObsMap(index, o.data(), 1);
        pcb::MazeReset(0, 1);
        EXPECT_FALSE(blocked(20, 20)) << "erased";
        EXPECT_FALSE(blocked(40, 20)) << "erased";
    }
    // A triangle of copper blocks its inside, not the rest of its box.
    pcb::MazeReset(1, 1);
    const auto tri = outline(ObsKindCopper, {{x0, y0}, {x1, y0}, {x0, y1}});
    pcb::ObsMap(index, tri.data(), 0);
    EXPECT_TRUE(blocked(14, 14));
    EXPECT_FALSE(blocked(27, 27)) << "beyond the slanted edge, inside the box";
    pcb::ObsMap(index, tri.data(), 1);
}

// Every obstacle kind is read alike by the object list, the map, the clearance test and the
// search's spacing bands: a kind the list holds blocks in the map exactly what the clearance
// test refuses on its blocked side (tracks, vias), and its edges are banded exactly where the
// test refuses a track beside them outright. A via keep-out stops vias only.
class ObstacleKinds : public RouteFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ObstacleKinds, TheListTheMapTheClearanceAndTheBandsAgree) {
    const int kind = GetParam();
    BoardSpec spec;
    spec.columns = 40;
    spec.rows = 40;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    const int32_t x0 = 10 * kGrid, y0 = 10 * kGrid, x1 = 20 * kGrid, y1 = 20 * kGrid;
    start(spec, [&] { keepout(0, x0, y0, x1, y1, uint8_t(kind)); });
    ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    DbRec h;
    DbGet(&h);
    int index = 0;
    for (int i = 1; i <= pcb::urObjCount(); ++i)
        if (pcb::urObj(i).kind == pcb::ObjObstacle && pcb::urObj(i).id == h.obsCount)
            index = i;
    struct Stops {
        int kind;
        bool tracks, vias;
    };
    // What stops copper on the blocked side: the inside, the outside of a keep-in.
    const Stops expected[] = {{ObsKindFreeTrace, false, false},   {ObsKindCopper, true, true},
                              {ObsKindViaKeepout, false, true},    {ObsKindBoardOutline, true, true},
                              {ObsKindTraceViaKeepout, true, true}, {ObsKindCopperPour, false, false},
                              {ObsKindShavable, true, true},       {ObsKindTraceKeepout, true, false}};
    const Stops* want = nullptr;
    for (const Stops& e : expected)
        want = e.kind == kind ? &e : want;
    EXPECT_EQ(index != 0, want != nullptr) << "listed";
    if (!index || !want)
        return;
    const bool keepIn = kind == ObsKindBoardOutline;
    const int32_t bx = keepIn ? x1 + 5 * kGrid : (x0 + x1) / 2, by = (y0 + y1) / 2;
    const pcb::Seg at{bx, by, bx, by};
    const bool trackRefused = pcb::ObsClash(index, at, pcb::ClassTrack, 1, kWidth / 2, 0, 0) != pcb::ClashNone;
    const bool viaRefused = pcb::ObsClash(index, at, pcb::ClassVia, 1, kViaRadius, 0, 0) != pcb::ClashNone;
    const bool trackBlocked = (pcb::MazeCellGet(pcb::cellX(bx), pcb::cellY(by), 1) & 0x1F) >= 27;
    const bool viaBlocked = (pcb::ViaSiteGet(pcb::cellX(bx), pcb::cellY(by), 1) & 0x80) != 0;
    EXPECT_EQ(trackRefused, want->tracks) << "the clearance test, a track";
    EXPECT_EQ(viaRefused, want->vias) << "the clearance test, a via";
    EXPECT_EQ(trackBlocked, want->tracks) << "the map, a track";
    EXPECT_EQ(viaBlocked, want->vias) << "the map, a via";
    // Half a grid step beside the left edge (outside a filled kind, inside a keep-in), a track of
    // 40 mils breaks the spacing.
    const int32_t half = 20 * kMil, ex = keepIn ? x0 + kGrid / 2 : x0 - kGrid / 2;
    const pcb::Seg beside{ex, by - kGrid, ex, by + kGrid};
    const bool refusedBeside = pcb::ObsClash(index, beside, pcb::ClassTrack, 1, half, 0, 0) == pcb::ClashHard;
    pcb::mzGoal().connId = 1;
    pcb::mzGoal().objIndex = uint16_t(pcb::UrObjFindConn(1));
    auto code = [&] { return pcb::MazeCellGet(pcb::cellX(ex), pcb::cellY(by), 1) & 0x1F; };
    ASSERT_EQ(code(), 0) << "the cell beside the edge is free before the bands";
    const int32_t box[4] = {ex - 2 * kGrid, by - 2 * kGrid, ex + 2 * kGrid, by + 2 * kGrid};
    pcb::ObstacleBandBlock(box, half);
    EXPECT_EQ(code() != 0, refusedBeside) << "the search keeps a track from what the test refuses beside it";
    // What stops tracks, and a free track's line, keeps them beside it; shavable copper may be
    // shaved back instead.
    EXPECT_EQ(refusedBeside, kind != ObsKindShavable && (want->tracks || kind == ObsKindFreeTrace));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ObstacleKinds, ::testing::Range(0, 23));

// A component of three pads in a row, turned by a quarter turn or not.
int rowOfThree(int16_t rotation) {
    std::vector<uint8_t> fp(SymRec::sizeFor(3));
    setField(fp.data(), SymRec::name, int32_t(NameCreate("ROW3")));
    setField(fp.data(), SymRec::padCount, int16_t(3));
    for (int i = 0; i < 3; ++i) {
        uint8_t* pad = element(fp.data(), SymRec::pads, i);
        setField(pad, SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        setField(pad, SymPad::x, (i - 1) * 50 * kMil);
        setField(pad, SymPad::padstack, int16_t(2));
    }
    const int32_t footprint = SymCreate();
    SymPut(footprint, fp.data());
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate(rotation ? "R2" : "R1")));
    setField(c, CompRec::x, 10 * kGrid);
    setField(c, CompRec::y, 10 * kGrid);
    setField(c, CompRec::rotation, rotation);
    setField(c, CompRec::footprint, int16_t(footprint));
    const int32_t id = CompCreate();
    CompPut(id, c);
    return id;
}

TEST_F(MazeRules, PadSidesBlockedByThePadsInLineTurnWithTheComponent) {
    small();
    const int flat = rowOfThree(0), turned = rowOfThree(5400);
    EXPECT_EQ(pcb::PadBlockedSides(flat, 2), pcb::kExitW | pcb::kExitE);
    EXPECT_EQ(pcb::PadBlockedSides(flat, 1), pcb::kExitE) << "the nearest pad in line decides";
    EXPECT_EQ(pcb::PadBlockedSides(turned, 2), pcb::kExitS | pcb::kExitN);
}

TEST_F(MazeRules, PadExitFollowsTheConnectionsFirstReach) {
    small();
    // A connection whose second and last corner lies straight above the first, within reach.
    std::vector<uint8_t> c(ConnRec::bufferSize);
    setField(c.data(), ConnRec::cornerCount, int16_t(2));
    setField(element(c.data(), ConnRec::corners, 1), ConnCorner::y, 100);
    struct Case {
        int allowed, excluded, expected;
    };
    const Case cases[] = {
        {0xFF, 0, pcb::kExitN},
        {0xFF, pcb::kExitN, pcb::kExitN}, // excluded, but allowed and nothing else fits
        {pcb::kExitS | pcb::kExitE, 0, 0},
        {pcb::kExitN | pcb::kExitE, pcb::kExitN, pcb::kExitN},
    };
    std::vector<uint8_t> s(SfRec::size);
    for (int diagonal : {0, 1}) {
        SfGet(s.data());
        setField(s.data(), SfRec::diagonal, int16_t(diagonal));
        SfPut(s.data());
        for (const Case& k : cases)
            EXPECT_EQ(pcb::PadExitChoose(c.data(), k.allowed, k.excluded),
                      diagonal && (k.allowed & pcb::kExitNE) && (k.excluded & pcb::kExitN) ? pcb::kExitNE : k.expected)
                << "allowed " << k.allowed << " excluded " << k.excluded << " diagonals " << diagonal;
    }
}

// The exit bits are the ones `PadExits` returns and the pad seeding reads: 0x01 towards +y,
// 0x04 towards +x, 0x10 towards -y, 0x40 towards -x. A tall pad (0x11) left upwards must get
// the bit the seeding opens upwards.
TEST_F(MazeRules, PadExitBitsPointWhereThePadSeedingOpens) {
    small();
    std::vector<uint8_t> c(ConnRec::bufferSize);
    setField(c.data(), ConnRec::cornerCount, int16_t(2));
    struct Case {
        int32_t dx, dy;
        int allowed, expected;
    };
    const Case cases[] = {
        {0, 100, 0xFF, 0x01}, {100, 0, 0xFF, 0x04}, {0, -100, 0xFF, 0x10}, {-100, 0, 0xFF, 0x40},
        {0, 100, 0x11, 0x01}, {0, -100, 0x11, 0x10}, {100, 0, 0x44, 0x04}, {-100, 0, 0x44, 0x40},
        {30, 100, 0x44, 0x04}, // up and a little right, only sideways exits: right
    };
    for (const Case& k : cases) {
        setField(element(c.data(), ConnRec::corners, 1), ConnCorner::x, k.dx);
        setField(element(c.data(), ConnRec::corners, 1), ConnCorner::y, k.dy);
        EXPECT_EQ(pcb::PadExitChoose(c.data(), k.allowed, 0), k.expected)
            << "towards " << k.dx << "," << k.dy << " allowed " << k.allowed;
    }
    const int flat = rowOfThree(0), turned = rowOfThree(5400);
    EXPECT_EQ(pcb::PadBlockedSides(flat, 1), 0x04) << "the left pad's neighbour lies towards +x";
    EXPECT_EQ(pcb::PadBlockedSides(flat, 3), 0x40) << "the right pad's neighbour lies towards -x";
    EXPECT_EQ(pcb::PadBlockedSides(turned, 1), 0x01) << "a quarter turn brings the neighbour to +y";
}

TEST_F(MazeRules, ViasOfAConnectionAreCheckedAndRepaired) {
    small();
    // Pad 1 of component 1 to pad 1 of component 2 over two middle corners.
    struct Case {
        const char* what;
        int layers[3]; // of corners 0..2 (corner 3 ends it)
        int via;       // at corner 2
        int result, viaAfter;
    };
    const Case cases[] = {
        {"a layer change gets the layer-pair via", {1, 1, 2}, 0, 1, 1},
        {"a via on both layers stays", {1, 1, 2}, 2, 1, 2},
        {"a via without a layer change that is preferred stays", {1, 1, 1}, 1, 1, 1},
        {"a via without a layer change that is not preferred goes", {1, 1, 1}, 2, 1, 0},
    };
    for (const Case& k : cases) {
        std::vector<uint8_t> c(ConnRec::bufferSize);
        setField(c.data(), ConnRec::fromComp, int16_t(1));
        setField(c.data(), ConnRec::fromPin, int16_t(1));
        setField(c.data(), ConnRec::toComp, int16_t(2));
        setField(c.data(), ConnRec::toPin, int16_t(1));
        setField(c.data(), ConnRec::cornerCount, int16_t(4));
        for (int i = 0; i < 3; ++i)
            setField(element(c.data(), ConnRec::corners, i), ConnCorner::layer, uint8_t(k.layers[i]));
        setField(element(c.data(), ConnRec::corners, 2), ConnCorner::via, uint8_t(k.via));
        EXPECT_EQ(pcb::ConnViasCheck(c.data(), 0, 3), k.result) << k.what;
        EXPECT_EQ(getField(element(c.data(), ConnRec::corners, 2), ConnCorner::via), k.viaAfter) << k.what;
    }
}

// Surface pads of 14 mils radius on layer 1: a pair one grid step apart (a gap of 22 mils, below
// twice the track-to-pad spacing plus the narrowest net width) and a pair two steps apart.
void surfacePads() {
    std::vector<uint8_t> ps(ThruRec::size);
    setField(ps.data(), ThruRec::name, int32_t(NameCreate("SMD28")));
    uint8_t* d = element(ps.data(), ThruRec::pads, 1);
    setBox(d, ThruPad::extents, {14 * kMil, 14 * kMil, 14 * kMil, 14 * kMil});
    setField(d, ThruPad::shape, ThruShapeRound);
    const int32_t padstack = ThruCreate();
    ThruPut(padstack, ps.data());
    std::vector<uint8_t> fp(SymRec::sizeFor(1));
    setField(fp.data(), SymRec::name, int32_t(NameCreate("SMD")));
    setField(fp.data(), SymRec::padCount, int16_t(1));
    setField(element(fp.data(), SymRec::pads, 0), SymPad::pinName, int32_t(NameCreate("1")));
    setField(element(fp.data(), SymRec::pads, 0), SymPad::padstack, int16_t(padstack));
    const int32_t footprint = SymCreate();
    SymPut(footprint, fp.data());
    const int at[4][2] = {{10, 10}, {11, 10}, {10, 14}, {12, 14}};
    for (const auto& p : at) {
        uint8_t c[CompRec::size] = {};
        setField(c, CompRec::name, int32_t(NameCreate(("S" + std::to_string(p[0]) + "_" + std::to_string(p[1])).c_str())));
        setField(c, CompRec::x, p[0] * kGrid);
        setField(c, CompRec::y, p[1] * kGrid);
        setField(c, CompRec::footprint, int16_t(footprint));
        CompPut(CompCreate(), c);
    }
}

TEST_F(MazeRules, NarrowGapsBetweenSurfacePadsAreBlocked) {
    BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    start(spec, surfacePads);
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    auto cell = [](double gx, double gy) {
        return int(*pcb::mazeCellPtr(pcb::cellX(int32_t(gx * kGrid)), pcb::cellY(int32_t(gy * kGrid)), 1));
    };
    EXPECT_EQ(cell(10.5, 10), 0x9E) << "between the pads one step apart";
    EXPECT_EQ(cell(11, 14), 0) << "between the pads two steps apart";
    EXPECT_EQ(cell(10.5, 11), 0) << "beside the narrow gap";
}

struct Refusal {
    const char* what;
    void (*tweak)();
    BoardSpec spec;
    const char* message;
};

void gridZero() {
    DbRec h;
    DbGet(&h);
    h.gridDiv = 0;
    DbPut(&h);
}
void percentOver100() {
    std::vector<uint8_t> s(SfRec::size);
    SfGet(s.data());
    *element(s.data(), SfRec::attempts, 0) = 150;
    SfPut(s.data());
}
void noMemory() { pcb::setMazeMemoryLimit(1 << 16); }
// A board outline reaching the edge of the coordinate range: the map's origin would lie beyond
// it.
void beyondTheWorkspace() {
    DbRec h;
    DbGet(&h);
    keepout(0, INT32_MIN + 100, h.minY, h.maxX, h.maxY, ObsKindBoardOutline);
    h.minX = INT32_MIN + 100;
    DbPut(&h);
}

class RouterRefuses : public RouteFixture, public ::testing::WithParamInterface<Refusal> {
protected:
    void TearDown() override {
        pcb::setMazeMemoryLimit(0);
        RouteFixture::TearDown();
    }
};

TEST_P(RouterRefuses, WithAMessageAndRouteModeDoesNotStart) {
    const Refusal& r = GetParam();
    start(r.spec, r.tweak);
    EXPECT_NE(host->window().mode, pcb::ModeRoute) << r.what;
    EXPECT_NE(pcb::routerMessage().find(r.message), std::string::npos) << r.what << ": " << pcb::routerMessage();
    EXPECT_FALSE(pcb::mazeGeometry().started);
}

BoardSpec spec(int layers, int columns) {
    BoardSpec s;
    s.layers = layers;
    s.columns = columns;
    s.keepouts = s.otherTracks = s.otherPads = 0;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Input, RouterRefuses,
    ::testing::Values(Refusal{"grid 0", gridZero, spec(2, 40), "routing grid is 0"},
                      Refusal{"17 routing layers", [] {}, spec(17, 40), "at most 16 routing layers"},
                      Refusal{"a percentage of 150", percentOver100, spec(2, 40), "percentage of 150"},
                      Refusal{"a map beyond the memory", noMemory, spec(2, 40), "more than the memory available"},
                      Refusal{"a board beyond the workspace", beyondTheWorkspace, spec(2, 40), "larger than the routing workspace"}));

} // namespace
} // namespace routetest

// Connection buffers reuse their storage: a reused one must still start with no corners, a copy
// must not share the original's bytes, and a thread's spare storage goes with the thread.
TEST(ConnBufferStorage, AReusedBufferStartsEmptyAndCopiesStandApart) {
    using pcb::ConnBuffer;
    const uint8_t* storage = nullptr;
    {
        ConnBuffer used;
        pcb::connSetCount(used.data(), 5);
        storage = used.data();
    }
    ConnBuffer again;
    EXPECT_EQ(again.data(), storage);
    EXPECT_EQ(pcb::connCount(again.data()), 0);
    ConnBuffer copy = again;
    pcb::connSetCount(copy.data(), 2);
    EXPECT_EQ(pcb::connCount(again.data()), 0);
    again = copy;
    EXPECT_EQ(pcb::connCount(again.data()), 2);

    std::thread worker([] {
        std::vector<ConnBuffer> many(100);
        for (ConnBuffer& b : many)
            pcb::connSetCount(b.data(), 1);
    });
    worker.join();
}
