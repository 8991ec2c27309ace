// The dialog toolbar asks its host, never the frame, for its buttons' states; clicks reach the
// host only for enabled buttons; the drop-down button shows a menu with the host's states. The
// separator line draws one pixel row at its top whatever its height.
#include "platform/ui/command_ids.h"
#include "platform/ui/dialog_toolbar.h"
#include "platform/ui/toolkit.h"
#include "tsn_test/control_points.h"
#include "tsn_test/window.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <map>

namespace win = tsn::test::window;

namespace {

using platform::ui::ButtonState;

TEST(DialogToolBar, ButtonsFollowTheHostsRulesNotTheFramesAndClicksReachTheHost) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(0, 0), wxSize(400, 200));
    // The frame would enable every command it is asked about.
    int frameAsked = 0;
    frame->Bind(wxEVT_UPDATE_UI, [&](wxUpdateUIEvent& e) {
        for (const int command : {33119, 33120, 33121})
            if (e.GetId() == platform::ui::toolkitId(command)) {
                ++frameAsked;
                e.Enable(true);
            }
    });
    auto* panel = new wxPanel(frame);
    std::map<int, ButtonState> rules = {
        {33119, {true, false}}, {33120, {false, false}}, {33131, {true, false}}, {33133, {true, true}}};
    std::vector<int> ran;
    const auto update = [&](int command) -> std::optional<ButtonState> {
        const auto it = rules.find(command);
        return it == rules.end() ? std::nullopt : std::optional<ButtonState>(it->second);
    };
    platform::ui::ToolButton menu{0,
                                  "Display List Options",
                                  "Display List Options",
                                  {{33131, "Show All", false, false, true, {}},
                                   {0, "", false, false, true, {}},
                                   {33133, "Conceal unused layers", true, false, true, {}},
                                   {33134, "Conceal all except PCB layers", true, false, true, {}}}};
    auto* bar = new platform::ui::DialogToolBar(panel, 2557,
                                                {{33119, "Add", "Add Object Color", {}},
                                                 {33120, "Delete", "Delete Object Color", {}},
                                                 {33121, "Load", "Load Color Scheme", {}},
                                                 menu},
                                                update, [&](int command) { ran.push_back(command); });
    frame->Show();
    win::settle();
    bar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    win::settle(5);

    struct Case {
        int command;
        bool enabled;
    };
    // 33121 has no rule of the host: disabled, although the frame would enable it.
    for (const Case c : {Case{33119, true}, Case{33120, false}, Case{33121, false}}) {
        EXPECT_EQ(bar->GetToolEnabled(platform::ui::toolkitId(c.command)), c.enabled) << c.command;
        EXPECT_EQ(bar->shownState(c.command).enabled, c.enabled) << c.command;
    }
    EXPECT_EQ(frameAsked, 0) << "the frame is never asked for the toolbar's buttons";
    // The bar's own window is no button: the update requests leave it enabled, and a click on
    // an enabled button where it shows reaches the host.
    EXPECT_TRUE(bar->IsThisEnabled());
    bar->placeAt(0, 0, 300);
    win::settle();
    const std::optional<wxPoint> add = win::toolPoint(*bar, platform::ui::toolkitId(33119));
    ASSERT_TRUE(add.has_value());
    win::clickAt(*bar, *add);
    EXPECT_TRUE(win::settleUntil([&] { return !ran.empty(); }));
    EXPECT_EQ(ran, (std::vector<int>{33119}));
    ran.clear();
    // A host that enables unhandled buttons shows them enabled.
    EXPECT_TRUE(platform::ui::resolveButtonState(update, 33121, false).enabled);
    EXPECT_FALSE(platform::ui::resolveButtonState({}, 33121, true).enabled);

    // Clicks: through the toolkit's tool event and directly; a disabled button runs nothing.
    wxCommandEvent tool(wxEVT_TOOL, platform::ui::toolkitId(33119));
    tool.SetEventObject(bar);
    bar->ProcessWindowEvent(tool);
    EXPECT_FALSE(bar->click(33120));
    EXPECT_FALSE(bar->click(33121));
    EXPECT_FALSE(bar->click(12345));
    EXPECT_TRUE(bar->click(33131)); // an entry of the drop-down menu
    EXPECT_EQ(ran, (std::vector<int>{33119, 33131}));

    // The drop-down menu: the host's states, ticks included; the menu button runs no command.
    std::vector<std::pair<int, bool>> seen;
    bar->showMenu = [&](wxMenu& m) {
        for (wxMenuItem* item : m.GetMenuItems())
            if (!item->IsSeparator())
                seen.push_back({platform::ui::commandOf(item->GetId()) * 10 +
                                    (item->IsCheckable() && item->IsChecked() ? 1 : 0),
                                item->IsEnabled()});
        return true;
    };
    const int dropId = bar->GetToolByPos(3)->GetId();
    wxCommandEvent drop(wxEVT_TOOL, dropId);
    drop.SetEventObject(bar);
    bar->ProcessWindowEvent(drop);
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{331310, true}, {331331, true}, {331340, false}}));
    EXPECT_EQ(ran.size(), 2u);

    // Placed by its host: the whole width, its own height.
    const int h = bar->placeAt(0, 10, 300);
    EXPECT_EQ(bar->GetSize(), wxSize(300, h));
    EXPECT_GT(h, 10);
    frame->Destroy();
    win::settle(5);
}

// The drop-down's menu as the toolkit pops it up: it asks the toolbar about each item before it
// shows, and a frame whose rules disable every command it is asked about decides nothing.
TEST(DialogToolBar, TheDropDownsMenuShowsTheHostsStatesAndItsItemsClickedRunTheHostsCommands) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(0, 0), wxSize(400, 200));
    frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) {
        if (platform::ui::commandOf(e.GetId()) >= 0x7000)
            e.Enable(false);
    });
    auto* panel = new wxPanel(frame);
    std::map<int, ButtonState> rules = {{33131, {true, false}}, {33132, {true, false}}, {33133, {false, true}},
                                        {33134, {true, true}}};
    std::vector<int> ran;
    platform::ui::ToolButton list{0,
                                  "Display List Options",
                                  "Display List Options",
                                  {{33131, "Show All", false, false, true, {}},
                                   {33132, "Show None", false, false, true, {}},
                                   {0, "", false, false, true, {}},
                                   {33133, "Conceal unused layers", true, false, true, {}},
                                   {33134, "Conceal all except PCB layers", true, false, true, {}}}};
    auto* bar = new platform::ui::DialogToolBar(
        panel, 2557, {{33119, "Add", "Add Object Color", {}}, list},
        [&](int command) -> std::optional<ButtonState> {
            const auto it = rules.find(command);
            return it == rules.end() ? std::nullopt : std::optional<ButtonState>(it->second);
        },
        [&](int command) { ran.push_back(command); });
    frame->Show();
    win::settle();
    bar->placeAt(0, 0, 300);
    win::settle();
    const std::optional<wxPoint> drop = win::toolPoint(*bar, bar->GetToolByPos(1)->GetId());
    ASSERT_TRUE(drop.has_value());

    struct Case {
        const char* text;
        int command;
        bool enabled, checked;
    };
    const Case cases[] = {{"Show All", 33131, true, false},
                          {"Show None", 33132, true, false},
                          {"Conceal unused layers", 33133, false, true},
                          {"Conceal all except PCB layers", 33134, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ran.clear();
        std::optional<win::MenuItemPlace> shown;
        win::MenuAnswer choose([&] { shown = win::clickOpenMenuItem(c.text); });
        win::clickAt(*bar, *drop);
        ASSERT_TRUE(choose.waitUntilAnswered());
        ASSERT_TRUE(shown.has_value()) << "the open menu shows the item";
        EXPECT_EQ(shown->enabled, c.enabled);
        EXPECT_EQ(shown->checked, c.checked);
        win::settle(5);
        EXPECT_EQ(ran, c.enabled ? std::vector<int>{c.command} : std::vector<int>{});
    }
    frame->Destroy();
    win::settle(5);
}

TEST(DialogToolBar, TheSeparatorLineDrawsOneRowAtItsTopWhateverItsHeight) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "lines", wxPoint(0, 0), wxSize(300, 200));
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(*wxWHITE);
    auto* line = new platform::ui::StaticLine(panel, wxID_ANY, {10, 20}, {200, 9});
    auto* label = new platform::ui::StaticGroupLabel(panel, wxID_ANY, "Design Rule Checking", {4, 60});
    frame->Show();
    win::settle(30);
    line->Refresh();
    line->Update();
    win::settle(10);
    const wxSize size = line->GetClientSize();
    ASSERT_EQ(size, wxSize(200, 9));
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC memory(bitmap);
        wxClientDC shown(line);
        memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    for (int x : {0, 100, 199}) {
        EXPECT_EQ(wxColour(image.GetRed(x, 0), image.GetGreen(x, 0), image.GetBlue(x, 0)), shadow) << x;
        for (int y = 1; y < size.y; ++y)
            EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), *wxWHITE)
                << x << "," << y;
    }
    EXPECT_EQ(label->text(), "Design Rule Checking");
    EXPECT_GT(label->GetBestSize().x, 40);
    frame->Destroy();
    win::settle(5);
}

} // namespace
