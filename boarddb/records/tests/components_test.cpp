/*
 * Exercises components and footprints by storing records and reading back what the database made
 * of them: normalised rotations, derived extents, pad places on the board, sorted and renumbered
 * ids. A record is built in a byte buffer, given a number by a Create call and stored by a Put
 * call. Numbers are handed out from 1 in the order of creation, and many expectations rest on that
 * order, so an added or moved Create changes them. Angles count 21600 to the full turn, which
 * makes 5400 a quarter and 60 one degree.
 */
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "records_fixture.h"

#include <cstring>
#include <functional>
#include <random>

namespace records_test {
namespace {

std::vector<uint8_t> compRecord(int32_t id) {
    return fetch(DbKind::Comp, id);
}

DbBox compExtents(int32_t id) {
    return getBox(compRecord(id).data(), CompRec::extents);
}

// A padstack with a rectangle 20, 10, 20, 10 turned by `angle` on layer 1 only.
int32_t rectanglePadstack(int32_t angle) {
    std::vector<uint8_t> t(ThruRec::size);
    // The pads of a padstack are indexed by layer, so element 1 is layer 1; the other elements
    // stay zero.
    uint8_t* d = elementOf(t, ThruRec::pads, 1);
    // The four values are distances from the centre to the left, bottom, right and top edges, so
    // the rectangle is 40 wide and 20 high.
    setBox(d, ThruPad::extents, {20, 10, 20, 10});
    setField(d, ThruPad::shape, ThruShapeRectangle);
    setField(d, ThruPad::rotation, angle);
    const int32_t id = ThruCreate();
    ThruPut(id, t.data());
    return id;
}

} // namespace

using RecordsComponents = RecordsDb;

TEST_F(RecordsComponents, PutNormalisesRotationAndDerivesExtentsAndUid) {
    buildBoard(); // footprint 1: round pads of radius 30 at (-500, 0) and (500, 0)
    // Whole turns are taken off and the sign is kept: 27000 less 21600 is stored as 5400, a full
    // turn as 0, and -5400 stays as it is.
    const struct { int32_t rotation, stored; } rotations[] = {{21600, 0}, {-5400, -5400}, {27000, 5400}};
    for (auto r : rotations) {
        auto c = component("U1", 1, 1000, 0, r.rotation);
        CompPut(1, c.data());
        EXPECT_EQ(getField(compRecord(1), CompRec::rotation), r.stored) << r.rotation;
    }
    auto c = component("U1", 1, 1000, 0, 5400);
    CompPut(1, c.data());
    // The quarter turn puts the pads at (1000, -500) and (1000, 500), and the radius of 30 is
    // added on every side.
    EXPECT_EQ(compExtents(1), (DbBox{970, -530, 1030, 530}));

    auto bare = footprint("BARE", {{0, 0}}, 1); // the via padstack has no pads
    SymPut(SymCreate(), bare.data());
    auto onBare = component("U3", 2, 77, 88);
    // A value the put has to overwrite: with a footprint but no pad to measure, the extents shrink
    // to the component's origin.
    setField(onBare, CompRec::extents.left(), 5);
    const int32_t id = CompCreate();
    CompPut(id, onBare.data());
    EXPECT_EQ(compExtents(id), (DbBox{77, 88, 77, 88}));

    // Footprint 0 means none, so there is nothing to derive the extents from.
    auto free = component("U4", 0, 0, 0);
    setField(free, CompRec::extents.left(), -9);
    setField(free, CompRec::extents.right(), 9);
    const int32_t noFootprint = CompCreate();
    // Drawn just before the put. The unique ids count downwards, so the put must take exactly the
    // next one, which is one lower.
    const int32_t before = DbCreateUID();
    CompPut(noFootprint, free.data());
    EXPECT_EQ(compExtents(noFootprint).left, -9) << "without a footprint the caller's extents stay";
    EXPECT_EQ(getField(compRecord(noFootprint), CompRec::uid), before - 1);
}

TEST_F(RecordsComponents, SortFindAndPadSearch) {
    buildBoard();
    // Created after U1 and U2 as numbers 3 and 4, out of name order.
    for (const char* name : {"U10", "C1"}) {
        auto c = component(name, 1, 20000, 0);
        CompPut(CompCreate(), c.data());
    }
    std::vector<uint8_t> u2 = compRecord(2); // U2 at 5000
    // The sort returns the new number of the component it was given: U2 moves from 2 to 3, behind
    // C1 and U1. Digits are compared as numbers, which puts U2 before U10.
    const int32_t u2Id = CompSort(2);
    const char* order[] = {"C1", "U1", "U2", "U10"};
    for (int32_t id = 1; id <= 4; ++id)
        EXPECT_STREQ(NameStr(NameId(getField(compRecord(id), CompRec::name))), order[id - 1]);
    // The sort moves whole records, so U2's must be unchanged under its new number.
    EXPECT_EQ(compRecord(u2Id), u2);
    EXPECT_EQ(CompSort(3), 3) << "a sorted set stays as it is";
    EXPECT_EQ(CompFind("U10"), 4);
    EXPECT_EQ(CompFind("NOSUCHNAME"), 0);
    EXPECT_EQ(CompGetPinPadstack(u2Id, 2), 2);
    EXPECT_EQ(CompGetPinPadstack(u2Id, 3), 0) << "a pin beyond the pads has no padstack";

    int32_t comp = 0, pin = 0;
    // U2 stands at 5000 and its second pad lies 500 to the right of that.
    ASSERT_EQ(PadFind(5500, 0, 0, &comp, &pin), 1);
    EXPECT_EQ(comp, u2Id);
    EXPECT_EQ(pin, 2);
    // Reset so that an answer left from the search before cannot pass for a new one.
    comp = 0;
    EXPECT_EQ(PadFind(5500, 0, 26, &comp, &pin), 1);
    const int32_t smallThru = ThruCreate();
    auto onlyLayer1 = roundPadstack("L1", 10, 1);
    ThruPut(smallThru, onlyLayer1.data());
    auto fp = footprint("ONE", {{0, 0}}, smallThru);
    SymPut(SymCreate(), fp.data());
    // Footprint 2 is the one just created. J1 stands at 30000, away from every other pad, so the
    // layer alone decides the two searches below.
    auto c = component("J1", 2, 30000, 0);
    CompPut(CompCreate(), c.data());
    comp = 0;
    EXPECT_EQ(PadFind(30000, 0, 2, &comp, &pin), 0) << "no pad of the padstack on layer 2";
    EXPECT_EQ(PadFind(30000, 0, 1, &comp, &pin), 1);
}

TEST_F(RecordsComponents, PadBoxUnderATurnThatIsNoQuarter) {
    const int32_t thru = rectanglePadstack(1800); // pad turned 30 degrees
    auto fp = footprint("RECT", {{0, 0}}, thru);
    SymPut(SymCreate(), fp.data());
    auto c = component("Q1", 1, 1000, 2000, 5400); // component turned 90 degrees
    CompPut(CompCreate(), c.data());
    // Before truncation the half sizes are 10 + 8.66 = 18.66 across and 17.32 + 5 = 22.32 up,
    // which leaves 18 and 22 around the centre (1000, 2000).
    std::vector<uint8_t> pad(SymPad::size), loc(CompPadLocRec::size);
    CompPadLoc(1, 1, 1, pad.data(), loc.data());
    // A 40 x 20 rectangle at 120 degrees spans 20 cos 60 + 10 sin 60 across and
    // 20 sin 60 + 10 cos 60 up, each truncated.
    EXPECT_EQ(getBox(loc.data(), CompPadLocRec::box), (DbBox{982, 1978, 1018, 2022}));
    EXPECT_EQ(getField(loc, CompPadLocRec::shape), ThruShapeRectangle);
    // The pad's own 1800 and the component's 5400 added up. An angle other than 0 tells a reader
    // such as endPadDistance that the box only bounds the pad.
    EXPECT_EQ(getField(loc, CompPadLocRec::angle), 7200);
}

TEST_F(RecordsComponents, PadLocationFollowsEachChangeOfComponentFootprintAndPadstack) {
    // The same pad asked for again after each change: a pad location kept from an earlier
    // answer must never outlive the component, footprint pad or padstack it came from.
    auto round = roundPadstack("R", 30, 2);
    const int32_t thru = ThruCreate();
    ThruPut(thru, round.data());
    auto fp = footprint("TWO", {{-500, 0}, {500, 0}}, thru);
    const int32_t fpId = SymCreate();
    SymPut(fpId, fp.data());
    auto c = component("U1", fpId, 1000, 2000);
    const int32_t id = CompCreate();
    CompPut(id, c.data());
    // Changes the shared record c and stores it, so later steps start from the place last given
    // here.
    auto place = [&](int32_t x) {
        setField(c, CompRec::x, x);
        CompPut(id, c.data());
    };
    std::vector<uint8_t> movedPad(SymPad::size);
    // The whole pad is copied first, so that its name and padstack stay the same and the step
    // changes nothing but x.
    std::memcpy(movedPad.data(), SymGetPadPtr(fpId, 2), SymPad::size);
    setField(movedPad, SymPad::x, 800);
    auto wider = roundPadstack("R", 50, 2);
    // The steps build on each other and must stay in this order. The second pad's centre goes from
    // 1500 to 3500, to 5500 inside the level and back to 3500; moving the pad from 500 to 800
    // makes it 3800, and the radius of 50 widens the box to 3750 and 3850.
    const struct {
        const char* change;
        std::function<void()> apply;
        DbBox box;
    } steps[] = {
        {"as put", [] {}, {1470, 1970, 1530, 2030}},
        {"component moved", [&] { place(3000); }, {3470, 1970, 3530, 2030}},
        {"moved in an edit level",
         [&] {
             // The level stays open when the step ends, so that the pad is asked for while the
             // edit is pending; the next step discards it.
             AltPush();
             // A copy, because c must keep the stored place of 3000.
             auto held = c;
             setField(held, CompRec::x, 5000);
             AltPut(DbKind::Comp, id, 0, held.data());
         },
         {5470, 1970, 5530, 2030}},
        {"edit level discarded", [] { AltPop(0); }, {3470, 1970, 3530, 2030}},
        {"footprint pad moved", [&] { SymPutPad(fpId, 2, movedPad.data()); }, {3770, 1970, 3830, 2030}},
        {"padstack widened", [&] { ThruPut(thru, wider.data()); }, {3750, 1950, 3850, 2050}},
    };
    std::vector<uint8_t> pad(SymPad::size), loc(CompPadLocRec::size);
    for (const auto& step : steps) {
        step.apply();
        CompPadLoc(id, 2, 1, pad.data(), loc.data());
        EXPECT_EQ(getBox(loc.data(), CompPadLocRec::box), step.box) << step.change;
        // The pad record comes back in board coordinates, so its x must be the middle of the box:
        // 1470 and 1530 give 1500.
        EXPECT_EQ(getField(pad, SymPad::x), (step.box.left + step.box.right) / 2) << step.change;
    }
}

TEST_F(RecordsComponents, ExtentsTakeEachPadsOwnPadstackWhenPadstacksAlternate) {
    // Pads small, large, small: each pad's own padstack sizes it, whichever came before.
    auto smallRecord = roundPadstack("SMALL", 5, 1);
    const int32_t small = ThruCreate();
    ThruPut(small, smallRecord.data());
    const int32_t large = rectanglePadstack(0);
    auto fp = footprint("MIXED", {{0, 0}, {-500, 0}, {500, 0}}, small);
    // Element 1 is the second pad, the one at -500; its neighbours keep the small padstack.
    setField(elementOf(fp, SymRec::pads, 1), SymPad::padstack, int16_t(large));
    const int32_t fpId = SymCreate();
    SymPut(fpId, fp.data());
    auto c = component("U1", fpId, 0, 0);
    const int32_t id = CompCreate();
    CompPut(id, c.data());
    // The large pad reaches 20 beyond -500 and the last small one 5 beyond 500. If the last pad
    // took the size of the one before it, the right edge would be 520.
    EXPECT_EQ(compExtents(id), (DbBox{-520, -10, 505, 10}));
}

TEST_F(RecordsComponents, ExtentsAreTheUnionOfEveryPadsBoxOnEveryLayer) {
    // Runs of pads on round, square-turned and freely turned padstacks (and one without pads),
    // components at quarter and other turns: the extents a put derives are the union of the
    // boxes CompPadLoc gives pad by pad and layer by layer.
    auto round = roundPadstack("R", 30, 2);
    // The last padstack is created but not filled, which gives pads without any shape.
    const int32_t padstacks[] = {ThruCreate(), rectanglePadstack(0), rectanglePadstack(5400),
                                 rectanglePadstack(1800), ThruCreate()};
    ThruPut(padstacks[0], round.data());
    DbRec h;
    DbGet(&h);
    // The fixed seed repeats the same cases on every run, so the trial number in a failure message
    // is enough to find the case again.
    std::mt19937 random(11);
    // The four quarter turns, then 15 and 45 degrees, and an angle that is no whole number of
    // degrees.
    const int32_t turns[] = {0, 5400, 10800, 16200, 900, 2700, 20000};
    for (int32_t trial = 0; trial < 60; ++trial) {
        std::vector<std::pair<int32_t, int32_t>> at;
        // One to twelve pads, each with coordinates from -2000 to 2000.
        for (int32_t i = 0, n = 1 + int32_t(random() % 12); i < n; ++i)
            at.emplace_back(int32_t(random() % 4001) - 2000, int32_t(random() % 4001) - 2000);
        auto fp = footprint(("F" + std::to_string(trial)).c_str(), at, padstacks[0]);
        for (size_t i = 0; i < at.size(); ++i) // runs: a pad keeps the padstack before it half the time
            setField(elementOf(fp, SymRec::pads, int32_t(i)), SymPad::padstack,
                     int16_t(i > 0 && random() % 2
                                 ? getField(elementOf(fp, SymRec::pads, int32_t(i - 1)), SymPad::padstack)
                                 : padstacks[random() % 5]));
        const int32_t fpId = SymCreate();
        SymPut(fpId, fp.data());
        auto c = component("U", fpId, int32_t(random() % 20001) - 10000, int32_t(random() % 20001) - 10000,
                           turns[random() % 7]);
        const int32_t id = CompCreate();
        CompPut(id, c.data());
        // An inverted box: the first real box replaces all four sides, and if none comes, left
        // stays greater than right, which the test after the loops looks for.
        DbBox expected{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        std::vector<uint8_t> pad(SymPad::size), loc(CompPadLocRec::size);
        for (int32_t pin = 1; pin <= int32_t(at.size()); ++pin)
            for (int32_t layer = 1; layer <= h.layerCount; ++layer) {
                CompPadLoc(id, pin, layer, pad.data(), loc.data());
                // A layer without a shape has no box that may count; taking one in would widen the
                // union by a pad that is not there.
                if (getField(loc, CompPadLocRec::shape) == ThruShapeNone)
                    continue;
                const DbBox b = getBox(loc.data(), CompPadLocRec::box);
                expected = {std::min(expected.left, b.left), std::min(expected.bottom, b.bottom),
                            std::max(expected.right, b.right), std::max(expected.top, b.top)};
            }
        if (expected.left > expected.right) // no pad on any layer: the origin
            expected = {getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::x),
                        getField(c, CompRec::y)};
        EXPECT_EQ(compExtents(id), expected) << "trial " << trial;
    }
}

TEST_F(RecordsComponents, RotatedPadBoxUsesTheTableTrigonometry) {
    // At half a degree the table interpolates between whole degrees: cos = (1 + cos 1deg) / 2 =
    // 0.99992385, which on a 2 000 000-unit pad lies 39 units inside the exact cosine's box.
    std::vector<uint8_t> pad(ThruPad::size);
    setBox(pad.data(), ThruPad::extents, {1000000, 10, 1000000, 10});
    setField(pad, ThruPad::shape, ThruShapeRectangle);
    int32_t left, bottom, right, top;
    // 30 is half a degree. The half height is 10 times the cosine plus 1000000 times the halved
    // sine of one degree, 8726.2 + 10.0, truncated to 8736.
    CompPadRot(0, 0, pad.data(), 30, &left, &bottom, &right, &top);
    EXPECT_EQ((DbBox{left, bottom, right, top}), (DbBox{-999923, -8736, 999923, 8736}));
}

using RecordsFootprints = RecordsDb;

TEST_F(RecordsFootprints, DefaultsPlacementAndLookups) {
    const int32_t id = SymCreate();
    std::vector<uint8_t> r(SymRec::bufferSize);
    SymGet(id, r.data());
    // A number used as a name is held as 30001 plus the number, here the footprint's own id; the
    // pad names follow the same rule.
    EXPECT_EQ(getField(r, SymRec::name), 30001 + id);
    EXPECT_EQ(getField(elementOf(r, SymRec::pads, 2), SymPad::pinName), 30001 + 3) << "pad 3 is named 3";
    // A record with room for no pads at all is valid input and replaces the default pads. Its uid
    // is 0, so the put has to supply one.
    std::vector<uint8_t> empty(size_t(SymRec::sizeFor(0)));
    setField(empty, SymRec::name, int32_t(NameCreate("DIP14")));
    SymPut(id, empty.data());
    SymGet(id, r.data());
    EXPECT_EQ(getField(r, SymRec::padCount), 0);
    EXPECT_NE(getField(r, SymRec::uid), 0);
    // The search ignores upper and lower case.
    EXPECT_EQ(SymFind("dip14"), id);

    const int32_t thru = ThruCreate();
    auto fp = footprint("OFF", {{100, 0}}, thru);
    const int32_t off = SymCreate();
    SymPut(off, fp.data());
    // The pad lies 100 to the right of the origin. At 45 degrees both offsets are 70.7 and are
    // truncated to 70, and -5400 gives the same place as 16200.
    const struct {
        int32_t rotation, x, y;
    } turns[] = {{0, 1100, 2000},     {5400, 1000, 2100},  {10800, 900, 2000},
                 {16200, 1000, 1900}, {-5400, 1000, 1900}, {2700, 1070, 2070}};
    for (auto t : turns) {
        auto c = component("P", off, 1000, 2000, t.rotation);
        std::vector<uint8_t> pad(SymPad::size);
        SymGetPad(c.data(), 1, pad.data());
        EXPECT_EQ(getField(pad, SymPad::x), t.x) << t.rotation;
        EXPECT_EQ(getField(pad, SymPad::y), t.y) << t.rotation;
    }

    // Taken before the footprint is replaced. Such a pointer does not follow the change, so a
    // caller who needs the new pads has to ask again.
    const uint8_t* before = static_cast<const uint8_t*>(SymGetPadPtr(off, 1));
    auto two = footprint("OFF", {{5, 5}, {6, 6}}, thru);
    SymPut(off, two.data());
    EXPECT_EQ(getField(before, SymPad::x), 100)
        << "a pointer into the replaced pad array still reads the old pads";
    // 30003 is the coded name 2, which the new second pad bears.
    EXPECT_EQ(SymFindPad(off, 30003), 2);
}

TEST_F(RecordsFootprints, RemoveUnusedSparesWhatIsStillNeeded) {
    const int32_t thru = ThruCreate();
    // Returns the new number, which another footprint can then name as its original; 0 stands for
    // no original.
    const auto add = [&](const char* name, int32_t original, uint8_t flags) {
        auto f = footprint(name, {{0, 0}}, thru);
        setField(f, SymRec::original, original);
        setField(f, SymRec::flags, flags);
        const int32_t id = SymCreate();
        SymPut(id, f.data());
        return id;
    };
    add("LIB", 0, 0);                         // 1: original of 2, unused once 2 goes
    add("LIB-D", 1, 0);                       // 2: derived, unused
    add("BOARD STACKUP", 0, 0);               // 3: never removed
    add("VIA", 0, SymFlagFreeVia);            // 4: free via footprint
    add("KEEP", 0, 0);                        // 5: original of 6
    const int32_t used = add("KEEP-D", 5, 0); // 6: used by a component
    auto c = component("U1", used, 0, 0);
    CompPut(CompCreate(), c.data());

    // LIB-D goes because no component uses it, and LIB goes with it because LIB-D alone named it
    // as original. KEEP has no component either but stays for the sake of KEEP-D.
    EXPECT_EQ(SymRemoveUnused(), 2);
    std::vector<uint8_t> h(SymRec::storedHeadSize);
    std::vector<std::string> left;
    DbRec hdr;
    DbGet(&hdr);
    for (int32_t id = 1; id <= hdr.footprintCount; ++id) {
        SymGetHeader(id, h.data());
        left.push_back(NameStr(NameId(getField(h, SymRec::name))));
    }
    // The footprints left close the gaps and keep their order.
    EXPECT_EQ(left, (std::vector<std::string>{"BOARD STACKUP", "VIA", "KEEP", "KEEP-D"}));
    // Two footprints with lower numbers were removed, so 6 becomes 4.
    EXPECT_EQ(getField(compRecord(1), CompRec::footprint), 4)
        << "the component follows its footprint's new number";
}

TEST_F(RecordsFootprints, RemoveUnusedKeepsAFootprintOfItsOwnThatAComponentUses) {
    const int32_t thru = ThruCreate();
    auto lib = footprint("LIB", {{0, 0}}, thru);
    SymPut(SymCreate(), lib.data()); // 1: of its own, unused
    auto own = footprint("OWN", {{0, 0}}, thru);
    // It names no original, so only the component's direct reference can keep it.
    const int32_t used = SymCreate(); // 2: of its own, placed directly
    SymPut(used, own.data());
    auto c = component("U1", used, 0, 0);
    CompPut(CompCreate(), c.data());

    EXPECT_EQ(SymRemoveUnused(), 1);
    DbRec hdr;
    DbGet(&hdr);
    ASSERT_EQ(hdr.footprintCount, 1);
    // Asserted, because the record of component 1 is read below.
    ASSERT_EQ(hdr.compCount, 1) << "the component keeps its footprint";
    EXPECT_EQ(SymFind("OWN"), 1);
    // With LIB gone, OWN moves from 2 to 1, and the component has to follow.
    EXPECT_EQ(getField(compRecord(1), CompRec::footprint), 1);
}

TEST_F(RecordsFootprints, DerivedFootprintsReadTheirOriginalAndPadsComeInBoardCoordinates) {
    const int32_t thru = ThruCreate();
    auto lib = footprint("LIB", {{100, 0}, {0, 200}}, thru);
    const int32_t original = SymCreate();
    SymPut(original, lib.data());
    // One pad against the original's two, so the pad count tells which of the two records was
    // read.
    auto derived = footprint("LIB-D", {{300, 0}}, thru);
    setField(derived, SymRec::original, original);
    const int32_t copy = SymCreate();
    SymPut(copy, derived.data());

    std::vector<uint8_t> r(SymRec::bufferSize);
    EXPECT_EQ(SymGetOriginal(copy, r.data()), original);
    EXPECT_EQ(getField(r, SymRec::padCount), 2)
        << "the original footprint is read in place of the derived one";
    // A footprint without an original gives 0.
    EXPECT_EQ(SymGetOriginal(original, r.data()), 0);
    auto stray = footprint("STRAY", {{5, 0}}, thru);
    // Only three footprints exist, so 99 names none and the footprint's own record is read.
    setField(stray, SymRec::original, 99);
    const int32_t strayId = SymCreate();
    SymPut(strayId, stray.data());
    EXPECT_EQ(SymGetOriginal(strayId, r.data()), 0) << "an original that names no footprint is none";
    EXPECT_STREQ(NameStr(NameId(getField(r, SymRec::name))), "STRAY");
    std::vector<uint8_t> h(SymRec::storedHeadSize);
    EXPECT_EQ(SymGetHeaderOriginal(copy, h.data()), original);
    EXPECT_EQ(getField(h, SymRec::padCount), 1) << "but the header is the footprint's own";

    // The quarter turn takes (100, 0) to (0, 100) and (0, 200) to (-200, 0), which gives (1000,
    // 2100) and (800, 2000) on the board.
    auto c = component("U1", original, 1000, 2000, 5400);
    CompPut(CompCreate(), c.data());
    std::vector<uint8_t> all(SymRec::bufferSize);
    // A value the footprint does not have, so that a write to the count would show.
    setField(all, SymRec::padCount, 77);
    SymGetAllPads(c.data(), all.data());
    EXPECT_EQ(getField(all, SymRec::padCount), 77) << "the count of the buffer is not written";
    const uint8_t* pad1 = elementOf(all, SymRec::pads, 0);
    const uint8_t* pad2 = elementOf(all, SymRec::pads, 1);
    EXPECT_EQ((DbBox{getField(pad1, SymPad::x), getField(pad1, SymPad::y), getField(pad2, SymPad::x),
                     getField(pad2, SymPad::y)}),
              (DbBox{1000, 2100, 800, 2000}));
    // Does in place, on the caller's own footprint record, what SymGetAllPads does into a buffer;
    // the two pads must agree byte for byte.
    SymTranslateAllPads(c.data(), lib.data());
    EXPECT_EQ(std::vector<uint8_t>(elementOf(lib, SymRec::pads, 0), lib.data() + lib.size()),
              std::vector<uint8_t>(pad1, static_cast<const uint8_t*>(elementOf(all, SymRec::pads, 2))));
    std::vector<uint8_t> pad(SymPad::size);
    EXPECT_EQ(SymGetPadIdx(1, 2, pad.data()), 2000);
    EXPECT_EQ(getField(pad, SymPad::x), 800);

    std::vector<uint8_t> moved(SymPad::size);
    setField(moved, SymPad::pinName, 30002);
    // In the footprint's own coordinates: the pad is stored as given and not turned back from the
    // board.
    setField(moved, SymPad::x, -5);
    setField(moved, SymPad::padstack, thru);
    SymPutPad(original, 1, moved.data());
    EXPECT_EQ(getField(SymGetPadPtr(original, 1), SymPad::x), -5);
    AltPush();
    // The level holds a record with one pad for this footprint while the stored one still has two,
    // so the two counting calls must differ until the level is discarded.
    AltPut(DbKind::Sym, original, 0, derived.data());
    EXPECT_EQ(SymPadsFromAlt(original), 1) << "the edited footprint counts while an edit is open";
    EXPECT_EQ(SymPads(original), 2);
    AltPop(0);
    EXPECT_EQ(SymPadsFromAlt(original), 2);
}

} // namespace records_test
