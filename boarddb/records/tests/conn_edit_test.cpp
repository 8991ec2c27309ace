/*
 * Exercises the routines that edit a connection's corner list: inserting, deleting, reversing and
 * reducing corners, following moved components, opening ends, cleaning arcs and printing. Each
 * test calls buildBoard, makes a record as a byte buffer with route, runs a routine on it and
 * compares the result as Crn values. A corner's layer and width describe the segment that leaves
 * it, while its via belongs to the point itself. ConnReduce2, ConnOneRepair and checkConnEndpoints
 * change the caller's buffer, whereas ConnRepair works on stored connections, so those results are
 * read back with connAt.
 */
#include "boarddb/components.h"
#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "route_builder.h"
#include "tsn_test/support.h"

#include <cstdlib>
#include <filesystem>
#include <tuple>

namespace records_test {
namespace {

using RecordsConnEdit = RecordsDb;

// Via padstack 1 with round pads on every layer.
void giveViaPads() {
    auto via = roundPadstack("VIA", 20, 26);
    // Stored under id 1 because the corners in these tests name via 1.
    ThruPut(1, via.data());
}

// A padstack with copper on layer 1 only.
int32_t topOnlyPadstack() {
    auto p = roundPadstack("TOP", 30, 1);
    // Takes a new id rather than overwriting one, so via padstack 1 stays as it was and a
    // footprint can refer to this one.
    const int32_t id = ThruCreate();
    ThruPut(id, p.data());
    return id;
}

TEST_F(RecordsConnEdit, CornersAreInsertedDeletedAndReversed) {
    buildBoard();
    auto r = route(1, 1, 2, 2, 1,
                   {{0, 0, 1, 0, 50},
                    {10, 0, 1, 0, 40, ConnCornerLocked},
                    {20, 0, 2, 1, 30, ConnCornerLatched},
                    {30, 0, 0, 0, 0}});
    // Kept as the starting point: each edit below changes the buffer in place, so r is restored
    // from it before the next one.
    auto saved = r;
    // The result is the new corner count: four corners plus one copy of corner 2. Corners from
    // index 2 on move up, so the old end at (30, 0) is found at index 4.
    EXPECT_EQ(ConnCrnAdd(r.data(), 2, 1), 5);
    const auto c = cornersOf(r);
    // The plain insert clears the latch, on the original as well as on the copy.
    EXPECT_EQ(c[2], (Crn{20, 0, 2, 1, 30, 0}));
    EXPECT_EQ(c[3], c[2]) << "the copy follows the corner";
    EXPECT_EQ(c[4], (Crn{30, 0}));

    r = saved;
    ConnCrnAddSaveFlags(r.data(), 2, 2);
    // Two copies are put in at index 2, which pushes the original corner to index 4. There it
    // still has its latch, unlike after ConnCrnAdd.
    EXPECT_EQ(cornersOf(r)[4].flags, ConnCornerLatched);

    r = saved;
    // Removes two corners starting at index 1. The segments 50, 40 and 30 wide become one, which
    // keeps layer 1 of segment 0 and gets width 30.
    ConnCrnDelete(r.data(), 1, 2);
    EXPECT_EQ(cornersOf(r), (std::vector<Crn>{{0, 0, 1, 0, 30}, {30, 0}}))
        << "segment 0 takes the narrowest of segments 0, 1 and 2";

    r = saved;
    ConnReverse(r.data());
    // The ends swap as component and pin pairs: the route from 1.2 to 2.1 now runs from 2.1 to
    // 1.2.
    EXPECT_EQ(getField(r, ConnRec::fromComp), 2);
    EXPECT_EQ(getField(r, ConnRec::toPin), 2);
    // Layer and width have to shift by one corner, since the segment leaving a corner is now the
    // one that used to arrive there. The old end (30, 0) therefore takes layer 2 and width 30 from
    // the corner at x 20.
    EXPECT_EQ(cornersOf(r)[0], (Crn{30, 0, 2, 0, 30}));
    // Via 1 and the latch stay with the point at x 20, while layer 1 and width 40 come from the
    // segment that began at x 10.
    EXPECT_EQ(cornersOf(r)[1], (Crn{20, 0, 1, 1, 40, ConnCornerLatched}));
    ConnReverse(r.data());
    EXPECT_EQ(cornersOf(r), cornersOf(saved)) << "reversing twice gives the route back";
    EXPECT_EQ(ConnCmp(r.data(), saved.data()), 1);
    cornerSet(r, 3, ConnCorner::width, 99);
    EXPECT_EQ(ConnCmp(r.data(), saved.data()), 1) << "widths are not compared";
    // A layer, unlike a width, does count in the comparison: corner 1 goes from layer 1 to 3 and
    // the records differ.
    setField(elementOf(r, ConnRec::corners, 1), ConnCorner::layer, 3);
    EXPECT_EQ(ConnCmp(r.data(), saved.data()), 0);
}

// One route before and after ConnReduce2. The text in what names the case when its comparison
// fails.
struct ReduceCase {
    const char* what;
    int32_t mode;
    std::vector<Crn> in, out;
};

TEST_F(RecordsConnEdit, ReduceRemovesWhatIsRedundantAndKeepsWhatCarriesMeaning) {
    buildBoard();
    giveViaPads();
    // Passes (100, 0) at index 1 and again at index 4. Cutting out what lies between leaves 0, 100
    // and 300 on one straight line, so the corner at 100 goes too and two corners remain.
    const std::vector<Crn> loop = {{0, 0, 1, 0, 10},     {100, 0, 1, 0, 10}, {100, 100, 1, 0, 10},
                                   {200, 100, 1, 0, 10}, {100, 0, 1, 0, 10}, {300, 0}};
    // Mode 0 and mode 1 differ in two ways here: mode 1 cuts loops and keeps a via between
    // segments of one layer, mode 0 does the reverse. In the spike case the route runs to 100 and
    // back to 60, and the segment left over takes layer 2 from the second segment.
    const std::vector<ReduceCase> cases = {
        {"collinear on one layer and width",
         1,
         {{0, 0, 1, 0, 10}, {50, 0, 1, 0, 10}, {100, 0}},
         {{0, 0, 1, 0, 10}, {100, 0}}},
        {"collinear with another width",
         1,
         {{0, 0, 1, 0, 10}, {50, 0, 1, 0, 20}, {100, 0}},
         {{0, 0, 1, 0, 10}, {50, 0, 1, 0, 20}, {100, 0}}},
        {"a spike goes whatever its layer",
         1,
         {{0, 0, 1, 0, 10}, {100, 0, 2, 0, 10}, {60, 0}},
         {{0, 0, 2, 0, 10}, {60, 0}}},
        {"a locked corner stays",
         1,
         {{0, 0, 1, 0, 10}, {50, 0, 1, 0, 10, ConnCornerLocked}, {100, 0}},
         {{0, 0, 1, 0, 10}, {50, 0, 1, 0, 10, ConnCornerLocked}, {100, 0}}},
        {"coincident corners merge",
         1,
         {{0, 0, 1, 0, 10}, {50, 50, 1, 0, 10}, {50, 50, 1, 0, 10}, {50, 100}},
         {{0, 0, 1, 0, 10}, {50, 50, 1, 0, 10}, {50, 100}}},
        {"a loop within ten corners is cut out", 1, loop, {{0, 0, 1, 0, 10}, {300, 0}}},
        {"mode 0 leaves the loop", 0, loop, loop},
        {"mode 0 drops a via between segments of one layer",
         0,
         {{0, 0, 1, 0, 10}, {50, 50, 1, 1, 10}, {100, 0}},
         {{0, 0, 1, 0, 10}, {50, 50, 1, 0, 10}, {100, 0}}},
        {"mode 1 keeps it",
         1,
         {{0, 0, 1, 0, 10}, {50, 50, 1, 1, 10}, {100, 0}},
         {{0, 0, 1, 0, 10}, {50, 50, 1, 1, 10}, {100, 0}}},
        {"a via between layers stays on a straight run",
         1,
         {{0, 0, 1, 0, 10}, {50, 0, 2, 1, 10}, {100, 0}},
         {{0, 0, 1, 0, 10}, {50, 0, 2, 1, 10}, {100, 0}}},
    };
    for (const ReduceCase& c : cases) {
        auto r = route(1, 0, 0, 0, 0, c.in);
        // The result is 1 even for the cases where the route comes out unchanged, so it can't be
        // used to tell whether anything was removed.
        EXPECT_EQ(ConnReduce2(r.data(), c.mode), 1);
        EXPECT_EQ(cornersOf(r), c.out) << c.what;
    }
}

TEST_F(RecordsConnEdit, StackedViasOnOnePointAreKeptAndCoincidentViasMerge) {
    // The test needs two via padstacks, and the database is reopened for them before the board is
    // built.
    reopenWithVias(2);
    buildBoard();
    // Via 1 spans layers 1 to 2 and via 2 spans layers 2 to 3, so they meet on layer 2 and neither
    // joins layers 1 and 3 alone.
    for (auto [id, first, last] : {std::tuple{1, 1, 2}, std::tuple{2, 2, 3}}) {
        // The buffer starts as zeros, so the layers outside first to last get no pad.
        std::vector<uint8_t> p(ThruRec::size);
        setField(p, ThruRec::name, int32_t(NameCreate(id == 1 ? "V12" : "V23")));
        for (int32_t lev = first; lev <= last; ++lev) {
            uint8_t* d = elementOf(p, ThruRec::pads, lev);
            setBox(d, ThruPad::extents, {20, 20, 20, 20});
            setField(d, ThruPad::shape, ThruShapeRound);
        }
        ThruPut(id, p.data());
    }
    // The route changes from layer 1 to 2 and from 2 to 3 at (50, 0), with a segment of no length
    // on layer 2 between the vias. Merging the two corners would lose one of the layer changes.
    const std::vector<Crn> stacked = {{0, 0, 1, 0, 10}, {50, 0, 2, 1, 10}, {50, 0, 3, 2, 10}, {50, 50}};
    auto r = route(1, 0, 0, 0, 0, {stacked[0], stacked[1], stacked[2], stacked[3]});
    ASSERT_EQ(OutMode(4), 1);
    // Debug mode is on just for this call, whose note about stacked vias is looked for below.
    // Output is switched off again before debug.lis is read.
    DebugMode = 1;
    ConnReduce2(r.data(), ConnReduceLoops);
    DebugMode = 0;
    OutMode(0);
    EXPECT_EQ(cornersOf(r), stacked) << "neither via reaches both layers, so both stay";
    EXPECT_NE(tsn::test::readFile(std::filesystem::path(recordsWorkFolder()) / "debug.lis")
                  .find("ConnReduce2: stacked vias"),
              std::string::npos);

    // Here both corners name via 1 and layer 2, so one of them says everything and the pair
    // becomes a single corner that keeps its via.
    auto same = route(1, 0, 0, 0, 0, {{0, 0, 2, 0, 10}, {50, 0, 2, 1, 10}, {50, 0, 2, 1, 10}, {50, 50}});
    ConnReduce2(same.data(), ConnReduceLoops);
    EXPECT_EQ(cornersOf(same), (std::vector<Crn>{{0, 0, 2, 0, 10}, {50, 0, 2, 1, 10}, {50, 50}}));
}

// Moves a component inside the open edit level.
void moveInLevel(int32_t comp, int32_t dx, int32_t dy) {
    std::vector<uint8_t> c(CompRec::size);
    // Reads and writes through the edit level, so AltPop(0) takes the move back and the next case
    // starts from the original position.
    AltGet(DbKind::Comp, comp, c.data());
    setField(c, CompRec::x, getField(c, CompRec::x) + dx);
    setField(c, CompRec::y, getField(c, CompRec::y) + dy);
    AltPut(DbKind::Comp, comp, 0, c.data());
}

void moveNow(int32_t comp, int32_t dx, int32_t dy) {
    std::vector<uint8_t> c(CompRec::size);
    // Writes straight to the database without an edit level, so the move lasts and later moves in
    // the same test add to it.
    CompGet(comp, c.data());
    setField(c, CompRec::x, getField(c, CompRec::x) + dx);
    setField(c, CompRec::y, getField(c, CompRec::y) + dy);
    CompPut(comp, c.data());
}

// Every routed segment horizontal, vertical or at 45 degrees.
bool octilinear(const std::vector<uint8_t>& r) {
    const auto c = cornersOf(r);
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        const int32_t dx = std::abs(c[i + 1].x - c[i].x), dy = std::abs(c[i + 1].y - c[i].y);
        // Segments on layer 0 are unrouted and may run at any angle. A routed one fails when both
        // differences are non-zero and unequal: 1000 by 1000 passes, 1000 by 900 does not.
        if (c[i].layer != 0 && dx != 0 && dy != 0 && dx != dy)
            return false;
    }
    return true;
}

TEST_F(RecordsConnEdit, RepairFollowsMovedComponents) {
    buildBoard();
    // The ends lie on the pads at (500, 0) and (4500, 0), and every segment is straight or at 45
    // degrees, so a repair that bends one shows up.
    auto r = route(1, 1, 2, 2, 1,
                   {{500, 0, 1, 0, 100},
                    {1500, 1000, 1, 0, 100},
                    {1500, 2000, 1, 0, 100},
                    {3500, 2000, 1, 0, 100},
                    {4500, 1000, 1, 0, 100},
                    {4500, 0}});
    const int32_t id = putNewConn(r);
    const auto start = cornersOf(connAt(id));

    // Both ends moved alike: the route keeps its shape.
    AltPush();
    moveInLevel(1, 100, 200);
    moveInLevel(2, 100, 200);
    auto moved = connAt(id);
    // Repairs the copy in the buffer and looks up the component positions of the open level. The
    // stored connection is not what is compared here.
    ConnOneRepair(moved.data());
    auto expected = start;
    for (Crn& c : expected)
        c.x += 100, c.y += 200;
    EXPECT_EQ(cornersOf(moved), expected);
    AltPop(0);

    // A small move along x keeps the diagonal that leaves the pad.
    AltPush();
    moveInLevel(1, 100, 0);
    moved = connAt(id);
    ConnOneRepair(moved.data());
    EXPECT_EQ(cornersOf(moved)[0], (Crn{600, 0, 1, 0, 100}));
    // The 45 degree line from the moved pad at (600, 0) reaches x 1500 after 900 units, so the
    // corner slides down from y 1000 to 900 and the vertical segment after it grows.
    EXPECT_EQ(cornersOf(moved)[1], (Crn{1500, 900, 1, 0, 100}));
    EXPECT_EQ(cornersOf(moved).size(), start.size());
    AltPop(0);

    // A little: the end segment shortens in parallel. A lot: the end becomes an unrouted stub.
    moveNow(2, 0, 100);
    ConnRepair();
    auto little = cornersOf(connAt(id));
    EXPECT_EQ(little.back(), (Crn{4500, 100}));
    // The corner before the end stays at y 1000, and the last segment now ends at y 100 instead of
    // 0.
    EXPECT_EQ(little[little.size() - 2], (Crn{4500, 1000, 1, 0, 100}));
    EXPECT_TRUE(octilinear(connAt(id)));

    DbRec h;
    DbGet(&h);
    // Converts two inches to the database's own units, so the distance counts as far whatever unit
    // the board uses.
    const int32_t twoInches = int32_t(2 / h.inchesPerBase);
    moveNow(2, 0, -twoInches);
    ConnRepair();
    const auto far = cornersOf(connAt(id));
    // One corner more: the old end at (4500, 100) stays as a corner on layer 0, and a new end is
    // added on the pad. That pad is at 100 - twoInches because the earlier move by 100 still
    // holds.
    ASSERT_EQ(far.size(), little.size() + 1);
    EXPECT_EQ(far.back(), (Crn{4500, 100 - twoInches}));
    EXPECT_EQ(far[far.size() - 2].layer, 0) << "the stub to the pad is unrouted";
    EXPECT_EQ(far[far.size() - 2].x, 4500);
    EXPECT_EQ(far[far.size() - 2].y, 100) << "the routed part stays where it was";
}

TEST_F(RecordsConnEdit, EndLeavingAPadOnAMissingLayerIsOpened) {
    buildBoard();
    auto fp = footprint("TOPPAD", {{0, 0}}, topOnlyPadstack());
    SymPut(SymCreate(), fp.data());
    auto u3 = component("U3", 2, 0, 5000);
    CompPut(CompCreate(), u3.data());

    // The route leaves component 3, the U3 just created, on layer 2, where its pad has no copper.
    // The far end is a node and is left alone.
    auto r = route(1, 3, 1, 0, 0, {{0, 5000, 2, 0, 50}, {1000, 5000, 2, 0, 50}, {1000, 6000}});
    checkConnEndpoints(r.data());
    // The start is doubled: a new corner on layer 0 at the same point makes an unrouted segment of
    // no length, and the routed part keeps its layer and shape.
    EXPECT_EQ(
        cornersOf(r),
        (std::vector<Crn>{{0, 5000, 0, 0, 50}, {0, 5000, 2, 0, 50}, {1000, 5000, 2, 0, 50}, {1000, 6000}}));

    auto onTop = route(1, 3, 1, 0, 0, {{0, 5000, 1, 0, 50}, {1000, 5000}});
    checkConnEndpoints(onTop.data());
    EXPECT_EQ(getField(onTop, ConnRec::cornerCount), 2) << "the pad has copper on layer 1";

    // At the corner limit the end segment is unrouted where it is.
    auto full = longRoute(1, 999);
    setField(full, ConnRec::fromComp, 3);
    setField(full, ConnRec::fromPin, 1);
    cornerSet(full, 0, ConnCorner::x, 0);
    cornerSet(full, 0, ConnCorner::y, 5000);
    cornerSet(full, 0, ConnCorner::layer, 2);
    checkConnEndpoints(full.data());
    EXPECT_EQ(getField(full, ConnRec::cornerCount), 999);
    EXPECT_EQ(cornersOf(full)[0].layer, 0);
}

TEST_F(RecordsConnEdit, PutCleansArcs) {
    buildBoard();
    giveViaPads();
    const auto arcRoute = [](int32_t endX) {
        // The centre is stored as a corner between the arc's start and end. From (500, 500) the
        // start (500, 0) is 500 away, and so is the end when endX is 1000. The via on the centre
        // is there to be removed.
        auto r = route(1, 1, 2, 2, 1,
                       {{500, 0, 1, 0, 100},
                        {500, 500, 1, 1, 100, ConnCornerArcCentre},
                        {endX, 500, 1, 0, 100},
                        {4500, 0}});
        setField(r, ConnRec::flags, ConnFlagArcs);
        return r;
    };
    auto round = arcRoute(1000);
    const int32_t kept = putNewConn(round);
    EXPECT_EQ(cornersOf(connAt(kept))[1], (Crn{500, 500, 1, 0, 100, ConnCornerArcCentre}))
        << "a true arc keeps its centre, without via";
    auto skewed = arcRoute(1100);
    const int32_t opened = putNewConn(skewed);
    EXPECT_EQ(cornersOf(connAt(opened)).size(), 3u) << "radii 500 and 600: the centre goes";

    // The later centre (500, 500) is 500 from both neighbours, so it passes the radius check once
    // the first centre is gone.
    auto twice = route(1, 1, 2, 2, 1,
                       {{500, 0, 1, 0, 100},
                        {700, 300, 1, 0, 100, ConnCornerArcCentre},
                        {500, 500, 1, 0, 100, ConnCornerArcCentre},
                        {1000, 500, 1, 0, 100},
                        {4500, 0}});
    setField(twice, ConnRec::flags, ConnFlagArcs);
    const int32_t id = putNewConn(twice);
    EXPECT_EQ(cornersOf(connAt(id))[1].x, 500) << "of two centres in a row the later one stays";
}

TEST_F(RecordsConnEdit, DumpNamesEndsNetAndCorners) {
    buildBoard();
    DbRec h;
    DbGet(&h);
    // The dump divides by the resolution: x 505 prints as 50.500 and width 100 as 10, while whole
    // results print without decimals.
    h.resolution = 10;
    DbPut(&h);
    // The end has component 0, so its pin number 7 is printed as a node. Neither segment is
    // straight or at 45 degrees (5 by 300 and 95 by 100), hence Oblique on both, and the last
    // corner prints no layer or width.
    auto r = route(1, 1, 2, 0, 7, {{500, 0, 1, 0, 100, ConnCornerLocked}, {505, 300, 1, 0, 100}, {600, 400}});
    setField(r, ConnRec::flags, ConnFlagNoShove);
    ASSERT_EQ(OutMode(4), 1);
    ConnOut(r.data(), "dump", 1);
    OutMode(0);
    const std::string text = tsn::test::readFile(std::filesystem::path(recordsWorkFolder()) / "debug.lis");
    for (const char* line : {"dump: Connection from U1.2 to Node.7 net \"N1\" (1)\n", "\tFlags= No-Shove\n",
                             "    crn:0 [50,0] V:0 Lev:1 W:10 Oblique Locked\n",
                             "    crn:1 [50.500,30] V:0 Lev:1 W:10 Oblique\n", "    crn:2 [60,40] V:0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
}

} // namespace
} // namespace records_test
