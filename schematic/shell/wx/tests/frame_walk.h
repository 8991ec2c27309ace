#pragma once
// What the frame's walks share: a fresh install with a copy of the preamp, message boxes
// answered as a run without a user answers them, the modal dialogs a command opens watched and
// cancelled, and the frame as the program opens it with the gestures a designer makes on it
// (a category's tab, a ribbon button, a drop-down's item, a File tab command, a key in the
// drawing, a pane closed by its tab), and the steps that act on the windows a command opens.
#include "capture/dialogs/file_choosers.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/pane_layout.h"
#include "capture/shell/ribbon.h"
#include "capture/wx_draw_window.h"

#include "platform/message_box.h"
#include "platform/ui/backstage.h"
#include "platform/ui/docking.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/toolkit.h"

#include "program_frame.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/aui/auibook.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace capture {
namespace {

namespace fs = std::filesystem;
namespace win = tsn::test::window;

// A fresh install: the shipped data tree as the install root, empty configuration and state
// folders, the example copied into an empty working folder.
struct freshFrameInstall : tsn::test::FreshInstall {
    fs::path design = work / "preamp.sch";
    freshFrameInstall() : FreshInstall("capture-frame-walk-") {
        copyExample("preamp", {"preamp.sch", "preamp.slb", "preamp.plb"});
    }
};

// Message boxes answered as a run without a user answers them, kept for the checks.
struct walkBoxes {
    std::vector<std::string> texts;
    platform::MessageBoxSink was = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        texts.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    ~walkBoxes() { platform::setMessageBoxSink(was); }
};

// The modal dialogs a command opens: each one's title kept and its picture taken, then closed
// with Cancel as a designer who only looks closes it.
struct dialogWatch {
    std::string prefix;
    std::vector<std::string> titles;
    wxTimer timer;
    explicit dialogWatch(std::string name) : prefix(std::move(name)) {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            wxDialog* dialog = win::openModalDialog();
            if (!dialog || !dialog->IsShownOnScreen())
                return;
            const std::string title = dialog->GetTitle().utf8_string();
            if (!titles.empty() && titles.back() == title && !dialog->IsModal())
                return;
            titles.push_back(title);
            const std::string file = "frame_walk_" + prefix + "_" + std::to_string(titles.size()) + ".png";
            win::saveShot(win::grabWindow(*dialog), file);
            dialog->EndModal(wxID_CANCEL);
        });
        timer.Start(50);
    }
};

struct frameWalk : ::testing::Test {
    freshFrameInstall install;
    platform::ui::ToolkitSession session;
    walkBoxes boxes;
    CVschedApp app;
    CMainFrame* frame = nullptr;

    void SetUp() override {
        ASSERT_TRUE(session.ok()) << "no display";
        wxImage::AddHandler(new wxPNGHandler);
        // What the program installs as it starts, then its frame.
        frame = test::startProgramFrame(app, {install.design.string()});
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        test::exitProgramFrame(app, frame);
    }
    void shot(const std::string& name) {
        frame->Refresh();
        frame->Update();
        win::settle(5);
        win::saveShot(win::grabWindow(*frame), name);
    }
    // A dialog's edit clicked into, its text selected and replaced by typing; its OK clicked.
    static void typeInto(wxTopLevelWindow& dialog, int id, const std::string& text) {
        wxWindow* edit = dialog.FindWindow(id);
        ASSERT_NE(edit, nullptr) << id;
        win::clickAt(*edit, {5, edit->GetSize().y / 2});
        win::pressKey('A', wxMOD_CONTROL);
        win::typeText(text);
    }
    static void clickOk(wxTopLevelWindow& dialog) {
        wxWindow* ok = dialog.FindWindow(wxID_OK);
        if (!ok)
            ok = dialog.FindWindow(1);
        ASSERT_NE(ok, nullptr);
        win::clickAt(*ok, {ok->GetSize().x / 2, ok->GetSize().y / 2});
    }
    // File > Open with the file chosen in the chooser: the window it opens, laid out on its page.
    CChildFrame* openFromFileOpen(const fs::path& file) {
        const fileChooser chooserWas = setFileChooser(
            [&](const fileChooserRequest&) -> std::optional<std::string> { return file.string(); });
        CChildFrame* before = frame->activeChild();
        clickFileCommand(cmd::fileOpen);
        setFileChooser(chooserWas);
        EXPECT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != before; }));
        CChildFrame* opened = frame->activeChild();
        if (!opened || opened == before) {
            ADD_FAILURE() << file << " did not open";
            return nullptr;
        }
        EXPECT_TRUE(win::waitUntilLaidOut(opened->drawWindow()));
        EXPECT_TRUE(win::settleUntil([&] { return opened->view().currentPage() != nullptr; }));
        return opened;
    }
    void clickTab(int page) {
        const wxRect tab = frame->ribbon().tabRect(page);
        win::clickAt(*frame->ribbon().bar(), {tab.x + tab.width / 2, tab.y + tab.height / 2});
        win::settle(5);
    }
    // A button of a category shown, clicked where it shows. A panel the window is too narrow for
    // stands as one button: its click shows the panel expanded below it, a pop-up where the
    // button is then clicked at its place on the screen.
    void clickRibbonButton(int page, int command) {
        wxRibbonButtonBar* bar = frame->ribbon().buttonBarOf(page, command);
        ASSERT_NE(bar, nullptr) << command;
        auto* panel = dynamic_cast<wxRibbonPanel*>(bar->GetParent());
        if (panel && panel->IsMinimised()) {
            win::clickAt(*panel, {panel->GetSize().x / 2, panel->GetSize().y / 3});
            ASSERT_TRUE(win::settleUntil([&] { return panel->GetExpandedPanel() != nullptr; }));
            bar = nullptr;
            for (wxWindow* child : panel->GetExpandedPanel()->GetChildren())
                if (auto* b = dynamic_cast<wxRibbonButtonBar*>(child); b && b->GetItemById(toolkitId(command)))
                    bar = b;
            ASSERT_NE(bar, nullptr) << command << " in the expanded panel";
            ASSERT_TRUE(win::waitUntilLaidOut(*bar));
            const wxRect r = bar->GetItemRect(toolkitId(command));
            win::clickAtScreen(bar->ClientToScreen({r.x + std::min(r.width / 2, 12), r.y + r.height / 2}));
            win::settle(10);
            return;
        }
        const wxRect r = bar->GetItemRect(toolkitId(command));
        win::clickAt(*bar, {r.x + r.width / 2, r.y + r.height / 3});
        win::settle(10);
    }
    // A ribbon drop-down button clicked (its tab first, unless it is already shown) and the item
    // of that label picked from its menu.
    void clickMenuButtonItem(int page, int command, const std::string& label, bool openTab = true) {
        if (openTab)
            clickTab(page);
        frame->setPopupChooser([label](wxWindow*, wxMenu& menu, const wxPoint&) {
            for (const wxMenuItem* item : menu.GetMenuItems())
                if (item->GetItemLabelText() == label)
                    return item->GetId();
            return int(wxID_NONE);
        });
        clickRibbonButton(page, command);
        frame->setPopupChooser({});
    }
    // The File tab's backstage opened and one of its commands clicked.
    void clickFileCommand(int command) {
        clickTab(-1);
        ASSERT_TRUE(win::settleUntil([&] { return frame->backstageShown(); }));
        const std::vector<backstageEntry> entries = backstageEntries(true);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].id == command) {
                wxWindow* button = frame->backstage().entryButton(i);
                ASSERT_NE(button, nullptr) << command;
                win::clickAt(*button, {20, button->GetSize().y / 2});
                win::settle(10);
                return;
            }
        FAIL() << "no backstage entry " << command;
    }
    // A key typed while the drawing has the focus.
    void keyInDrawing(int key, int modifiers) {
        wxDrawWindow& drawing = frame->activeChild()->drawWindow();
        drawing.SetFocus();
        win::settle(3);
        win::pressKey(key, modifiers);
        win::settle(10);
    }
    // The pane's tab made the group's front one, then its close button clicked.
    void closePaneByItsTab(int pane) {
        wxWindow* window = frame->panes().pane(pane);
        wxAuiNotebook* book = nullptr;
        for (const char* group : {"panes", "output"})
            if (wxAuiNotebook* b = frame->panes().notebook(group);
                b && b->GetPageIndex(window) != wxNOT_FOUND)
                book = b;
        ASSERT_NE(book, nullptr) << pane;
        book->SetSelection(size_t(book->GetPageIndex(window)));
        win::settle(5);
        wxAuiTabCtrl* tabs = nullptr;
        for (wxWindow* child : book->GetChildren())
            if (auto* t = dynamic_cast<wxAuiTabCtrl*>(child); t && t->IsShown() && t->GetPageCount() > 0)
                tabs = t;
        ASSERT_NE(tabs, nullptr);
        const wxSize size = tabs->GetClientSize();
        for (int x = size.x - 1; x >= 0; x -= 2)
            for (int y = 0; y < size.y; y += 2) {
                wxAuiTabContainerButton* hit = nullptr;
                if (tabs->ButtonHitTest(x, y, &hit) && hit && hit->id == wxAUI_BUTTON_CLOSE) {
                    win::clickAt(*tabs, {x, y});
                    win::settleUntil([&] { return !frame->paneShown(pane); }, std::chrono::seconds(5));
                    return;
                }
            }
        FAIL() << "no close button on the tab of pane " << pane;
    }
};

// Acts on the windows a command opens, one step per window as it comes up (the innermost modal
// dialog, or a top window of the title asked for): a step runs once its window is shown and is
// not the window the step before acted on. A step that opens a window of its own (a key pressed
// on a button) returns at once: the window it opens runs in the toolkit's loop.
struct windowSteps {
    struct step {
        std::string title;
        std::function<void(wxTopLevelWindow&)> act;
        // The window the step before acted on, shown again (a dialog that comes back after a
        // refusal may be the same window).
        bool again = false;
    };
    std::vector<step> steps;
    size_t next = 0;
    bool busy = false;
    std::pair<wxTopLevelWindow*, std::string> last{nullptr, ""};
    wxTimer timer;
    explicit windowSteps(std::vector<step> s) : steps(std::move(s)) {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
        timer.Start(100);
    }
    bool done() const { return next >= steps.size(); }
    // A walk that stalls (a window that never came) is ended: each window still up is cancelled,
    // so that a failure ends the test instead of hanging it.
    int idleTicks = 0;
    bool gaveUp = false;
    std::vector<std::string> seen; // the titles of the modal dialogs come up, in turn
    void tick() {
        if (busy)
            return;
        if (++idleTicks > 300) { // also a window left up after the last step
            gaveUp = gaveUp || !done() || win::openModalDialog();
            if (wxDialog* d = win::openModalDialog())
                d->EndModal(wxID_CANCEL);
            else if (wxTopLevelWindow* w =
                         done() ? nullptr : win::findWindow(wxString::FromUTF8(steps[next].title)))
                w->Close();
            return;
        }
        if (done())
            return;
        // The innermost modal dialog has the input; without one, a window of the title.
        wxTopLevelWindow* top = win::openModalDialog();
        if (top && (seen.empty() || seen.back() != top->GetTitle().utf8_string()))
            seen.push_back(top->GetTitle().utf8_string());
        if (!top)
            top = win::findWindow(wxString::FromUTF8(steps[next].title));
        if (!top || !top->IsShownOnScreen() || top->GetTitle().utf8_string() != steps[next].title)
            return;
        if (last.first == top && last.second == steps[next].title && !steps[next].again)
            return; // the window acted on is still up
        busy = true;
        win::settle(10);
        last = {top, steps[next].title};
        idleTicks = 0;
        steps[next++].act(*top);
        busy = false;
    }
};

} // namespace
} // namespace capture
