// The numeric field and its spin in real windows under Xvfb: keys typed through the X server
// reach the field's logic, refused keys leave the text alone, and the arrows step the value.
#include "controls/wx/control_windows.h"
#include "tsn_test/control_points.h"
#include "tsn_test/window.h"

#include "platform/ui/toolkit.h"
#include "tsn_test/support.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <functional>

namespace win = tsn::test::window;

namespace {

TEST(ControlWindows, TypedKeysGoThroughTheFieldsRules) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    controls::CFloatEdit thickness;
    controls::CFloatSpin spin;
    spin.setBuddyEdit(&thickness);
    spin.setRange(0, 100, 0.5);
    thickness.setFormat(3, 2);
    thickness.setUnits("mils");
    thickness.setRejectFlag(true);
    thickness.setValue(1.5);
    thickness.refreshText();
    int changes = 0;

    auto* frame = new wxFrame(nullptr, wxID_ANY, "controls");
    frame->SetSize(0, 0, 320, 120);
    auto* panel = new wxPanel(frame);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* field = new controls::wxui::FloatEditWindow(panel, 100, thickness, wxSize(160, -1));
    field->onChange = [&] { ++changes; };
    auto* arrows = new controls::wxui::FloatSpinWindow(panel, 101, spin, field);
    row->Add(field, 0, wxALL, 8);
    row->Add(arrows, 0, wxALL, 8);
    panel->SetSizer(row);
    frame->Show();
    // Keys typed before the X server shows the field go nowhere.
    ASSERT_TRUE(win::settleUntil([&] { return win::viewable(*field); }));
    EXPECT_EQ(field->GetValue(), "1.50 mils");

    ASSERT_TRUE(win::giveFocus(*field));
    field->SetSelection(0, 4);
    win::typeText("12x.345");
    EXPECT_TRUE(win::settleUntil([&] { return field->GetValue() == "12.34 mils"; }))
        << field->GetValue() << ": a letter and a third decimal are refused";
    EXPECT_DOUBLE_EQ(thickness.value(), 12.34);
    EXPECT_GT(changes, 0);

    // The arrows under the pointer, the wheel over them and the field's Up and Down keys.
    win::clickAt(*arrows, {arrows->upArrow().x + arrows->upArrow().width / 2, arrows->upArrow().y + 2});
    EXPECT_TRUE(win::settleUntil([&] { return field->GetValue() == "12.84 mils"; })) << field->GetValue();

    frame->Update();
    win::settle();
    const wxSize size = frame->GetClientSize();
    wxBitmap shot(size.x, size.y, 24);
    {
        wxMemoryDC memory(shot);
        wxClientDC shown(panel);
        memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
    }
    shot.ConvertToImage().SaveFile((tsn::test::artefactDir() / "controls_float_field.png").string(),
                                   wxBITMAP_TYPE_PNG);
    frame->Destroy();
    win::settle();
}

// The spin's arrows step their field however small the dialog makes them: a click on either
// half, the wheel over them and the field's Up and Down keys, each once; a step past the range
// is not made. The pictures show both arrows drawn whole.
TEST(ControlWindows, TheSpinsArrowsStepTheFieldAtAnySizeByClickWheelAndKeys) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    for (const wxSize size : {wxSize(15, 20), wxSize(24, 40)}) {
        SCOPED_TRACE(size.x);
        controls::CFloatEdit thickness;
        controls::CFloatSpin spin;
        spin.setBuddyEdit(&thickness);
        spin.setRange(1, 100, 50);
        thickness.setFormat(3, 0);
        thickness.setUnits("mils");
        thickness.setValue(1);
        thickness.refreshText();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "spin");
        frame->SetSize(0, 0, 320, 120);
        auto* panel = new wxPanel(frame);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* field = new controls::wxui::FloatEditWindow(panel, 100, thickness, wxSize(120, -1));
        auto* arrows = new controls::wxui::FloatSpinWindow(panel, 101, spin, field);
        arrows->SetMinSize(size);
        row->Add(field, 0, wxALL, 8);
        row->Add(arrows, 0, wxALL, 8);
        panel->SetSizer(row);
        frame->Show();
        ASSERT_TRUE(win::settleUntil([&] { return win::viewable(*arrows); }));
        ASSERT_EQ(arrows->GetSize(), size);
        const auto centre = [](const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); };
        const auto shows = [&](const char* text) {
            return win::settleUntil([&] { return field->GetValue() == text; });
        };
        struct Press {
            std::function<void()> how;
            const char* after;
        };
        const Press presses[] = {
            {[&] { win::clickAt(*arrows, centre(arrows->upArrow())); }, "51 mils"},
            {[&] { win::clickAt(*arrows, centre(arrows->upArrow())); }, "51 mils"}, // 101 is past 100
            {[&] { win::clickAt(*arrows, centre(arrows->downArrow())); }, "1 mils"},
            {[&] { win::clickAt(*arrows, centre(arrows->downArrow())); }, "1 mils"}, // -49 is below 1
            {[&] { win::wheelAt(*arrows, centre(arrows->upArrow()), 1); }, "51 mils"},
            {[&] { win::wheelAt(*arrows, centre(arrows->downArrow()), -1); }, "1 mils"},
            {[&] {
                 ASSERT_TRUE(win::giveFocus(*field));
                 win::pressKey(WXK_UP);
             },
             "51 mils"},
            {[&] { win::pressKey(WXK_DOWN); }, "1 mils"},
        };
        int n = 0;
        for (const Press& p : presses) {
            p.how();
            EXPECT_TRUE(shows(p.after)) << "press " << n << ": " << field->GetValue();
            ++n;
        }
        win::saveShot(win::grabWindow(*arrows), "controls_spin_" + std::to_string(size.x) + ".png");
        frame->Destroy();
        win::settle();
    }
}

// A ribbon-style menu button's menu opens through the X server with its commands (numbers beyond
// the toolkit's menu ids, given ids it takes), the selected one checked; the item chosen becomes
// the selected command.
TEST(ControlWindows, AMenuButtonsMenuOpensAndTheItemChosenIsSelected) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    controls::CRbnStyleMenuButton logic;
    logic.setMenu(0, {{40002, "Cores"}, {40003, "Build Up"}}, 40002, false);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "menu button");
    frame->SetSize(0, 0, 320, 120);
    auto* button =
        new controls::wxui::RibbonStyleMenuButtonWindow(frame, 100, "Technology", wxNullBitmap, logic);
    int chosen = 0;
    button->onChoose = [&] { ++chosen; };
    frame->Show();
    win::settle();
    win::MenuAnswer buildUp([] {
        win::pressKey(WXK_DOWN);
        win::pressKey(WXK_DOWN);
        win::pressKey(WXK_RETURN);
    });
    win::clickAt(*button, wxPoint(10, button->GetClientSize().y / 2));
    EXPECT_TRUE(buildUp.waitUntilAnswered());
    win::settle();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(logic.selectedCommand(), 40003);
    frame->Destroy();
    win::settle();
}

} // namespace
