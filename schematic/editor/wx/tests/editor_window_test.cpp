// The editor in the program's window under Xvfb: on a copy of the example, simulated mouse and
// key input selects a part, drags it (its wires follow), rotates, deletes, undoes and redoes,
// each step checked in the model and, after a save, in the written page. The keys reach the
// editor through the window's key table and the editor's commands.
#include "capture/cfg_keys.h"
#include "capture/copper.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/editor/output_dialogs.h"
#include "capture/editor/properties_dialogs.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/epart.h"
#include "capture/gprim.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/segment.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/multi_edit_window.h"
#include "capture/shell/ribbon.h"
#include "capture/symdef.h"
#include "capture/textbox.h"
#include "capture/wx_draw_window.h"
#include "platform/ui/ribbon.h"
#include "tsn_test/window.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "schematic_file_check.h"
#include "window_walk.h"
#include <tsn_test/metafiles.h>
#include <tsn_test/support.h>

#include <iostream>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/odcombo.h>
#include <wx/vlbox.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace win = tsn::test::window;

namespace capture {
namespace {

void screenshot(wxWindow& window, const std::filesystem::path& file) {
    win::grabWindow(window).SaveFile(file.string(), wxBITMAP_TYPE_PNG);
}

// The line of part 3 in the first page of the file.
std::string savedPartLine(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("part 3 ", 0) == 0)
            return line;
    return {};
}

struct editorWindowTest : ::testing::Test {
    platform::ui::ToolkitSession session;
    int64_t gridWas = cfg::GRIDON.value;
    int rubberWas = cfg::rubberband.value;
    int orthoWas = cfg::orthogonal.value;
    std::string backupWas = cfg::BACKUP.c_str();
    tsn::test::TempDir dir;
    platform::MessageBoxSink sinkWas;
    std::vector<std::string> boxes;
    CVschedApp app;
    std::filesystem::path file;
    CMainFrame* frame = nullptr;
    CChildFrame* child = nullptr;
    editorWindowTest() {
        // Boxes are answered as a run without a user answers them, and kept for the checks.
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
        cfg::GRIDON.value = 0;
        cfg::rubberband.value = 1;
        cfg::orthogonal.value = 0;
        wxImage::AddHandler(new wxPNGHandler);
    }
    ~editorWindowTest() override {
        platform::setMessageBoxSink(sinkWas);
        cfg::GRIDON.value = gridWas;
        cfg::rubberband.value = rubberWas;
        cfg::orthogonal.value = orthoWas;
        cfg::BACKUP.set(backupWas.c_str());
    }
    // The main frame with the editor on the file, its configuration file the test's own (whose
    // backups go into the test's folder).
    void openExample() {
        ASSERT_TRUE(session.ok()) << "no display";
        file = dir.path() / "preamp.sch";
        child = openPreampWindow(app, dir.path(), frame);
        ASSERT_EQ(std::string(cfg::BACKUP.c_str()), (dir.path() / "backups").string());
        ASSERT_NE(child, nullptr);
        hand.window = &child->drawWindow();
    }
    void key(int code, int modifiers) {
        child->drawWindow().SetFocus();
        win::settle(5);
        win::pressKey(code, modifiers);
        win::settle();
    }
    // Ctrl+S, the file read by the independent reader, then by our loader.
    std::unique_ptr<schematic> savedAndChecked() {
        key('S', wxMOD_CONTROL);
        const auto run = test::checkSchematicFile(file.string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        auto reread = std::make_unique<schematic>();
        EXPECT_EQ(reread->load(file.string().c_str()), 0);
        return reread;
    }
    // The pins of the part in the saved first page that end no wire segment of the page.
    static std::string loosePins(schematic& design, uint32_t id) {
        page* first = nullptr;
        EXPECT_EQ(design.loadPage(1, &first, 0), 0);
        auto* p = first ? dynamic_cast<epart*>(first->findItemById(id)) : nullptr;
        if (!p)
            return std::string("part missing");
        std::string loose;
        for (int i = 0; i < 2; ++i) {
            zpoint pin{};
            p->pinPosition(i, &pin);
            bool ends = false;
            for (schitem* w : visibleItems(first->wires))
                if (copper* c = w->getCopper())
                    for (segment* sg : c->liveSegments())
                        ends = ends || sg->hasEnd(pin);
            if (!ends)
                loose += " pin " + std::to_string(i + 1) + " at " + std::to_string(pin.x) + "," +
                         std::to_string(pin.y);
        }
        return loose;
    }
    walkingHand hand;
    schState& state() { return *editorOf(*child)->act().getState(); }
    page& shownPage() { return *child->view().currentPage(); }
    epart* partAt(uint32_t id) { return dynamic_cast<epart*>(shownPage().findItemById(id)); }
    // A press at `from`, the pointer carried to `to` in steps, the release there.
    void dragWithMouse(zpoint from, zpoint to, int steps = 6) {
        hand.moveTo(from);
        win::settle(3);
        win::press();
        win::settle(3);
        for (int i = 1; i <= steps; ++i) {
            hand.moveTo({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
            win::settle(3);
        }
        win::release();
        win::settle();
    }
};

TEST_F(editorWindowTest, MouseAndKeysEditThePartAndTheSavedFileFollows) {
    ASSERT_NO_FATAL_FAILURE(openExample());
    editorBinding* editor = editorOf(*child);
    ASSERT_NE(editor, nullptr);
    wxDrawWindow& window = child->drawWindow();
    page* pg = child->view().currentPage();
    ASSERT_NE(pg, nullptr);

    const auto screenOf = [&](zpoint p) {
        currentDrawenv scope(&window.env());
        window.env().logicalToDevice(p);
        return window.ClientToScreen(wxPoint(p.x, p.y));
    };
    const auto part3 = [&] { return dynamic_cast<epart*>(child->view().currentPage()->findItemById(3)); };
    const auto saveAndRead = [&] {
        key('S', wxMOD_CONTROL);
        return savedPartLine(file);
    };

    // A click on R1's body selects it.
    win::clickAtScreen(screenOf({320, 100}));
    win::settle();
    schSelection& sel = editor->act().getState()->selection;
    ASSERT_EQ(sel.items.size(), 1u);
    EXPECT_EQ(sel.items[0]->id, 3u);
    // The ribbon's Rotate is the command table's, enabled by the editor's selection.
    EXPECT_NE(frame->ribbon().buttonBarOf(ribboncat::home, cmd::rotate), nullptr);
    wxUpdateUIEvent rotateState(toolkitId(cmd::rotate));
    child->GetEventHandler()->ProcessEvent(rotateState);
    EXPECT_TRUE(rotateState.GetEnabled());
    screenshot(*frame, tsn::test::artefactDir() / "nimbcapture_part_selected.png");
    win::saveShot(win::clientShot(window), "nimbcapture_part_selected_client.png");

    // A drag of the selected part moves it; the wires on its pins follow.
    win::press();
    win::settle(5);
    for (int y = 95; y >= 60; y -= 5) {
        win::moveToScreen(screenOf({320, y}));
        win::settle(3);
    }
    win::release();
    win::settle();
    ASSERT_NE(part3(), nullptr);
    EXPECT_EQ(part3()->position, (zpoint{300, 60}));
    EXPECT_EQ(saveAndRead(), "part 3 R 300 60 h");
    window.Update();
    win::settle();
    screenshot(*frame, tsn::test::artefactDir() / "nimbcapture_part_moved.png");
    win::saveShot(win::clientShot(window), "nimbcapture_part_moved_client.png");

    // The key table's keys: R rotates (Ctrl+R is Recent Parts), Delete deletes.
    key('R', wxMOD_NONE);
    ASSERT_NE(part3(), nullptr);
    EXPECT_EQ(part3()->getRotation(), 900);
    EXPECT_EQ(saveAndRead(), "part 3 R 300 60 v");

    key(WXK_DELETE, wxMOD_NONE);
    EXPECT_EQ(part3(), nullptr);
    EXPECT_EQ(saveAndRead(), "");

    key('Z', wxMOD_CONTROL);
    ASSERT_NE(part3(), nullptr);
    EXPECT_EQ(saveAndRead(), "part 3 R 300 60 v");
    key('Z', wxMOD_CONTROL);
    EXPECT_EQ(saveAndRead(), "part 3 R 300 60 h");
    const int levelBeforeRedo = child->view().currentPage()->undoLevel;
    const int highestBeforeRedo = child->view().currentPage()->highestLevel;
    key('Y', wxMOD_CONTROL);
    EXPECT_EQ(child->view().currentPage()->undoLevel, levelBeforeRedo + 1) << highestBeforeRedo;
    EXPECT_EQ(saveAndRead(), "part 3 R 300 60 v");
    screenshot(*frame, tsn::test::artefactDir() / "nimbcapture_after_redo.png");
    window.backing().writePng(tsn::test::artefactDir() / "nimbcapture_after_redo_backing.png", nullptr);
    win::saveShot(win::clientShot(window), "nimbcapture_after_redo_client.png");

    // The file read again shows the part where it was left.
    schematic again;
    ASSERT_EQ(again.load(file.string().c_str()), 0);
    page* first = nullptr;
    ASSERT_EQ(again.loadPage(1, &first, 0), 0);
    auto* reread = dynamic_cast<epart*>(first->findItemById(3));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->position, (zpoint{300, 60}));
    EXPECT_EQ(reread->getRotation(), 900);

    // Print and export from the program's menus, their page dialogs (as they start) and the
    // file dialogs answered by the test.
    setSaveFileChooser([&](const std::string&, const std::string& proposed) {
        return (dir.path() / (proposed.empty() ? std::string("out.dxf") : proposed)).string();
    });
    scriptedDialogHost answers;
    dialogHost* previousHost = setDialogHost(&answers);
    for (int i = 0; i < 2; ++i)
        answers.push([](dialog& d) { d.command(dlgid::ok); });
    frame->ProcessCommand(toolkitId(cmd::print));
    win::settle();
    frame->ProcessCommand(toolkitId(cmd::exportFile));
    win::settle();
    setDialogHost(previousHost);
    EXPECT_EQ(answers.shown, (std::vector<std::string>{"Print", "Brevane Export"}));
    setSaveFileChooser({});
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "preamp.pdf"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "preamp.dxf"));
    if (tsn::test::haveTool("pdftotext")) {
        const tsn::test::ToolResult text =
            tsn::test::runTool({"pdftotext", (dir.path() / "preamp.pdf").string(), "-"});
        EXPECT_NE(text.output.find("R1"), std::string::npos) << text.output;
    }

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
}

// A designer's walk through three gestures that went wrong: R pressed while R1 was dragged
// (the part was saved turned, its VCC wire left where pin 2 had been), Zoom Previous after a
// zoom in (the page came back shifted), Select All then Delete (parts and ports stayed). Each
// save is read by the independent reader, and the nets by our own reader.
TEST_F(editorWindowTest, ATurnDuringADragZoomPreviousAndDeleteAllAsADesignerDoes) {
    ASSERT_NO_FATAL_FAILURE(openExample());
    editorBinding* editor = editorOf(*child);
    ASSERT_NE(editor, nullptr);
    wxDrawWindow& window = child->drawWindow();
    const auto screenOf = [&](zpoint p) {
        currentDrawenv scope(&window.env());
        window.env().logicalToDevice(p);
        return window.ClientToScreen(wxPoint(p.x, p.y));
    };

    // Press on R1, drag it, press R, drag on, release.
    win::clickAtScreen(screenOf({320, 100}));
    win::settle();
    win::press();
    win::settle(5);
    for (int y = 95; y >= 70; y -= 5) {
        win::moveToScreen(screenOf({320, y}));
        win::settle(3);
    }
    key('R', wxMOD_NONE);
    for (int x = 325; x <= 340; x += 5) {
        win::moveToScreen(screenOf({x, 60}));
        win::settle(3);
    }
    win::release();
    win::settle();
    auto r1 = dynamic_cast<epart*>(child->view().currentPage()->findItemById(3));
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->getRotation(), 900);
    {
        const auto saved = savedAndChecked();
        EXPECT_EQ(loosePins(*saved, 3), "") << "R1 keeps its nets";
    }
    win::saveShot(win::clientShot(window), "nimbcapture_turned_in_drag_client.png");

    // Zoom in, then Zoom Previous: the view before the zoom.
    zpoint before, extentBefore;
    window.env().getVisibleArea(&before, &extentBefore);
    const int32_t zoomBefore = window.env().zoom();
    frame->ProcessCommand(toolkitId(cmd::zoomInAtOnce)); // Page Up
    win::settle();
    EXPECT_GT(window.env().zoom(), zoomBefore);
    frame->ProcessCommand(toolkitId(5125));
    win::settle();
    zpoint after, extentAfter;
    window.env().getVisibleArea(&after, &extentAfter);
    EXPECT_EQ(window.env().zoom(), zoomBefore);
    EXPECT_EQ(after, before);

    // Select All, Delete: every selected item goes.
    frame->ProcessCommand(toolkitId(cmd::selectAll));
    win::settle();
    std::vector<uint32_t> chosen;
    for (schitem* item : editor->act().getState()->selection.items)
        chosen.push_back(item->id);
    ASSERT_FALSE(chosen.empty());
    key(WXK_DELETE, wxMOD_NONE);
    for (const uint32_t id : chosen)
        EXPECT_EQ(child->view().currentPage()->findItemById(id), nullptr) << "item " << id << " stayed";
    {
        const auto saved = savedAndChecked();
        page* first = nullptr;
        ASSERT_EQ(saved->loadPage(1, &first, 0), 0);
        for (const uint32_t id : chosen)
            EXPECT_EQ(first->findItemById(id), nullptr) << "item " << id << " was saved";
    }
    win::saveShot(win::clientShot(window), "nimbcapture_all_deleted_client.png");
    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
}

// The in-place text editor over a text box: opened when the box is drawn and by a double-click,
// typed into, written back by a click elsewhere, dropped by Escape.
// A design saved under a name of its own (an untitled design's first save, as Save As) is among
// the recent files at once, not only once it is opened again.
TEST_F(editorWindowTest, ADesignSavedUnderANewNameIsARecentFileAtOnce) {
    ASSERT_NO_FATAL_FAILURE(openExample());
    frame->ProcessCommand(toolkitId(cmd::fileNew));
    win::settle();
    CChildFrame* fresh = frame->activeChild();
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, child) << "File New opened no window";
    const std::filesystem::path named = dir.path() / "fresh.sch";
    setSaveFileChooser([&](const std::string&, const std::string&) { return named.string(); });
    fresh->drawWindow().SetFocus();
    win::settle();
    win::pressKey('S', wxMOD_CONTROL);
    win::settle();
    setSaveFileChooser({});
    ASSERT_TRUE(std::filesystem::exists(named));
    ASSERT_FALSE(frame->recentFiles().files().empty());
    EXPECT_EQ(frame->recentFiles().files().front(), named.string());
    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
}

TEST_F(editorWindowTest, TextBoxesAreTypedIntoInPlace) {
    ASSERT_NO_FATAL_FAILURE(openExample());
    wxDrawWindow& window = child->drawWindow();
    editorBinding* editor = editorOf(*child);
    ASSERT_NE(editor, nullptr);
    // Points in percent of the window's client area, clear of the example's drawing.
    const auto screenOf = [&](zpoint p) {
        const wxSize size = window.GetClientSize();
        return window.ClientToScreen(wxPoint(size.x * p.x / 100, size.y * p.y / 100));
    };
    const auto openEditor = [&]() -> CMultiEdit* {
        for (wxWindow* w : window.GetChildren())
            if (auto* edit = dynamic_cast<CMultiEdit*>(w); edit && edit->IsShown())
                return edit;
        return nullptr;
    };
    const auto clickAt = [&](zpoint p) {
        win::clickAtScreen(screenOf(p));
        win::settle();
    };

    frame->ProcessCommand(toolkitId(cmd::drawTextBox));
    win::settle();
    clickAt({60, 62});
    win::moveToScreen(screenOf({85, 75}));
    win::settle(5);
    clickAt({85, 75});
    CMultiEdit* edit = openEditor();
    ASSERT_NE(edit, nullptr) << "a new text box opens its editor";
    ASSERT_EQ(editor->act().getState()->selection.items.size(), 1u);
    const uint32_t id = editor->act().getState()->selection.items.front()->id;
    const auto textOfBox = [&] {
        schitem* item = child->view().currentPage()->findItemById(id);
        auto* box = item ? dynamic_cast<textbox*>(item->getGraphic()) : nullptr;
        return box ? box->getContents() : std::string("(gone)");
    };
    edit->SetFocus();
    win::settle(5);
    win::typeText("Gain 20dB");
    win::settle();
    EXPECT_EQ(edit->GetValue(), "Gain 20dB");
    screenshot(*frame, tsn::test::artefactDir() / "nimbcapture_text_box_editing.png");
    clickAt({95, 95});
    EXPECT_EQ(openEditor(), nullptr) << "a click elsewhere ends the edit";
    EXPECT_EQ(textOfBox(), "Gain 20dB");
    const int32_t level = child->view().currentPage()->undoLevel;
    win::saveShot(win::clientShot(window), "nimbcapture_text_box_written.png");

    // A double-click opens it again; Escape drops what was typed.
    win::doubleClickAtScreen(screenOf({72, 68}));
    win::settleUntil([&] { return openEditor() != nullptr; });
    edit = openEditor();
    ASSERT_NE(edit, nullptr) << "a double-click opens the editor";
    EXPECT_EQ(edit->GetValue(), "Gain 20dB");
    edit->SetFocus();
    win::settle(5);
    win::typeText(" lost");
    win::settle();
    win::pressKey(WXK_ESCAPE);
    win::settleUntil([&] { return openEditor() == nullptr; });
    EXPECT_EQ(openEditor(), nullptr) << "Escape closes the editor";
    EXPECT_EQ(textOfBox(), "Gain 20dB");
    EXPECT_EQ(child->view().currentPage()->undoLevel, level);

    // A command of the view (Zoom In) ends an open edit first, its text written back. The box is
    // clicked once first, as a designer does, so that the double-click is not taken for the
    // third press of the last one.
    clickAt({95, 95});
    win::doubleClickAtScreen(screenOf({72, 68}));
    win::settleUntil([&] { return openEditor() != nullptr; });
    edit = openEditor();
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    win::settle(5);
    win::typeText("!");
    win::settle();
    frame->ProcessCommand(toolkitId(cmd::zoomInAtOnce));
    win::settle();
    EXPECT_EQ(openEditor(), nullptr);
    EXPECT_EQ(textOfBox(), "Gain 20dB!");

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// A right click selects what is under the pointer and opens the menu the selection chooses; a
// double-click on a graphic opens Graphics Properties, whose answer changes the box in one edit.
TEST_F(editorWindowTest, RightClickShowsTheMenuAndDoubleClickOpensProperties) {
    ASSERT_NO_FATAL_FAILURE(openExample());
    // The dialogs as the program shows them: windows of the toolkit.
    installWxDialogs();
    struct headlessAgain {
        ~headlessAgain() { setDialogHost(nullptr); }
    } restore;
    wxDrawWindow& window = child->drawWindow();
    editorBinding* editor = editorOf(*child);
    ASSERT_NE(editor, nullptr);
    const auto screenOfPercent = [&](zpoint p) {
        const wxSize size = window.GetClientSize();
        return window.ClientToScreen(wxPoint(size.x * p.x / 100, size.y * p.y / 100));
    };
    const auto screenOf = [&](zpoint p) {
        currentDrawenv scope(&window.env());
        window.env().logicalToDevice(p);
        return window.ClientToScreen(wxPoint(p.x, p.y));
    };
    const auto clickAt = [&](wxPoint at) {
        win::clickAtScreen(at);
        win::settle();
    };

    // The real popup is shown; once it has opened it is photographed and closed with Escape.
    std::vector<std::string> labels;
    bool menuShown = false, menuClosed = false;
    setContextMenuShower([&](wxWindow& w, wxMenu& menu, const wxPoint& at) {
        for (const wxMenuItem* item : menu.GetMenuItems())
            labels.push_back(item->GetItemLabelText().utf8_string());
        win::MenuAnswer close([&] {
            win::settle(5);
            screenshot(*frame, tsn::test::artefactDir() / "nimbcapture_context_menu.png");
            win::pressKey(WXK_ESCAPE);
        });
        const int chosen = w.GetPopupMenuSelectionFromUser(menu, at);
        menuShown = close.answered();
        menuClosed = true;
        return chosen;
    });
    win::clickAtScreen(screenOf({320, 100}), wxMOUSE_BTN_RIGHT); // R1
    ASSERT_TRUE(win::settleUntil([&] { return menuClosed; })) << "the right click opened no menu";
    setContextMenuShower({});
    EXPECT_TRUE(menuShown) << "the menu was shown on screen";
    schSelection& sel = editor->act().getState()->selection;
    ASSERT_EQ(sel.items.size(), 1u) << "the right click selected R1";
    EXPECT_EQ(sel.items[0]->id, 3u);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Edit Part"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Rotate"), labels.end());

    // A box, then a double-click on its edge: the dialog is answered by a timer.
    frame->ProcessCommand(toolkitId(cmd::drawBox));
    win::settle();
    clickAt(screenOfPercent({60, 62}));
    win::moveToScreen(screenOfPercent({85, 75}));
    win::settle(5);
    clickAt(screenOfPercent({85, 75}));
    ASSERT_EQ(sel.items.size(), 1u);
    const uint32_t boxId = sel.items[0]->id;
    const int32_t level = child->view().currentPage()->undoLevel;
    win::DialogAnswer answer([&](wxDialog& shown) {
        wxDialog* dlg = &shown;
        dlg->Update();
        win::saveShot(win::clientShot(*dlg), "nimbcapture_graphics_properties.png");
        screenshot(*frame, tsn::test::artefactDir() / "nimbcapture_graphics_properties_frame.png");
        // The colour list draws swatches: black, dark red, red, ... ("None" is no line colour).
        if (auto* colour = dynamic_cast<wxOwnerDrawnComboBox*>(dlg->FindWindow(propid::lineColor))) {
            colour->SetSelection(2);
            wxCommandEvent pick(wxEVT_COMBOBOX, propid::lineColor);
            pick.SetEventObject(colour);
            pick.SetInt(2);
            colour->ProcessWindowEvent(pick);
        }
        if (wxWindow* ok = dlg->FindWindow(propid::ok)) {
            wxCommandEvent press(wxEVT_BUTTON, propid::ok);
            press.SetEventObject(ok);
            ok->ProcessWindowEvent(press);
        }
    });
    zbox edge{};
    sel.items[0]->getGraphic()->getBox(edge);
    edge.normalize();
    win::moveToScreen(screenOf({edge.x1, (edge.y1 + edge.y2) / 2})); // on the box's left edge
    win::settle(5);
    win::doubleClickAtScreen(wxGetMousePosition());
    ASSERT_TRUE(answer.waitUntilAnswered()) << "the double-click opened no dialog";
    schitem* box = child->view().currentPage()->findItemById(boxId);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->getGraphic(), nullptr);
    EXPECT_EQ(box->getGraphic()->display.resolved().LineColor, rgbColor(255, 0, 0));
    EXPECT_EQ(child->view().currentPage()->undoLevel, level + 1);
    win::saveShot(win::clientShot(window), "nimbcapture_box_red_client.png");
    // Saved with Ctrl+S: the box's own colour is in the file, which an outside reader accepts.
    window.SetFocus();
    win::settle(5);
    win::pressKey('S', wxMOD_CONTROL);
    win::settle();
    EXPECT_NE(tsn::test::readFile(file).find("d_info:"), std::string::npos);
    const tsn::test::ToolResult checked = test::checkSchematicFile(file);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;

    frame->ProcessCommand(toolkitId(cmd::undo));
    win::settle();
    box = child->view().currentPage()->findItemById(boxId);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->getGraphic()->display.inheritsAll());

    // Print opens its page dialog as a window: one row per sheet, all chosen; Cancel prints
    // nothing.
    int rows = -1, chosen = -1;
    win::DialogAnswer cancel([&](wxDialog& shown) {
        wxDialog* dlg = &shown;
        dlg->Update();
        win::saveShot(win::clientShot(*dlg), "nimbcapture_print_dialog.png");
        if (auto* sheets = dynamic_cast<wxVListBox*>(dlg->FindWindow(outputid::sheetList))) {
            rows = static_cast<int>(sheets->GetItemCount());
            chosen = static_cast<int>(sheets->GetSelectedCount());
        }
        if (wxWindow* button = dlg->FindWindow(dlgid::cancel)) {
            wxCommandEvent press(wxEVT_BUTTON, dlgid::cancel);
            press.SetEventObject(button);
            button->ProcessWindowEvent(press);
        }
    });
    bool asked = false;
    setSaveFileChooser([&](const std::string&, const std::string&) {
        asked = true;
        return std::string();
    });
    frame->ProcessCommand(toolkitId(cmd::print));
    EXPECT_TRUE(cancel.waitUntilAnswered()) << "Print opened no dialog";
    setSaveFileChooser({});
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(chosen, 3);
    EXPECT_FALSE(asked) << "Cancel asks for no file";

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
}

// Text Properties as a window over a new text box: a size typed in inches (the millimetres
// follow), a frame colour picked from the drawn list, OK; saved with Ctrl+S, the file read by
// the outside checker.
TEST_F(editorWindowTest, TextPropertiesAsAWindowAndTheSavedFileFollows) {
    ASSERT_NO_FATAL_FAILURE(openExample());
    installWxDialogs();
    struct headlessAgain {
        ~headlessAgain() { setDialogHost(nullptr); }
    } restore;
    wxDrawWindow& window = child->drawWindow();
    editorBinding* editor = editorOf(*child);
    ASSERT_NE(editor, nullptr);
    const auto screenOf = [&](zpoint p) {
        const wxSize size = window.GetClientSize();
        return window.ClientToScreen(wxPoint(size.x * p.x / 100, size.y * p.y / 100));
    };
    const auto clickAt = [&](zpoint p) {
        win::clickAtScreen(screenOf(p));
        win::settle();
    };
    frame->ProcessCommand(toolkitId(cmd::drawTextBox));
    win::settle();
    clickAt({60, 62});
    win::moveToScreen(screenOf({85, 75}));
    win::settle(5);
    clickAt({85, 75});
    schSelection& sel = editor->act().getState()->selection;
    ASSERT_EQ(sel.items.size(), 1u);
    const uint32_t id = sel.items.front()->id;
    clickAt({95, 95}); // ends the in-place edit
    sel.clear();
    sel.selectItem(child->view().currentPage()->findItemById(id));

    std::string millimetres;
    win::DialogAnswer answer([&](wxDialog& shown) {
        wxDialog* dlg = &shown;
        auto* inches = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(propid::sizeInches));
        auto* mm = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(propid::sizeMillimetres));
        auto* frameColour = dynamic_cast<wxOwnerDrawnComboBox*>(dlg->FindWindow(propid::frameColor));
        if (inches && mm && frameColour) {
            inches->SetFocus();
            inches->SelectAll();
            win::typeText("0.12");
            win::settleUntil([&] { return inches->GetValue() == "0.12"; });
            millimetres = mm->GetValue().utf8_string();
            // None, black, dark red, red, ...
            frameColour->SetSelection(3);
            wxCommandEvent pick(wxEVT_COMBOBOX, propid::frameColor);
            pick.SetEventObject(frameColour);
            pick.SetInt(3);
            frameColour->ProcessWindowEvent(pick);
            dlg->Update();
            win::saveShot(win::clientShot(*dlg), "nimbcapture_text_properties.png");
        }
        if (wxWindow* ok = dlg->FindWindow(propid::ok)) {
            wxCommandEvent press(wxEVT_BUTTON, propid::ok);
            press.SetEventObject(ok);
            ok->ProcessWindowEvent(press);
        }
    });
    frame->ProcessCommand(toolkitId(cmd::graphicsProperties));
    ASSERT_TRUE(answer.waitUntilAnswered()) << "Text Properties opened no dialog";
    EXPECT_EQ(millimetres, "3.048") << "the millimetres follow the inches";
    schitem* box = child->view().currentPage()->findItemById(id);
    ASSERT_NE(box, nullptr);
    const displayInfo v = box->getGraphic()->display.resolved();
    EXPECT_EQ(v.FontHeight, 12);
    EXPECT_EQ(v.Frame, 1);
    EXPECT_EQ(v.FrameColor, rgbColor(255, 0, 0));
    window.SetFocus();
    win::settle(5);
    win::pressKey('S', wxMOD_CONTROL);
    win::settle();
    const tsn::test::ToolResult checked = test::checkSchematicFile(file);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_NE(tsn::test::readFile(file).find("d_info:"), std::string::npos);
    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
}

// Editing gestures walked with the mouse and keys: a box dragged over empty page selects what it
// encloses, the selection is carried by its body and the drag undone and redone.
TEST_F(editorWindowTest, ABoxDraggedOverThePageSelectsAndTheDragOfItIsUndoneAndRedone) {
    ASSERT_NO_FATAL_FAILURE(openExample());
    // R2 stands at (300, 200); a box from empty page right above it to the left below it.
    epart* r2 = nullptr;
    for (schitem* item : visibleItems(shownPage().parts))
        if (auto* p = dynamic_cast<epart*>(item); p && p->position == zpoint{300, 200})
            r2 = p;
    ASSERT_NE(r2, nullptr);
    const uint32_t r2id = r2->id;
    dragWithMouse({350, 175}, {275, 225});
    EXPECT_EQ(state().mode, actmode::idle);
    ASSERT_EQ(state().selection.items.size(), 1u) << "the box encloses R2 alone";
    EXPECT_EQ(state().selection.items[0]->id, r2id);
    win::saveShot(win::clientShot(*hand.window), "nimbcapture_box_selected_client.png");

    // The selection carried down by its body; the wires on its pins follow.
    const std::optional<zpoint> body = pointOnPart(*child, *r2);
    ASSERT_TRUE(body);
    dragWithMouse(*body, {body->x, body->y + 20});
    ASSERT_NE(partAt(r2id), nullptr);
    EXPECT_EQ(partAt(r2id)->position, (zpoint{300, 220}));
    {
        const auto saved = savedAndChecked();
        EXPECT_EQ(loosePins(*saved, r2id), "");
    }
    key('Z', wxMOD_CONTROL);
    ASSERT_NE(partAt(r2id), nullptr);
    EXPECT_EQ(partAt(r2id)->position, (zpoint{300, 200}));
    {
        const auto saved = savedAndChecked();
        EXPECT_EQ(loosePins(*saved, r2id), "");
    }
    key('Y', wxMOD_CONTROL);
    ASSERT_NE(partAt(r2id), nullptr);
    EXPECT_EQ(partAt(r2id)->position, (zpoint{300, 220}));
    {
        const auto saved = savedAndChecked();
        EXPECT_EQ(loosePins(*saved, r2id), "");
    }
    win::saveShot(win::clientShot(*hand.window), "nimbcapture_box_drag_redone_client.png");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
}

// A wire drawn with the mouse whose drawing other commands interrupt: Zoom In (Page Up) leaves
// the drawing going and the next click lands where the pointer shows it; Undo ends the drawing,
// keeps what was committed before and takes back the last step; Redo brings it back.
TEST_F(editorWindowTest, AWireWhoseDrawingAnotherCommandInterruptsLeavesASoundPage) {
    ASSERT_NO_FATAL_FAILURE(openExample());
    // The wire segments of the page, each as its two ends.
    const auto segmentsNow = [&] {
        std::set<std::array<int32_t, 4>> ends;
        for (schitem* w : visibleItems(shownPage().wires))
            if (copper* c = w->getCopper())
                for (segment* sg : c->liveSegments()) {
                    zpoint a = sg->startPoint(), b = sg->endPoint();
                    if (std::tie(b.x, b.y) < std::tie(a.x, a.y))
                        std::swap(a, b);
                    ends.insert({a.x, a.y, b.x, b.y});
                }
        return ends;
    };
    const auto before = segmentsNow();
    hand.moveTo({450, 300});
    key('W', wxMOD_NONE);
    ASSERT_EQ(state().mode, actmode::wireStart);
    hand.clickAt({450, 300});
    hand.moveTo({500, 300});
    hand.clickAt({500, 300});
    hand.moveTo({500, 330});
    const int32_t zoomBefore = hand.window->env().zoom();
    key(WXK_PAGEUP, wxMOD_NONE);
    EXPECT_GT(hand.window->env().zoom(), zoomBefore);
    EXPECT_EQ(state().mode, actmode::wireDraw) << "the zoom leaves the drawing going";
    zpoint origin, extent;
    hand.window->env().getVisibleArea(&origin, &extent);
    EXPECT_NEAR(origin.x + extent.x / 2, 500, 5) << "the view zooms about the pointer";
    EXPECT_NEAR(origin.y + extent.y / 2, 330, 5);
    hand.moveTo({500, 340});
    hand.clickAt({500, 340});
    auto drawn = segmentsNow();
    for (const auto& e : before)
        drawn.erase(e);
    EXPECT_EQ(drawn, (std::set<std::array<int32_t, 4>>{{450, 300, 500, 300}, {500, 300, 500, 340}}));
    savedAndChecked();

    hand.moveTo({540, 340});
    key('Z', wxMOD_CONTROL);
    EXPECT_EQ(state().mode, actmode::idle) << "Undo ends the drawing";
    drawn = segmentsNow();
    for (const auto& e : before)
        drawn.erase(e);
    EXPECT_EQ(drawn.size(), 1u) << "the leg committed last is taken back";
    savedAndChecked();
    key('Y', wxMOD_CONTROL);
    drawn = segmentsNow();
    for (const auto& e : before)
        drawn.erase(e);
    EXPECT_EQ(drawn.size(), 2u);
    savedAndChecked();
    win::saveShot(win::clientShot(*hand.window), "nimbcapture_wire_interrupted_client.png");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
}

// The bounds of the pixels of exactly one colour in a screen shot.
wxRect colourBounds(const wxImage& shot, unsigned char r, unsigned char g, unsigned char b) {
    int x1 = INT32_MAX, y1 = INT32_MAX, x2 = -1, y2 = -1;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            if (shot.GetRed(x, y) == r && shot.GetGreen(x, y) == g && shot.GetBlue(x, y) == b) {
                x1 = std::min(x1, x);
                y1 = std::min(y1, y);
                x2 = std::max(x2, x);
                y2 = std::max(y2, y);
            }
    return x2 < 0 ? wxRect() : wxRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
}

// Insert Picture (Shift+I) asks for the picture in the toolkit's Open dialog, which the program
// installed; the picture chosen floats under the pointer and a double-click puts it down. A
// bitmap, then a metafile another program wrote: the window shows the metafile's two halves.
TEST_F(editorWindowTest, InsertPictureAsksInTheToolkitsOpenDialog) {
    ASSERT_NO_FATAL_FAILURE(openExample());
    installWxDialogs();
    const std::filesystem::path picture = dir.path() / "logo.bmp";
    wxImage logo(8, 6);
    logo.SetRGB(wxRect(0, 0, 8, 6), 200, 30, 30);
    wxImage::AddHandler(new wxBMPHandler);
    ASSERT_TRUE(logo.SaveFile(wxString::FromUTF8(picture.string()), wxBITMAP_TYPE_BMP));
    const std::filesystem::path metafile = dir.path() / "halves.wmf";
    std::filesystem::copy_file(std::filesystem::path(TSN_PROJECT_SOURCE_DIR) /
                                   "schematic/drawing/tests/pictures/halves-placeable.wmf",
                               metafile);
    const auto insert = [&](const std::filesystem::path& chosen, zpoint at) {
        std::string title;
        bool isOpenDialog = false;
        hand.moveTo(at);
        {
            win::DialogAnswer answer([&](wxDialog& shown) {
                if (auto* chooser = dynamic_cast<wxFileDialog*>(&shown)) {
                    title = chooser->GetMessage().utf8_string();
                    isOpenDialog = (chooser->GetWindowStyle() & wxFD_OPEN) != 0;
                    // The toolkit's chooser takes the path once it has read the folder.
                    chooser->SetPath(wxString::FromUTF8(chosen.string()));
                    win::settleUntil([&] { return !chooser->GetPath().empty(); });
                    shown.EndModal(wxID_OK);
                }
            });
            key('I', wxMOD_SHIFT);
            EXPECT_TRUE(answer.waitUntilAnswered());
        }
        EXPECT_EQ(title, "Insert Picture");
        EXPECT_TRUE(isOpenDialog);
        ASSERT_EQ(state().mode, actmode::placeItems) << "the picture follows the pointer";
        hand.moveTo({at.x + 20, at.y + 10});
        hand.doubleClickAt(at);
        EXPECT_EQ(state().mode, actmode::idle);
    };
    insert(picture, {500, 300});
    savedAndChecked();
    EXPECT_NE(tsn::test::readFile(file).find("i b "), std::string::npos) << "a bitmap on the page";

    insert(metafile, {100, 230});
    savedAndChecked();
    // A click on an empty spot takes the selection (its frame is red) off the picture.
    hand.clickAt({600, 120});
    EXPECT_NE(tsn::test::readFile(file).find("i m "), std::string::npos) << "a metafile on the page";
    hand.window->Refresh();
    win::settle();
    const wxImage shot = win::clientShot(*hand.window);
    win::saveShot(shot, "nimbcapture_metafile_placed_client.png");
    const wxRect red = colourBounds(shot, 255, 0, 0), teal = colourBounds(shot, 0, 200, 200);
    ASSERT_GT(red.width, 10) << "the red half is drawn";
    ASSERT_GT(teal.width, 10) << "the teal half is drawn";
    EXPECT_NEAR(teal.x, red.GetRight() + 1, 2) << "teal right of red";
    EXPECT_NEAR(red.width, teal.width, 2);
    EXPECT_NEAR(red.height, teal.height, 2);
    EXPECT_NEAR(double(red.width * 2) / red.height, 5618.0 / 3618.0, 0.1) << "stretched into the box";
    int dark = 0;
    for (int y = teal.y; y < teal.GetBottom(); ++y)
        for (int x = teal.x; x < teal.GetRight(); ++x)
            dark += shot.GetRed(x, y) < 80 && shot.GetGreen(x, y) < 80 && shot.GetBlue(x, y) < 80;
    EXPECT_GT(dark, 30) << "the metafile's text, black on the teal";

    // A metafile of 200 characters' text (libwmf's stream once crashed the program on it), then
    // one inkscape wrote (its size word counts its placeable header; it was refused): the window
    // shows its pale rectangle and red circle in their colours, its zigzag unfilled.
    const std::filesystem::path longText = dir.path() / "long-text.wmf";
    tsn::test::writeFile(longText, tsn::test::windowsMetafile()
                                       .window(2400, 100)
                                       .font("DejaVu Sans", 10)
                                       .text(0, 50, std::string(200, 'A'))
                                       .file(true));
    insert(longText, {100, 60});
    savedAndChecked();
    if (!tsn::test::haveTool("inkscape")) {
        std::cout << "[  SKIPPED ] inkscape missing: its metafile is not placed (scripts/bootstrap installs it)\n";
    } else {
        tsn::test::writeFile(dir.path() / "drawing.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120">
<rect x="5" y="5" width="190" height="110" fill="#ffe0a0" stroke="#000080" stroke-width="3"/>
<circle cx="60" cy="60" r="35" fill="#ff4040" stroke="black" stroke-width="2"/>
<polyline points="110,100 130,20 150,100 170,20 190,100" fill="none" stroke="#008000" stroke-width="4"/>
</svg>)");
        const std::filesystem::path drawn = dir.path() / "drawing.wmf";
        const tsn::test::ToolResult made =
            tsn::test::runTool({"env", "HOME=" + dir.path().string(), "inkscape", (dir.path() / "drawing.svg").string(),
                                "--export-type=wmf", "--export-filename=" + drawn.string()});
        ASSERT_EQ(made.exitCode, 0) << made.output;
        insert(drawn, {410, 150});
        savedAndChecked();
        hand.clickAt({600, 120});
        hand.window->Refresh();
        win::settle();
        const wxImage placed = win::clientShot(*hand.window);
        win::saveShot(placed, "nimbcapture_inkscape_metafile_placed_client.png");
        const wxRect rect = colourBounds(placed, 0xff, 0xe0, 0xa0);
        ASSERT_GT(rect.width, 40) << "the pale rectangle is drawn";
        int circle = 0;
        for (int y = rect.y; y < rect.GetBottom(); ++y)
            for (int x = rect.x; x < rect.GetRight(); ++x)
                circle += placed.GetRed(x, y) == 0xff && placed.GetGreen(x, y) == 0x40 && placed.GetBlue(x, y) == 0x40;
        EXPECT_GT(circle, rect.width * rect.height / 10) << "the red circle";
        // Inside the zigzag's teeth (the drawing's 129,81 and 169,81 of its 5..195 by 5..115).
        for (const double tooth : {124.0, 164.0}) {
            const int x = rect.x + int(tooth / 190 * rect.width), y = rect.y + int(76.0 / 110 * rect.height);
            EXPECT_EQ(placed.GetRed(x, y), 0xff) << "the rectangle in the tooth at " << tooth;
            EXPECT_EQ(placed.GetBlue(x, y), 0xa0) << "the rectangle in the tooth at " << tooth;
        }
    }
    removeWxDialogs();
    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
}

// Two designs open at once: R1 copied from the example and pasted into a new design; the
// example's window closed; the new design saved under a name and read back keeps the part.
TEST_F(editorWindowTest, APartCopiedIntoANewDesignOutlivesTheDesignItCameFrom) {
    ASSERT_NO_FATAL_FAILURE(openExample());
    CChildFrame* source = child;
    hand.clickAt({320, 100});
    ASSERT_EQ(state().selection.items.size(), 1u);
    key('C', wxMOD_CONTROL);
    frame->ProcessCommand(toolkitId(cmd::fileNew));
    win::settle();
    CChildFrame* fresh = frame->activeChild();
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, source);
    child = fresh;
    hand.window = &fresh->drawWindow();
    hand.moveTo({200, 200});
    key('V', wxMOD_CONTROL);
    ASSERT_EQ(state().mode, actmode::placePasted);
    hand.moveTo({220, 210});
    hand.doubleClickAt({200, 200});
    EXPECT_EQ(state().mode, actmode::idle);
    ASSERT_EQ(visibleItems(shownPage().parts).size(), 1u);
    source->Activate();
    win::settle();
    frame->ProcessCommand(toolkitId(cmd::fileClose));
    win::settle();
    fresh->Activate();
    win::settle();
    fresh->drawWindow().Refresh();
    win::settle();
    file = dir.path() / "copied.sch";
    setSaveFileChooser([&](const std::string&, const std::string&) { return file.string(); });
    const auto saved = savedAndChecked();
    setSaveFileChooser({});
    EXPECT_NE(tsn::test::readFile(file).find("preamp\" [.slb,.plb]"), std::string::npos)
        << "the example's library line";
    page* first = nullptr;
    ASSERT_EQ(saved->loadPage(1, &first, 0), 0);
    int parts = 0;
    for (schitem* item : visibleItems(first->parts)) {
        ++parts;
        ASSERT_NE(item->getSymbol(), nullptr);
        EXPECT_EQ(item->getSymbol()->name(), std::string("R"));
    }
    EXPECT_EQ(parts, 1);
    win::saveShot(win::clientShot(fresh->drawWindow()), "nimbcapture_pasted_into_new_client.png");
    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
}

} // namespace
} // namespace capture
