// The window-test helpers on a small frame of the toolkit: found by title, clicked and typed
// into through the X server, a modal dialog found, and the screen read back.
#include "tsn_test/toolkit_warnings.h"
#include "tsn_test/window.h"

#include "platform/ui/toolkit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include <unistd.h>

namespace win = tsn::test::window;

namespace {

struct SmallFrame {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Window helpers");
    wxPanel* red = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(120, 80));
    wxButton* button = new wxButton(frame, wxID_ANY, "Press");
    wxTextCtrl* text = new wxTextCtrl(frame, wxID_ANY);
    int presses = 0;

    SmallFrame() {
        red->SetBackgroundColour(*wxRED);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(red, 0, wxALL, 4);
        column->Add(button, 0, wxALL, 4);
        column->Add(text, 0, wxALL | wxEXPAND, 4);
        frame->SetSizer(column);
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++presses; });
        frame->SetSize(0, 0, 400, 300);
        frame->Show();
    }
    ~SmallFrame() { frame->Destroy(); }
};

} // namespace

TEST(WindowHelpers, FindClickTypeAndGrab) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    SmallFrame shown;
    ASSERT_EQ(win::waitForWindow("Window helpers"), shown.frame);
    EXPECT_EQ(win::findWindow("No such window"), nullptr);
    // The title as another process reads it from the X server, once the server has it.
    const auto titled = [](const std::string& title) {
        const std::vector<std::string> titles = win::programWindowTitles(::getpid());
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    };
    EXPECT_TRUE(win::settleUntil([&] { return titled("Window helpers"); }));
    shown.frame->SetTitle(wxString::FromUTF8("Window helpers \u2014 25 \u00b5m"));
    EXPECT_TRUE(win::settleUntil([&] { return titled("Window helpers \u2014 25 \u00b5m"); }));
    EXPECT_TRUE(win::programWindowTitles(::getppid()).empty()) << "the launcher shows no window";

    win::clickAt(*shown.button, wxPoint(10, 10));
    EXPECT_TRUE(win::settleUntil([&] { return shown.presses == 1; }));

    win::clickAt(*shown.text, wxPoint(5, 5));
    win::typeText("R12");
    EXPECT_TRUE(win::settleUntil([&] { return shown.text->GetValue() == "R12"; })) << shown.text->GetValue();

    const wxImage red = win::grabWindow(*shown.red);
    ASSERT_TRUE(red.IsOk());
    EXPECT_EQ(red.GetRed(60, 40), 255);
    EXPECT_EQ(red.GetGreen(60, 40), 0);
    EXPECT_FALSE(win::saveShot(win::grabWindow(*shown.frame), "window_helpers.png").empty());
}

TEST(WindowHelpers, TheOpenModalDialogIsFoundAndClosedFromTheTest) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    SmallFrame shown;
    wxDialog* seen = nullptr;
    wxTheApp->CallAfter([&] {
        seen = win::waitForModalDialog();
        if (seen)
            seen->EndModal(wxID_OK);
    });
    wxDialog dialog(shown.frame, wxID_ANY, "Asked");
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(seen, &dialog);
    EXPECT_EQ(win::openModalDialog(), nullptr);
}

// A dialog is answered from its own loop once the X server shows it, and one the answer leaves
// open is cancelled; a popup menu is answered with a key once it has opened.
TEST(WindowHelpers, ADialogAndAMenuAreAnsweredOnceTheyShow) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    SmallFrame shown;
    struct row {
        const char* id;
        int pressed;
        int returned;
    } rows[] = {{"answered", wxID_OK, wxID_OK}, {"left open", 0, wxID_CANCEL}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        bool wasViewable = false;
        win::DialogAnswer answer([&](wxDialog& d) {
            wasViewable = win::viewable(d);
            if (r.pressed)
                d.EndModal(r.pressed);
        });
        wxDialog dialog(shown.frame, wxID_ANY, "Asked");
        EXPECT_EQ(dialog.ShowModal(), r.returned);
        EXPECT_TRUE(answer.answered());
        EXPECT_TRUE(wasViewable);
    }

    wxMenu menu;
    menu.Append(wxID_HIGHEST + 1, "First");
    menu.Append(wxID_HIGHEST + 2, "Second");
    win::MenuAnswer choose([] {
        win::pressKey(WXK_DOWN);
        win::pressKey(WXK_RETURN);
    });
    const int chosen = shown.frame->GetPopupMenuSelectionFromUser(menu, wxPoint(20, 20));
    EXPECT_TRUE(choose.answered());
    EXPECT_TRUE(chosen == wxID_HIGHEST + 1 || chosen == wxID_HIGHEST + 2) << chosen;
    EXPECT_TRUE(choose.waitUntilAnswered());
}

// A window a layout moved is clicked where it now shows; a window on a page not in front is not
// laid out, and a point outside what a window shows does not show.
TEST(WindowHelpers, AWindowIsClickedWhereTheLayoutPutsIt) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    SmallFrame shown;
    // A book of pages at the right of a row that takes the frame's width.
    auto* book = new wxSimplebook(shown.frame, wxID_ANY, wxDefaultPosition, wxSize(200, 100));
    auto* page = new wxPanel(book, wxID_ANY);
    auto* behind = new wxPanel(book, wxID_ANY);
    book->AddPage(page, "page");
    book->AddPage(behind, "behind");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(book, 0, wxALL, 4);
    shown.frame->GetSizer()->Add(row, 0, wxEXPAND);
    int clicks = 0;
    page->Bind(wxEVT_LEFT_UP, [&](wxMouseEvent&) { ++clicks; });
    shown.frame->Layout();
    ASSERT_TRUE(win::waitUntilLaidOut(*page));
    const wxPoint before = page->GetScreenPosition();
    shown.frame->SetSize(0, 0, 600, 300);
    const wxPoint centre = win::screenCentreOf(*page);
    EXPECT_TRUE(win::laidOut(*page));
    EXPECT_EQ(page->GetScreenPosition().x, before.x + 200);
    EXPECT_EQ(centre, page->GetScreenPosition() + wxPoint(100, 50));
    win::clickAt(*page, wxPoint(100, 50));
    EXPECT_TRUE(win::settleUntil([&] { return clicks == 1; }));

    EXPECT_FALSE(win::laidOut(*behind));
    EXPECT_FALSE(win::waitUntilLaidOut(*behind, std::chrono::milliseconds(100)));
    EXPECT_TRUE(win::showsPoint(*page, wxPoint(5, 5)));
    EXPECT_FALSE(win::showsPoint(*page, wxPoint(5, 150))) << "below the book";
}

// A drag held in the middle with Shift down reaches the window as a designer's does: the press
// where it started, the motion with the button and the key held, the release where it ended;
// a click at a screen point lands on the window shown there.
TEST(WindowHelpers, AHeldDragAndAClickAtAScreenPoint) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    SmallFrame shown;
    std::vector<std::string> seen;
    const auto note = [&](const char* what, wxMouseEvent& e) {
        seen.push_back(std::string(what) + " " + std::to_string(e.GetX()) + "," + std::to_string(e.GetY()) +
                       (e.ShiftDown() ? " shift" : ""));
    };
    shown.red->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) { note("down", e); });
    shown.red->Bind(wxEVT_LEFT_UP, [&](wxMouseEvent& e) { note("up", e); });
    shown.red->Bind(wxEVT_MOTION, [&](wxMouseEvent& e) {
        if (e.LeftIsDown())
            note("held", e);
    });
    win::holdKey(WXK_SHIFT);
    win::pressAt(*shown.red, wxPoint(10, 10));
    win::moveOn(*shown.red, wxPoint(60, 40));
    win::release();
    win::releaseKey(WXK_SHIFT);
    ASSERT_TRUE(win::settleUntil([&] { return !seen.empty() && seen.back().rfind("up", 0) == 0; }));
    EXPECT_EQ(seen.front(), "down 10,10 shift");
    EXPECT_EQ(seen.back(), "up 60,40 shift");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "held 60,40 shift"), seen.end());

    win::clickAtScreen(win::screenCentreOf(*shown.button));
    EXPECT_TRUE(win::settleUntil([&] { return shown.presses == 1; }));
}

extern "C" void g_log(const char* domain, int level, const char* format, ...);

namespace {

// A critical the toolkit logs is counted (and still printed); one from before the counter is not.
TEST(ToolkitWarnings, CountsTheToolkitsCriticalsFromItsStart) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    g_log("Gtk", 1 << 3, "%s", "before the counter");
    win::ToolkitWarnings warnings;
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(warnings.last(), "");
    g_log("Gtk", 1 << 3, "%s", "gtk_box_gadget_distribute: assertion 'size >= 0' failed");
    g_log("Gtk", 1 << 6, "%s", "a message of information is not counted");
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_NE(warnings.last().find("size >= 0"), std::string::npos) << warnings.last();
    warnings.reset();
    EXPECT_EQ(warnings.count(), 0);
}

// A toolkit assertion fails the test that raised it, and no box waits for an answer: a walk that
// passes had none.
TEST(ToolkitAssertions, FailTheTestThatRaisedThem) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("a menu item id beyond the toolkit's range"), "toolkit assertion");
    wxMenu menu;
    EXPECT_NONFATAL_FAILURE(menu.Append(33081, "Layer options..."), "invalid itemid value");
}

} // namespace
