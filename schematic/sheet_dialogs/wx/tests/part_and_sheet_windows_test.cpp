// Place Part and Copy Sheet as windows under Xvfb: the part search fills the list through the
// toolkit's queue, a filter typed and applied, a part picked; and a designer's walk in the
// program's window that copies a sheet through Copy Page and saves with Ctrl+S, the saved file
// read by the independent reader; and Copy Part run from the Parts pane beside the part
// editor, the library it wrote read by the outside readers.
#include "capture/cfg_keys.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/part_chooser.h"
#include "capture/liblist.h"
#include "capture/schematic.h"
#include "capture/sheet_dialogs/copy_sheet.h"
#include "capture/sheet_dialogs/editor_part_choice.h"
#include "capture/sheet_dialogs/place_part.h"
#include "capture/sheet_dialogs/wx/sheet_dialog_windows.h"
#include "capture/shell/main_frame.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "example_design.h"
#include "schematic_file_check.h"
#include "window_walk.h"
#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

namespace fs = std::filesystem;

// The event is handled before this returns, so whatever the button does, closing the dialog
// included, has been done by then. The button's enabled state is not consulted, so a test that
// cares about it checks it separately. An id the dialog does not have is ignored.
void clickButton(wxWindow& dlg, int id) {
    if (wxWindow* b = dlg.FindWindow(id)) {
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(b);
        b->ProcessWindowEvent(press);
    }
}

// The row is matched whole and by case, so "LM358" does not pick "LM358_1". `SetSelection` sends
// no event in wx, so the event a user's click would cause is sent by hand with the row number;
// without it the dialog would not learn of the choice. A text not in the list changes nothing.
void chooseRow(wxListBox& list, const std::string& text) {
    const int row = list.FindString(wxString::FromUTF8(text), true);
    if (row == wxNOT_FOUND)
        return;
    list.SetSelection(row);
    wxCommandEvent pick(wxEVT_LISTBOX, list.GetId());
    pick.SetEventObject(&list);
    pick.SetInt(row);
    list.ProcessWindowEvent(pick);
}

TEST(PartAndSheetWindows, PlacePartListsTheLibrariesAndTakesAFilteredPart) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    // wx owns the handler once it is added, so it is not deleted here.
    wxImage::AddHandler(new wxPNGHandler);
    tsn::test::TempDir dir{"capture-place-window-"};
    for (const char* f : {"preamp.slb", "preamp.plb"})
        fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    symbolLibraryManager().insertByName("preamp.slb", false, false, dir.path().string().c_str());
    installWxDialogs();
    // The search's messages reach the window through the queue set up here, so the list fills only
    // while events are being handled. That is why the steps below wait with `settleUntil` and do
    // not read the list at once.
    wxui::installSheetDialogWindows();
    // This is kept outside the dialog and outlives it, so a library remembered by an earlier test
    // is cleared before the dialog opens.
    CPlacePartDlg::lastPlacePartLibrary().clear();

    CPlacePartDlg dlg;
    unsigned listedFirst = 0, listedAfter = 0;
    bool okEnabled = false, logicOk = false;
    std::string footprint;
    // `dlg.run()` blocks until the dialog ends, so the steps are queued first and run inside its
    // modal loop, when the window exists. The locals captured by reference stay valid because this
    // function is still waiting in `run()`.
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        auto* list = window ? dynamic_cast<wxListBox*>(window->FindWindow(placeid::parts)) : nullptr;
        auto* pattern =
            window ? dynamic_cast<wxTextCtrl*>(window->FindWindow(placeid::namePattern)) : nullptr;
        if (!list || !pattern) {
            // With a control missing the dialog is still ended, or `run()` would never return and
            // the test would hang.
            if (window)
                window->EndModal(dlgid::cancel);
            return;
        }
        // Both conditions are needed: before the search has begun, `searching()` can be false
        // while the list is still empty.
        win::settleUntil([&] { return !dlg.searching() && list->GetCount() > 0; });
        listedFirst = list->GetCount();
        // `SetValue` on a text control sends its own text event, so unlike the list row the
        // pattern needs no event made by hand. The filter is applied only by the button.
        pattern->SetValue("LM*");
        settle(5);
        clickButton(*window, placeid::apply);
        // At least eight rows were listed before, so a count of one can only come from the
        // filtered search and not from the old list.
        win::settleUntil([&] { return !dlg.searching() && list->GetCount() == 1; });
        listedAfter = list->GetCount();
        chooseRow(*list, "LM358");
        settle(5);
        if (auto* text = dynamic_cast<wxStaticText*>(window->FindWindow(placeid::footprint)))
            footprint = text->GetLabel().utf8_string();
        // OK is read from the window and from the dialog's own state, since the two are separate
        // and a change in one has to reach the other.
        okEnabled = window->FindWindow(dlgid::ok)->IsEnabled();
        logicOk = dlg.isItemEnabled(dlgid::ok);
        window->Update();
        clientShot(*window, tsn::test::artefactDir() / "nimbcapture_place_part.png");
        clickButton(*window, dlgid::ok);
    });
    const int result = dlg.run();
    // The library managers are shared by the whole process and are emptied so that the next test
    // starts without these libraries. The dialog's answers are still read below, because `dlg`
    // itself lives to the end of the test.
    removeWxDialogs();
    symbolLibraryManager().deleteAllLibraries();
    packageLibraryManager().deleteAllLibraries();
    EXPECT_EQ(result, dlgid::ok);
    EXPECT_GE(listedFirst, 8u) << "every name and alias of the library";
    EXPECT_EQ(listedAfter, 1u);
    EXPECT_TRUE(logicOk);
    EXPECT_TRUE(okEnabled) << "the window shows OK enabled once a part is previewed";
    EXPECT_EQ(footprint, "DIP8, SO8");
    EXPECT_EQ(dlg.partName, "LM358");
    EXPECT_EQ(dlg.libraryName, "preamp");
}

// A designer's walk: Copy Page from the menu copies the sheet shown under a new title at the
// end and shows it; Ctrl+S saves, and the outside reader finds the copy in the saved index.
TEST(PartAndSheetWindows, ASheetCopiedInTheProgramReachesTheSavedFile) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    tsn::test::TempDir dir{"capture-copy-window-"};
    // The setting belongs to the whole process. It is copied into a string of its own, so it can
    // be put back at the end whatever the program does to it meanwhile.
    const std::string backupWas = cfg::BACKUP.c_str();
    // A message box would stop the walk with nobody there to press a button, so each one is
    // answered by the sink.
    const platform::MessageBoxSink sinkWas = platform::setMessageBoxSink(
        [](const platform::MessageBoxRequest& r) { return platform::unattendedAnswer(r); });
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = openPreampWindow(app, dir.path(), frame);
    ASSERT_NE(child, nullptr);
    installWxDialogs();
    schematic* design = child->document().getSchematic();
    const std::vector<std::string> before = design->pageNames();
    ASSERT_EQ(before.size(), 3u);
    // Pages are numbered from 1 while `before` is indexed from 0, so page 2 is `before[1]`, the
    // name the dialog should offer.
    child->view().showPage(2);
    settle(5);

    bool answered = false;
    int ticks = 0;
    std::string selectedRow;
    wxTimer answer;
    // The menu command below does not return while Copy Sheet is open, so a timer firing inside
    // the modal loop finds the dialog by its title and answers it.
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* dlg = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsShown() && d->GetTitle() == "Copy Sheet")
                dlg = d;
        // Ticks count only while the dialog is there, because `++ticks` is not reached without it.
        // The first two ticks that see it return and the third goes on, about 300 ms after the
        // first at 150 ms a tick, which gives the window time to be drawn.
        if (!dlg || ++ticks < 3)
            return;
        // Stopped before anything else, since `settle` below handles events and a further tick
        // would enter this handler again.
        answer.Stop();
        answered = true;
        auto* title = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(copysheetid::title));
        // A list without a selection gives -1, which must be ruled out before the cast to unsigned
        // turns it into a huge row number.
        if (auto* list = dynamic_cast<wxListBox*>(dlg->FindWindow(copysheetid::sheets));
            list && list->GetSelection() >= 0)
            selectedRow = list->GetString(static_cast<unsigned>(list->GetSelection())).utf8_string();
        if (title) {
            // The typed keys go to whichever window has the focus, so the title field takes it
            // first. They arrive as events, and the wait lets the last letter land before the
            // picture and OK.
            title->SetFocus();
            settle(5);
            win::typeText("Second copy");
            win::settleUntil([&] { return title->GetValue() == "Second copy"; });
            dlg->Update();
            clientShot(*dlg, tsn::test::artefactDir() / "nimbcapture_copy_sheet.png");
        }
        clickButton(*dlg, dlgid::ok);
    });
    // Started before the command, which comes back only after the dialog has closed. The second
    // `Stop` below covers the case where the dialog never appeared; the ASSERT after it then
    // reports that.
    answer.Start(150);
    frame->ProcessCommand(toolkitId(cmd::copyPage));
    settle(10);
    answer.Stop();
    ASSERT_TRUE(answered) << "Copy Sheet opened";
    EXPECT_EQ(selectedRow, "    " + before[1]) << "the sheet shown is offered first";
    std::vector<std::string> expected = before;
    // The copy goes behind the last sheet: with three sheets before, the new one is the fourth, so
    // the view must stand on page 4.
    expected.push_back("Second copy");
    EXPECT_EQ(design->pageNames(), expected);
    EXPECT_EQ(child->view().currentPageNumber(), 4) << "the copy is shown";

    // Ctrl+S is sent as a key press, so the drawing has to hold the focus for the program to
    // receive it.
    child->drawWindow().SetFocus();
    settle(5);
    win::pressKey('S', wxMOD_CONTROL);
    settle();
    const tsn::test::ToolResult checked = test::checkSchematicFile(dir.path() / "preamp.sch");
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    // The blank before and the line end after the name hold the match to the end of an output
    // line, so "Second copy" is not found in a longer title such as "Second copy 2".
    for (const std::string& name : expected)
        EXPECT_NE(checked.output.find(" " + name + "\n"), std::string::npos) << checked.output;

    removeWxDialogs();
    // The program is closed and its events are handled before the sink goes back, so a question
    // asked on the way out is still answered.
    frame->ProcessCommand(toolkitId(cmd::appExit));
    settle();
    platform::setMessageBoxSink(sinkWas);
    cfg::BACKUP.set(backupWas.c_str());
}

} // namespace
} // namespace capture

#include "capture/capture_controls/wx/control_windows.h"
#include "capture/sheet_dialogs/attribute_table.h"
#include "capture/dialogs/select_list.h"
#include "capture/schematic.h"
#include "capture/sheet_dialogs/copy_part.h"
#include "capture/sheet_dialogs/replace_part.h"
#include "capture/string_table.h"
#include "capture/sheet_dialogs/part_print.h"
#include "capture/sheet_dialogs/window_options.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include <wx/dcclient.h>
#include <wx/stattext.h>

#include <algorithm>

namespace capture {
namespace {

// Runs a dialog as a window, photographs it once it is up, then lets `drive` act and end it.
int photographed(dialog& dlg, const char* shot, const std::function<void(wxDialog&)>& drive) {
    // `drive` has to end the dialog, because `run()` returns only then. The closure keeps its own
    // copy of `drive` but only a reference to the dialog, which is valid as long as this function
    // waits in `run()`.
    wxTheApp->CallAfter([&dlg, shot, drive] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        if (!window)
            return;
        // Pending events are handled and the window is repainted before the picture is taken, so
        // the picture shows the dialog complete.
        settle(10);
        window->Update();
        clientShot(*window, tsn::test::artefactDir() / shot);
        drive(*window);
    });
    return dlg.run();
}

// The smaller dialogs as windows: each shows its state and takes a click.
TEST(PartAndSheetWindows, TheOtherDialogsOpenAsWindows) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    installWxDialogs();
    wxui::installControlWindows();
    tsn::test::TempDir dir{"capture-more-windows-"};
    for (const char* f : {"preamp.slb", "preamp.plb"})
        fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    symbolLibraryManager().insertByName("preamp.slb", false, false, dir.path().string().c_str());
    libraryRef library = symbolLibraryManager().libraryAt("preamp.slb");
    ASSERT_NE(library, nullptr);
    symdef* amplifier = nullptr;
    // The cast to a reference throws if the library is of another type. `amplifier` starts as
    // null, so a symbol that is not found is caught by the ASSERT before the table is set up with
    // it.
    dynamic_cast<symlib&>(*library).findSymbol("LM358", &amplifier);
    ASSERT_NE(amplifier, nullptr);

    CAttributeTableDlg table;
    table.setup(amplifier, nullptr, nullptr);
    unsigned tableRows = 0;
    // -1 stands for no row, so a grid that is never found leaves it unchanged and fails the check
    // for row 1.
    int chosenRow = -1;
    photographed(table, "nimbcapture_properties_table.png", [&](wxDialog& w) {
        // The id belongs to the place the grid sits in, not to the grid itself, so the grid is
        // looked for among that window's children, after checking that there are some.
        if (wxWindow* place = w.FindWindow(attrtableid::rows); place && !place->GetChildren().empty())
            if (auto* grid = dynamic_cast<wxGrid*>(place->GetChildren().front())) {
                tableRows = static_cast<unsigned>(grid->GetNumberRows());
                // A row chosen in the grid is the dialog's selected property.
                grid->SetGridCursor(1, 1);
                settle(5);
                // Read from the dialog and not from the grid, after the events are handled: the
                // cursor was moved to row 1, the second row, and the dialog must have followed.
                chosenRow = table.grid().selected();
            }
        clickButton(w, dlgid::cancel);
    });
    EXPECT_EQ(static_cast<int32_t>(tableRows), amplifier->attrs.count());
    EXPECT_EQ(chosenRow, 1);

    // OK is pressed with nothing changed, so the dialog must give back exactly the library and the
    // name it was opened with.
    CCopyPartDlg copy("preamp.slb", "LM358_1");
    EXPECT_EQ(photographed(copy, "nimbcapture_copy_part.png", [](wxDialog& w) { clickButton(w, dlgid::ok); }),
              dlgid::ok);
    EXPECT_EQ(copy.libraryFile, "preamp.slb");
    EXPECT_EQ(copy.partName, "LM358_1");

    symPrintOptions options;
    options.zoomText = "100";
    options.currentSymbolOnly = 1;
    mgrPrSym print(library.get(), options);
    // The test supplies the printer's name, so the dialog shows the same text on every machine.
    print.currentPrinter = [] { return std::string("PDF on file"); };
    EXPECT_EQ(
        photographed(print, "nimbcapture_part_print.png", [](wxDialog& w) { clickButton(w, dlgid::ok); }),
        dlgid::ok);
    pageMargins margins{'m', "10", "10", "10", "10"};
    mgrPage page(margins);
    photographed(page, "nimbcapture_page_setup.png", [](wxDialog& w) { clickButton(w, dlgid::cancel); });

    // Nothing is chosen before OK, so the command checked afterwards is the dialog's default.
    CArrangeWindowsDlg arrange;
    photographed(arrange, "nimbcapture_arrange_windows.png", [](wxDialog& w) { clickButton(w, dlgid::ok); });
    EXPECT_EQ(arrange.windowCommand, cmd::tileHorizontally);
    CAutoRefDesDlg numbering(nullptr);
    photographed(numbering, "nimbcapture_auto_reference_designators.png",
                 [](wxDialog& w) { clickButton(w, dlgid::cancel); });

    // Replace Part's From Library button shows its whole text; the list selection dialog shows a
    // prompt a sentence long whole, on the two lines of its label.
    {
        // The design is declared before the dialog that works on it, so the dialog is destroyed
        // first.
        schematic design;
        ASSERT_EQ(design.createNew((dir.path() / "replace.sch").string().c_str()), 0);
        CReplacePartDlg replace({}, &design, 1, design.addPage());
        // Both sizes start at zero. If the button is not found, `given.x` stays 0 and the first
        // check below reports it.
        wxSize needed, given;
        photographed(replace, "nimbcapture_replace_part.png", [&](wxDialog& w) {
            if (wxWindow* button = w.FindWindow(repid::fromLibrary)) {
                // The text is measured with the font the button itself uses; another font would
                // give another width. The width needed is that of the widest line, and the height
                // is the sum of all lines.
                wxClientDC dc(button);
                dc.SetFont(button->GetFont());
                for (const wxString& line : wxSplit(button->GetLabel(), '\n')) {
                    needed.x = std::max(needed.x, dc.GetTextExtent(line).x);
                    needed.y += dc.GetCharHeight();
                }
                given = button->GetSize();
            }
            clickButton(w, dlgid::cancel);
        });
        EXPECT_GT(given.x, 0) << "the button is there";
        // Eight pixels of the width and four of the height are left for the button's edges: in a
        // button 100 wide no line may be wider than 92.
        EXPECT_LE(needed.x, given.x - 8) << "From Library's text fits inside its button";
        EXPECT_LE(needed.y, given.y - 4);
    }
    {
        static const resString texts[] = {{59001, "Select a footprint from the list and then press <OK>."},
                                          {59002, "Footprint Browser"}};
        // The dialog is given numbers and not texts, so both strings are registered under their
        // numbers before it is built.
        addResStrings(texts);
        mgrSelectList list(59001, 59002);
        wxArrayString lines;
        int widest = 0, width = 0, tall = 0, height = 0;
        photographed(list, "nimbcapture_list_selection.png", [&](wxDialog& w) {
            if (auto* prompt = dynamic_cast<wxStaticText*>(w.FindWindow(mgrSelectList::promptLabel))) {
                wxClientDC dc(prompt);
                dc.SetFont(prompt->GetFont());
                // The label holds its line breaks as characters, so splitting it gives the lines
                // as shown. `widest` and `tall` are what these lines need, and `width` and
                // `height` are what the label has.
                lines = wxSplit(prompt->GetLabel(), '\n');
                for (const wxString& line : lines)
                    widest = std::max(widest, dc.GetTextExtent(line).x);
                width = prompt->GetSize().x;
                tall = static_cast<int>(lines.size()) * dc.GetCharHeight();
                height = prompt->GetSize().y;
            }
            clickButton(w, dlgid::cancel);
        });
        // A line break takes the place of a blank, so joining the lines with blanks must give the
        // whole sentence back. A lost word or a label that was not found shows up here.
        wxString joined;
        for (const wxString& line : lines)
            joined += (joined.empty() ? "" : " ") + line;
        EXPECT_EQ(joined, "Select a footprint from the list and then press <OK>.");
        EXPECT_LE(widest, width) << "no line cut at the label's width";
        // Two pixels are allowed for rounding: two lines of 15 pixels need 30, and a label 28 high
        // still passes.
        EXPECT_LE(tall, height + 2) << "every line shows";
    }

    removeWxDialogs();
    symbolLibraryManager().deleteAllLibraries();
    packageLibraryManager().deleteAllLibraries();
}

} // namespace
} // namespace capture

#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/schitem.h"
#include "capture/sheet_dialogs/copy_part.h"
#include "capture/shell/sched_view.h"

namespace win = tsn::test::window;

namespace capture {
namespace {

// A designer's walk from the Parts pane: Find Part opens Place Part in its find mode, the part
// is filtered and chosen there and handed on with Place Part; it follows the pointer into the
// sheet, a click puts it down, Ctrl+S saves, and the outside reader reads the saved file.
// The program's window on a copy of the example with the Parts pane, the editor and the sheet
// dialogs installed as the program installs them.
struct placeWalk : ::testing::Test {
    // The order follows the program's own start: the window is made, the editor, panes and dialogs
    // are installed, and only then does `InitInstance` open the design, so they are all there when
    // its window comes up.
    void SetUp() override {
        ASSERT_TRUE(session.ok()) << "no display";
        wxImage::AddHandler(new wxPNGHandler);
        sinkWas = platform::setMessageBoxSink(
            [](const platform::MessageBoxRequest& r) { return platform::unattendedAnswer(r); });
        // Settings belong to the whole process, so the grid's value is kept here and put back in
        // `TearDown`.
        gridWas = cfg::GRIDON.value;
        cfg::GRIDON.value = 0;
        for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
            fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
        fs::create_directories(dir.path() / "backups");
        // wx windows are destroyed by wx and not with `delete`, so the fixture holds a bare
        // pointer and closes the program in `TearDown`.
        frame = new CMainFrame(app);
        installEditor(*frame);
        installPanes(*frame);
        installWxDialogs();
        wxui::installSheetDialogWindows();
        CPlacePartDlg::lastPlacePartLibrary().clear();
        app.setHost(frame);
        frame->SetSize(0, 0, 1200, 860);
        frame->Show();
        const auto ini = dir.path() / "capture.ini";
        // The settings file points backups and libraries into the temporary directory, so the walk
        // reads and writes its own copies and leaves the example alone.
        tsn::test::writeFile(ini, "[ZUDUZI]\nBACKUP=" + (dir.path() / "backups").string() + "\nLIBPATH=" +
                                      dir.path().string() + "\n[PART LIBS]\nLIB1=preamp [.slb , .plb]\n");
        ASSERT_TRUE(app.InitInstance({"-i", ini.string(), (dir.path() / "preamp.sch").string()}));
        settle(30);
        child = frame->activeChild();
        ASSERT_NE(child, nullptr);
        // The predicate accepts only a `CPartsPane`, so the `static_cast` of the pane found is
        // sound; a null result is caught by the ASSERT.
        parts = static_cast<CPartsPane*>(
            frame->showDockedPane([](wxWindow* w) { return dynamic_cast<CPartsPane*>(w) != nullptr; }));
        ASSERT_NE(parts, nullptr);
        // The pane fills from a search that is still running when the window appears. Each test
        // starts only when the libraries are listed and no search is under way.
        ASSERT_TRUE(win::settleUntil(
            [&] { return parts->libraryList().GetCount() == 2 && !parts->model().searching(); }));
    }
    void TearDown() override {
        // This also runs when `SetUp` stopped early, so `frame` may still be null. The two dialog
        // hooks are cleared because they outlive the fixture, and the sink goes back only after
        // the program has closed.
        removeWxDialogs();
        if (frame)
            frame->ProcessCommand(toolkitId(cmd::appExit));
        settle();
        findPartDialog() = nullptr;
        copyPartDialog() = {};
        platform::setMessageBoxSink(sinkWas);
        cfg::GRIDON.value = gridWas;
    }

    // Runs `open`, which opens Place Part modally; the dialog, once it lists LM358, takes it
    // with the button `take`. The dialog's caption, empty when it never listed the part.
    std::string pickInPlacePart(const std::function<void()>& open, int take, const std::string& shot) {
        std::string caption;
        wxTimer answer;
        // `open` does not return while the dialog is up, so the timer looks every 100 ms for a
        // modal dialog that already lists LM358. Until then a tick does nothing, which also waits
        // out the search.
        answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxDialog* dlg = platform::ui::openModalDialog();
            auto* list = dlg ? dynamic_cast<wxListBox*>(dlg->FindWindow(placeid::parts)) : nullptr;
            if (!list || list->FindString("LM358", true) == wxNOT_FOUND)
                return;
            // Stopped before the row is chosen, because `settle` handles events and a later tick
            // would choose and press a second time. The caption is read before the button closes
            // the window.
            answer.Stop();
            caption = dlg->GetTitle().utf8_string();
            chooseRow(*list, "LM358");
            settle(5);
            dlg->Update();
            clientShot(*dlg, tsn::test::artefactDir() / shot);
            clickButton(*dlg, take);
        });
        answer.Start(100);
        open();
        settle(10);
        answer.Stop();
        return caption;
    }

    // The part in the place tool put down in the middle of the window, the design saved with
    // Ctrl+S: the saved file holds it, and the independent reader reads the file.
    void placeInTheMiddleAndSave() {
        editorBinding* editor = editorOf(*child);
        ASSERT_NE(editor, nullptr);
        // The part must already be in the place tool when the dialog has closed; without it the
        // clicks below would place nothing.
        ASSERT_EQ(editor->act().getState()->mode, actmode::placeItems) << "the part went to the place tool";
        page* pg = child->view().currentPage();
        ASSERT_NE(pg, nullptr);
        const size_t before = visibleItems(pg->parts).size();
        walkingHand hand;
        hand.window = &child->drawWindow();
        zpoint origin{}, extent{};
        child->drawWindow().env().getVisibleArea(&origin, &extent);
        // The middle is the visible origin plus half the extent: from (100, 200) with an extent of
        // 800 by 600 it is (500, 500). It is then snapped as the view snaps points, so the part is
        // looked for where it really lands.
        const zpoint at = schView::snapPoint({origin.x + extent.x / 2, origin.y + extent.y / 2});
        hand.clickAt(at);
        hand.doubleClickAt(at);
        pg = child->view().currentPage();
        // At least one more part is asked for, not exactly one, because a click and a double click
        // are both sent to the same point.
        ASSERT_GE(visibleItems(pg->parts).size(), before + 1) << "the placed part";
        schitem* placed = nullptr;
        // The name alone is not enough, since the sheet may already hold an LM358, so the part
        // must also lie within 10 units of the click across: with `at.x` 500, from 490 to 510. If
        // several fit, the last in the list is taken. Items without a symbol are skipped.
        for (schitem* it : visibleItems(pg->parts))
            if (it->getSymbol() && std::string(it->getSymbol()->name()) == "LM358" &&
                std::abs(it->getPos()->x - at.x) <= 10)
                placed = it;
        ASSERT_NE(placed, nullptr);
        hand.key('S', wxMOD_CONTROL);
        const auto file = dir.path() / "preamp.sch";
        // The expected text is built from the part in memory: id 41 at (500, 320) gives "part 41
        // LM358 500 320". Finding it in the file shows that this very part was saved and not just
        // another LM358.
        const std::string line = "part " + std::to_string(placed->id) + " LM358 " +
                                 std::to_string(placed->getPos()->x) + " " +
                                 std::to_string(placed->getPos()->y);
        EXPECT_NE(tsn::test::readFile(file).find(line), std::string::npos) << line;
        const tsn::test::ToolResult checked = test::checkSchematicFile(file);
        EXPECT_EQ(checked.exitCode, 0) << checked.output;
    }

    // Declared first and so destroyed last: the program object and the other members go while the
    // toolkit is still up.
    platform::ui::ToolkitSession session;
    platform::MessageBoxSink sinkWas;
    int64_t gridWas = 0;
    tsn::test::TempDir dir{"capture-place-walk-"};
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = nullptr;
    CPartsPane* parts = nullptr;
};

TEST_F(placeWalk, APartFoundFromThePartsPaneIsPlacedAndSaved) {
    wxButton* find = parts->commandButton(partscmd::findPart);
    ASSERT_NE(find, nullptr);
    // The pane is told to look again on every round, since its button is enabled only when it
    // refreshes its state.
    ASSERT_TRUE(win::settleUntil([&] {
        parts->changed();
        return find->IsEnabled();
    })) << "Find Part is there once its dialog is";
    const std::string caption = pickInPlacePart(
        [&] {
            wxCommandEvent press(wxEVT_BUTTON, find->GetId());
            press.SetEventObject(find);
            find->ProcessWindowEvent(press);
        },
        placeid::placeAndClose, "nimbcapture_find_part.png");
    // The caption tells which way Place Part was opened: Find Part and Get New Part use the same
    // dialog under different captions.
    EXPECT_EQ(caption, "Search for a specific Part based on certain criteria")
        << "Place Part listed the library";
    // After the part is handed on, the pane itself moves to the part's library, and its new search
    // has to end before the sheet is clicked.
    EXPECT_TRUE(win::settleUntil(
        [&] { return parts->model().selectedLibraryName() == "preamp" && !parts->model().searching(); }));
    placeInTheMiddleAndSave();
}

// A designer's walk: with the part editor on LM358, Copy Part in the Parts pane opens the Copy
// Part dialog with the editor's library chosen; another library picked and a name typed, OK
// writes the part into that library, where the outside readers read it; the part editor goes
// there to edit the copy, and the pane shows it in that library's list.
TEST_F(placeWalk, CopyPartFromThePartsPaneWritesThePartIntoTheChosenLibrary) {
    fs::copy_file(tsn::test::projectDir() / "examples/digital/digital.slb", dir.path() / "digital.slb");
    // The settings file names only the preamp library, so the target library is added to the
    // running program by hand.
    symbolLibraryManager().insertByName("digital.slb", false, false, dir.path().string().c_str());
    CSymFrame* editorWindow = openPartEditorWindow(frame, (dir.path() / "preamp.slb").string(), "LM358");
    ASSERT_NE(editorWindow, nullptr);
    editorWindow->SetSize(700, 0, 500, 400); // beside the pane
    // The activation is sent directly, so the editor counts as the active one without depending on
    // the window system to activate it.
    wxActivateEvent activated(wxEVT_ACTIVATE, true);
    editorWindow->GetEventHandler()->ProcessEvent(activated);
    wxButton* copy = parts->commandButton(partscmd::copyPart);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(win::settleUntil([&] {
        parts->changed();
        return copy->IsEnabled() && !parts->model().searching();
    })) << "Copy Part is there with a part previewed in the editor's library";
    // The editor's library chosen in the pane, and LM358 in its list, as the part to copy.
    ASSERT_TRUE(win::settleUntil(
        [&] { return parts->libraryList().GetCount() == 2 && !parts->model().searching(); }));
    chooseRow(parts->libraryList(), "preamp");
    // Choosing a library starts a new search. The row count is part of the wait, so the loop below
    // does not look through a list that is still empty.
    ASSERT_TRUE(win::settleUntil([&] {
        return parts->model().selectedLibraryName() == "preamp" && !parts->model().searching() &&
               parts->model().partRowCount() > 0;
    }));
    wxDataViewCtrl& list = parts->partList();
    int row = -1;
    for (int i = 0; i < parts->model().partRowCount(); ++i)
        if (parts->model().partText(i) == "LM358")
            row = i;
    ASSERT_GE(row, 0);
    auto* listModel = dynamic_cast<wxDataViewVirtualListModel*>(list.GetModel());
    ASSERT_NE(listModel, nullptr);
    // The list is virtual, so a row has no stored item of its own; the model turns the row number
    // into the item that the control's calls expect.
    const wxDataViewItem item = listModel->GetItem(static_cast<unsigned>(row));
    // A row scrolled out of sight has no rectangle to click, so it is brought into view first and
    // its height is checked.
    list.EnsureVisible(item);
    settle(5);
    const wxRect rect = list.GetItemRect(item);
    ASSERT_GT(rect.height, 0);
    // A real mouse click, 20 pixels into the row and at half its height: a row at (0, 40) that is
    // 18 high is clicked at (20, 49).
    win::clickAt(*list.GetMainWindow(), rect.GetPosition() + wxPoint(20, rect.height / 2));
    ASSERT_TRUE(win::settleUntil([&] { return parts->model().selectedPart() == row; }));
    ASSERT_EQ(parts->model().partText(row), "LM358");

    std::string proposed, chosenAtFirst;
    bool answered = false;
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* dlg = platform::ui::openModalDialog();
        auto* library = dlg ? dynamic_cast<wxComboBox*>(dlg->FindWindow(copypartid::library)) : nullptr;
        auto* name = dlg ? dynamic_cast<wxTextCtrl*>(dlg->FindWindow(copypartid::name)) : nullptr;
        if (!library || !name)
            return;
        answer.Stop();
        answered = true;
        // Both proposals are read before the test changes them, as they are what the dialog
        // offered on opening.
        proposed = name->GetValue().utf8_string();
        chosenAtFirst = library->GetValue().utf8_string();
        const int entry = library->FindString("digital");
        library->SetSelection(entry);
        // Selecting an entry from code sends no event in wx, so the pick is announced by hand;
        // `SetValue` on the name field sends its own.
        wxCommandEvent pick(wxEVT_COMBOBOX, library->GetId());
        pick.SetEventObject(library);
        pick.SetInt(entry);
        library->ProcessWindowEvent(pick);
        name->SetValue("OPAMP2");
        settle(5);
        dlg->Update();
        clientShot(*dlg, tsn::test::artefactDir() / "nimbcapture_parts_pane_copy_part.png");
        clickButton(*dlg, dlgid::ok);
    });
    answer.Start(100);
    wxCommandEvent press(wxEVT_BUTTON, copy->GetId());
    press.SetEventObject(copy);
    copy->ProcessWindowEvent(press);
    settle(10);
    answer.Stop();
    ASSERT_TRUE(answered) << "the Copy Part dialog opened";
    EXPECT_EQ(proposed, "LM358_1");
    EXPECT_EQ(chosenAtFirst, "preamp") << "the edited part's library";

    const std::string reader =
        (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string();
    const auto read =
        tsn::test::runTool({tsn::test::pythonProgram(), reader, (dir.path() / "digital.slb").string()});
    EXPECT_EQ(read.exitCode, 0) << read.output;
    // The blank after the name ends the match, so a symbol called OPAMP20 would not pass for
    // OPAMP2.
    EXPECT_NE(read.output.find("symbol OPAMP2 "), std::string::npos) << read.output;
    const std::string checker =
        (tsn::test::projectDir() / "schematic/library/tests/check_library_file.py").string();
    // Only digital.slb was copied into the directory, so the digital.plb read here was written
    // during the walk.
    const auto checked =
        tsn::test::runTool({tsn::test::pythonProgram(), checker, (dir.path() / "digital.plb").string()});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    // The row must begin with OPAMP2 but may show more after it. The selection is tested first,
    // since without a selected part there is no row to read.
    EXPECT_TRUE(win::settleUntil([&] {
        const partsPaneModel& m = parts->model();
        return !m.searching() && m.selectedLibraryName() == "digital" && m.selectedPart() >= 0 &&
               m.partText(m.selectedPart()).rfind("OPAMP2", 0) == 0;
    })) << "the pane shows the copy in the library it went to";
    EXPECT_EQ(editorWindow->editor().state.symbolName(), "OPAMP2") << "the editor edits the copy there";
    EXPECT_EQ(std::filesystem::path(editorWindow->editor().state.libraryPath()).filename(), "digital.slb");
    // wx puts off the deletion of a top-level window, so the events are handled here and the
    // editor is gone before `TearDown` closes the program.
    editorWindow->Destroy();
    settle();
}

// Get New Part (Ctrl+G in the page) chooses the part in Place Part, as the program installs it.
TEST_F(placeWalk, GetNewPartChoosesInPlacePartAndThePartIsPlacedAndSaved) {
    // The hook outlives the test, so its former value is copied and put back as soon as the dialog
    // has closed, before the part is placed.
    const partChooserHook was = installedPartChooser();
    installedPartChooser() = chooseEditorPart;
    walkingHand hand;
    hand.window = &child->drawWindow();
    // Here the part is taken with OK, not with the Place Part button of the find mode, yet it must
    // reach the same place tool.
    const std::string caption =
        pickInPlacePart([&] { hand.key('G', wxMOD_CONTROL); }, dlgid::ok, "nimbcapture_get_new_part.png");
    installedPartChooser() = was;
    EXPECT_EQ(caption, "Add Part From Library") << "Place Part listed the library";
    placeInTheMiddleAndSave();
}

} // namespace
} // namespace capture
