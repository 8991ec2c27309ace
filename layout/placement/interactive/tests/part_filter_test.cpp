// The part selection filter on the flow's board: patterns, pin counts, placed parts left out,
// the marking mode's flags, bounds refused.
#include "place_session.h"

#include "pcb/placement/interactive/part_filter.h"

#include "boarddb/edit_store.h"

namespace placetest {
namespace {

using pcb::place::PartFilter;

TEST(PartFilterSuffix, CutAtTheLastUnderscore) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c :
         {Case{"DIP14_U5", "DIP14"}, {"A_B_C", "A_B"}, {"_X", "_X"}, {"PLAIN", "PLAIN"}, {"", ""}})
        EXPECT_EQ(pcb::place::CompFilterStripSuffix(c.in), c.out) << c.in;
}

TEST_F(PlaceSession, TheFilterSelectsByPatternPinsAndPlaceAndRefusesBadBounds) {
    openFlow();
    const auto selected = [&](const PartFilter& f) {
        const int n = pcb::place::CompFilterApply(f, false);
        std::set<std::string> names;
        for (int32_t at = 1; at <= AltGetMax(); ++at) {
            AltView v{};
            if (GetAltView(at, &v) && v.kind == DbKind::Comp) {
                uint8_t c[CompRec::size];
                AltGet(DbKind::Comp, v.id, c);
                names.insert(NameStr(getField(c, CompRec::name)));
            }
        }
        while (AltGetDepth() > 0)
            AltPop(0);
        EXPECT_EQ(size_t(n), names.size());
        return names;
    };
    PartFilter f;
    f.refdes = "R*";
    EXPECT_EQ(selected(f), (std::set<std::string>{"R1", "R2", "R3", "R4", "R5"}));
    f.refdes = "C?";
    EXPECT_EQ(selected(f), (std::set<std::string>{"C1", "C2"}));
    f.refdes.clear();
    f.minPins = 3;
    EXPECT_TRUE(selected(f).empty()) << "every part of the flow has two pins";
    f.minPins.reset();
    // A part on the board is left out with "exclude placed".
    dragTo(comp("R1"), boardX(700), boardY(1150));
    f.refdes = "R*";
    f.excludePlaced = true;
    EXPECT_EQ(selected(f), (std::set<std::string>{"R2", "R3", "R4", "R5"}));
    // Out of bounds: a message, nothing selected.
    f.group = 101;
    EXPECT_EQ(pcb::place::CompFilterApply(f, false), 0);
    EXPECT_NE(host->lastMessage().find("0..100"), std::string::npos) << host->lastMessage();
    EXPECT_EQ(AltGetDepth(), 0);
    // The marking mode flags matches selected and the others filtered out, as one level.
    PartFilter marks;
    marks.refdes = "C*";
    EXPECT_EQ(pcb::place::CompFilterApply(marks, true), 2);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_TRUE(placedOf(comp("C1")).state & 0x2);
    EXPECT_TRUE(placedOf(comp("R2")).state & 0x40);
}

} // namespace
} // namespace placetest
