// The main frame's ribbon, backstage and panes under Xvfb, driven as a designer drives them:
// the default layout at 1280 x 1024 (the page the most of the window, no toolkit warning), the
// panes closed and brought back by their keys and F6 going round them, every category's tab
// clicked and its buttons following the rules, the File tab's backstage with its pages.
#include "capture/app_options/backstage.h"
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/dialog.h"
#include "capture/editor/output_dialogs.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/mrp_list.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/schitem.h"
#include "capture/shell/document_area.h"
#include "capture/shell/frame_switches.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/msg_view_pane.h"
#include "capture/shell/page_setup.h"
#include "capture/shell/pane_layout.h"
#include "capture/shell/quick_access.h"
#include "capture/shell/recent_parts.h"
#include "capture/shell/ribbon.h"
#include "capture/shell/wx_status_bar.h"
#include "capture/wx_draw_window.h"
#include "platform/ui/ribbon_list_button.h"

#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/ui/backstage.h"
#include "platform/ui/docking.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/control_points.h>
#include <tsn_test/support.h>
#include <tsn_test/toolkit_warnings.h>
#include <tsn_test/window.h>

#include <algorithm>
#include <cstdlib>

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include "schematic_file_check.h"

#include <cstring>

namespace capture {
namespace {

namespace win = tsn::test::window;

// What the X server shows of the window (a toolkit grab can lag behind it).
void shootScreen(wxWindow& window, const std::string& name) {
    window.Refresh();
    window.Update();
    win::settle(10);
    win::saveShot(win::grabWindow(window), name);
}

std::filesystem::path copyOfPreampForRibbon(const std::filesystem::path& dir) {
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir / f);
    return dir / "preamp.sch";
}

struct ribbonFrameTest : ::testing::Test {
    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir;
    CVschedApp app;
    // Settings of the frame's own, when a test gives it some (they outlive the frame's close).
    std::unique_ptr<tsn::test::ScopedEnv> configFolder;
    std::unique_ptr<platform::Registry> profile;
    CMainFrame* frame = nullptr;
    ribbonFrameTest() { wxImage::AddHandler(new wxPNGHandler); }
    // The frame as the program builds it: its panes docked, the example open.
    void open(int width, int height) {
        frame = new CMainFrame(app);
        installPanes(*frame);
        app.setHost(frame);
        frame->SetSize(0, 0, width, height);
        frame->Show();
        ASSERT_TRUE(app.InitInstance({copyOfPreampForRibbon(dir.path()).string()}));
        win::settle(30);
    }
    ~ribbonFrameTest() override {
        // What is left unsaved is not asked about.
        auto oldSink = platform::setMessageBoxSink(
            [](const platform::MessageBoxRequest&) { return platform::MbResult::No; });
        if (frame) {
            frame->ProcessCommand(toolkitId(cmd::appExit));
            win::settle(30);
        }
        app.setHost(nullptr);
        app.ExitInstance();
        platform::setMessageBoxSink(oldSink);
    }
    // Types a key into the active window's drawing area, as a designer does.
    void typeInDrawing(int key, int modifiers) {
        CChildFrame* child = frame->activeChild();
        ASSERT_NE(child, nullptr);
        child->drawWindow().SetFocus();
        win::settle(5);
        win::pressKey(key, modifiers);
    }
    // Clicks a category's tab (-1: the File tab).
    void clickTab(int page) {
        platform::ui::RibbonWindow& ribbon = frame->ribbon();
        const wxRect tab = ribbon.tabRect(page);
        ASSERT_FALSE(tab.IsEmpty()) << "tab " << page;
        win::clickAt(*ribbon.bar(), wxPoint(tab.x + tab.width / 2, tab.y + tab.height / 2));
    }
    // Clicks the button of a command on the category shown.
    void clickButton(int page, int command) {
        wxRibbonButtonBar* bar = frame->ribbon().buttonBarOf(page, command);
        ASSERT_NE(bar, nullptr) << command;
        const wxRect r = bar->GetItemRect(toolkitId(command));
        win::clickAt(*bar, wxPoint(r.x + r.width / 2, r.y + r.height / 3));
    }
    // A click on the arrow beside the quick-access bar.
    void clickCustomiseArrow() {
        wxWindow* arrow = frame->ribbon().customiseButton();
        ASSERT_NE(arrow, nullptr);
        win::clickAt(*arrow, wxPoint(arrow->GetSize().x / 2, arrow->GetSize().y / 2));
    }
};

TEST_F(ribbonFrameTest, TheDefaultLayoutLeavesThePageTheRoomWithoutToolkitWarnings) {
    ASSERT_TRUE(session.ok()) << "no display";
    tsn::test::window::ToolkitWarnings warnings;
    open(1280, 1024);
    shootScreen(*frame, "nimbcapture_default_layout.png");
    const wxSize area = frame->documents().GetSize();
    const double share = double(area.x) * area.y / (1280.0 * 1024.0);
    EXPECT_GE(share, 0.6) << "the document area is " << area.x << " x " << area.y;
    EXPECT_TRUE(frame->paneShown(paneid::parts));
    EXPECT_FALSE(frame->paneShown(paneid::properties)) << "closed until asked for";
    EXPECT_EQ(warnings.count(), 0) << "the start printed the toolkit's warnings: " << warnings.last();

    // A message that arrives brings the Messages pane up; the Properties pane comes by its command.
    app.documents().front()->log().addMessage(shell::msgRecord(
        "A message for the pane", shell::severity::warning, 0, nullptr, nullptr, nullptr, 0));
    win::settle(30);
    EXPECT_TRUE(frame->paneShown(paneid::messages));
    frame->ProcessCommand(toolkitId(33150));
    win::settle(30);
    EXPECT_TRUE(frame->paneShown(paneid::properties));
    // Neither pane is squeezed below what its controls need as it first shows.
    EXPECT_EQ(warnings.count(), 0) << "showing the panes printed the toolkit's warnings: " << warnings.last();
    shootScreen(*frame, "nimbcapture_panes_shown.png");
}

TEST_F(ribbonFrameTest, PanesCloseAndComeBackByTheirKeysAndF6GoesRoundThem) {
    ASSERT_TRUE(session.ok()) << "no display";
    open(1280, 1024);
    const struct {
        int pane;
        int key;
    } panes[] = {{paneid::parts, 'E'},
                 {paneid::navigation, 'V'},
                 {paneid::display, WXK_HOME},
                 {paneid::messages, 'M'},
                 {paneid::properties, 'H'}};
    for (const auto& p : panes) {
        // Closed with its tab's close button, as the user closes it.
        frame->panes().show(p.pane, true, true);
        win::settle(5);
        wxAuiNotebook* book = nullptr;
        for (const char* group : {"panes", "output"})
            if (wxAuiNotebook* b = frame->panes().notebook(group);
                b && b->GetPageIndex(frame->panes().pane(p.pane)) != wxNOT_FOUND)
                book = b;
        ASSERT_NE(book, nullptr) << p.pane;
        wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, book->GetId());
        close.SetSelection(book->GetPageIndex(frame->panes().pane(p.pane)));
        close.SetEventObject(book);
        book->GetEventHandler()->ProcessEvent(close);
        win::settle(5);
        EXPECT_FALSE(frame->paneShown(p.pane)) << p.pane;
        typeInDrawing(p.key, wxMOD_CONTROL | wxMOD_SHIFT);
        EXPECT_TRUE(frame->paneShown(p.pane)) << p.pane << " came back by its key";
        EXPECT_EQ(frame->panes().front(p.pane == paneid::messages ? "output" : "panes"), p.pane)
            << "in front";
    }
    // F6 from the drawing goes to the first shown pane, Shift+F6 back to the drawing.
    typeInDrawing(WXK_F6, wxMOD_NONE);
    wxWindow* focus = wxWindow::FindFocus();
    bool inParts = false;
    for (wxWindow* w = focus; w && !inParts; w = w->GetParent())
        inParts = w == frame->panes().pane(paneid::parts);
    EXPECT_TRUE(inParts) << "F6 went to the Parts pane";
    win::pressKey(WXK_F6, wxMOD_SHIFT);
    EXPECT_EQ(wxWindow::FindFocus(), &frame->activeChild()->drawWindow()) << "Shift+F6 came back";
    // View > Panes > Reset Panes: the default places again.
    frame->ProcessCommand(toolkitId(cmd::resetPanes));
    win::settle(5);
    EXPECT_FALSE(frame->paneShown(paneid::properties));
    EXPECT_TRUE(frame->paneShown(paneid::parts));
}

TEST_F(ribbonFrameTest, EveryCategoryShowsItsButtonsAndTheyFollowTheRules) {
    ASSERT_TRUE(session.ok()) << "no display";
    open(1280, 1024);
    CChildFrame* child = frame->activeChild();
    ASSERT_NE(child, nullptr);
    // The tabs in the order they show: Home ... Simulate (the Part Editor's is hidden).
    for (int page = ribboncat::home; page < ribboncat::count; ++page) {
        clickTab(page);
        EXPECT_EQ(frame->ribbon().activePage(), page) << "tab " << page;
        frame->ribbon().updateButtons();
        win::settle(3);
        shootScreen(*frame, "nimbcapture_ribbon_" +
                                splitRibbonLabel(ribbonCategories()[size_t(page)].label).text + ".png");
    }
    // Sheet: on page 1 Previous Sheet is off and Next Sheet on; a click on it shows page 2.
    clickTab(ribboncat::sheet);
    frame->ribbon().updateButtons();
    win::settle(3);
    EXPECT_FALSE(frame->commandEnabled(4865)) << "Previous Sheet on page 1";
    EXPECT_TRUE(frame->commandEnabled(4866));
    clickButton(ribboncat::sheet, 4866);
    EXPECT_EQ(child->view().currentPageNumber(), 2) << "Next Sheet";
    clickButton(ribboncat::sheet, 4865);
    EXPECT_EQ(child->view().currentPageNumber(), 1) << "Previous Sheet";
    // View: the Grid check follows the setting.
    clickTab(ribboncat::view);
    const int64_t grid = cfg::GRIDON.value;
    clickButton(ribboncat::view, 33091);
    EXPECT_NE(cfg::GRIDON.value, grid);
    clickButton(ribboncat::view, 33091);
    EXPECT_EQ(cfg::GRIDON.value, grid);
    // Design: shown, the category lets the frame idle: once its boxes show their switches, an
    // update of its buttons posts nothing more (a post at every update kept the idle loop turning
    // and a processor busy for as long as the category was shown).
    clickTab(ribboncat::design);
    frame->ribbon().updateButtons();
    EXPECT_TRUE(win::settleUntil([] { return !wxTheApp->HasPendingEvents(); }));
    frame->ribbon().updateButtons();
    EXPECT_FALSE(wxTheApp->HasPendingEvents()) << "an update of the Design buttons posted an event";
    // The Repeat box shows its switch and changes it.
    int chosen = 0;
    std::vector<std::string> offered;
    frame->setPopupChooser([&](wxWindow*, wxMenu& menu, const wxPoint&) {
        offered.clear();
        for (const wxMenuItem* item : menu.GetMenuItems())
            offered.push_back(item->GetItemLabelText().utf8_string());
        return menu.GetMenuItems()[size_t(chosen)]->GetId();
    });
    const int repeatWas = frameSwitchOf(33199)->value;
    chosen = repeatWas ? 1 : 0; // the other value
    clickButton(ribboncat::design, 33098);
    EXPECT_EQ(offered, (std::vector<std::string>{"On", "Off", "Configure..."}));
    EXPECT_NE(frameSwitchOf(33199)->value, repeatWas);
    toggleFrameSwitch(33199);
}

// With no document open the frame's commands follow their own rules: New and Open stay on (they
// were off for want of a window), the window's commands are off.
TEST_F(ribbonFrameTest, WithoutADocumentTheFramesCommandsFollowTheirRules) {
    ASSERT_TRUE(session.ok()) << "no display";
    frame = new CMainFrame(app);
    app.setHost(frame);
    frame->SetSize(0, 0, 1280, 1024);
    frame->Show();
    win::settle(30);
    ASSERT_EQ(frame->activeChild(), nullptr);
    for (int command : {4097, 4098, 33092, 33151, 33093, 33200})
        EXPECT_TRUE(frame->commandEnabled(command)) << command;
    for (int command : {57603, 57605, 33150, 4866, 5634})
        EXPECT_FALSE(frame->commandEnabled(command)) << command;
}

// The Part Editor category comes with a part editor window and goes with the last; its buttons
// and the Add Pin palette's shapes go to the part editor.
TEST_F(ribbonFrameTest, ThePartEditorCategoryFollowsThePartEditorWindows) {
    ASSERT_TRUE(session.ok()) << "no display";
    open(1280, 1024);
    bool editorOpen = false;
    std::vector<int> ran, pins;
    partEditorLink editors;
    editors.open = [&] { return editorOpen; };
    editors.enabled = [](int command) { return command != 32901; }; // Push: nothing to push into
    editors.run = [&](int command) { ran.push_back(command); };
    editors.addPin = [&](int entry) { pins.push_back(entry); };
    frame->setPartEditorLink(editors);
    win::settle(5);
    EXPECT_FALSE(frame->ribbon().pageShown(ribboncat::partEditor));
    const std::string title = frame->GetTitle().utf8_string();
    // A part editor window that opens or closes tells the frame, which refreshes.
    editorOpen = true;
    frame->refreshPanesSoon();
    win::settle(5);
    ASSERT_TRUE(frame->ribbon().pageShown(ribboncat::partEditor));
    EXPECT_EQ(frame->ribbon().activePage(), ribboncat::partEditor) << "made active when it comes";
    EXPECT_EQ(frame->GetTitle().utf8_string(), title + " -- Part Editor");
    frame->ribbon().updateButtons();
    win::settle(3);
    shootScreen(*frame, "nimbcapture_ribbon_Part Editor.png");
    clickButton(ribboncat::partEditor, 32915); // Origin
    clickButton(ribboncat::partEditor, 32901); // Push, disabled in the part editor
    EXPECT_EQ(ran, (std::vector<int>{32915}));
    // Add Pin's arrow: the gallery of the twelve pictured shapes; "Clock Long" clicked.
    wxRibbonButtonBar* bar = frame->ribbon().buttonBarOf(ribboncat::partEditor, 32912);
    ASSERT_NE(bar, nullptr);
    const wxRect addPin = bar->GetItemRect(toolkitId(32912));
    win::clickAt(*bar, wxPoint(addPin.x + addPin.width / 2, addPin.GetBottom() - 4));
    platform::ui::RibbonListPopup* gallery = nullptr;
    ASSERT_TRUE(win::settleUntil([&] {
        for (wxWindow* w : bar->GetChildren())
            if (auto* p = dynamic_cast<platform::ui::RibbonListPopup*>(w); p && p->IsShown())
                gallery = p;
        return gallery != nullptr;
    }));
    win::settle(10);
    shootScreen(*frame, "nimbcapture_ribbon_add_pin_gallery.png");
    EXPECT_EQ(gallery->entryRect(1).y, gallery->entryRect(0).GetBottom() + 1) << "one shape a row";
    win::clickAt(*gallery, wxPoint(gallery->entryRect(10).x + 10, gallery->entryRect(10).y + 8));
    ASSERT_TRUE(win::settleUntil([&] { return !pins.empty(); }));
    EXPECT_EQ(pins, (std::vector<int>{10}));
    editorOpen = false;
    frame->refreshPanesSoon();
    win::settle(5);
    EXPECT_FALSE(frame->ribbon().pageShown(ribboncat::partEditor));
    EXPECT_EQ(frame->ribbon().activePage(), ribboncat::home) << "Home when the active category goes";
    EXPECT_EQ(frame->GetTitle().utf8_string(), title);
}

// The letters of the program's mark: its ink, not the white edge around it or their blend.
bool isMarkInk(unsigned char r, unsigned char g, unsigned char b) {
    return std::abs(r - 16) < 40 && std::abs(g - 38) < 40 && std::abs(b - 104) < 40;
}
struct inkSpread {
    int count = 0;
    wxRect box;
};
inkSpread markInkOf(const wxImage& image, int fromX) {
    inkSpread ink;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = std::max(fromX, 0); x < image.GetWidth(); ++x)
            if (isMarkInk(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) &&
                (!image.HasAlpha() || image.GetAlpha(x, y) == 255)) {
                ++ink.count;
                ink.box = ink.box.IsEmpty() ? wxRect(x, y, 1, 1) : ink.box.Union(wxRect(x, y, 1, 1));
            }
    return ink;
}

// Every category shows its panels whole, in its own order, at a small screen and a wide one;
// right of the last panel, where there is room, stands the program's name in letters (a tile
// with initials there read as a large button without a label that did nothing). The File tab's
// Help page shows the same mark beside "About NimbCapture".
TEST_F(ribbonFrameTest, EveryCategoryShowsItsPanelsAndThenTheProgramsNameAtBothScreenSizes) {
    ASSERT_TRUE(session.ok()) << "no display";
    const inkSpread mark = markInkOf(platform::ui::programMark("NimbCapture", 120, 44).ConvertToImage(), 0);
    ASSERT_GT(mark.count, 200) << "the mark's letters";
    for (const wxSize screen : {wxSize(1024, 768), wxSize(1280, 1024)}) {
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        if (!frame)
            open(screen.x, screen.y);
        frame->SetSize(0, 0, screen.x, screen.y);
        ASSERT_TRUE(win::settleUntil([&] { return frame->GetSize() == screen; }));
        int marked = 0;
        for (int page = ribboncat::home; page < ribboncat::count; ++page) {
            const ribbonCategory& category = ribbonCategories()[size_t(page)];
            SCOPED_TRACE(splitRibbonLabel(category.label).text);
            clickTab(page);
            ASSERT_TRUE(win::settleUntil([&] { return frame->ribbon().activePage() == page; }));
            wxRibbonPage& window = *frame->ribbon().pageWindow(page);
            win::settle(10);
            std::vector<wxRibbonPanel*> panels;
            for (wxWindow* child : window.GetChildren())
                if (auto* panel = dynamic_cast<wxRibbonPanel*>(child); panel && panel->IsShown())
                    panels.push_back(panel);
            std::sort(panels.begin(), panels.end(),
                      [](wxRibbonPanel* a, wxRibbonPanel* b) { return a->GetPosition().x < b->GetPosition().x; });
            ASSERT_EQ(panels.size(), category.panels.size());
            int panelsRight = 0;
            for (size_t i = 0; i < panels.size(); ++i) {
                EXPECT_EQ(panels[i]->GetLabel().utf8_string(), splitRibbonLabel(category.panels[i].label).text);
                const wxRect r = panels[i]->GetRect();
                EXPECT_TRUE(r.x >= 0 && r.GetRight() < window.GetClientSize().x)
                    << splitRibbonLabel(category.panels[i].label).text << " cut at the page's edge";
                panelsRight = std::max(panelsRight, r.GetRight() + 1);
            }
            const wxImage shot = win::grabWindow(window);
            win::saveShot(shot, "nimbcapture_ribbon_" + std::to_string(screen.x) + "_" +
                                    splitRibbonLabel(category.label).text + ".png");
            // What stands right of the panels: the mark's letters whole where they have room,
            // nothing of them where they have not.
            const inkSpread shown = markInkOf(shot, panelsRight + 2);
            if (window.GetClientSize().x - panelsRight < 120 + 20) {
                EXPECT_EQ(shown.count, 0) << "letters where the mark has no room";
                continue;
            }
            ++marked;
            EXPECT_NEAR(shown.count, mark.count, mark.count / 10) << "the mark's letters on the screen";
            EXPECT_NEAR(shown.box.width, mark.box.width, 2);
            EXPECT_NEAR(shown.box.height, mark.box.height, 2);
            EXPECT_GT(shown.box.x, panelsRight) << "the mark stands clear of the last panel";
        }
        // Insert, Sheet and Tools leave it room at either size, Simulate at the small one (its
        // panels fold) and View at the wide one.
        EXPECT_GE(marked, 4);
    }
    clickTab(-1);
    ASSERT_TRUE(win::settleUntil([&] { return frame->backstageShown(); }));
    const std::vector<backstageEntry> entries = backstageEntries(true);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].page == backstagePage::help)
            win::clickAt(*frame->backstage().entryButton(i), {20, frame->backstage().entryButton(i)->GetSize().y / 2});
    ASSERT_TRUE(win::settleUntil([&] { return frame->backstage().shownPage() == 1; }));
    wxWindow* picture = frame->backstage().FindWindow(helppage::picture);
    ASSERT_NE(picture, nullptr) << "the Help page's picture";
    ASSERT_TRUE(win::settleUntil([&] { return picture->IsShownOnScreen(); }));
    win::settle(10);
    EXPECT_GT(markInkOf(win::grabWindow(*picture), 0).count, mark.count) << "the larger mark as the screen shows it";
    shootScreen(*frame, "nimbcapture_backstage_help_picture.png");
    win::pressKey(WXK_ESCAPE);
}

TEST_F(ribbonFrameTest, TheFileTabOpensTheBackstageWithItsPages) {
    ASSERT_TRUE(session.ok()) << "no display";
    open(1280, 1024);
    clickTab(-1);
    ASSERT_TRUE(frame->backstageShown()) << "the File tab opens the backstage";
    win::settle(30);
    shootScreen(*frame, "nimbcapture_backstage_recent.png");
    // The Recent page lists the example; the Help page its buttons and the version.
    auto* list = dynamic_cast<wxDataViewListCtrl*>(frame->backstage().FindWindow("dataview"));
    wxDataViewListCtrl* recent = list;
    if (!recent)
        for (wxWindow* w = frame->backstage().pageParent(); w && !recent; w = nullptr)
            for (wxWindow* page : w->GetChildren())
                for (wxWindow* c : page->GetChildren())
                    if (auto* l = dynamic_cast<wxDataViewListCtrl*>(c))
                        recent = l;
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->GetItemCount(), 1u);
    EXPECT_NE(recent->GetTextValue(0, 0).utf8_string().find("preamp.sch"), std::string::npos);
    const std::vector<backstageEntry> entries = backstageEntries(true);
    size_t helpEntry = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].page == backstagePage::help)
            helpEntry = i;
    wxWindow* helpButton = frame->backstage().entryButton(helpEntry);
    ASSERT_NE(helpButton, nullptr);
    win::clickAt(*helpButton, wxPoint(20, helpButton->GetSize().y / 2));
    EXPECT_EQ(frame->backstage().shownPage(), 1) << "the Help page";
    shootScreen(*frame, "nimbcapture_backstage_help.png");
    // Check For Updates through the page's button: the frame's command, here without an updater.
    std::vector<std::string> boxes;
    auto oldSink = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::MbResult::Ok;
    });
    wxWindow* updates = frame->backstage().FindWindow(1542);
    ASSERT_NE(updates, nullptr);
    win::clickAt(*updates, wxPoint(updates->GetSize().x / 2, updates->GetSize().y / 2));
    platform::setMessageBoxSink(oldSink);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Can't start Update Agent");
    // Escape goes back to the design.
    win::pressKey(WXK_ESCAPE);
    EXPECT_FALSE(frame->backstageShown());
    EXPECT_TRUE(frame->ribbon().IsShown());
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The commands that were run by nothing, on a copy of the example with the editor in its
// windows: Page Setup, the quick Print (its PDF read by pdftotext), Open of an attached file,
// Capture Area, View Package Definition, Edit Library; the design saved and read by the
// independent reader.
TEST_F(ribbonFrameTest, TheCommandsThatWereRunByNothingRunOnTheExample) {
    ASSERT_TRUE(session.ok()) << "no display";
    TSN_REQUIRE_TOOL("pdftotext");
    frame = new CMainFrame(app);
    installPanes(*frame);
    frame->setInputHandlerFactory(makeEditor);
    int emptyEditors = 0;
    std::vector<std::string> packagesShown;
    partEditorLink editors;
    editors.openEmpty = [&] { ++emptyEditors; };
    frame->setPartEditorLink(editors);
    frame->setPackageViewer(
        [&](wxWindow*, pkgdef&, const std::string& title) { packagesShown.push_back(title); });
    app.setHost(frame);
    frame->SetSize(0, 0, 1280, 1024);
    frame->Show();
    const std::filesystem::path file = copyOfPreampForRibbon(dir.path());
    ASSERT_TRUE(app.InitInstance({file.string()}));
    win::settle(30);
    CChildFrame* child = frame->activeChild();
    ASSERT_NE(child, nullptr);
    editorBinding* editor = editorOf(*child);
    ASSERT_NE(editor, nullptr);

    // Page Setup (Ctrl+Shift+P): an inch page; the dialog's answer goes to the printing items.
    cfg::prtmargleft.set("");
    scriptedDialogHost setupAnswers;
    setupAnswers.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(pagesetupid::left), "0.500") << "half an inch by default";
        d.setItemText(pagesetupid::left, "1");
        d.checkButton(pagesetupid::landscape, 0);
        d.checkButton(pagesetupid::portrait, 1);
        d.command(dlgid::ok);
    });
    dialogHost* hostBeforeSetup = setDialogHost(&setupAnswers);
    typeInDrawing('P', wxMOD_CONTROL | wxMOD_SHIFT);
    setDialogHost(hostBeforeSetup);
    EXPECT_EQ(setupAnswers.shown, (std::vector<std::string>{"Page Setup"}));
    EXPECT_STREQ(cfg::prtmargleft.c_str(), "1.000");
    EXPECT_EQ(cfg::prtorient.value, 2);
    cfg::prtorient.setValue(1);

    // Sheet > Print: the print dialog with the page shown chosen; OK prints it to the file chosen.
    const std::filesystem::path pdf = dir.path() / "page.pdf";
    setSaveFileChooser([&](const std::string&, const std::string&) { return pdf.string(); });
    scriptedDialogHost printAnswers;
    std::vector<int> chosenSheets;
    printAnswers.push([&](dialog& d) {
        chosenSheets = d.controls().at(outputid::sheetList).selections;
        d.command(dlgid::ok);
    });
    dialogHost* previousHost = setDialogHost(&printAnswers);
    clickTab(ribboncat::sheet);
    clickButton(ribboncat::sheet, 33094);
    setDialogHost(previousHost);
    setSaveFileChooser({});
    EXPECT_EQ(printAnswers.shown, (std::vector<std::string>{"Print"})) << "Sheet > Print asks";
    EXPECT_EQ(chosenSheets, (std::vector<int>{0})) << "the page shown is chosen";
    ASSERT_TRUE(std::filesystem::exists(pdf)) << "the quick print wrote nothing";
    const tsn::test::ToolResult text = tsn::test::runTool({"pdftotext", pdf.string(), "-"});
    EXPECT_EQ(text.exitCode, 0) << text.output;
    EXPECT_NE(text.output.find("VCC"), std::string::npos) << "page 1 printed: " << text.output;
    EXPECT_EQ(std::count(text.output.begin(), text.output.end(), '\f'), 1) << "one page";

    // Open (Shift+O): the part's FILE attribute names a file, which the text editor command gets.
    page* pg = child->view().currentPage();
    ASSERT_NE(pg, nullptr);
    schitem* partWithPackage = nullptr;
    for (schitem* item : visibleItems(pg->parts))
        if (!partWithPackage && item->getPackage())
            partWithPackage = item;
    ASSERT_NE(partWithPackage, nullptr);
    const std::filesystem::path notes = dir.path() / "notes.txt";
    tsn::test::writeFile(notes, "the part's notes\n");
    partWithPackage->attrs->append(new attribute("FILE", notes.string().c_str()));
    pg->markModified(1);
    const std::string editorWas = cfg::TEXTEDITCMD.c_str();
    const std::filesystem::path opened = dir.path() / "opened.txt";
    cfg::TEXTEDITCMD.set(("cp %f " + opened.string()).c_str());
    ASSERT_TRUE(editor->selectItems({partWithPackage}, true, nullptr));
    win::settle(5);
    EXPECT_TRUE(frame->commandEnabled(33194)) << "a selected part names a file";
    typeInDrawing('O', wxMOD_SHIFT);
    win::settleUntil([&] { return std::filesystem::exists(opened); });
    EXPECT_EQ(tsn::test::readFile(opened), "the part's notes\n") << "the editor got the attached file";
    // An editor that is not installed is told by its name.
    std::vector<std::string> launchBoxes;
    auto sinkWas = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        launchBoxes.push_back(r.text);
        return platform::MbResult::Ok;
    });
    cfg::TEXTEDITCMD.set("no-such-editor-here -n %f");
    typeInDrawing('O', wxMOD_SHIFT);
    win::settleUntil([&] { return !launchBoxes.empty(); });
    EXPECT_EQ(launchBoxes, std::vector<std::string>{"Can't find file: no-such-editor-here"});
    // With no editor set, as shipped, the desktop's program for the file opens it.
    const std::filesystem::path desktop = dir.path() / "desktop";
    std::filesystem::create_directory(desktop);
    const std::filesystem::path handed = dir.path() / "desktop got";
    tsn::test::writeFile(desktop / "xdg-open", "#!/bin/sh\ncp \"$1\" \"" + handed.string() + "\"\n");
    std::filesystem::permissions(desktop / "xdg-open", std::filesystem::perms::owner_all);
    const std::string pathWas = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (desktop.string() + ":" + pathWas).c_str(), 1);
    cfg::TEXTEDITCMD.set("");
    typeInDrawing('O', wxMOD_SHIFT);
    win::settleUntil([&] { return tsn::test::tryReadFile(handed) == "the part's notes\n"; });
    setenv("PATH", pathWas.c_str(), 1);
    platform::setMessageBoxSink(sinkWas);
    cfg::TEXTEDITCMD.set(editorWas.c_str());
    EXPECT_EQ(tsn::test::tryReadFile(handed).value_or(""), "the part's notes\n");
    EXPECT_EQ(launchBoxes.size(), 1u) << launchBoxes.back();

    // View Package Definition: the selected part's package, read-only.
    frame->ProcessCommand(toolkitId(cmd::viewPackageDefinition));
    ASSERT_EQ(packagesShown.size(), 1u);
    EXPECT_NE(packagesShown[0].find("Package Definition"), std::string::npos);
    // A wire has no package: the prompt says so.
    const std::vector<schitem*> wires = visibleItems(pg->wires);
    ASSERT_FALSE(wires.empty());
    ASSERT_TRUE(editor->selectItems({wires.front()}, true, nullptr));
    win::settle(5);
    frame->ProcessCommand(toolkitId(cmd::viewPackageDefinition));
    EXPECT_EQ(packagesShown.size(), 1u);
    (void)editor->selectItems({}, true, nullptr);
    win::settle(5);
    EXPECT_EQ(frame->statusBar().model().prompt(), "No part is selected with package info");

    // Capture Area (C): a frame drawn around an empty corner of the page goes to the clipboard.
    wxDrawWindow& window = child->drawWindow();
    win::dragFromTo(window, wxPoint(30, 30), wxPoint(120, 90));
    ASSERT_TRUE(frame->commandEnabled(4357)) << "an area is selected";
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    typeInDrawing('C', wxMOD_NONE);
    bool picture = false;
    if (wxTheClipboard->Open()) {
        picture = wxTheClipboard->IsSupported(wxDF_BITMAP);
        wxTheClipboard->Close();
    }
    EXPECT_TRUE(picture) << "the area is on the clipboard as a picture";

    // Edit Library (Ctrl+Shift+Z): a part editor on a new library. (The warning that the pages'
    // undo goes with a library change is walked in the frame walk; it is off here.)
    const int64_t warnedWas = cfg::WarnUndoRedoSymlib.value;
    cfg::WarnUndoRedoSymlib.value = 0;
    typeInDrawing('Z', wxMOD_CONTROL | wxMOD_SHIFT);
    cfg::WarnUndoRedoSymlib.value = warnedWas;
    EXPECT_EQ(emptyEditors, 1);

    // The design saved with its attached file reads whole.
    typeInDrawing('S', wxMOD_CONTROL);
    const tsn::test::ToolResult read = test::checkSchematicFile(file);
    EXPECT_EQ(read.exitCode, 0) << read.output;
    EXPECT_NE(tsn::test::readFile(file).find("notes.txt"), std::string::npos) << "the attribute was saved";
    shootScreen(*frame, "nimbcapture_run_by_nothing.png");
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// Drives the modal customise sheet once it is open: `steps` runs on it, then OK is pressed.
void driveQuickAccessSheet(const std::function<void(wxDialog&)>& steps, bool& driven) {
    auto* timer = new wxTimer;
    timer->Bind(wxEVT_TIMER, [timer, steps, &driven](wxTimerEvent&) {
        wxDialog* dialog = tsn::test::window::openModalDialog();
        if (!dialog || dialog->GetTitle() != "Options")
            return;
        timer->Stop();
        driven = true;
        steps(*dialog);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog->FindWindow(wxID_OK));
        dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        // The application, not the dialog, deletes the timer: the dialog goes with its pending calls.
        wxTheApp->CallAfter([timer] { delete timer; });
    });
    timer->Start(50);
}

void pressSheetButton(wxDialog& dialog, const char* name) {
    wxWindow* button = dialog.FindWindow(name);
    ASSERT_NE(button, nullptr) << name;
    wxCommandEvent press(wxEVT_BUTTON, button->GetId());
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
}

// The arrow beside the quick-access bar opens "Options": Display from "Commands not in the
// Ribbon" goes on the bar, moved before Undo; the bar shows it, and a frame built later with
// the same settings shows the same bar.
TEST_F(ribbonFrameTest, TheQuickAccessBarsCustomiseSheetChangesTheBarAndTheChoiceIsKept) {
    ASSERT_TRUE(session.ok()) << "no display";
    configFolder =
        std::make_unique<tsn::test::ScopedEnv>("XDG_CONFIG_HOME", (dir.path() / "config").string());
    profile = std::make_unique<platform::Registry>("NimbCapture", "test");
    open(1280, 1024);
    frame->usePlacement(profile.get(), 1);
    ASSERT_EQ(frame->quickAccessBar(), quickAccessDefaults());
    bool driven = false;
    std::vector<std::string> offered;
    driveQuickAccessSheet(
        [&](wxDialog& dialog) {
            auto* groups = dynamic_cast<wxChoice*>(dialog.FindWindow("groups"));
            auto* list = dynamic_cast<wxListBox*>(dialog.FindWindow("offered"));
            auto* bar = dynamic_cast<wxListBox*>(dialog.FindWindow("bar"));
            if (!groups || !list || !bar)
                return;
            groups->SetSelection(1);
            wxCommandEvent chosen(wxEVT_CHOICE, groups->GetId());
            chosen.SetInt(1);
            chosen.SetEventObject(groups);
            groups->GetEventHandler()->ProcessEvent(chosen);
            for (unsigned i = 0; i < list->GetCount(); ++i)
                offered.push_back(list->GetString(i).utf8_string());
            list->SetSelection(1); // Display
            pressSheetButton(dialog, "add");
            pressSheetButton(dialog, "up");
            shootScreen(dialog, "nimbcapture_quick_access_sheet.png");
        },
        driven);
    clickCustomiseArrow();
    EXPECT_TRUE(driven) << "the arrow opened no sheet";
    EXPECT_EQ(offered,
              (std::vector<std::string>{"Properties", "Display", "Messages", "Navigation", "Parts"}));
    EXPECT_EQ(frame->quickAccessBar(), (std::vector<int>{4098, 57603, 33092, 57643}));
    EXPECT_EQ(frame->ribbon().quickAccess().size(), 4u) << "the bar shows the new button";
    shootScreen(*frame, "nimbcapture_quick_access_bar.png");
    // The bar's new button runs its command: the Display pane comes up.
    frame->panes().show(paneid::display, false, false);
    win::settle(5);
    wxWindow* displayButton = frame->ribbon().FindWindow(toolkitId(33092));
    ASSERT_NE(displayButton, nullptr);
    win::clickAt(*displayButton, wxPoint(displayButton->GetSize().x / 2, displayButton->GetSize().y / 2));
    EXPECT_TRUE(frame->paneShown(paneid::display));
    EXPECT_EQ(profile->readString("Workspace", "QuickAccess").value_or(""), "4098,57603,33092,57643");

    // The next start: the bar as chosen.
    auto* next = new CMainFrame(app);
    next->usePlacement(profile.get(), 1);
    EXPECT_EQ(next->quickAccessBar(), (std::vector<int>{4098, 57603, 33092, 57643}));
    next->Destroy();
    // A damaged line gives the defaults.
    ASSERT_TRUE(profile->writeString("Workspace", "QuickAccess", "4098,,x"));
    next = new CMainFrame(app);
    next->usePlacement(profile.get(), 1);
    EXPECT_EQ(next->quickAccessBar(), quickAccessDefaults());
    next->Destroy();
    win::settle(5);
}

// The Style menu marks the look in use and no other; a stored look outside the three (a hand
// edit, a newer release) marks none until one is chosen, and the choice is kept at once.
TEST_F(ribbonFrameTest, TheStyleMenuMarksOnlyTheStoredLookAndKeepsTheChoiceAtOnce) {
    ASSERT_TRUE(session.ok()) << "no display";
    configFolder =
        std::make_unique<tsn::test::ScopedEnv>("XDG_CONFIG_HOME", (dir.path() / "config").string());
    profile = std::make_unique<platform::Registry>("NimbCapture", "test");
    ASSERT_TRUE(profile->writeInt("Workspace", "ApplicationLook", 40000));
    open(1280, 1024);
    frame->usePlacement(profile.get(), 1);
    wxWindow* style = frame->ribbon().styleButton();
    ASSERT_NE(style, nullptr);
    // Opens the menu and reads the three marks, choosing `choice` when given.
    const auto marks = [&](const char* choice) {
        std::vector<bool> ticked;
        win::MenuAnswer answer(
            [&] {
                for (const char* text : {"Blue", "Silver", "Black"})
                    if (const auto item = win::openMenuItem(text))
                        ticked.push_back(item->checked);
                if (choice)
                    (void)win::clickOpenMenuItem(choice);
                else
                    win::pressKey(WXK_ESCAPE);
            },
            std::chrono::seconds(20));
        win::clickAt(*style, wxPoint(style->GetSize().x / 2, style->GetSize().y / 2));
        EXPECT_TRUE(answer.waitUntilAnswered()) << "the Style button opened no menu";
        win::settle(5);
        return ticked;
    };
    EXPECT_EQ(marks("Silver"), (std::vector<bool>{false, false, false}));
    // Written at once: another reader of the settings finds it before the program ends.
    EXPECT_EQ(platform::Registry("NimbCapture", "test").readInt("Workspace", "ApplicationLook").value_or(0), 33185);
    EXPECT_EQ(marks(nullptr), (std::vector<bool>{false, true, false}));
}

} // namespace
} // namespace capture
