/*
 * Checks the parts a copper pour is built from: outlines of pads and vias, the scale and grid
 * taken from the design's units, the tree of edges, and the memory behind it. The outline and unit
 * tests put records into the fixture's database first, because the calls under test look up
 * padstacks, footprints or the header there. The tree tests need no database: line() makes an
 * edge, the tree stores or clips it, and query() gathers what a rectangle meets through collect().
 * The random test sets those answers against a plain scan of the same edges.
 */
#include "board_generator.h"
#include "engine_fixture.h"

#include "pcb/pad_outlines.h"
#include "pcb/pour_edge_tree.h"
#include "pcb/pour_memory.h"
#include "pcb/pour_units.h"

#include "boarddb/comp_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

using namespace boarddb;

// Builds the chain an outline call follows, from component to footprint to padstack. Names are
// numbered from the shared counter, so footprints and padstacks made in one test never collide.
// The tests share one outline buffer, so a result has to be read before the next call overwrites
// it.
class PadOutlines : public pcbtest::EngineFixture {
protected:
    // A padstack of one pad on layer 1 with the sides left, bottom, right, top.
    int32_t padstack(uint8_t shape, DbBox sides, int16_t rotation = 0) {
        // The vector starts as zeros, so pad entries other than index 1 stay blank. The request
        // for layer 2 below relies on that to get no pad.
        std::vector<uint8_t> r(ThruRec::size);
        setField(r.data(), ThruRec::name, int32_t(NameCreate(("P" + std::to_string(++made)).c_str())));
        uint8_t* d = element(r.data(), ThruRec::pads, 1);
        setBox(d, ThruPad::extents, sides);
        setField(d, ThruPad::shape, shape);
        setField(d, ThruPad::rotation, rotation);
        const int32_t id = ThruCreate();
        ThruPut(id, r.data());
        return id;
    }
    // Stores a footprint with a single pin and returns a component record that is itself never put
    // into the database; the outline call gets it by pointer. The pad's own position stays zero,
    // so its centre falls on the component's origin at (1000, 2000).
    std::vector<uint8_t> componentWith(int32_t padstackId, int16_t rotation) {
        std::vector<uint8_t> s(size_t(SymRec::sizeFor(1)));
        setField(s.data(), SymRec::name, int32_t(NameCreate(("F" + std::to_string(++made)).c_str())));
        setField(s.data(), SymRec::padCount, int16_t(1));
        uint8_t* p = element(s.data(), SymRec::pads, 0);
        setField(p, SymPad::pinName, int32_t(NameCreate("1")));
        setField(p, SymPad::padstack, int16_t(padstackId));
        const int32_t fp = SymCreate();
        SymPut(fp, s.data());
        std::vector<uint8_t> c(CompRec::size);
        setField(c.data(), CompRec::x, 1000);
        setField(c.data(), CompRec::y, 2000);
        setField(c.data(), CompRec::footprint, int16_t(fp));
        setField(c.data(), CompRec::rotation, rotation);
        return c;
    }
    // Takes the positions only. Corner flags are left out, so a test that cares about them reads
    // them from the record.
    static std::vector<std::pair<int32_t, int32_t>> corners(const std::vector<uint8_t>& o) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int i = 0; i < getField(o.data(), ObsRec::cornerCount); ++i)
            out.emplace_back(getField(element(o.data(), ObsRec::corners, i), ObsCorner::x),
                             getField(element(o.data(), ObsRec::corners, i), ObsCorner::y));
        return out;
    }
    int made = 0;
    std::vector<uint8_t> outline = std::vector<uint8_t>(size_t(ObsRec::bufferSize));
};

TEST_F(PadOutlines, ShapesOfPadsAndVias) {
    // The sides are distances from the pad's centre: left 10 from x 1000 gives 990, right 30 gives
    // 1030, bottom 20 from y 2000 gives 1980 and top 40 gives 2040. Four sides take five corners,
    // because the last repeats the first to close the outline.
    const auto rect = componentWith(padstack(ThruShapeRectangle, {10, 20, 30, 40}), 0);
    ASSERT_EQ(pcb::OffsetPad(rect.data(), 1, 1, outline.data()), 1);
    EXPECT_EQ(corners(outline), (std::vector<std::pair<int32_t, int32_t>>{
                                    {990, 1980}, {990, 2040}, {1030, 2040}, {1030, 1980}, {990, 1980}}))
        << "unequal sides stay as they are";
    EXPECT_EQ(getField(outline.data(), ObsRec::obsKind), 17);
    EXPECT_EQ(getField(outline.data(), ObsRec::net), ObsRec::noNet);

    const auto standing = componentWith(padstack(ThruShapeOblong, {20, 20, 20, 20}), 0);
    ASSERT_EQ(pcb::OffsetPad(standing.data(), 1, 1, outline.data()), 1);
    EXPECT_EQ(corners(outline)[0], std::pair(980, 2000)) << "as wide as tall: the standing form";
    EXPECT_EQ(getField(element(outline.data(), ObsRec::corners, 2), ObsCorner::flags), 0x10);

    // The buffer still holds the oblong from the call before, so the count of 0 read next shows
    // that a call without a pad also clears the corners.
    EXPECT_EQ(pcb::OffsetPad(rect.data(), 1, 2, outline.data()), 0) << "no pad on the layer";
    EXPECT_EQ(getField(outline.data(), ObsRec::cornerCount), 0);
    EXPECT_EQ(pcb::OffsetPad(rect.data(), 2, 1, outline.data()), 0) << "a pin the footprint lacks";
    auto broken = rect;
    setField(broken.data(), CompRec::footprint, int16_t(999));
    EXPECT_EQ(pcb::OffsetPad(broken.data(), 1, 1, outline.data()), 0) << "a footprint the design lacks";

    // The half width 30 less the end radius 10 puts the first corner 20 left of the centre, at
    // 480, and the half height 10 puts it at 510.
    const int32_t oblongVia = padstack(ThruShapeOblong, {30, 10, 30, 10});
    ASSERT_EQ(pcb::OffsetVia(1, oblongVia, 500, 500, outline.data()), 1) << "an oblong via has an outline";
    EXPECT_EQ(getField(outline.data(), ObsRec::cornerCount), 7);
    EXPECT_EQ(corners(outline)[0], std::pair(480, 510));
    // The same sides as the pad above, but centred: the width 10 + 30 and the height 20 + 40 are
    // halved, so the first corner is (-20, -30) and not (-10, -20).
    const int32_t squareVia = padstack(ThruShapeRectangle, {10, 20, 30, 40});
    ASSERT_EQ(pcb::OffsetVia(1, squareVia, 0, 0, outline.data()), 1);
    EXPECT_EQ(corners(outline)[0], std::pair(-20, -30)) << "a via's rectangle is centred";
    // A circle is given as start, centre and end, with start and end the same point one radius to
    // the right of the centre: 100 + 15 = 115.
    const int32_t roundVia = padstack(ThruShapeRound, {15, 15, 15, 15});
    ASSERT_EQ(pcb::OffsetVia(1, roundVia, 100, 0, outline.data()), 1);
    EXPECT_EQ(corners(outline), (std::vector<std::pair<int32_t, int32_t>>{{115, 0}, {100, 0}, {115, 0}}));
    EXPECT_EQ(pcb::OffsetVia(1, 999, 0, 0, outline.data()), 0);
}

TEST_F(PadOutlines, PadTurnsByPadAndComponentRotation) {
    // A full turn is 21600, so -5400 is the same as 16200. The pad is 1 + 100 = 101 wide and 1 +
    // 10 = 11 tall; turned clockwise, its long right side points down and its left side of 1
    // points up, which gives the top of 2000 + 1.
    const auto turned = componentWith(padstack(ThruShapeRectangle, {1, 1, 100, 10}), -5400);
    ASSERT_EQ(pcb::OffsetPad(turned.data(), 1, 1, outline.data()), 1);
    const DbBox e = getBox(outline.data(), ObsRec::extents);
    EXPECT_EQ(e.right - e.left, 11) << "a quarter turn clockwise (16200)";
    EXPECT_EQ(e.top - e.bottom, 101);
    EXPECT_EQ(e.top, 2001);
}

class PourUnits : public pcbtest::EngineFixture {
protected:
    // The header has to be stored before PourUnitsInit, which takes the unit count from the
    // database and leaves mode and factor in the shared pourState(). Reading the header first
    // keeps its other fields as they were.
    void resolution(int32_t units) {
        DbRec h;
        DbGet(&h);
        h.resolution = units;
        DbPut(&h);
        pcb::PourUnitsInit(0);
    }
};

TEST_F(PourUnits, ScaleFollowsTheUnitCount) {
    struct Case {
        int32_t units;
        pcb::PourScale mode;
        int32_t factor;
    };
    // The rows do not lie on one slope: 960 expects a division by 2 but 1000 one by 8, and 60
    // expects a multiplication by 8 while 100 expects no scaling. All of them run in one process,
    // so each call has to replace both mode and factor left by the row before.
    const Case cases[] = {{1000, pcb::PourScale::Divide, 8},  {110, pcb::PourScale::None, 1},
                          {100, pcb::PourScale::None, 1},     {30, pcb::PourScale::Multiply, 8},
                          {60, pcb::PourScale::Multiply, 8},  {480, pcb::PourScale::None, 1},
                          {960, pcb::PourScale::Divide, 2},   {5, pcb::PourScale::Multiply, 8}};
    for (const Case& c : cases) {
        resolution(c.units);
        EXPECT_EQ(pcb::pourState().mode, c.mode) << c.units;
        EXPECT_EQ(pcb::pourState().factor, c.factor) << c.units;
    }
}

// At 100 units nothing is scaled, so the offsets reach the grid as they are. The grid rounds down
// and not towards zero: 5 falls to 0, but -5 falls to -16, the next line of a grid of 16.
TEST_F(PourUnits, GridCountsFromTheOrigin) {
    resolution(100);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(pcb::PourGridX(h.datumX + 5), 0);
    EXPECT_EQ(pcb::PourGridX(h.datumX - 5), -16);
}

// Puts an edge into the form the tree tests use: the lower end first, with both ends swapped whole
// so that the line stays the same. Then y1 and y2 serve as vertical bounds, while x1 may still
// exceed x2, which is why xmin and xmax are kept apart. A single point counts as vertical, since
// that test comes first.
pcb::PourEdge line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    pcb::PourEdge e;
    if (y2 < y1)
        std::swap(x1, x2), std::swap(y1, y2);
    e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
    e.xmin = std::min(x1, x2), e.xmax = std::max(x1, x2);
    e.kind = pcb::PourEdgeLine;
    if (x1 == x2)
        e.flags |= pcb::PourEdgeVertical;
    else if (y1 == y2)
        e.flags |= pcb::PourEdgeHorizontal;
    return e;
}

// Returning 0 lets the walk go on to the next edge. The pointers gathered are the tree's own
// records, so they can be handed to PourEdgeTreeRemove and are stale after that.
uint8_t collect(pcb::PourEdge* e, void* context) {
    static_cast<std::vector<pcb::PourEdge*>*>(context)->push_back(e);
    return 0;
}

std::vector<pcb::PourEdge*> query(pcb::PourEdgeTree& t, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    std::vector<pcb::PourEdge*> found;
    pcb::PourEdgeTreeQuery(t.root, x1, y1, x2, y2, collect, &found);
    return found;
}

// The window runs from 0 up to but not including 1000, so 999 is the last coordinate an edge can
// keep.
TEST(PourEdgeTree, ClipsToTheWindow) {
    pcb::PourEdgeTree t;
    pcb::PourEdgeTreeCreate(t, 0, 0, 1000, 1000);
    ASSERT_EQ(pcb::PourEdgeTreeAdd(t, line(100, -100, 300, 100)), t.root);
    ASSERT_EQ(pcb::PourEdgeTreeAdd(t, line(900, 10, 1100, 20)), t.root);
    ASSERT_EQ(pcb::PourEdgeTreeAdd(t, line(2000, 10, 2100, 20)), t.root) << "outside: released, still the root";
    ASSERT_EQ(pcb::PourEdgeTreeAdd(t, line(5, 5, 5, 5)), t.root);
    // This edge crosses the left border at x 0. As it may not be cut, it is dropped whole, and
    // like the outside edge and the single point it still returns the root.
    auto neverClipped = line(-10, 50, 10, 60);
    neverClipped.flags |= pcb::PourEdgeNeverClipped;
    ASSERT_EQ(pcb::PourEdgeTreeAdd(t, neverClipped), t.root);
    const auto all = query(t, 0, 0, 999, 999);
    ASSERT_EQ(all.size(), 2u);
    // The order of a query's answers is not fixed, so the two edges are told apart by x2, which
    // clipping leaves at 300 for the first.
    const pcb::PourEdge* first = all[0]->x2 == 300 ? all[0] : all[1];
    const pcb::PourEdge* second = all[0]->x2 == 300 ? all[1] : all[0];
    // The line rises one for one from (100, -100), so it meets y 0 at x 200, its new first end.
    // The stored xmin stays at 100, the bound of the uncut line.
    EXPECT_EQ(std::tuple(first->x1, first->y1, first->x2, first->y2, first->xmin, first->xmax),
              std::tuple(200, 0, 300, 100, 100, 300));
    EXPECT_EQ(second->xmax, 999);
    EXPECT_EQ(second->x2, 999);
}

TEST(PourEdgeTree, FullLeavesChainOrSplitAndQueriesReportOnce) {
    // Forty edges overfill a leaf in each size. At 400000 the root splits; at 1000 and at 4 it
    // stays a leaf and must still give back all forty. With size 4 they all are the same line from
    // (0, 0) to (1, 3), which no split could part.
    for (const int32_t size : {1000, 400000, 4}) {
        pcb::PourEdgeTree t;
        pcb::PourEdgeTreeCreate(t, 0, 0, size, size);
        for (int i = 0; i < 40; ++i) {
            const int32_t x = size > 4 ? i * (size / 50) : 0;
            ASSERT_EQ(pcb::PourEdgeTreeAdd(t, line(x, 0, x + 1, std::min(size - 1, 3))), t.root) << size;
        }
        EXPECT_EQ(t.root->leaf(), size != 400000) << size << ": only a large leaf splits";
        EXPECT_EQ(query(t, 0, 0, size, size).size(), 40u) << size;
    }
    pcb::PourEdgeTree t;
    pcb::PourEdgeTreeCreate(t, 0, 0, 400000, 400000);
    for (int i = 0; i < 33; ++i)
        pcb::PourEdgeTreeAdd(t, line(10 + i, 100, 390000, 390000));
    ASSERT_FALSE(t.root->leaf());
    EXPECT_EQ(query(t, 0, 0, 400000, 400000).size(), 33u) << "long edges in several leaves, each reported once";
}

TEST(PourEdgeTree, RemovedSlotsAreReusedAndWalksSkipReleasedRecords) {
    pcb::PourEdgeTree t;
    pcb::PourEdgeTreeCreate(t, 0, 0, 1000, 1000);
    for (int i = 0; i < 64; ++i)
        pcb::PourEdgeTreeAdd(t, line(i, 0, i + 1, 5));
    auto all = query(t, 0, 0, 1000, 1000);
    ASSERT_EQ(all.size(), 64u);
    // From here on the record behind this pointer is released and belongs to the tree again, so
    // the test only hands it back and never reads it.
    pcb::PourEdge* gone = all[3];
    pcb::PourEdgeTreeRemove(t, gone);
    EXPECT_EQ(query(t, 0, 0, 1000, 1000).size(), 63u);
    std::vector<pcb::PourEdge*> walked;
    pcb::PourEdgeForEach(t, collect, &walked);
    EXPECT_EQ(walked.size(), 63u);
    for (const pcb::PourEdge* e : walked)
        EXPECT_NE(e->kind, 0) << "a released record never reaches a call-back";
    pcb::PourEdgeTreeAdd(t, line(500, 0, 501, 5));
    EXPECT_EQ(query(t, 0, 0, 1000, 1000).size(), 64u);
}

// A tree wide enough to split, with edges added, removed and moved at random: every query
// reports exactly the stored edges whose boxes meet its rectangle, once each.
TEST(PourEdgeTree, QueriesMatchAScanAfterSplitsAndRemovals) {
    pcb::PourEdgeTree t;
    pcb::PourEdgeTreeCreate(t, 0, 0, 1600000, 1600000);
    // The fixed seed gives the same numbers on each run, so the round and query printed by a
    // failure can be reached again.
    std::mt19937 random(7);
    auto coordinate = [&](int32_t most) { return int32_t(random() % uint32_t(most)); };
    // Every other corner on a lattice of 25000 units, so that edges start on the lines the
    // leaves split at.
    bool lattice = false;
    // Each edge below calls this twice, for x and then y, so x lands on the lattice (0 to 62 times
    // 25000) and y is free. One more call per edge would shift that pairing.
    auto corner = [&] {
        lattice = !lattice;
        return lattice ? coordinate(63) * 25000 : coordinate(1590000);
    };
    std::vector<pcb::PourEdge*> stored;
    // Counts touching as meeting, as the tree has to. The answer is a multiset so that the
    // comparison also fails when a query reports an edge twice, which a set would hide.
    auto brute = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        std::multiset<pcb::PourEdge*> in;
        for (pcb::PourEdge* e : stored)
            if (e->xmax >= x1 && e->y2 >= y1 && e->xmin <= x2 && e->y1 <= y2)
                in.insert(e);
        return in;
    };
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 1500; ++i) {
            const int32_t x = corner(), y = corner();
            // Short strokes, some long enough to cross several leaves, and vertical ones.
            const int32_t reach = i % 10 == 0 ? 600000 : 20000;
            const int32_t x2 = i % 3 == 0 ? x : std::min(1599999, x + coordinate(reach));
            // The far end is held to 1599999, the last coordinate in the window, so no edge is
            // clipped. The added 1 keeps y2 above y, so no edge shrinks to a point.
            ASSERT_EQ(pcb::PourEdgeTreeAdd(t, line(x, y, x2, std::min(1599999, y + 1 + coordinate(reach)))), t.root);
        }
        stored.clear();
        pcb::PourEdgeForEach(t, collect, &stored);
        std::shuffle(stored.begin(), stored.end(), random);
        // In the first round 1500 edges are stored: indices 0 to 499 are removed here, and 500 to
        // 749 are replaced by the next loop, which leaves 1000.
        for (size_t i = 0; i < stored.size() / 3; ++i)
            pcb::PourEdgeTreeRemove(t, stored[i]);
        for (size_t i = stored.size() / 3; i < stored.size() / 2; ++i) {
            const int32_t x = coordinate(1590000), y = coordinate(1590000);
            pcb::PourEdgeTreeRemove(t, stored[i]);
            pcb::PourEdgeTreeAdd(t, line(x, y, x + 5000, y + 7000));
        }
        // The list still points at records that were removed or used again, so it is gathered
        // afresh before the scan reads it.
        stored.clear();
        pcb::PourEdgeForEach(t, collect, &stored);
        for (int q = 0; q < 200; ++q) {
            const int32_t x = coordinate(1700000) - 50000, y = coordinate(1700000) - 50000;
            const int32_t w = q % 4 == 0 ? coordinate(800000) : coordinate(30000);
            const std::vector<pcb::PourEdge*> found = query(t, x, y, x + w, y + w);
            ASSERT_EQ(std::multiset<pcb::PourEdge*>(found.begin(), found.end()), brute(x, y, x + w, y + w))
                << "round " << round << " query " << q;
        }
    }
    std::vector<pcb::PourEdge*> walked;
    // This walk goes through the nodes from the root, while stored came from the walk over the
    // tree itself. Both must give the same edges once each, although a long edge sits in several
    // leaves.
    pcb::PourEdgeTreeWalk(t.root, collect, &walked);
    EXPECT_EQ(std::multiset<pcb::PourEdge*>(walked.begin(), walked.end()),
              std::multiset<pcb::PourEdge*>(stored.begin(), stored.end()));
}

TEST(PourEdgeTree, AFailedInsertIsReported) {
    pcb::PourEdgeTree t;
    pcb::PourEdgeTreeCreate(t, 0, 0, 400000, 400000);
    t.nodeLimit = 3; // the root and two more: a split cannot have its four children
    pcb::PourEdgeNode* result = t.root;
    // Adding stops at the first null, which comes when the overfull root wants to split and the
    // node limit refuses.
    for (int i = 0; i < 33 && result; ++i)
        result = pcb::PourEdgeTreeAdd(t, line(i * 100, 0, i * 100 + 1, 5));
    EXPECT_EQ(result, nullptr);
    pcb::PourEdgeTree limited;
    pcb::PourEdgeTreeCreate(limited, 0, 0, 1000, 1000);
    limited.edgeLimit = 1;
    EXPECT_NE(pcb::PourEdgeTreeAdd(limited, line(1, 1, 2, 2)), nullptr);
    EXPECT_EQ(pcb::PourEdgeTreeAdd(limited, line(3, 3, 4, 4)), nullptr) << "no record to be had";
}

TEST(PourMemory, ArenaPiecesAreAlignedAndApartAcrossChunksAndAMovedArenaStartsAfresh) {
    pcb::PourArena arena;
    std::vector<char*> pieces;
    // 5000 pieces of 1000 bytes pass the 64 KiB first chunk and the doubled ones up to 2 MiB.
    for (int i = 0; i < 5000; ++i) {
        // Pieces are 64-byte aligned, so two in one chunk start at least 1024 bytes apart. The
        // fill value repeats every 256 pieces, so neighbours differ and an overlap shows in the
        // check after the loop.
        char* p = static_cast<char*>(arena.take(1000));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
        std::fill(p, p + 1000, char(i));
        pieces.push_back(p);
    }
    for (size_t i = 0; i < pieces.size(); ++i)
        ASSERT_TRUE(std::all_of(pieces[i], pieces[i] + 1000, [&](char c) { return c == char(i); })) << i;
    pcb::PourArena moved = std::move(arena);
    EXPECT_EQ(pieces.back()[999], char(4999)) << "the moved arena owns the chunks";
    // If the old arena still held the last chunk, this piece could land in memory the moved one
    // now owns, and the fill would spoil earlier pieces.
    char* fresh = static_cast<char*>(arena.take(100)); // NOLINT: a moved-from arena is empty and usable
    std::fill(fresh, fresh + 100, 'x');
    EXPECT_EQ(pieces.back()[0], char(4999));

    // A piece larger than any chunk gets room of its own, before and after the chunks grew.
    for (size_t bytes : {size_t(200) << 10, size_t(5) << 20}) {
        char* big = static_cast<char*>(moved.take(bytes));
        std::fill(big, big + bytes, 'b');
        // Taken right after the big piece and filled before that one is checked, so a piece placed
        // inside it would show as a wrong byte.
        char* next = static_cast<char*>(moved.take(64));
        std::fill(next, next + 64, 'n');
        EXPECT_TRUE(std::all_of(big, big + bytes, [](char c) { return c == 'b'; }));
    }
    EXPECT_EQ(pieces.back()[999], char(4999));

    void* large = pcb::PourLargeAlloc(size_t(3) << 20);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % (size_t(2) << 20), 0u);
    pcb::PourLargeFree(large, size_t(3) << 20);
}

TEST(PourEdgeTree, QuadrantBitsAboutACentre) {
    EXPECT_EQ(pcb::PourQuadrantBits(10, 10, 0, 0, 0), pcb::PourQuadrantRightAbove);
    EXPECT_EQ(pcb::PourQuadrantBits(-10, 10, 0, 0, 0), pcb::PourQuadrantLeftAbove);
    EXPECT_EQ(pcb::PourQuadrantBits(-10, -10, 0, 0, 0), pcb::PourQuadrantLeftBelow);
    EXPECT_EQ(pcb::PourQuadrantBits(10, -10, 0, 0, 0), pcb::PourQuadrantRightBelow);
    // The last argument is a tolerance: x 1 lies within 2 of the centre line and counts for both
    // sides, while y 10 is clearly above. A point on the centre itself belongs to all four
    // quadrants.
    EXPECT_EQ(pcb::PourQuadrantBits(1, 10, 0, 0, 2), pcb::PourQuadrantRightAbove | pcb::PourQuadrantLeftAbove);
    EXPECT_EQ(pcb::PourQuadrantBits(0, 0, 0, 0, 0), 0xF);
}

} // namespace
