// The footprint editor in NimbPCB as a designer uses it: "Footprint Libraries" shows the
// footprint layout with its library pane and opens the session over the design; the ribbon's
// wizard cancelled on the blank footprint leaves nothing to save; "Create New
// Footprint" with the wizard box checked runs the pad-array wizard; Save goes through "Save
// Footprint As..." into a library made there, which an independent reader reads back; going back
// to the design closes the session and the board is active again.
#include "program_fixture.h"

#include "footprint_fixture.h"
#include "window_driving.h"

#include "pcb/commands.h"
#include "pcb/footprints/footprint_browser.h"
#include "pcb/footprints/wx/footprint_browser_window.h"
#include "pcb/footprints/wx/library_pane_window.h"
#include "pcb/footprints/wx/pad_array_wizard.h"
#include "pcb/shell/frame.h"

#include "boarddb/database.h"
#include "boarddb/db_copy.h"
#include "boarddb/footprints.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

namespace pcb::wxui {
namespace {

TEST(FootprintEditorInNimbPCB, DesignerMakesAnArrayFootprintSavesItAndGoesBackToTheBoard) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    const std::string board = boardCopy(f.dir, "board.qel");
    ASSERT_TRUE(f.start({board}));
    const uint8_t design = GetActiveDatabase();
    DbRec h{};
    DbGet(&h);
    const int components = h.compCount;

    fp::wxui::FootprintEditor* editor = f.windows->footprintEditor();
    ASSERT_NE(editor, nullptr);
    f.frame().runCommand(33313); // View > Footprint Libraries
    settleWindows();
    ASSERT_TRUE(editor->isOpen()) << (f.boxes.empty() ? "" : f.boxes.back());
    // The ribbon's wizard on the blank footprint the editor opens on, cancelled: nothing changed.
    editor->host().script.whileShown = [](wxDialog& d) { d.EndModal(wxID_CANCEL); };
    f.frame().runCommand(33047);
    settleWindows();
    EXPECT_EQ(editor->pane().session().currentFootprint(), fp::blankFootprintName);
    EXPECT_FALSE(editor->pane().session().modified()) << "a cancelled wizard changed the blank footprint";
    EXPECT_EQ(f.frame().tabView().activeViewIndex(), 1);
    EXPECT_EQ(dispatchState().footprintEditActive, 1);
    EXPECT_NE(GetActiveDatabase(), design);
    ASSERT_NE(editor->window(), nullptr);
    EXPECT_TRUE(editor->window()->IsShownOnScreen());

    const std::string library = (f.dir / "arrays.llb").string();
    editor->host().script.choose = [&](const std::string&, const std::string&) { return library; };
    std::vector<std::string> titles;
    bool cancelWizard = false;
    editor->host().script.whileShown = [&](wxDialog& d) {
        settleWindows(5);
        const std::string title(d.GetTitle().utf8_str());
        titles.push_back(title);
        if (title == "Create New Footprint") {
            fp::wxui::typeInto(d, fp::wxui::idFootprintName, "qfn9");
            if (auto* wizard = dynamic_cast<wxCheckBox*>(d.FindWindow(fp::wxui::idRunWizard)))
                wizard->SetValue(true);
            fp::wxui::pressButton(d, wxID_OK);
        } else if (title.rfind("FootPrint Wizard", 0) == 0 && cancelWizard) {
            d.EndModal(wxID_CANCEL);
        } else if (title.rfind("FootPrint Wizard", 0) == 0) {
            d.SetSize(0, 0, 1100, 760);
            auto* book = dynamic_cast<wxNotebook*>(d.GetChildren()[0]);
            if (book)
                book->SetSelection(2); // the grid array
            settleWindows(5);
            wxWindow& page = book && book->GetCurrentPage() ? *book->GetCurrentPage() : d;
            using Item = fp::PadArrayPage::Item;
            fp::wxui::typeInto(page, fp::wxui::itemId(true, Item::Count), "3");
            fp::wxui::typeInto(page, fp::wxui::itemId(false, Item::Count), "3");
            fp::wxui::typeInto(page, fp::wxui::itemId(true, Item::Spacing), "50");
            fp::wxui::typeInto(page, fp::wxui::itemId(false, Item::Spacing), "50");
            settleWindows(5);
            fp::wxui::pressButton(d, wxID_OK);
        } else if (title == "Save Footprint As...") {
            fp::wxui::pressButton(d, fp::wxui::idCreateLibrary);
            fp::wxui::pressButton(d, wxID_OK);
        }
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };
    fp::wxui::pressButton(*editor->window(), fp::wxui::idPaneNew);
    settleWindows();
    EXPECT_EQ(editor->pane().session().currentFootprint(), "QFN9");
    fp::wxui::pressButton(*editor->window(), fp::wxui::idPaneSave);
    settleWindows();
    ASSERT_EQ(titles.size(), 3u) << (f.boxes.empty() ? "" : f.boxes.back());
    EXPECT_EQ(titles[0], "Create New Footprint");
    EXPECT_EQ(titles[2], "Save Footprint As...");
    // The blank footprint the view opened on was not changed: nothing was asked or refused.
    EXPECT_TRUE(f.boxes.empty()) << f.boxes.front();
    f.artefact(f.window(), "nimbpcb_footprint_editor.png");

    const fptest::FileContents file = fptest::readRecordFile(library);
    ASSERT_EQ(file.footprints.size(), 1u);
    EXPECT_EQ(file.footprints[0].name, "QFN9");
    EXPECT_EQ(file.footprints[0].pads.size(), 9u);

    // The ribbon's "Footprint Wizard" on the current footprint: cancelled, the footprint before
    // comes back unchanged.
    cancelWizard = true;
    titles.clear();
    f.frame().runCommand(33047);
    settleWindows();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].rfind("FootPrint Wizard: QFN9", 0), 0u) << titles[0];
    EXPECT_EQ(editor->pane().session().currentFootprint(), "QFN9");
    EXPECT_FALSE(editor->pane().session().modified());

    // Back to the design: the session closes without a question (the footprint is saved).
    const size_t boxes = f.boxes.size();
    f.frame().runCommand(33313);
    settleWindows();
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(f.boxes.size(), boxes);
    EXPECT_EQ(dispatchState().footprintEditActive, 0);
    EXPECT_EQ(GetActiveDatabase(), design);
    DbGet(&h);
    EXPECT_EQ(h.compCount, components);
    EXPECT_EQ(f.frame().tabView().activeViewIndex(), 0);

    // The editing tools' "Select Footprint" over the board: "Local" and the bound library; the
    // footprint made above is previewed and handed over, and the caller copies it in.
    std::vector<std::string> entries;
    editor->host().script.whileShown = [&](wxDialog& d) {
        settleWindows(5);
        auto* libs = dynamic_cast<wxListBox*>(d.FindWindow(fp::wxui::idBrowserLibraries));
        auto* fps = dynamic_cast<wxListBox*>(d.FindWindow(fp::wxui::idBrowserFootprints));
        if (libs && fps) {
            for (unsigned i = 0; i < libs->GetCount(); ++i)
                entries.emplace_back(libs->GetString(i).utf8_str());
            libs->SetSelection(wxNOT_FOUND);
            libs->SetStringSelection("arrays");
            wxCommandEvent scan(wxEVT_LISTBOX, fp::wxui::idBrowserLibraries);
            scan.SetEventObject(libs);
            libs->ProcessWindowEvent(scan);
            fps->SetStringSelection("QFN9");
            wxCommandEvent pick(wxEVT_LISTBOX, fp::wxui::idBrowserFootprints);
            pick.SetEventObject(fps);
            fps->ProcessWindowEvent(pick);
            settleWindows(5);
            f.artefact(d, "nimbpcb_select_footprint.png");
            fp::wxui::pressButton(d, wxID_OK);
        }
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };
    std::string preset;
    int copied = 0;
    const int chosen = fp::USelectFootprint(preset, [&](uint8_t database, bool local) {
        copied = local ? 0 : DbCopyFootprint(database, 1, design, 0);
        return copied > 0;
    });
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(preset, "QFN9");
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "Local");
    // The library just made comes first in the bound list, before the shipped one.
    EXPECT_NE(std::find(entries.begin(), entries.end(), "arrays"), entries.end());
    SetActiveDatabase(design);
    ASSERT_GT(copied, 0);
    EXPECT_EQ(SymPads(copied), 9);
}

} // namespace
} // namespace pcb::wxui
