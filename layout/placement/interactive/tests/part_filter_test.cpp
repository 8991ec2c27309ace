// The part selection filter on the flow's board: patterns, pin counts, placed parts left out,
// the marking mode's flags, bounds refused.
#include "place_session.h"

#include "pcb/edit/edit_dialogs.h"
#include "pcb/placement/interactive/part_filter.h"
#include "pcb/placement/interactive/placement_dialogs.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"

namespace placetest {
namespace {

using pcb::place::PartFilter;

// Runs the part filter and the free-via and test-point filter against the flow's board and
// compares the names of the components they pick. Applied with false, a filter leaves its matches
// in open edit levels, which heldNames reads and then drops. Applied with true, it leaves no level
// open and the result is read from state bits of the stored components. A non-zero selectFilter in
// the window makes CompFilterRun show the via criteria instead, and scripts queued beforehand fill
// in that dialog.
TEST(PartFilterSuffix, CutAtTheLastUnderscore) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only the last underscore counts, so "A_B_C" keeps "A_B". "_X" stays whole, since a cut there
    // would leave an empty name.
    for (const Case& c :
         {Case{"DIP14_U5", "DIP14"}, {"A_B_C", "A_B"}, {"_X", "_X"}, {"PLAIN", "PLAIN"}, {"", ""}})
        EXPECT_EQ(pcb::place::CompFilterStripSuffix(c.in), c.out) << c.in;
}

// The names of the components a selection put into the working set (its levels then dropped);
// they must be as many as the selection said.
std::set<std::string> heldNames(int count) {
    std::set<std::string> names;
    // Entries of the edit levels are numbered from 1 up to and including AltGetMax().
    for (int32_t at = 1; at <= AltGetMax(); ++at) {
        AltView v{};
        // Entries of other kinds are passed over, so the count checked below is of components
        // alone.
        if (GetAltView(at, &v) && v.kind == DbKind::Comp) {
            uint8_t c[CompRec::size];
            AltGet(DbKind::Comp, v.id, c);
            names.insert(NameStr(getField(c, CompRec::name)));
        }
    }
    // The names must be gathered before this. Dropping every level lets the next selection of the
    // same test start from nothing.
    while (AltGetDepth() > 0)
        AltPop(0);
    // The names form a set, so two held components with one name would also show up here as a
    // mismatch.
    EXPECT_EQ(size_t(count), names.size());
    return names;
}

// Parts on the bottom side are chosen by the two bottom boxes (which the filter starts with
// checked); jumpers only in the component tool's jumper mode.
TEST_F(PlaceSession, TheFilterChoosesBottomPartsByTheirBoxesAndJumpersOnlyInTheJumperMode) {
    openFlow();
    const auto change = [&](const char* name, RecField<uint16_t> field, uint16_t bit) {
        uint8_t c[CompRec::size];
        CompGet(comp(name), c);
        // The bit is added to those already in the field, so the part's other flags survive.
        setField(c, field, uint16_t(getField(c, field) | bit));
        CompPut(comp(name), c);
    };
    change("R1", CompRec::state, CompStateMirrored);
    change("R2", CompRec::kindFlags, CompKindJumper);
    const auto selected = [&](const PartFilter& f) { return heldNames(pcb::place::CompFilterApply(f, false)); };
    PartFilter f;
    f.refdes = "R*";
    // R1 is now a bottom part but still matches, because both bottom boxes start checked. R2
    // matches the pattern and is missing only because it is a jumper.
    EXPECT_EQ(selected(f), (std::set<std::string>{"R1", "R3", "R4", "R5"}));
    f.smtBottom = f.thBottom = false;
    EXPECT_EQ(selected(f), (std::set<std::string>{"R3", "R4", "R5"}));
    f.smtBottom = f.thBottom = true;
    f.smtTop = f.thTop = false;
    EXPECT_EQ(selected(f), (std::set<std::string>{"R1"}));
    // A fresh filter without a pattern: the jumper mode alone narrows the board to R2.
    PartFilter jumpers;
    jumpers.jumpers = true;
    EXPECT_EQ(selected(jumpers), (std::set<std::string>{"R2"}));
}

TEST_F(PlaceSession, TheFilterSelectsByPatternPinsAndPlaceAndRefusesBadBounds) {
    openFlow();
    const auto selected = [&](const PartFilter& f) { return heldNames(pcb::place::CompFilterApply(f, false)); };
    PartFilter f;
    f.refdes = "R*";
    EXPECT_EQ(selected(f), (std::set<std::string>{"R1", "R2", "R3", "R4", "R5"}));
    f.refdes = "C?";
    EXPECT_EQ(selected(f), (std::set<std::string>{"C1", "C2"}));
    // With the pattern emptied, the pin count is the only criterion left to explain an empty
    // result.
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
    // Called directly, not through selected(): heldNames would drop a level left open by mistake
    // and hide it from the depth check below.
    EXPECT_EQ(pcb::place::CompFilterApply(f, false), 0);
    EXPECT_NE(host->lastMessage().find("0..100"), std::string::npos) << host->lastMessage();
    EXPECT_EQ(AltGetDepth(), 0);
    // The marking mode flags matches selected and the others filtered out, as one level.
    PartFilter marks;
    marks.refdes = "C*";
    EXPECT_EQ(pcb::place::CompFilterApply(marks, true), 2);
    EXPECT_EQ(AltGetDepth(), 0);
    // In the state word 0x2 marks a part as selected and 0x40 as filtered out.
    EXPECT_TRUE(placedOf(comp("C1")).state & 0x2);
    EXPECT_TRUE(placedOf(comp("R2")).state & 0x40);
}

TEST_F(PlaceSession, FreeViasAndTestPointsAreSelectedByTheirOwnCriteria) {
    openFlow();
    // R4 and R5 stand in for free vias, C1 for a test point.
    const int32_t r4 = comp("R4"), r5 = comp("R5"), c1 = comp("C1");
    // The kind and the lock are added to what the part has, while the group is overwritten.
    const auto make = [&](int32_t id, uint16_t kind, int16_t group, bool locked) {
        uint8_t c[CompRec::size];
        CompGet(id, c);
        setField(c, CompRec::kindFlags, uint16_t(getField(c, CompRec::kindFlags) | kind));
        setField(c, CompRec::group, group);
        if (locked)
            setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) | CompStateLocked));
        CompPut(id, c);
    };
    // R4 and C1 share group 5 across the two kinds, so the group case can show that one criterion
    // reaches both.
    make(r4, CompKindFreeVia, 5, true);
    make(r5, CompKindFreeVia, 0, false);
    make(c1, CompKindTestPoint, 5, false);
    std::vector<uint8_t> conn(size_t{ConnRec::bufferSize});
    // The net's name is taken from R5's first connection instead of being written into the test.
    ConnGet(ConnCompFirst(r5), conn.data());
    uint8_t n[NetRec::size];
    NetGet(getField(conn.data(), ConnRec::net), n);
    const std::string r5net = NameStr(getField(n, NetRec::name));
    uint8_t rec[CompRec::size], head[SymRec::storedHeadSize] = {};
    CompGet(r4, rec);
    SymGetHeader(getField(rec, CompRec::footprint), head);
    const std::string r4fp = NameStr(getField(head, SymRec::name));
    const auto selected = [&](const pcb::place::ViaFilter& f) { return heldNames(pcb::place::FrViaSelectApply(f, false)); };
    using Names = std::set<std::string>;
    struct Case {
        const char* what;
        // The values are, in order: the kinds (1 free vias, 2 test points, 3 both), footprint
        // pattern, net name, group, and whether locked ones are left out.
        pcb::place::ViaFilter f;
        Names want;
    };
    const Case cases[] = {
        {"every free via", {1, "", "", {}, false}, Names{"R4", "R5"}},
        {"every test point", {2, "", "-", {}, false}, Names{"C1"}},
        {"both kinds", {3, "", "", {}, false}, Names{"R4", "R5", "C1"}},
        {"by footprint name", {1, r4fp, "", {}, false}, Names{"R4"}},
        {"by net", {1, "", r5net, {}, false}, Names{"R5"}},
        {"by group", {3, "", "", 5, false}, Names{"R4", "C1"}},
        {"locked ones left out", {1, "", "", {}, true}, Names{"R5"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selected(c.f), c.want) << c.what;
    // No match, an unknown net: the message, nothing selected.
    EXPECT_EQ(pcb::place::FrViaSelectApply({2, "NOPE*", "", {}, false}, false), 0);
    EXPECT_NE(host->lastMessage().find("No test points meet criteria"), std::string::npos) << host->lastMessage();
    EXPECT_EQ(pcb::place::FrViaSelectApply({1, "", "NO_SUCH_NET", {}, false}, false), 0);
    EXPECT_NE(host->lastMessage().find("Cannot find net"), std::string::npos) << host->lastMessage();
    EXPECT_EQ(AltGetDepth(), 0);
    // The marking mode: matches selected (and unlocked), the others of the kind filtered out.
    EXPECT_EQ(pcb::place::FrViaSelectApply({1, r4fp, "", {}, false}, true), 1);
    EXPECT_EQ(AltGetDepth(), 0);
    // R4 was locked above. Masking both bits and comparing with 0x2 checks in one step that it is
    // selected and that its lock is gone.
    EXPECT_EQ(placedOf(r4).state & (0x2 | CompStateLocked), 0x2);
    EXPECT_TRUE(placedOf(r5).state & 0x40);
    EXPECT_FALSE(placedOf(comp("R1")).state & 0x40) << "parts are not of the kind";
    // In the component tool's free-via mode the part filter's command runs these criteria.
    host->window().selectFilter = 1;
    // Titles of earlier dialogs are cleared so that the last one shown belongs to this run.
    pcb::scriptedEditDialogHost().shown.clear();
    pcb::scriptedEditDialogHost().scripts.push_back([&](pcb::EditForm& f) { f.at(pcb::place::viactl::Net).text = r5net; });
    EXPECT_EQ(pcb::place::CompFilterRun(false), 1);
    // Must stop the test here, as back() on an empty list is undefined.
    ASSERT_FALSE(pcb::scriptedEditDialogHost().shown.empty());
    EXPECT_EQ(pcb::scriptedEditDialogHost().shown.back(), "Select Free Vias");
    host->window().selectFilter = 0;
}

TEST_F(PlaceSession, TheViaCriteriaOfferTheViaPadstacksOfTheKindAndRememberTheName) {
    openFlow();
    DbRec h;
    DbGet(&h);
    // Via padstacks are numbered from 1 to viaPadstackCount, ahead of the others. The next check
    // makes sure there are others, or their absence from the choices would prove nothing.
    ASSERT_GE(h.viaPadstackCount, 1);
    ASSERT_GT(h.padstackCount, h.viaPadstackCount) << "the board has padstacks that are not vias";
    const auto nameOf = [](int p) {
        uint8_t t[ThruRec::size];
        ThruGet(p, t);
        return std::string(NameStr(getField(t, ThruRec::name)));
    };
    // The first via becomes a test-point via.
    uint8_t t[ThruRec::size];
    ThruGet(1, t);
    setField(t, ThruRec::flags, int16_t(getField(t, ThruRec::flags) | ThruFlagTestPoint));
    ThruPut(1, t);
    std::set<std::string> ordinary;
    // Starts at 2 because padstack 1 has just become the test-point via.
    for (int v = 2; v <= h.viaPadstackCount; ++v)
        ordinary.insert(nameOf(v));
    const auto offered = [&](int kinds, const std::string& give) {
        std::vector<std::string> names;
        std::string shown;
        host->window().selectFilter = int16_t(kinds);
        // The script runs while CompFilterRun shows the dialog. It copies the choices and the text
        // offered before putting its own text in, which the following run may then show.
        pcb::scriptedEditDialogHost().scripts.push_back([&](pcb::EditForm& f) {
            names = f.at(pcb::place::viactl::Footprint).choices;
            shown = f.at(pcb::place::viactl::Footprint).text;
            f.at(pcb::place::viactl::Footprint).text = give;
        });
        pcb::place::CompFilterRun(false);
        host->window().selectFilter = 0;
        return std::pair{std::set<std::string>(names.begin(), names.end()), shown};
    };
    EXPECT_EQ(offered(2, "").first, std::set<std::string>{nameOf(1)});
    EXPECT_EQ(offered(1, "VIA*").first, ordinary) << "no test-point via and no padstack that is not a via";
    // The run before gave "VIA*" for free vias only, so the remembered name carries over to
    // another choice of kinds.
    const auto [both, shown] = offered(3, "");
    EXPECT_EQ(shown, "VIA*") << "the name given last";
    // All ordinary vias plus the one test-point via.
    EXPECT_EQ(both.size(), ordinary.size() + 1);
}

} // namespace
} // namespace placetest
