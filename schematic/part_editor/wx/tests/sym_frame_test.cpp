// The part editor's window under Xvfb: a designer opens a copy of the sample library's
// capacitor, draws a box and places two pins with the mouse, renames one, saves with Ctrl+S,
// and the library file is read back by the tests' own reader. Closing with unsaved changes
// asks first.
#include "part_editor_window_fixture.h"

#include "capture/capture_controls/wx/pin_shape_gallery.h"
#include "capture/cfg_keys.h"
#include "capture/pindef.h"
#include "capture/shell/window_cursors.h"
#include "capture/symdef.h"
#include "capture/wx_draw_window.h"
#include "platform/message_box.h"
#include "platform/ui/ribbon_list_button.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/control_points.h>
#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <functional>

#include <deque>
#include <filesystem>

namespace capture {
namespace {

namespace fs = std::filesystem;

TEST_F(partEditorWindow, MouseAndKeysDrawTheSymbolAndTheSavedLibraryFollows) {
    CSymFrame* frame = openCapacitor();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "sample.slb: C");
    frame->drawWindow().SetFocus();

    // A box around the plates.
    frame->runCommand(symcmd::box);
    clickAt(*frame, 10, 0);
    clickAt(*frame, 30, 20);
    // Two pins on the top edge; Esc ends the placement.
    frame->runCommand(symcmd::pin);
    clickAt(*frame, 10, 0);
    clickAt(*frame, 30, 0);
    win::pressKey(WXK_ESCAPE);
    settle(5);

    symdef& sym = *frame->editor().state.symbol;
    ASSERT_EQ(sym.pins.size(), 4u);
    EXPECT_EQ(sym.pins[2]->pos, (zpoint{10, 0}));
    EXPECT_STREQ(sym.pins[3]->getName(), "4"); // continuing from the highest pin, 2
    EXPECT_EQ(sym.graphics.size(), 5u);
    EXPECT_EQ(frame->GetTitle(), "*sample.slb: C");
    // The second new pin (selected when the placement ended) is renamed with Ctrl+H and
    // becomes a clock pin from the Pin Type menu.
    std::deque<std::string> typed = {"CLK", "9"};
    wxSymHost::textOverride() = [&typed](const std::string&) -> std::optional<std::string> {
        if (typed.empty())
            return std::nullopt;
        std::string t = typed.front();
        typed.pop_front();
        return t;
    };
    win::pressKey('h', wxMOD_CONTROL);
    settle(10);
    EXPECT_TRUE(typed.empty());
    frame->runCommand(33157); // Clock

    clientShot(frame->drawWindow(), tsn::test::artefactDir() / "part_editor_window.png");

    win::pressKey('s', wxMOD_CONTROL);
    settle(10);
    EXPECT_EQ(frame->GetTitle(), "sample.slb: C");
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(),
         (dir / "sample.slb").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const size_t c = r.output.find("symbol C box 40 20");
    ASSERT_NE(c, std::string::npos) << r.output;
    const std::string symbolC = r.output.substr(c, r.output.find("symbol", c + 1) - c);
    EXPECT_NE(symbolC.find("pin 3 3 n 10 0 h"), std::string::npos) << symbolC;
    EXPECT_NE(symbolC.find("pin CLK 9 c 30 0 h"), std::string::npos) << symbolC;
    EXPECT_NE(symbolC.find("graphic r"), std::string::npos) << symbolC;

    // Undo after the save: closing now asks, and Cancel keeps the window.
    win::pressKey('z', wxMOD_CONTROL);
    settle(10);
    EXPECT_EQ(frame->GetTitle(), "*sample.slb: C");
    answer = platform::MbResult::Cancel;
    EXPECT_FALSE(frame->Close());
    settle(5);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Save changes to part C?");
    answer = platform::MbResult::No;
    EXPECT_TRUE(frame->Close());
    settle(10);
}

// The program's auto-pan controller serves the part editor: a drag held at the window's right
// edge moves the drawing while Auto-Pan (symAutoPan) is on, and is left alone while it is off.
// The scroll bars step by the part editor's pan steps.
TEST_F(partEditorWindow, AnEdgeDragAutoPansAndTheBarsStepByThePartEditorsDeltas) {
    struct kept {
        int64_t on = cfg::symAutoPan.value, size = cfg::AutoPanSize.value,
                delay = cfg::AutoPanSensitivity.value, coarse = cfg::symCoarsePanDelta.value;
        ~kept() {
            cfg::symAutoPan.value = on;
            cfg::AutoPanSize.value = size;
            cfg::AutoPanSensitivity.value = delay;
            cfg::symCoarsePanDelta.value = coarse;
        }
    } settings;
    cfg::AutoPanSize.value = 5;
    cfg::AutoPanSensitivity.value = 50;
    CSymFrame* frame = openCapacitor();
    ASSERT_NE(frame, nullptr);
    wxDrawWindow& canvas = frame->drawWindow();
    // Close in on the symbol's top left corner: the rest of the drawing lies right of the window.
    canvas.env().zoomToRect(zbox{0, 0, 30, 20});
    canvas.invalidate(nullptr, true);
    settle(5);
    const auto origin = [&] {
        zpoint o;
        canvas.env().getVisibleArea(&o, nullptr);
        return o;
    };
    const wxSize client = canvas.GetClientSize();
    const wxPoint middle(client.x / 2, client.y / 2), rightEdge(client.x - 3, client.y / 2);

    cfg::symAutoPan.value = 0;
    const zpoint before = origin();
    win::pressAt(canvas, middle);
    win::moveOn(canvas, rightEdge);
    settle(5);
    EXPECT_EQ(programAutoPan().zone(), 0) << "Auto-Pan off: the controller is not fed";
    win::release();
    settle(5);
    EXPECT_EQ(origin(), before);

    cfg::symAutoPan.value = 1;
    win::pressAt(canvas, middle);
    win::moveOn(canvas, rightEdge);
    EXPECT_TRUE(win::settleUntil([&] { return origin().x > before.x; }))
        << "the drawing moves while the drag rests at the right edge";
    win::release();
    settle(5);
    EXPECT_EQ(programAutoPan().zone(), 0) << "the drag's end stops the controller";

    // A box that takes the pointer during a drag ends the panning too.
    win::pressAt(canvas, middle);
    win::moveOn(canvas, rightEdge);
    settle(5);
    ASSERT_NE(programAutoPan().zone(), 0);
    wxMouseCaptureLostEvent lost(canvas.GetId());
    lost.SetEventObject(&canvas);
    EXPECT_TRUE(canvas.GetEventHandler()->ProcessEvent(lost)) << "the window hears that it lost the pointer";
    EXPECT_EQ(programAutoPan().zone(), 0);
    win::release();
    settle(5);

    // A page of the horizontal bar is symCoarsePanDelta percent of the width shown.
    cfg::symCoarsePanDelta.value = 40;
    const zpoint from = origin();
    zpoint shown;
    canvas.env().getVisibleArea(nullptr, &shown);
    wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEUP, 0, wxHORIZONTAL);
    page.SetEventObject(&canvas);
    canvas.GetEventHandler()->ProcessEvent(page);
    settle(5);
    EXPECT_EQ(origin().x, from.x - 40 * shown.x / 100);
    answer = platform::MbResult::No;
    frame->Close();
    settle(10);
}

// With the whole part in view, as the editor opens it, a drag held at the right or bottom edge
// pans on past the drawing's end (room to draw beyond the part), and the left or top edge pans
// back; the shipped zone width of one half-percent of the screen.
TEST_F(partEditorWindow, AnEdgeDragPansTheWholePartInViewEveryWay) {
    struct kept {
        int64_t on = cfg::symAutoPan.value, size = cfg::AutoPanSize.value, delay = cfg::AutoPanSensitivity.value;
        ~kept() {
            cfg::symAutoPan.value = on;
            cfg::AutoPanSize.value = size;
            cfg::AutoPanSensitivity.value = delay;
        }
    } settings;
    cfg::symAutoPan.value = 1;
    cfg::AutoPanSize.value = 1;
    cfg::AutoPanSensitivity.value = 50;
    CSymFrame* frame = openCapacitor();
    ASSERT_NE(frame, nullptr);
    wxDrawWindow& canvas = frame->drawWindow();
    settle(5);
    const auto origin = [&] {
        zpoint o;
        canvas.env().getVisibleArea(&o, nullptr);
        return o;
    };
    const wxSize client = canvas.GetClientSize();
    const wxPoint middle(client.x / 2, client.y / 2);
    const auto holdAt = [&](wxPoint edge, const std::function<bool(zpoint, zpoint)>& moved) {
        const zpoint before = origin();
        win::pressAt(canvas, middle);
        win::moveOn(canvas, wxPoint(middle.x + 10, middle.y + 10));
        win::moveOn(canvas, edge);
        const bool panned = win::settleUntil([&] { return moved(before, origin()); });
        win::release();
        settle(5);
        return panned;
    };
    EXPECT_TRUE(holdAt({client.x - 2, middle.y}, [](zpoint b, zpoint a) { return a.x > b.x; })) << "right";
    EXPECT_TRUE(holdAt({1, middle.y}, [](zpoint b, zpoint a) { return a.x < b.x; })) << "left, back";
    EXPECT_TRUE(holdAt({middle.x, client.y - 2}, [](zpoint b, zpoint a) { return a.y > b.y; })) << "bottom";
    EXPECT_TRUE(holdAt({middle.x, 1}, [](zpoint b, zpoint a) { return a.y < b.y; })) << "top, back";
    answer = platform::MbResult::No;
    frame->Close();
    settle(10);
}

// The wheel turned over the part editor's window zooms it as it zooms a schematic window: one
// step of |zoomdelta| percent, in away from the designer and out toward, about the point under
// the pointer.
TEST_F(partEditorWindow, TheWheelZoomsAboutThePointerByTheSchematicWindowsStep) {
    struct kept {
        int64_t step = cfg::zoomdelta.value;
        ~kept() { cfg::zoomdelta.value = step; }
    } setting;
    cfg::zoomdelta.value = -30; // the step's size counts, not its sign
    CSymFrame* frame = openCapacitor();
    ASSERT_NE(frame, nullptr);
    wxDrawWindow& canvas = frame->drawWindow();
    // Clear of the drawing's top left corner, where scrolling stops.
    canvas.env().zoomToRect(zbox{200, 200, 400, 340});
    canvas.invalidate(nullptr, true);
    settle(5);
    zpoint origin;
    canvas.env().getVisibleArea(&origin, nullptr);
    ASSERT_GT(origin.x, 0);
    ASSERT_GT(origin.y, 0);
    const wxSize client = canvas.GetClientSize();
    const wxPoint at(client.x / 3, client.y / 3);
    zpoint under{at.x, at.y};
    const auto pixelOf = [&](zpoint p) {
        currentDrawenv scope(&canvas.env());
        canvas.env().logicalToDevice(p);
        return p;
    };
    {
        currentDrawenv scope(&canvas.env());
        canvas.env().deviceToLogical(under);
    }
    const int32_t before = canvas.env().zoom();
    win::moveOn(canvas, at);
    win::wheelAt(canvas, at, 1);
    ASSERT_TRUE(win::settleUntil([&] { return canvas.env().zoom() != before; })) << "the wheel zooms";
    EXPECT_EQ(canvas.env().zoom(), before * 130 / 100);
    zpoint now = pixelOf(under);
    EXPECT_NEAR(now.x, at.x, 2) << "the point under the pointer stays there";
    EXPECT_NEAR(now.y, at.y, 2);
    win::wheelAt(canvas, at, -1);
    ASSERT_TRUE(win::settleUntil([&] { return canvas.env().zoom() < before * 130 / 100; }));
    EXPECT_NEAR(canvas.env().zoom(), before, 1);
    now = pixelOf(under);
    EXPECT_NEAR(now.x, at.x, 2);
    EXPECT_NEAR(now.y, at.y, 2);
    answer = platform::MbResult::No;
    frame->Close();
    settle(10);
}

// The tool bar's Add Pin: Clock chosen from its drop-down, the pin placed with a click takes
// the clock shape, and the button alone places the next one alike.
TEST_F(partEditorWindow, AddPinFromTheToolBarPaletteGivesThePinItsShape) {
    CSymFrame* frame = openCapacitor();
    ASSERT_NE(frame, nullptr);
    wxToolBar* bar = frame->GetToolBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->FindById(CSymFrame::addPinToolId), nullptr);
    // The arrow opens the gallery of pictured shapes, one a row; a click on Clock (the third).
    wxCommandEvent arrow(wxEVT_TOOL_DROPDOWN, CSymFrame::addPinToolId);
    arrow.SetEventObject(bar);
    bar->ProcessWindowEvent(arrow);
    platform::ui::RibbonListPopup* gallery = nullptr;
    ASSERT_TRUE(win::settleUntil([&] {
        for (wxWindow* w : frame->GetChildren())
            if (auto* p = dynamic_cast<platform::ui::RibbonListPopup*>(w); p && p->IsShown())
                gallery = p;
        return gallery != nullptr;
    }));
    settle(10);
    win::saveShot(win::grabScreen(frame->GetScreenRect().Union(gallery->GetScreenRect())),
                  "part_editor_pin_gallery.png");
    EXPECT_EQ(pinShapePictures().size(), 12u);
    win::clickAt(*gallery, wxPoint(gallery->entryRect(2).x + 10, gallery->entryRect(2).y + 8));
    ASSERT_TRUE(win::settleUntil([&] { return frame->editor().state.mode == symMode::pinPlacing; }));
    clickAt(*frame, 10, 0);
    win::pressKey(WXK_ESCAPE);
    settle(5);
    wxCommandEvent button(wxEVT_TOOL, CSymFrame::addPinToolId);
    frame->ProcessWindowEvent(button);
    clickAt(*frame, 30, 0);
    win::pressKey(WXK_ESCAPE);
    settle(5);
    symdef& sym = *frame->editor().state.symbol;
    ASSERT_EQ(sym.pins.size(), 4u);
    EXPECT_EQ(sym.pins[2]->getShape(), 'c');
    EXPECT_EQ(sym.pins[3]->getShape(), 'c');
    clientShot(*frame, tsn::test::artefactDir() / "part_editor_add_pin.png");
    clientShot(*bar, tsn::test::artefactDir() / "part_editor_pin_tool.png");
    answer = platform::MbResult::No;
    EXPECT_TRUE(frame->Close());
    settle(10);
}

TEST_F(partEditorWindow, TheProgramsWindowClosingAsksAboutTheEditorsChangesFirst) {
    auto* program = new wxFrame(nullptr, wxID_ANY, "program");
    bool programClosed = false;
    program->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& e) {
        programClosed = true;
        e.Skip();
    });
    CSymFrame* frame = openPartEditorWindow(program, (dir / "sample.slb").string(), "C");
    ASSERT_NE(frame, nullptr);
    frame->runCommand(symcmd::selectAll);
    frame->runCommand(symcmd::remove);
    answer = platform::MbResult::Cancel;
    EXPECT_FALSE(program->Close());
    EXPECT_FALSE(programClosed);
    EXPECT_EQ(boxes.back(), "Save changes to part C?");
    answer = platform::MbResult::No;
    program->Close();
    EXPECT_TRUE(programClosed);
    settle(10);
}

// A library that is not there yet: said so, and the window edits an empty library of that name.
TEST_F(partEditorWindow, AMissingLibraryOpensTheWindowOnANewOneOfThatName) {
    CSymFrame* frame = openPartEditorWindow(nullptr, (dir / "missing.slb").string(), "");
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Cannot find file: starting anew " + (dir / "missing.slb").string());
    EXPECT_EQ(frame->GetTitle(), "missing.slb: <new>");
    EXPECT_EQ(frame->editor().state.libraryPath(), (dir / "missing.slb").string());
    EXPECT_FALSE(fs::exists(dir / "missing.slb")) << "written by the first save, not by the open";
    frame->Close(true);
    settle(5);
}

} // namespace
} // namespace capture
