// The footprint editor in NimbPCB as a designer uses it: "Footprint Libraries" shows the
// footprint layout with its library pane and opens the session over the design; the ribbon's
// wizard cancelled on the blank footprint leaves nothing to save; "Create New
// Footprint" with the wizard box checked runs the pad-array wizard; Save goes through "Save
// Footprint As..." into a library made there, which an independent reader reads back; going back
// to the design closes the session and the board is active again.
#include "program_fixture.h"
#include "program_hand.h"

#include "footprint_fixture.h"
#include "window_driving.h"

#include "pcb/commands.h"
#include "pcb/footprints/footprint_browser.h"
#include "pcb/footprints/pad_array_sheet.h"
#include "pcb/footprints/wx/footprint_browser_window.h"
#include "pcb/footprints/wx/library_pane_window.h"
#include "pcb/footprints/wx/pad_array_wizard.h"
#include "pcb/shell/frame.h"
#include "pcb/shell/ribbon.h"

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

// Footprint Editor > Footprint Wizard as a designer meets it: the padstacks of the shipped
// template are drilled, so the preview shows their holes, and "Show drill hole" clicked off and
// on again takes them away and brings them back.
TEST(FootprintEditorInNimbPCB, TheWizardsPreviewShowsTheDrillHolesWhileShowDrillHoleIsTicked) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "board.qel")}));
    fp::wxui::FootprintEditor* editor = f.windows->footprintEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(clickRibbonButton(f.window(), categoryOf(f.window(), ui::FootprintLibrariesLayout),
                                  ui::FootprintLibrariesLayout));
    settleWindows();
    ASSERT_TRUE(editor->isOpen()) << (f.boxes.empty() ? "" : f.boxes.back());
    std::vector<int> padPixelCounts;
    std::vector<bool> shownTicks;
    std::string title;
    editor->host().script.whileShown = [&](wxDialog& d) {
        title = d.GetTitle().utf8_string();
        d.SetSize(0, 0, 1100, 760);
        settleWindows(5);
        auto* book = dynamic_cast<wxNotebook*>(d.GetChildren()[0]);
        wxWindow& page = book && book->GetCurrentPage() ? *book->GetCurrentPage() : d;
        wxWindow* preview = page.FindWindow(fp::wxui::idPreview);
        auto* show = dynamic_cast<wxCheckBox*>(page.FindWindow(fp::wxui::idShowDrill));
        if (!preview || !show) {
            ADD_FAILURE() << "no preview or no Show drill hole";
            d.EndModal(wxID_CANCEL);
            return;
        }
        // The holes cover the middle of each pad: the pads' own colour shows less while they
        // are drawn (the drill colour may be the background's).
        const uint32_t rgb = fp::loadPreviewColours().topPad;
        const auto padPixels = [&] {
            const wxImage image = win::clientShot(*preview);
            int n = 0;
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                    n += image.GetRed(x, y) == (rgb >> 16 & 0xFF) && image.GetGreen(x, y) == (rgb >> 8 & 0xFF) &&
                         image.GetBlue(x, y) == (rgb & 0xFF);
            return n;
        };
        shownTicks.push_back(show->GetValue());
        padPixelCounts.push_back(padPixels());
        for (int click = 0; click < 2; ++click) {
            win::clickAt(*show, wxPoint(8, show->GetSize().y / 2));
            settleWindows(5);
            shownTicks.push_back(show->GetValue());
            padPixelCounts.push_back(padPixels());
        }
        f.artefact(d, "nimbpcb_wizard_drill_holes.png");
        d.EndModal(wxID_CANCEL);
    };
    ASSERT_TRUE(clickRibbonButton(f.window(), ribboncat::FootprintEditor, ui::FootprintWizard));
    settleWindows();
    EXPECT_EQ(title.rfind("FootPrint Wizard", 0), 0u) << title;
    // Ticked as the settings ship it, unticked, ticked again.
    ASSERT_EQ(padPixelCounts.size(), 3u);
    EXPECT_EQ(shownTicks, (std::vector<bool>{true, false, true}));
    EXPECT_GT(padPixelCounts[1], padPixelCounts[0] + 200) << "the holes of the template's padstack";
    EXPECT_EQ(padPixelCounts[2], padPixelCounts[0]);
    f.frame().runCommand(ui::FootprintLibrariesLayout);
    settleWindows();
}

} // namespace
} // namespace pcb::wxui
