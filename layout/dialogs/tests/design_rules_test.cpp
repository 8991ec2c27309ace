// The design rules sheet through the scripted host: a clearance raised in the table reaches the
// layer records and the next rule check finds more violations; Cancel leaves every record; the
// default net parameters and the check switches with their refused values.
#include "dialogs_fixture.h"

#include "pcb/board_edit/verify_board.h"
#include "pcb/dialogs/design_rules.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/record_kinds.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"
#include "pcb/board_edit/via_assign.h"
#include "boarddb/units.h"

namespace {

using namespace pcb::dialogs;
using namespace boarddb;

// Runs the sheet against the placed board with real rule check services, and reads records back
// from the database to see what the sheet stored.
class DesignRulesTest : public dialogstest::BoardFixture {
protected:
    const char* source() const override { return TSN_FLOW_BOARD_PLACED; }
    // The rule checks answer the engine's check commands, as in the program.
    void SetUp() override {
        BoardFixture::SetUp();
        pcb::setServices(&checks);
    }
    // The services are unhooked while checks, a member of this fixture, still exists; otherwise
    // the program would keep a pointer to a destroyed object for the next test.
    void TearDown() override {
        pcb::setServices(nullptr);
        BoardFixture::TearDown();
    }
    pcb::DrcServices checks;
    // Queues the script before opening the sheet, since RunDesignRules returns only after the
    // script has closed it. The page is the one the sheet opens on; the tests open the net tables
    // with 1.
    int run(ScriptedLayoutDialogHost::Script script, int page = 0) {
        host.scripts.push_back(std::move(script));
        return RunDesignRules(host, page);
    }
    // Reads the header afresh on each call, because a check changes the count in the database and
    // not in an earlier copy.
    static int markerCount() {
        DbRec h{};
        DbGet(&h);
        return h.errorCount;
    }
    // Gives the stored value behind column 6 of the spacing table. The layer number counts from 1,
    // so table row 0 is layer 1.
    static int32_t padToPad(int32_t layer) {
        uint8_t r[LevRec::size] = {};
        LevGet(layer, r);
        return getField(r, LevRec::length(0));
    }
    ScriptedLayoutDialogHost host;
};

TEST_F(DesignRulesTest, AClearanceRaisedInTheTableMakesTheNextCheckFindMore) {
    pcb::preferences().DRC_RULES = 0x26E;
    pcb::preferences().DO_ROUTE_SPACE_CHECK = 1;
    // Loaded after both preferences are set and before the first check, so the starting count is
    // taken with these switches.
    pcb::DrcLoadOptions();
    RunDesignCheck();
    const int before = markerCount();
    const int32_t oldSpacing = padToPad(1);
    int32_t wanted = 0;
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  auto& sheet = static_cast<CSetUpDesignRulesDlg&>(d);
                  EXPECT_EQ(sheet.spacing.columns().size(), 7u);
                  EXPECT_GE(sheet.spacing.rowCount(), 2);
                  EXPECT_EQ(sheet.spacing.layerOf(0), 1);
                  // The cell shows the converted value without the leading blanks that
                  // UiUnitsFromBase may put in front, so they are cut off before comparing.
                  EXPECT_EQ(sheet.spacing.cell(0, 6), std::string(UiUnitsFromBase(oldSpacing)).substr(
                                                           std::string(UiUnitsFromBase(oldSpacing)).find_first_not_of(' ')));
                  EXPECT_TRUE(sheet.spacing.edit({0, 1}, 6, "5000"));
                  // The typed text is in display units while the records hold base units;
                  // converting it with the same routine keeps the test independent of the unit in
                  // use.
                  wanted = UiUnitsToBase("5000", 0);
                  EXPECT_TRUE(sheet.spacing.modified);
                  return press(d, IdOk);
              }),
              ResultOk);
    EXPECT_EQ(padToPad(1), wanted);
    EXPECT_EQ(padToPad(2), wanted) << "the edit applies to every selected row";
    EXPECT_EQ(AltGetDepth(), 0) << "the sheet's level is installed";
    // The marker count changes only when a check runs, so the check is repeated before comparing
    // with the first count.
    RunDesignCheck();
    EXPECT_GT(markerCount(), before) << "the raised clearance is checked";
}

TEST_F(DesignRulesTest, RefusedValuesKeepTheSheetOpenAndCancelLeavesEveryRecord) {
    const int32_t oldSpacing = padToPad(1);
    DbRec h{};
    DbGet(&h);
    // A copy of the bytes is needed because h is read again at the end of the test and would
    // overwrite them.
    const std::vector<uint8_t> oldDefault(h.defaultNet, h.defaultNet + NetRec::size);
    struct Case {
        int column;
        const char* text;
        int message;
    };
    // Empty, non-numeric, negative, too large and malformed text are each refused. The message
    // follows the column, not the kind of mistake: it is 54570 plus the column, so column 3 gives
    // 54573 and column 6 gives 54576.
    const Case spacingCases[] = {{1, "", 54571}, {2, "abc", 54572}, {3, "-5", 54573},
                                 {4, "99999999", 54574}, {6, "1..5", 54576}};
    // Values just outside the limits are included: a weight of 101 or -1, and colour 16777216,
    // which is 0x1000000 and so one more than 24 bits can hold.
    const std::pair<int, const char*> fieldCases[] = {
        {DrWeight, "101"}, {DrWeight, "-1"}, {DrWeight, "x"}, {DrWeight, ""},
        {DrMinWidth, "abc"}, {DrUseWidth, "-3"}, {DrMaxWidth, "99999999"}, {DrDefColour, "16777216"},
    };
    run([&](LayoutDialog& d) {
        auto& sheet = static_cast<CSetUpDesignRulesDlg&>(d);
        for (const Case& c : spacingCases) {
            host.messages.clear();
            EXPECT_FALSE(sheet.spacing.edit({0}, c.column, c.text)) << c.text;
            // Comparing the whole list proves that exactly one message came up, as it was emptied
            // just before the edit.
            EXPECT_EQ(host.messages, std::vector<std::string>{dialogText(c.message)}) << c.text;
        }
        // A valid edit is left in the table so that Cancel has something to discard; the spacing
        // is compared with the old one afterwards.
        EXPECT_TRUE(sheet.spacing.edit({0}, 6, "7"));
        for (const auto& [control, text] : fieldCases) {
            // The field's good text is put back after each case. A bad value left behind would
            // make the next OK fail for the wrong reason.
            const std::string kept = d.controls.text(control);
            host.messages.clear();
            d.controls.setText(control, text);
            // A press that leaves the sheet open gives 0, so the script can go on using it.
            EXPECT_EQ(press(d, IdOk), 0) << control << " " << text;
            EXPECT_EQ(host.messages.size(), 1u) << control << " " << text;
            d.controls.setText(control, kept);
        }
        // Use above the maximum.
        d.controls.setText(DrMinWidth, "5");
        // Each of the three widths is valid alone; 20 is refused only because it is compared with
        // the maximum of 10.
        d.controls.setText(DrUseWidth, "20");
        d.controls.setText(DrMaxWidth, "10");
        host.messages.clear();
        EXPECT_EQ(press(d, IdOk), 0);
        EXPECT_EQ(host.messages, std::vector<std::string>{dialogText(1206)});
        return press(d, IdCancel);
    });
    EXPECT_EQ(padToPad(1), oldSpacing);
    EXPECT_EQ(AltGetDepth(), 0);
    DbGet(&h);
    EXPECT_EQ(std::vector<uint8_t>(h.defaultNet, h.defaultNet + NetRec::size), oldDefault);
}

TEST_F(DesignRulesTest, TheDefaultNetAndTheCheckSwitchesAreStoredOnOk) {
    // Starts with the low eight bits set and 0x100 clear. The result expected below is 0x02 |
    // 0x100 | 0x01 | 0x80 = 0x183, or 387: bits with a box follow the box, the two without one
    // survive.
    pcb::preferences().DRC_RULES = 0xFF; // detail shapes checked
    run(
        [&](LayoutDialog& d) {
            ControlStore& c = d.controls;
            EXPECT_EQ(c.at(DrReconnect).items.size(), 7u);
            c.setText(DrWeight, "42");
            // Choosing None is expected to show in the stored net as the None style together with
            // the no-reconnect flag.
            c[DrReconnect].selected = 0; // "None"
            c.setText(DrMinWidth, "8");
            c.setText(DrUseWidth, "12");
            c.setText(DrMaxWidth, "20");
            // The stored flag has the opposite sense: routing not allowed is kept as
            // NetFlagDisabled.
            c.check(DrAllowRouting, false);
            c.check(DrTestpoint, true);
            // All checks are cleared first, so the continuity click below turns on a box whose
            // state is known.
            click(d, DrClearAll);
            EXPECT_FALSE(c.checked(DrSpacingCheck));
            click(d, DrContinuity);
            // This bit is inverted: 0x100 is set when detail shapes are left out, which is why
            // unchecking the box adds it to DRC_RULES.
            click(d, DrDetailShapes); // unchecked: detail shapes are not checked
            // Starting from unchecked, the two clicks turn the box on and off again, so the
            // conceal box must end up disabled.
            c.check(DrPreserveKnownGood, false);
            click(d, DrPreserveKnownGood);
            click(d, DrPreserveKnownGood);
            EXPECT_FALSE(c.enabled(DrConcealKnownGood));
            c.check(DrConcealKnownGood, true); // concealed without preserved is stored as 0
            click(d, DrWindowOnly);
            // The starting state of the window box is not assumed; the two controls must only be
            // opposite after the click.
            EXPECT_EQ(c.enabled(DrPlaceCheck), !c.checked(DrWindowOnly));
            return press(d, IdOk);
        },
        2);
    DbRec h{};
    DbGet(&h);
    EXPECT_EQ(getField(h.defaultNet, NetRec::weight), 42);
    EXPECT_EQ(getField(h.defaultNet, NetRec::style), NetStyleNone);
    const uint16_t flags = getField(h.defaultNet, NetRec::flags);
    EXPECT_TRUE(flags & NetFlagDisabled);
    EXPECT_TRUE(flags & NetFlagNoReconnect);
    EXPECT_TRUE(flags & NetFlagTestPoint);
    // Of the three widths typed, the record's width field takes the use width, 12, and not the
    // minimum or maximum.
    EXPECT_EQ(getField(h.defaultNet, NetRec::width), UiUnitsToBase("12", 0));
    const pcb::Preferences& p = pcb::preferences();
    // 0x1 and 0x80 have no box on the sheet: they keep their value.
    EXPECT_EQ(p.DRC_RULES, 0x02 | 0x100 | 0x01 | 0x80);
    EXPECT_EQ(p.DO_ROUTE_SPACE_CHECK, 0);
    EXPECT_EQ(p.HIDE_KNOWN_GOOD_DRC, 0);
    // The file is read from disk to show that OK also writes the preferences to the program ini,
    // where the number is decimal.
    const std::string ini = tsn::test::readFile(dir / "NimbPCB.ini");
    EXPECT_NE(ini.find("DRC_RULES=387"), std::string::npos) << ini;
}

TEST_F(DesignRulesTest, TheRunButtonChecksWithTheSwitchesAndIsOffInTheOrderingWizard) {
    int runs = 0;
    // The sheet is built directly instead of through RunDesignRules so that the check can be
    // replaced by a counter before it opens.
    CSetUpDesignRulesDlg sheet(host);
    sheet.runCheck = [&] { ++runs; };
    sheet.orderingWizard = true;
    host.scripts.push_back([&](LayoutDialog& d) {
        EXPECT_FALSE(d.controls.enabled(DrRunCheck));
        // Pressing a disabled button must neither close the sheet nor reach runCheck, so runs
        // stays 0.
        EXPECT_EQ(press(d, DrRunCheck), 0);
        return press(d, IdCancel);
    });
    EXPECT_EQ(host.runModal(sheet), ResultCancel);
    EXPECT_EQ(runs, 0);
    CSetUpDesignRulesDlg open(host);
    open.runCheck = [&] { ++runs; };
    host.scripts.push_back([&](LayoutDialog& d) {
        EXPECT_EQ(press(d, DrRunCheck), 0) << "the sheet stays open";
        return press(d, IdCancel);
    });
    host.runModal(open);
    // The count was 0 after the wizard's sheet, so this one run comes from the second sheet alone.
    EXPECT_EQ(runs, 1);
}

TEST_F(DesignRulesTest, ChangedRulesAskForTheAnalyzerWhichKeepsTheSheetOpenOnce) {
    int asked = 0, answer = 1;
    // The prompt stands in for the question to the user: 1 means the analyzer was run, 0 means No.
    // It reads answer by reference, so the test can change the reply later.
    setAnalyzerPrompt([&] {
        ++asked;
        return answer;
    });
    // Reads the stored weight, not the sheet's text, so it can show from inside an open sheet that
    // nothing has been saved yet.
    const auto weight = [] {
        DbRec h{};
        DbGet(&h);
        return int(getField(h.defaultNet, NetRec::weight));
    };
    // Unchanged: OK stores without asking.
    EXPECT_EQ(run([](LayoutDialog& d) { return press(d, IdOk); }), ResultOk);
    EXPECT_EQ(asked, 0);
    const int before = weight();
    // The new weight must differ from the stored one or OK would not ask at all: a stored 50
    // becomes 51, anything else becomes 50.
    const std::string changed = std::to_string(before == 50 ? 51 : 50);
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  d.controls.setText(DrWeight, changed);
                  EXPECT_EQ(press(d, IdOk), 0) << "the analyzer ran: the sheet stays open";
                  EXPECT_EQ(weight(), before) << "nothing is stored yet";
                  return press(d, IdOk);
              }),
              ResultOk);
    EXPECT_EQ(asked, 1) << "the second OK stores without asking";
    EXPECT_EQ(std::to_string(weight()), changed);
    // A No goes on to store at once.
    answer = 0;
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  // Toggling a check switch counts as a changed rule just as a typed value does,
                  // so the prompt comes up a second time.
                  click(d, DrPourSpacing);
                  return press(d, IdOk);
              }),
              ResultOk);
    EXPECT_EQ(asked, 2);
    // The prompt refers to locals of this test and outlives it unless it is removed here.
    setAnalyzerPrompt(nullptr);
}

TEST_F(DesignRulesTest, TheRunButtonVerifiesTheBoardWithTheSwitchesAndSaysHowManyErrorsAreLeft) {
    host.scripts.push_back([&](LayoutDialog& d) {
        click(d, DrPourSpacing);
        EXPECT_EQ(press(d, DrRunCheck), 0);
        return press(d, IdCancel);
    });
    // Read before the sheet opens: the queued script does not run until RunDesignRules is called.
    const bool pourBefore = pcb::preferences().DO_COPPER_POUR_CHECK != 0;
    RunDesignRules(host, 2);
    // The toggled switch stays applied although the script cancels the sheet, because the run
    // button stores the switches before it checks.
    EXPECT_EQ(pcb::preferences().DO_COPPER_POUR_CHECK != 0, !pourBefore) << "the switches are applied first";
    EXPECT_EQ(pcb::verifyOptions().pour, !pourBefore);
    EXPECT_EQ(engine->lastMessage(), pcb::verifyMessage(false, markerCount()));
}

TEST_F(DesignRulesTest, TheNetTableChecksEachRowsWidthsAndOnlyOkKeepsTheEdits) {
    DbRec h{};
    DbGet(&h);
    ASSERT_GE(h.netCount, 3);
    // Copies a whole net record, so that comparing two copies reveals a change in any field.
    auto netNow = [](int net) {
        std::vector<uint8_t> n(NetRec::size);
        NetGet(net, n.data());
        return n;
    };
    const std::vector<uint8_t> before = netNow(1);
    auto script = [&](int result) {
        // The result is captured by value because it is a parameter of the outer lambda, which has
        // returned before the sheet calls this one. The other names belong to the test and live
        // long enough for references.
        return [&, result](LayoutDialog& d) {
            NetTable& t = static_cast<CSetUpDesignRulesDlg&>(d).nets;
            EXPECT_EQ(t.rowCount(), h.netCount);
            EXPECT_EQ(t.columns().size(), 14u);
            EXPECT_FALSE(t.editable(0, 0)) << "names are not edited here";
            // Minimum, then maximum, then use width: in this order no step puts the use width of
            // 20 outside its limits of 0 and 50.
            EXPECT_TRUE(t.edit({0, 1, 2}, 2, "0"));
            EXPECT_TRUE(t.edit({0, 1, 2}, 4, "50"));
            EXPECT_TRUE(t.edit({0, 1, 2}, 3, "20"));
            EXPECT_TRUE(t.edit({1}, 3, "10"));
            host.messages.clear();
            // Rows 0 and 2 use 20 and accept a minimum of 15; row 1 uses 10 and refuses it. The
            // edit reports false although two of its three rows changed.
            EXPECT_FALSE(t.edit({0, 1, 2}, 2, "15")) << "row 1 uses 10";
            EXPECT_EQ(host.messages, std::vector<std::string>{dialogText(57545)});
            EXPECT_EQ(t.cell(0, 2), t.cell(2, 2));
            EXPECT_NE(t.cell(1, 2), t.cell(0, 2)) << "the refused row keeps its minimum";
            // A use width of 60 is over the maximum of 50, so the edit reports false and still
            // stores 50.
            EXPECT_FALSE(t.edit({0}, 3, "60"));
            EXPECT_EQ(t.cell(0, 3), t.cell(0, 4)) << "clamped to the maximum";
            // The use width is now 50, so a maximum of 5 is raised to 50. That is the maximum
            // expected in the record after OK.
            EXPECT_FALSE(t.edit({0}, 4, "5"));
            EXPECT_EQ(t.cell(0, 4), t.cell(0, 3)) << "a maximum below the use width becomes it";
            EXPECT_TRUE(t.edit({0, 1}, 5, "No"));
            EXPECT_EQ(t.cell(1, 5), "No");
            EXPECT_TRUE(t.edit({0}, 8, "Manhattan"));
            EXPECT_EQ(t.cell(0, 8), "Manhattan");
            for (const auto& [column, text] : std::vector<std::pair<int, const char*>>{
                     {7, "101"}, {7, "x"}, {8, "Diagonal"}, {5, "maybe"}, {2, "abc"}, {1, "-1"}, {3, ""}})
                EXPECT_FALSE(t.edit({0}, column, text)) << column << " " << text;
            return press(d, result);
        };
    };
    // The same edits are made twice, first cancelled and then accepted; the second pass relies on
    // the first having left nothing behind.
    host.scripts.push_back(script(IdCancel));
    EXPECT_EQ(RunDesignRules(host, 1), ResultCancel);
    EXPECT_EQ(netNow(1), before) << "Cancel leaves every net";
    host.scripts.push_back(script(IdOk));
    EXPECT_EQ(RunDesignRules(host, 1), ResultOk);
    const std::vector<uint8_t> after = netNow(1);
    EXPECT_EQ(getField(after.data(), NetRec::style), NetStyleManhattan);
    EXPECT_TRUE(getField(after.data(), NetRec::flags) & NetFlagDisabled);
    EXPECT_EQ(getField(after.data(), NetRec::maxWidth), UiUnitsToBase("50", 0));
}

TEST_F(DesignRulesTest, TheViaColumnRestrictsANetToOneViaAndOnlyOkKeepsIt) {
    DbRec h{};
    DbGet(&h);
    ASSERT_GE(h.viaPadstackCount, 1);
    uint8_t t[ThruRec::size] = {};
    ThruGet(1, t);
    const std::string via = NameStr(NameId(getField(t, ThruRec::name)));
    auto script = [&](int result) {
        return [&, result](LayoutDialog& d) {
            NetTable& table = static_cast<CSetUpDesignRulesDlg&>(d).nets;
            // A single blank is how the table shows a net without a via restriction.
            EXPECT_EQ(table.cell(0, 12), " ");
            // Blanks after the name do not stop it from matching.
            EXPECT_TRUE(table.edit({0, 1}, 12, via + "   "));
            EXPECT_EQ(table.cell(1, 12).substr(0, via.size()), via);
            EXPECT_TRUE(pcb::viaAllowed(table.netOf(0), 1));
            EXPECT_TRUE(table.edit({1}, 12, " "));
            // False means here that the net has no entry for this via, not that the via is
            // forbidden: a net without restrictions gives false as well.
            EXPECT_FALSE(pcb::viaAllowed(table.netOf(1), 1));
            EXPECT_TRUE(table.edit({1}, 12, "NOT A VIA")); // names none: no restriction
            EXPECT_EQ(table.cell(1, 12), " ");
            return press(d, result);
        };
    };
    host.scripts.push_back(script(IdCancel));
    EXPECT_EQ(RunDesignRules(host, 1), ResultCancel);
    EXPECT_FALSE(pcb::viaAllowed(1, 1)) << "Cancel leaves no restriction";
    host.scripts.push_back(script(IdOk));
    EXPECT_EQ(RunDesignRules(host, 1), ResultOk);
    // Remaining levels are taken off until the depth is 0, so the checks below read what OK really
    // kept.
    while (AltGetDepth() > 0)
        AltPop(1);
    EXPECT_TRUE(pcb::viaAllowed(1, 1));
    // Net 2 was given the via and then cleared with a blank, so it must end without an entry.
    EXPECT_FALSE(pcb::viaAllowed(2, 1));
}

TEST_F(DesignRulesTest, LayerTablesAndNetGroupsReachTheNetsOnlyOnOk) {
    DbRec h{};
    DbGet(&h);
    ASSERT_GE(h.netCount, 2);
    // Filled in by the script through its reference and used after the sheet has closed to find
    // the same layer in the records.
    int firstLayer = 0;
    auto script = [&](int result) {
        return [&, result](LayoutDialog& d) {
            auto& sheet = static_cast<CSetUpDesignRulesDlg&>(d);
            NetTable& nets = sheet.nets;
            RoutingLayerTable& layers = sheet.routingLayers;
            LayerWidthTable& widths = sheet.layerWidths;
            EXPECT_EQ(layers.rowCount(), h.netCount);
            EXPECT_GE(layers.columns().size(), 2u);
            // One leading column plus two for each layer always makes an odd number; two routing
            // layers would give 5.
            EXPECT_EQ(widths.columns().size() % 2, 1u) << "a width and a spacing column per routing layer";
            firstLayer = LevFind(layers.columns()[1].c_str());
            // The net group, all selected rows at once; a refused one changes none.
            EXPECT_TRUE(nets.edit({0, 1}, 13, "7"));
            // Unlike the minimum width, a net group is refused as a whole: 101 leaves both rows at
            // 7.
            EXPECT_FALSE(nets.edit({0, 1}, 13, "101"));
            EXPECT_EQ(nets.cell(1, 13), "7");
            // Routing off the first layer for two nets.
            EXPECT_EQ(layers.cell(0, 1), "Yes");
            EXPECT_TRUE(layers.edit({0, 1}, 1, "No"));
            EXPECT_EQ(layers.cell(1, 1), "No");
            EXPECT_FALSE(layers.edit({0}, 1, "perhaps"));
            // Widths: net 1 from 0 to 50 using 20.
            EXPECT_TRUE(nets.edit({0}, 2, "0"));
            EXPECT_TRUE(nets.edit({0}, 4, "50"));
            EXPECT_TRUE(nets.edit({0}, 3, "20"));
            EXPECT_TRUE(widths.edit({0}, 1, "30"));
            EXPECT_EQ(widths.cell(0, 1), "30");
            EXPECT_TRUE(widths.edit({0}, 1, ""));
            EXPECT_EQ(widths.cell(0, 1), "") << "an empty width takes the override away";
            // Queues a No for the question that the next edit raises by going over the net's
            // maximum.
            host.answers = {false};
            // The edit reports true even though 60 was not taken: with the question declined, the
            // cell holds the maximum of 50.
            EXPECT_TRUE(widths.edit({0}, 1, "60"));
            EXPECT_EQ(widths.cell(0, 1), nets.cell(0, 4)) << "declined: clamped to the maximum";
            EXPECT_EQ(host.questions.back(), dialogText(57524));
            EXPECT_TRUE(widths.edit({0}, 2, "12"));
            EXPECT_EQ(widths.cell(0, 2), "12");
            EXPECT_FALSE(widths.edit({0}, 2, "abc"));
            return press(d, result);
        };
    };
    const auto netNow = [](int net) {
        std::vector<uint8_t> n(NetRec::size);
        NetGet(net, n.data());
        return n;
    };
    const std::vector<uint8_t> before = netNow(1);
    host.scripts.push_back(script(IdCancel));
    EXPECT_EQ(RunDesignRules(host, 1), ResultCancel);
    // Stops here if the layer was not found, because the number is used below for a record lookup
    // and as firstLayer - 1 in a shift.
    ASSERT_GT(firstLayer, 0);
    EXPECT_EQ(netNow(1), before) << "Cancel leaves every net";
    uint8_t a[AttrRec::size] = {};
    EXPECT_EQ(AttrGet(AttrKeyNetLayerWidth, DbKind::Net, 1, firstLayer, a), 0) << "and no width override";
    host.scripts.push_back(script(IdOk));
    EXPECT_EQ(RunDesignRules(host, 1), ResultOk);
    while (AltGetDepth() > 0)
        AltPop(1);
    const std::vector<uint8_t> after = netNow(1);
    EXPECT_EQ(getField(after.data(), NetRec::group), 7);
    EXPECT_EQ(getField(netNow(2).data(), NetRec::group), 7);
    // Layer 1 is bit 0 of the mask, so layer n is tested by shifting n - 1 places; the bit must be
    // clear once routing is off.
    EXPECT_FALSE((uint32_t(getField(after.data(), NetRec::layerMask)) >> (firstLayer - 1)) & 1);
    // Width and spacing are separate attributes of the net, each stored per layer. The width is
    // the clamped 50, not the 60 that was typed.
    ASSERT_EQ(AttrGet(AttrKeyNetLayerWidth, DbKind::Net, 1, firstLayer, a), 1);
    EXPECT_EQ(getField(a, AttrRec::number), UiUnitsToBase("50", 0));
    EXPECT_TRUE(getField(after.data(), NetRec::flags) & NetFlagLayerWidths);
    ASSERT_EQ(AttrGet(AttrKeyNetLayer16, DbKind::Net, 1, firstLayer, a), 1);
    EXPECT_EQ(getField(a, AttrRec::number), UiUnitsToBase("12", 0));
}

} // namespace
