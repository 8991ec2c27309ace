// "Add New Part" over held components: every refused field keeps the dialog open and Cancel
// then leaves the parts as they were; a rename keeps the first old name for back annotation; a
// fixed part is not moved and a locked one only after the designer's yes; a master leaving its
// cluster hands it on; several parts keep their own switches; SYMATTR numbers.
#include "dialogs_fixture.h"

#include "pcb/dialogs/component_properties.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <vector>

namespace {

using namespace pcb::dialogs;
using namespace boarddb;

// Reads the whole raw record of a part, so that comparing two results compares all its bytes. The
// tests call it both while a level is pushed and after it was popped.
std::vector<uint8_t> record(int32_t id) {
    std::vector<uint8_t> c(size_t{CompRec::size});
    AltGet(DbKind::Comp, id, c.data());
    return c;
}

class ComponentDialogTest : public dialogstest::BoardFixture {
protected:
    // Holds the parts in a level of their own, as the component tool does.
    void hold(std::initializer_list<const char*> names) {
        // Pushed before the parts are put, so that their copies land in the new level. The test
        // that calls hold() pops it again.
        AltPush();
        for (const char* n : names) {
            const int32_t id = CompFind(n);
            // A failure here leaves only hold(), not the test that called it.
            ASSERT_GT(id, 0) << n;
            auto c = record(id);
            AltPut(DbKind::Comp, id, 0, c.data());
        }
    }
    // Queues the script before the dialog starts, since the run is modal and returns only once the
    // script has closed it.
    int run(ScriptedLayoutDialogHost::Script script, int mask = compmask::All) {
        host.scripts.push_back(std::move(script));
        return CompDialogRun(host, mask);
    }
    static int32_t id(const char* name) { return CompFind(name); }
    static std::string name(int32_t comp) { return NameStr(NameId(getField(record(comp).data(), CompRec::name))); }
    static uint16_t state(int32_t comp) { return getField(record(comp).data(), CompRec::state); }
    // Adds bits to those already set and cannot clear any. Call it after hold(), and before taking
    // a record to compare with, or the added bits would look like a change made by the dialog.
    void setState(int32_t comp, uint16_t bits) {
        auto c = record(comp);
        setField(c.data(), CompRec::state, uint16_t(getField(c.data(), CompRec::state) | bits));
        AltPut(DbKind::Comp, comp, 0, c.data());
    }
    ScriptedLayoutDialogHost host;
};

TEST_F(ComponentDialogTest, EveryRefusedFieldKeepsTheDialogOpenAndCancelThenChangesNothing) {
    hold({"R1"});
    const auto before = record(id("R1"));
    // A group has to be plain digits from 0 to 32000: 32001 is one too many, and "4x", "+5" and "
    // 12" are refused although a lenient parser would read 4, 5 and 12. The long X coordinate is
    // all digits but still refused. R2 is the name of another part on the board.
    const struct {
        int control;
        std::string typed;
        const char* message; // the start of the refusal
    } cases[] = {
        {CpX, "abc", "The X coordinate is not"},
        {CpY, "12q", "The Y coordinate is not"},
        {CpX, "99999999999", "The X coordinate is not"},
        {CpGroup, "32001", "Value must be between 0 and 32000."},
        {CpGroup, "-1", "Value must be between 0 and 32000."},
        {CpGroup, "4x", "Value must be between 0 and 32000."},
        {CpGroup, "+5", "Value must be between 0 and 32000."},
        {CpGroup, " 12", "Value must be between 0 and 32000."},
        {CpCluster, "NOPART", "There is no part with that reference designator"},
        {CpFootprint, "-", "A footprint name must be specified."},
        {CpFootprint, "NOSUCHFOOTPRINT", "Cannot find 'NOSUCHFOOTPRINT'. Please use the browser."},
        {CpRefDes, "R2", "Another part already has that reference designator."},
        {CpRefDes, "R 7", "A reference designator is 1 to 255 characters"},
        {CpRefDes, "", "A reference designator is 1 to 255 characters"},
        {CpValue, std::string(300, 'V'), "A name may have at most 255 characters."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + " " + c.typed.substr(0, 20));
        host.messages.clear();
        // Starts at -1 so that a script that never ran cannot pass for an OK that was refused with
        // 0.
        int closed = -1;
        const int result = run([&](LayoutDialog& d) {
            // If OK stored fields one by one while checking them, this 7 would already be in the
            // record when the later field is refused. In the group cases the next line overwrites
            // it.
            d.controls.setText(CpGroup, "7"); // an accepted field before the refused one
            d.controls.setText(c.control, c.typed);
            closed = press(d, IdOk);
            return press(d, IdCancel);
        });
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(result, ResultCancel);
        ASSERT_EQ(host.messages.size(), 1u);
        // Finding the text at position 0 means the message starts with it; the rest of the wording
        // is left open.
        EXPECT_EQ(host.messages[0].rfind(c.message, 0), 0u) << host.messages[0];
        EXPECT_EQ(record(id("R1")), before);
        // Only the level from hold() is left, so neither the refused OK nor Cancel leaves one of
        // its own behind.
        EXPECT_EQ(AltGetDepth(), 1);
    }
}

TEST_F(ComponentDialogTest, ARenameKeepsTheFirstOldNameAndTheFieldsReachThePart) {
    const int32_t r1 = id("R1");
    hold({"R1"});
    ASSERT_EQ(run([](LayoutDialog& d) {
                  EXPECT_EQ(d.controls.text(CpRefDes), "R1");
                  // Typed in lower case; the second dialog shows that it was stored as R901.
                  d.controls.setText(CpRefDes, "r901");
                  d.controls.setText(CpValue, "4k7");
                  d.controls.setText(CpGroup, "12");
                  d.controls.setText(CpRotation, "90");
                  click(d, CpKey);
                  return press(d, IdOk);
              }),
              ResultOk);
    // A second rename in the same level. The old name kept for back annotation must stay R1 and
    // not become R901.
    ASSERT_EQ(run([](LayoutDialog& d) {
                  EXPECT_EQ(d.controls.text(CpRefDes), "R901");
                  EXPECT_EQ(d.controls.text(CpRotation).rfind("90", 0), 0u) << d.controls.text(CpRotation);
                  d.controls.setText(CpRefDes, "R902");
                  return press(d, IdOk);
              }),
              ResultOk);
    AltPop(1);
    // The new name finds the same id, so the part was renamed in place and not replaced by a new
    // one.
    EXPECT_EQ(id("R902"), r1);
    EXPECT_LE(id("R1"), 0);
    const auto c = record(r1);
    EXPECT_EQ(NameStr(NameId(getField(c.data(), CompRec::value))), std::string("4k7"));
    EXPECT_EQ(getField(c.data(), CompRec::group), 12);
    // Rotation is stored in sixtieths of a degree, so 90 becomes 5400.
    EXPECT_EQ(getField(c.data(), CompRec::rotation), 90 * 60);
    EXPECT_TRUE(getField(c.data(), CompRec::state) & CompStateKey);
    uint8_t attr[AttrRec::size] = {};
    ASSERT_NE(AttrGet(AttrKeyFlagged3, DbKind::Comp, r1, 0, attr), 0);
    EXPECT_EQ(NameStr(NameId(getField(attr, AttrRec::text))), std::string("R1")) << "the first name is kept";
    DbRec h{};
    DbGet(&h);
    // The design record carries a flag of its own for this kind of attribute, so storing the
    // attribute alone is not enough.
    EXPECT_TRUE(h.flags & DbFlagAttrKey3);
    // The value lives in two places, the part's record and an attribute numbered by
    // PropertyNumber, and both have to agree.
    ASSERT_NE(AttrGet(19, DbKind::Comp, r1, PropertyNumber("VALUE"), attr), 0);
    EXPECT_EQ(NameStr(NameId(getField(attr, AttrRec::text))), std::string("4k7"));
}

// A value typed writes the part's height attribute again with only its text kept (the number
// and flags the store replaces are cleared); a part without a height gets none.
TEST_F(ComponentDialogTest, AValueTypedWritesThePartsHeightAgainWithItsOtherNumbersCleared) {
    const int32_t r1 = id("R1"), r2 = id("R2");
    uint8_t height[AttrRec::size] = {};
    // Key, kinds and ids have to match the AttrGet calls at the end, or the height would not be
    // found again.
    setField(height, AttrRec::key, uint8_t(19));
    setField(height, AttrRec::majorKind, uint8_t(DbKind::Comp));
    setField(height, AttrRec::minorKind, uint8_t(22));
    setField(height, AttrRec::majorId, int16_t(r1));
    setField(height, AttrRec::minorId, int16_t(CompHeightNumber()));
    setField(height, AttrRec::text, int32_t(NameCreate("120.0000000")));
    // The number and flags start non-zero on purpose: when they come back as 0 with the text
    // unchanged, the attribute was written again and not just left alone.
    setField(height, AttrRec::number, int32_t(77));
    setField(height, AttrRec::flags, uint8_t(3));
    AttrPut(height);
    // Only R1 was given a height. R2 goes through the same steps to show that typing a value does
    // not create one.
    for (const char* part : {"R1", "R2"}) {
        hold({part});
        ASSERT_EQ(run([](LayoutDialog& d) {
                      d.controls.setText(CpValue, "10k");
                      return press(d, IdOk);
                  }),
                  ResultOk);
        // Ends every open level, so that the next part starts from depth 0 and the checks read
        // what was kept.
        while (AltGetDepth() > 0)
            AltPop(1);
        EXPECT_EQ(NameStr(NameId(getField(record(id(part)).data(), CompRec::value))), std::string("10k"));
    }
    uint8_t attr[AttrRec::size] = {};
    ASSERT_NE(AttrGet(19, DbKind::Comp, r1, CompHeightNumber(), attr), 0);
    EXPECT_EQ(NameStr(NameId(getField(attr, AttrRec::text))), std::string("120.0000000"));
    EXPECT_EQ(getField(attr, AttrRec::number), 0);
    EXPECT_EQ(getField(attr, AttrRec::flags), 0);
    EXPECT_EQ(AttrGet(19, DbKind::Comp, r2, CompHeightNumber(), attr), 0) << "no height made up";
}

TEST_F(ComponentDialogTest, AFixedPartIsNotMovedAndALockedOneOnlyAfterYes) {
    const int32_t r1 = id("R1"), r2 = id("R2");
    hold({"R1"});
    setState(r1, CompStateFixed);
    const auto before = record(r1);
    // Serves both outcomes: an accepted OK returns its own result, while a refused one returns 0
    // and is followed by Cancel. The X box stays enabled even for a fixed part, because the
    // refusal comes only at OK.
    const auto move = [](LayoutDialog& d) {
        EXPECT_TRUE(d.controls.enabled(CpX));
        d.controls.setText(CpX, "1234");
        const int r = press(d, IdOk);
        return r ? r : press(d, IdCancel);
    };
    EXPECT_EQ(run(move), ResultCancel);
    EXPECT_EQ(host.messages.back(), "R1 is fixed and cannot be moved.");
    EXPECT_EQ(record(r1), before);
    // Unfixed in the same OK, it moves.
    EXPECT_EQ(run([](LayoutDialog& d) {
                  d.controls.setText(CpX, "1234");
                  // The click clears the fixed switch. OK judges the move by the switches as they
                  // stand in the dialog, not by the stored state.
                  click(d, CpFixed);
                  return press(d, IdOk);
              }),
              ResultOk);
    // Only checks that X changed, as the stored number depends on units and datum.
    EXPECT_NE(getField(record(r1).data(), CompRec::x), getField(before.data(), CompRec::x));
    AltPop(1);

    hold({"R2"});
    setState(r2, CompStateLocked);
    const int32_t x = getField(record(r2).data(), CompRec::x);
    // Answering no counts as a refused OK: the dialog stays open, and the script then cancels it.
    host.answers = {false};
    EXPECT_EQ(run(move), ResultCancel);
    EXPECT_EQ(host.questions.back(), "R2 is locked. Move it all the same?");
    EXPECT_EQ(getField(record(r2).data(), CompRec::x), x);
    host.answers = {true};
    EXPECT_EQ(run(move), ResultOk);
    EXPECT_NE(getField(record(r2).data(), CompRec::x), x);
    // The yes allows this one move and does not unlock the part.
    EXPECT_TRUE(state(r2) & CompStateLocked);
    AltPop(1);
}

TEST_F(ComponentDialogTest, AMasterLeavingItsClusterHandsItToTheNextMember) {
    const int32_t r1 = id("R1"), r2 = id("R2"), r3 = id("R3");
    // A cluster is chosen by typing the name of one of its parts, here in lower case.
    const auto joinR1 = [](LayoutDialog& d) {
        d.controls.setText(CpCluster, "r1");
        return press(d, IdOk);
    };
    for (const char* member : {"R2", "R3"}) {
        hold({member});
        ASSERT_EQ(run(joinR1), ResultOk) << member;
        // Each join is finished before the next part is held, so R3 joins a cluster that already
        // has R1 and R2.
        AltPop(1);
    }
    EXPECT_EQ(getField(record(r1).data(), CompRec::cluster), r1) << "a master without a cluster leads its own";
    // The cluster field holds the id of the master, so a part whose field is its own id leads the
    // cluster.
    EXPECT_EQ(getField(record(r2).data(), CompRec::cluster), r1);
    hold({"R1"});
    ASSERT_EQ(run([](LayoutDialog& d) {
                  EXPECT_EQ(d.controls.text(CpCluster), "R1");
                  // A dash means no cluster in this box, whereas the footprint box refuses it.
                  d.controls.setText(CpCluster, "-");
                  return press(d, IdOk);
              }),
              ResultOk);
    AltPop(1);
    EXPECT_EQ(getField(record(r1).data(), CompRec::cluster), 0);
    // The fields of R1, R2 and R3 go from r1, r1, r1 to 0, r2, r2. Had R3 kept r1, it would point
    // to a master that has left.
    EXPECT_EQ(getField(record(r2).data(), CompRec::cluster), r2);
    EXPECT_EQ(getField(record(r3).data(), CompRec::cluster), r2);
}

TEST_F(ComponentDialogTest, SeveralPartsKeepTheirOwnNamesPositionsAndSwitches) {
    const int32_t r1 = id("R1"), r2 = id("R2");
    hold({"R1", "R2"});
    // The two parts get different switches, so that writing one common state to both would change
    // at least one record.
    setState(r2, CompStateLocked | CompStateNonElectric);
    const auto b1 = record(r1), b2 = record(r2);
    ASSERT_EQ(run([](LayoutDialog& d) {
                  // With several parts held, this box shows a count and not a name, so it must not
                  // be stored as a designator.
                  EXPECT_EQ(d.controls.text(CpRefDes), "2 parts selected");
                  for (const int c : {CpRefDes, CpX, CpY, CpGroup, CpLocked, CpFixed, CpAllowRouting, CpValue})
                      EXPECT_FALSE(d.controls.enabled(c)) << c;
                  return press(d, IdOk);
              }),
              ResultOk);
    EXPECT_EQ(record(r1), b1);
    EXPECT_EQ(record(r2), b2);
    AltPop(0);
    // A mask without the position bit: one part, the position not offered.
    hold({"R1"});
    ASSERT_EQ(run(
                  [](LayoutDialog& d) {
                      EXPECT_FALSE(d.controls.enabled(CpX));
                      // With this mask the box shows a caption and not the bare "R1" seen with the
                      // full mask.
                      EXPECT_EQ(d.controls.text(CpRefDes), "Part R1");
                      EXPECT_TRUE(d.controls.enabled(CpLocked));
                      return press(d, IdOk);
                  },
                  compmask::Options),
              ResultOk);
    AltPop(0);
}

TEST_F(ComponentDialogTest, PropertyNumbersComeFromSymattrWithinTheirRange) {
    // Without the keys the defaults 3 and 121 apply, and valid numbers replace them. "7a" is not a
    // number and 600 is out of range, so both fall back. An empty VALUE is different from a
    // missing one: it gives 0, not 3.
    const struct {
        const char* ini;
        int value, height;
    } cases[] = {
        {"", 3, 121},
        {"[SYMATTR]\nVALUE=7\nCOMPHEIGHT=44\n", 7, 44},
        {"[SYMATTR]\nVALUE=7a\nCOMPHEIGHT=600\n", 3, 121},
        {"[SYMATTR]\nVALUE=\n", 0, 121},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        // The file is written again for each case and the new numbers show at once, so they must
        // not be kept from an earlier read.
        tsn::test::writeFile(dir / "home" / "Tessarine" / "1.1" / "NimbPCB.ini", std::string("[DXF]\nUNITS=IN\n") + c.ini);
        EXPECT_EQ(PropertyNumber("VALUE"), c.value);
        EXPECT_EQ(CompHeightNumber(), c.height);
    }
}

TEST_F(ComponentDialogTest, NothingHeldOpensNoDialog) {
    // The script would answer OK, so a Cancel result together with an empty list of shown dialogs
    // proves that none was opened.
    EXPECT_EQ(run([](LayoutDialog&) { return ResultOk; }), ResultCancel);
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(ComponentDialogTest, TheSavedDesignCarriesThePartsNewNamePlaceAndLockForAnOutsideReader) {
    TSN_REQUIRE_PYTHON();
    hold({"R2"});
    ASSERT_EQ(run([](LayoutDialog& d) {
                  d.controls.setText(CpRefDes, "R77");
                  d.controls.setText(CpX, "100");
                  d.controls.setText(CpRotation, "180");
                  click(d, CpLocked);
                  return press(d, IdOk);
              }),
              ResultOk);
    // All levels are ended before saving, so that the file gets the edited part.
    while (AltGetDepth() > 0)
        AltPop(1);
    const auto path = dir.path() / "saved.qel";
    ASSERT_EQ(engine->save(path.string()), 1) << engine->lastMessage();
    // A separate Python reader prints only the parts named R2 or R77. Finding R77 without R2 shows
    // a rename and not a second part.
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import sys, json; sys.path.insert(0, sys.argv[1]); import board_records as b; "
         "print(json.dumps([c for c in b.read(sys.argv[2])['comps'] if c['name'] in ('R2', 'R77')]))",
         (tsn::test::projectDir() / "layout/edit/tests").string(), path.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("\"name\": \"R77\""), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("\"name\": \"R2\""), std::string::npos) << r.output;
    // 180 degrees times 60.
    EXPECT_NE(r.output.find("\"rot\": 10800"), std::string::npos) << r.output;
    DbRec h{};
    DbGet(&h);
    // The X typed is measured from the datum, so the stored one is 100 in base units plus datumX.
    EXPECT_NE(r.output.find("\"x\": " + std::to_string(UiUnitsToBase("100", 1) + h.datumX)), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\"state\": "), std::string::npos);
    const size_t at = r.output.find("\"state\": ");
    // Skips the nine characters of the key, quotes, colon and space included; stoi then stops at
    // the first character that is not a digit. R77 is the only part expected in the output, so
    // this first state is its own.
    EXPECT_TRUE(std::stoi(r.output.substr(at + 9)) & CompStateLocked) << r.output;
}

} // namespace

