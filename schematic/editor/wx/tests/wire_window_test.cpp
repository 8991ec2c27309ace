// Drawing wires and buses in the program's window under Xvfb, on a copy of the example: three
// resistors placed from the menu, then with simulated mouse and keys a wire from pin to pin with
// a bend, a wire ending on a wire, a bus with two taps labeled with one of its members, and a
// rewire. After each step the design is saved (Ctrl+S) and the netlister's nets of the file must
// hold exactly the new connection; Ctrl+Z steps back through them and Ctrl+Y forward again.
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/copper.h"
#include "capture/dialogs/dialog.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/editor/wx/part_chooser.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/segment.h"
#include "capture/shell/main_frame.h"
#include "capture/wx_draw_window.h"
#include "tsn_test/window.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "saved_nets.h"
#include "window_walk.h"
#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

// The drawing window's client area as its own device context shows it (a grab of the screen
// can lag behind the window under Xvfb).
void wireShot(wxWindow& window, const std::string& name) {
    window.Refresh();
    window.Update();
    win::settle();
    win::saveShot(win::clientShot(window), name);
}

// Message boxes answered as a run without a user answers them, and kept for the checks, until
// after the program (whose closing may still ask) is gone.
struct keptBoxes {
    std::vector<std::string> texts;
    platform::MessageBoxSink was = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        texts.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    ~keptBoxes() { platform::setMessageBoxSink(was); }
};

struct wireWindowTest : ::testing::Test {
    platform::ui::ToolkitSession session;
    keptBoxes kept;
    std::vector<std::string>& boxes = kept.texts;
    int64_t gridWas = cfg::stayOnGrid.value, orthoWas = cfg::orthogonal.value, snapWas = cfg::SnapToPin.value,
            endWas = cfg::EndJoinedWire.value, refdesWas = cfg::autorefdes.value,
            labelWas = cfg::autolabel.value;
    std::string backupWas = cfg::BACKUP.c_str();
    tsn::test::TempDir dir;
    std::filesystem::path file;
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = nullptr;
    walkingHand hand;

    wireWindowTest() {
        cfg::stayOnGrid.value = 1;
        cfg::orthogonal.value = 1;
        cfg::SnapToPin.value = 1;
        cfg::EndJoinedWire.value = 1;
        cfg::autorefdes.value = 1;
        cfg::autolabel.value = 0;
        wxImage::AddHandler(new wxPNGHandler);
    }
    ~wireWindowTest() override {
        cfg::stayOnGrid.value = gridWas;
        cfg::orthogonal.value = orthoWas;
        cfg::SnapToPin.value = snapWas;
        cfg::EndJoinedWire.value = endWas;
        cfg::autorefdes.value = refdesWas;
        cfg::autolabel.value = labelWas;
        cfg::BACKUP.set(backupWas.c_str());
    }
    void open() {
        ASSERT_TRUE(session.ok()) << "no display";
        file = dir.path() / "preamp.sch";
        child = openPreampWindow(app, dir.path(), frame);
        ASSERT_NE(child, nullptr);
        hand.window = &child->drawWindow();
        // The whole page shown, the window holds the area the test draws on.
        frame->ProcessCommand(toolkitId(cmd::zoomEntirePage));
        win::settle();
        const wxRect shown(window().ClientToScreen(wxPoint(0, 0)), window().GetClientSize());
        ASSERT_TRUE(shown.Contains(screenOf({380, 240})) && shown.Contains(screenOf({950, 650})))
            << "the drawing area lies outside the window";
    }
    wxDrawWindow& window() { return child->drawWindow(); }
    page& pg() { return *child->view().currentPage(); }
    schState& st() { return *editorOf(*child)->act().getState(); }
    wxPoint screenOf(zpoint p) { return hand.screenOf(p); }
    void moveTo(zpoint p) { hand.moveTo(p); }
    void clickAt(zpoint p) { hand.clickAt(p); }
    void doubleClickAt(zpoint p) { hand.doubleClickAt(p); }
    void key(int code, int modifiers = wxMOD_NONE) { hand.key(code, modifiers); }
    std::set<std::set<std::string>> savedNetsNow() {
        key('S', wxMOD_CONTROL);
        return savedNets(file);
    }
    bool hasSegment(zpoint a, zpoint b, bool bus = false) { return hasSegmentBetween(pg(), a, b, bus); }
    // The segment under the point selected by a click, then labeled through the Label dialog.
    void labelAt(zpoint p, const std::string& text) {
        clickAt(p);
        scriptedDialogHost answers;
        dialogHost* was = setDialogHost(&answers);
        answers.push([text](dialog& d) {
            d.setItemText(301, text);
            d.command(dlgid::ok);
        });
        key('L');
        setDialogHost(was);
        EXPECT_EQ(answers.shown.size(), 1u) << "the Label dialog asked once";
    }
};

TEST_F(wireWindowTest, ADesignerDrawsWiresABusWithTapsAndRewiresWithMouseAndKeys) {
    ASSERT_NO_FATAL_FAILURE(open());

    // Three resistors from Get New Part: two clicks and a double-click.
    moveTo({600, 300});
    answerPartChooser("R");
    frame->ProcessCommand(toolkitId(cmd::getNewPart));
    win::settle();
    ASSERT_EQ(st().mode, actmode::placeItems);
    clickAt({600, 300});
    clickAt({800, 400});
    doubleClickAt({700, 600});
    std::map<int32_t, std::string> refdesAtX;
    for (schitem* item : visibleItems(pg().parts))
        for (const int32_t x : {600, 800, 700})
            if (*item->getPos() == zpoint{x, x == 600 ? 300 : x == 800 ? 400 : 600} && item->attrs)
                if (const char* r = item->attrs->valueOfKind(akREFDES))
                    refdesAtX[x] = r;
    std::string where;
    for (schitem* item : visibleItems(pg().parts))
        where += " " + std::to_string(item->getPos()->x) + "," + std::to_string(item->getPos()->y);
    ASSERT_EQ(refdesAtX.size(), 3u) << "the resistors sit where they were clicked:" << where;
    const std::string r7 = refdesAtX[600], r8 = refdesAtX[800], r9 = refdesAtX[700];
    const auto placed = savedNetsNow();

    // W, a click on R7.2, the pointer to R8.1 (the bend follows), a click on the pin ends it.
    key('W');
    ASSERT_EQ(st().mode, actmode::wireStart);
    clickAt({640, 300});
    moveTo({800, 400});
    wireShot(window(), "nimbcapture_wire_rubber.png");
    clickAt({800, 400});
    EXPECT_EQ(st().mode, actmode::wireStart) << "the wire ended on the pin";
    EXPECT_TRUE(hasSegment({640, 300}, {800, 300}));
    EXPECT_TRUE(hasSegment({800, 300}, {800, 400}));
    EXPECT_EQ(child->GetTitle().utf8_string().rfind("*preamp.sch  p.1", 0), 0u)
        << "the title marks the change: " << child->GetTitle().utf8_string();
    const auto pinToPin = savedNetsNow();
    EXPECT_EQ(pinToPin, joined(placed, r7 + ".2", r8 + ".1"));
    win::settle();
    EXPECT_EQ(child->GetTitle().utf8_string().rfind(" preamp.sch  p.1", 0), 0u)
        << "saved: " << child->GetTitle().utf8_string();

    // A wire from R7.1 onto the wire at (400, 300): a junction there.
    key('W');
    clickAt({600, 300});
    clickAt({400, 300});
    key(WXK_ESCAPE);
    EXPECT_EQ(st().mode, actmode::idle);
    const auto onWire = savedNetsNow();
    EXPECT_EQ(onWire, joined(pinToPin, r7 + ".1", "R2.2"));

    // B, a bus labeled D[0-1], two taps from R8.2 and R9.1 labeled D0.
    key('B');
    ASSERT_EQ(st().mode, actmode::busStart);
    clickAt({600, 500});
    doubleClickAt({900, 500});
    EXPECT_TRUE(hasSegment({600, 500}, {900, 500}, true));
    labelAt({750, 500}, "D[0-1]");
    key('W');
    clickAt({840, 400});
    clickAt({840, 500});
    clickAt({700, 600});
    clickAt({700, 500});
    key(WXK_ESCAPE);
    labelAt({840, 450}, "D0");
    labelAt({700, 550}, "D0");
    const auto tapped = savedNetsNow();
    EXPECT_EQ(tapped, joined(onWire, r8 + ".2", r9 + ".1"));

    // Shift+W rewires the bend's first leg up and over, back to its kept end: no net changes.
    key('W', wxMOD_SHIFT);
    ASSERT_EQ(st().mode, actmode::rewireStart);
    clickAt({780, 300});
    ASSERT_EQ(st().mode, actmode::rewireDraw);
    clickAt({800, 250});
    clickAt({640, 250});
    clickAt({640, 300});
    EXPECT_EQ(st().mode, actmode::idle);
    EXPECT_FALSE(hasSegment({640, 300}, {800, 300}));
    EXPECT_TRUE(hasSegment({800, 250}, {640, 250}));
    EXPECT_EQ(savedNetsNow(), tapped);
    wireShot(window(), "nimbcapture_wires_drawn.png");
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    // Ctrl+Z back to the placed parts, one edit a step: the rewire, the two tap labels, the two
    // taps, the bus label and the bus, the wire onto the wire, the wire pin to pin.
    const std::vector<std::pair<int, std::set<std::set<std::string>>>> back = {
        {1, tapped}, {2, onWire}, {4, onWire}, {1, pinToPin}, {1, placed}};
    for (const auto& [steps, nets] : back) {
        for (int i = 0; i < steps; ++i)
            key('Z', wxMOD_CONTROL);
        EXPECT_EQ(savedNetsNow(), nets) << steps;
    }
    for (int i = 0; i < 9; ++i)
        key('Y', wxMOD_CONTROL);
    EXPECT_EQ(savedNetsNow(), tapped);

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
}

} // namespace
} // namespace capture
