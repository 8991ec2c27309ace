// The code tables, the text and naming dialogs, the editing options, the pin checks and the
// questions, run headless.
#include "capture/option_dialogs/code_tables.h"
#include "capture/cfg_keys.h"
#include "capture/option_dialogs/editing_options.h"
#include "capture/option_dialogs/option_commands.h"
#include "capture/option_dialogs/pan_zoom.h"
#include "capture/option_dialogs/pin_checks.h"
#include "capture/option_dialogs/questions.h"
#include "capture/option_dialogs/text_naming.h"
#include "capture/schematic.h"
#include "capture/text.h"

#include "option_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace capture {
namespace {

using platform::MbResult;
using test::optionDialogScope;

// A dialog with one combo, to watch the fillers.
class comboProbe : public dlgMgr, public mgrUtils {
public:
    // Returns a reference, so the template is a static local, built on the first call and alive
    // for later ones. Control 401 is the combo that the fillers below are pointed at.
    const dialogTemplate& getTemplate() const override {
        static const dialogTemplate t = [] {
            dialogTemplate d;
            d.name = "PROBE";
            d.controls = {templateControl(401, controlKind::comboBox, "", 0, 0, 10, 10)};
            return d;
        }();
        return t;
    }
    // Must be set before run(), since calling an empty std::function throws. It runs during
    // initialisation, when the combo can already be filled and read.
    std::function<void(comboProbe&)> onInit;
    int onInitDialog() override {
        onInit(*this);
        return 1;
    }
};

// The checks run inside the dialog's initialisation because the fillers work on a live combo. The
// caption lookups after run() are static or free functions and need no dialog.
TEST(CodeTables, FillersSelectTheLettersRowAndTheFirstForAnUnknownLetter) {
    optionDialogScope scope;
    comboProbe probe;
    probe.onInit = [](comboProbe& d) {
        d.fillCombo(codeTable::pinShape, &d, 'q', 401);
        EXPECT_EQ(d.listCount(401), 12);
        EXPECT_EQ(d.listText(401, d.listSelection(401)), "normal");
        // Goes both ways through the table: the letter 'p' selects the row "power", and the
        // selected row gives 'p' back.
        d.fillCombo(codeTable::erc, &d, 'p', 401);
        EXPECT_EQ(d.listText(401, d.listSelection(401)), "power");
        EXPECT_EQ(d.currentLetter(codeTable::erc, 0), 'p');
        d.fillCombo(codeTable::pinShape, &d, 'l', 401);
        EXPECT_TRUE(d.columnOf(codeTable::pinShape).rows.empty()) << "a line pin has no shape to choose";

        // Row numbers are not layer numbers. Layer 15 is found in row 2, and row 6 stands for
        // layer 13, so a selection has to go through chosenLayer before it is stored.
        d.fillLayerCombo(&d, 15, 401);
        EXPECT_EQ(d.listCount(401), 11) << "ten always offered and TITLEBLOCK";
        EXPECT_EQ(d.listSelection(401), 2);
        EXPECT_EQ(d.chosenLayer(d, 401), 15);
        d.listSelect(401, 6);
        EXPECT_EQ(d.chosenLayer(d, 401), 13);
        d.listSelect(401, 40);
        EXPECT_EQ(d.chosenLayer(d, 401), 1) << "a row outside the list counts as the first";
    };
    probe.run();
    EXPECT_EQ(mgrUtils::letterOfGridCaption(codeTable::pinShape, "Bubble Clock Long"), 'u');
    // The two directions fail differently: a caption that is not in the table gives the letter
    // 'n', a letter that is not in it gives an empty caption.
    EXPECT_EQ(mgrUtils::letterOfGridCaption(codeTable::pinShape, "nothing"), 'n');
    EXPECT_EQ(shortCaption(codeTable::floatPin, 'r'), "RtoGND");
    EXPECT_EQ(shortCaption(codeTable::erc, '?'), "");
}

// The size counts the terminating null. "B[99]" with size 6 would become "B[100]", which needs 7,
// so the answer is 1 and the buffer stays as it was. "X9" with size 3 fails the same way. "D[0x]"
// and "D]" have no number before the bracket to step.
TEST(TextAndNaming, NextLabelStepsNumbersKeepingTheirWidth) {
    struct row {
        const char* name;
        size_t size;
        const char* expected;
        int answer;
    } rows[] = {
        {"D[07]", 20, "D[08]", 0}, {"A9", 20, "A10", 0},   {"NET", 20, "NET1", 0}, {"D[0x]", 20, "D[0x]", 1},
        {"A099", 20, "A100", 0},   {"B[99]", 6, "B[99]", 1}, {"X9", 3, "X9", 1},   {"ABC", 4, "ABC", 1},
        {"D]", 20, "D]", 1},
    };
    for (const row& r : rows) {
        // Larger than any size in the table, so the copy fits. The function is told r.size rather
        // than the real 32, which lets the rows test the limit.
        char buffer[32];
        std::strcpy(buffer, r.name);
        EXPECT_EQ(nextLabel(buffer, r.size), r.answer) << r.name;
        EXPECT_STREQ(buffer, r.expected) << r.name;
    }
}

TEST(TextAndNaming, AddTextCutsWhatDoesNotFitAndChangeTextNeedsText) {
    optionDialogScope scope;
    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(mgrAddTx::textEdit), "previous");
        d.setItemText(mgrAddTx::textEdit, "twelve chars");
        d.command(dlgid::ok);
    });
    mgrAddTx add("previous");
    EXPECT_EQ(add.run(), dlgid::ok);
    // Ten bytes hold nine characters and the terminator, so "twelve chars" is cut to "twelve ch"
    // and the answer is 1. The larger buffer takes the whole text and answers 0.
    char small[10] = "unchanged";
    EXPECT_EQ(add.resultText(small, sizeof small), 1);
    EXPECT_STREQ(small, "twelve ch");
    char big[40];
    EXPECT_EQ(add.resultText(big, sizeof big), 0);
    EXPECT_STREQ(big, "twelve chars");

    text t("note");
    t.setLayer(5);
    t.orientation = 'v';
    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.listText(mgrChgT::orientCombo, d.listSelection(mgrChgT::orientCombo)), "vertical");
        // Blanks alone count as no text. The refusal keeps the dialog open, so the script goes on
        // and corrects the entry in the same run.
        d.setItemText(mgrChgT::textEdit, "   ");
        d.command(dlgid::ok);
        EXPECT_EQ(optionDialogScope::errors(), "You must specify text.  To delete text, use Edit/Delete");
        d.setItemText(mgrChgT::textEdit, "new note");
        d.setItemText(mgrChgT::sizeEdit, "0");
        d.listSelect(mgrChgT::hjustCombo, 2);
        d.command(mgrChgT::hjustCombo);
        d.command(dlgid::ok);
    });
    mgrChgT change(&t, 0);
    EXPECT_EQ(change.run(), dlgid::ok);
    EXPECT_STREQ(t.getText(), "new note");
    EXPECT_EQ(t.size, 100) << "a size below 1 is 100";
    EXPECT_EQ(t.hJust, 'r');
    // Orientation and layer were not touched by the script. OK must write back what the dialog was
    // opened with, not the first row of each list.
    EXPECT_EQ(t.orientation, 'v');
    EXPECT_EQ(t.layer, 5);

    // With 1 as the second argument the dialog is read-only: OK is disabled, and sending its
    // command all the same must not end the run with OK.
    scope.host.push([](dialog& d) { EXPECT_FALSE(d.isItemEnabled(dlgid::ok)); d.command(dlgid::ok); });
    mgrChgT readOnly(&t, 1);
    EXPECT_EQ(readOnly.run(), dlgid::cancel);
}

TEST(TextAndNaming, AutoNamingRefusesAStartBelowOne) {
    optionDialogScope scope;
    scope.host.push([](dialog& d) {
        EXPECT_TRUE(d.isButtonChecked(mgrLabel::enableNaming));
        EXPECT_EQ(d.getItemText(mgrLabel::startEdit), "1");
        // Each refused entry leaves the dialog open for the next one. Text that is no number and
        // an empty field get the same message as zero and a negative number.
        for (const char* bad : {"0", "-3", "x", ""}) {
            d.setItemText(mgrLabel::startEdit, bad);
            d.command(dlgid::ok);
            EXPECT_EQ(optionDialogScope::errors(), "Must be greater than 0") << bad;
        }
        d.setItemText(mgrLabel::startEdit, "12");
        d.setItemText(mgrLabel::templateEdit, "N$");
        // No command follows the tick. The increment box is read from its control when OK is
        // handled.
        d.checkButton(mgrLabel::enableIncrement, 1);
        d.command(dlgid::ok);
    });
    mgrLabel naming(nullptr);
    EXPECT_EQ(naming.run(), dlgid::ok);
    EXPECT_EQ(naming.settings.startNumber, 12);
    EXPECT_EQ(naming.settings.autoIncrement, 1);
    EXPECT_EQ(naming.settings.labelTemplate, "N$");
}

TEST(EditingOptions, LengthsAreReadInThePageUnitWithinTheLimit) {
    optionDialogScope scope;
    struct row {
        const char* grid;
        char unit;
        const char* message; // null: accepted
        int value;
    } rows[] = {
        {"5.00", 'i', nullptr, 500},
        {"5.01", 'i', "You must limit your entries to values no greater than 05.00", 0},
        {"0", 'i', "Please enter a grid size greater than 0", 0},
        {"0.125", 'i', "resolution can only be specified to two decimal places:  ", 0},
        {"abc", 'i', "Please enter a number:  abc", 0},
        {"99999999999", 'i', "You must limit your entries to values no greater than 05.00", 0},
        {"2.30", 'm', "size must be in .25 millimeter increments:  ", 0},
        {"2.25", 'm', nullptr, 9},
        {"126", 'm', "You must limit your entries to values no greater than 125.00", 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.grid);
        schematicDisplayRecord record;
        // The script does not cancel after a refusal. It simply ends with the dialog still open,
        // and run() then answers Cancel.
        scope.host.push([&](dialog& d) {
            EXPECT_EQ(d.getItemText(601), r.unit == 'm' ? "mm" : "in");
            d.setItemText(301, r.grid);
            d.command(dlgid::ok);
            EXPECT_EQ(optionDialogScope::errors(), r.message ? r.message : "");
        });
        mgrDsply dlg(r.unit, record);
        EXPECT_EQ(dlg.run(), r.message ? dlgid::cancel : dlgid::ok);
        if (!r.message) {
            EXPECT_EQ(dlg.record.gridSize, r.value);
        }
    }
    partEditorDisplayRecord part;
    scope.host.push([](dialog& d) {
        d.setItemText(302, "-1.00");
        d.command(dlgid::ok);
        EXPECT_EQ(optionDialogScope::errors(), "You must limit your entries to values no greater than 05.00")
            << "a negative gravity is above the limit";
    });
    mgrDisp disp('i', part);
    EXPECT_EQ(disp.run(), dlgid::cancel);

    autoRepeatRecord repeat;
    // The offset 10 is shown as "00.10" inches. Unlike the gravity above, a repeat offset may be
    // negative: "-0.20" is stored as -20.
    repeat.horizontal = 10;
    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(301), "00.10");
        d.setItemText(302, "-0.20");
        d.checkButton(201, 1);
        d.command(dlgid::ok);
    });
    mgrRep rep('i', repeat);
    EXPECT_EQ(rep.run(), dlgid::ok);
    EXPECT_EQ(rep.record.vertical, -20);
    EXPECT_EQ(rep.record.enabled, 1);
}

TEST(EditingOptions, RestrictedOperationsFollowTheirDependentBoxesAndWarnOfPageNumbers) {
    optionDialogScope scope;
    // The first OK is answered Cancel and the second OK. Between them the script changes nothing,
    // so the boxes ticked before the warning must still be ticked for the second try.
    scope.answer({MbResult::Cancel, MbResult::Ok});
    scope.host.push([&](dialog& d) {
        EXPECT_FALSE(d.isItemEnabled(202));
        EXPECT_FALSE(d.isItemEnabled(205));
        d.checkButton(201, 1);
        d.command(201);
        EXPECT_TRUE(d.isItemEnabled(202));
        // Box 205 is never ticked by the script. Ticking 204 and sending its command ticks it as
        // well, and that is where the last 1 of the expected record comes from.
        d.checkButton(204, 1);
        d.command(204);
        EXPECT_TRUE(d.isButtonChecked(205));
        d.checkButton(202, 1);
        d.command(dlgid::ok);
        EXPECT_FALSE(d.ended()) << "Cancel on the warning keeps the dialog";
        EXPECT_TRUE(d.isButtonChecked(202));
        d.command(dlgid::ok);
    });
    mgrRestrictedOps ops({0, 0, 1, 0, 0});
    EXPECT_EQ(ops.run(), dlgid::ok);
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(ops.record, (restrictedOpsRecord{1, 1, 1, 1, 1}));
    EXPECT_EQ(scope.boxes.size(), 2u);
}

// Builds pins from names and code letters. A letter of 0 leaves the pin as its constructor made
// it, which the ERC dialog lists as "don't care". The array owns the pins, so it must outlive any
// use of them.
pindefArray pinsOf(std::initializer_list<std::pair<const char*, char>> pins) {
    pindefArray out;
    for (auto& [name, erc] : pins) {
        out.push_back(std::make_unique<pindef>(name));
        if (erc)
            out.back()->setErcType(erc);
    }
    return out;
}

TEST(PinChecks, ErcChangesReachThePinsOnlyWhenTheyDiffer) {
    optionDialogScope scope;
    pindefArray pins = pinsOf({{"A", 0}, {"Y", 'o'}});
    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.listText(mgrEdERC::pinRows, 0), "A\t= don't care");
        // No pin has been selected yet, and the change lands in row 0, so the dialog opens with
        // the first pin selected.
        d.listSelect(mgrEdERC::ercCombo, 7);
        d.command(mgrEdERC::ercCombo);
        EXPECT_EQ(d.listText(mgrEdERC::pinRows, 0), "A\t= power");
        d.listSelect(mgrEdERC::ercCombo, 0);
        d.command(mgrEdERC::ercCombo);
        d.command(dlgid::ok);
    });
    // The dialog edits its own letters, and the pins change only through applyTo. That call
    // compares the letters with the pins, so a change that was taken back answers 0.
    mgrEdERC back(pins, 0);
    EXPECT_EQ(back.run(), dlgid::ok);
    EXPECT_EQ(back.applyTo(pins), 0) << "power and back again leaves nothing to apply";

    scope.host.push([](dialog& d) {
        // The command after the selection makes Y the current pin. Without it the next choice in
        // the combo would still go to the pin selected before. Row 3 of the combo is the letter
        // 'b'.
        d.listSelect(mgrEdERC::pinRows, 1);
        d.command(mgrEdERC::pinRows);
        EXPECT_EQ(d.getItemText(mgrEdERC::pinName), "Y");
        d.listSelect(mgrEdERC::ercCombo, 3);
        d.command(mgrEdERC::ercCombo);
        d.command(dlgid::ok);
    });
    mgrEdERC change(pins, 0);
    change.run();
    EXPECT_EQ(change.applyTo(pins), 1);
    EXPECT_EQ(pins[1]->getErcType(), 'b');

    scope.host.push([](dialog& d) {
        EXPECT_FALSE(d.isItemEnabled(dlgid::ok));
        EXPECT_FALSE(d.isItemEnabled(mgrEdERC::ercCombo));
        d.command(dlgid::ok);
    });
    mgrEdERC readOnly(pins, 1);
    EXPECT_EQ(readOnly.run(), dlgid::cancel);

    // A part without pins must still open: there is no first row to select and no current pin to
    // show.
    pindefArray none;
    scope.host.push([](dialog& d) { EXPECT_EQ(d.listCount(mgrEdERC::pinRows), 0); });
    mgrEdERC empty(none, 0);
    empty.run();

    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.title(), "Pin/port mismatch: amp.sch");
        EXPECT_EQ(d.listCount(mgrChkSch::visiblePins), 1);
        EXPECT_EQ(d.listCount(mgrChkSch::globalPorts), 0);
    });
    // Four lists of names follow in the constructor, and only the first is filled here. It appears
    // as the visible pins, and the schematic's name goes into the title.
    mgrChkSch mismatch({"IN"}, {}, {}, {}, "amp.sch");
    mismatch.run();
}

TEST(Questions, TemplatesFollowTheMessageAndAnswersTheButtons) {
    optionDialogScope scope;
    const std::string three = "a\nb\nc\nd";
    // The answer is a size for the message and not always its bare line count. Both 130 characters
    // without a break and four short lines give 4, and 241 characters give 6.
    EXPECT_EQ(mgrCheck::linesFor(std::string(130, 'x')), 4);
    EXPECT_EQ(mgrCheck::linesFor(three), 4);
    EXPECT_EQ(mgrCheck::linesFor("a\nb\n"), 2) << "a closing line break does not count";
    EXPECT_EQ(mgrCheck::linesFor(std::string(241, 'x')), 6);

    // The tick is kept although the question is answered Cancel, so a caller has to look at
    // dontShowAgain whatever run() returns.
    scope.host.push([](dialog& d) {
        d.checkButton(mgrCheck::dontShow, 1);
        d.command(dlgid::cancel);
    });
    mgrCheck check("Undo history will be lost.", "", true);
    // A message of one short line gets the two-line template, the smallest size seen in this test.
    EXPECT_EQ(check.getTemplate().name, "DLGCHECK_2_LINE");
    EXPECT_EQ(check.run(), dlgid::cancel);
    EXPECT_EQ(check.dontShowAgain, 1);

    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(mgr3Buttons::third), "Later");
        d.command(mgr3Buttons::third);
    });
    // The 3 makes the third button the default, and the three captions follow in button order.
    // run() answers with the control id of the button pressed.
    mgr3Buttons buttons("Simulate", "Save first?", 3, "Save", "Run", "Later");
    EXPECT_EQ(buttons.defaultButtonId(), mgr3Buttons::third);
    EXPECT_EQ(buttons.run(), mgr3Buttons::third);
    // No script is queued for this one, so the dialog closes without any button and gives the
    // Cancel id, whichever button is the default.
    mgr3Buttons escaped("Simulate", "Save first?", 1, "Save", "Run", "Later");
    EXPECT_EQ(escaped.run(), dlgid::cancel) << "closing with Escape answers 2";

    scope.answer({MbResult::No, MbResult::Cancel});
    // No maps to 702 here, while Cancel in the next question gives the plain 2. The outer
    // parentheses again protect the commas in the braces from the macro.
    EXPECT_EQ((mgrYNC{"Convert?", "Pages"}).ask(), 702);
    mgrOKCancel ok{"Package", "Go on?"};
    EXPECT_EQ(ok.ask(), 2);
    EXPECT_EQ(ok.answer, 2);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST(OptionCommands, OkStoresTheSettingsAndCancelLeavesThem) {
    optionDialogScope scope;
    // The settings are global and outlive the test, so they are saved here and put back at the
    // end. The checks between are EXPECT and not ASSERT, so a failed one still reaches the
    // restoring lines.
    const int gridWas = cfg::GRIDSIZE.value, rptWas = cfg::autoRptY.value, refWas = cfg::refStart.value;
    scope.host.push([](dialog& d) {
        d.setItemText(301, "0.20");
        d.command(dlgid::ok);
    });
    EXPECT_TRUE(editDisplayOptions('i'));
    EXPECT_EQ(cfg::GRIDSIZE.value, 20);
    scope.host.push([](dialog& d) {
        d.setItemText(301, "0.50");
        d.command(dlgid::cancel);
    });
    EXPECT_FALSE(editDisplayOptions('i'));
    EXPECT_EQ(cfg::GRIDSIZE.value, 20);

    scope.host.push([](dialog& d) {
        d.setItemText(302, "-0.30");
        d.command(dlgid::ok);
    });
    EXPECT_TRUE(editAutoRepeat('i'));
    EXPECT_EQ(cfg::autoRptY.value, -30);

    // Auto Naming's number is the design's next designator number: every template of the
    // design restarts there, a new one starts there, and packaging's start stays as it was.
    std::string next = "N1";
    schematic named;
    // Two designators are handed out first, so that the restart can be seen: after a start of 100,
    // R goes on with R100 instead of R3, and U, not used before, begins at U100.
    EXPECT_EQ(named.counters.expand("R?"), "R1");
    EXPECT_EQ(named.counters.expand("R?"), "R2");
    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(mgrLabel::templateEdit), "N1");
        EXPECT_EQ(d.getItemText(mgrLabel::startEdit), "1");
        d.setItemText(mgrLabel::templateEdit, "CLK[00]");
        d.setItemText(mgrLabel::startEdit, "100");
        d.command(dlgid::ok);
    });
    EXPECT_TRUE(editAutoNaming(next, &named));
    EXPECT_EQ(next, "CLK[00]");
    EXPECT_EQ(cfg::refStart.value, refWas);
    EXPECT_EQ(named.counters.expand("R?"), "R100");
    EXPECT_EQ(named.counters.expand("U?"), "U100");
    EXPECT_TRUE(named.isModified()) << "the counters are saved with the design";
    // The field shows the start number, still 100, although R100 and U100 have been given out
    // since. OK without an edit must answer false.
    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(mgrLabel::startEdit), "100");
        d.command(dlgid::ok);
    });
    EXPECT_FALSE(editAutoNaming(next, &named)) << "nothing changed";

    schematic design;
    // The 64 is a flag this dialog does not show. It is set beforehand to prove that OK replaces
    // the dialog's own bits and keeps the rest of the word.
    design.setupFlags = setupflag::unconnectedPins | 64;
    scope.host.push([](dialog& d) {
        EXPECT_TRUE(d.isButtonChecked(203));
        d.checkButton(201, 1);
        d.command(201);
        d.command(dlgid::ok);
    });
    EXPECT_TRUE(editRestrictedOperations(&design, nullptr));
    EXPECT_EQ(design.setupFlags, setupflag::unconnectedPins | setupflag::connectViaLabel | 64)
        << "flags outside the dialog stay";
    EXPECT_EQ(design.indexModified, 1) << "another connection rule";

    // Shown in a block's window: the label switch is the block's schematic's, the pin warnings
    // its root's; OK with nothing changed marks nothing.
    schematic top;
    // A schematic with a parent. Passing both to the dialog splits the result: the warning flag
    // goes to top, sub keeps 0, and it is top that becomes modified.
    schematic sub(&top);
    scope.host.push([](dialog& d) {
        EXPECT_FALSE(d.isButtonChecked(203));
        d.checkButton(203, 1);
        d.command(203);
        d.command(dlgid::ok);
    });
    EXPECT_TRUE(editRestrictedOperations(&sub, &top));
    EXPECT_EQ(top.setupFlags, setupflag::unconnectedPins);
    EXPECT_EQ(sub.setupFlags, 0);
    EXPECT_EQ(top.indexModified, 0) << "the pin warnings change no net";
    EXPECT_TRUE(top.isModified());
    // A fresh pair, because top is already marked as modified and could not show that an unchanged
    // OK marks nothing.
    schematic fresh;
    schematic child(&fresh);
    fresh.setupFlags = setupflag::unconnectedPins;
    scope.host.push([](dialog& d) {
        EXPECT_TRUE(d.isButtonChecked(203)) << "the root's warnings shown";
        d.command(dlgid::ok);
    });
    EXPECT_FALSE(editRestrictedOperations(&child, &fresh));
    EXPECT_FALSE(fresh.isModified());
    cfg::GRIDSIZE.value = gridWas;
    cfg::autoRptY.value = rptWas;
    cfg::refStart.value = refWas;
}

TEST(PanZoom, ValuesOutsideTheirRangeAreOfferedTheNearestBound) {
    struct row {
        int field;
        const char* text;
        platform::MbResult answer;
        std::string question; // empty: none
        bool ended;
    };
    // An accepted bound replaces the entry and OK goes through: 25 becomes 20 and 90 becomes 75.
    // With Cancel the dialog stays open. An empty field is read as 0, so the question for field
    // 302 offers its lower bound 50.
    const row rows[] = {
        {301, "25", platform::MbResult::Ok, "Zoom factor = 25,\r\n should be 1 - 20,\r\n setting to 20.",
         true},
        {306, "90", platform::MbResult::Ok, "Fine pan delta = 90,\r\n should be 1 - 75,\r\n setting to 75.",
         true},
        {302, "", platform::MbResult::Cancel, "Zoom fit = 0,\r\n should be 50 - 100,\r\n setting to 50.",
         false},
        {303, "3", platform::MbResult::Ok, "", true},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.text);
        test::optionDialogScope scope;
        // An answer is queued for each row, also for the last one, which asks nothing and leaves
        // it unused.
        scope.answer({c.answer});
        panZoomSettings in;
        // With auto pan off, field 303 is disabled. The last row writes to it nevertheless,
        // because its value is still checked and stored at OK.
        in.autoPanEnabled = 0;
        mgrPanZoom dlg(in);
        bool ended = false;
        scope.host.push([&](dialog& d) {
            EXPECT_FALSE(d.isItemEnabled(303));
            EXPECT_EQ(d.getItemText(301), " 1.20");
            d.setItemText(c.field, c.text);
            d.command(dlgid::ok);
            ended = d.ended();
            if (!ended)
                d.command(dlgid::cancel);
        });
        dlg.run();
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(scope.boxes.empty() ? std::string() : scope.boxes[0], c.question);
        // Picks the setting that belongs to the row's field. The row for 302 falls through to the
        // hot zone, which does no harm because a row that stays open is not compared.
        const double stored = c.field == 301   ? dlg.settings.zoomFactor
                              : c.field == 306 ? dlg.settings.fineDeltaPercent
                                               : dlg.settings.hotZonePercent;
        if (c.ended) {
            // The bound taken, or a disabled field's value tested and stored all the same.
            EXPECT_EQ(stored, c.field == 301 ? 20.0 : c.field == 306 ? 75.0 : 3.0);
        }
    }
}

// Each editor's Pan & Zoom opens on its own keys and stores only what changed there; the hot
// zone and the sensitivity are shared.
TEST(PanZoom, EachEditorKeepsItsOwnSettings) {
    // The members are references to the global settings, so one loop body can change and check
    // either editor's keys. The two cases swap zoom and other, which shows that neither editor
    // writes the other's.
    const struct {
        panZoomEditor editor;
        cfgint& zoom;
        cfgint& other;
        cfgint& coarse;
        cfgbool& autoPan;
    } cases[] = {{panZoomEditor::schematic, cfg::zoomdelta, cfg::symZoomdelta, cfg::CoarsePanDelta, cfg::autoPan},
                 {panZoomEditor::partEditor, cfg::symZoomdelta, cfg::zoomdelta, cfg::CoarsePanDelta, cfg::symAutoPan}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.editor));
        const int64_t zoomWas = c.zoom.value, otherWas = c.other.value, sensitivityWas = cfg::AutoPanSensitivity.value;
        const int64_t coarseWas = cfg::CoarsePanDelta.value, symCoarseWas = cfg::symCoarsePanDelta.value;
        const bool autoPanWas = c.autoPan.value;
        // The key holds the part of the factor above 1 in hundredths: 40 is shown as " 1.40", and
        // typing 1.5 stores 50.
        c.zoom.value = 40;
        test::optionDialogScope scope;
        std::string shownFactor;
        scope.host.push([&](dialog& d) {
            EXPECT_EQ(d.getTemplate().name, std::string("DLGPANZOOM"));
            shownFactor = d.getItemText(301);
            d.setItemText(301, "1.5");
            d.setItemText(304, "700");
            d.command(dlgid::ok);
        });
        // Here 0 means OK and 1 means Cancel, the reverse of the true and false that the option
        // commands above return.
        EXPECT_EQ(runPanZoomDialog(c.editor), 0);
        EXPECT_EQ(shownFactor, " 1.40");
        EXPECT_EQ(c.zoom.value, 50);
        EXPECT_EQ(c.other.value, otherWas) << "the other editor's zoom stays";
        EXPECT_EQ(cfg::AutoPanSensitivity.value, 700);
        // The coarse pan fields were not edited, so neither editor's key may move, not even by
        // rounding on its way through the text.
        EXPECT_EQ(cfg::CoarsePanDelta.value, coarseWas);
        EXPECT_EQ(cfg::symCoarsePanDelta.value, symCoarseWas);
        EXPECT_EQ(c.autoPan.value, autoPanWas);
        scope.host.push([](dialog& d) {
            d.setItemText(301, "3");
            d.command(dlgid::cancel);
        });
        EXPECT_EQ(runPanZoomDialog(c.editor), 1);
        EXPECT_EQ(c.zoom.value, 50) << "Cancel stores nothing";
        // Put back inside the loop, so the second case starts from the original values. The other
        // keys need no restoring, as the checks above expect them unchanged.
        c.zoom.value = zoomWas;
        cfg::AutoPanSensitivity.value = sensitivityWas;
    }
}

} // namespace
} // namespace capture
