// The property grid cells as the toolkit's property grid shows them: a width chosen from the
// list reaches the cell's item and its owner, typed keys change no list cell, a click on the
// colour cell's button asks the colour chooser; the grid is photographed.
#include "capture/dialogs/choosers.h"
#include "capture/dialogs/grid_item_properties.h"

#include "platform/ui/toolkit.h"

#include "window_shots.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

TEST(WxGridItemProperties, ChoicesReachTheItemsAndTypingChangesNothing) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    setColorChooser([](uint32_t& c) {
        c = 0x00336699;
        return true;
    });
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Grid cells");
    frame->SetSize(0, 0, 420, 260);
    auto* grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(420, 260));

    std::vector<int64_t> reported;
    gridItem width(gridItemKind::lineWidth, int64_t{0});
    for (const char* w : {"0", "1", "3", "6"})
        width.addOption(w);
    width.onChanged = [&](const gridItem& i) { reported.push_back(i.number()); };
    gridItem style(gridItemKind::lineStyle, int64_t{1});
    for (const char* s : {"0", "1", "2"})
        style.addOption(s);
    gridItem drop(gridItemKind::dropDown, std::string("Input"));
    for (const char* s : {"Input", "Output", "Bidirectional"})
        drop.addOption(s);

    auto* colourCell = new wxui::GridColorProperty("Colour", gridItem(gridItemKind::color, gridNoColor));
    auto* widthCell = new wxui::GridListProperty("Width", std::move(width));
    auto* styleCell = new wxui::GridListProperty("Style", std::move(style));
    auto* dropCell = new wxui::GridListProperty("Type", std::move(drop));
    auto* fontCell = new wxui::GridListProperty("Font", gridItem::fontCell("Sans", wxui::toolkitFonts()));
    for (wxPGProperty* p :
         std::initializer_list<wxPGProperty*>{colourCell, widthCell, styleCell, dropCell, fontCell})
        grid->Append(p);
    wxui::openColorCellsOnClick(grid);
    int changedEvents = 0;
    grid->Bind(wxEVT_PG_CHANGED, [&](wxPropertyGridEvent&) { ++changedEvents; });
    frame->Show();
    test::letWindowsSettle(20);

    // The user picks the third width; the cell's item and its owner see 3.
    grid->SelectProperty(widthCell, true);
    test::letWindowsSettle();
    grid->ChangePropertyValue(widthCell, 2L);
    test::letWindowsSettle();

    // Keys typed into the drop-down cell's editor do nothing.
    grid->SelectProperty(dropCell, true);
    test::letWindowsSettle();
    if (wxWindow* editor = grid->GetEditorControl())
        editor->SetFocus();
    test::letWindowsSettle();
    win::typeText("Zz");
    test::letWindowsSettle();

    // The colour cell's button opens the chooser.
    grid->SelectProperty(colourCell, true);
    test::letWindowsSettle();
    bool buttonShown = false;
    if (auto* button = dynamic_cast<wxButton*>(grid->GetEditorControlSecondary())) {
        buttonShown = true;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        test::letWindowsSettle();
    }
    // A press anywhere on the colour cell's value opens the chooser at once.
    setColorChooser([](uint32_t& c) {
        c = 0x000000FF;
        return true;
    });
    grid->SelectProperty(styleCell, false);
    test::letWindowsSettle();
    const wxRect colourRect = grid->GetPropertyRect(colourCell, colourCell);
    win::moveToScreen(grid->ClientToScreen(
        wxPoint(grid->GetSplitterPosition() + 60, colourRect.y + colourRect.height / 2)));
    test::letWindowsSettle(3);
    win::clickAtScreen(wxGetMousePosition());
    test::letWindowsSettle(10);
    const int64_t afterPress = colourCell->item().number();
    grid->SelectProperty(styleCell, false);
    test::letWindowsSettle();
    frame->Refresh();
    frame->Update();
    test::letWindowsSettle();
    test::photographClient(*grid, tsn::test::artefactDir() / "capture_grid_items.png");

    EXPECT_EQ(widthCell->item().number(), 3);
    EXPECT_EQ(reported, (std::vector<int64_t>{3})) << "one change reported";
    EXPECT_EQ(dropCell->item().text(), "Input") << "typed keys changed a list cell";
    EXPECT_TRUE(buttonShown) << "the colour cell has its button";
    EXPECT_EQ(afterPress, 0x0000FF) << "a press on the value opened the chooser";
    EXPECT_GE(changedEvents, 1) << "the grid reported the colour change";
    EXPECT_EQ(styleCell->GetChoiceSelection(), 1) << "the cell opens on its value";
    EXPECT_GT(fontCell->GetChoices().GetCount(), 0u) << "the toolkit's faces are offered";
    setColorChooser(nullptr);
    frame->Destroy();
    test::letWindowsSettle();
}

} // namespace
} // namespace capture
