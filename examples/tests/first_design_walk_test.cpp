// A designer's first session on a fresh install, walked under Xvfb with the mouse and the keys:
// NimbCapture starts with the shipped settings and libraries (a clean install root and
// configuration folder, no file of the tests), a small amplifier is drawn from parts of the
// Parts pane with wires, a bus with taps and power symbols, saved, packaged and netlisted for
// the layout program. The saved schematic is read by a reader outside the program
// (schematic_nets.py), and the layout netlist's nets must equal the nets it computes from the
// saved geometry alone.
#include "capture/attr_list.h"
#include "capture/capture_controls/wx/control_windows.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/dialog.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/option_dialogs/install_option_dialogs.h"
#include "capture/page.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/schematic.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/view_commands.h"
#include "capture/sim_dialogs/optimizer_dialog.h"
#include "capture/sim_dialogs/wx/marker_colourer.h"
#include "capture/wx_draw_window.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/toolkit.h"

#include "program_windows.h"
#include "window_walk.h"

#include <tsn_test/support.h>

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/listbox.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace capture {
namespace {

namespace fs = std::filesystem;

// Lets the toolkit run until the condition holds (or about five seconds pass).
template <class Fn> bool settleUntil(Fn&& done) {
    for (int i = 0; i < 250 && !done(); ++i)
        settle(2);
    return done();
}

// A fresh install: the shipped data tree as the install root, an empty configuration folder,
// and an empty working folder as the current one.
struct freshInstall {
    tsn::test::TempDir root{"capture-first-design-"};
    fs::path home = root.path() / "install", config = root.path() / "config", work = root.path() / "work";
    fs::path previousFolder = fs::current_path();
    freshInstall() {
        fs::copy(platform::installRoot(), home, fs::copy_options::recursive);
        fs::create_directories(config);
        fs::create_directories(work);
        ::setenv("TSN_HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (root.path() / "state").c_str(), 1);
        fs::current_path(work);
    }
    ~freshInstall() { fs::current_path(previousFolder); }
};

// Message boxes answered as a run without a user answers them, kept for the checks.
struct shownBoxes {
    std::vector<std::string> texts;
    platform::MessageBoxSink was = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        texts.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    ~shownBoxes() { platform::setMessageBoxSink(was); }
};

struct firstDesignWalk : ::testing::Test {
    freshInstall install;
    platform::ui::ToolkitSession session;
    shownBoxes boxes;
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CPartsPane* parts = nullptr;
    walkingHand hand;
    zpoint base{};
    // A point of the drawing, relative to the base.
    zpoint at(int32_t x, int32_t y) const { return {base.x + x - 300, base.y + y - 200}; }

    void SetUp() override {
        ASSERT_TRUE(session.ok()) << "no display";
        wxImage::AddHandler(new wxPNGHandler);
        // What the program installs as it starts, then its frame.
        installWxDialogs();
        wxui::installControlWindows();
        installOptionDialogs();
        installSimDialogs();
        installProgramWindows();
        frame = new CMainFrame(app);
        installEditor(*frame);
        installProgramFrame(*frame);
        app.setHost(frame);
        frame->SetSize(0, 0, 1280, 960);
        frame->Show();
        ASSERT_TRUE(app.InitInstance({}));
        settle(40);
        parts = static_cast<CPartsPane*>(
            frame->showDockedPane([](wxWindow* w) { return dynamic_cast<CPartsPane*>(w) != nullptr; }));
        settle(10);
        ASSERT_NE(parts, nullptr);
        ASSERT_NE(frame->activeChild(), nullptr);
        hand.window = &child().drawWindow();
    }
    void TearDown() override {
        setSaveFileChooser(nullptr);
        if (frame) {
            frame->ProcessCommand(toolkitId(framecmd::appExit));
            settle();
        }
    }
    CChildFrame& child() { return *frame->activeChild(); }
    schState& st() { return *editorOf(child())->act().getState(); }
    page& pg() { return *child().view().currentPage(); }

    // A click at the middle of a window's rectangle (client coordinates of `w`).
    void clickIn(wxWindow& w, const wxRect& r) {
        const wxPoint at = w.ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        hand.sim.MouseMove(at);
        settle(3);
        hand.sim.MouseClick();
        settle();
    }
    // The part picked in the Parts pane's list, Place Part clicked, and the part put down on the
    // page with a click where the pointer took it.
    void placeFromPane(const std::string& name, zpoint where) {
        ASSERT_TRUE(
            settleUntil([&] { return !parts->model().searching() && parts->model().partRowCount() > 0; }));
        int32_t row = -1;
        for (int32_t i = 0; i < parts->model().partRowCount() && row < 0; ++i)
            if (parts->model().partText(i) == name)
                row = i;
        ASSERT_GE(row, 0) << name << " is not in the Parts pane";
        // The row is chosen through the pane's selection: once the list has scrolled, the rows'
        // rectangles the list reports under Xvfb no longer match where they are drawn.
        ASSERT_TRUE(parts->model().selectPart(row)) << name;
        ASSERT_TRUE(settleUntil([&] { return parts->model().selectedPart() == row; })) << name;
        wxButton* place = parts->commandButton(partscmd::placePart);
        ASSERT_NE(place, nullptr);
        ASSERT_TRUE(settleUntil([&] { return place->IsEnabled(); })) << name;
        clickIn(*place, wxRect(place->GetClientSize()));
        ASSERT_EQ(st().mode, actmode::placeItems) << name;
        const wxRect shown(hand.window->ClientToScreen(wxPoint(0, 0)), hand.window->GetClientSize());
        ASSERT_TRUE(shown.Contains(hand.screenOf(where))) << name << " would go outside the window";
        hand.clickAt(where);
        hand.key(WXK_ESCAPE);
    }
    // The segment under the point selected by a click, then labelled through the Label dialog (L).
    void labelAt(zpoint p, const std::string& text) {
        hand.clickAt(p);
        scriptedDialogHost answers;
        dialogHost* was = setDialogHost(&answers);
        answers.push([text](dialog& d) {
            d.setItemText(301, text);
            d.command(dlgid::ok);
        });
        hand.key('L');
        setDialogHost(was);
        EXPECT_EQ(answers.shown.size(), 1u) << "the Label dialog asked once for " << text;
    }
};

TEST_F(firstDesignWalk, ADesignerDrawsSavesPackagesAndNetlists) {
    // The start: an untitled design with a page to draw on, the sample library in the Parts pane,
    // and no warning about the settings.
    EXPECT_NE(child().GetTitle().utf8_string().find("p.1"), std::string::npos) << child().GetTitle();
    ASSERT_TRUE(
        settleUntil([&] { return parts->libraryList().GetCount() >= 2 && !parts->model().searching(); }));
    EXPECT_EQ(parts->libraryList().GetString(1).utf8_string(), "sample");
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    // The drawing's coordinates below are relative to a point near the top left of what the
    // window shows, clear of the page's border and zone strip (the shipped page is B size).
    zpoint origin{}, extent{};
    child().drawWindow().env().getVisibleArea(&origin, &extent);
    base = schView::snapPoint({origin.x + 120, origin.y + 60});
    clientShot(*frame, tsn::test::artefactDir() / "first_design_start.png");

    // An inverting amplifier from the Parts pane: the source, the input and feedback resistors,
    // the op-amp, its load, the supply and the ground (pins as the sample library has them:
    // a resistor's at its origin and 40 to the right, a source's at its origin and 40 below, the
    // op-amp's inputs at its origin and 20 below, its output at (60, 10)).
    placeFromPane("VSRC", at(300, 300));
    placeFromPane("R", at(360, 300));
    placeFromPane("R", at(460, 240));
    placeFromPane("LM358", at(460, 300));
    placeFromPane("R", at(580, 310));
    placeFromPane("VSRC", at(670, 300));
    placeFromPane("GND_ANALOG", at(300, 400));
    placeFromPane("VCC", at(490, 280));
    placeFromPane("VCC", at(670, 290));
    clientShot(*frame, tsn::test::artefactDir() / "first_design_placed.png");

    // W and clicks: each wire from a click to a double click.
    const std::vector<std::pair<zpoint, zpoint>> wires = {
        {at(300, 340), at(300, 400)}, {at(300, 300), at(360, 300)}, {at(440, 300), at(460, 300)},
        {at(440, 300), at(440, 240)}, {at(440, 240), at(460, 240)}, {at(500, 240), at(540, 240)},
        {at(540, 240), at(540, 310)}, {at(520, 310), at(540, 310)}, {at(540, 310), at(580, 310)},
        {at(490, 280), at(490, 290)}, {at(670, 290), at(670, 300)}, {at(620, 310), at(620, 400)},
        {at(670, 340), at(670, 400)}, {at(300, 400), at(460, 400)}, {at(460, 400), at(490, 400)},
        {at(490, 400), at(620, 400)}, {at(620, 400), at(670, 400)}, {at(460, 320), at(460, 400)},
        {at(490, 330), at(490, 400)}};
    for (const auto& [a, b] : wires) {
        hand.key('W');
        ASSERT_EQ(st().mode, actmode::wireStart);
        hand.clickAt(a);
        hand.doubleClickAt(b);
        hand.key(WXK_ESCAPE);
    }
    // The input resistor reaches the inverting input through a bus: B, a bus labelled S[0-1],
    // and two taps labelled S0.
    hand.key('B');
    ASSERT_EQ(st().mode, actmode::busStart);
    hand.clickAt(at(380, 200));
    hand.doubleClickAt(at(460, 200));
    hand.key(WXK_ESCAPE);
    labelAt(at(420, 200), "S[0-1]");
    for (const auto& [a, b] :
         std::vector<std::pair<zpoint, zpoint>>{{at(400, 300), at(400, 200)}, {at(440, 240), at(440, 200)}}) {
        hand.key('W');
        hand.clickAt(a);
        hand.doubleClickAt(b);
        hand.key(WXK_ESCAPE);
    }
    labelAt(at(400, 250), "S0");
    labelAt(at(440, 220), "S0");
    child().drawWindow().Refresh();
    child().drawWindow().Update();
    settle();
    clientShot(child().drawWindow(), tsn::test::artefactDir() / "first_design_drawn.png");

    // Ctrl+S names the untitled design; then Package Design and Create Layout Netlist, their
    // dialogs taken as they come.
    const fs::path design = install.work / "first.sch";
    setSaveFileChooser([&](const std::string&, const std::string&) { return design.string(); });
    hand.key('S', wxMOD_CONTROL);
    ASSERT_TRUE(fs::exists(design));
    scriptedDialogHost answers;
    dialogHost* was = setDialogHost(&answers);
    for (int i = 0; i < 6; ++i)
        answers.push([](dialog& d) { d.command(dlgid::ok); });
    frame->ProcessCommand(toolkitId(editcmd::packageDesign));
    settle();
    frame->ProcessCommand(toolkitId(editcmd::createLayoutNetlist));
    settle();
    setDialogHost(was);
    EXPECT_EQ(answers.shown, (std::vector<std::string>{"Package Design"}));
    for (const std::string& t : boxes.texts)
        EXPECT_NE(t.find("ERC Warning"), std::string::npos) << t; // the sources are simulation only
    // The packaged names are the design's: saved again, and the saved file read by a reader of
    // our own outside the program, which computes the nets from the saved geometry alone.
    hand.key('S', wxMOD_CONTROL);
    const fs::path netlist = install.work / "first.asc";
    ASSERT_TRUE(fs::exists(netlist));
    for (const fs::path& f : {design, netlist})
        fs::copy_file(f, tsn::test::artefactDir() / f.filename(), fs::copy_options::overwrite_existing);
    const fs::path library = install.home / "Tessarine" / "1.1" / "library";
    const auto nets = tsn::test::runTool(
        {"python3", (tsn::test::projectDir() / "examples/tests/schematic_nets.py").string(), design.string(),
         (library / "sample.slb").string(), (library / "sample.plb").string(), netlist.string()});
    EXPECT_EQ(nets.exitCode, 0) << nets.output;
    // The three nets of the amplifier: the inverting input through the bus, the output, ground.
    EXPECT_EQ(std::count(nets.output.begin(), nets.output.end(), '\n'), 4) << nets.output;
}

} // namespace
} // namespace capture
