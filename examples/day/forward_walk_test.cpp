// The day's second step: NimbCapture started on the day's design, Package Design and Create
// Layout Netlist from the window (day.asc), saved, and Start New PCB: the forward annotation
// dialog's Start and Continue, then the new-board wizard stepped through to Finish, which makes
// day.qel from the shipped technology template and merges the netlist into it (AsciiXchg and
// EcoEditor, run by the program). Outside readers check the files: the schematic's nets computed
// from its geometry equal the layout netlist's, and the board's components and nets equal it.
#include "capture_walk.h"
#include "day_walk.h"
#include "modal_hand.h"
#include "schematic_design.h"

#include "capture/editor/sch_commands.h"
#include "capture/shell/view_commands.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/checkbox.h>
#include <wx/textentry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace capture {
namespace {

namespace fs = std::filesystem;
using tsn::day::clickControl;

// The day's folders as the step before left them; the program started as a newcomer starts it
// (no build folder on the PATH, working in another folder than the design's).
struct dayFolders {
    dayFolders() {
        tsn::day::useDay();
        tsn::day::asNewcomer();
    }
};

// The lines of a tool's output from the one that reads `from` on, without it.
std::vector<std::string> linesAfter(const std::string& output, const std::string& from) {
    std::vector<std::string> out;
    std::istringstream in(output);
    std::string line;
    bool on = false;
    while (std::getline(in, line)) {
        if (on && !line.empty())
            out.push_back(line);
        on = on || line == from;
    }
    return out;
}

// The lines that start with `word`, without it.
std::vector<std::string> linesOf(const std::string& output, const std::string& word) {
    std::vector<std::string> out;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(word + " ", 0) == 0)
            out.push_back(line.substr(word.size() + 1));
    return out;
}

struct dayForward : ::testing::Test {
    dayFolders folders;
    captureWalk walk;
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ~dayForward() override { ::setenv("DISPLAY", display.c_str(), 1); }
};

// The new-board wizard's controls.
constexpr int wizardAccept = 1001, wizardNext = 1049;

TEST_F(dayForward, TheDesignIsPackagedNetlistedAndSentToANewBoard) {
    ASSERT_TRUE(fs::exists(tsn::day::schematicFile())) << "the schematic step left no day.sch";
    fs::remove(tsn::day::boardFile());
    ASSERT_NO_FATAL_FAILURE(walk.start({tsn::day::schematicFile().string()}));
    EXPECT_NE(walk.child().GetTitle().utf8_string().find("day.sch"), std::string::npos)
        << walk.child().GetTitle();

    // The dialogs the commands open, answered as the designer answers them.
    bool started = false;
    std::string boardNamed, question;
    tsn::day::modalHand dialogs([&](wxDialog& d) {
        const std::string title = d.GetTitle().utf8_string();
        if (title == "Package Design")
            return clickControl(d, 1) || true;
        // Packaging cannot be undone: the question after Package Design's OK, answered OK.
        if (wxWindow* text = d.FindWindow(601);
            text && text->GetLabel().utf8_string().find("cannot be undone") != std::string::npos) {
            question = title;
            return clickControl(d, 1) || true;
        }
        if (title == "Forward Annotate to NimbPCB") {
            if (auto* name = dynamic_cast<wxTextEntry*>(d.FindWindow(1519)); name && boardNamed.empty())
                boardNamed = name->GetValue().utf8_string();
            if (!started)
                started = clickControl(d, 1523); // Start
            else
                clickControl(d, 1); // Continue
            return true;
        }
        if (title == "New PCB Wizard") {
            auto* accept = dynamic_cast<wxCheckBox*>(d.FindWindow(wizardAccept));
            if (accept && accept->IsShownOnScreen() && !accept->GetValue()) {
                tsn::test::window::clickAt(*accept, wxPoint(8, accept->GetClientSize().y / 2));
                return true;
            }
            if (clickControl(d, wizardNext))
                return true;
            // Finish: EcoEditor and NimbPCB, which the wizard starts next, run without a display,
            // as in a batch run: EcoEditor accepts its report, NimbPCB describes the board and
            // ends (the board step opens the board itself).
            if (clickControl(d, wxID_OK))
                ::unsetenv("DISPLAY");
            return true;
        }
        return false;
    });

    // Tools > Package Design and Create Layout Netlist, then Ctrl+S.
    walk.frame->ProcessCommand(toolkitId(cmd::packageDesign));
    tsn::test::window::settle();
    walk.frame->ProcessCommand(toolkitId(cmd::createLayoutNetlist));
    tsn::test::window::settle();
    walk.saveWithKeys();
    const fs::path netlist = tsn::day::layoutNetlistFile(), design = tsn::day::schematicFile();
    ASSERT_TRUE(fs::exists(netlist)) << "Create Layout Netlist wrote no " << netlist;

    // The schematic's nets from its saved geometry alone, by a reader outside the program, equal
    // the layout netlist's and the design's.
    const fs::path library = tsn::day::installFolder() / "Tessarine" / "1.1" / "library";
    const auto nets = tsn::test::runTool(
        {"python3", (tsn::test::projectDir() / "examples/tests/schematic_nets.py").string(), design.string(),
         (library / "sample.slb").string(), (library / "sample.plb").string(), netlist.string()});
    EXPECT_EQ(nets.exitCode, 0) << nets.output;
    EXPECT_EQ(linesAfter(nets.output, "same"), tsn::day::expectedNets()) << nets.output;
    tsn::day::keep(design, "day-packaged.sch");
    tsn::day::keep(netlist, "day-netlist.asc");

    // Tools > Start New PCB: the dialog's Start and Continue, the wizard to Finish.
    walk.frame->ProcessCommand(toolkitId(cmd::startNewBoard));
    ::setenv("DISPLAY", display.c_str(), 1);
    tsn::test::window::settle();
    walk.shot("day_forward_after.png");
    EXPECT_FALSE(question.empty()) << "Package Design asked whether undo information may be lost";
    EXPECT_EQ(dialogs.seen, (std::vector<std::string>{"Package Design", question, "Forward Annotate to NimbPCB",
                                                      "New PCB Wizard"}));
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    for (const std::string& t : walk.boxes.texts)
        ADD_FAILURE() << "message box: " << t;
    walk.stop();

    const fs::path board = tsn::day::boardFile();
    ASSERT_TRUE(fs::exists(board)) << "Start New PCB made no " << board;
    EXPECT_EQ(boardNamed, board.string()) << "the forward dialog names the board it makes";
    for (const fs::path& f : {design, netlist, board})
        fs::copy_file(f, tsn::test::artefactDir() / f.filename(), fs::copy_options::overwrite_existing);
    tsn::day::keep(board, "day-forward.qel");
    // The board's components and nets, read from its records alone, equal the layout netlist's.
    const auto onBoard =
        tsn::test::runTool({"python3", (tsn::test::projectDir() / "examples/day/day_board.py").string(),
                            "same", board.string(), netlist.string()});
    EXPECT_EQ(onBoard.exitCode, 0) << onBoard.output;
    EXPECT_EQ(linesOf(onBoard.output, "component"), tsn::day::expectedComponents()) << onBoard.output;
    EXPECT_EQ(linesOf(onBoard.output, "net"), tsn::day::expectedNets()) << onBoard.output;
    // The wizard's four tooling holes, one at each corner, on the shipped tooling footprints.
    EXPECT_EQ(linesOf(onBoard.output, "tooling").size(), 4u) << onBoard.output;
}

} // namespace
} // namespace capture
