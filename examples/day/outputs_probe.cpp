// The day's schematic printed from NimbCapture's window to PDF (Ctrl+P), and a part cross-probed
// from the schematic to the board: the designer clicks the part in NimbCapture (this process)
// and runs Tools > Cross Probe Layout, and NimbPCB, the real program running beside it on the day's board,
// selects it. pdftotext reads the print; the screen is photographed on both sides.
#include "day_walk.h"

#include "capture_walk.h"
#include "program_session.h"

#include "capture/companion/configure_tools.h"
#include "capture/dialogs/dialog.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/sch_state.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/page.h"
#include "capture/schitem.h"
#include "capture/shell/view_commands.h"
#include "companion/link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace capture {
namespace {

namespace fs = std::filesystem;
namespace win = tsn::test::window;

// The parts of the page the layout program knows by a reference ("COMPONENT R1").
std::vector<std::pair<schitem*, std::string>> components(page& pg) {
    std::vector<std::pair<schitem*, std::string>> found;
    for (uint32_t id = 1; id < 20000; ++id) {
        schitem* item = pg.findItemById(id);
        if (!item)
            continue;
        char buffer[1024] = {};
        int error = 0;
        const char* name = item->netlistName(buffer, sizeof buffer, &error);
        if (name && std::string(name).rfind("COMPONENT ", 0) == 0)
            found.emplace_back(item, std::string(name).substr(10));
    }
    return found;
}

// The point of the part's body deepest inside what the page's pick takes for it (not a pin
// end, where a wire starts).
zpoint bodyPoint(const schitem& part) {
    const zpoint at = *const_cast<schitem&>(part).getPos();
    zpoint body = at;
    long best = -1;
    for (int32_t dy = -300; dy <= 300; dy += 5)
        for (int32_t dx = -300; dx <= 300; dx += 5) {
            const zpoint p{at.x + dx, at.y + dy};
            if (part.distanceTo(p) != 0)
                continue;
            long inside = 0;
            for (int32_t ry = -10; ry <= 10; ry += 5)
                for (int32_t rx = -10; rx <= 10; rx += 5)
                    inside += part.distanceTo({p.x + rx, p.y + ry}) == 0;
            if (inside > best) {
                best = inside;
                body = p;
            }
        }
    return body;
}

// The parts of the board, as a reader outside the program finds them in its records.
std::set<std::string> boardParts(const fs::path& board) {
    const tsn::test::ToolResult r =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c",
                            "import sys; sys.path.insert(0, sys.argv[1]); import board_records as b; "
                            "print('\\n'.join(c['name'] for c in b.read(sys.argv[2])['comps']))",
                            (tsn::test::projectDir() / "layout/edit/tests").string(), board.string()});
    std::set<std::string> names;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        names.insert(line);
    return names;
}

void screenShot(const std::string& name) {
    const wxImage screen = win::grabScreen(wxRect(0, 0, 1280, 1024));
    win::saveShot(screen, name);
    screen.SaveFile(wxString::FromUTF8((tsn::day::shotFolder() / name).string()), wxBITMAP_TYPE_PNG);
}

TEST(DayCrossProbe, TheSchematicPrintsToPdfAndAPartClickedInItIsSelectedOnTheBoard) {
    TSN_REQUIRE_TOOL("pdftotext");
    tsn::day::useDay();
    ASSERT_TRUE(fs::exists(tsn::day::schematicFile())) << "the steps before left no schematic";
    ASSERT_TRUE(fs::exists(tsn::day::boardFile())) << "the steps before left no board";
    const fs::path out = tsn::day::workFolder() / "out";
    fs::create_directories(out);
    const fs::path pdf = out / "day-schematic.pdf";
    fs::remove(pdf);

    captureWalk walk;
    ASSERT_NO_FATAL_FAILURE(walk.start({tsn::day::schematicFile().string()}));

    // Ctrl+P: the Print dialog with every sheet chosen, OK, the file named in the chooser.
    {
        scriptedDialogHost answers;
        dialogHost* was = setDialogHost(&answers);
        answers.push([](dialog& d) { d.command(dlgid::ok); });
        setSaveFileChooser([&](const std::string&, const std::string&) { return pdf.string(); });
        walk.hand.key('P', wxMOD_CONTROL);
        setSaveFileChooser(nullptr);
        setDialogHost(was);
        EXPECT_EQ(answers.shown, std::vector<std::string>{"Print"});
    }
    ASSERT_TRUE(fs::exists(pdf)) << "the print wrote no file";

    const std::vector<std::pair<schitem*, std::string>> parts = components(walk.pg());
    ASSERT_FALSE(parts.empty()) << "the schematic's first page has no part";
    const tsn::test::ToolResult text = tsn::test::runTool({"pdftotext", pdf.string(), "-"});
    EXPECT_EQ(text.exitCode, 0) << text.output;
    for (const auto& [item, name] : parts)
        EXPECT_NE(text.output.find(name), std::string::npos) << name << " in the print:\n" << text.output;

    // A part clicked on its body (the first whose body no wire crosses where it is clicked), then
    // Tools > Cross Probe Layout.
    std::string reference;
    const std::set<std::string> onBoard = boardParts(tsn::day::boardFile());
    for (const auto& [item, name] : parts) {
        if (!onBoard.count(name))
            continue;
        walk.hand.key(WXK_ESCAPE);
        walk.hand.clickAt(bodyPoint(*item));
        if (walk.st().selection.contains(item)) {
            reference = name;
            break;
        }
    }
    ASSERT_FALSE(reference.empty()) << "no part of the page was selected by a click on its body";
    walk.shot("outputs_cross_probe_schematic_selected.png");
    // Tools > Configure Layout Editor: NimbPCB's command line typed, OK (a fresh install has
    // none, and Cross Probe Layout waits for it).
    {
        scriptedDialogHost answers;
        dialogHost* was = setDialogHost(&answers);
        answers.push([](dialog& d) {
            d.setItemText(toolsid::commandLine, NIMBPCB);
            d.command(dlgid::ok);
        });
        walk.frame->ProcessCommand(toolkitId(32853));
        win::settle();
        setDialogHost(was);
        EXPECT_EQ(answers.shown.size(), 1u) << "Configure Layout Editor";
    }

    // NimbPCB on the day's board, ready once it is registered on the companion link.
    programSession layout({NIMBPCB, tsn::day::boardFile().string()});
    ASSERT_TRUE(
        win::settleUntil([] { return ::companion::findCompanionApp("Wendaro"); }, std::chrono::seconds(60)))
        << layout.terminate() << layout.output();

    walk.frame->ProcessCommand(toolkitId(cmd::crossProbe));
    win::settle();
    std::string boxes;
    for (const std::string& b : walk.boxes.texts)
        boxes += "[" + b + "] ";
    EXPECT_EQ(layout.waitForLine("selected"), "selected: " + reference)
        << layout.output() << "\nboxes: " << boxes;
    win::settle(40);
    screenShot("outputs_cross_probe_to_board.png");
    walk.shot("outputs_cross_probe_schematic.png");

    layout.terminate();
    walk.stop();
}

} // namespace
} // namespace capture
