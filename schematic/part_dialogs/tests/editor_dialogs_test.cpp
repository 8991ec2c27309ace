// Pin Type, Change Pin, Pin Assignments, Attributes, Print and the Symbol Wizard through the
// scripted dialog host, over a part editor on a copy of the sample library.
#include "capture/attribute.h"
#include "capture/error_reporter.h"
#include "capture/gate_desc.h"
#include "capture/option_dialogs/add_attribute_dlg.h"
#include "capture/option_dialogs/attribute_display.h"
#include "capture/option_dialogs/install_option_dialogs.h"
#include "capture/part_dialogs/part_dialog_commands.h"
#include "capture/part_dialogs/pin_dialogs.h"
#include "capture/pin_out_type.h"
#include "capture/pindef.h"
#include "capture/pkgdef.h"
#include "capture/sheet_dialogs/attribute_table.h"
#include "capture/sheet_dialogs/part_print.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/wizards/part_wiz_pins.h"
#include "capture/wizards/sym_wiz_pins.h"
#include "capture/wizards/wizard.h"

#include "configured_libraries.h"
#include "part_editor_fixture.h"

#include <gtest/gtest.h>

namespace capture::test {
namespace {

using platform::MbResult;
namespace fs = std::filesystem;

// Every test starts with LM358 open in the editor and works by pushing a script onto `dialogs`,
// then running the command whose dialog plays it. A script has to be pushed before the call that
// opens its dialog, because the call returns only once the dialog is over.
class pinDialogsTest : public partEditorTest {
protected:
    pinDialogsTest() : was(setDialogHost(&dialogs)) {
        installPartDialogCommands();
        (void)errorReporter::takeLastShown();
        // EXPECT rather than ASSERT: googletest's fatal assertions return from the enclosing
        // function and so cannot be used in a constructor.
        EXPECT_EQ(editor.open(library(), "LM358"), 0);
    }
    ~pinDialogsTest() override { setDialogHost(was); }
    // Unnamed pins are skipped before the comparison, since a std::string must not be built from a
    // null pointer. The symbol keeps ownership of the pin, so the tests look it up afresh after a
    // command instead of holding the pointer across one.
    pindef* pinNamed(const char* name) const {
        for (const auto& p : editor.state.symbol->pins)
            if (p->getName() && std::string(p->getName()) == name)
                return p.get();
        return nullptr;
    }
    // Clears the selection first, so that the pin is the only thing selected. The name must be the
    // pin's current one: after a rename the old name finds nothing.
    void selectPin(const char* name) {
        editor.state.selection.clear();
        editor.state.selection.addPin(pinNamed(name));
    }
    // The edited library read by the part editor tests' own reader.
    tsn::test::ToolResult readLibrary() const {
        // Reads the file on disk, not the editor's state, so an edit shows up here only after the
        // library has been saved.
        return tsn::test::runTool(
            {tsn::test::pythonProgram(),
             (tsn::test::projectDir() / "schematic" / "part_editor" / "tests" / "read_symbol_library.py")
                 .string(),
             library()});
    }
    // Declared before `was` on purpose: members are built in this order, so the host exists by the
    // time the constructor hands its address to setDialogHost.
    scriptedDialogHost dialogs;
    dialogHost* was;
};

TEST_F(pinDialogsTest, PinTypeMarksTheCurrentShapeAndGivesTheChosenOneToTheSelectedPins) {
    // Pairs of a shape letter and the button that must be marked for it. The letters x and l
    // expect 101, the same button as n.
    for (const auto& [letter, button] :
         std::vector<std::pair<char, int>>{{'n', 101}, {'k', 104}, {'u', 112}, {'x', 101}, {'l', 101}}) {
        mgrPinTypeDlg d(letter);
        // The init-captures are needed because a C++17 lambda cannot capture structured bindings
        // by name.
        dialogs.push([&, letter = letter, button = button](dialog& dlg) {
            // Walks the whole range of buttons, so a second marked button fails the test as surely
            // as a wrong one.
            for (int id = pintypeid::first; id <= pintypeid::last; ++id)
                EXPECT_EQ(dlg.isButtonChecked(id), id == button ? 1 : 0) << letter << " " << id;
        });
        d.run();
    }
    selectPin("IN-");
    dialogs.push([](dialog& d) {
        d.command(103); // Clock
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::pinType), 0);
    EXPECT_EQ(pinNamed("IN-")->getShape(), 'c');
    EXPECT_TRUE(editor.state.symbolModified());
    // The same pin is still selected. Another shape is picked before Cancel, so the check below
    // would notice a choice applied at the click instead of at OK.
    dialogs.push([](dialog& d) {
        d.command(110);
        d.command(dlgid::cancel);
    });
    EXPECT_NE(editor.runCommand(symcmd::pinType), 0);
    EXPECT_EQ(pinNamed("IN-")->getShape(), 'c') << "Cancel changes nothing";
    // A single undo must lead from c back to n. Had the cancelled run left an undo step of its
    // own, this undo would use that one up and the shape would still be c.
    ASSERT_EQ(editor.runCommand(symcmd::undo), 0);
    EXPECT_EQ(pinNamed("IN-")->getShape(), 'n');
}

TEST_F(pinDialogsTest, ChangePinRenamesNumbersAndHidesAPinAndRefusesBadNames) {
    selectPin("IN+");
    // Each refusal keeps the dialog; the last OK applies.
    dialogs.push([](dialog& d) {
        // The last name is a single backslash followed by IN, written with C++ escaping. Each
        // message is taken right after its OK, which ties it to the name just typed.
        for (const auto& [typed, refusal] :
             std::vector<std::pair<const char*, const char*>>{{"", "Pin name is required"},
                                                              {"IN P", "Blanks are not allowed"},
                                                              {"IN[P", "Mismatched brace"},
                                                              {"\\IN", "Mismatched overbar character"}}) {
            d.setItemText(chgpid::name, typed);
            d.command(dlgid::ok);
            EXPECT_EQ(errorReporter::takeLastShown(), refusal) << typed;
            EXPECT_FALSE(d.ended());
        }
        // 0 lies just below the allowed range of 1 to 1000. The name is made valid in the same
        // step, so that the size is the reason for the refusal.
        d.setItemText(chgpid::size, "0");
        d.setItemText(chgpid::name, "INP");
        d.command(dlgid::ok);
        EXPECT_EQ(errorReporter::takeLastShown(), "The size must be a whole number from 1 to 1000");
        d.setItemText(chgpid::size, "80");
        d.setItemText(chgpid::number, "5");
        // checkButton sets the mark and the command then tells the dialog about the click; the net
        // field is expected to be enabled after that.
        d.checkButton(chgpid::hidden, 1);
        d.command(chgpid::hidden);
        EXPECT_TRUE(d.isItemEnabled(chgpid::net));
        d.setItemText(chgpid::net, "BIAS");
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::change), 0);
    pindef* pin = pinNamed("INP");
    ASSERT_NE(pin, nullptr);
    EXPECT_STREQ(pin->getPinNumber(), "5");
    EXPECT_EQ(pin->hidden, 1);
    // The net of a pin is kept as an attribute of the symbol under the pin's name, here INP with
    // the value BIAS. A rename therefore has to move this attribute as well as change the pin.
    ASSERT_NE(editor.state.symbol->findPinAttribute("INP"), nullptr);
    EXPECT_EQ(editor.state.symbol->findPinAttribute("INP")->value(), "BIAS");
    EXPECT_EQ(pinNamed("IN+"), nullptr);

    // A name another pin has is refused and the dialog stays, before anything is applied: the
    // other pin keeps its net (V- carries GND), and Cancel leaves this one as it was, its net
    // included; OK with a free name then renames it and leaves V- alone too.
    selectPin("INP");
    // Queues two scripts for the two runs of the loop below. The name is captured by value because
    // the scripts play after this loop has ended.
    for (const char* taken : {"OUT", "V-"})
        dialogs.push([taken](dialog& d) {
            d.setItemText(chgpid::name, taken);
            d.command(dlgid::ok);
            EXPECT_EQ(errorReporter::takeLastShown(), std::string("Duplicate pin name ") + taken);
            EXPECT_FALSE(d.ended());
            d.command(dlgid::cancel);
        });
    boxes.texts.clear();
    for (int run = 0; run < 2; ++run) {
        EXPECT_NE(editor.runCommand(symcmd::change), 0);
        ASSERT_NE(pinNamed("INP"), nullptr);
        // OUT has no net and V- has GND, which covers both ways a refused rename could do harm:
        // moving BIAS onto a pin without a net, or overwriting the net of a pin that has one.
        EXPECT_EQ(editor.state.symbol->findPinAttribute("INP")->value(), "BIAS");
        EXPECT_EQ(editor.state.symbol->findPinAttribute("OUT"), nullptr);
        ASSERT_NE(editor.state.symbol->findPinAttribute("V-"), nullptr);
        EXPECT_EQ(editor.state.symbol->findPinAttribute("V-")->value(), "GND");
    }
    // Refusal and success happen in one dialog, so anything the refused OK had already moved would
    // show up in the nets after the second OK.
    dialogs.push([](dialog& d) {
        d.setItemText(chgpid::name, "V-");
        d.command(dlgid::ok);
        d.setItemText(chgpid::name, "INQ");
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::change), 0);
    EXPECT_EQ(editor.state.symbol->findPinAttribute("INQ")->value(), "BIAS");
    EXPECT_EQ(editor.state.symbol->findPinAttribute("V-")->value(), "GND");
    // The attribute must have moved and not been copied: one left under INP would name a pin that
    // no longer exists.
    EXPECT_EQ(editor.state.symbol->findPinAttribute("INP"), nullptr);

    // Saved and read back by the independent reader.
    ASSERT_EQ(editor.runCommand(symcmd::save), 0);
    const tsn::test::ToolResult r = readLibrary();
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The name comes from the latest dialog and the number 5 from the first one, so the later
    // rename must not have reset the number.
    EXPECT_NE(r.output.find("pin INQ 5 n 0 30 h"), std::string::npos) << r.output;
}

// Change Pin's Edit Attributes runs the attribute list dialog ("Attributes") on copies of the
// pin's attributes: an attribute saved there and OK there and in Change Pin reach the pin; a
// Cancel in the list leaves the pin's attributes as they were.
// A visible supply pin carries its net (V+ on VCC): Change Pin's OK keeps it, and a new name
// takes it along.
TEST_F(pinDialogsTest, ChangePinKeepsTheNetOfAVisibleSupplyPin) {
    // "(none)" stands for a missing attribute, which keeps it apart from an attribute whose value
    // is empty.
    const auto netOf = [&](const char* pin) {
        const attribute* a = editor.state.symbol->findPinAttribute(pin);
        return a ? a->value() : std::string("(none)");
    };
    // These two conditions are what the test rests on: the pin has a net although it is visible,
    // so a dialog that kept nets for hidden pins only would lose it.
    ASSERT_EQ(netOf("V+"), "VCC");
    ASSERT_EQ(pinNamed("V+")->hidden, 0);
    // The first pass presses OK with the name unchanged, so a pin's own name must not count as a
    // duplicate. The second renames V+ to VP. Each time VCC must be found under the name typed.
    for (const char* name : {"V+", "VP"}) {
        selectPin(pinNamed("V+") ? "V+" : "VP");
        dialogs.push([name](dialog& d) {
            d.setItemText(chgpid::name, name);
            d.command(dlgid::ok);
        });
        ASSERT_EQ(editor.runCommand(symcmd::change), 0) << name;
        EXPECT_EQ(netOf(name), "VCC") << name;
    }
    EXPECT_EQ(netOf("V+"), "(none)");
}

TEST_F(pinDialogsTest, ChangePinsEditAttributesEditsThePinsAttributesInTheAttributeList) {
    // The attribute list is one of the option dialogs, which the fixture does not install; its
    // constructor sets up the part dialog commands only.
    installOptionDialogs();
    selectPin("IN+");
    std::vector<std::string> titles;
    // Queues one visit to the attribute list: save an attribute there, then close with the given
    // button. The arguments are captured by value because the script plays after this helper has
    // returned, while `titles` is shared to count the visits.
    const auto addInList = [&](const char* name, const char* value, int closeWith) {
        dialogs.push([&titles, name, value, closeWith](dialog& list) {
            titles.push_back(list.title());
            list.setItemText(301, name);
            list.setItemText(302, value);
            list.command(mgrAlist::saveButton);
            list.command(closeWith);
        });
    };
    // Each list script is pushed from inside the running Change Pin dialog, just before the button
    // that opens the list. Both visits belong to the same Change Pin run, so cancelling the second
    // must not lose what the first one confirmed.
    dialogs.push([&](dialog& d) {
        addInList("TOL", "5%", dlgid::ok);
        d.command(chgpid::attributes);
        addInList("DROPPED", "1", dlgid::cancel);
        d.command(chgpid::attributes);
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::change), 0);
    // Two titles prove that the cancelled list really opened; without this the missing DROPPED
    // attribute would prove nothing.
    EXPECT_EQ(titles, (std::vector<std::string>{"Attributes", "Attributes"}));
    pindef* pin = pinNamed("IN+");
    ASSERT_NE(pin, nullptr);
    const attribute* tolerance = pin->attrs.findByName("TOL");
    ASSERT_NE(tolerance, nullptr);
    EXPECT_EQ(tolerance->value(), "5%");
    // DROPPED was saved inside the list before the Cancel, so the list's save button alone must
    // not reach the pin.
    EXPECT_EQ(pin->attrs.findByName("DROPPED"), nullptr);
}

TEST(pinAssignTest, RowsAreGroupedByGateAndEditsKeepTheGroupsInStep) {
    scriptedDialogHost host;
    // This test does without the fixture, so it installs its own host and must put the previous
    // one back before the local `host` goes out of scope.
    dialogHost* was = setDialogHost(&host);
    recordedBoxes boxes;
    (void)errorReporter::takeLastShown();
    const std::vector<std::string> gates{"A", "B", "C", "D"};
    // The position of a number is the position of its gate: the third number of IN1, 9, belongs to
    // gate C. Pins and gates are therefore joined by index, not by name.
    std::vector<pinAssignEntry> entry{{"IN1", {"1", "4", "9", "12"}}, {"OUT", {"3", "6", "8", "11"}}};
    mgrPinAssign d(gates, entry, "DIP14", std::vector<std::string>{"IN1", "IN2", "OUT"},
                   "7400 Pin Assignments");
    host.push([&](dialog& dlg) {
        EXPECT_EQ(dlg.title(), "7400 Pin Assignments");
        EXPECT_EQ(dlg.getItemText(pinassignid::packageType), "DIP14");
        const std::vector<std::string> rows = d.rowTexts();
        // Four gates with two pins each give eight rows, and an empty row closes the list. Only
        // the first row of a group carries the gate's name.
        ASSERT_EQ(rows.size(), 9u);
        EXPECT_EQ(rows[0], "GATE A\tIN1 = 1");
        EXPECT_EQ(rows[1], " \tOUT = 3");
        EXPECT_EQ(rows[2], "GATE B\tIN1 = 4");
        EXPECT_EQ(rows[8], "");
        // A pin gate B does not list yet goes into B's group; C and D move down.
        dlg.listSelect(pinassignid::rows, 2);
        // listSelect only moves the selection; the notification makes the dialog load the row into
        // its fields, which is where gate B comes from.
        dlg.command(pinassignid::rows, notifycode::selectionChange);
        EXPECT_EQ(dlg.getItemText(pinassignid::gate), "B");
        dlg.setItemText(pinassignid::pinName, "IN2");
        dlg.setItemText(pinassignid::pinNumber, "5");
        EXPECT_TRUE(d.saveAssignment());
        // IN2 becomes the first row of group B and takes over the gate label. Group B now fills
        // rows 2 to 4, so gate C moves from row 4 to row 5.
        EXPECT_EQ(d.rowTexts()[2], "GATE B\tIN2 = 5");
        EXPECT_EQ(d.rowTexts()[5], "GATE C\tIN1 = 9");
        // Refusals: a comma, no name, a gate the type has not.
        for (const auto& [gate, name, number, refusal] : std::vector<std::array<const char*, 4>>{
                 {"B", "IN2", "5,6", "Commas are not allowed in pin numbers"},
                 {"B", "", "5", "Pin name is required"},
                 {"E", "IN2", "5", "Valid gates are: A,B,C,D"}}) {
            // All three fields are set on each pass, so that exactly one of them is wrong in each
            // case and no value is left over from the case before.
            dlg.setItemText(pinassignid::gate, gate);
            dlg.setItemText(pinassignid::pinName, name);
            dlg.setItemText(pinassignid::pinNumber, number);
            EXPECT_FALSE(d.saveAssignment());
            EXPECT_EQ(errorReporter::takeLastShown(), refusal);
        }
        // A name the symbol does not show is asked about; Cancel saves nothing.
        const size_t before = d.rowTexts().size();
        dlg.setItemText(pinassignid::gate, "A");
        dlg.setItemText(pinassignid::pinName, "NC");
        dlg.setItemText(pinassignid::pinNumber, "7");
        // The answer has to be in place before saveAssignment, which puts up the box during the
        // call. NC is asked about because it is not among the symbol pins IN1, IN2 and OUT given
        // to the dialog.
        boxes.answers = {MbResult::Cancel};
        EXPECT_FALSE(d.saveAssignment());
        EXPECT_TRUE(boxes.shown("Pin name does not appear on symbol"));
        EXPECT_EQ(d.rowTexts().size(), before);
        // The same number twice is a warning the user may accept.
        dlg.setItemText(pinassignid::gate, "D");
        dlg.setItemText(pinassignid::pinName, "OUT");
        // Gate D already has 12 on IN1, so changing its OUT from 11 to 12 creates a duplicate.
        // Saving the row accepts it; the warning comes only with OK.
        dlg.setItemText(pinassignid::pinNumber, "12");
        EXPECT_TRUE(d.saveAssignment());
        boxes.answers = {MbResult::Ok, MbResult::Ok}; // the warning, then the question
        dlg.listSelect(pinassignid::rows, 0);
        dlg.command(pinassignid::rows, notifycode::selectionChange);
        dlg.command(dlgid::ok);
        EXPECT_TRUE(boxes.shown("Save pin assignment?"));
        EXPECT_EQ(errorReporter::takeLastShown(), "Warning:  duplicate pinumber 12");
    });
    EXPECT_EQ(d.run(), dlgid::ok);
    const std::vector<pinAssignEntry> rebuilt = d.rebuiltEntry();
    ASSERT_EQ(rebuilt.size(), 3u);
    EXPECT_EQ(rebuilt[0].name, "IN1");
    EXPECT_EQ(rebuilt[0].numbers, (std::vector<std::string>{"1", "4", "9", "12"}));
    EXPECT_EQ(rebuilt[1].numbers, (std::vector<std::string>{"3", "6", "8", "12"}));
    EXPECT_EQ(rebuilt[2].name, "IN2");
    // Gates without the pin get an empty string, not a shorter list. With 5 in second place the
    // number still belongs to gate B, while dropping the blanks would give it to gate A.
    EXPECT_EQ(rebuilt[2].numbers, (std::vector<std::string>{"", "5", "", ""}));

    // Shared pins: one group; deleting its last row only empties it; OK without changes asks
    // nothing.
    mgrPinAssign shared(std::nullopt, {{"VCC", {"14"}}}, "", std::nullopt, "7400 Shared Pin Assignments");
    host.push([&](dialog& dlg) {
        // Without gates there is a single group, so the row shows the pin's name where a gate
        // label would stand.
        EXPECT_EQ(shared.rowTexts()[0], "VCC\t=14");
        // No row has been selected, so this acts on the row that is current when the dialog opens.
        shared.deleteRow();
        EXPECT_EQ(shared.rowTexts()[0], "\t ");
        // The emptied row and the closing empty row.
        EXPECT_EQ(shared.rowTexts().size(), 2u);
        boxes.texts.clear();
        dlg.command(dlgid::ok);
        EXPECT_TRUE(boxes.texts.empty());
    });
    EXPECT_EQ(shared.run(), dlgid::ok);
    // An emptied row must produce no entry at all, not one with a blank name.
    EXPECT_TRUE(shared.rebuiltEntry().empty());
    // A four-gate type without pins starts with one empty row per gate.
    mgrPinAssign empty(gates, {}, "SO14", std::nullopt, "t");
    // One row for each of the four gates plus the closing one. The rows are built by the
    // constructor, so they can be read without running the dialog.
    EXPECT_EQ(empty.rowTexts().size(), 5u);
    EXPECT_EQ(empty.rowTexts()[3], "GATE D\t   ");
    setDialogHost(was);
}

TEST_F(pinDialogsTest, EditPinsAndEditSharedPinsChangeThePackageTypeOnlyOnOk) {
    pkgdef* quad = nullptr;
    ASSERT_EQ(editor.state.packages->getPackage("74LS00", &quad), 0);
    ASSERT_NE(quad, nullptr);
    // Both references point into the package held by the library, so the edits below change that
    // package directly and the later checks read the result through the same references.
    pinOutType& type = *quad->pinOutTypes().front();
    gateDesc& nand = *quad->gateTypes().front();
    const std::string before = type.rowsText();
    // Pin B of gate C takes number 20 and the type a third package, then the button ends it.
    const auto editThenPress = [](int button) {
        // The button is captured by value, since the returned script outlives this call. The gate
        // and pin are typed into the fields without selecting a row first.
        return [button](dialog& d) {
            EXPECT_EQ(d.title(), "74LS00 Pin Assignments");
            d.setItemText(pinassignid::gate, "C");
            d.setItemText(pinassignid::pinName, "B");
            d.setItemText(pinassignid::pinNumber, "20");
            d.command(pinassignid::save);
            d.setItemText(pinassignid::packageType, "DIP14,SO14,TSSOP14");
            d.command(button);
        };
    };
    dialogs.push(editThenPress(dlgid::cancel));
    // The result tells whether anything was changed: 0 after Cancel, 1 after an OK with edits.
    EXPECT_EQ(editGateTypePins(type, nand, 1, "74LS00", std::nullopt), 0);
    EXPECT_EQ(type.rowsText(), before) << "Cancel changes nothing";
    dialogs.push(editThenPress(dlgid::ok));
    EXPECT_EQ(editGateTypePins(type, nand, 1, "74LS00", std::nullopt), 1);
    EXPECT_EQ(type.names, "DIP14,SO14,TSSOP14");
    std::string number;
    // findPkgPin returns 0 when it finds the pin and writes its number into `number`. Asking for
    // the same pin on gates C and D shows that the edit touched one gate's number and not the
    // whole pin.
    ASSERT_EQ(type.findPkgPin("C", "B", number, "NAND2"), 0);
    EXPECT_EQ(number, "20");
    ASSERT_EQ(type.findPkgPin("D", "B", number, "NAND2"), 0);
    EXPECT_EQ(number, "13") << "the other gates keep their numbers";
    // Every shared pin deleted: the type has none left.
    dialogs.push([](dialog& d) {
        EXPECT_EQ(d.title(), "74LS00 Shared Pin Assignments");
        // No row is selected between the two presses, so after a removal the dialog must make a
        // remaining row current for the second press to work on.
        d.command(pinassignid::remove);
        d.command(pinassignid::remove);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(editSharedPins(type, "74LS00", std::nullopt), 1);
    EXPECT_EQ(type.sharedCount(), 0);
}

TEST_F(pinDialogsTest, AttributesEditTheSymbolsPropertiesAndUndoTakesThemBack) {
    const int32_t before = editor.state.symbol->attrs.count();
    dialogs.push([this](dialog& d) {
        // The script for the second dialog is pushed while the first one runs, right before the
        // button that opens it.
        dialogs.push([](dialog& add) {
            // Typed in lower case here and looked up in upper case below.
            add.setItemText(CAddAttributeDlg::nameEdit, "supplier");
            add.command(dlgid::ok);
        });
        d.command(attrtableid::addProperty);
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::attributes), 0);
    EXPECT_EQ(editor.state.symbol->attrs.count(), before + 1);
    EXPECT_NE(editor.state.symbol->attrs.findByName("SUPPLIER"), nullptr);
    EXPECT_TRUE(editor.state.symbolModified());
    ASSERT_EQ(editor.runCommand(symcmd::undo), 0);
    EXPECT_EQ(editor.state.symbol->attrs.findByName("SUPPLIER"), nullptr);
    dialogs.push([](dialog& d) { d.command(dlgid::cancel); });
    EXPECT_NE(editor.runCommand(symcmd::attributes), 0);
    // Matches the count taken at the start, so neither the undo nor the cancelled run left a
    // property behind.
    EXPECT_EQ(editor.state.symbol->attrs.count(), before);
}

TEST_F(pinDialogsTest, PrintPrintsTheChosenSymbolsToTheFileChosenAndRemembersTheScale) {
    TSN_REQUIRE_TOOL("pdfinfo");
    // The scale settings are global and printing changes them, so their values are kept here and
    // put back at the end for the tests that follow.
    const int64_t factorWas = cfg::symPrtscalefactor.value;
    const int64_t typeWas = cfg::symPrtscaletype.value;
    dialogs.push([](dialog& d) {
        d.command(prsymid::selectAll);
        d.command(prsymid::autoFit);
        d.command(dlgid::ok);
    });
    const auto file = dir / "printed.pdf";
    // The name of the output file is asked for through `host`, not through the scripted dialogs,
    // and the answer must be there before the command runs.
    host.files = {file.string()};
    ASSERT_EQ(editor.runCommand(symcmd::print), 0);
    const auto r = tsn::test::runTool({"pdfinfo", file.string()});
    // The assertion also guards the arithmetic that follows: the count is read 6 characters
    // further on, just past "Pages:", and atoi skips the blanks before the number.
    const size_t at = r.output.find("Pages:");
    ASSERT_NE(at, std::string::npos) << r.output;
    // Fitted: one sheet per symbol of the library.
    EXPECT_EQ(std::atoi(r.output.c_str() + at + 6),
              static_cast<int>(editor.state.library->listNames(false).size()));
    // The fit chosen in the dialog must have been written back to the settings.
    EXPECT_EQ(cfg::symPrtscaletype.value, 1);
    cfg::symPrtscalefactor.setValue(factorWas);
    cfg::symPrtscaletype.setValue(typeWas);
}

// The ribbon's Part Wizard in the part editor: Create Part opens the part's library in the
// editor, which stores the part, saves the library and shows the part; the package
// definition follows when it was asked for. Cancel leaves the library as it was.
TEST_F(pinDialogsTest, ThePartWizardCreatesThePartInTheEditedLibraryAndTheEditorShowsIt) {
    // The whole file is kept, so the check after Cancel compares it byte by byte.
    const std::string before = tsn::test::readFile(library());
    int packageDefinitions = 0;
    const auto packageWas = std::exchange(packageDefinitionRunner(), [&](symEditor& e) {
        EXPECT_EQ(e.state.symbolName(), "WIZPART") << "the package definition opens on the new part";
        ++packageDefinitions;
        return 0;
    });
    bool cancel = true;
    // One runner serves both runs: `cancel` is captured by reference, so changing it later
    // switches the behaviour without installing another runner. A result of -1 plays the user's
    // Cancel.
    const partWizardRunner runnerWas = setPartWizardRunner([&](partWizardDelivery* delivery) {
        if (cancel)
            return -1;
        EXPECT_NE(delivery, nullptr);
        partWizardPins wizard;
        // With the editor's own `deliver` set, createPart hands the finished part to the editor,
        // which stores, saves and shows it.
        wizard.deliver = delivery->deliver;
        EXPECT_EQ(wizard.addPins(pinside::left, 2), 0);
        EXPECT_EQ(wizard.addPins(pinside::right, 1), 0);
        const int created = wizard.createPart("WIZPART", "made in the wizard", library());
        // Set on the delivery before the runner returns, since the editor learns from it whether
        // to go on to the package definition.
        delivery->startPackage = true;
        return created;
    });
    EXPECT_NE(editor.runCommand(symcmd::partWizard), 0);
    EXPECT_EQ(tsn::test::readFile(library()), before) << "Cancel writes nothing";
    cancel = false;
    ASSERT_EQ(editor.runCommand(symcmd::partWizard), 0) << errorReporter::takeLastShown();
    setPartWizardRunner(runnerWas);
    packageDefinitionRunner() = packageWas;
    EXPECT_EQ(editor.state.libraryPath(), library());
    EXPECT_EQ(editor.state.symbolName(), "WIZPART");
    EXPECT_FALSE(editor.state.libraryDirty()) << "the library was saved with the part";
    // Exactly one call: the cancelled run must not have started a package definition.
    EXPECT_EQ(packageDefinitions, 1);
    const tsn::test::ToolResult r = readLibrary();
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("symbol WIZPART box"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("symbol LM358 box"), std::string::npos) << "the library's other parts stay";
    // Two pins on the left and one on the right make three.
    EXPECT_NE(r.output.find("pin 3 "), std::string::npos) << r.output;
    const size_t part = r.output.find("symbol WIZPART box");
    // The search starts at WIZPART, so a graphic of a part listed before it cannot satisfy the
    // check.
    EXPECT_NE(r.output.find("\ngraphic ", part), std::string::npos) << "the part has its body:\n" << r.output;
}

} // namespace
} // namespace capture::test
