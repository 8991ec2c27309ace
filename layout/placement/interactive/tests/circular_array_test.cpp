// The circular part array on the flow's board: new parts on a circle, named up from the first
// designator and turned by the increment, as one undo step; arrays that cannot be made change
// nothing.
#include "place_session.h"

#include "pcb/placement/interactive/circular_array.h"

#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"

#include <cmath>

namespace placetest {
namespace {

// Each test opens the flow's board, takes the request that array() builds, changes only the fields
// it is about and hands it to circularArrayApply or circularArrayPlaces. The request is a plain
// value, so changing it does not touch the design.
class CircularArrayTest : public PlaceSession {
protected:
    // Reads R1's record for the footprint, so openFlow() has to run first. The start point lies
    // straight to the right of the centre, which makes the radius the x distance between the two.
    pcb::place::CircularArray array(double radiusMils) {
        pcb::place::CircularArray a;
        a.refdes = "R20";
        uint8_t c[CompRec::size];
        CompGet(comp("R1"), c);
        a.footprint = getField(c, CompRec::footprint);
        a.centreX = boardX(1000), a.centreY = boardY(750);
        a.startX = a.centreX + mils(radiusMils), a.startY = a.centreY;
        a.count = 4;
        // A quarter turn is 5400, so a whole turn is 21600 and four parts at this spacing fill the
        // circle exactly.
        a.between = 5400;
        a.partAngle = 0;
        a.increment = 5400;
        return a;
    }
};

TEST_F(CircularArrayTest, FourPartsOnACircleTurnedByTheIncrementAsOneUndoStep) {
    openFlow();
    const int before = pcb::edit::header().compCount;
    ASSERT_EQ(pcb::place::circularArrayApply(array(500)), 1) << host->lastMessage();
    ASSERT_EQ(pcb::edit::header().compCount, before + 4);
    const char* names[] = {"R20", "R21", "R22", "R23"};
    const int32_t r = mils(500), cx = boardX(1000), cy = boardY(750);
    // The places run counter-clockwise from the start point: right, top, left, bottom. The part at
    // place k is turned by 5400 * k, so R22 stands opposite the start with rotation 10800.
    const int32_t want[4][2] = {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
    for (int k = 0; k < 4; ++k) {
        const Placed p = placedOf(comp(names[k]));
        EXPECT_EQ(std::tuple(p.x, p.y, int(p.rotation)), std::tuple(want[k][0], want[k][1], 5400 * k))
            << names[k];
    }
    EXPECT_TRUE(placeCheck().count("R20") == 0) << "inside the board, apart from the others";
    // Each new part holds its own copy of the footprint, named after it, with the footprint's
    // obstacles as its own.
    uint8_t r1[CompRec::size];
    CompGet(comp("R1"), r1);
    uint8_t base[SymRec::storedHeadSize] = {};
    SymGetHeader(getField(r1, CompRec::footprint), base);
    // R1's footprint may itself be a copy. A positive original leads to the footprint it was
    // copied from; otherwise R1's footprint is the base. The new copies must point at that base
    // and not at another copy.
    const int16_t baseId = getField(base, SymRec::original) > 0 ? getField(base, SymRec::original)
                                                                 : getField(r1, CompRec::footprint);
    SymGetHeader(baseId, base);
    int baseObstacles = 0;
    for (int32_t o = ObsSymFirst(baseId); o > 0; o = ObsNext(o))
        ++baseObstacles;
    std::set<int> copies;
    for (const char* n : names) {
        uint8_t c[CompRec::size], head[SymRec::storedHeadSize] = {};
        CompGet(comp(n), c);
        const int16_t fp = getField(c, CompRec::footprint);
        copies.insert(fp);
        SymGetHeader(fp, head);
        EXPECT_EQ(std::string(NameStr(getField(head, SymRec::name))),
                  std::string(NameStr(getField(base, SymRec::name))) + "_" + n);
        EXPECT_EQ(getField(head, SymRec::original), baseId) << n;
        int own = 0;
        for (int32_t o = ObsCompFirst(comp(n)); o > 0; o = ObsNext(o)) {
            std::vector<uint8_t> ob(size_t{ObsRec::bufferSize});
            ObsGet(o, ob.data());
            // An obstacle owned by a part stores the negated component id as its owner, so part 9
            // is written as -9. Only obstacles in the chain that name this very part are counted.
            own += getField(ob.data(), ObsRec::owner) == -comp(n);
        }
        EXPECT_EQ(own, baseObstacles) << n;
    }
    // The set merges equal ids, so a size of four proves that no two of the new parts share a
    // footprint.
    EXPECT_EQ(copies.size(), 4u) << "one copy per part";
    pcb::ClearPlaceErrors();
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(pcb::edit::header().compCount, before) << "one undo takes the whole array back";
}

TEST_F(CircularArrayTest, ArraysThatCannotBeMadeChangeNothing) {
    openFlow();
    const int before = pcb::edit::header().compCount;
    // One way to spoil a good request, and a piece of the message that must then be shown.
    struct Case {
        const char* what;
        std::function<void(pcb::place::CircularArray&)> change;
        const char* says;
    };
    // Half a turn between four parts exceeds the 21600 of one turn. The first case changes nothing
    // because its small radius is already the reason for the refusal.
    const Case cases[] = {
        {"a circle too small for the parts", [](auto&) {}, "too small"},
        {"a designator in use", [](auto& a) { a.refdes = "R1"; }, "exists already"},
        {"more than a turn", [](auto& a) { a.between = 10800; }, "one turn"},
        {"no footprint", [](auto& a) { a.footprint = 0; }, "footprint"},
        {"off the workspace", [](auto& a) { a.startX = 2147000000; }, "workspace"},
    };
    for (const Case& c : cases) {
        pcb::place::CircularArray a = array(50);
        // The other cases need the wide circle, or the radius could be refused before the fault
        // they are about. The choice hangs on the message text, so rewording "too small" in the
        // table means rewording it here.
        if (std::string(c.says) != "too small")
            a = array(500);
        c.change(a);
        EXPECT_EQ(pcb::place::circularArrayApply(a), 0) << c.what;
        EXPECT_NE(host->lastMessage().find(c.says), std::string::npos)
            << c.what << ": " << host->lastMessage();
        EXPECT_EQ(pcb::edit::header().compCount, before) << c.what;
        // A refusal must also leave no edit level open, or the next command would work on top of a
        // half-made array.
        EXPECT_EQ(AltGetDepth(), 0) << c.what;
    }
}

TEST_F(CircularArrayTest, ASelectedPartOfTheFootprintIsTheFirstAndPlaceByTheReferencePointPutsThatOnTheCircle) {
    openFlow();
    const int before = pcb::edit::header().compCount;
    const int32_t r1 = comp("R1");
    pcb::place::CircularArray a = array(500);
    // R1 takes the first of the four places, so only three parts are made and the first new
    // designator, R20, goes to the second place with one increment of turn.
    a.firstPart = r1;
    ASSERT_EQ(pcb::place::circularArrayApply(a), 1) << host->lastMessage();
    EXPECT_EQ(pcb::edit::header().compCount, before + 3) << "three new parts follow R1";
    const Placed p = placedOf(r1);
    EXPECT_EQ(std::pair(p.x, p.y), std::pair(a.startX, a.startY));
    EXPECT_EQ(placedOf(comp("R20")).rotation, 5400) << "the first new part stands at the second place";
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(pcb::edit::header().compCount, before);

    // The footprint's reference point at (100, 50) mils: turned with the part, it lands on the circle.
    uint8_t c[CompRec::size];
    CompGet(r1, c);
    const int16_t fp = getField(c, CompRec::footprint);
    std::vector<uint8_t> s(size_t{SymRec::bufferSize});
    SymGet(fp, s.data());
    setField(s.data(), SymRec::originX, mils(100));
    setField(s.data(), SymRec::originY, mils(50));
    SymPut(fp, s.data());
    a = array(500);
    a.footprint = fp;
    a.placeBy = 4;
    // Two parts half a turn apart add up to exactly 21600, which is still accepted. With a zero
    // increment both keep the part angle of 5400.
    a.count = 2;
    a.between = 10800;
    a.partAngle = 5400;
    a.increment = 0;
    // Gives the places without making parts. Each place is the part's origin, found by taking the
    // turned reference offset away from the point on the circle, which is why the expected signs
    // are the reverse of the offset's.
    const auto places = pcb::place::circularArrayPlaces(a);
    ASSERT_EQ(places.size(), 2u);
    // A quarter turn takes (100, 50) to (-50, 100).
    EXPECT_EQ(std::pair(places[0].x, places[0].y), std::pair(a.startX + mils(50), a.startY - mils(100)));
    ASSERT_EQ(pcb::place::circularArrayApply(a), 1) << host->lastMessage();
    EXPECT_EQ(placedOf(comp("R20")).x, places[0].x);
}

TEST_F(CircularArrayTest, ASelectedPartOfAnotherFootprintIsRefused) {
    openFlow();
    pcb::place::CircularArray a = array(500);
    // array() takes its footprint from R1, and J1 stands on a different one, so it cannot serve as
    // the first part.
    a.firstPart = comp("J1");
    EXPECT_EQ(pcb::place::circularArrayApply(a), 0);
    EXPECT_NE(host->lastMessage().find("not of the array's footprint"), std::string::npos) << host->lastMessage();
}

} // namespace
} // namespace placetest
