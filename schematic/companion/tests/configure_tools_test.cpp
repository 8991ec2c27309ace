// The Configure Tools dialog through the headless host: the format found without regard to
// case, a new choice with its extensions and command line taken at OK, Cancel changing nothing,
// and the Configure Layout Editor command writing the settings file, whose command line gives
// back the same argument vector.
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/companion/configure_tools.h"
#include "capture/companion/program_control.h"
#include "capture/translator_def.h"

#include "platform/message_box.h"
#include "platform/paths.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <memory>

namespace capture {
namespace {

// Puts a scripted host in place for its lifetime and restores the former one afterwards. host must
// stay declared before old, whose initializer already passes its address on.
struct toolsHostScope {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    ~toolsHostScope() { setDialogHost(old); }
};

// Holds three formats, the scripted host and the texts of the message boxes shown. owned keeps the
// formats alive, while tools holds plain pointers to them in the form the dialog takes, so the two
// must be filled and cleared together.
struct configureTools : ::testing::Test {
    std::vector<std::unique_ptr<translatorDef>> owned;
    std::vector<translatorDef*> tools;
    toolsHostScope scope;
    std::vector<std::string> boxes;
    // The sink writes to boxes through this, so boxes is declared before it and the destructor
    // puts the former sink back while boxes still exists.
    platform::MessageBoxSink oldSink =
        platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            // Answers as for an unattended run, so a message box does not hold up the test.
            return platform::unattendedAnswer(r);
        });
    ~configureTools() override { platform::setMessageBoxSink(oldSink); }
    void SetUp() override {
        // The order counts, because the tests use row numbers: 0 is TORVY, 1 is PADS and 2 is
        // WENDARO.
        for (auto [name, ext, eco] :
             {std::tuple{"TORVY", ".asc", ".swp"}, {"PADS", ".asc", ".eco"}, {"WENDARO", ".net", ".bco"}}) {
            owned.push_back(std::make_unique<translatorDef>(name));
            owned.back()->ext = ext;
            owned.back()->ecoExt = eco;
            tools.push_back(owned.back().get());
        }
    }
};

TEST_F(configureTools, TheChoiceIsTakenAtOkAndCancelChangesNothing) {
    // Each case starts with the command "old cmd" and the named format, runs its script in the
    // dialog, and lists the result and the record expected afterwards.
    struct toolsCase {
        const char* what;
        std::string formatName;
        std::function<void(dialog&)> script;
        int result;
        std::string formatAfter, commandAfter;
        std::string padsExt; // PADS's EXT afterwards
        int padsChanged;
    } cases[] = {
        {"OK on a format named in other letter case", "pads",
         [](dialog& d) {
             // Row 1 is PADS, found although the record says "pads"; at OK the record takes the
             // format's own spelling.
             EXPECT_EQ(d.listSelection(toolsid::formatList), 1);
             EXPECT_EQ(d.getItemText(toolsid::netlistExt), ".asc");
             d.command(dlgid::ok);
         },
         1, "PADS", "old cmd", ".asc", 0},
        {"another format chosen, extensions and command edited, OK", "PADS",
         [](dialog& d) {
             // Row 2 is WENDARO, and the command after the selection tells the dialog about the
             // new choice; its .bco must then show in the extension field.
             d.listSelect(toolsid::formatList, 2);
             d.command(toolsid::formatList, 1);
             EXPECT_EQ(d.getItemText(toolsid::ecoExt), ".bco");
             // These 27 characters are more than the format keeps; the check after the run expects
             // the first 19.
             d.setItemText(toolsid::netlistExt, ".netlist-extension-too-long");
             // Quotes, a semicolon and a $(...) must come back from the dialog unchanged, as plain
             // text.
             d.setItemText(toolsid::commandLine, "nimbpcb \"my board.qel\" ; $(rm -rf ~)");
             d.command(dlgid::ok);
         },
         1, "WENDARO", "nimbpcb \"my board.qel\" ; $(rm -rf ~)", ".asc", 0},
        {"choice changed, then Cancel", "PADS",
         [](dialog& d) {
             d.listSelect(toolsid::formatList, 0);
             d.command(toolsid::formatList, 1);
             // Typed after TORVY was chosen, then dropped by Cancel together with the choice: the
             // record must still name PADS and the old command.
             d.setItemText(toolsid::netlistExt, ".x");
             d.command(dlgid::cancel);
         },
         2, "PADS", "old cmd", ".asc", 0},
        {"a command line with a line end is refused and the dialog stays", "PADS",
         [](dialog& d) {
             d.setItemText(toolsid::commandLine, "nimbpcb\nrm");
             d.command(dlgid::ok);
             // The script stops with the dialog still open; run then gives 2, as after Cancel, and
             // the record is unchanged.
             EXPECT_FALSE(d.ended());
         },
         2, "PADS", "old cmd", ".asc", 0},
        {"an unknown format and OK without a choice", "NOSUCH",
         [](dialog& d) {
             EXPECT_EQ(d.listSelection(toolsid::formatList), -1);
             EXPECT_EQ(d.getItemText(toolsid::netlistExt), "");
             // With no format selected, OK still gives 1 and empties the format name, but the
             // command typed here is not taken over.
             d.setItemText(toolsid::commandLine, "ignored");
             d.command(dlgid::ok);
         },
         1, "", "old cmd", ".asc", 0},
    };
    for (const toolsCase& c : cases) {
        // The dialog writes into the formats, so each case needs new ones.
        SetUp();
        scope.host.push(c.script);
        toolsExchange record{"old cmd", c.formatName, &tools};
        mgrTools dlg(record);
        EXPECT_EQ(dlg.run(), c.result) << c.what;
        EXPECT_EQ(dlg.record().formatName, c.formatAfter) << c.what;
        EXPECT_EQ(dlg.record().commandLine, c.commandAfter) << c.what;
        EXPECT_EQ(*tools[1]->ext, c.padsExt) << c.what;
        EXPECT_EQ(tools[1]->changed, c.padsChanged)
            << c.what << ": only a changed extension marks the format";
        if (c.formatAfter == "WENDARO") {
            EXPECT_EQ(*tools[2]->ext, ".netlist-extension-") << "cut to 19 characters";
        }
        // Frees the formats that tools points to, so tools has to be emptied with it before the
        // next case.
        owned.clear();
        tools.clear();
    }
    // Compared after all five cases, so this also proves that only the refused line end brought up
    // a box, and only once.
    EXPECT_EQ(boxes, std::vector<std::string>{"The layout editor's command line cannot hold a line end."});
}

TEST_F(configureTools, TheCommandLineIsSavedAndStartsAsTheSameArguments) {
    tsn::test::TempDir dir;
    const std::string ini = platform::toStoredPath(dir / "NimbCapture.ini");
    // The file starts with PADS, so finding TORVY later shows that the command really wrote it.
    tsn::test::writeFile(dir / "NimbCapture.ini", "[Brevane]\nLAYOUTFORMAT=PADS\n");
    cfgRegistry::global().load(ini.c_str(), "Brevane");
    // Mixes quoted blanks, single quotes, a semicolon and $(id), so that a loss in saving or
    // splitting would show in the arguments.
    const std::string command = "/opt/nimb/NimbPCB \"/home/d/my board.qel\" -x ';' $(id) \"two  blanks\"";
    scope.host.push([&](dialog& d) {
        d.listSelect(toolsid::formatList, 0);
        d.command(toolsid::formatList, 1);
        d.setItemText(toolsid::commandLine, command);
        d.command(dlgid::ok);
    });
    int formatsSaved = 0;
    // The callback stands in for saving the formats: it counts its calls and returns 0, and one OK
    // must call it exactly once.
    EXPECT_EQ(configureLayoutEditor(tools, [&] { return (++formatsSaved, 0); }), 1);
    EXPECT_EQ(formatsSaved, 1);
    const std::string text = tsn::test::readFile(dir / "NimbCapture.ini");
    EXPECT_NE(text.find("LAYOUTFORMAT=TORVY"), std::string::npos) << text;

    // Read back as the program reads it at its next start.
    cfg::WENDAROCMD.set("");
    // WENDAROCMD was emptied just before, so the value checked below can only come from the file.
    cfgRegistry::global().load(ini.c_str(), "Brevane");
    EXPECT_EQ(std::string(cfg::LAYOUTFORMAT.c_str()), "TORVY");
    const std::vector<std::string> args = companion::splitCommandLine(cfg::WENDAROCMD.c_str());
    // Double quotes group an argument and are removed, keeping both blanks in "two  blanks".
    // Single quotes stay part of the text and $(id) is not expanded, which makes six arguments.
    EXPECT_EQ(args, (std::vector<std::string>{"/opt/nimb/NimbPCB", "/home/d/my board.qel", "-x", "';'",
                                              "$(id)", "two  blanks"}))
        << cfg::WENDAROCMD.c_str();
}

} // namespace
} // namespace capture
