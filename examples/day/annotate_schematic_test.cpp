// The day's annotation, in the schematic: NimbCapture opens the day's design, Back Annotate
// takes the swap file NimbPCB wrote (the renamed part and the swapped gates come back), the
// design is saved; a resistor's value is changed through its properties, saved, and Update
// Existing PCB sends it forward (AsciiXchg and EcoEditor on the day's board); a second update
// with nothing changed leaves the board as it was. Readers outside the programs check each
// saved file: the board's nets against the schematic's geometry, and the board's parts.
#include "annotate_checks.h"
#include "capture_walk.h"
#include "day_walk.h"

#include "capture/dialogs/dialog.h"
#include "capture/editor/sch_commands.h"
#include "capture/option_dialogs/attribute_list.h"
#include "capture/sheet_dialogs/forward_annotate.h"
#include "capture/wx_draw_window.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace capture {
namespace {

namespace fs = std::filesystem;
namespace day = tsn::day;

// A part of the saved schematic as its text gives it: symbol, place, and its package reference
// and value (empty when the part has none), the root's own values (the "t" records packaging
// and back annotation write, keyed by page and part) over the part's.
struct savedPart {
    std::string symbol, pkgref, value;
    int32_t x = 0, y = 0;
    bool upright = false; // drawn as the library has it, not turned or mirrored
};

std::vector<savedPart> savedParts(const fs::path& schematic) {
    std::vector<savedPart> parts;
    std::map<std::string, std::map<std::string, std::string>> own; // "page;part:" -> name -> value
    std::vector<std::string> keys;
    std::ifstream in(schematic);
    const std::regex rootLine(R"(^t (\d+;\d+:) a .* (PKGREF|VALUE)=(.*)$)"), pageLine(R"(^\*page (\d+) )"),
        partLine(R"(^part (\d+) (\S+) (-?\d+) (-?\d+) (\S+))"), attr(R"(^a .* (PKGREF|VALUE)=(.*)$)");
    std::smatch m;
    std::string page = "1";
    bool inPart = false; // the attribute lines right after a part line are the part's
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, m, rootLine)) {
            own[m[1]][m[2]] = m[3];
        } else if (std::regex_search(line, m, pageLine)) {
            page = m[1];
        } else if (std::regex_search(line, m, partLine)) {
            parts.push_back({m[2], "", "", std::stoi(m[3]), std::stoi(m[4]), m[5] == "h"});
            keys.push_back(page + ";" + std::string(m[1]) + ":");
            inPart = true;
        } else if (inPart && line.rfind("a ", 0) == 0) {
            if (std::regex_search(line, m, attr))
                (m[1] == "PKGREF" ? parts.back().pkgref : parts.back().value) = m[2];
        } else {
            inPart = false;
        }
    }
    for (size_t i = 0; i < parts.size(); ++i)
        if (const auto found = own.find(keys[i]); found != own.end())
            for (const auto& [name, value] : found->second)
                (name == "PKGREF" ? parts[i].pkgref : parts[i].value) = value;
    return parts;
}

std::string fileText(const fs::path& file) {
    return tsn::test::tryReadFile(file).value_or("");
}

// The tools the forward annotation starts, as an installation has them on its path: AsciiXchg
// and EcoEditor themselves, and in NimbPCB's place a stand-in that notes the board it was asked
// to open (the board step's program is not part of this step).
struct toolsOnPath {
    fs::path folder = day::walkFolder() / "tools";
    std::string was = std::getenv("PATH") ? std::getenv("PATH") : "";
    toolsOnPath() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::create_symlink(ASCIIXCHG_PROGRAM, folder / "AsciiXchg");
        fs::create_symlink(ECOEDITOR_PROGRAM, folder / "EcoEditor");
        tsn::test::writeFile(folder / "NimbPCB", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.opened\"\n");
        fs::permissions(folder / "NimbPCB", fs::perms::owner_all);
        ::setenv("PATH", (folder.string() + ":" + was).c_str(), 1);
    }
    ~toolsOnPath() { ::setenv("PATH", was.c_str(), 1); }
    fs::path opened() const { return folder / "NimbPCB.opened"; }
};

// The designer's answer to EcoEditor's report dialog, in EcoEditor's own window: once the
// window is on the screen, it takes the focus and Enter presses its default button, "Accept
// this ECO". Runs beside the command that starts EcoEditor, which waits for it to end.
void acceptTheEcoWhenShown() {
    const std::string hand = "timeout 120 xdotool search --sync --onlyvisible --name '^EcoEditor$' "
                             "windowfocus --sync key --clearmodifiers Return >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(hand.c_str()), 0);
}

struct daySchematic : ::testing::Test {
    captureWalk walk;

    void SetUp() override {
        day::useDay();
        ASSERT_TRUE(fs::exists(day::schematicFile()))
            << "the schematic step left no " << day::schematicFile();
        ASSERT_TRUE(fs::exists(day::swapFile()))
            << "the board's half of the annotation left no " << day::swapFile();
        ASSERT_NO_FATAL_FAILURE(walk.start({day::schematicFile().string()})) << lastBox();
    }
    std::string lastBox() const { return walk.boxes.texts.empty() ? std::string() : walk.boxes.texts.back(); }
    void save() {
        walk.hand.key('S', wxMOD_CONTROL);
        settle();
    }
    // The board's nets against the schematic's, both as saved.
    std::string netsAgree() { return day::boardNetsAgainstSchematic(day::boardFile(), day::schematicFile()); }
};

TEST_F(daySchematic, TheBoardsChangesComeBackAndAValueGoesForward) {
    TSN_REQUIRE_PYTHON("struct");
    TSN_REQUIRE_TOOL("xdotool");
    const day::Annotation done = day::recallAnnotation();

    // Back Annotate from the window, with the swap file NimbPCB wrote, in its format.
    {
        scriptedDialogHost answers;
        dialogHost* was = setDialogHost(&answers);
        answers.push([](dialog& d) {
            d.setItemText(301, day::swapFile().string());
            d.command(dlgid::ok);
        });
        walk.frame->ProcessCommand(toolkitId(cmd::backAnnotate));
        settle();
        setDialogHost(was);
        EXPECT_EQ(answers.shown, std::vector<std::string>{"Back Annotate"});
    }
    save();
    const std::vector<savedPart> annotated = savedParts(day::schematicFile());
    const auto named = [&](const std::string& ref) {
        return std::count_if(annotated.begin(), annotated.end(),
                             [&](const savedPart& p) { return p.pkgref == ref; });
    };
    EXPECT_GT(named(done.newName), 0)
        << done.oldName << " was not renamed " << done.newName << "; " << lastBox();
    EXPECT_EQ(named(done.oldName), 0);
    const std::string after = netsAgree();
    EXPECT_EQ(after.substr(0, 5), "same\n") << "the board's gates were swapped, the schematic's not:\n"
                                            << after;
    EXPECT_NE(fileText(day::schematicFile()).find("REFDES=" + done.gatePart + done.toGate + "\n"),
              std::string::npos);
    day::keep(day::schematicFile(), "day-back-annotated.sch");

    // A resistor's value through its properties: a click on its body (the sample library's
    // resistor has its pins at its origin and 40 to the right), Edit > Properties, VALUE typed
    // and saved in the dialog, OK; Ctrl+S.
    const auto resistor = std::find_if(annotated.begin(), annotated.end(), [](const savedPart& p) {
        return p.symbol == "R" && p.upright && !p.pkgref.empty();
    });
    ASSERT_NE(resistor, annotated.end()) << "the design has no resistor drawn as the library has it";
    const std::string newValue = resistor->value == "22k" ? "47k" : "22k";
    walk.hand.clickAt({resistor->x + 20, resistor->y});
    {
        scriptedDialogHost answers;
        dialogHost* was = setDialogHost(&answers);
        answers.push([&](dialog& d) {
            d.setItemText(atex::nameEdit, "VALUE");
            d.setItemText(atex::valueEdit, newValue);
            d.command(atex::save);
            d.command(dlgid::ok);
        });
        walk.frame->ProcessCommand(toolkitId(cmd::attributes));
        settle();
        setDialogHost(was);
        ASSERT_EQ(answers.shown.size(), 1u) << resistor->pkgref << " was not selected by the click";
    }
    save();
    const std::vector<savedPart> changed = savedParts(day::schematicFile());
    const auto same = std::find_if(changed.begin(), changed.end(),
                                   [&](const savedPart& p) { return p.pkgref == resistor->pkgref; });
    ASSERT_NE(same, changed.end());
    EXPECT_EQ(same->value, newValue);

    // Update Existing PCB: the dialog proposes the day's board; Start, then Continue.
    toolsOnPath tools;
    const auto forward = [&] {
        acceptTheEcoWhenShown();
        scriptedDialogHost answers;
        dialogHost* was = setDialogHost(&answers);
        std::string board;
        answers.push([&](dialog& d) {
            board = d.getItemText(fwdid::fileName);
            d.command(fwdid::start);
            d.command(dlgid::ok);
        });
        walk.frame->ProcessCommand(toolkitId(cmd::updateExistingBoard));
        settle();
        setDialogHost(was);
        return board;
    };
    const std::string before = fileText(day::boardFile());
    const std::string proposed = forward();
    EXPECT_EQ(fs::path(proposed).filename(), day::boardFile().filename()) << proposed;
    EXPECT_EQ(fileText(tools.opened()), day::boardFile().string() + "\n")
        << "NimbPCB was not asked to open the board";
    EXPECT_NE(fileText(day::boardFile()), before) << "the board did not change; " << lastBox();
    const std::string parts = day::boardParts(day::boardFile());
    EXPECT_NE(parts.find(resistor->pkgref + " " + newValue + "\n"), std::string::npos) << parts;
    EXPECT_NE(parts.find(done.newName + " "), std::string::npos) << "the rename was undone by the update:\n"
                                                                 << parts;
    EXPECT_EQ(netsAgree().substr(0, 5), "same\n") << netsAgree();
    day::keep(day::schematicFile(), "day-annotated.sch");
    day::keep(day::boardFile(), "day-annotated.qel");

    // Nothing changed since: a second update leaves the board's parts and nets as they were.
    const std::string partsBefore = day::boardParts(day::boardFile());
    const std::string netsBefore = netsAgree();
    forward();
    EXPECT_EQ(day::boardParts(day::boardFile()), partsBefore);
    EXPECT_EQ(netsAgree(), netsBefore);
    clientShot(*walk.frame, day::shotFolder() / "day_annotate_schematic.png");
    clientShot(*walk.frame, tsn::test::artefactDir() / "day_annotate_schematic.png");
}

} // namespace
} // namespace capture
