// A designer's walk from NimbCapture's window: a capacitor of the example design is clicked,
// Edit Part opens its symbol in the part editor, a pin is added with the mouse and saved with
// Ctrl+S; the library file holds the pin (read by the tests' own reader) and the design's
// capacitors are bound to the new symbol.
#include "capture/cfg_keys.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/page.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/pindef.h"
#include "capture/schitem.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/view_commands.h"
#include "capture/symdef.h"
#include "capture/wx_draw_window.h"
#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "window_walk.h"
#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/log.h>

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

// What the window's backing image holds, pixel by pixel.
std::vector<colorref> backingPixels(wxDrawWindow& window) {
    const deviceContext& image = window.backing();
    std::vector<colorref> out;
    for (int32_t y = 0; y < image.caps().pixelHeight; ++y)
        for (int32_t x = 0; x < image.caps().pixelWidth; ++x)
            out.push_back(image.pixel(x, y));
    return out;
}

TEST(editPartWalk, EditPartOpensTheSymbolAndTheDesignTakesTheSavedPin) {
    // The warning that undo goes with a library change is off here (the frame walk answers it).
    struct warningOff {
        int was = cfg::WarnUndoRedoSymlib.value;
        warningOff() { cfg::WarnUndoRedoSymlib.value = 0; }
        ~warningOff() { cfg::WarnUndoRedoSymlib.value = was; }
    } off;
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    delete wxLog::SetActiveTarget(new wxLogStderr);
    std::vector<std::string> boxes;
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    const std::string backupWas = cfg::BACKUP.c_str();
    tsn::test::TempDir dir;
    setPartEditorOpener([](wxWindow* parent, const std::string& library, const std::string& symbol) {
        if (CSymFrame* editor = openPartEditorWindow(parent, library, symbol))
            editor->editor().commands.libraryWritten = [parent](const std::string& written) {
                if (auto* main = dynamic_cast<CMainFrame*>(parent))
                    main->libraryWritten(written);
            };
    });
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = openPreampWindow(app, dir.path(), frame);
    ASSERT_NE(child, nullptr);
    page* pg = child->view().currentPage();
    ASSERT_NE(pg, nullptr);
    schitem* capacitor = nullptr;
    for (schitem* item : visibleItems(pg->parts))
        if (item->getSymbol() && std::string(item->getSymbol()->name()) == "C" && !capacitor)
            capacitor = item;
    ASSERT_NE(capacitor, nullptr);

    walkingHand hand;
    hand.window = &child->drawWindow();
    const std::optional<zpoint> onCapacitor = pointOnPart(*child, *capacitor);
    ASSERT_TRUE(onCapacitor) << "no point of the capacitor picks it alone";
    hand.clickAt(*onCapacitor);
    ASSERT_EQ(editorOf(*child)->act().getState()->selection.items.size(), 1u);
    // Edit Part of the ribbon: its command reaches the main frame, which hands it to the
    // active window.
    wxCommandEvent ribbon(wxEVT_MENU, toolkitId(cmd::ribbonEditPart));
    ribbon.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(ribbon);
    settle(20);
    CSymFrame* editor = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* e = dynamic_cast<CSymFrame*>(top))
            editor = e;
    std::string shown;
    for (const std::string& b : boxes)
        shown += b + "\n";
    ASSERT_NE(editor, nullptr) << shown;
    EXPECT_EQ(editor->GetTitle(), "preamp.slb: C");
    editor->SetSize(0, 0, 800, 600);
    settle(10);
    editor->zoomToSymbol();
    settle(5);

    // A third pin on the symbol's top edge, from the Draw menu and a click.
    editor->runCommand(symcmd::pin);
    win::clickAtScreen(editor->drawWindow().ClientToScreen(editor->clientPointOf(20, 0)));
    settle(5);
    editor->runCommand(symcmd::cancel);
    editor->drawWindow().SetFocus();
    settle(5);
    const std::vector<colorref> shownBefore = backingPixels(child->drawWindow());
    win::pressKey('s', wxMOD_CONTROL);
    settle(20);
    EXPECT_EQ(editor->GetTitle(), "preamp.slb: C");
    // The schematic window draws its capacitors again with the saved pin.
    const std::vector<colorref> shownAfter = backingPixels(child->drawWindow());
    ASSERT_EQ(shownBefore.size(), shownAfter.size());
    EXPECT_NE(shownBefore, shownAfter) << "the placed parts were not drawn again";

    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(),
         (dir.path() / "preamp.slb").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("pin 3 3 n 20 0 h"), std::string::npos) << r.output;
    // The design's capacitors take the new symbol.
    schitem* again = nullptr;
    for (schitem* item : visibleItems(child->view().currentPage()->parts))
        if (item->getSymbol() && std::string(item->getSymbol()->name()) == "C" && !again)
            again = item;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getSymbol()->pins.size(), 3u);

    // Edit Part on a resistor: the part editor that is open takes it, and no second window
    // finds the library held.
    schitem* resistor = nullptr;
    for (schitem* item : visibleItems(child->view().currentPage()->parts))
        if (item->getSymbol() && std::string(item->getSymbol()->name()) == "R" && !resistor)
            resistor = item;
    ASSERT_NE(resistor, nullptr);
    // The designer puts the part editor aside (it stands over the schematic) and clicks the part.
    editor->Iconize(true);
    frame->Raise();
    settle(10);
    const std::optional<zpoint> onResistor = pointOnPart(*child, *resistor);
    ASSERT_TRUE(onResistor) << "no point of the resistor picks it alone";
    hand.clickAt(*onResistor);
    ASSERT_EQ(editorOf(*child)->act().getState()->selection.items.size(), 1u);
    boxes.clear();
    frame->GetEventHandler()->ProcessEvent(ribbon);
    settle(20);
    int editors = 0;
    for (wxWindow* top : wxTopLevelWindows)
        if (dynamic_cast<CSymFrame*>(top) && !top->IsBeingDeleted())
            ++editors;
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(editor->GetTitle(), "preamp.slb: R");
    EXPECT_FALSE(editor->IsIconized());
    for (const std::string& b : boxes)
        EXPECT_EQ(b.find("being edited in another window"), std::string::npos) << b;

    editor->Close(true);
    setPartEditorOpener({});
    frame->ProcessCommand(toolkitId(cmd::appExit));
    settle(10);
    cfg::BACKUP.set(backupWas.c_str());
    platform::setMessageBoxSink(sinkWas);
}

} // namespace
} // namespace capture
