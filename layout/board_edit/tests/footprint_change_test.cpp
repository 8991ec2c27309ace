// Replacing a component's footprint: ends follow pin names, missing pins refused, via conversion.
#include "board_fixture.h"

#include "board_generator.h"

#include "pcb/board_edit/footprint_change.h"
#include "pcb/board_edit/footprint_pick.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/footprints/footprint_browser.h"
#include "pcb/edit/edit_context.h"

#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"

namespace boardtest {
namespace {

using namespace boarddb;

// Replaces footprints on a board of two parts joined by two nets and checks that connection ends
// go to the pads with the same pin names, that refusals leave the board as it was, and that part
// names and kinds follow the footprint. Replacement gives a part its own copy named after base and
// part, so tests look footprints up again instead of comparing with the id passed in. The derived
// pick fixture adds a library database and scripted dialog answers, and checks how a library
// footprint enters the design.
class FootprintChangeTest : public BoardFixture {
protected:
    void board() {
        newDesign();
        a = part("U1", 0, 0);
        b = part("U2", 0, 5000);
        n = net("N");
        m = net("M");
        // Net N is a ratsnest line and net M is routed on layer 1, so ends of both sorts have to
        // follow a replacement.
        conn(n, a, 1, b, 1, {{0, 0, 0}, {0, 5000, 0}});
        conn(m, a, 2, b, 2, {{1000, 0, 1}, {1000, 5000, 0}});
    }
    // A footprint whose pads carry the given pin names, 2000 apart.
    int footprintNamed(const char* name, const std::vector<const char*>& pins, uint8_t flags = 0) {
        std::vector<std::tuple<int32_t, int32_t, int32_t>> pads;
        for (size_t i = 0; i < pins.size(); ++i)
            pads.emplace_back(int32_t(i) * 2000, 500, 1);
        // The generator is given positions but no pin names, so these are written into the stored
        // record afterwards. Three names give pads at (0, 500), (2000, 500) and (4000, 500), away
        // from the fixture's pads, so an end left in its old place fails the checks.
        const int id = pcbgen::addFootprint(name, pads);
        std::vector<uint8_t> s(SymRec::bufferSize);
        SymGet(id, s.data());
        for (size_t i = 0; i < pins.size(); ++i)
            setField(element(s.data(), SymRec::pads, int(i)), SymPad::pinName, int32_t(NameCreate(pins[i])));
        // The tests pass 0x20 for a via footprint and 0x40 for a test point; 0 leaves an ordinary
        // one.
        setField(s.data(), SymRec::flags, flags);
        SymPut(id, s.data());
        return id;
    }
    std::string compName(int id) {
        std::vector<uint8_t> c(UnionBufferSize);
        CompGet(id, c.data());
        return NameStr(getField(c.data(), CompRec::name));
    }
    int footprintOf(int id) {
        std::vector<uint8_t> c(UnionBufferSize);
        CompGet(id, c.data());
        return getField(c.data(), CompRec::footprint);
    }
    int a = 0, b = 0, n = 0, m = 0;
};

TEST_F(FootprintChangeTest, EndsFollowTheirPinNamesToTheNewPads) {
    board();
    const int swapped = footprintNamed("SOT3", {"2", "1", "3"});
    host->answers = {1}; // more pads: confirmed
    ASSERT_EQ(pcb::CompReplaceFootprint(a, swapped), 1) << pcb::edit::lastRefusal();
    const int fp = footprintOf(a);
    std::vector<uint8_t> s(SymRec::bufferSize);
    SymGet(fp, s.data());
    EXPECT_STREQ(NameStr(getField(s.data(), SymRec::name)), "SOT3_U1");
    // Pin "1" is the second pad now, pin "2" the first; the ends lie on those pads.
    for (const ConnView& v : conns()) {
        // Pins count pads from 1, in pad order. With names "2", "1", "3", net N's end at pin name
        // "1" becomes pin 2 and net M's end at name "2" becomes pin 1.
        const int pin = v.fromComp == a ? v.fromPin : v.toPin;
        EXPECT_EQ(pin, v.net == n ? 2 : 1);
        const Corner& end = v.fromComp == a ? v.corners.front() : v.corners.back();
        EXPECT_EQ(end.x, padX(a, pin));
        EXPECT_EQ(end.y, padY(a, pin));
    }
    EXPECT_EQ(savedPinGroups(), "net 1: U1.2 U2.1\nnet 2: U1.1 U2.2\n");
}

TEST_F(FootprintChangeTest, AFootprintWithoutAConnectedPinIsRefusedNamingIt) {
    board();
    // Net M ends on pin 2 of U1, which a footprint with the single pin "1" can't take.
    const int fewer = footprintNamed("ONE", {"1"});
    const auto before = conns();
    EXPECT_EQ(pcb::CompReplaceFootprint(a, fewer), 0);
    EXPECT_NE(pcb::edit::lastRefusal().find("has no pin 2 of U1"), std::string::npos) << pcb::edit::lastRefusal();
    EXPECT_EQ(footprintOf(a), footprint);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(conns().size(), before.size());
    // Cancelling the pad-count question changes nothing either.
    const int more = footprintNamed("THREE", {"1", "2", "3"});
    host->answers = {0};
    EXPECT_EQ(pcb::CompReplaceFootprint(a, more), 0);
    EXPECT_EQ(footprintOf(a), footprint);
}

// A via or test point footprint given to a part (as the part's dialog gives it) converts it.
TEST_F(FootprintChangeTest, ViaConversionTakesOnlyOnePadParts) {
    board();
    const int via = footprintNamed("FV", {"1"}, 0x20);
    const int tp = footprintNamed("TP", {"1"}, 0x40);
    // U1 has two pads, so the conversion is refused with a message.
    EXPECT_EQ(pcb::CompReplaceFootprint(a, via), 0);
    EXPECT_EQ(host->lastMessage(), "Can't convert multiple pin component to a free via");
    const int single = footprintNamed("PAD", {"1"});
    const int c = part("~FV4", 9000, 0);
    std::vector<uint8_t> r(UnionBufferSize);
    CompGet(c, r.data());
    // part() gives two pads; the one-pad footprint has to be in place before the conversion can be
    // accepted.
    setField(r.data(), CompRec::footprint, int16_t(single));
    CompPut(c, r.data());
    // Takes the name ~TP1, so the converted part has to become ~TP2.
    part("~TP1", 9000, 9000);
    ASSERT_EQ(pcb::CompReplaceFootprint(c, tp), 1) << pcb::edit::lastRefusal();
    EXPECT_EQ(compName(c), "~TP2");
    CompGet(c, r.data());
    // The low two bits of kindFlags hold the kind: 2 after conversion to a test point, 0 for an
    // ordinary part.
    EXPECT_EQ(getField(r.data(), CompRec::kindFlags) & 3, 2);
}

TEST_F(FootprintChangeTest, AFreeViaBecomesAPartAfterTheDesignersOk) {
    board();
    const int via = footprintNamed("FV", {"1"}, 0x20);
    const int c = part("~FV3", 9000, 0);
    std::vector<uint8_t> r(UnionBufferSize);
    CompGet(c, r.data());
    setField(r.data(), CompRec::footprint, int16_t(via));
    // The footprint alone doesn't make the part a free via in its own record, so the kind is set
    // too.
    setField(r.data(), CompRec::kindFlags, uint16_t(CompKindFreeVia));
    CompPut(c, r.data());
    conn(n, a, 1, c, 1, {{0, 0, 0}, {9000, 0, 0}});
    part("FV3", 20000, 0); // the name without its '~' is taken: the next one
    host->answers = {0};
    // The answer 0 must leave the name as it was; the same call with 1 then converts the part.
    EXPECT_EQ(pcb::CompReplaceFootprint(c, footprint), 0) << "cancelled";
    EXPECT_EQ(compName(c), "~FV3");
    host->answers = {1};
    ASSERT_EQ(pcb::CompReplaceFootprint(c, footprint), 1) << pcb::edit::lastRefusal();
    EXPECT_EQ(compName(c), "FV4");
    CompGet(c, r.data());
    EXPECT_EQ(getField(r.data(), CompRec::kindFlags) & 3, 0);
    EXPECT_EQ(savedPinGroups(), "net 1: FV4.1 U1.1 U2.1\nnet 2: U1.2 U2.2\n");
}

TEST_F(FootprintChangeTest, ReplacingEverywhereRemembersTheOldBaseOnce) {
    board();
    const int first = footprintNamed("DIP2", {"1", "2"});
    const int second = footprintNamed("SO2", {"2", "1"});
    ASSERT_EQ(pcb::CompReplaceFootprint(a, first), 1);
    ASSERT_EQ(pcb::CompReplaceFootprint(b, first), 1);
    // The parts are found by their base footprint, and the result counts the components changed:
    // U1 and U2.
    EXPECT_EQ(pcb::FootprintReplaceEverywhere(first, second), 2);
    EXPECT_EQ(SymFind("SO2_U1"), footprintOf(a));
    EXPECT_EQ(SymFind("SO2_U2"), footprintOf(b));
    uint8_t at[AttrRec::size];
    ASSERT_EQ(AttrGet(AttrKeyAlternateFootprint, 10, a, 1, at), 1);
    EXPECT_STREQ(NameStr(getField(at, AttrRec::text)), "DIP2");
    // The attribute's second index is empty, so the old base was recorded a single time.
    EXPECT_EQ(AttrGet(AttrKeyAlternateFootprint, 10, a, 2, at), 0);
    // Pin "1" is pad 2 of SO2 on both parts; the nets stay joined by pin name.
    EXPECT_EQ(savedPinGroups(), "net 1: U1.2 U2.2\nnet 2: U1.1 U2.1\n");
    // A footprint lacking a connected pin changes no component.
    const int one = footprintNamed("ONE", {"1"});
    // Pin "2" is connected on both parts and ONE lacks it. The result is -1, and the lookup after
    // it shows U1 still on its SO2 copy.
    EXPECT_EQ(pcb::FootprintReplaceEverywhere(second, one), -1);
    EXPECT_EQ(SymFind("SO2_U1"), footprintOf(a));
    EXPECT_EQ(AltGetDepth(), 0);
}

// A library database holding one footprint of the name, its pads `spacing` apart.
class FootprintPickTest : public FootprintChangeTest {
protected:
    void SetUp() override {
        FootprintChangeTest::SetUp();
        // The scripted host is shared by the whole process, so scripts left by an earlier test
        // would otherwise answer this one's dialogs.
        pcb::scriptedEditDialogHost() = pcb::ScriptedEditDialogHost{};
    }
    uint8_t library(const char* name, int32_t spacing) {
        // createDatabase makes the new database the active one. The design's id is kept and made
        // active again, so callers go on working in the design and get the library's id to pass
        // on.
        const uint8_t design = GetActiveDatabase();
        createDatabase(dir.path() / "library.qel");
        pcbgen::addFootprint(name, {{0, 0, 1}, {spacing, 0, 1}});
        const uint8_t lib = GetActiveDatabase();
        SetActiveDatabase(design);
        return lib;
    }
    void choose(int choice) {
        // The script is queued and runs when the dialog is shown, so choose() has to come before
        // the call that asks. Choice 1 adds a revision and 0 replaces the design's footprint.
        pcb::scriptedEditDialogHost().scripts.push_back([choice](pcb::EditForm& f) { f.at(57463).chosen = choice; });
    }
};

TEST_F(FootprintPickTest, ARevisionTakesTheFirstFreeSuffix) {
    board();
    footprintNamed("R2_REV1", {"1", "2"});
    const uint8_t lib = library("R2", 3000);
    choose(1);
    // The arguments are the library, whether to use the design's own footprint of that name, and
    // whether the browser was left with OK.
    ASSERT_EQ(pcb::FootprintPickCallback(lib, 0, 1), 1);
    // The mode records how the pick entered the design: 1 replaced, 2 added as a revision, 3 added
    // under a new name.
    EXPECT_EQ(pcb::footprintPick().mode, 2);
    EXPECT_EQ(pcb::footprintPick().footprint, SymFind("R2_REV2"));
    EXPECT_GT(SymFind("R2_REV2"), 0);
    EXPECT_EQ(pcb::FootprintPickCallback(lib, 0, 0), 0) << "not OK";
}

TEST_F(FootprintPickTest, ReplacingOverwritesTheDesignsFootprintInAnOpenLevel) {
    board();
    const uint8_t lib = library("R2", 3000);
    choose(0);
    ASSERT_EQ(pcb::FootprintPickCallback(lib, 0, 1), 1);
    // The footprint keeps its id, so parts that refer to it need no change.
    EXPECT_EQ(pcb::footprintPick().footprint, footprint);
    EXPECT_EQ(pcb::footprintPick().mode, 1);
    EXPECT_EQ(AltGetDepth(), 1) << "the caller keeps or discards the replacement";
    // The level has to be closed with its changes kept before SymGet can show the library's pad at
    // x 3000 in place of the design's 1000.
    AltPop(1);
    std::vector<uint8_t> s(SymRec::bufferSize);
    SymGet(footprint, s.data());
    EXPECT_STREQ(NameStr(getField(s.data(), SymRec::name)), "R2");
    EXPECT_EQ(getField(element(s.data(), SymRec::pads, 1), SymPad::x), 3000);
}

TEST_F(FootprintPickTest, ANewNameIsAddedAndAnUnknownExistingOneRefused) {
    board();
    const uint8_t lib = library("QFN2", 1500);
    EXPECT_EQ(pcb::FootprintPickCallback(lib, 1, 1), 0) << "the design has no QFN2";
    EXPECT_EQ(pcb::footprintPick().footprint, 0);
    // No choice is scripted because QFN2 doesn't clash with a name in the design.
    ASSERT_EQ(pcb::FootprintPickCallback(lib, 0, 1), 1);
    EXPECT_EQ(pcb::footprintPick().mode, 3);
    EXPECT_EQ(pcb::footprintPick().footprint, SymFind("QFN2"));
}

TEST_F(FootprintPickTest, SelectFootprintTakesTheBrowsersPickThroughTheCallBack) {
    board();
    const uint8_t lib = library("QFN2", 1500);
    // Stands in for the browser: it makes the library active, names the footprint and hands it to
    // the accept callback, whose result decides between 1 and 0.
    pcb::fp::setFootprintSelector([lib](std::string& preset, pcb::fp::AcceptFootprint accept) {
        SetActiveDatabase(lib);
        preset = "QFN2";
        return accept(lib, false) ? 1 : 0;
    });
    std::string preset;
    const int picked = pcb::FootprintSelect(preset);
    // The selector is global, so it is removed before the checks and can't reach a later test.
    pcb::fp::setFootprintSelector(nullptr);
    EXPECT_GT(picked, 0);
    EXPECT_EQ(picked, SymFind("QFN2"));
    EXPECT_EQ(pcb::footprintPick().mode, 3);
}

} // namespace
} // namespace boardtest
