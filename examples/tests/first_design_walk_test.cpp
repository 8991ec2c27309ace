// A designer's first session on a fresh install, walked under Xvfb with the mouse and the keys:
// NimbCapture starts with the shipped settings and libraries (a clean install root and
// configuration folder, no file of the tests), a small amplifier is drawn from parts of the
// Parts pane with wires, a bus with taps and power symbols, saved, packaged and netlisted for
// the layout program. The saved schematic is read by a reader outside the program
// (schematic_nets.py), and the layout netlist's nets must equal the nets it computes from the
// saved geometry alone.
#include "capture_walk.h"

#include "capture/dialogs/dialog.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/shell/view_commands.h"

#include <tsn_test/support.h>

#include <wx/listbox.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace capture {
namespace {

namespace fs = std::filesystem;

struct firstDesignWalk : ::testing::Test {
    freshInstall install;
    captureWalk walk;
    zpoint base{};
    // A point of the drawing, relative to the base.
    zpoint at(int32_t x, int32_t y) const { return {base.x + x - 300, base.y + y - 200}; }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(walk.start()); }
};

TEST_F(firstDesignWalk, ADesignerDrawsSavesPackagesAndNetlists) {
    // The start: an untitled design with a page to draw on, the sample library in the Parts pane,
    // and no warning about the settings.
    CPartsPane& parts = *walk.parts;
    EXPECT_NE(walk.child().GetTitle().utf8_string().find("p.1"), std::string::npos)
        << walk.child().GetTitle();
    ASSERT_TRUE(
        settleUntil([&] { return parts.libraryList().GetCount() >= 2 && !parts.model().searching(); }));
    EXPECT_EQ(parts.libraryList().GetString(1).utf8_string(), "sample");
    EXPECT_TRUE(walk.boxes.texts.empty()) << walk.boxes.texts.front();
    // The drawing's coordinates below are relative to a point near the top left of what the
    // window shows, clear of the page's border and zone strip (the shipped page is B size).
    base = walk.drawingBase();
    clientShot(*walk.frame, tsn::test::artefactDir() / "first_design_start.png");

    // An inverting amplifier from the Parts pane: the source, the input and feedback resistors,
    // the op-amp, its load, the supply and the ground (pins as the sample library has them:
    // a resistor's at its origin and 40 to the right, a source's at its origin and 40 below, the
    // op-amp's inputs at its origin and 20 below, its output at (60, 10)).
    walk.placeFromPane("VSRC", at(300, 300));
    walk.placeFromPane("R", at(360, 300));
    walk.placeFromPane("R", at(460, 240));
    walk.placeFromPane("LM358", at(460, 300));
    walk.placeFromPane("R", at(580, 310));
    walk.placeFromPane("VSRC", at(670, 300));
    walk.placeFromPane("GND_ANALOG", at(300, 400));
    walk.placeFromPane("VCC", at(490, 280));
    walk.placeFromPane("VCC", at(670, 290));
    clientShot(*walk.frame, tsn::test::artefactDir() / "first_design_placed.png");

    // W and clicks: each wire from a click to a double click.
    const std::vector<std::pair<zpoint, zpoint>> wires = {
        {at(300, 340), at(300, 400)}, {at(300, 300), at(360, 300)}, {at(440, 300), at(460, 300)},
        {at(440, 300), at(440, 240)}, {at(440, 240), at(460, 240)}, {at(500, 240), at(540, 240)},
        {at(540, 240), at(540, 310)}, {at(520, 310), at(540, 310)}, {at(540, 310), at(580, 310)},
        {at(490, 280), at(490, 290)}, {at(670, 290), at(670, 300)}, {at(620, 310), at(620, 400)},
        {at(670, 340), at(670, 400)}, {at(300, 400), at(460, 400)}, {at(460, 400), at(490, 400)},
        {at(490, 400), at(620, 400)}, {at(620, 400), at(670, 400)}, {at(460, 320), at(460, 400)},
        {at(490, 330), at(490, 400)}};
    for (const auto& [a, b] : wires)
        ASSERT_NO_FATAL_FAILURE(walk.drawWire(a, b));
    // The input resistor reaches the inverting input through a bus: B, a bus labelled S[0-1],
    // and two taps labelled S0.
    ASSERT_NO_FATAL_FAILURE(walk.drawBus(at(380, 200), at(460, 200)));
    walk.labelAt(at(420, 200), "S[0-1]");
    walk.drawWire(at(400, 300), at(400, 200));
    walk.drawWire(at(440, 240), at(440, 200));
    walk.labelAt(at(400, 250), "S0");
    walk.labelAt(at(440, 220), "S0");
    walk.shot("first_design_drawn.png");

    // Ctrl+S names the untitled design; then Package Design and Create Layout Netlist, their
    // dialogs taken as they come.
    const fs::path design = install.work / "first.sch";
    walk.saveWithKeys(design);
    ASSERT_TRUE(fs::exists(design));
    scriptedDialogHost answers;
    dialogHost* was = setDialogHost(&answers);
    for (int i = 0; i < 6; ++i)
        answers.push([](dialog& d) { d.command(dlgid::ok); });
    walk.frame->ProcessCommand(toolkitId(editcmd::packageDesign));
    settle();
    walk.frame->ProcessCommand(toolkitId(editcmd::createLayoutNetlist));
    settle();
    setDialogHost(was);
    EXPECT_EQ(answers.shown, (std::vector<std::string>{"Package Design"}));
    for (const std::string& t : walk.boxes.texts)
        EXPECT_NE(t.find("ERC Warning"), std::string::npos) << t; // the sources are simulation only
    // The packaged names are the design's: saved again, and the saved file read by a reader of
    // our own outside the program, which computes the nets from the saved geometry alone.
    walk.saveWithKeys();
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
