// The property grid cells in the toolkit's grid: a colour cell without a colour shows a white
// box with a black cross, a width its bar, a style its dashes; a list cell opens its list at a
// click, takes the entry clicked and ignores typed keys. The grid is photographed.
#include "capture/dialogs/grid_item_properties.h"

#include "platform/ui/toolkit.h"

#include "window_shots.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/bmpcbox.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

// All three channels must be below 60, so a near-black edge pixel counts but pure red (255, 0, 0)
// does not. The point must lie inside the image.
bool black(const wxImage& image, wxPoint p) {
    return image.GetRed(p.x, p.y) < 60 && image.GetGreen(p.x, p.y) < 60 && image.GetBlue(p.x, p.y) < 60;
}
// Black at the point or one pixel beside it.
bool blackNear(const wxImage& image, wxPoint p) {
    // Tries nine pixels: for (40, 12), those from (39, 11) to (41, 13). A stroke that rounding
    // puts one pixel off the centre is still found.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (black(image, p + wxPoint(dx, dy)))
                return true;
    return false;
}
// Channels from 60 to 230 count as neither black nor white, so a grey pixel fails both tests.
bool white(const wxImage& image, wxPoint p) {
    return image.GetRed(p.x, p.y) > 230 && image.GetGreen(p.x, p.y) > 230 && image.GetBlue(p.x, p.y) > 230;
}

// The pictures are checked first, on one shot taken before any cell is edited, by sampling pixels
// around the cell centres. The same grid is then driven with real clicks and keys, so the editing
// steps depend on the cell values and the option order set up here.
TEST(WxGridItemProperties, PicturesInTheCellsAndChoicesFromTheListOnly) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Grid cells", wxPoint(0, 0), wxSize(420, 260));
    auto* grid = new wxGrid(frame, wxID_ANY);
    grid->CreateGrid(2, 4);
    for (int c = 0; c < 4; ++c)
        grid->SetColSize(c, 80);
    // The true also resizes the two rows CreateGrid has already made.
    grid->SetDefaultRowSize(24, true);
    // The order of the options matters: 6 follows 3, which the Down key relies on later.
    gridItem width(gridItemKind::lineWidth, int64_t{0});
    for (const char* w : {"0", "1", "3", "6"})
        width.addOption(w);
    gridItem type(gridItemKind::dropDown, std::string("Input"));
    for (const char* s : {"Input", "Output", "Bidirectional"})
        type.addOption(s);
    auto* colour = new wxGridCellAttr;
    // The attribute takes over its renderer and editor, and the grid takes over the attribute, so
    // nothing here is deleted by hand.
    colour->SetRenderer(new wxui::GridColorRenderer);
    colour->SetReadOnly();
    grid->SetColAttr(0, colour);
    auto* widths = new wxGridCellAttr;
    widths->SetRenderer(new wxui::GridPictureRenderer(gridItemKind::lineWidth));
    widths->SetEditor(new wxui::GridListEditor(width));
    grid->SetColAttr(1, widths);
    auto* styles = new wxGridCellAttr;
    styles->SetRenderer(new wxui::GridPictureRenderer(gridItemKind::lineStyle));
    grid->SetColAttr(2, styles);
    auto* types = new wxGridCellAttr;
    types->SetEditor(new wxui::GridListEditor(type));
    grid->SetColAttr(3, types);
    for (const auto& [row, col, value] : std::vector<std::tuple<int, int, const char*>>{{0, 0, "-1"},
                                                                                        {1, 0, "255"},
                                                                                        {0, 1, "3"},
                                                                                        {1, 1, "0"},
                                                                                        {0, 2, "1"},
                                                                                        {1, 2, "5"},
                                                                                        {0, 3, "Input"}})
        grid->SetCellValue(row, col, value);
    frame->Show();
    // The cells are painted only while events are handled, so this must come before the shot.
    win::settle(20);

    const wxImage shot = win::clientShot(*grid->GetGridWindow());
    test::photographClient(*grid, tsn::test::artefactDir() / "capture_grid_items.png");
    // Cell positions serve directly as image positions because the grid is not scrolled: four
    // columns of 80 and two rows of 24 fit in the frame.
    auto centre = [&](int row, int col) {
        const wxRect r = grid->CellToRect(row, col);
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    };
    const wxPoint none = centre(0, 0);
    EXPECT_TRUE(blackNear(shot, none)) << "the cross of no colour";
    EXPECT_TRUE(white(shot, none + wxPoint(10, 0))) << "in a white box";
    EXPECT_EQ(shot.GetRed(centre(1, 0).x, centre(1, 0).y), 255) << "a colour fills its box";
    EXPECT_TRUE(black(shot, centre(0, 1))) << "width 3: a bar";
    // The centre is black but the pixel four above it is not, which bounds the bar's thickness.
    EXPECT_FALSE(black(shot, centre(0, 1) + wxPoint(0, -4))) << "four pixels thick";
    int dark = 0;
    // Samples 41 pixels along the middle of the cell. A solid line would give 41 and an empty cell
    // 0, so a count from 6 to 40 means ink with gaps.
    for (int x = -20; x <= 20; ++x)
        dark += black(shot, centre(0, 2) + wxPoint(x, 0)) ? 1 : 0;
    EXPECT_GT(dark, 5);
    EXPECT_LT(dark, 41) << "style 1: dashes, not a solid line";

    // A click on the current width cell opens its list; the entry taken there becomes the value.
    grid->SetGridCursor(0, 1);
    win::settle(5);
    bool opened = false;
    // The editor's control does not exist until the cell is first edited, so the drop-down handler
    // is attached when the grid reports its creation. Skip() lets the control's own handling go
    // on.
    grid->Bind(wxEVT_GRID_EDITOR_CREATED, [&](wxGridEditorCreatedEvent& event) {
        event.GetControl()->Bind(wxEVT_COMBOBOX_DROPDOWN, [&](wxCommandEvent& e) {
            e.Skip();
            opened = true;
        });
    });
    win::clickAt(*grid->GetGridWindow(), centre(0, 1));
    // Stops here if the list never opens, since the keys below are meant for it.
    ASSERT_TRUE(win::settleUntil([&] { return opened; }));
    win::settle(10);
    // The area is 380 high against the frame's 260, to take in a list that hangs below the frame.
    win::saveShot(win::grabScreen(wxRect(frame->GetScreenPosition(), wxSize(420, 380))),
                  "capture_grid_width_list.png");
    // The entry below the value (3): 6.
    win::pressKey(WXK_DOWN);
    win::pressKey(WXK_RETURN);
    // The value is read only after the editor has closed, as that is when the grid takes it over.
    ASSERT_TRUE(win::settleUntil([&] { return !grid->IsCellEditControlEnabled(); }));
    EXPECT_EQ(grid->GetCellValue(0, 1), "6");

    // Keys typed into a list cell change nothing.
    grid->SetGridCursor(0, 3);
    grid->EnableCellEditControl();
    win::settle(10);
    win::typeText("Zz");
    win::settle(5);
    // Closing the editor saves its value to the cell, so a change made by the typed keys would
    // show up here.
    grid->DisableCellEditControl();
    EXPECT_EQ(grid->GetCellValue(0, 3), "Input");
    // Destroy() only schedules the deletion of a top-level window; the settling lets it happen
    // while the session still exists.
    frame->Destroy();
    win::settle();
}

// Passes the toolkit's font list into a font cell and requires at least one option to come out.
// The session comes first, as the fonts are asked of a running toolkit.
TEST(WxGridItemProperties, TheToolkitsFacesAreOffered) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    EXPECT_FALSE(gridItem::fontCell("Sans", wxui::toolkitFonts()).options().empty());
}

} // namespace
} // namespace capture
