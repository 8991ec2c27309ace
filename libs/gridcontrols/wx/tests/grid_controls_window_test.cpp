// The combo grid and the enhanced list box in real windows under Xvfb: the lists lie over their
// cells and follow scrolling, keys move between cells and lists as the logic says, a choice
// reaches the logic; the list box reports the item under the mouse. Screenshot in artefacts/.
#include "gridcontrols/wx/combo_grid_window.h"
#include "gridcontrols/wx/enh_list_box_window.h"
#include "tsn_test/window.h"

#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/wx.h>

namespace win = tsn::test::window;

namespace gridcontrols::wxui {
namespace {

TEST(ComboGridWindowTest, ListsFollowTheirCellsAndKeysMoveBetweenThem) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Combo Grid");
    frame->SetSize(0, 0, 420, 170);
    std::vector<int> commands;
    auto* grid =
        new ComboGridWindow(frame, wxID_ANY, wxSize(400, 150), [&](int c) { commands.push_back(c); });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 4);
    frame->SetSizer(sizer);
    frame->Show();
    win::settle();
    grid->setShape(8, 3);
    for (long c = 0; c < 3; ++c)
        grid->setText(0, c, c == 0 ? "Layer" : c == 1 ? "Type" : "Plane");
    for (long r = 1; r < 8; ++r) {
        grid->setText(r, 0, "L" + std::to_string(r));
        grid->setComboData(r, 1, {"Routing", "Plane", "Documentation"});
    }
    grid->setComboData(2, 2, {"GND", "VCC"});
    frame->SendSizeEvent();
    win::settle();
    ComboGrid& logic = grid->logic();

    // Every list lies over its cell; rows below the window's last row keep theirs hidden.
    for (long r = 1; r < 8; ++r) {
        wxChoice* choice = grid->comboWindow(r, 1);
        ASSERT_NE(choice, nullptr) << r;
        const GridCombo& g = logic.combo(r, 1);
        EXPECT_EQ(choice->IsShown(), g.shown) << r;
        if (g.shown) {
            EXPECT_EQ(choice->GetPosition(), wxPoint(g.rect.left, g.rect.top)) << r;
            EXPECT_EQ(choice->GetSize().x, g.rect.width) << r;
        }
    }
    EXPECT_TRUE(grid->comboWindow(1, 1)->IsShown());
    EXPECT_FALSE(grid->comboWindow(7, 1)->IsShown());
    // The columns share the width.
    EXPECT_GT(logic.colWidthTwips(2) / logic.twipsPerPixelX(), 100);
    win::saveShot(win::clientShot(*frame), "combo_grid.png");

    // Tab from the first column goes into the row's list; Tab in a list goes to the next list.
    logic.row = 1, logic.col = 0;
    grid->gridKey(ComboGrid::Key::Tab);
    EXPECT_EQ(logic.col, 1);
    grid->comboKey(logic.cell(1, 1), ComboGrid::Key::Tab, false);
    EXPECT_EQ(logic.row, 2);
    EXPECT_EQ(logic.col, 1);
    grid->comboKey(logic.cell(2, 1), ComboGrid::Key::Tab, false);
    EXPECT_EQ(logic.col, 2);
    grid->comboKey(logic.cell(2, 2), ComboGrid::Key::Tab, true);
    EXPECT_EQ(logic.col, 1);
    // Enter and Escape are the owner's OK and Cancel.
    grid->gridKey(ComboGrid::Key::Enter);
    grid->comboKey(logic.cell(2, 1), ComboGrid::Key::Escape, false);
    EXPECT_EQ(commands, (std::vector<int>{1, 2}));

    // A choice in a list reaches the logic.
    wxChoice* type = grid->comboWindow(3, 1);
    type->SetSelection(2);
    wxCommandEvent chosen(wxEVT_CHOICE, type->GetId());
    chosen.SetEventObject(type);
    chosen.SetInt(2);
    type->ProcessWindowEvent(chosen);
    EXPECT_EQ(grid->selection(3, 1), 2);

    // Scrolling: the lists of rows scrolled out hide, the new top row's list takes the first
    // place under the header.
    const wxPoint firstPlace = grid->comboWindow(1, 1)->GetPosition();
    grid->scrollTo(4);
    win::settle();
    EXPECT_FALSE(grid->comboWindow(1, 1)->IsShown());
    EXPECT_TRUE(grid->comboWindow(4, 1)->IsShown());
    EXPECT_EQ(grid->comboWindow(4, 1)->GetPosition(), firstPlace);
    win::saveShot(win::clientShot(*frame), "combo_grid_scrolled.png");
    frame->Destroy();
    win::settle();
}

TEST(EnhListBoxWindowTest, ExtentFitsTheWidestAndTheMouseReportsItsItem) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "List");
    frame->SetSize(0, 0, 260, 200);
    std::vector<int> hovered;
    auto* list =
        new EnhListBoxWindow(frame, wxID_ANY, wxSize(240, 160), [&](int item) { hovered.push_back(item); });
    frame->Show();
    win::settle();
    list->addString("short");
    list->addString("a much longer library name than the others");
    list->addString("mid length");
    EXPECT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->logic().extent(), list->logic().textLength("a much longer library name than the others"));
    list->deleteString(1);
    EXPECT_EQ(list->logic().extent(), list->logic().textLength("mid length"));
    EXPECT_EQ(list->GetString(1), "mid length");
    win::settle();
    // The mouse over the second item: the owner hears 1, once.
    int second = -1;
    for (int at = 2; at < 150 && second < 0; ++at)
        if (list->itemAtY(at) == 1)
            second = at;
    ASSERT_GT(second, 0);
    for (int i = 0; i < 2; ++i) {
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(wxPoint(10, second + 2));
        move.SetEventObject(list);
        list->ProcessWindowEvent(move);
    }
    EXPECT_EQ(hovered, std::vector<int>{1});
    frame->Destroy();
    win::settle();
}

} // namespace
} // namespace gridcontrols::wxui
