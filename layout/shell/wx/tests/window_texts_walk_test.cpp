// What a designer reads in NimbPCB's window at a common screen width, walked with keys and mouse
// under Xvfb: the route tools' hint about the DRC modes shows whole in the status line beside the
// DRC box, which a click opens, and the System Settings button; the View
// category's footprint buttons read right; the padstacks pane lists the footprint library's padstacks while
// the footprint editor is open and the board's again after it; each footprint that reaches the editor
// (the bar's list, the library pane's, Search's Add, New and the wizard) shows in the footprints and
// padstacks panes as the footprint reader reads it from its library; the board saved with Ctrl+S passes
// the record format's independent reader.
#include "footprint_rows.h"
#include "program_hand.h"

#include "pcb/footprints/wx/footprint_search_window.h"
#include "pcb/footprints/wx/library_pane_window.h"
#include "pcb/panes/padstacks_pane.h"
#include "pcb/panes/wx/lib_manager_bar_window.h"
#include "pcb/panes/wx/pane_windows.h"
#include "pcb/panes/wx/spreadsheet_window.h"
#include "pcb/shell/pane_places.h"
#include "pcb/shell/status_bar.h"
#include "pcb/shell/wx/status_bar_window.h"

#include "pcb/engine_state.h"

#include "platform/paths.h"

#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/thru_rec.h"

#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <map>

namespace pcb::wxui {
namespace {

// Where the padstacks pane's rows differ from the names the view's database gives those
// padstacks ("" none; "no rows" when it lists none).
std::string paneAgainstDatabase(ProgramFixture& f, int viewIndex) {
    std::map<int, std::string> names;
    {
        EngineCommand bracket(f.window().viewWindow(viewIndex).view());
        DbRec h;
        DbGet(&h);
        std::vector<uint8_t> r(boarddb::ThruRec::size);
        for (int id = 1; id <= h.padstackCount; ++id) {
            ThruGet(id, r.data());
            names[id] = NameStr(boarddb::getField(r.data(), boarddb::ThruRec::name));
        }
    }
    const panes::CPadstacksPane& pane = f.window().paneWindows().padstacks();
    std::string wrong;
    size_t rows = 0;
    for (size_t i = 0; i < pane.rowCount(); ++i) {
        const auto& row = pane.row(i);
        if (row.sub != 0)
            continue;
        ++rows;
        const std::string listed = row.cells[panes::CPadstacksPane::Name].text;
        if (names[row.id] != listed)
            wrong += " " + std::to_string(row.id) + ":" + listed + "!=" + names[row.id];
    }
    return rows == 0 ? "no rows" : wrong;
}

// A button of the footprint editor's library pane or of one of its dialogs clicked where it shows.
void clickButton(wxWindow& within, int id) {
    wxWindow* button = within.FindWindow(id);
    if (!button || !button->IsShownOnScreen()) {
        ADD_FAILURE() << "the button " << id << " does not show";
        return;
    }
    win::clickAt(*button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
    settleWindows();
}

// Text typed over what a dialog's field holds.
void typeIntoField(wxWindow& within, int id, const std::string& text) {
    auto* field = dynamic_cast<wxTextCtrl*>(within.FindWindow(id));
    if (!field || !win::giveFocus(*field)) {
        ADD_FAILURE() << "the field " << id << " takes no typing";
        return;
    }
    field->SelectAll();
    win::typeText(text);
    settleWindows(5);
}

// Whether the grid of a pane shows the text in its first column.
bool gridShows(panes::wxui::SpreadsheetWindow& sheet, const std::string& text) {
    wxGrid& grid = *sheet.grid();
    for (int r = 0; r < grid.GetNumberRows(); ++r)
        if (grid.GetCellValue(r, 0).utf8_string() == text)
            return true;
    return false;
}

// The footprint editor holds `name`: once the window is idle, the Footprints and Padstacks panes
// (with `byTabs` each brought to the front by a click on its tab) show it as the reader reads it
// from `library`.
void expectPanesShow(ProgramFixture& f, const std::string& name, const fs::path& library, bool byTabs = false) {
    fp::wxui::FootprintEditor& editor = *f.windows->footprintEditor();
    ASSERT_TRUE(win::settleUntil([&] { return editor.pane().session().currentFootprint() == name; }))
        << "the editor holds " << editor.pane().session().currentFootprint() << ", not " << name;
    settleWindows();
    platform::ui::DockingLayout& docking = f.window().docking();
    wxAuiNotebook* bottom = docking.notebook("bottom");
    ASSERT_NE(bottom, nullptr);
    panes::wxui::PaneWindows& panes = f.window().paneWindows();
    for (const int id : {paneid::Footprints, paneid::Padstacks}) {
        const int page = bottom->GetPageIndex(docking.pane(id));
        ASSERT_GE(page, 0) << id;
        if (byTabs) {
            ASSERT_TRUE(clickTab(*bottom, page)) << id;
        }
    }
    EXPECT_TRUE(gridShows(*panes.footprintsWindow(), name)) << name << " in the Footprints pane's grid";
    EXPECT_EQ(pcbshell::paneFootprintLines(panes.footprints(), panes.padstacks(), name),
              pcbshell::libraryFootprintLines(library, name))
        << name;
    EXPECT_FALSE(panes.padstacks().rowCount() == 0) << name << ": the Padstacks pane lists nothing";
}

// A line of the list clicked, then the arrow keys pressed until the selection reaches `name`:
// each line the selection passes loads its footprint, as a designer stepping through the list
// sees it. The click lands on whichever line shows at the top (the list keeps the footprint
// loaded last in sight), so the steps are counted from the line it selected.
void stepThroughList(wxListBox& list, const std::string& name) {
    ASSERT_TRUE(list.IsShownOnScreen() && list.GetClientSize().y > 10) << "the list does not show";
    const int target = list.FindString(name);
    ASSERT_GE(target, 0) << name << " is not listed";
    win::clickAt(list, wxPoint(12, 6));
    ASSERT_TRUE(win::settleUntil([&] { return list.GetSelection() != wxNOT_FOUND; }));
    for (int guard = 0; list.GetSelection() != target && guard < int(list.GetCount()); ++guard) {
        const int from = list.GetSelection();
        win::pressKey(from < target ? WXK_DOWN : WXK_UP);
        ASSERT_TRUE(win::settleUntil([&] { return list.GetSelection() != from; })) << "the key moved nothing";
    }
    settleWindows(5);
}

TEST(NimbPCBReadingWalk, TheRouteHintTheFootprintButtonsAndThePadstacksPaneReadRight) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    const std::string board = boardCopy(f.dir, "reading.qel");
    ASSERT_TRUE(f.start({board}));
    MainFrameWindow& w = f.window();
    pressKey(f, WXK_HOME);

    // At a common screen's width, in DRC Off Mode (a fresh window's).
    w.SetSize(0, 0, 1280, 900);
    settleWindows();

    // The pointer at the view's lower left corner: the coordinates read long.
    {
        wxWindow* view = f.design().window();
        wxUIActionSimulator().MouseMove(view->ClientToScreen(wxPoint(2, view->GetClientSize().y - 2)));
        settleWindows(5);
    }
    // F2 says which modes route: the whole sentence shows.
    pressKey(f, WXK_F2);
    auto* message = dynamic_cast<wxStaticText*>(w.statusBar().widgetOf(statusid::Message));
    ASSERT_NE(message, nullptr);
    const wxString hint = message->GetLabel();
    ASSERT_NE(hint.Find("DRC Warn Mode"), wxNOT_FOUND) << hint.utf8_string();
    settleWindows();
    EXPECT_TRUE(message->IsShownOnScreen());
    EXPECT_LE(message->GetTextExtent(hint).x, message->GetClientSize().x)
        << "the hint is cut at " << message->GetClientSize().x << " pixels, the pointer reading "
        << w.statusBar().widgetOf(statusid::Pointer)->GetLabel().utf8_string();
    EXPECT_TRUE(w.statusBar().widgetOf(statusid::DrcMode)->IsShownOnScreen())
        << "the box the hint names stays in the bar";
    EXPECT_TRUE(w.statusBar().widgetOf(statusid::SystemSettings)->IsShownOnScreen())
        << "and the System Settings button";
    for (const int id : {statusid::Message, statusid::DrcMode, statusid::SystemSettings}) {
        const wxRect r = w.statusBar().widgetOf(id)->GetRect();
        EXPECT_TRUE(wxRect(w.statusBar().GetClientSize()).Contains(r)) << id << " lies inside the bar";
    }
    f.artefact(w.statusBar(), "nimbpcb_route_hint_at_1280.png");
    // The box takes a click: its list opens and the keys choose the mode the hint names.
    {
        auto* box = dynamic_cast<wxComboBox*>(w.statusBar().widgetOf(statusid::DrcMode));
        ASSERT_NE(box, nullptr);
        wxUIActionSimulator sim;
        sim.MouseMove(box->ClientToScreen(wxPoint(box->GetSize().x / 2, box->GetSize().y / 2)));
        settleWindows(5);
        sim.MouseClick();
        settleWindows(20);
        sim.Char(WXK_UP);
        settleWindows(5);
        sim.Char(WXK_RETURN);
        settleWindows(20);
        EXPECT_EQ(box->GetStringSelection(), "DRC Warn Mode");
        EXPECT_EQ(f.frame().statusBar().selectedData(statusid::DrcMode), 115) << "the frame took the choice";
        pressKey(f, WXK_ESCAPE);
    }

    // View > Footprint Libraries: the footprint editor's category and the library's padstacks.
    EXPECT_EQ(paneAgainstDatabase(f, 0), "");
    ASSERT_TRUE(clickRibbonButton(w, ribboncat::View, 32786));
    ASSERT_EQ(f.frame().tabView().activeViewIndex(), 1);
    settleWindows();
    f.artefact(w, "nimbpcb_footprint_editor_padstacks.png");
    // A fresh installation's footprint editor opens on an empty library, which uses no padstack:
    // the board's are gone from the pane.
    const std::string inEditor = paneAgainstDatabase(f, 1);
    EXPECT_TRUE(inEditor.empty() || inEditor == "no rows") << inEditor;

    // Each way a footprint reaches the editor. The bar under the library pane: the sample library
    // clicked, then its footprints stepped through to DIP14.
    fp::wxui::FootprintEditor* editor = f.windows->footprintEditor();
    panes::wxui::LibManagerBarWindow* bar = f.windows->libraryBar();
    ASSERT_TRUE(editor && bar);
    const fs::path sample = platform::installRoot() / "Tessarine/1.1/library/sample.llb";
    ASSERT_GE(bar->libraryList()->FindString("sample"), 0);
    ASSERT_TRUE(bar->libraryList()->IsShownOnScreen());
    win::clickAt(*bar->libraryList(), wxPoint(12, 6));
    ASSERT_TRUE(win::settleUntil([&] { return bar->footprintList()->GetCount() >= 4; }));
    stepThroughList(*bar->footprintList(), "DIP14");
    expectPanesShow(f, "DIP14", sample, true);
    // The library pane's own list, which the bar leaves no room at this size: the sash between
    // them dragged down, then its footprints stepped through to DIP8.
    auto* split = dynamic_cast<wxSplitterWindow*>(bar->GetParent());
    ASSERT_NE(split, nullptr);
    const int sash = split->GetSashPosition() + split->GetSashSize() / 2, middle = split->GetClientSize().x / 2;
    win::dragFromTo(*split, wxPoint(middle, sash), wxPoint(middle, sash + 160));
    settleWindows();
    auto* paneFootprints = dynamic_cast<wxListBox*>(editor->window()->FindWindow(fp::wxui::idPaneFootprints));
    ASSERT_NE(paneFootprints, nullptr);
    stepThroughList(*paneFootprints, "DIP8");
    expectPanesShow(f, "DIP8", sample);
    f.artefact(w, "nimbpcb_footprint_editor_dip8.png");
    // Search...: footprints named like "c08*" in the configured libraries, Add.
    editor->host().script.whileShown = [](wxDialog& d) {
        if (d.GetTitle() != "Search Footprint")
            return;
        win::settle();
        clickButton(d, fp::wxui::idSearchName);
        typeIntoField(d, fp::wxui::idSearchNameText, "c08*");
        clickButton(d, fp::wxui::idSearchRun);
        clickButton(d, wxID_OK);
    };
    clickButton(*editor->window(), fp::wxui::idPaneSearch);
    expectPanesShow(f, "C0805", sample);
    // New... named PADS, saved with Save As... into a library made for it; then Wizard...'s
    // array over it (its first page as it opens), saved into that library.
    const fs::path made = f.dir / "made.llb";
    editor->host().script.choose = [&](const std::string&, const std::string&) { return made.string(); };
    editor->host().script.whileShown = [](wxDialog& d) {
        win::settle();
        if (d.GetTitle() == "Create New Footprint") {
            typeIntoField(d, fp::wxui::idFootprintName, "pads");
        } else if (d.GetTitle() == "Save Footprint As...") {
            typeIntoField(d, fp::wxui::idFootprintName, "PADS");
            clickButton(d, fp::wxui::idCreateLibrary);
        }
        clickButton(d, wxID_OK);
    };
    clickButton(*editor->window(), fp::wxui::idPaneNew);
    ASSERT_TRUE(win::settleUntil([&] { return editor->pane().session().currentFootprint() == "PADS"; }));
    clickButton(*editor->window(), fp::wxui::idPaneSaveAs);
    ASSERT_TRUE(fs::exists(made)) << (f.boxes.empty() ? "" : f.boxes.back());
    expectPanesShow(f, "PADS", made);
    const int padsBefore = int(f.window().paneWindows().footprints().rowCount());
    clickButton(*editor->window(), fp::wxui::idPaneWizard);
    clickButton(*editor->window(), fp::wxui::idPaneSave);
    expectPanesShow(f, "PADS", made, true);
    EXPECT_NE(int(f.window().paneWindows().footprints().rowCount()), padsBefore) << "the wizard's array shows";
    editor->host().script = {};
    ASSERT_TRUE(clickRibbonButton(w, ribboncat::FootprintEditor, 33048));
    ASSERT_EQ(f.frame().tabView().activeViewIndex(), 0);
    settleWindows();
    EXPECT_EQ(paneAgainstDatabase(f, 0), "") << "the board's again";
    // The footprint buttons' texts, as the View category shows them.
    clickRibbonTab(w, ribboncat::View);
    EXPECT_EQ(w.shownCategory(), ribboncat::View);
    f.artefact(w.ribbon(), "nimbpcb_view_category.png");
    for (const auto& category : ribbonCategories())
        for (const auto& panel : category.panels)
            for (const auto& e : panel.elements) {
                EXPECT_EQ(e.label.find("Libaries"), std::string::npos) << e.label;
                EXPECT_EQ(e.label.find("Foorptint"), std::string::npos) << e.label;
            }
    pressKey(f, 's', wxMOD_CONTROL);
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", board});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace
} // namespace pcb::wxui
