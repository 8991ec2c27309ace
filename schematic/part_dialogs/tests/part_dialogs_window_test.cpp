// The library dialogs as windows of the part editor under Xvfb: a designer renames the edited
// part and gives it an alias in the Definition dialog with the simulated mouse and keys, saves
// with Ctrl+S, and the library is read by the tests' own reader; each dialog of the Part menu
// opens from its command and is photographed.
#include "capture/dialogs/choice_list.h"
#include "capture/capture_controls/wx/control_windows.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/footprint_lib.h"
#include "capture/option_dialogs/add_attribute_dlg.h"
#include "capture/part_dialogs/footprint_browser.h"
#include "capture/part_dialogs/part_definition_dialog.h"
#include "capture/part_dialogs/part_dialog_commands.h"
#include "capture/part_dialogs/pin_dialogs.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/pindef.h"
#include "capture/sheet_dialogs/attribute_table.h"
#include "capture/sheet_dialogs/part_print.h"
#include "capture/symlib.h"
#include "capture/wizards/wx/part_wizard_window.h"
#include "capture/wx_draw_window.h"
#include "platform/message_box.h"
#include "platform/ui/toolkit.h"
#include "tsn_test/window.h"
#include "window_driver.h"

#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace win = tsn::test::window;

namespace capture {
namespace {

namespace fs = std::filesystem;

// Each test works on its own copy of the sample library in a temporary directory, so renames and
// saves leave the project's data as it was. Message boxes go to a recording sink instead of the
// screen, and a test drives a dialog through `withDialog`, or through its own `DialogAnswer` where
// the dialog is built or opened directly. Tests read their results both from the editor's state
// and from the saved file.
class partDialogWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.ok());
        // `SetActiveTarget` hands back the previous log target and its ownership, hence the
        // delete. Logging to stderr keeps wx from showing a log dialog of its own, which would
        // take the input meant for the dialog being tested.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        // wxImage starts with the BMP handler alone; other formats such as PNG need theirs
        // registered before an image is read or written.
        wxInitAllImageHandlers();
        installWxDialogs();
        wxui::installControlWindows();
        installPartDialogCommands();
        // The old setting is copied into a string before `set` replaces it, so that `TearDown` can
        // put it back.
        backupWas = cfg::BACKUP.c_str();
        cfg::BACKUP.set((dir / "backup").string().c_str());
        const fs::path sample = tsn::test::projectDir() / "data/Tessarine/1.1/library/sample.slb";
        // The library is a pair of files with one stem, .slb and .plb, so both are copied side by
        // side.
        fs::copy_file(sample, dir / "sample.slb");
        fs::copy_file(fs::path(sample).replace_extension(".plb"), dir / "sample.plb");
        // The sink keeps the text of each box and answers at once, so no box waits for a user. It
        // captures `this`, which is why `TearDown` has to put the previous sink back before the
        // fixture is destroyed.
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    }
    void TearDown() override {
        platform::setMessageBoxSink(sinkWas);
        cfg::BACKUP.set(backupWas.c_str());
    }
    // Runs the command; the driver acts on its dialog once it is shown, and the dialog is
    // cancelled after it in any case (a failed check never leaves the loop waiting).
    void withDialog(CSymFrame& frame, int command, const std::function<void(wxDialog&)>& driver) {
        // The answer is armed before the command runs: the dialog is modal, so `runCommand` does
        // not come back until the dialog has ended, and code placed after it would be too late to
        // drive it.
        win::DialogAnswer answer(raised(driver));
        frame.runCommand(command);
        EXPECT_TRUE(answer.waitUntilAnswered()) << "command " << command << " opened no dialog";
    }
    // The driver with its dialog raised first.
    static std::function<void(wxDialog&)> raised(std::function<void(wxDialog&)> driver) {
        // The driver is moved into the returned function, which therefore does not depend on the
        // parameter's lifetime. The locals a driver captures by reference still have to outlive
        // the dialog.
        return [driver = std::move(driver)](wxDialog& d) {
            // Simulated clicks land on whatever window is on top at that point, so the dialog must
            // be above the editor frame before the driver starts.
            d.Raise();
            driver(d);
        };
    }
    // Clicks the middle of the window, in its own coordinates: a button of 80 by 24 is clicked at
    // (40, 12). The settling afterwards lets the click be handled before the next step.
    void clickOn(wxWindow& w) {
        win::clickAt(w, wxPoint(w.GetSize().x / 2, w.GetSize().y / 2));
        win::settle(5);
    }
    // Types into the field once it has the focus, and settles until the field shows `text`.
    static bool typeInto(wxTextCtrl& field, const std::string& text, bool replace = true) {
        // Simulated keys go to the window with the focus. Without it the text would end up in
        // another control, so nothing is typed and the caller gets false.
        if (!win::giveFocus(field))
            return false;
        // With everything selected, the first key typed replaces the old text.
        if (replace)
            field.SelectAll();
        // The expected text is worked out before typing, while the field still holds its old
        // value. Without `replace` it is the old value plus the new text, which comes true only if
        // the caret is at the end or the field is empty.
        const wxString expected =
            replace ? wxString::FromUTF8(text) : field.GetValue() + wxString::FromUTF8(text);
        win::typeText(text);
        return win::settleUntil([&] { return field.GetValue() == expected; });
    }

    // Declared first, so it is built before the other members and destroyed after them.
    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir{"part-dialogs-wx-"};
    platform::MessageBoxSink sinkWas;
    std::string backupWas;
    // Texts of the message boxes in the order they came up, counted from the start of the test;
    // tests index into it.
    std::vector<std::string> boxes;
};

TEST_F(partDialogWindows, ThePartIsRenamedAndAliasedInTheDefinitionDialogAndSaved) {
    CSymFrame* frame = openPartEditorWindow(nullptr, (dir / "sample.slb").string(), "74LS00");
    ASSERT_NE(frame, nullptr);
    frame->SetSize(0, 0, 900, 640);
    frame->Raise();
    win::settle(30);
    // Set at the end of a complete run through the dialog. An early return from the driver leaves
    // it false, and the check after `withDialog` then fails the test.
    bool driven = false;
    withDialog(*frame, symcmd::definition, [&](wxDialog& d) {
        auto* name = dynamic_cast<wxTextCtrl*>(d.FindWindow(descid::name));
        wxWindow* place = d.FindWindow(descid::aliases);
        // The id belongs to a holder window and the grid is its first child. The emptiness check
        // comes first because `front()` on an empty list is not valid.
        auto* aliases = place && !place->GetChildren().empty()
                            ? dynamic_cast<wxui::AliasesGridWindow*>(place->GetChildren().front())
                            : nullptr;
        auto* add = d.FindWindow(descid::addAlias);
        auto* ok = d.FindWindow(dlgid::ok);
        if (!name || !aliases || !add || !ok)
            return;
        EXPECT_EQ(name->GetValue(), "74LS00");
        // These are 7400 and 74HC00, rows 0 and 1, so the row added below is row 2.
        EXPECT_EQ(aliases->GetNumberRows(), 2) << "the part's own aliases";
        typeInto(*name, "74LS00N");
        // The new row opens for typing at once; a name with a blank is put back with a box.
        clickOn(*add);
        const bool typing = win::settleUntil([&] { return aliases->IsCellEditControlShown(); });
        // The blank makes this name unacceptable: a box comes up and the cell goes back to
        // "<empty>".
        win::typeText("Q NAND");
        win::pressKey(WXK_RETURN);
        // Waits for both the box and the closing of the cell editor, since the cell's text is read
        // next and must be the one put back.
        win::settleUntil([&] { return !boxes.empty() && !aliases->IsCellEditControlShown(); });
        const std::string refused = aliases->GetCellValue(2, 0).utf8_string();
        // The refused row stays in the grid as row 2. Its editor does not reopen by itself this
        // time, so the cursor is set and the editor opened from code.
        aliases->SetGridCursor(2, 0);
        aliases->EnableCellEditControl();
        win::settleUntil([&] { return aliases->IsCellEditControlShown(); });
        win::typeText("QNAND");
        win::pressKey(WXK_RETURN);
        win::settleUntil([&] { return aliases->GetCellValue(2, 0) == "QNAND"; });
        win::saveShot(win::clientShot(d), "part_definition_dialog.png");
        // The fields are read before OK is clicked, while the dialog and its controls are
        // certainly still there.
        driven = name->GetValue() == "74LS00N" && typing && refused == "<empty>" &&
                 aliases->GetCellValue(2, 0) == "QNAND";
        clickOn(*ok);
    });
    EXPECT_TRUE(driven);
    EXPECT_EQ(frame->editor().state.symbolName(), "74LS00N");
    // Ctrl+S is a key press like any other and needs the focus back in the editor's drawing window
    // after the dialog has closed.
    win::giveFocus(frame->drawWindow());
    win::pressKey('s', wxMOD_CONTROL);
    // The refused alias's box; the library is no configured one yet: the save offers it once
    // (answered No here).
    win::settleUntil([&] { return boxes.size() >= 2; });
    // The wait above ignores its own result, so this is where a missing box shows. It is an ASSERT
    // because both elements are indexed next.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Spaces and commas are not allowed in symbol or package names");
    EXPECT_EQ(boxes[1], "Add to list of Brevane' configured libraries?");
    const std::string text = tsn::test::readFile(dir / "sample.slb");
    // The part's name and aliases form one comma-separated list, the new alias last. The blank at
    // the end of the searched text proves that nothing follows QNAND in that list.
    EXPECT_NE(text.find("symloc 74LS00N,7400,74HC00,QNAND "), std::string::npos) << text.substr(0, 500);
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(),
         (dir / "sample.slb").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("symbol 74LS00N box"), std::string::npos) << r.output;
    // `true` forces the close, so the frame cannot veto it. wx destroys a closed frame later, from
    // the event loop, and the settling gives it time to do so.
    frame->Close(true);
    win::settle(10);
}

// Part > Attributes... on the sample library's C: Add Property opens the Add Property dialog,
// whose rule the table takes: "value" is refused beside VALUE (the box says so and the dialog
// stays), "  znote  " is added as ZNOTE with its value. Ctrl+S saves; the library, read by the
// tests' own reader, has C's one VALUE and ZNOTE.
TEST_F(partDialogWindows, AddPropertyInThePropertiesTableTakesTheAddPropertyRule) {
    CSymFrame* frame = openPartEditorWindow(nullptr, (dir / "sample.slb").string(), "C");
    ASSERT_NE(frame, nullptr);
    frame->SetSize(0, 0, 900, 640);
    frame->Raise();
    win::settle(20);
    bool added = false;
    std::vector<std::string> refused;
    // Two modal dialogs are nested here: the driver of the table opens Add Property, which has a
    // driver of its own. An ASSERT inside a driver leaves that lambda alone and not the test, so
    // `added` and `refused` carry the outcome to the checks at the end.
    withDialog(*frame, symcmd::attributes, [&](wxDialog& table) {
        EXPECT_EQ(table.GetTitle(), "Properties table");
        wxWindow* add = table.FindWindow(attrtableid::addProperty);
        ASSERT_NE(add, nullptr);
        // Armed before the Add Property button is clicked, since that click opens the inner
        // dialog.
        win::DialogAnswer answer(raised([&](wxDialog& d) {
            EXPECT_EQ(d.GetTitle(), "Add Property");
            auto* name = dynamic_cast<wxTextCtrl*>(d.FindWindow(CAddAttributeDlg::nameEdit));
            auto* value = dynamic_cast<wxTextCtrl*>(d.FindWindow(CAddAttributeDlg::valueEdit));
            wxWindow* ok = d.FindWindow(dlgid::ok);
            ASSERT_TRUE(name && value && ok);
            ASSERT_TRUE(typeInto(*name, "value"));
            clickOn(*ok);
            win::settleUntil([&] { return !boxes.empty(); });
            // A copy is taken at this moment because later boxes, such as one raised by the save,
            // would be added to `boxes`.
            refused = boxes;
            ASSERT_TRUE(d.IsModal()) << "the refusal keeps the dialog open";
            ASSERT_TRUE(typeInto(*name, "  znote  "));
            ASSERT_TRUE(typeInto(*value, "checked"));
            win::saveShot(win::clientShot(d), "part_add_property_dialog.png");
            clickOn(*ok);
            // Stays false if the dialog is still modal after the wait, which means the second name
            // was refused too.
            added = win::settleUntil([&] { return !d.IsModal(); });
        }));
        clickOn(*add);
        EXPECT_TRUE(answer.waitUntilAnswered()) << "Add Property opened no dialog";
        win::settle(10);
        win::saveShot(win::clientShot(table), "part_properties_table_added.png");
        wxWindow* ok = table.FindWindow(dlgid::ok);
        ASSERT_NE(ok, nullptr);
        clickOn(*ok);
    });
    EXPECT_TRUE(added);
    EXPECT_EQ(refused, std::vector<std::string>{"A property of the same name already exists, and cannot be created."});
    const attrList& attrs = frame->editor().state.symbol->attrs;
    ASSERT_NE(attrs.findByName("ZNOTE"), nullptr);
    EXPECT_EQ(attrs.findByName("ZNOTE")->value(), "checked");
    win::giveFocus(frame->drawWindow());
    win::pressKey('s', wxMOD_CONTROL);
    // The wait is on the file itself, as the new name appears in it once the save has written it.
    // A timeout is not reported here but by the reader's checks below.
    win::settleUntil([&] { return tsn::test::readFile(dir / "sample.slb").find("ZNOTE") != std::string::npos; });
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(), "--attributes",
         (dir / "sample.slb").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const size_t c = r.output.find("symbol C box");
    ASSERT_NE(c, std::string::npos) << r.output;
    // Cuts out the lines of C: with C at 100 and the next "\nsymbol " at 180, the length is 80. If
    // C is the last symbol, `find` gives npos, and the huge length left after the subtraction is
    // clipped by `substr` to the end of the output.
    const std::string ofC = r.output.substr(c, r.output.find("\nsymbol ", c + 1) - c);
    EXPECT_NE(ofC.find("attribute ZNOTE=checked"), std::string::npos) << ofC;
    // The search is case-sensitive, so the refused lower-case "value" is told apart from the VALUE
    // counted below.
    EXPECT_EQ(ofC.find("attribute value="), std::string::npos) << ofC;
    size_t values = 0;
    // Each search starts one character past the last hit, so the loop moves forward and ends when
    // `find` gives npos. A count of 1 shows that the refused name left no second VALUE behind.
    for (size_t at = ofC.find("attribute VALUE="); at != std::string::npos; at = ofC.find("attribute VALUE=", at + 1))
        ++values;
    EXPECT_EQ(values, 1u) << ofC;
    frame->Close(true);
    win::settle(10);
}

TEST_F(partDialogWindows, EachLibraryDialogOpensFromItsCommand) {
    CSymFrame* frame = openPartEditorWindow(nullptr, (dir / "sample.slb").string(), "74LS00");
    ASSERT_NE(frame, nullptr);
    frame->SetSize(0, 0, 900, 640);
    win::settle(20);
    const struct {
        int command;
        const char* title;
        const char* shot;
    } dialogs[] = {
        {symcmd::copyPart, "Copy Part", "part_copy_dialog.png"},
        {symcmd::removePart, "Remove", "part_remove_dialog.png"},
        {symcmd::exportParts, "Export Parts", "part_export_dialog.png"},
        {symcmd::importPart, "Import", "part_import_dialog.png"},
        {symcmd::exportDxf, "Export Part to DXF", "part_dxf_export_dialog.png"},
        {symcmd::attributes, "Properties table", "part_attributes_dialog.png"},
        {symcmd::print, " Print", "part_print_dialog.png"},
        {symcmd::pinType, "Pin Type", "pin_type_dialog.png"},
    };
    // All the dialogs are opened from one frame in turn. `withDialog` cancels each one before the
    // next command runs, so the part stays open throughout.
    for (const auto& c : dialogs) {
        SCOPED_TRACE(c.title);
        // Filled in by the driver and compared outside it. If no dialog opens it stays empty and
        // the comparison fails as well, with the traced title naming the row.
        std::string title;
        withDialog(*frame, c.command, [&](wxDialog& d) {
            title = d.GetTitle().utf8_string();
            win::saveShot(win::clientShot(d), c.shot);
        });
        EXPECT_EQ(title, c.title);
    }
    frame->Close(true);
    win::settle(10);
}

// The ribbon's Part Wizard in the part editor: the designer names the part, adds two pins,
// gives the edited library and presses "Create Part"; the editor shows the part and the
// library file, read by the tests' own reader, holds it beside the others.
TEST_F(partDialogWindows, ThePartWizardCreatesAPartTheEditorThenShows) {
    // The shared set-up does not install the wizard, so this has to come before the command that
    // opens it.
    installPartWizardWindow();
    CSymFrame* frame = openPartEditorWindow(nullptr, (dir / "sample.slb").string(), "74LS00");
    ASSERT_NE(frame, nullptr);
    frame->SetSize(0, 0, 900, 640);
    win::settle(20);
    bool created = false;
    withDialog(*frame, symcmd::partWizard, [&](wxDialog& d) {
        auto* name = dynamic_cast<wxTextCtrl*>(d.FindWindow(1391));
        auto* library = dynamic_cast<wxTextCtrl*>(d.FindWindow(partwizid::library));
        wxWindow* add = d.FindWindow(partwizid::add);
        wxWindow* create = d.FindWindow(wxID_OK);
        ASSERT_TRUE(name && library && add && create);
        EXPECT_EQ(d.GetTitle(), "Part Wizard");
        ASSERT_TRUE(typeInto(*name, "WIZ2"));
        // One pin for each click, which gives the two pins expected in the editor afterwards.
        clickOn(*add);
        clickOn(*add);
        ASSERT_TRUE(typeInto(*library, (dir / "sample.slb").string()));
        win::settle(10);
        win::saveShot(win::clientShot(d), "part_editor_part_wizard.png");
        clickOn(*create);
        created = win::settleUntil([&] { return !d.IsModal(); });
    });
    EXPECT_TRUE(created) << "Create Part closes the wizard";
    win::settle(10);
    EXPECT_EQ(frame->editor().state.symbolName(), "WIZ2");
    EXPECT_EQ(frame->editor().state.symbol->pins.size(), 2u);
    // No Ctrl+S is sent in this test: the wizard has written the library itself, so the editor
    // must have nothing left to save and the file can be read straight away.
    EXPECT_FALSE(frame->editor().state.libraryDirty());
    win::saveShot(win::clientShot(*frame), "part_editor_after_part_wizard.png");
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(),
         (dir / "sample.slb").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("symbol WIZ2 box"), std::string::npos) << r.output;
    // The part that was open before must still be in the file, so adding WIZ2 has not replaced the
    // library's contents.
    EXPECT_NE(r.output.find("symbol 74LS00 box"), std::string::npos) << r.output;
    frame->Close(true);
    win::settle(10);
}

// A designer chooses two symbols in the Print dialog's list (the second added to the first as
// a Ctrl+click does) and prints them fitted: the PDF holds one sheet for each, as pdftotext
// reads it.
TEST_F(partDialogWindows, PrintTakesSeveralSymbolsChosenInItsList) {
    TSN_REQUIRE_TOOL("pdftotext");
    CSymFrame* frame = openPartEditorWindow(nullptr, (dir / "sample.slb").string(), "74LS00");
    ASSERT_NE(frame, nullptr);
    frame->SetSize(0, 0, 900, 640);
    win::settle(20);
    const fs::path pdf = dir / "two.pdf";
    // The override takes the place of asking for a file name. It captures the local `pdf` by
    // reference and is reached through a static function, so it would outlive the test if it were
    // not cleared after the dialog.
    wxSymHost::fileOverride() = [&](const std::string&) { return pdf.string(); };
    bool several = false;
    std::vector<std::string> chosen;
    withDialog(*frame, symcmd::print, [&](wxDialog& d) {
        auto* list = dynamic_cast<wxui::ChoiceList*>(d.FindWindow(prsymid::symbols));
        ASSERT_NE(list, nullptr);
        several = list->HasMultipleSelection();
        // Rows 0 and 2 are picked below, so at least three rows are needed.
        ASSERT_GE(list->GetItemCount(), 3u);
        for (int row : {0, 2}) {
            list->Select(static_cast<size_t>(row), true);
            chosen.push_back(list->rowText(static_cast<size_t>(row)));
            // A selection made from code does not notify the dialog as a user's click would, so
            // the list event is sent by hand for each row.
            wxCommandEvent e(wxEVT_LISTBOX, list->GetId());
            e.SetEventObject(list);
            e.SetInt(row);
            list->ProcessWindowEvent(e);
        }
        // The order matters: the fit option has to be set before OK starts the printing.
        for (int id : {prsymid::autoFit, static_cast<int>(dlgid::ok)}) {
            wxWindow* w = d.FindWindow(id);
            ASSERT_NE(w, nullptr) << id;
            if (auto* radio = dynamic_cast<wxRadioButton*>(w)) {
                // `SetValue` checks the button without sending an event, so the click's event
                // follows by hand. The other control in the loop, OK, takes a plain button event.
                radio->SetValue(true);
                wxCommandEvent e(wxEVT_RADIOBUTTON, id);
                e.SetEventObject(radio);
                radio->ProcessWindowEvent(e);
            } else {
                wxCommandEvent e(wxEVT_BUTTON, id);
                e.SetEventObject(w);
                w->ProcessWindowEvent(e);
            }
        }
    });
    wxSymHost::fileOverride() = {};
    EXPECT_TRUE(several) << "the symbol list takes several rows";
    // The last "-" makes pdftotext write to its standard output, which `runTool` collects.
    const tsn::test::ToolResult read = tsn::test::runTool({"pdftotext", "-layout", pdf.string(), "-"});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    // pdftotext ends each page with a form feed, so two of them mean two sheets.
    EXPECT_EQ(std::count(read.output.begin(), read.output.end(), '\f'), 2) << read.output;
    // The text of a row up to its first blank is looked for in the PDF. A row without a blank is
    // looked for whole, since `substr` takes npos as "to the end".
    for (const std::string& name : chosen)
        EXPECT_NE(read.output.find(name.substr(0, name.find(' '))), std::string::npos) << name << "\n"
                                                                                       << read.output;
    frame->Close(true);
    win::settle(10);
}

// A designer clicks a pin of the amplifier, opens Change Pin (Edit > Change), types a new name
// and number, checks Hidden and names its net, presses OK, then saves with Ctrl+S; the library
// read by the tests' own reader has the pin as changed.
TEST_F(partDialogWindows, APinIsChangedInChangePinAndTheSavedLibraryHasIt) {
    CSymFrame* frame = openPartEditorWindow(nullptr, (dir / "sample.slb").string(), "LM358");
    ASSERT_NE(frame, nullptr);
    frame->SetSize(0, 0, 900, 640);
    frame->Raise();
    win::settle(30);
    // The zoom comes before the click because the place of a part's point in the window depends on
    // the view.
    frame->zoomToSymbol();
    win::settle(10);
    frame->drawWindow().SetFocus();
    // A click on the IN+ pin (its connection end at (0, 30)) selects it.
    win::clickAt(frame->drawWindow(), frame->clientPointOf(0, 30));
    win::settleUntil([&] { return !frame->editor().state.selection.pins.empty(); });
    // An ASSERT, as `front()` below needs a selected pin.
    ASSERT_EQ(frame->editor().state.selection.pins.size(), 1u);
    ASSERT_STREQ(frame->editor().state.selection.pins.front()->getName(), "IN+");
    bool driven = false;
    withDialog(*frame, symcmd::change, [&](wxDialog& dlg) {
        wxDialog* d = &dlg;
        auto* name = dynamic_cast<wxTextCtrl*>(d->FindWindow(chgpid::name));
        auto* number = dynamic_cast<wxTextCtrl*>(d->FindWindow(chgpid::number));
        auto* hidden = d->FindWindow(chgpid::hidden);
        auto* net = dynamic_cast<wxTextCtrl*>(d->FindWindow(chgpid::net));
        auto* ok = d->FindWindow(dlgid::ok);
        if (name && number && hidden && net && ok) {
            EXPECT_EQ(d->GetTitle(), "Change Pin");
            EXPECT_EQ(name->GetValue(), "IN+");
            // The net field starts disabled because the pin is still visible; checking Hidden
            // further down enables it.
            EXPECT_FALSE(net->IsEnabled());
            for (auto [field, text] : {std::pair{name, "INP"}, std::pair{number, "5"}}) {
                clickOn(*field);
                typeInto(*field, text);
            }
            clickOn(*hidden);
            EXPECT_TRUE(win::settleUntil([&] { return net->IsEnabled(); }))
                << "the net is typed for a hidden pin only";
            clickOn(*net);
            // Typed without selecting first, so the text is added to what the field holds.
            // `driven` asks for exactly "BIAS", so the field must have been empty.
            typeInto(*net, "BIAS", false);
            win::saveShot(win::clientShot(*d), "change_pin_dialog.png");
            driven = name->GetValue() == "INP" && net->GetValue() == "BIAS";
            clickOn(*ok);
        }
    });
    EXPECT_TRUE(driven);
    win::giveFocus(frame->drawWindow());
    win::pressKey('s', wxMOD_CONTROL);
    EXPECT_TRUE(win::settleUntil([&] {
        return tsn::test::readFile(dir / "sample.slb").find("BIAS") != std::string::npos;
    })) << "Ctrl+S saved the library";
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(),
         (dir / "sample.slb").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The name, the number and the trailing "h" of the hidden pin are new, while the position 0 30
    // is the one clicked above: the change has not moved the pin.
    EXPECT_NE(r.output.find("pin INP 5 n 0 30 h"), std::string::npos) << r.output;
    frame->Close(true);
    win::settle(10);
}

// Pin Assignments of a four-gate type: a pin typed for gate B with the simulated keys and saved
// into B's group.
TEST_F(partDialogWindows, PinAssignmentsTakeAPinTypedForAGate) {
    // The dialog is built directly, without an editor. Each pin name carries one number per gate,
    // in the order of the gate list: IN1 is pin 1 on A, 4 on B, 9 on C and 12 on D.
    mgrPinAssign dialog(std::vector<std::string>{"A", "B", "C", "D"},
                        {{"IN1", {"1", "4", "9", "12"}}, {"OUT", {"3", "6", "8", "11"}}}, "DIP14",
                        std::nullopt, "7400 Pin Assignments - Gate Type NAND");
    bool driven = false;
    // Armed before `run()`, which holds the test until the dialog has ended.
    win::DialogAnswer answer(raised([&](wxDialog& dlg) {
        wxDialog* d = &dlg;
        auto* gate = dynamic_cast<wxTextCtrl*>(d->FindWindow(pinassignid::gate));
        auto* name = dynamic_cast<wxTextCtrl*>(d->FindWindow(pinassignid::pinName));
        auto* number = dynamic_cast<wxTextCtrl*>(d->FindWindow(pinassignid::pinNumber));
        auto* save = d->FindWindow(pinassignid::save);
        if (gate && name && number && save) {
            for (auto [field, text] : {std::pair{gate, "B"}, std::pair{name, "IN2"}, std::pair{number, "5"}})
                typeInto(*field, text);
            clickOn(*save);
            // The size is checked before row 2 is read, because the row may not be there yet while
            // the wait is polling.
            driven = win::settleUntil(
                [&] { return dialog.rowTexts().size() > 2 && dialog.rowTexts()[2] == "GATE B\tIN2 = 5"; });
            win::saveShot(win::clientShot(*d), "pin_assignments_dialog.png");
            if (auto* ok = d->FindWindow(dlgid::ok))
                clickOn(*ok);
        }
    }));
    EXPECT_EQ(dialog.run(), dlgid::ok);
    EXPECT_TRUE(answer.answered()) << "the dialog never showed";
    EXPECT_TRUE(driven) << (dialog.rowTexts().size() > 2 ? dialog.rowTexts()[2] : "");
    const auto rebuilt = dialog.rebuiltEntry();
    ASSERT_EQ(rebuilt.size(), 3u);
    // IN2 is a new name, so it makes a third entry beside IN1 and OUT. B is the second of four
    // gates, so "5" stands at index 1 and the other gates stay empty.
    EXPECT_EQ(rebuilt[2].numbers, (std::vector<std::string>{"", "5", "", ""}));
}

TEST_F(partDialogWindows, TheFootprintBrowserFiltersByThePatternTyped) {
    // Builds the text of a small footprint library: a version line, an index and then the bodies.
    // Each index line gives a body's offset within the body area and its length. SOIC14 gets 0 and
    // 23, SO8 gets 23 and 20, R0805 gets 43 and 22.
    const auto library = [](const std::vector<std::string>& names, const char* trailing) {
        std::string index, area;
        for (const std::string& n : names) {
            const std::string body = "*footprint " + n + "\nbody\n";
            // `area.size()` is the offset of this body only as long as the body has not been
            // appended, so the index line is written first.
            index += "symloc " + n + " " + std::to_string(area.size()) + " " + std::to_string(body.size()) +
                     " " + trailing + "\n";
            area += body;
        }
        return "*version 16.6 0\n@index\n" + index + area;
    };
    tsn::test::writeFile(dir / "smd.flb", library({"SOIC14", "SO8", "R0805"}, "8 SMT"));
    tsn::test::writeFile(dir / "thru.flb", library({"DIP14", "DIP8"}, "14 THRU"));
    // The libraries are listed by path without the .flb extension that the files themselves carry.
    tsn::test::writeFile(dir / "NimbCapture.ini", "[Brevane]\n[WENDARO FOOTPRINTS]\nLIB1=\"" +
                                                      (dir / "smd").string() + "\"\nLIB2=\"" +
                                                      (dir / "thru").string() + "\"\n");
    // The configuration is loaded before the browser is built and run, so that the two libraries
    // are already known to it.
    cfgRegistry::global().load((dir / "NimbCapture.ini").string().c_str(), "Brevane");
    pfpliblist libraries;
    mgrFPBrowser browser(libraries);
    std::vector<std::string> shown;
    // The pattern is typed in lower case and still matches the upper-case names. The result is in
    // sorted order, with SO8 ahead of SOIC14 although the library lists them the other way round;
    // R0805 and the DIP names drop out.
    const std::vector<std::string> filtered{"SO8", "SOIC14"};
    win::DialogAnswer answer(raised([&](wxDialog& dlg) {
        wxDialog* d = &dlg;
        if (auto* name = dynamic_cast<wxTextCtrl*>(d->FindWindow(fpbid::name));
            name && d->FindWindow(dlgid::ok)) {
            typeInto(*name, "so*");
            // With a pattern in the name field, OK applies the filter and the browser stays open,
            // so its list can be read and photographed afterwards.
            clickOn(*d->FindWindow(dlgid::ok));
            win::settleUntil([&] { return browser.shown() == filtered; });
            // Copied while the browser is still open, so the check after `run()` sees the filtered
            // list whatever closing does to it.
            shown = browser.shown();
            win::saveShot(win::clientShot(*d), "footprint_browser_dialog.png");
        }
    }));
    browser.run();
    EXPECT_TRUE(answer.answered()) << "the browser never showed";
    EXPECT_EQ(shown, filtered);
}

} // namespace
} // namespace capture
