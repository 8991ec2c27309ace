// The circular part array on the flow's board: new parts on a circle, named up from the first
// designator and turned by the increment, as one undo step; arrays that cannot be made change
// nothing.
#include "place_session.h"

#include "pcb/placement/interactive/circular_array.h"

#include "boarddb/edit_store.h"

#include <cmath>

namespace placetest {
namespace {

class CircularArrayTest : public PlaceSession {
protected:
    pcb::place::CircularArray array(double radiusMils) {
        pcb::place::CircularArray a;
        a.refdes = "R20";
        uint8_t c[CompRec::size];
        CompGet(comp("R1"), c);
        a.footprint = getField(c, CompRec::footprint);
        a.centreX = boardX(1000), a.centreY = boardY(750);
        a.startX = a.centreX + mils(radiusMils), a.startY = a.centreY;
        a.count = 4;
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
    const int32_t want[4][2] = {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
    for (int k = 0; k < 4; ++k) {
        const Placed p = placedOf(comp(names[k]));
        EXPECT_EQ(std::tuple(p.x, p.y, int(p.rotation)), std::tuple(want[k][0], want[k][1], 5400 * k))
            << names[k];
    }
    EXPECT_TRUE(placeCheck().count("R20") == 0) << "inside the board, apart from the others";
    pcb::ClearPlaceErrors();
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(pcb::edit::header().compCount, before) << "one undo takes the whole array back";
}

TEST_F(CircularArrayTest, ArraysThatCannotBeMadeChangeNothing) {
    openFlow();
    const int before = pcb::edit::header().compCount;
    struct Case {
        const char* what;
        std::function<void(pcb::place::CircularArray&)> change;
        const char* says;
    };
    const Case cases[] = {
        {"a circle too small for the parts", [](auto&) {}, "too small"},
        {"a designator in use", [](auto& a) { a.refdes = "R1"; }, "exists already"},
        {"more than a turn", [](auto& a) { a.between = 10800; }, "one turn"},
        {"no footprint", [](auto& a) { a.footprint = 0; }, "footprint"},
        {"off the workspace", [](auto& a) { a.startX = 2147000000; }, "workspace"},
    };
    for (const Case& c : cases) {
        pcb::place::CircularArray a = array(50);
        if (std::string(c.says) != "too small")
            a = array(500);
        c.change(a);
        EXPECT_EQ(pcb::place::circularArrayApply(a), 0) << c.what;
        EXPECT_NE(host->lastMessage().find(c.says), std::string::npos)
            << c.what << ": " << host->lastMessage();
        EXPECT_EQ(pcb::edit::header().compCount, before) << c.what;
        EXPECT_EQ(AltGetDepth(), 0) << c.what;
    }
}

} // namespace
} // namespace placetest
