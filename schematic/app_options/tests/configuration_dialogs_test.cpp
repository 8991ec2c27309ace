// Editor Configuration and Library Settings run headless: the library path check, the library
// list written back into "PART LIBS" and the schematic, and the entry editing of Library Settings.
#include "capture/app_options/app_settings.h"
#include "capture/app_options/editor_configuration.h"
#include "capture/app_options/library_entries.h"
#include "capture/app_options/library_settings.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/schematic.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "options_test_support.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

using namespace capture;

namespace {

// Fixture for the dialog tests. The queues and records used below without a declaration here
// (dialogs for scripts, answers for message boxes, boxes for the texts shown) come from the base
// fixture.
class ConfigurationDialogs : public test::optionsUiTest {
protected:
    // The registry and the cfg values are global, so each test starts by loading a small settings
    // file of its own and setting AUTOSAVE to the 10 that file holds.
    void SetUp() override {
        tsn::test::writeFile(dir / "NimbCapture.ini", "[Brevane]\nAUTOSAVE=10\n");
        cfgRegistry::global().load(platform::toStoredPath(dir / "NimbCapture.ini").c_str(), "Brevane");
        cfg::AUTOSAVE.value = 10;
        installUi();
    }
    std::string stored(const std::filesystem::path& p) { return platform::toStoredPath(p); }

    tsn::test::TempDir dir{"config-dialogs-test-"};
};

TEST_F(ConfigurationDialogs, LibraryPathCheck) {
    const auto plain = dir / "plain";
    const auto blank = dir / "my libs";
    const auto semi = dir / "a;b";
    for (const auto& f : {plain, blank, semi})
        std::filesystem::create_directories(f);
    // One call of checkLibraryPath: the path given, the answers waiting for its questions, the
    // code it returns and the path it leaves. In the row "blank, quoted" the folder with a blank
    // comes back in quotes after a Yes, while the plain folder before it stays bare.
    struct row {
        const char* id;
        std::string path;
        std::vector<platform::MbResult> answers;
        int result;
        std::string after; // empty: unchanged
        size_t questions;
    } rows[] = {
        {"one folder", stored(plain), {}, 0, "", 0},
        {"missing, kept", stored(dir / "none"), {platform::MbResult::No}, 0, "", 1},
        {"missing, changed", stored(dir / "none"), {platform::MbResult::Yes}, 13079, "", 1},
        {"blank, quoted", stored(plain) + ";" + stored(blank), {platform::MbResult::Yes}, 0,
         stored(plain) + ";\"" + stored(blank) + "\"", 1},
        {"blank, cancelled", stored(blank), {platform::MbResult::Cancel}, 13080, "", 1},
        {"semicolon joined", stored(semi), {platform::MbResult::Yes}, 0, "\"" + stored(semi) + "\"", 1},
        {"empty", ";;", {}, 13089, "", 0},
    };
    // The answers are queued anew for each row, so one that a row leaves unused cannot answer a
    // question of the next.
    for (const row& c : rows) {
        SCOPED_TRACE(c.id);
        boxes.clear();
        answers.assign(c.answers.begin(), c.answers.end());
        std::string path = c.path;
        EXPECT_EQ(checkLibraryPath(path), c.result);
        EXPECT_EQ(path, c.after.empty() ? c.path : c.after);
        // The empty path is refused with one message that is no question, so that row expects one
        // box although questions is 0.
        EXPECT_EQ(boxes.size(), c.result == 13089 ? 1u : c.questions);
    }
}

TEST_F(ConfigurationDialogs, EditorConfigurationWritesTheListAndRefusesFractions) {
    cfgRegistry::global().writeKey("PART LIBS", "LIB1", "\"Alpha\" [.slb]", 0, 0);
    cfgRegistry::global().writeKey("PART LIBS", "LIB2", "\"Beta\" [.slb,.plb]", 0, 0);
    cfg::LIBPATH.set(stored(dir.path()).c_str());
    schematic design;
    design.setLibraryLines({"\"Local\" [.slb]"});
    mgrConfg dlg(&design);
    // Two scripts are queued and taken in order: this one drives Editor Configuration, the next
    // one Library Settings, which opens while this script is inside its librarySettings command.
    dialogs.push([](dialog& d) {
        // The schematic's line comes first, marked with a blank; the entries of PART LIBS follow,
        // marked with '*'.
        EXPECT_EQ(d.listCount(confg::libraries), 3);
        EXPECT_EQ(d.listText(confg::libraries, 0), " \"Local\" [.slb]");
        EXPECT_EQ(d.listText(confg::libraries, 2), "*\"Beta\" [.slb,.plb]");
        // Library Settings: Beta removed, a local library added.
        d.command(confg::librarySettings);
        // OK refuses 2.5 and leaves the dialog open; -3 is accepted and stored as 0.
        d.setItemText(confg::autosave, "2.5");
        d.command(dlgid::ok);
        EXPECT_FALSE(d.ended());
        d.setItemText(confg::autosave, "-3");
        d.command(dlgid::ok);
    });
    dialogs.push([](dialog& d) {
        d.listSelect(lbset::list, 2);
        d.command(lbset::list, notifycode::selectionChange);
        d.command(lbset::remove);
        d.setItemText(lbset::name, "Gamma");
        d.command(lbset::addLocal);
        d.command(dlgid::ok);
    });
    dlg.run();
    EXPECT_EQ(dlg.librariesChanged, 1);
    EXPECT_EQ(cfg::AUTOSAVE.value, 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "Fractions of a minute are not allowed");
    EXPECT_EQ(readLibraryEntries(), (std::vector<std::string>{"\"Alpha\" [.slb]"}));
    // The buffer starts as "x", so the empty string expected below must have been put there by
    // readKey.
    char value[64] = "x";
    cfgRegistry::global().readKey("PART LIBS", "LIB2", value, sizeof value, 0);
    EXPECT_STREQ(value, "") << "the key of the removed entry is emptied";
    std::vector<std::string> lines;
    design.copyLibraryLines(lines);
    // Gamma took the extensions that selecting Beta had put into the controls.
    EXPECT_EQ(lines, (std::vector<std::string>{"\"Local\" [.slb]", "\"Gamma\" [.slb,.plb]"}));
}

// App Settings edits Editor Configuration's copy of the command lines: its rows name the
// programs they start, and nothing reaches the settings unless Editor Configuration ends with OK.
TEST_F(ConfigurationDialogs, PageAndAppSettingsOpenTheirDialogsAndKeepWhatOkTook) {
    // Copies of the global command lines, put back at the end. Up to there the test uses EXPECT
    // and no ASSERT, so a failed check still reaches the restoring lines.
    const std::string textEditorWas = cfg::TEXTEDITCMD.c_str();
    const std::string translatorWas = cfg::XNF2VRCMD.c_str();
    const std::string simulatorWas = cfg::simulator.c_str();
    cfg::TEXTEDITCMD.set("gedit");
    cfg::LIBPATH.set(stored(dir.path()).c_str()); // a path OK accepts
    schematic design;
    int pageRuns = 0;
    std::vector<std::string> rows;
    std::string simulatorLabels;
    // Reads the rows before it changes one, so they show the values the dialog opened with.
    const auto editTranslator = [&](dialog& d) {
        for (int i = 0; i < d.listCount(401); ++i)
            rows.push_back(d.listText(401, i));
        simulatorLabels = d.getItemText(103) + "|" + d.getItemText(104);
        d.listSelect(401, 7); // XNF2VR
        d.command(401, notifycode::selectionChange);
        d.setItemText(302, "x2v \"my models\"; $(rm -rf /)");
        d.command(dlgid::ok);
    };
    // Cancel comes first because its checks need the setting and its key still untouched; the OK
    // pass changes both.
    for (const int ending : {dlgid::cancel, dlgid::ok}) {
        SCOPED_TRACE(ending == dlgid::ok ? "OK" : "Cancel");
        rows.clear();
        mgrConfg dlg(&design);
        // True on the first pass only: the count runs across both passes, so the Cancel pass is
        // the one that sees the page settings accepted.
        dlg.runPageSettings = [&] { return ++pageRuns == 1; };
        dialogs.push([ending](dialog& d) {
            d.command(confg::pageSettings);
            d.command(confg::appSettings);
            d.command(ending);
        });
        dialogs.push(editTranslator);
        dlg.run();
        EXPECT_EQ(rows, (std::vector<std::string>{"Ulvic\t" + std::string(cfg::ULVICCMD.c_str()),
                                                  "Nuvik\t" + std::string(cfg::NUVIKCMD.c_str()),
                                                  "Moxil\t" + std::string(cfg::MOXILCMD.c_str()),
                                                  "Kestrin\t" + std::string(cfg::KESTRINCMD.c_str()),
                                                  "KesTran\t" + std::string(cfg::KESTRANCMD.c_str()),
                                                  "Zelvo\t" + std::string(cfg::ZELVOCMD.c_str()),
                                                  "Travene\t" + std::string(cfg::TRAVENECMD.c_str()),
                                                  "XNF2VR\t" + translatorWas, "Text Editor\tgedit",
                                                  "Dumelo\t" + std::string(cfg::DUMELOCMD.c_str())}));
        EXPECT_EQ(simulatorLabels, "Zuduzi|ZuduziAD");
        // This array hides the fixture's stored() for the rest of the loop body.
        char stored[256] = "";
        cfgRegistry::global().readKey("ZUDUZI", "XNF2VRCMD", stored, sizeof stored, 0);
        if (ending == dlgid::cancel) {
            // Page Settings was accepted on its own, and that stays recorded although the
            // configuration around it was cancelled.
            EXPECT_EQ(dlg.pageSettingsAccepted, 1);
            EXPECT_EQ(std::string(cfg::XNF2VRCMD.c_str()), translatorWas)
                << "a cancelled configuration keeps it";
            EXPECT_STREQ(stored, "");
        } else {
            EXPECT_STREQ(cfg::XNF2VRCMD.c_str(), "x2v \"my models\"; $(rm -rf /)")
                << "kept as typed, to be split later";
            EXPECT_STREQ(stored, "x2v \"my models\"; $(rm -rf /)") << "written to the settings file at once";
        }
    }
    EXPECT_EQ(pageRuns, 2);
    cfg::TEXTEDITCMD.set(textEditorWas.c_str());
    cfg::XNF2VRCMD.set(translatorWas.c_str());
    cfg::simulator.set(simulatorWas.c_str());
}

TEST_F(ConfigurationDialogs, LibrarySettingsComposesAndRefusesDuplicates) {
    // '*' marks a global entry and a blank a local one.
    mgrLbSet settings({"*\"A\" [.slb]", " \"B\" [.slb]"});
    dialogs.push([&](dialog& d) {
        // Nothing typed: OK hands the list back unchanged... after a duplicate was refused.
        d.setItemText(lbset::name, "a");
        // Names are compared without regard to case, so "a" clashes with "A". The add itself is
        // let through; OK is what refuses.
        d.command(lbset::addGlobal);
        EXPECT_EQ(d.listText(lbset::list, 2), "*\"a\" [.slb]");
        d.command(dlgid::ok);
        EXPECT_FALSE(d.ended());
        d.command(lbset::remove);
        d.checkButton(lbset::packages, 1);
        // After the removal nothing is composed, even with an extension box checked.
        EXPECT_EQ(settings.composeEntry(), "");
        d.setItemText(lbset::name, "C");
        EXPECT_EQ(settings.composeEntry(), "*\"C\" [.slb,.plb]");
        d.checkButton(lbset::symbols, 0);
        d.checkButton(lbset::packages, 0);
        // With no extension the entry is the bare name, without mark, quotes or brackets.
        EXPECT_EQ(settings.composeEntry(), "C");
        d.setItemText(lbset::name, "");
        // CHANGE without a name shows the second message and leaves the list as it was, so the OK
        // after it succeeds.
        d.command(lbset::change);
        d.command(dlgid::ok);
    });
    settings.run();
    EXPECT_EQ(settings.result, dlgid::ok);
    EXPECT_EQ(settings.entries(), (std::vector<std::string>{"*\"A\" [.slb]", " \"B\" [.slb]"}));
    // Stops here if a message is missing, as the next lines index boxes.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Library appears more than once:  *\"a\" [.slb]");
    EXPECT_EQ(boxes[1], "Enter a library name before choosing ADD or CHANGE");
}

} // namespace
