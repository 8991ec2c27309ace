// The program's windows under Xvfb: the main frame opens the schematic of its command line in
// a child frame whose drawing window shows the first page as the image back end draws it;
// the frame's page and zoom commands change the view; the exit command closes everything.
#include "capture/cfg_keys.h"
#include "capture/dialogs/number_edit.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/mrp_list.h"
#include "capture/option_dialogs/questions.h"
#include "capture/panes/part_choosers.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/schematic.h"
#include "capture/sheet_dialogs/window_options.h"
#include "capture/shell/document_area.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/msg_view_pane.h"
#include "capture/shell/pane_layout.h"
#include "capture/shell/recent_parts.h"
#include "capture/shell/ribbon.h"
#include "capture/shell/tool_table.h"
#include "capture/shell/wx_status_bar.h"
#include "capture/translator_def.h"
#include "capture/wx_draw_window.h"

#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/ui/docking.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/toolkit.h"

#include "../../tests/arranged.h"
#include "page_reference.h"
#include "schematic_file_check.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/panel.h>

#include <algorithm>
#include <wx/utils.h>

namespace capture {
namespace {

// A copy of the three-page example: an open design holds a lock beside its file, and other
// tests may have the same example open at the same time.
std::filesystem::path copyOfPreampForFrame(const std::filesystem::path& dir) {
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir / f);
    return dir / "preamp.sch";
}

namespace win = tsn::test::window;

// The whole main frame as the screen shows it.
void saveScreenshot(wxWindow& window, const std::string& name) {
    win::saveShot(win::grabWindow(window), name);
}

struct frameTest : ::testing::Test {
    platform::ui::ToolkitSession session;
    int64_t gridWas = cfg::GRIDON.value;
    frameTest() {
        cfg::GRIDON.value = 0;
        wxImage::AddHandler(new wxPNGHandler);
    }
    ~frameTest() override { cfg::GRIDON.value = gridWas; }
    // The main frame with a copy of the example open; null when it did not open.
    static CMainFrame* openPreampFrame(CVschedApp& app, const tsn::test::TempDir& dir) {
        auto* frame = new CMainFrame(app);
        app.setHost(frame);
        frame->SetSize(0, 0, 1000, 760);
        frame->Show();
        if (!app.InitInstance({copyOfPreampForFrame(dir.path()).string()}))
            return nullptr;
        win::settle(30);
        return frame;
    }
};

TEST_F(frameTest, TheMainFrameShowsTheFirstPageAndObeysItsCommands) {
    ASSERT_TRUE(session.ok()) << "no display";
    CVschedApp app;
    tsn::test::TempDir dir;
    CMainFrame* frame = openPreampFrame(app, dir);
    ASSERT_NE(frame, nullptr);
    CChildFrame* child = frame->activeChild();
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->view().currentPageNumber(), 1);
    EXPECT_EQ(child->GetTitle(), " preamp.sch  p.1   ");
    saveScreenshot(*frame, "nimbcapture_main_frame.png");

    // The same page drawn by the image back end with the same fit.
    const pageComparison compared = compareWithImageBackEnd(*child);
    EXPECT_GT(compared.inked, 1000) << "the page has a drawing";
    EXPECT_LE(compared.differing, compared.pixels / 1000) << "the window shows what the image back end draws";
    wxDrawWindow& window = child->drawWindow();

    // Page and zoom commands through the frame's menu, and a key of the zoom through the
    // keyboard.
    frame->ProcessCommand(toolkitId(cmd::nextPage));
    win::settle(30);
    EXPECT_EQ(child->view().currentPageNumber(), 2);
    EXPECT_EQ(child->GetTitle(), " preamp.sch  p.2   ");
    const int32_t fitted = window.env().zoom();
    window.SetFocus();
    win::settle(30);
    win::pressKey(WXK_PAGEUP);
    win::settle(30);
    EXPECT_GT(window.env().zoom(), fitted) << "Page Up zooms in";
    frame->ProcessCommand(toolkitId(cmd::zoomPrevious));
    win::settle(30);
    EXPECT_EQ(window.env().zoom(), fitted);
    frame->ProcessCommand(toolkitId(cmd::previousPage));
    win::settle(30);
    EXPECT_EQ(child->view().currentPageNumber(), 1);

    // A second window on the document: both on page 1, numbered; closing one keeps the
    // document open and takes the number away.
    frame->ProcessCommand(toolkitId(cmd::newWindow));
    win::settle(30);
    CChildFrame* second = frame->activeChild();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, child);
    EXPECT_EQ(second->view().currentPageNumber(), 1);
    EXPECT_EQ(child->GetTitle(), " preamp.sch:1  p.1   ");
    EXPECT_EQ(second->GetTitle(), " preamp.sch:2  p.1   ");
    // The file opened is the backstage's first recent file.
    ASSERT_EQ(frame->recentFiles().files().size(), 1u);
    EXPECT_EQ(std::filesystem::path(frame->recentFiles().files()[0]).filename(), "preamp.sch");
    second->Close();
    win::settle(30);
    EXPECT_EQ(app.documents().size(), 1u);
    EXPECT_EQ(child->GetTitle(), " preamp.sch  p.1   ");
    // A new window opens at the page the window it came from shows.
    frame->ProcessCommand(toolkitId(cmd::nextPage));
    win::settle(30);
    frame->ProcessCommand(toolkitId(cmd::newWindow));
    win::settle(30);
    CChildFrame* third = frame->activeChild();
    ASSERT_NE(third, child);
    EXPECT_EQ(third->view().currentPageNumber(), 2);
    EXPECT_EQ(third->GetTitle(), " preamp.sch:2  p.2   ");
    third->Close();
    win::settle(30);
    frame->ProcessCommand(toolkitId(cmd::previousPage));
    win::settle(30);

    // A file that cannot be opened gives its box and changes nothing.
    std::vector<std::string> boxes;
    auto oldSink = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::MbResult::Ok;
    });
    tsn::test::writeFile(dir.path() / "damaged.sch", "not a schematic\n");
    EXPECT_EQ(app.OpenDocumentFile((dir.path() / "damaged.sch").string()), nullptr);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(app.documents().size(), 1u);

    // The exit command of the frame closes the documents and the frame.
    bool destroyed = false;
    frame->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == frame)
            destroyed = true;
        e.Skip();
    });
    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle(30);
    platform::setMessageBoxSink(oldSink);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(app.documents().empty());
    app.setHost(nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
}

// At any window size Fit draws the page on screen exactly as the image back end draws it with
// the same transform (the window's scale is based on the screen's size, so the reference takes
// the screen's).
TEST_F(frameTest, FitShowsThePageAsTheImageBackEndAtAnySize) {
    ASSERT_TRUE(session.ok()) << "no display";
    for (const int width : {600, 723, 1010, 1133}) {
        CVschedApp app;
        tsn::test::TempDir dir;
        auto* frame = new CMainFrame(app);
        app.setHost(frame);
        frame->SetSize(0, 0, width, width * 3 / 4);
        frame->Show();
        ASSERT_TRUE(app.InitInstance({copyOfPreampForFrame(dir.path()).string()}));
        win::settle(30);
        CChildFrame* child = frame->activeChild();
        ASSERT_NE(child, nullptr);
        const pageComparison compared = compareWithImageBackEnd(*child);
        EXPECT_EQ(compared.differing, 0)
            << "width " << width << ", zoom " << child->drawWindow().env().zoom();
        frame->ProcessCommand(toolkitId(cmd::appExit));
        win::settle(30);
        app.setHost(nullptr);
        app.ExitInstance();
    }
}

// The drawing window's input goes to the action handler first; what it leaves runs the key
// table. Commands whose targets are not built are disabled, and say so when run.
TEST_F(frameTest, InputReachesTheHandlerThenTheKeyTable) {
    ASSERT_TRUE(session.ok()) << "no display";
    CVschedApp app;
    tsn::test::TempDir dir;
    CMainFrame* frame = openPreampFrame(app, dir);
    ASSERT_NE(frame, nullptr);
    CChildFrame* child = frame->activeChild();
    ASSERT_NE(child, nullptr);

    struct recorder : windowInputHandler {
        std::vector<int> keys;
        int leftDowns = 0;
        std::vector<int> commands;
        bool isEditor = false;
        bool onKey(int, int key) override {
            keys.push_back(key);
            return key == 'W';
        }
        bool runCommand(int command) override {
            commands.push_back(command);
            return command == cmd::autoNaming;
        }
        bool onMouse(const windowMouse& m) override {
            leftDowns += m.what == windowMouse::kind::leftDown;
            return false;
        }
        selectionFacts commandFacts() const override {
            selectionFacts f;
            f.items = f.entries = 1;
            f.editor = isEditor;
            return f;
        }
    };
    auto handler = std::make_unique<recorder>();
    recorder* seen = handler.get();
    child->setInputHandler(std::move(handler));
    wxDrawWindow& window = child->drawWindow();
    window.SetFocus();
    win::settle(30);
    const int64_t snap = cfg::stayOnGrid.value;
    win::pressKey('W');
    win::pressKey('G'); // Snap to Grid
    win::settle(30);
    EXPECT_EQ(seen->keys, (std::vector<int>{'W', 'G'}));
    EXPECT_NE(cfg::stayOnGrid.value, snap) << "G, which the handler left, switched snapping";
    cfg::stayOnGrid.setAndFlipModified(static_cast<int>(snap));
    // Ctrl+Shift+L edits the label template: an editor's Auto-Naming.
    seen->isEditor = true;
    win::pressKey('L', wxMOD_CONTROL | wxMOD_SHIFT);
    win::settle(30);
    seen->isEditor = false;
    EXPECT_NE(std::find(seen->commands.begin(), seen->commands.end(), cmd::autoNaming), seen->commands.end())
        << ::testing::PrintToString(seen->commands);
    const wxPoint middle(window.GetClientSize().x / 2, window.GetClientSize().y / 2);
    win::clickAt(window, middle);
    win::settle(30);
    EXPECT_EQ(seen->leftDowns, 1);

    // What the handler leaves of the middle button: Shift + a drag upwards zooms in.
    const int32_t zoomBefore = window.env().zoom();
    win::holdKey(WXK_SHIFT);
    win::pressAt(window, middle, wxMOUSE_BTN_MIDDLE);
    win::moveOn(window, middle - wxPoint(0, 50));
    // While held, the window shows the picture it had with the zoom rectangle over it.
    window.backing().writePng(tsn::test::artefactDir() / "nimbcapture_drag_zoom_feedback.png");
    saveScreenshot(*frame, "nimbcapture_drag_zoom_screen.png");
    EXPECT_EQ(window.backing().pixel(middle.x, middle.y - 50), 0xffffffu) << "the rectangle's white line";
    EXPECT_EQ(window.backing().pixel(middle.x, middle.y - 52), 0x000000u) << "its black border";
    EXPECT_EQ(window.env().zoom(), zoomBefore) << "nothing zoomed before the release";
    win::release(wxMOUSE_BTN_MIDDLE);
    win::releaseKey(WXK_SHIFT);
    win::settle(30);
    EXPECT_GT(window.env().zoom(), zoomBefore);
    EXPECT_NE(window.backing().pixel(middle.x, middle.y - 52), 0x000000u) << "the feedback is gone";

    // The middle button alone pans, with its indicator drawn around the press point.
    win::pressAt(window, middle, wxMOUSE_BTN_MIDDLE);
    win::moveOn(window, middle + wxPoint(40, 0));
    window.backing().writePng(tsn::test::artefactDir() / "nimbcapture_pan_indicator.png");
    EXPECT_EQ(window.backing().pixel(middle.x, middle.y - 15), 0xa4a4a4u) << "the upper arrow";
    EXPECT_EQ(window.backing().pixel(middle.x + 36, middle.y), 0xa4a4a4u) << "the arrowhead at the pointer";
    win::release(wxMOUSE_BTN_MIDDLE);
    win::settle(30);
    EXPECT_NE(window.backing().pixel(middle.x, middle.y - 15), 0xa4a4a4u) << "the indicator is gone";

    // The rules read the handler's selection; an editing command stays disabled in a window
    // without an editor, and says so when it is sent anyway.
    wxUpdateUIEvent update(toolkitId(57634));
    child->GetEventHandler()->ProcessEvent(update);
    EXPECT_FALSE(update.GetEnabled()) << "Copy is the editor's";
    wxUpdateUIEvent nextPage(toolkitId(4866));
    child->GetEventHandler()->ProcessEvent(nextPage);
    EXPECT_TRUE(nextPage.GetEnabled());
    std::vector<std::string> boxes;
    auto oldSink = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::MbResult::Ok;
    });
    EXPECT_FALSE(frame->ProcessCommand(toolkitId(4868))) << "a disabled command does not run";
    EXPECT_TRUE(boxes.empty());
    wxCommandEvent createPage(wxEVT_MENU, toolkitId(4868));
    child->GetEventHandler()->ProcessEvent(createPage);
    platform::setMessageBoxSink(oldSink);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Create Page"), std::string::npos) << boxes[0];

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle(30);
    app.setHost(nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
}

// A question with "Don't show this dialog again." shows its whole text, wrapped within the
// box: Edit Library's 29193 from the frame, and the undo-loss question 29171 with its line break.
TEST_F(frameTest, QuestionsThatCanBeTurnedOffShowTheirWholeText) {
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    CVschedApp app;
    tsn::test::TempDir dir;
    CMainFrame* frame = openPreampFrame(app, dir);
    ASSERT_NE(frame, nullptr);
    const int64_t warnWas = cfg::WarnUndoRedoSymlib.value;
    cfg::WarnUndoRedoSymlib.value = 1;
    // The label's lines, each within its width, all within its height and the box; answered
    // with Cancel.
    std::vector<std::string> shown;
    const auto readQuestion = [&](wxDialog& d) {
        auto* label = dynamic_cast<wxStaticText*>(d.FindWindow(mgrCheck::message));
        ASSERT_NE(label, nullptr);
        const wxString text = label->GetLabel();
        std::string joined;
        int lines = 0;
        for (const wxString& line : wxSplit(text, '\n', '\0')) {
            EXPECT_LE(label->GetTextExtent(line).x, label->GetSize().x) << line;
            joined += (joined.empty() || line.empty() ? "" : " ") + line.utf8_string();
            ++lines;
        }
        EXPECT_LE(lines * label->GetCharHeight(), label->GetSize().y) << text;
        EXPECT_TRUE(wxRect(d.GetClientSize()).Contains(label->GetRect())) << "the message lies within the box";
        shown.push_back(joined);
        win::saveShot(win::grabWindow(d), "question_" + std::to_string(shown.size()) + ".png");
        wxWindow* cancel = d.FindWindow(dlgid::cancel);
        ASSERT_NE(cancel, nullptr);
        wxCommandEvent press(wxEVT_BUTTON, dlgid::cancel);
        press.SetEventObject(cancel);
        cancel->GetEventHandler()->ProcessEvent(press);
    };
    {
        win::DialogAnswer answer(readQuestion);
        frame->ProcessCommand(toolkitId(cmd::editLibrary));
        EXPECT_TRUE(answer.waitUntilAnswered());
    }
    {
        win::DialogAnswer answer(readQuestion);
        mgrCheck question("This operation cannot be undone and undo information will be lost.\r\nContinue?", "",
                          true);
        EXPECT_EQ(question.run(), dlgid::cancel);
        EXPECT_TRUE(answer.waitUntilAnswered());
    }
    cfg::WarnUndoRedoSymlib.value = warnWas;
    ASSERT_EQ(shown.size(), 2u);
    // Words broken over lines join again with blanks; the line break of 29171 stays one.
    const auto collapse = [](std::string t) {
        std::replace(t.begin(), t.end(), '\n', ' ');
        std::string out;
        for (char c : t)
            if (!(c == ' ' && !out.empty() && out.back() == ' '))
                out += c;
        return out;
    };
    EXPECT_EQ(collapse(shown[0]), "Making changes to a library used by any displayed pages will result in "
                                  "undo/redo information being lost. Continue?");
    EXPECT_EQ(collapse(shown[1]),
              "This operation cannot be undone and undo information will be lost. Continue?");

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle(30);
    app.setHost(nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
    removeWxDialogs();
}

TEST_F(frameTest, CtrlROpensTheRecentPartsDropDownAndPlacesTheOneTaken) {
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    CVschedApp app;
    tsn::test::TempDir dir;
    CMainFrame* frame = openPreampFrame(app, dir);
    ASSERT_NE(frame, nullptr);
    CChildFrame* child = frame->activeChild();
    ASSERT_NE(child, nullptr);
    struct placer : windowInputHandler {
        std::vector<std::string> placed;
        bool placePart(const std::string& name) override {
            placed.push_back(name);
            return true;
        }
    };
    auto handler = std::make_unique<placer>();
    placer* seen = handler.get();
    child->setInputHandler(std::move(handler));
    recentParts().add("LM358");
    recentParts().add("R");
    child->drawWindow().SetFocus();
    win::settle(30);
    // Ctrl+R opens the Recent Parts drop-down of the Home category, the newest part first.
    std::vector<std::string> offered;
    frame->setPopupChooser([&](wxWindow*, wxMenu& menu, const wxPoint&) {
        for (const wxMenuItem* item : menu.GetMenuItems())
            offered.push_back(item->GetItemLabelText().utf8_string());
        return menu.GetMenuItems().empty() ? wxID_NONE : menu.GetMenuItems()[0]->GetId();
    });
    frame->ribbon().activatePage(ribboncat::insert);
    win::pressKey('R', wxMOD_CONTROL);
    win::settle(30);
    EXPECT_EQ(frame->ribbon().activePage(), ribboncat::home);
    ASSERT_GE(offered.size(), 2u) << "the drop-down did not open";
    EXPECT_EQ(offered[0], "R") << "the newest first";
    EXPECT_EQ(offered[1], "LM358");
    EXPECT_EQ(seen->placed, std::vector<std::string>{"R"});

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle(30);
    app.setHost(nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
}

// The Messages pane shows the documents' logs; picking a message shows its place.
TEST_F(frameTest, TheMessagesPaneShowsTheLogsAndGoesToTheirPlaces) {
    ASSERT_TRUE(session.ok()) << "no display";
    CVschedApp app;
    tsn::test::TempDir dir;
    CMainFrame* frame = openPreampFrame(app, dir);
    ASSERT_NE(frame, nullptr);
    CChildFrame* child = frame->activeChild();
    ASSERT_NE(child, nullptr);
    CMsgViewPane& pane = frame->messagesPane();
    EXPECT_EQ(shell::currentMessagePane(), &pane.model());
    ASSERT_EQ(pane.model().tabs().size(), 1u);
    EXPECT_EQ(pane.tabs().GetPageText(0), "preamp.sch");

    const std::string path = child->document().pathName();
    child->document().log().addMessage(shell::msgRecord("Pin unconnected", shell::severity::warning, 1,
                                                        ("GOTO \"" + path + "\" X=100 Y=100 PAGE=2 ").c_str(),
                                                        path.c_str(), "NimbCapture", 1));
    child->document().log().addMessage(
        shell::msgRecord("no place", shell::severity::error, 2, nullptr, path.c_str(), "NimbCapture", 1));
    win::settle(30);
    wxDataViewListCtrl* list = pane.listOf(0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2u);
    EXPECT_EQ(list->GetTextValue(0, 2), "Pin unconnected");
    EXPECT_EQ(list->GetTextValue(1, 1), "ERROR");
    saveScreenshot(*frame, "nimbcapture_messages.png");

    list->SelectRow(0);
    wxDataViewEvent picked(wxEVT_DATAVIEW_SELECTION_CHANGED, list, list->RowToItem(0));
    list->GetEventHandler()->ProcessEvent(picked);
    win::settle(30);
    EXPECT_EQ(child->view().currentPageNumber(), 2) << "the message's page is shown";

    // A run that logs many messages: each joins the list at its end, in order; after Delete
    // all the next message is the list's only row.
    for (int i = 0; i < 300; ++i)
        child->document().log().addMessage(shell::msgRecord("unconnected " + std::to_string(i),
                                                            shell::severity::warning, 1, nullptr,
                                                            path.c_str(), "NimbCapture", 1));
    ASSERT_EQ(list->GetItemCount(), 302u);
    EXPECT_EQ(list->GetTextValue(2, 2), "unconnected 0");
    EXPECT_EQ(list->GetTextValue(301, 2), "unconnected 299");
    pane.runCommand(shell::msgcmd::deleteAll);
    EXPECT_EQ(list->GetItemCount(), 0u);
    child->document().log().addMessage(
        shell::msgRecord("after", shell::severity::info, 3, nullptr, path.c_str(), "NimbCapture", 1));
    ASSERT_EQ(list->GetItemCount(), 1u);
    EXPECT_EQ(list->GetTextValue(0, 2), "after");

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle(30);
    app.setHost(nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
}

// Run ERC from the menu on a design with one label on two nets: the finding is listed in the
// Messages pane (what picking it runs is checked in design_netlists_test).
TEST_F(frameTest, RunErcListsItsFindingsInTheMessagesPane) {
    ASSERT_TRUE(session.ok()) << "no display";
    CVschedApp app;
    tsn::test::TempDir dir;
    std::string text = tsn::test::readFile(tsn::test::projectDir() / "examples/opamp/opamp.sch");
    for (size_t at; (at = text.find("LABEL=OUT")) != std::string::npos;)
        text.replace(at, 9, "LABEL=INV"); // same length: the page index still holds
    tsn::test::writeFile(dir.path() / "opamp.sch", text);
    auto* frame = new CMainFrame(app);
    app.setHost(frame);
    frame->SetSize(0, 0, 1000, 760);
    frame->Show();
    const platform::MessageBoxSink oldSink = platform::setMessageBoxSink(platform::unattendedAnswer);
    // Both files of the command line open, each in its window; the last one is active.
    tsn::test::TempDir other;
    const std::filesystem::path preamp = copyOfPreampForFrame(other.path());
    ASSERT_TRUE(app.InitInstance({preamp.string(), (dir.path() / "opamp.sch").string()}));
    win::settle(30);
    ASSERT_EQ(app.documents().size(), 2u);
    for (const auto& document : app.documents())
        EXPECT_EQ(frame->windowsOf(*document).size(), 1u) << document->pathName();
    ASSERT_NE(frame->activeChild(), nullptr);
    EXPECT_EQ(std::filesystem::path(frame->activeChild()->document().pathName()).filename(), "opamp.sch");
    CMsgViewPane& pane = frame->messagesPane();
    frame->ProcessCommand(toolkitId(cmd::electricalRuleCheck));
    win::settle(30);
    bool listed = false;
    std::string rows;
    for (int tab = 0; tab < static_cast<int>(pane.model().tabs().size()); ++tab) {
        wxDataViewListCtrl* list = pane.listOf(tab);
        ASSERT_NE(list, nullptr);
        for (unsigned i = 0; i < static_cast<unsigned>(list->GetItemCount()); ++i) {
            const std::string message = list->GetTextValue(i, 2).utf8_string();
            rows += message + "\n";
            listed = listed ||
                     message.find("Signal name is being used for different signals") != std::string::npos;
        }
    }
    EXPECT_TRUE(listed) << rows;
    saveScreenshot(*frame, "nimbcapture_erc_messages.png");

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle(30);
    app.setHost(nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
    platform::setMessageBoxSink(oldSink);
}

// The status bar follows the active view: its sheets, its page and its zoom; its buttons and
// its slider act on the view.
TEST_F(frameTest, TheStatusBarFollowsAndDrivesTheView) {
    ASSERT_TRUE(session.ok()) << "no display";
    CVschedApp app;
    tsn::test::TempDir dir;
    CMainFrame* frame = openPreampFrame(app, dir);
    ASSERT_NE(frame, nullptr);
    CChildFrame* child = frame->activeChild();
    ASSERT_NE(child, nullptr);
    wxSchedStatusBar& bar = frame->statusBar();
    auto* sheets = dynamic_cast<wxComboBox*>(bar.widgetOf(cmd::sheetCombo));
    ASSERT_NE(sheets, nullptr);
    EXPECT_EQ(sheets->GetCount(), 3u);
    EXPECT_EQ(sheets->GetSelection(), 0);
    auto* zoomText = dynamic_cast<wxStaticText*>(bar.widgetOf(statusid::zoomPane));
    ASSERT_NE(zoomText, nullptr);
    EXPECT_EQ(zoomText->GetLabel(), wxString::Format("%d%%", int(child->drawWindow().env().zoom())));

    auto press = [](wxWindow* w) {
        ASSERT_NE(w, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, w->GetId());
        click.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(click);
    };
    auto* mode = dynamic_cast<wxStaticText*>(bar.widgetOf(statusid::modeLabel));
    ASSERT_NE(mode, nullptr);
    const wxString modeBefore = mode->GetLabel();
    press(bar.widgetOf(cmd::nextPage));
    win::settle(30);
    EXPECT_EQ(child->view().currentPageNumber(), 2);
    EXPECT_EQ(sheets->GetSelection(), 1);
    // A step to another page is no mode of the window: the active command stays as it was, as
    // after Page Setup or Save; a repeatable command shows its text.
    EXPECT_EQ(mode->GetLabel(), modeBefore);
    ASSERT_TRUE(child->runCommand(cmd::zoomEntirePage));
    win::settle(30);
    EXPECT_FALSE(mode->GetLabel().empty()) << "the command's menu text";
    // A long active command is cut with an ellipsis: the fields on its right keep their places,
    // none drawn over another.
    bar.model().setModeText("Active Command text longer than the bar's free room: No boardstack file found, "
                            "No routed PCB file found, Part Wizard...");
    // The bar lays its fields out again once the toolkit has sized the new text.
    const auto noneOverlap = [&bar] {
        std::vector<wxRect> shown;
        for (wxWindow* w : bar.GetChildren())
            if (w->IsShown()) {
                for (const wxRect& r : shown)
                    if (r.Intersects(w->GetRect()))
                        return false;
                shown.push_back(w->GetRect());
            }
        return true;
    };
    EXPECT_TRUE(win::settleUntil(noneOverlap));
    std::vector<wxWindow*> fields;
    for (wxWindow* w : bar.GetChildren())
        if (w->IsShown()) {
            for (wxWindow* other : fields)
                EXPECT_FALSE(other->GetRect().Intersects(w->GetRect()))
                    << other->GetClassInfo()->GetClassName() << " and " << w->GetClassInfo()->GetClassName();
            EXPECT_LE(w->GetRect().GetRight(), bar.GetClientSize().x) << w->GetClassInfo()->GetClassName();
            fields.push_back(w);
        }
    win::saveShot(win::clientShot(bar), "status_bar_long_command.png");
    // A frame too narrow for every group leaves groups out whole: the fields shown keep the width
    // their texts need (the lists their longest entry), the prompt keeps room of its own, and a
    // wide frame shows every group again.
    bar.model().setModeText("Note");
    bar.model().setPrompt("Ready for text entry.  Press <ESC> or click outside to finish");
    const wxSize frameSize = frame->GetSize();
    const int widest = wxGetDisplaySize().x;
    for (const int width : {700, 1000, widest}) {
        SCOPED_TRACE(width);
        frame->SetSize(wxSize(width, frameSize.y));
        EXPECT_TRUE(win::settleUntil([&] {
            const int room = bar.GetClientSize().x;
            return room <= width && room > width - 40 && noneOverlap();
        }));
        for (wxWindow* w : bar.GetChildren())
            if (w->IsShown()) {
                EXPECT_GE(w->GetSize().x, w->GetEffectiveMinSize().x) << w->GetClassInfo()->GetClassName();
                EXPECT_LE(w->GetRect().GetRight(), bar.GetClientSize().x) << w->GetClassInfo()->GetClassName();
            }
        EXPECT_GE(mode->GetSize().x, bar.GetCharWidth() * 20) << "the prompt's own room";
        EXPECT_TRUE(bar.widgetOf(statusid::zoomPane)->IsShown());
        // The wire modes go first, then the sheets.
        if (width < widest) {
            EXPECT_FALSE(bar.widgetOf(cmd::stretchCombo)->IsShown());
        }
        EXPECT_EQ(bar.widgetOf(cmd::sheetCombo)->IsShown(), width == widest);
        EXPECT_EQ(bar.widgetOf(statusid::gridPane)->IsShown(), width > 700);
        win::saveShot(win::clientShot(bar), "status_bar_" + std::to_string(width) + ".png");
    }
    frame->SetSize(frameSize);
    win::settle(30);
    bar.model().setPrompt(nullptr);
    bar.model().setModeText("");

    auto* slider = dynamic_cast<wxSlider*>(bar.widgetOf(statusid::zoomSlider));
    ASSERT_NE(slider, nullptr);
    slider->SetValue(250);
    wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
    moved.SetEventObject(slider);
    moved.SetInt(250);
    slider->GetEventHandler()->ProcessEvent(moved);
    win::settle(30);
    EXPECT_EQ(child->drawWindow().env().zoom(), 250);
    EXPECT_EQ(zoomText->GetLabel(), "250%");
    EXPECT_EQ(slider->GetValue(), 250);

    const auto choose = [](wxComboBox* list, int index) {
        list->SetSelection(index);
        wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
        chosen.SetEventObject(list);
        chosen.SetInt(index);
        list->GetEventHandler()->ProcessEvent(chosen);
    };
    choose(sheets, 2);
    win::settle(30);
    EXPECT_EQ(child->view().currentPageNumber(), 3);

    // The wire settings show the configuration and set it.
    auto* stretch = dynamic_cast<wxComboBox*>(bar.widgetOf(cmd::stretchCombo));
    ASSERT_NE(stretch, nullptr);
    const int64_t rubberbandWas = cfg::rubberband.value;
    EXPECT_EQ(stretch->GetSelection(), cfg::rubberband.value ? 0 : 1);
    choose(stretch, cfg::rubberband.value ? 1 : 0);
    EXPECT_NE(cfg::rubberband.value, rubberbandWas);
    cfg::rubberband.setAndFlipModified(static_cast<int>(rubberbandWas));

    // The snap box shows the snap-to-grid setting, sets it, and follows the Snap to Grid toggle.
    auto* snap = dynamic_cast<wxComboBox*>(bar.widgetOf(cmd::snapCombo));
    ASSERT_NE(snap, nullptr);
    const int64_t snapWas = cfg::stayOnGrid.value;
    const int modifiedWas = cfg::stayOnGrid.modified;
    EXPECT_EQ(snap->GetSelection(), cfg::stayOnGrid.value ? 0 : 1) << "Snap On or Snap Off as set";
    choose(snap, cfg::stayOnGrid.value ? 1 : 0);
    EXPECT_NE(cfg::stayOnGrid.value, snapWas) << "the box sets snapping";
    EXPECT_NE(cfg::stayOnGrid.modified, modifiedWas) << "to be written to the settings";
    frame->runKeyCommand(33197);
    win::settle(30);
    EXPECT_EQ(cfg::stayOnGrid.value, snapWas);
    EXPECT_EQ(snap->GetSelection(), snapWas ? 0 : 1) << "the box follows the toggle";

    // The bar's grid buttons are the ribbon's commands: # shows or hides the grid, Grid... opens
    // the Options dialog, whose grid the bar then shows.
    const int64_t gridShownWas = cfg::GRIDON.value;
    press(bar.widgetOf(cmd::displayGrid));
    win::settle(30);
    EXPECT_NE(cfg::GRIDON.value, gridShownWas) << "# flips the display grid";
    press(bar.widgetOf(cmd::displayGrid));
    win::settle(30);
    EXPECT_EQ(cfg::GRIDON.value, gridShownWas);
    auto* grid = dynamic_cast<wxStaticText*>(bar.widgetOf(statusid::gridPane));
    ASSERT_NE(grid, nullptr);
    const int64_t gridSizeWas = cfg::GRIDSIZE.value;
    scriptedDialogHost options;
    dialogHost* hostWas = setDialogHost(&options);
    options.push([](dialog& d) {
        typeInto(d, 1156, "0.05"); // the design grid of the Grid page
        d.command(dlgid::ok);
    });
    press(bar.widgetOf(cmd::displayOptions));
    win::settle(30);
    setDialogHost(hostWas);
    EXPECT_EQ(options.shown.size(), 1u) << "Grid... opens the Options dialog";
    EXPECT_EQ(cfg::GRIDSIZE.value, 5);
    EXPECT_EQ(grid->GetLabel(), "Grid: 0.05 X 0.05");
    cfg::GRIDSIZE.value = gridSizeWas;

    // The Options dialog stores its settings in the design too: closing answers its save
    // question No.
    platform::MessageBoxSink sinkWas = platform::setMessageBoxSink(platform::unattendedAnswer);
    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle(30);
    platform::setMessageBoxSink(std::move(sinkWas));
    app.setHost(nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
}

// The frame opens where it was closed.
TEST_F(frameTest, TheFrameOpensWhereItWasClosed) {
    ASSERT_TRUE(session.ok()) << "no display";
    tsn::test::TempDir dir;
    const std::string oldHome = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    platform::Registry profile("NimbCapture", "placement-test");
    ::setenv("XDG_CONFIG_HOME", oldHome.c_str(), 1);
    const auto closeFrame = [](CMainFrame* frame) {
        frame->Close();
        win::settle(5);
    };
    {
        CVschedApp app;
        auto* frame = new CMainFrame(app);
        frame->usePlacement(&profile, showcmd::normal);
        frame->SetSize(40, 30, 700, 500);
        frame->Show();
        win::settle(5);
        closeFrame(frame);
    }
    EXPECT_EQ(profile.readInt("Window Position", "WinPosRight"), 740);
    EXPECT_EQ(profile.readInt("Window Position", "ShowCmd"), showcmd::normal);
    {
        CVschedApp app;
        auto* frame = new CMainFrame(app);
        frame->usePlacement(&profile, showcmd::normal);
        frame->Show();
        win::settle(5);
        EXPECT_EQ(frame->GetSize(), wxSize(700, 500));
        // (Maximising needs a window manager, which Xvfb has not: the saved "ShowCmd" is
        // tested without the toolkit.)
        closeFrame(frame);
    }
    // The panes come back as they were left: a pane closed stays closed; a layout text that
    // does not read back whole gives the default places.
    // The panes as the program docks them (a pane shows once its window is docked); the frames
    // above docked none.
    profile.removeValue("Dock Layout", "Perspective");
    const auto dockTwo = [](CMainFrame* frame) {
        frame->dockPane(new wxPanel(frame), "display", "Display", wxLEFT, 200);
        frame->dockPane(new wxPanel(frame), "parts", "Parts", wxLEFT, 200);
    };
    {
        CVschedApp app;
        auto* frame = new CMainFrame(app);
        frame->SetSize(40, 30, 700, 500);
        dockTwo(frame);
        frame->usePlacement(&profile, showcmd::normal);
        frame->Show();
        win::settle(5);
        EXPECT_TRUE(frame->paneShown(paneid::display));
        frame->panes().show(paneid::display, false, false);
        closeFrame(frame);
    }
    {
        CVschedApp app;
        auto* frame = new CMainFrame(app);
        dockTwo(frame);
        frame->usePlacement(&profile, showcmd::normal);
        frame->Show();
        win::settle(5);
        EXPECT_FALSE(frame->paneShown(paneid::display)) << "closed when the frame closed";
        EXPECT_TRUE(frame->paneShown(paneid::parts));
        closeFrame(frame);
    }
    ASSERT_TRUE(profile.writeString("Dock Layout", "Perspective", "tsn-docking 1\ngroup panes 99\n"));
    {
        CVschedApp app;
        auto* frame = new CMainFrame(app);
        dockTwo(frame);
        frame->usePlacement(&profile, showcmd::normal);
        frame->Show();
        win::settle(5);
        EXPECT_TRUE(frame->paneShown(paneid::display)) << "a damaged layout gives the default";
        closeFrame(frame);
    }
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// Tools > Configure Layout Editor opens Configure Tools over the layout formats (not the
// simulator's); Cancel leaves the settings as they were. Back Annotate stands in the menu too.
// A first run opens the frame at its default size centred in the screen's work area; a kept
// rectangle larger than the work area is brought inside it, status bar and all.
TEST_F(frameTest, TheFrameOpensInsideTheScreensWorkArea) {
    ASSERT_TRUE(session.ok()) << "no display";
    tsn::test::TempDir dir;
    const std::string oldHome = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    platform::Registry profile("NimbCapture", "work-area-test");
    ::setenv("XDG_CONFIG_HOME", oldHome.c_str(), 1);
    const wxRect area = wxDisplay(0u).GetClientArea();
    const auto opened = [&] {
        CVschedApp app;
        auto* frame = new CMainFrame(app);
        frame->usePlacement(&profile, showcmd::normal);
        frame->Show();
        win::settle(5);
        const wxRect r = frame->GetRect();
        frame->Close();
        win::settle(5);
        return r;
    };
    const wxSize first(std::min(1024, area.width), std::min(768, area.height));
    EXPECT_EQ(opened(), wxRect(area.x + (area.width - first.x) / 2, area.y + (area.height - first.y) / 2,
                               first.x, first.y));
    ASSERT_TRUE(saveFramePlacement(profile, {area.x + 20, area.y + 10, area.GetRight() + 400, area.GetBottom() + 300},
                                   showcmd::normal));
    const wxRect kept = opened();
    EXPECT_TRUE(area.Contains(kept)) << "work area " << area.x << "," << area.y << " " << area.width << "x"
                                     << area.height << "; frame " << kept.x << "," << kept.y << " " << kept.width
                                     << "x" << kept.height;
}

TEST_F(frameTest, ConfigureLayoutEditorOpensConfigureTools) {
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    CVschedApp app;
    tsn::test::TempDir dir;
    CMainFrame* frame = openPreampFrame(app, dir);
    ASSERT_NE(frame, nullptr);
    const std::vector<int> onTheRibbon = ribbonCommandIds(false);
    for (int command : {cmd::configureLayoutEditor, cmd::backAnnotate})
        EXPECT_NE(std::find(onTheRibbon.begin(), onTheRibbon.end(), command), onTheRibbon.end()) << command;
    const std::string formatWas = cfg::LAYOUTFORMAT.c_str();
    std::string caption;
    std::vector<std::string> formats;
    wxTheApp->CallAfter([&] {
        wxDialog* window = win::waitForModalDialog();
        if (!window)
            return;
        win::settle(5);
        caption = window->GetTitle().utf8_string();
        if (auto* list = dynamic_cast<wxItemContainer*>(window->FindWindow(401)))
            for (unsigned i = 0; i < list->GetCount(); ++i)
                formats.push_back(list->GetString(i).utf8_string());
        if (auto* list = dynamic_cast<wxItemContainerImmutable*>(window->FindWindow(401));
            list && !formats.empty())
            list->SetSelection(0);
        wxCommandEvent cancel(wxEVT_BUTTON, 2);
        wxWindow* button = window->FindWindow(2);
        cancel.SetEventObject(button);
        button->ProcessWindowEvent(cancel);
    });
    // The table holds TORVY twice once the settings keep it (it is written back at every
    // shutdown): the dialog lists it once.
    ASSERT_NE(toolTable(), nullptr);
    toolTable()->append(std::make_unique<translatorDef>("TORVY"));
    frame->ProcessCommand(toolkitId(cmd::configureLayoutEditor));
    win::settle(30);
    EXPECT_EQ(caption, "Configure Tools");
    EXPECT_FALSE(formats.empty());
    EXPECT_EQ(std::count(formats.begin(), formats.end(), "TORVY"), 1) << ::testing::PrintToString(formats);
    for (const std::string& f : formats)
        EXPECT_TRUE(f != "ZUDUZI" && f != "KESTRIN" && f != "XILINX") << f;
    EXPECT_EQ(std::string(cfg::LAYOUTFORMAT.c_str()), formatWas) << "Cancel changes nothing";

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle(30);
    app.setHost(nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
    removeWxDialogs();
}

} // namespace
} // namespace capture

namespace capture {
namespace {

namespace fs = std::filesystem;

// Analysis > Create Netlist writes the simulator's netlist beside the schematic; Simulate then
// runs the configured simulator on it as a tool and says so on the status line.
TEST_F(frameTest, CreateNetlistAndSimulateRunFromTheMenus) {
    ASSERT_TRUE(session.ok()) << "no display";
    CVschedApp app;
    tsn::test::TempDir dir;
    CMainFrame* frame = openPreampFrame(app, dir);
    ASSERT_NE(frame, nullptr);
    CChildFrame* child = frame->activeChild();
    ASSERT_NE(child, nullptr);
    const fs::path circuit = fs::path(child->document().pathName()).replace_extension(".cir");
    const std::string simulatorWas = cfg::simulator.c_str(), commandWas = cfg::ZUDUZICMD.c_str();
    const int64_t windowedWas = cfg::WINDOWSZUDUZI.value;
    const std::string programWas = cfg::SIMULATORPROGRAM.c_str();
    cfg::simulator.set("ZUDUZI");
    cfg::SIMULATORPROGRAM.set(""); // the simulator command as a tool, not the batch run
    cfg::WINDOWSZUDUZI.setValue(0);
    const fs::path ran = dir.path() / "simulated.cir";
    cfg::ZUDUZICMD.set(("/bin/cp %f \"" + ran.string() + "\"").c_str());

    std::vector<std::string> boxes;
    const platform::MessageBoxSink oldSink =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::MbResult::Ok;
        });
    frame->ProcessCommand(toolkitId(cmd::createNetlist));
    win::settle(30);
    EXPECT_TRUE(fs::is_regular_file(circuit));
    // The example netlists with ERC warnings (2453): the netlister's box tells them, the flow
    // goes on as after a clean netlist.
    for (const std::string& box : boxes)
        EXPECT_NE(box.find("ERC"), std::string::npos) << box;

    frame->ProcessCommand(toolkitId(cmd::simulate));
    EXPECT_TRUE(win::settleUntil([&] { return fs::exists(ran); })) << "the simulator was not run";
    EXPECT_EQ(frame->statusBar().model().prompt(), "Simulating preamp.cir");
    for (const std::string& box : boxes)
        EXPECT_EQ(box.find("Unable"), std::string::npos) << box;

    cfg::simulator.set(simulatorWas.c_str());
    cfg::ZUDUZICMD.set(commandWas.c_str());
    cfg::WINDOWSZUDUZI.setValue(windowedWas);
    cfg::SIMULATORPROGRAM.set(programWas.c_str());
    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle(30);
    app.setHost(nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
    platform::setMessageBoxSink(oldSink); // the save question at the exit is answered too
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The document windows' rectangles on the screen, in the windows' order.
std::vector<tileRect> screenRects(CMainFrame& frame, CVschedDoc& document) {
    std::vector<tileRect> rects;
    for (CChildFrame* c : frame.windowsOf(document)) {
        const wxRect r = c->GetScreenRect();
        rects.push_back({r.x, r.y, r.width, r.height});
    }
    return rects;
}

// Answers the modal Arrange Windows dialog with a radio button and OK; its caption and the
// button checked at the start are noted.
void answerArrangeDialog(int radio, std::string& caption, bool& horizontalFirst) {
    wxTheApp->CallAfter([radio, &caption, &horizontalFirst] {
        wxDialog* window = win::waitForModalDialog();
        if (!window)
            return;
        win::settle(5);
        caption = window->GetTitle().utf8_string();
        if (auto* first = dynamic_cast<wxRadioButton*>(window->FindWindow(arrangeid::horizontal)))
            horizontalFirst = first->GetValue();
        if (auto* button = dynamic_cast<wxRadioButton*>(window->FindWindow(radio))) {
            button->SetValue(true);
            wxCommandEvent chosen(wxEVT_RADIOBUTTON, radio);
            chosen.SetEventObject(button);
            chosen.SetInt(1);
            button->ProcessWindowEvent(chosen);
        }
        wxCommandEvent ok(wxEVT_BUTTON, dlgid::ok);
        wxWindow* button = window->FindWindow(dlgid::ok);
        ok.SetEventObject(button);
        button->ProcessWindowEvent(ok);
    });
}

// Window > Tile Horizontally, Tile Vertically and Cascade over three windows of the example,
// and Arrange All through its dialog; each tile a rectangle of its own in the windows' order,
// the cascaded windows floating down the diagonal, the active window kept (Arrange All takes
// the floating windows back into tiles); the design saved afterwards reads as the file it came from.
TEST_F(frameTest, TheWindowMenuArrangesTheDocumentWindows) {
    ASSERT_TRUE(session.ok()) << "no display";
    installWxDialogs();
    CVschedApp app;
    tsn::test::TempDir dir;
    CMainFrame* frame = openPreampFrame(app, dir);
    ASSERT_NE(frame, nullptr);
    // Room for three tiles below the ribbon and beside the panes.
    frame->SetSize(0, 0, 1280, 1024);
    win::settle(30);
    // Docked as the program docks its panes: the document area is one pane of the docking.
    EXPECT_TRUE(frame->dockPane(new wxPanel(frame), "parts", "Parts", wxLEFT, 200));
    win::settle(30);
    const wxAuiPaneInfoArray& panes = wxAuiManager::GetManager(frame->documents().GetParent())->GetAllPanes();
    int documentPanes = 0;
    for (size_t i = 0; i < panes.GetCount(); ++i)
        documentPanes += panes[i].window == &frame->documents();
    EXPECT_EQ(documentPanes, 1) << "the document area is docked once";
    EXPECT_NE(frame->ribbon().buttonBarOf(ribboncat::view, cmd::cascade), nullptr);

    CVschedDoc& doc = frame->activeChild()->document();
    frame->ProcessCommand(toolkitId(cmd::newWindow));
    frame->ProcessCommand(toolkitId(cmd::newWindow));
    win::settle(30);
    frame->ProcessCommand(toolkitId(cmd::nextPage)); // the third window on page 2
    win::settle(30);
    ASSERT_EQ(frame->windowsOf(doc).size(), 3u);
    // The middle window's tab taken: the cascade puts it last on the diagonal, over the third.
    frame->documents().SetSelection(1);
    win::settle(30);
    CChildFrame* active = frame->activeChild();
    ASSERT_EQ(active, frame->windowsOf(doc)[1]);
    // Whether the screen shows a floating window's caption in the active colour along its
    // whole length (past the title's text): drawn in front, and shown as the active one.
    const auto captionInFront = [&](CChildFrame* child) {
        wxWindow* holder = frame->documents().holderOf(child);
        wxWindow* caption = holder ? holder->GetChildren().GetFirst()->GetData() : nullptr;
        if (!caption)
            return false;
        const wxRect r = caption->GetScreenRect();
        const wxImage shown = win::grabScreen(r);
        const wxColour want = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        for (int x = r.width / 2; x < r.width - 4; x += 16) {
            const int y = r.height / 2;
            if (std::abs(shown.GetRed(x, y) - want.Red()) + std::abs(shown.GetGreen(x, y) - want.Green()) +
                    std::abs(shown.GetBlue(x, y) - want.Blue()) >
                24)
                return false;
        }
        return true;
    };
    // Whether the frame line of a window behind shows across the window in front: a column at
    // its right edge, where the two overlap, drawn dark all along.
    const auto frameShowsAcross = [&](CChildFrame* front, CChildFrame* behind) {
        const wxRect body = front->drawWindow().GetScreenRect();
        const wxRect back = frame->documents().holderOf(behind)->GetScreenRect();
        const wxRect strip(back.GetRight() - 2, body.y + 4, 5,
                           std::min(body.GetBottom(), back.GetBottom()) - body.y - 8);
        if (!body.Contains(strip) || strip.height < 20)
            return false;
        const wxImage shown = win::grabScreen(strip);
        for (int x = 0; x < strip.width; ++x) {
            int dark = 0;
            for (int y = 0; y < strip.height; ++y)
                dark += shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y) < 200;
            if (dark > strip.height / 2)
                return true;
        }
        return false;
    };
    // What the windows show, once each has been shown (a window shows its first page at its
    // first paint): the arrangements change none of it.
    std::vector<int> pages;
    std::vector<wxString> titles;

    struct step {
        int command;
        windowArrangement how;
        const char* picture;
    };
    const step steps[] = {
        {cmd::tileHorizontally, windowArrangement::tileHorizontally, "nimbcapture_tile_horizontally.png"},
        {cmd::tileVertically, windowArrangement::tileVertically, "nimbcapture_tile_vertically.png"},
        {cmd::tileVertically, windowArrangement::tileVertically, nullptr}, // again: the same
        {cmd::cascade, windowArrangement::cascade, "nimbcapture_cascade.png"}};
    for (const step& s : steps) {
        frame->ProcessCommand(toolkitId(s.command));
        win::settle(30);
        const bool tiled = s.how != windowArrangement::cascade;
        EXPECT_EQ(frame->documents().stackCount(), tiled ? 3 : 0) << s.command;
        EXPECT_EQ(frame->activeChild(), active) << "the active window stays active";
        if (tiled) {
            const std::vector<tileRect> rects = screenRects(*frame, doc);
            std::string shown;
            for (const tileRect& r : rects)
                shown += " (" + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                         std::to_string(r.width) + "x" + std::to_string(r.height) + ")";
            EXPECT_TRUE(test::isArranged(s.how, rects, 12)) << s.command << shown;
            const wxRect area = frame->documents().GetScreenRect();
            for (size_t i = 0; i < rects.size(); ++i) {
                EXPECT_TRUE(frame->windowsOf(doc)[i]->IsShownOnScreen()) << "window " << i;
                EXPECT_GT(s.how == windowArrangement::tileVertically ? rects[i].width : rects[i].height,
                          (s.how == windowArrangement::tileVertically ? area.width : area.height) / 4)
                    << "window " << i << " has its share";
                if (i > 0) { // in the windows' order
                    EXPECT_GT(s.how == windowArrangement::tileVertically ? rects[i].x : rects[i].y,
                              s.how == windowArrangement::tileVertically ? rects[i - 1].x : rects[i - 1].y);
                }
            }
        } else {
            // Floating windows down the diagonal, a caption's height apart, the active one in
            // front: the point in the middle of the windows shows it.
            std::vector<tileRect> rects = screenRects(*frame, doc);
            std::sort(rects.begin(), rects.end(),
                      [](const tileRect& a, const tileRect& b) { return a.x < b.x; });
            EXPECT_TRUE(test::isArranged(s.how, rects, 2));
            ASSERT_EQ(rects.size(), 3u);
            EXPECT_EQ(rects[1].y - rects[0].y, documentArea::captionHeight());
            for (CChildFrame* c : frame->windowsOf(doc))
                EXPECT_TRUE(c->IsShownOnScreen());
            const wxPoint middle{rects[1].x + rects[1].width / 2, rects[1].y + rects[1].height / 2};
            bool front = false;
            for (wxWindow* w = wxFindWindowAtPoint(middle); w; w = w->GetParent())
                front = front || w == active;
            EXPECT_TRUE(front) << "the active window in front";
            EXPECT_TRUE(captionInFront(active)) << "the active window is drawn in front";
            for (CChildFrame* c : frame->windowsOf(doc))
                EXPECT_TRUE(c == active || !frameShowsAcross(active, c)) << "the frame of a window behind";
        }
        if (s.picture)
            win::saveShot(win::grabScreen(frame->GetScreenRect()), s.picture);
        if (pages.empty()) {
            pages = frame->windowPages(doc);
            for (CChildFrame* c : frame->windowsOf(doc))
                titles.push_back(c->GetTitle());
            EXPECT_EQ(pages, (std::vector<int>{1, 1, 2}));
        }
    }

    // A click on the strip of the first window's drawing that shows left of the others brings
    // it forward, drawn over them, and its keys go to it.
    CChildFrame* first = frame->windowsOf(doc)[0];
    wxDrawWindow& strip = first->drawWindow();
    win::clickAt(strip, {documentArea::captionHeight() / 2, strip.GetClientSize().y / 2});
    EXPECT_TRUE(win::settleUntil([&] { return frame->activeChild() == first && captionInFront(first); }));
    EXPECT_FALSE(captionInFront(active));
    EXPECT_FALSE(frameShowsAcross(first, active));
    // A click on the scroll bar of the window behind that shows right of it is a click on that
    // window: it comes forward.
    const wxRect bars = active->drawWindow().GetScreenRect();
    const int barWidth = active->drawWindow().GetSize().x - active->drawWindow().GetClientSize().x;
    ASSERT_GT(barWidth, 0);
    win::clickAtScreen({bars.GetRight() - barWidth / 2, bars.y + bars.height * 2 / 3});
    EXPECT_TRUE(win::settleUntil([&] { return frame->activeChild() == active && captionInFront(active); }));
    win::clickAt(strip, {documentArea::captionHeight() / 2, strip.GetClientSize().y / 2});
    EXPECT_TRUE(win::settleUntil([&] { return frame->activeChild() == first && captionInFront(first); }));
    active = first;

    // Arrange All: the dialog opens with Horizontal checked; Vertical and OK tile side by side.
    std::string caption;
    bool horizontalFirst = false;
    answerArrangeDialog(arrangeid::vertical, caption, horizontalFirst);
    frame->ProcessCommand(toolkitId(cmd::arrangeAll));
    win::settle(30);
    EXPECT_EQ(caption, "Arrange Windows");
    EXPECT_TRUE(horizontalFirst);
    EXPECT_TRUE(test::isArranged(windowArrangement::tileVertically, screenRects(*frame, doc), 12));

    // Nothing but the windows' places changed: their pages, their titles, the design.
    EXPECT_EQ(frame->windowPages(doc), pages);
    for (size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(frame->windowsOf(doc)[i]->GetTitle(), titles[i]);
    EXPECT_EQ(titles[0], " preamp.sch:1  p.1   ");
    auto* sheets = dynamic_cast<wxComboBox*>(frame->statusBar().widgetOf(cmd::sheetCombo));
    ASSERT_NE(sheets, nullptr);
    EXPECT_EQ(sheets->GetSelection(), active->view().currentPageNumber() - 1)
        << "the status bar follows the active window";

    // A tiled window closed by its tab's button takes its tile with it; the others keep theirs.
    // The notebook is told not to delete the window: the frame closes it as the window's own
    // close does.
    wxAuiNotebookEvent closing(wxEVT_AUINOTEBOOK_PAGE_CLOSE, frame->documents().GetId());
    closing.SetSelection(frame->documents().GetPageIndex(frame->windowsOf(doc)[1]));
    closing.SetEventObject(&frame->documents());
    frame->documents().GetEventHandler()->ProcessEvent(closing);
    EXPECT_FALSE(closing.IsAllowed());
    win::settle(30);
    ASSERT_EQ(frame->windowsOf(doc).size(), 2u);
    EXPECT_EQ(frame->documents().stackCount(), 2);
    EXPECT_TRUE(test::isArranged(windowArrangement::tileVertically, screenRects(*frame, doc), 400));

    frame->ProcessCommand(toolkitId(cmd::save));
    win::settle(30);
    const tsn::test::ToolResult saved = test::checkSchematicFile(dir.path() / "preamp.sch");
    const tsn::test::ToolResult example =
        test::checkSchematicFile(tsn::test::projectDir() / "examples/preamp/preamp.sch");
    EXPECT_EQ(saved.exitCode, 0) << saved.output;
    EXPECT_EQ(saved.output, example.output) << "the saved design's pages are the example's";

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle(30);
    app.setHost(nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace
} // namespace capture
