// A designer's first session on a fresh install, walked under Xvfb with the mouse and the keys:
// NimbCapture starts with the shipped settings and libraries (a clean install root and
// configuration folder, no file of the tests), a small amplifier is drawn from parts of the
// Parts pane with wires, a bus with taps and power symbols, saved, packaged and netlisted for
// the layout program. The saved schematic is read by a reader outside the program
// (schematic_nets.py), and the layout netlist's nets must equal the nets it computes from the
// saved geometry alone.
#include "capture_walk.h"

#include "capture/dialogs/dialog.h"
#include "capture/cfg_keys.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/panes/wx/parts_pane_window.h"
#include "capture/part_dialogs/pin_dialogs.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/schitem.h"
#include "capture/shell/view_commands.h"
#include "capture/symdef.h"

#include <tsn_test/support.h>

#include <wx/listbox.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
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

    // A hierarchical block loads the output: Ctrl+B and a click put it down (its outline 40 by
    // 100), and wires that end on its left and right edges give it its pins.
    walk.hand.key('B', wxMOD_CONTROL);
    ASSERT_EQ(walk.st().mode, actmode::placeItems);
    walk.hand.clickAt(at(760, 440));
    walk.hand.key(WXK_ESCAPE);
    for (const auto& [a, b] : std::vector<std::pair<zpoint, zpoint>>{{at(540, 240), at(720, 240)},
                                                                     {at(720, 240), at(720, 480)},
                                                                     {at(720, 480), at(760, 480)},
                                                                     {at(800, 500), at(850, 500)},
                                                                     {at(850, 500), at(850, 520)}})
        ASSERT_NO_FATAL_FAILURE(walk.drawWire(a, b));
    walk.placeFromPane("GND_ANALOG", at(850, 520));
    walk.shot("first_design_block.png");

    // Ctrl+S names the untitled design.
    const fs::path design = install.work / "first.sch";
    walk.saveWithKeys(design);
    ASSERT_TRUE(fs::exists(design));

    // D pushes into the block: the set-up asks for its schematic, which is made with a port for
    // each of the block's pins. There a resistor joins the two ports; Ctrl+S, and U back up.
    CChildFrame* top = &walk.child();
    walk.keyWithDialogs(at(780, 490), 'D', {[](dialog& d) {
                            d.setItemText(301, "stage");
                            d.command(dlgid::ok);
                        }});
    ASSERT_TRUE(fs::exists(install.work / "stage.sch"));
    ASSERT_NE(&walk.child(), top) << "the push opened no window of its own";
    walk.followActiveWindow();
    std::map<std::string, zpoint> ports;
    for (const auto& [name, pin] : walk.portPins())
        ports[name] = pin;
    ASSERT_EQ(ports.size(), 2u);
    ASSERT_TRUE(ports.count("P1") && ports.count("P2"));
    const zpoint in = ports["P1"], out = ports["P2"];
    walk.placeFromPane("R", {in.x, in.y + 50});
    ASSERT_NO_FATAL_FAILURE(walk.drawWire(in, {in.x, in.y + 50}));
    ASSERT_NO_FATAL_FAILURE(walk.drawWire({in.x + 40, in.y + 50}, out));
    walk.shot("first_design_stage.png");
    walk.saveWithKeys();
    walk.hand.key('U');
    ASSERT_EQ(&walk.child(), top) << "U went back to the design";
    walk.followActiveWindow();

    // Then Package Design and Create Layout Netlist, their dialogs taken as they come.
    scriptedDialogHost answers;
    dialogHost* was = setDialogHost(&answers);
    for (int i = 0; i < 6; ++i)
        answers.push([](dialog& d) { d.command(dlgid::ok); });
    walk.frame->ProcessCommand(toolkitId(cmd::packageDesign));
    settle();
    walk.frame->ProcessCommand(toolkitId(cmd::createLayoutNetlist));
    settle();
    setDialogHost(was);
    // Package Design, then its question whether undo information may be lost (answered OK).
    ASSERT_EQ(answers.shown.size(), 2u) << ::testing::PrintToString(answers.shown);
    EXPECT_EQ(answers.shown.front(), "Package Design");
    for (const std::string& t : walk.boxes.texts)
        EXPECT_NE(t.find("ERC Warning"), std::string::npos) << t; // the sources are simulation only
    // The packaged names are the design's: saved again, and the saved file read by a reader of
    // our own outside the program, which computes the nets from the saved geometry alone.
    walk.saveWithKeys();
    const fs::path netlist = install.work / "first.asc";
    ASSERT_TRUE(fs::exists(netlist));
    for (const fs::path& f : {design, install.work / "stage.sch", netlist})
        fs::copy_file(f, tsn::test::artefactDir() / f.filename(), fs::copy_options::overwrite_existing);
    const fs::path library = install.home / "Tessarine" / "1.1" / "library";
    const auto nets = tsn::test::runTool(
        {"python3", (tsn::test::projectDir() / "examples/tests/schematic_nets.py").string(), design.string(),
         (library / "sample.slb").string(), (library / "sample.plb").string(), netlist.string()});
    EXPECT_EQ(nets.exitCode, 0) << nets.output;
    // The three nets of the amplifier: the inverting input through the bus, the output, ground.
    EXPECT_EQ(std::count(nets.output.begin(), nets.output.end(), '\n'), 4) << nets.output;

    // The input source set to 1 V (Ctrl+Enter on it: the attribute DC typed, Save Attr, OK), saved,
    // and F11: the program simulates in ngspice. The bias point the run leaves is read outside
    // the program: the inverting stage's gain of -1 (less the op-amp's finite gain) and its
    // virtual ground.
    walk.keyWithDialogs(at(300, 320), WXK_RETURN, {[](dialog& d) {
                            for (int name : {1030, 1022})
                                d.setItemText(name, "DC");
                            for (int value : {1031, 1021})
                                d.setItemText(value, "1");
                            d.command(1306);
                            d.command(dlgid::ok);
                        }},
                        wxMOD_CONTROL);
    walk.saveWithKeys();
    walk.boxes.texts.clear();
    walk.keyAnswering(WXK_F11, {[](dialog& d) { d.command(dlgid::ok); }}); // the progress box
    for (const std::string& t : walk.boxes.texts)
        ADD_FAILURE() << "Simulate said: " << t;
    const fs::path raw = install.work / "first.raw", aliases = install.work / "first.als";
    ASSERT_TRUE(fs::exists(raw) && fs::exists(aliases)) << "the run left no results";
    for (const fs::path& f : {install.work / "first.cir", install.work / "first.net", aliases, raw})
        fs::copy_file(f, tsn::test::artefactDir() / f.filename(), fs::copy_options::overwrite_existing);
    const auto bias =
        tsn::test::runTool({"python3", (tsn::test::projectDir() / "examples/tests/raw_values.py").string(),
                            raw.string(), aliases.string(), "U1A:OUT", "U1A:IN-"});
    ASSERT_EQ(bias.exitCode, 0) << bias.output;
    std::map<std::string, double> volts;
    std::istringstream lines(bias.output);
    for (std::string pin; lines >> pin;)
        lines >> volts[pin];
    EXPECT_NEAR(volts["U1A:OUT"], -1.0 / (1.0 + 2.0 / 100e3), 1e-6) << bias.output; // -Rf/Rin, gain 100k
    EXPECT_NEAR(volts["U1A:IN-"], 0.0, 1e-4) << bias.output;

    // Edit Part on the op-amp: its part editor opens; a click on the IN- pin, Ctrl+H renames it
    // INM, Ctrl+S saves the library. The placed op-amp shows the new name, the saved libraries
    // read outside the program carry it (the package's pin row too), and a layout netlist made
    // again still has the nets the saved geometry gives.
    walk.hand.clickAt(at(480, 310));
    // The warning that undo goes with a library change is off for this step (the frame walk
    // answers it).
    const int undoWarningWas = cfg::WarnUndoRedoSymlib.value;
    cfg::WarnUndoRedoSymlib.value = 0;
    walk.frame->ProcessCommand(toolkitId(cmd::editPart));
    cfg::WarnUndoRedoSymlib.value = undoWarningWas;
    CSymFrame* editor = nullptr;
    ASSERT_TRUE(settleUntil([&] { return (editor = activePartEditorWindow()) != nullptr; }));
    namespace win = tsn::test::window;
    win::clickAt(editor->drawWindow(), editor->clientPointOf(4, 10));
    ASSERT_EQ(editor->editor().state.selection.pins.size(), 1u) << "the click took the IN- pin";
    {
        scriptedDialogHost host;
        dialogHost* hostWas = setDialogHost(&host);
        host.push([](dialog& d) {
            d.setItemText(chgpid::name, "INM");
            d.command(dlgid::ok);
        });
        win::pressKey('H', wxMOD_CONTROL);
        setDialogHost(hostWas);
        EXPECT_EQ(host.shown.size(), 1u) << "Ctrl+H asked for the pin";
    }
    win::saveShot(win::clientShot(editor->drawWindow()), "first_design_part_editor.png");
    editor->drawWindow().SetFocus();
    win::pressKey('S', wxMOD_CONTROL);
    editor->Close(true);
    settle();
    walk.followActiveWindow();
    walk.shot("first_design_part_changed.png");
    // The placed op-amp took the symbol as saved.
    bool renamed = false;
    for (schitem* item : visibleItems(walk.pg().parts))
        if (const symdef* symbol = item->getSymbol(); symbol && std::string(symbol->name()) == "LM358")
            renamed = symbol->findPin("INM") != nullptr && symbol->findPin("IN-") == nullptr;
    EXPECT_TRUE(renamed) << "the placed op-amp still shows the old pin";
    const auto symbols = tsn::test::runTool(
        {"python3", (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(),
         (library / "sample.slb").string()});
    ASSERT_EQ(symbols.exitCode, 0) << symbols.output;
    const size_t lm358 = symbols.output.find("symbol LM358 ");
    ASSERT_NE(lm358, std::string::npos) << symbols.output;
    const std::string ofLm358 =
        symbols.output.substr(lm358, symbols.output.find("symbol ", lm358 + 1) - lm358);
    EXPECT_NE(ofLm358.find("pin INM 2 "), std::string::npos) << ofLm358;
    const std::string packages = tsn::test::readFile(library / "sample.plb");
    const size_t package = packages.find("*package LM358");
    ASSERT_NE(package, std::string::npos);
    const std::string ofPackage = packages.substr(package, packages.find("*package", package + 1) - package);
    EXPECT_NE(ofPackage.find("\np INM "), std::string::npos) << ofPackage;
    EXPECT_EQ(ofPackage.find("\np IN- "), std::string::npos) << ofPackage;
    // The layout netlist made again from the changed design has the nets the saved geometry gives.
    walk.saveWithKeys();
    fs::remove(netlist);
    {
        scriptedDialogHost host;
        dialogHost* hostWas = setDialogHost(&host);
        walk.frame->ProcessCommand(toolkitId(cmd::createLayoutNetlist));
        settle();
        setDialogHost(hostWas);
    }
    ASSERT_TRUE(fs::exists(netlist));
    for (const fs::path& f : {design, netlist, library / "sample.slb", library / "sample.plb"})
        fs::copy_file(f, tsn::test::artefactDir() / ("changed_" + f.filename().string()),
                      fs::copy_options::overwrite_existing);
    const auto again = tsn::test::runTool(
        {"python3", (tsn::test::projectDir() / "examples/tests/schematic_nets.py").string(), design.string(),
         (library / "sample.slb").string(), (library / "sample.plb").string(), netlist.string()});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(again.output, nets.output);
}

} // namespace
} // namespace capture
