// The library manager bar's window under Xvfb over NimbPCB's footprint library session, as a
// designer uses it: a new library made from its toolbar, a new footprint started and saved into
// it under a name typed in another letter case, the saved footprint selected again in the list
// and the combo; the library file read back by an independent reader.
#include "program_hand.h"

#include "pcb/panes/lib_manager_bar.h"
#include "pcb/panes/wx/lib_manager_bar_window.h"

#include "pcb/footprints/wx/library_pane_window.h"
#include "pcb/shell/wx/wx_app.h"

#include "platform/ui/dialog_toolbar.h"

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace pcb::wxui {
namespace {

namespace lb = panes::libbar;

void pressDialogButton(wxDialog& d, int id) {
    wxWindow* b = d.FindWindow(id);
    if (!b) {
        ADD_FAILURE() << "no button " << id;
        return;
    }
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(b);
    b->ProcessWindowEvent(e);
}

TEST(NimbPCBLibraryManagerBar, ANewLibraryAndAFootprintSavedIntoItShowSelectedInTheBar) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    ASSERT_TRUE(f.start({boardCopy(f.dir, "board.qel")}));
    fp::wxui::FootprintEditor* editor = f.windows->footprintEditor();
    ASSERT_NE(editor, nullptr);
    f.frame().runCommand(33313); // View > Footprint Libraries: the footprint layout and its session
    settleWindows();
    ASSERT_TRUE(editor->isOpen()) << (f.boxes.empty() ? "" : f.boxes.back());

    // The bar is docked under the library pane in the "Footprint Libraries" place.
    panes::wxui::LibManagerBarWindow* window = f.windows->libraryBar();
    ASSERT_NE(window, nullptr);
    settleWindows(20);
    ASSERT_GT(window->GetClientSize().y, 0);

    const std::string path = (f.dir / "mine.llb").string();
    editor->host().script.choose = [&](const std::string&, const std::string&) { return path; };
    std::vector<std::string> titles;
    // The dialogs a button opens are answered from inside their own loop (the pointer's click
    // runs them while the test's input is being settled).
    const auto answer = [&](wxDialog& d) {
        titles.push_back(d.GetTitle().utf8_string());
        if (d.GetTitle() == "Create New Footprint") {
            if (auto* name = dynamic_cast<wxTextCtrl*>(d.FindWindow(fp::wxui::idFootprintName)))
                name->SetValue("soic8");
            pressDialogButton(d, wxID_OK);
        } else if (d.GetTitle() == "Save Footprint As...") {
            if (auto* name = dynamic_cast<wxTextCtrl*>(d.FindWindow(fp::wxui::idFootprintName)))
                name->SetValue("Soic8");
            if (auto* combo = dynamic_cast<wxComboBox*>(d.FindWindow(fp::wxui::idLibraryCombo)))
                combo->SetValue(wxString::FromUTF8(path));
            pressDialogButton(d, wxID_OK);
        }
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };
    const auto clickWithDialog = [&](platform::ui::DialogToolBar& bar, int command) {
        win::DialogAnswer dialog(answer);
        EXPECT_TRUE(clickTool(bar, command));
        EXPECT_TRUE(dialog.waitUntilAnswered()) << command;
    };

    // New Library: the new file first in the list, the only line selected.
    // The bars' buttons pressed where they show; the bars stay enabled through the toolkit's
    // update requests.
    window->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    settleWindows();
    EXPECT_TRUE(window->libraryToolbar()->IsThisEnabled());
    EXPECT_TRUE(window->footprintToolbar()->IsThisEnabled());
    ASSERT_TRUE(clickTool(*window->libraryToolbar(), lb::NewLibrary));
    ASSERT_TRUE(fs::exists(path)) << (f.boxes.empty() ? "" : f.boxes.back());
    ASSERT_GE(window->libraryList()->GetCount(), 1u);
    EXPECT_EQ(window->libraryList()->GetString(0).utf8_string(), "mine");
    wxArrayInt selected;
    window->libraryList()->GetSelections(selected);
    EXPECT_EQ(std::vector<int>(selected.begin(), selected.end()), std::vector<int>{0});

    // New Footprint, then Save Footprint As under another letter case.
    clickWithDialog(*window->footprintToolbar(), lb::NewFootprint);
    EXPECT_EQ(editor->pane().session().currentFootprint(), "SOIC8");
    clickWithDialog(*window->footprintToolbar(), lb::SaveFootprintAs);
    EXPECT_EQ(titles, (std::vector<std::string>{"Create New Footprint", "Save Footprint As..."}));
    EXPECT_EQ(window->bar().reselectState, 1);
    ASSERT_EQ(window->footprintList()->GetCount(), 1u);
    EXPECT_EQ(window->footprintList()->GetSelection(), 0);
    EXPECT_EQ(window->footprintEdit()->GetValue().utf8_string(), "SOIC8");
    f.artefact(*window, "nimbpcb_library_manager_bar.png");
    f.artefact(*f.windows->mainWindow(), "nimbpcb_footprint_layout_with_library_bar.png");

    // Typing into the edit field picks the footprint in the list.
    window->footprintEdit()->SetValue("so");
    settleWindows(5);
    EXPECT_EQ(window->footprintList()->GetSelection(), 0);

    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::projectDir() / "layout/footprints/tests/footprint_reader.py").string(),
         path});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("SYM SOIC8"), std::string::npos) << r.output;

    // The library pane beside it shows what the bar changed.
    auto* paneFootprints = dynamic_cast<wxListBox*>(editor->window()->FindWindow(fp::wxui::idPaneFootprints));
    ASSERT_NE(paneFootprints, nullptr);
    EXPECT_NE(paneFootprints->FindString("SOIC8"), wxNOT_FOUND);
}

} // namespace
} // namespace pcb::wxui
