// Renumbering reference designators by position, with the rename records that back annotation
// reads, and automatic pin swap.
#include "placement_fixture.h"

#include "pcb/placement/pin_swap.h"
#include "pcb/placement/placement_tree.h"
#include "pcb/placement/renumber.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"

namespace placetest {
namespace {

using namespace boarddb;
namespace pl = pcb::placement;

std::string nameOf(int32_t comp) {
    return NameStr(NameId(getField(compRecord(comp), CompRec::name)));
}

// Renumbering sorts the components by name, which renumbers them: parts are found by place.
std::string nameAt(int32_t x, int32_t y) {
    DbRec h;
    DbGet(&h);
    for (int32_t c = 1; c <= h.compCount; ++c)
        if (compX(c) == x * kMil && compY(c) == y * kMil)
            return nameOf(c);
    return "";
}

TEST(RenumberNames, TheNumberAtTheEndIsCutOffAndDigitsOnlyKeepTheirText) {
    struct Case {
        const char* name;
        const char* prefix;
        int32_t number;
    };
    const Case cases[] = {{"R007", "R", 7},  {"R7", "R", 7}, {"U12A3", "U12A", 3},
                          {"123", "123", 0}, {"C", "C", 0},  {"R99999", "R", 30000}};
    for (const Case& c : cases) {
        std::string s = c.name;
        EXPECT_EQ(pl::parseName(s), c.number) << c.name;
        EXPECT_EQ(s, c.prefix) << c.name;
    }
}

class Renumbering : public PlacementFixture {};

TEST_F(Renumbering, BandsRunFromHighToLowYNumberedLeftToRightAndRecordTheOldNames) {
    startSmallDesign(3000, 3000);
    const int32_t fp = addFootprint("R", {{0, 0}, {100, 0}}, {});
    // Two bands: R5 and R1 high up (right, left), R2 and R9 low (right, left); R3 keeps its name.
    addComp("R5", fp, 2000, 2500);
    addComp("R1", fp, 500, 2500);
    addComp("R2", fp, 2000, 500);
    addComp("R9", fp, 500, 500);
    addComp("R3", fp, 1200, 1500, pl::CompNoRename);
    pl::RenameComponents(0, 0);
    EXPECT_EQ(nameAt(1200, 1500), "R3");
    EXPECT_EQ(nameAt(500, 2500), "R4");
    EXPECT_EQ(nameAt(2000, 2500), "R5");
    EXPECT_EQ(nameAt(500, 500), "R6");
    EXPECT_EQ(nameAt(2000, 500), "R7");
    // Each renamed part remembers its old name for back annotation.
    uint8_t attr[AttrRec::size];
    ASSERT_EQ(AttrGet(AttrKeyFlagged3, DbKind::Comp, CompFind("R4"), 0, attr), 1);
    EXPECT_STREQ(NameStr(NameId(getField(attr, AttrRec::text))), "R1");
}

TEST_F(Renumbering, BottomPartsFollowTheTopSideAndDuplicatesAreMadeUnique) {
    startSmallDesign(3000, 3000);
    const int32_t fp = addFootprint("C", {{0, 0}, {100, 0}}, {});
    addComp("C1", fp, 500, 2500, CompStateMirrored);
    addComp("C2", fp, 2500, 500);
    pl::RenameComponents(0, 0);
    EXPECT_EQ(nameAt(2500, 500), "C1");
    EXPECT_EQ(nameAt(500, 2500), "C2");
    // Two parts of one name (a netlist written elsewhere), both kept by NORENAME, are told apart.
    addComp("Q1", fp, 100, 100, pl::CompNoRename);
    addComp("Q1", fp, 2000, 100, pl::CompNoRename);
    pl::RenameComponents(0, 0);
    EXPECT_NE(nameAt(100, 100), nameAt(2000, 100));
    EXPECT_EQ(nameAt(100, 100).substr(0, 1), "Q");
}

TEST_F(Renumbering, ANameThatWouldGrowPastTheNameTableIsKeptAndReported) {
    startSmallDesign(3000, 3000);
    const int32_t fp = addFootprint("R", {{0, 0}, {100, 0}}, {});
    // A kept R...99 makes the next number 100: the other would need 256 characters.
    const std::string prefix(253, 'R');
    addComp(prefix + "99", fp, 500, 500, pl::CompNoRename);
    addComp(prefix + "1", fp, 1500, 500);
    pl::RenameComponents(0, 0);
    EXPECT_EQ(nameAt(1500, 500), prefix + "1");
    EXPECT_EQ(nameAt(500, 500), prefix + "99");
    ASSERT_EQ(pl::renumberSkipped().size(), 1u);
}

// A part with two equivalent pins (one gate, one swap group) whose connections cross those of
// a neighbour.
class PinSwap : public PlacementFixture {};

TEST_F(PinSwap, CrossingConnectionsOfEquivalentPinsAreUntangledAndRecorded) {
    for (const int16_t group : {int16_t(1), int16_t(0)}) {
        startSmallDesign(3000, 3000);
        const int32_t fp = addFootprint("R", {{0, 0}, {0, -200}}, {-50, -250, 50, 50});
        const int32_t r1 = addComp("R1", fp, 1000, 1500), r2 = addComp("R2", fp, 1140, 1500);
        givePackage(r1, addPackage("RES", 2, group));
        // R1.1 (top) to R2.2 (bottom) and R1.2 to R2.1: the two cross.
        addConn(addNet("A"), r1, 1, r2, 2);
        addConn(addNet("B"), r1, 2, r2, 1);
        pl::PlTreeInit();
        pl::swapSegments().clear();
        ASSERT_EQ(pl::addSegCompComp(r1, r2), 1);
        EXPECT_EQ(pl::countCrossings(), 1);
        AltPush();
        pl::SwapPins(nullptr);
        AltPop(1);
        int32_t toPin1 = 0;
        for (int32_t id = ConnCompFirst(r1); id > 0; id = ConnCompNext(r1, id)) {
            const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
            if (getField(r, ConnRec::fromComp) == r1 && getField(r, ConnRec::fromPin) == 1)
                toPin1 = getField(r, ConnRec::toPin);
        }
        EXPECT_EQ(toPin1, group ? 1 : 2) << "swap group " << group;
        uint8_t attr[AttrRec::size];
        const int32_t recorded = AttrGet(AttrKeyFlagged3, DbKind::Comp, r1, 1, attr);
        EXPECT_EQ(recorded, group ? 1 : 0);
        if (recorded) {
            EXPECT_EQ(getField(attr, AttrRec::number), 2);
        }
        releasePlacer();
        DeleteActiveDatabase();
    }
}

} // namespace
} // namespace placetest
