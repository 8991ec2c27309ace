// The day's flows step: NimbCapture on a copy of the op-amp example, started as a newcomer starts
// it (no build folder on the PATH, working in another folder than the design's), on the day's
// fresh install. A block placed and pushed into makes its schematic beside the design with a port
// for its pin; F11 simulates and Ctrl+M puts a voltage marker on a wire; the Part Wizard offers
// the shipped shapes; on the two-level analog example, Netlist Setting > Hierarchical and Create
// Netlist write a netlist with the block as a subcircuit. Every file is read outside the program,
// and no message box may say that something is not found, missing or cannot be opened, or that
// a netlist was not created.
#include "capture_walk.h"
#include "day_walk.h"

#include "capture/dialogs/dialog.h"
#include "capture/copper.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/sch_state.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/segment.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/view_commands.h"
#include "capture/shell/wx_status_bar.h"
#include "capture/si_dialogs/netlist_setting.h"
#include "capture/simulation/batch_run.h"
#include "capture/wizards/wx/part_wizard_window.h"
#include "capture/wx_draw_window.h"

#include <tsn_test/netlists.h>
#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/choice.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace capture {
namespace {

namespace fs = std::filesystem;
namespace win = tsn::test::window;

// The boxes that tell a newcomer the install lacks something.
bool saysSomethingIsAbsent(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* words : {"not found", "missing", "unable to open", "cannot find", "can't find", "not created"})
        if (text.find(words) != std::string::npos)
            return true;
    return false;
}

struct dayFlows : ::testing::Test {
    fs::path design;
    std::unique_ptr<captureWalk> walk;

    // The example the step works on: its folder under examples/, its files, the one opened.
    virtual std::vector<std::string> exampleFiles() const { return {"opamp/opamp.sch"}; }

    void SetUp() override {
        tsn::day::useDay();
        const fs::path folder = tsn::day::walkFolder() / "flows";
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const std::string& f : exampleFiles())
            fs::copy_file(tsn::test::projectDir() / "examples" / f, folder / fs::path(f).filename());
        design = folder / fs::path(exampleFiles().front()).filename();
        tsn::day::asNewcomer();
        walk = std::make_unique<captureWalk>();
        ASSERT_NO_FATAL_FAILURE(walk->start({design.string()}));
    }
    void TearDown() override {
        if (walk) {
            for (const std::string& t : walk->boxes.texts)
                EXPECT_FALSE(saysSomethingIsAbsent(t)) << "message box: " << t;
            walk->stop();
        }
    }
    // The text of a saved file.
    static std::string saved(const fs::path& file) {
        const auto read = tsn::test::runTool({"python3", "-c", "import sys; print(open(sys.argv[1]).read())", file.string()});
        EXPECT_EQ(read.exitCode, 0) << read.output;
        return read.output;
    }
    // What the window shows of the page.
    std::pair<zpoint, zpoint> shown() {
        zpoint origin{}, extent{};
        walk->child().drawWindow().env().getVisibleArea(&origin, &extent);
        return {origin, {origin.x + extent.x, origin.y + extent.y}};
    }
    bool isShown(zpoint p, int32_t margin = 10) {
        const auto [from, to] = shown();
        return p.x >= from.x + margin && p.y >= from.y + margin && p.x <= to.x - margin && p.y <= to.y - margin;
    }
    // The straight wire segments of the page.
    std::vector<std::pair<zpoint, zpoint>> straightSegments() {
        std::vector<std::pair<zpoint, zpoint>> out;
        for (schitem* w : visibleItems(walk->pg().wires))
            if (auto* c = dynamic_cast<copper*>(w))
                for (const segment* seg : c->liveSegments())
                    if (seg->startPoint().x == seg->endPoint().x || seg->startPoint().y == seg->endPoint().y)
                        out.emplace_back(seg->startPoint(), seg->endPoint());
        return out;
    }
};

// Ctrl+B puts a block down, a wire ending on its left edge gives it a pin, and D pushes into it
// from another folder than the design's: its schematic is made beside the design with a port for
// the pin, and the window of the new level shows it.
TEST_F(dayFlows, APushIntoANewBlockMakesItsSchematicBesideTheDesign) {
    // Zoom Out from the ribbon until the window shows room below the drawing, where the block
    // goes.
    int32_t lowest = 0;
    for (const auto& [a, b] : straightSegments())
        lowest = std::max({lowest, a.y, b.y});
    zpoint block{};
    const auto room = [&] {
        block = schView::snapPoint({shown().first.x + 160, lowest + 40});
        return isShown(block) && isShown({block.x + 40, block.y + 100}) && isShown({block.x - 60, block.y});
    };
    for (int i = 0; i < 4 && !room(); ++i) {
        walk->frame->ProcessCommand(toolkitId(33011));
        settle();
    }
    ASSERT_TRUE(room())
        << "no room for the block below the drawing: " << shown().first.x << "," << shown().first.y << " to "
        << shown().second.x << "," << shown().second.y << ", block at " << block.x << "," << block.y;
    walk->hand.key('B', wxMOD_CONTROL);
    ASSERT_EQ(walk->st().mode, actmode::placeItems);
    walk->hand.clickAt(block);
    walk->hand.key(WXK_ESCAPE);
    ASSERT_NO_FATAL_FAILURE(walk->drawWire({block.x - 60, block.y + 40}, {block.x, block.y + 40}));
    walk->saveWithKeys();
    walk->shot("day_flows_block_placed.png");
    CChildFrame* top = &walk->child();
    walk->keyWithDialogs({block.x + 20, block.y + 70}, 'D', {[](dialog& d) {
                             d.setItemText(301, "stage");
                             d.command(dlgid::ok);
                         }});
    const fs::path child = design.parent_path() / "stage.sch";
    EXPECT_FALSE(fs::exists(tsn::day::elsewhereFolder() / "stage.sch")) << "written where the program runs";
    ASSERT_TRUE(fs::exists(child)) << "no block schematic beside the design";
    ASSERT_NE(&walk->child(), top) << "the push opened no window of its own";
    walk->followActiveWindow();
    walk->shot("day_flows_block.png");
    EXPECT_EQ(walk->portPins().size(), 1u);
    // The block's schematic, read outside the program: one interface port.
    const std::string text = saved(child);
    EXPECT_NE(text.find("IF_IN"), std::string::npos) << text;
    walk->hand.key('U');
    walk->followActiveWindow();
}

// F11 simulates the example; Ctrl+M and a click on a wire put a voltage marker there, which
// the saved page carries as a part of the shipped marker symbol.
TEST_F(dayFlows, AVoltageMarkerGoesOnAWireAfterASimulation) {
    walk->boxes.texts.clear();
    walk->keyAnswering(WXK_F11, {[](dialog& d) { d.command(dlgid::ok); }}); // the progress box
    for (const std::string& t : walk->boxes.texts)
        ADD_FAILURE() << "Simulate said: " << t;
    ASSERT_TRUE(fs::exists(design.parent_path() / "opamp.raw")) << "the run left no results";
    // The middle of the longest wire segment the window shows.
    zpoint onWire{};
    int64_t longest = 0;
    for (const auto& [a, b] : straightSegments()) {
        const zpoint middle = schView::snapPoint({(a.x + b.x) / 2, (a.y + b.y) / 2});
        const int64_t length = std::abs(int64_t{b.x} - a.x) + std::abs(int64_t{b.y} - a.y);
        if (length > longest && isShown(middle)) {
            longest = length;
            onWire = middle;
        }
    }
    ASSERT_GT(longest, 0) << "the window shows no straight wire";
    walk->hand.key('M', wxMOD_CONTROL);
    EXPECT_EQ(walk->st().mode, actmode::placeMarkers) << "Ctrl+M placed nothing";
    walk->hand.clickAt(onWire);
    walk->hand.key(WXK_ESCAPE);
    EXPECT_EQ(visibleItems(walk->pg().markers).size(), 1u);
    walk->saveWithKeys();
    walk->shot("day_flows_marker.png");
    const std::string text = saved(design);
    EXPECT_NE(text.find(" nodeMarker "), std::string::npos) << text;
}

// Library > Part Wizard opens with the shipped shapes under "Other".
TEST_F(dayFlows, ThePartWizardOffersTheShippedShapes) {
    int offered = -1;
    win::DialogAnswer look([&](wxDialog& d) {
        if (auto* shapes = dynamic_cast<wxChoice*>(d.FindWindow(partwizid::shapes)))
            offered = static_cast<int>(shapes->GetCount());
        d.EndModal(wxID_CANCEL);
    });
    walk->frame->ProcessCommand(toolkitId(33452));
    EXPECT_TRUE(look.waitUntilAnswered()) << "Part Wizard opened no window"
                                          << ::testing::PrintToString(walk->boxes.texts);
    EXPECT_GE(offered, 1) << "no shapes under Other";
}

// The analog example: a design with a filter block below it.
struct dayFlowsTwoLevels : dayFlows {
    std::vector<std::string> exampleFiles() const override {
        return {"analog/analog.sch", "analog/filter.sch", "analog/analog.slb", "analog/analog.lib"};
    }
};

// Netlist Setting > Hierarchical, then Create Netlist: the netlist keeps the filter block as one
// subcircuit, as a reader outside the program sees it, and ngspice's bias point of the circuit
// that includes it is the hand calculation's.
TEST_F(dayFlowsTwoLevels, AHierarchicalNetlistKeepsTheBlockAsASubcircuit) {
    TSN_REQUIRE_TOOL("ngspice");
    walk->boxes.texts.clear();
    {
        scriptedDialogHost host;
        dialogHost* was = setDialogHost(&host);
        host.push([](dialog& d) {
            d.command(nsid::hierarchical);
            d.command(dlgid::ok);
        });
        walk->frame->ProcessCommand(toolkitId(33077)); // Netlist Setting...
        settle();
        setDialogHost(was);
        EXPECT_EQ(host.shown.size(), 1u) << "Netlist Setting opened no dialog";
    }
    walk->frame->ProcessCommand(toolkitId(cmd::createNetlist));
    settle();
    const std::string prompt = walk->frame->statusBar().model().prompt();
    EXPECT_FALSE(saysSomethingIsAbsent(prompt)) << "status line: " << prompt;
    // (The boxes it showed are checked as every step's are.)

    const fs::path folder = design.parent_path(), netlist = folder / "analog.net";
    ASSERT_TRUE(fs::exists(netlist)) << "no netlist beside the design; status line: " << prompt;
    const tsn::test::ToolResult structure = tsn::test::subcircuitStructure(netlist);
    EXPECT_EQ(structure.exitCode, 0) << structure.output;
    EXPECT_EQ(tsn::test::usesOf(structure.output, "FILTER"), 1) << structure.output;
    const std::string text = tsn::test::readFile(netlist);
    EXPECT_EQ(text.rfind("* Brevane Hierarchical Netlist *", 0), 0u) << text;

    // The circuit file as Simulate hands it to ngspice, with the netlist it includes.
    const std::string circuit =
        simrun::runnableCircuit(tsn::test::readFile(folder / "analog.cir"), "analog.net", text);
    tsn::test::writeFile(folder / "check.cir", circuit);
    const tsn::test::ToolResult run = tsn::test::runSpiceBatch(folder / "check.cir");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NEAR(tsn::test::nodeVoltage(run.output, "mid"), 10 * 4.7 / 14.7, 1e-3) << run.output;
}

} // namespace
} // namespace capture
