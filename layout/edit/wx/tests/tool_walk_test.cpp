// The editing tools walked in NimbPCB's own window under Xvfb, as a designer uses them: a tool
// chosen from the Edit menu, the mouse pressed, dragged and let go, Escape and another command in
// the middle of a gesture, Ctrl+Z, Ctrl+S and Ctrl+F; each saved board is read back by the record
// format's independent reader and the editing tests' reader of our own outside the suite.
#include "saved_board.h"
#include "tsn_test/window.h"

#include "pcb/dialogs/text_edit.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "pcb/edit/wx/edit_dialog_window.h"

#include "pcb/shell/wx/main_frame_window.h"
#include "pcb/shell/wx/scalable_view_window.h"
#include "pcb/shell/wx/wx_app.h"
#include "pcb/shell/wx/wx_shell_host.h"

#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/engine_window.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"

#include "platform/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/toolkit.h"

#include <algorithm>
#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace win = tsn::test::window;

namespace pcb::wxui {
namespace {

namespace fs = std::filesystem;

// NimbPCB on a copy of the flow's board, with message boxes recorded.
class ToolWalk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.ok()) << "no display";
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        board = (dir / "walk.qel").string();
        fs::copy_file(TSN_FLOW_BOARD, board);
        // The tools keep their settings in the program's INI: a copy of its own per walk.
        if (const auto ini = programIniPath()) {
            fs::copy_file(*ini, dir / "NimbPCB.ini");
            setProgramIniPath(dir / "NimbPCB.ini");
        }
        shellHost = std::make_unique<WxShellHost>();
        windows = std::make_unique<WxAppWindows>(*shellHost);
        app = std::make_unique<CPCBEditorApp>(*shellHost, windows.get());
        ASSERT_TRUE(app->InitInstance({board}));
        windows->mainWindow()->SetSize(0, 0, 1000, 760);
        win::settle(40);
        engineWindow().SetFocus();
        win::settle();
    }
    void TearDown() override {
        if (windows && windows->mainWindow())
            windows->mainWindow()->Destroy();
        win::settle(5);
        app.reset();
        windows.reset();
        shellHost.reset();
        platform::setMessageBoxSink(sinkWas);
        setProgramIniPath({});
    }

    ScalableViewWindow& design() { return windows->mainWindow()->viewWindow(0); }
    wxEngineWindow& engineWindow() { return *design().window(); }
    const EngineWindow& tools() { return design().view().engineWindow(); }

    // An Edit menu entry chosen, as the menu bar sends it.
    void menu(int command) {
        wxCommandEvent chosen(wxEVT_MENU, platform::ui::toolkitId(command));
        windows->mainWindow()->ProcessWindowEvent(chosen);
        win::settle(5);
    }
    wxPoint pixelOf(int32_t x, int32_t y) {
        const EngineCanvas& c = design().engineView().canvas;
        return {pixelX(c, x), pixelY(c, y)};
    }
    void moveTo(wxPoint p) { win::moveOn(engineWindow(), p); }
    // The left button pressed at `from`, moved to `to` in steps and let go there.
    // Each step is let settle before the next, so that a loaded machine sees the same gesture.
    void drag(wxPoint from, wxPoint to) {
        win::pressAt(engineWindow(), from);
        for (int i = 1; i <= 6; ++i)
            win::moveOn(engineWindow(), from + (to - from) * i / 6);
        win::release();
    }
    void click(wxPoint at) {
        win::clickAt(engineWindow(), at);
        win::settle();
    }
    void key(int code, int modifiers = wxMOD_NONE) {
        engineWindow().SetFocus();
        win::settle(3);
        win::pressKey(code, modifiers);
        win::settle();
    }
    // The board as saved, as the readers outside the suite see it.
    std::string saved(const std::string& expression) { return savedBoard(board, expression); }
    void shot(const std::string& name) {
        wxWindow& w = engineWindow();
        const wxSize size = w.GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC memory(bitmap);
            wxClientDC shown(&w);
            memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
        }
        bitmap.ConvertToImage().SaveFile(wxString::FromUTF8((tsn::test::artefactDir() / name).string()),
                                         wxBITMAP_TYPE_PNG);
    }

    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir{"pcb-tool-walk-"};
    std::string board;
    std::vector<std::string> boxes;
    platform::MessageBoxSink sinkWas;
    std::unique_ptr<WxShellHost> shellHost;
    std::unique_ptr<WxAppWindows> windows;
    std::unique_ptr<CPCBEditorApp> app;
};

// The next editing dialog answered as a designer does: `text` typed into the field and OK
// pressed (a refusal cancels, so that the walk never hangs); its title is kept in `title`.
void answerNextDialog(int field, const char* text, std::string& title) {
    auto* dialogs = dynamic_cast<WxEditDialogHost*>(&editDialogHost());
    ASSERT_NE(dialogs, nullptr) << "the program shows the editing dialogs as windows";
    dialogs->whileShown = [field, text, &title, dialogs](EditFormWindow& w) {
        title = w.GetTitle().utf8_string();
        if (auto* typed = dynamic_cast<wxTextCtrl*>(w.control(field)))
            typed->SetValue(wxString::FromUTF8(text));
        // Once: the answer goes after its captures are used (it is this function's object).
        WxEditDialogHost* host = dialogs;
        host->whileShown = nullptr;
        wxWindow* ok = w.FindWindow(wxID_OK);
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        press.SetEventObject(ok);
        ok->HandleWindowEvent(press);
        if (w.IsModal())
            w.EndModal(wxID_CANCEL);
    };
}

struct Place {
    int32_t x, y;
};
Place componentAt(int id) {
    uint8_t c[boarddb::CompRec::size] = {};
    CompGet(id, c);
    return {boarddb::getField(c, boarddb::CompRec::x), boarddb::getField(c, boarddb::CompRec::y)};
}

TEST_F(ToolWalk, ABlockBoxedDraggedAndDroppedIsSavedAndCtrlZPutsItBack) {
    TSN_REQUIRE_PYTHON("struct");
    menu(44032);
    ASSERT_EQ(tools().tool, tool::Block) << "the Edit menu chose the block tool";
    EXPECT_TRUE(windows->mainWindow() && app->mainFrame()->commandState(44032).checked);

    const Place was = componentAt(1);
    const wxPoint part = pixelOf(was.x, was.y);
    drag(part - wxPoint(25, 25), part + wxPoint(25, 25));
    EXPECT_EQ(AltGetDepth(), 1) << "the box made a block";
    drag(part, part + wxPoint(80, 0));
    shot("edit_walk_block_moved.png");
    // A click on empty board, inside the view (the frame's panes leave it smaller than the window).
    const wxSize view = engineWindow().GetClientSize();
    click(wxPoint(std::min(part.x + 300, view.x - 10), std::min(part.y + 200, view.y - 10)));
    EXPECT_EQ(AltGetDepth(), 0) << "the click dropped the block";
    const Place now = componentAt(1);
    // The move is the pointer's, on the placement grid.
    DbRec h{};
    DbGet(&h);
    const double unitsPerPixel = design().engineView().canvas.unitsPerPixelX;
    EXPECT_NEAR(now.x - was.x, 80 * unitsPerPixel, h.placeGrid[0] + 2 * unitsPerPixel);
    EXPECT_EQ((now.x - was.x) % h.placeGrid[0], 0);
    EXPECT_EQ(now.y, was.y);

    key('s', wxMOD_CONTROL);
    EXPECT_EQ(saved("b['comps'][0]['x'], b['comps'][0]['y']"),
              std::to_string(now.x) + " " + std::to_string(now.y) + "\n");
    key('z', wxMOD_CONTROL);
    EXPECT_EQ(componentAt(1).x, was.x) << "Ctrl+Z undid the whole move";
    key('s', wxMOD_CONTROL);
    EXPECT_EQ(saved("b['comps'][0]['x']"), std::to_string(was.x) + "\n");

    // A right click shows the block preferences, each ticked while in force: "Keep Tracks
    // Whole" is chosen, and the tick and the program's settings follow.
    const auto chooseKeepWhole = [&](bool& tickedBefore) {
        shellHost->answerMenu = [&](const ContextMenu& shown) {
            for (const MenuItem& item : shown)
                if (item.text == "Keep Tracks Whole") {
                    tickedBefore = item.checked;
                    return item.id;
                }
            ADD_FAILURE() << "the block tool's menu lacks Keep Tracks Whole";
            return 0;
        };
        win::clickAt(engineWindow(),
                     wxPoint(std::min(part.x + 300, view.x - 10), std::min(part.y + 200, view.y - 10)),
                     wxMOUSE_BTN_RIGHT);
        win::settle();
        shellHost->answerMenu = nullptr;
    };
    const int32_t breakWas = preferences().BLOCK_BREAK_TRACKS;
    bool first = false, second = false;
    chooseKeepWhole(first);
    chooseKeepWhole(second);
    EXPECT_EQ(first, breakWas != 1) << "BLOCK_BREAK_TRACKS was " << breakWas;
    EXPECT_NE(first, second) << "the choice turned the preference over";
    EXPECT_EQ(preferences().BLOCK_BREAK_TRACKS, breakWas);
    EXPECT_NE(tsn::test::readFile(dir / "NimbPCB.ini").find("BLOCK_BREAK_TRACKS=" + std::to_string(breakWas)),
              std::string::npos);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(ToolWalk, EscapeOrAnotherToolInTheMiddleOfAGestureLeavesTheBoardAsItWas) {
    const DbRec before = [] {
        DbRec h{};
        DbGet(&h);
        return h;
    }();
    const Place was = componentAt(1);
    const wxPoint part = pixelOf(was.x, was.y);

    // The block tool's box, then a drag of the block interrupted by Escape with the button held.
    menu(44032);
    drag(part - wxPoint(25, 25), part + wxPoint(25, 25));
    win::pressAt(engineWindow(), part);
    moveTo(part + wxPoint(60, 40));
    key(WXK_ESCAPE);
    win::release();
    EXPECT_EQ(AltGetDepth(), 0) << "Escape ended the block edit";
    EXPECT_EQ(componentAt(1).x, was.x);
    EXPECT_EQ(componentAt(1).y, was.y);

    // An obstacle drawn halfway when the text tool is chosen from the menu.
    menu(34396);
    ASSERT_EQ(tools().tool, tool::Obstacle);
    win::pressAt(engineWindow(), part + wxPoint(100, 100));
    moveTo(part + wxPoint(160, 120));
    menu(34384);
    win::release();
    EXPECT_EQ(tools().tool, tool::Text);
    EXPECT_EQ(AltGetDepth(), 0);
    DbRec after{};
    DbGet(&after);
    EXPECT_EQ(after.obsCount, before.obsCount);
    EXPECT_EQ(after.textCount, before.textCount);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A part picked in the design view (highlighted, or carried with Move On/Off), turned with R and
// let go with Escape is back where it was and as it was: the turn belongs to the gesture that
// Escape takes back. A click on empty board instead drops the part turned.
TEST_F(ToolWalk, EscapeAfterATurnLeavesThePartAsItWasAndAClickElsewhereKeepsTheTurn) {
    TSN_REQUIRE_PYTHON("struct");
    const auto partRecord = [] {
        std::vector<uint8_t> c(boarddb::CompRec::size);
        CompGet(1, c.data());
        return c;
    };
    const std::vector<uint8_t> was = partRecord();
    const Place at = componentAt(1);
    const wxPoint part = pixelOf(at.x, at.y);
    const std::string savedBefore = saved("b['comps'][0]");

    for (const bool carried : {false, true}) {
        SCOPED_TRACE(carried ? "carried" : "picked");
        click(part);
        ASSERT_GE(AltGetDepth(), 1) << "the click picked the part";
        if (carried)
            menu(33161); // Move On\Off from the part's context menu
        moveTo(part + wxPoint(40, 30));
        key('r');
        moveTo(part + wxPoint(60, 30));
        shot(carried ? "edit_walk_part_carried_turned.png" : "edit_walk_part_turned.png");
        key(WXK_ESCAPE);
        EXPECT_EQ(AltGetDepth(), 0) << "Escape let the part go";
        EXPECT_EQ(partRecord(), was) << "the part is where and as it was";
    }
    shot("edit_walk_part_escaped.png");
    key('s', wxMOD_CONTROL);
    EXPECT_EQ(saved("b['comps'][0]"), savedBefore);

    click(part);
    key('r');
    const wxSize view = engineWindow().GetClientSize();
    click(wxPoint(std::min(part.x + 300, view.x - 10), std::min(part.y + 200, view.y - 10)));
    EXPECT_EQ(AltGetDepth(), 0) << "the click dropped the part";
    key('s', wxMOD_CONTROL);
    EXPECT_EQ(saved("b['comps'][0]['rot']"), "5400\n") << "the dropped part keeps its turn";
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A part clicked, deleted with the Delete key (its question answered OK) and brought back with
// Ctrl+Z is saved as it was before: its extents take in its place outline again, not its pads
// alone, as the saved board's independent reader shows.
TEST_F(ToolWalk, APartDeletedAndBroughtBackWithCtrlZIsSavedWithItsOutline) {
    TSN_REQUIRE_PYTHON("struct");
    const std::string part = "[c['box'] for c in board_records.read(sys.argv[2], True)['comps'] if c['name'] == 'C2']";
    key('s', wxMOD_CONTROL);
    const std::string before = saved(part);
    ASSERT_NE(before, "[]\n") << "the flow's board has C2";
    const std::string savedAtStart = saved("len(b['comps']), len(b['obs'])");
    const int32_t c2 = CompFind("C2");
    const Place at = componentAt(c2);
    click(pixelOf(at.x, at.y));
    ASSERT_GE(AltGetDepth(), 1) << "the click picked C2";
    key(WXK_DELETE);
    EXPECT_EQ(AltGetDepth(), 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "Delete component C2?") << "OK, and OK to the pins leaving their nets";
    EXPECT_EQ(CompFind("C2"), 0) << "C2 was deleted";
    shot("edit_walk_part_deleted.png");
    key('z', wxMOD_CONTROL);
    EXPECT_NE(CompFind("C2"), 0) << "Ctrl+Z brought C2 back";
    shot("edit_walk_part_undeleted.png");
    key('s', wxMOD_CONTROL);
    EXPECT_EQ(saved(part), before);
    EXPECT_EQ(saved("len(b['comps']), len(b['obs'])"), savedAtStart);
}

TEST_F(ToolWalk, ATextAddedThroughItsDialogIsPlacedByAClickAndSaved) {
    TSN_REQUIRE_PYTHON("struct");
    std::string title;
    // "Add/Edit Text": the string, a quarter turn and the second layer typed, then OK.
    auto* dialogs = dynamic_cast<pcb::dialogs::wxui::WxLayoutDialogHost*>(&shellHost->layoutDialogs());
    ASSERT_NE(dialogs, nullptr);
    dialogs->whileShown = [&](pcb::dialogs::wxui::LayoutDialogWindow& d) {
        using namespace pcb::dialogs;
        title = d.GetTitle().utf8_string();
        win::settle(5);
        auto* string = dynamic_cast<wxTextCtrl*>(d.widget(TeString));
        auto* rotation = dynamic_cast<wxTextCtrl*>(d.widget(TeRotation));
        auto* layer = dynamic_cast<wxComboBox*>(d.widget(TeLayer));
        wxWindow* ok = d.FindWindow(wxID_OK);
        if (!string || !rotation || !layer || !ok || layer->GetCount() < 3) {
            ADD_FAILURE() << "the text dialog lacks its widgets";
            d.EndModal(wxID_CANCEL);
            return;
        }
        string->SetValue("WALK 1");
        rotation->SetValue("90");
        layer->SetValue(layer->GetString(2)); // after "Global Layer": the second layer
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        press.SetEventObject(ok);
        ok->HandleWindowEvent(press);
        if (d.IsModal())
            d.EndModal(wxID_CANCEL); // refused: the walk must not hang
    };
    menu(34384);
    ASSERT_EQ(tools().tool, tool::Text);
    const Place c = componentAt(1);
    // Below the part, well inside the view (its edges hold the scroll bars).
    const wxPoint at = pixelOf(c.x, c.y) + wxPoint(0, 60);
    moveTo(at);
    app->mainFrame()->runCommand(31208); // Add, as the tool's context menu runs it
    win::settle();
    dialogs->whileShown = nullptr;
    ASSERT_EQ(title, "Add/Edit Text") << "the text dialog was shown";
    click(at);
    shot("edit_walk_text_added.png");
    EXPECT_EQ(AltGetDepth(), 0);
    key('s', wxMOD_CONTROL);
    // The board's texts but the drill chart's (flag 0x40), which the design draws anew as it opens.
    EXPECT_EQ(saved("[(t['text'], t['rot'], t['layer']) for t in b['texts'] if t['owner'] == 0 and not "
                    "t['flags'] & 0x40]"),
              "[('WALK 1', 5400, 2)]\n");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(ToolWalk, ADimensionDrawnByTwoClicksIsSavedAndCtrlFGoesToAPartThroughItsDialog) {
    TSN_REQUIRE_PYTHON("struct");
    menu(30248);
    ASSERT_EQ(tools().tool, tool::Dimension);
    const Place c1 = componentAt(1), c2 = componentAt(2);
    const wxPoint a = pixelOf(c1.x, c1.y) + wxPoint(0, 80), b = pixelOf(c2.x, c2.y) + wxPoint(0, 80);
    app->mainFrame()->runCommand(31208); // Add, as the tool's context menu runs it
    click(a);
    moveTo(b);
    click(b);
    shot("edit_walk_dimension.png");
    EXPECT_EQ(AltGetDepth(), 0);
    key('s', wxMOD_CONTROL);
    // One dimension text (flag 0x20) whose value is the distance between the two clicks.
    const std::string texts = saved("[t['text'] for t in b['texts'] if t['flags'] & 0x20]");
    EXPECT_NE(texts.find("['"), std::string::npos) << texts;
    EXPECT_EQ(std::count(texts.begin(), texts.end(), ','), 0) << "one dimension text: " << texts;

    // Ctrl+F: the Find dialog as a window; a designator typed there moves the pointer to its part.
    std::string title;
    answerNextDialog(editctl::FindItem, "C2", title);
    key('f', wxMOD_CONTROL);
    EXPECT_EQ(title, "Find Coordinate or Reference Designator");
    // Where a designator takes the pointer: its part's first pin.
    uint8_t comp[boarddb::CompRec::size] = {}, pin[boarddb::SymPad::size] = {};
    CompGet(2, comp);
    SymGetPad(comp, 1, pin);
    EXPECT_EQ(tools().snapX, boarddb::getField(pin, boarddb::SymPad::x));
    EXPECT_EQ(tools().snapY, boarddb::getField(pin, boarddb::SymPad::y));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

} // namespace
} // namespace pcb::wxui
