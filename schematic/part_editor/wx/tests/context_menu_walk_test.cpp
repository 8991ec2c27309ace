// The part editor's right button and grab handles walked with the mouse: a right click on the
// empty sheet opens the sheet's menu and its Select All selects the part; a box drawn shows
// its four handles (read off the screen), a right click on it opens the shapes' menu; a right
// double-click draws another box; a handle dragged reshapes the box, read back from the file.
#include "part_editor_window_fixture.h"

#include "capture/gprim.h"
#include "capture/part_editor/sym_context_menu.h"
#include "capture/symdef.h"
#include "capture/wx_draw_window.h"

#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// The item texts of every menu that opens, in order.
struct menuTexts final : wxEventFilter {
    std::vector<std::vector<std::string>> opened;
    menuTexts() { wxEvtHandler::AddFilter(this); }
    ~menuTexts() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MENU_OPEN)
            if (wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu(); menu && !menu->GetParent()) {
                std::vector<std::string> texts;
                for (const wxMenuItem* item : menu->GetMenuItems())
                    texts.push_back(item->GetItemLabelText().utf8_string());
                opened.push_back(texts);
            }
        return Event_Skip;
    }
};

// Whether the screen shows a grab handle centred on the point: a black square nine pixels wide,
// white inside.
bool handleShownAt(const wxImage& screen, wxPoint p) {
    auto dark = [&](int x, int y) {
        return screen.GetRed(x, y) < 60 && screen.GetGreen(x, y) < 60 && screen.GetBlue(x, y) < 60;
    };
    auto white = [&](int x, int y) {
        return screen.GetRed(x, y) > 200 && screen.GetGreen(x, y) > 200 && screen.GetBlue(x, y) > 200;
    };
    if (p.x < 5 || p.y < 5 || p.x + 5 >= screen.GetWidth() || p.y + 5 >= screen.GetHeight())
        return false;
    return dark(p.x - 4, p.y - 4) && dark(p.x + 4, p.y + 4) && dark(p.x - 4, p.y + 4) && dark(p.x + 4, p.y - 4) &&
           white(p.x - 2, p.y - 2) && white(p.x + 2, p.y + 2);
}

TEST_F(partEditorWindow, RightClicksOpenTheSelectionsMenuAndABoxShowsItsHandles) {
    CSymFrame* frame = openCapacitor();
    ASSERT_NE(frame, nullptr);
    wxDrawWindow& view = frame->drawWindow();
    symState& s = frame->editor().state;
    const wxSize size = view.GetClientSize();
    const wxPoint empty{size.x - 60, size.y - 60};
    menuTexts menus;

    // The empty sheet's menu; Select All is its second entry.
    {
        win::MenuAnswer choose([] {
            win::pressKey(WXK_DOWN);
            win::pressKey(WXK_DOWN);
            win::pressKey(WXK_RETURN);
        });
        win::clickAt(view, empty, wxMOUSE_BTN_RIGHT);
        ASSERT_TRUE(choose.waitUntilAnswered());
    }
    ASSERT_EQ(menus.opened.size(), 1u);
    EXPECT_EQ(menus.opened[0], (std::vector<std::string>{"Part Properties", "Select All", "Paste", "Part Wizard...",
                                                          "Pin List...", "Cancel"}));
    const size_t everything = s.symbol->graphics.size() + s.symbol->pins.size();
    EXPECT_TRUE(win::settleUntil([&] { return s.selection.count() >= static_cast<int>(everything); }))
        << "Select All selected " << s.selection.count();
    win::saveShot(win::grabWindow(view), "part_editor_select_all.png");
    win::pressKey(WXK_ESCAPE);

    // A box drawn away from the capacitor is selected, with a handle on each corner.
    frame->runCommand(symcmd::box);
    clickAt(*frame, 60, 40);
    clickAt(*frame, 100, 70);
    ASSERT_TRUE(win::settleUntil([&] { return s.selection.handleGraphic() != nullptr; }));
    gprim* box = s.selection.handleGraphic();
    ASSERT_EQ(s.symbol->graphics.size(), static_cast<size_t>(everything - s.symbol->pins.size() + 1));
    view.Refresh();
    settle(10);
    const wxImage shown = win::grabScreen(wxRect(view.GetScreenPosition(), size));
    win::saveShot(shown, "part_editor_box_handles.png");
    for (const wxPoint corner :
         {frame->clientPointOf(60, 40), frame->clientPointOf(100, 40), frame->clientPointOf(60, 70),
          frame->clientPointOf(100, 70)})
        EXPECT_TRUE(handleShownAt(shown, corner)) << "no handle at " << corner.x << "," << corner.y;

    // A right click on the box: the shapes' menu, closed with Escape.
    {
        win::MenuAnswer close([] { win::pressKey(WXK_ESCAPE); });
        win::clickAt(view, frame->clientPointOf(80, 40), wxMOUSE_BTN_RIGHT);
        ASSERT_TRUE(close.waitUntilAnswered());
    }
    ASSERT_EQ(menus.opened.size(), 2u);
    EXPECT_EQ(menus.opened[1].front(), "Properties");
    EXPECT_EQ(menus.opened[1][1], "Graphics Formatting");
    EXPECT_EQ(menus.opened[1].back(), "Cancel");

    // A right double-click on the empty sheet draws another box.
    {
        win::MenuAnswer close([] { win::pressKey(WXK_ESCAPE); }, std::chrono::seconds(5));
        win::moveTo(view, empty);
        win::doubleClick(wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(win::settleUntil([&] { return s.mode != symMode::select; })) << "Box runs again";
    }
    EXPECT_EQ(menus.opened.size(), 2u) << "a right double-click opens no menu";
    win::pressKey(WXK_ESCAPE);
    settle(5);

    // The box's lower right handle dragged out by 20 units.
    s.selection.clear();
    s.selection.addGraphic(box);
    view.Refresh();
    settle(5);
    win::dragFromTo(view, frame->clientPointOf(100, 70), frame->clientPointOf(120, 90));
    settle(5);
    zbox b = box->bounds();
    b.normalize();
    EXPECT_EQ(b.x2 - b.x1, 60) << "the handle widened the box";
    win::pressKey('s', wxMOD_CONTROL);
    settle(10);
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(),
         (dir / "sample.slb").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("graphic r"), std::string::npos) << r.output;
    answer = platform::MbResult::No;
    frame->Close();
    settle(10);
}

} // namespace
} // namespace capture
