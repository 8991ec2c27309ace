// App Settings: the simulator's command follows the radio buttons, a row's command is kept when
// another row is chosen or OK is pressed, and the configuration file follows its radio buttons.
#include "capture/app_options/app_settings.h"

#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "platform/paths.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// Each command is different, so a value that lands in the wrong field shows up in the checks.
appCommandSettings someSettings() {
    appCommandSettings s;
    s.simulatorKind = "ZUDUZI";
    s.analogSimulator = "zuduzi -a";
    s.mixedSimulator = "zuduziad -m";
    s.waveformViewer = "ulvic";
    s.stimulusEditor = "nuvik";
    s.configurationFile = "/home/u/my.ini";
    return s;
}

// Replaces the dialog host with a scripted one for each test and puts the earlier host back, so
// other tests aren't affected.
struct AppSettings : ::testing::Test {
    scriptedDialogHost host;
    dialogHost* was = nullptr;
    void SetUp() override { was = setDialogHost(&host); }
    void TearDown() override { setDialogHost(was); }
};

// Each case runs its script inside the open dialog and then checks the record, which starts afresh
// from someSettings.
TEST_F(AppSettings, TheDialogsEditsReachTheRecordOnlyOnOk) {
    const struct {
        const char* id;
        std::function<void(dialog&)> script;
        std::function<void(const appCommandSettings&)> check;
    } cases[] = {
        {"OK at once",
         [](dialog& d) {
             // What OK stores is what is shown: the mixed simulator's radio and command.
             EXPECT_FALSE(d.isButtonChecked(103));
             EXPECT_TRUE(d.isButtonChecked(104));
             EXPECT_EQ(d.getItemText(301), "zuduziad -m");
             d.command(dlgid::ok);
         },
         [](const appCommandSettings& s) {
             // The record came in with "ZUDUZI", so OK changes the kind even though nothing was
             // touched.
             EXPECT_EQ(s.simulatorKind, "ZUDUZIAD");
             EXPECT_EQ(s.analogSimulator, "zuduzi -a");
             EXPECT_EQ(s.mixedSimulator, "zuduziad -m");
             EXPECT_EQ(s.configurationFile, "/home/u/my.ini");
         }},
        {"the analog simulator chosen and its command typed",
         [](dialog& d) {
             EXPECT_EQ(d.getItemText(301), "zuduziad -m");
             d.checkButton(103, 1);
             // checkButton only sets the mark; the command stands for the click that makes the
             // dialog react.
             d.command(103);
             // Item 301 is one edit field shared by both simulators, so its text has to change
             // with the radio button. Text typed now must reach the analog command and leave the
             // mixed one alone.
             EXPECT_EQ(d.getItemText(301), "zuduzi -a");
             d.setItemText(301, "zuduzi -b");
             d.command(dlgid::ok);
         },
         [](const appCommandSettings& s) {
             EXPECT_EQ(s.simulatorKind, "ZUDUZI");
             EXPECT_EQ(s.analogSimulator, "zuduzi -b");
             EXPECT_EQ(s.mixedSimulator, "zuduziad -m");
         }},
        {"a row edited, another chosen, then edited and OK",
         [](dialog& d) {
             EXPECT_EQ(d.listText(401, 0), "Ulvic\tulvic");
             EXPECT_EQ(d.getItemText(302), "ulvic");
             d.setItemText(302, "ulvic -big");
             d.listSelect(401, 1);
             // Leaving the row has to put the typed text into row 0 before row 1's command fills
             // the same edit field.
             d.command(401, notifycode::selectionChange);
             EXPECT_EQ(d.listText(401, 0), "Ulvic\tulvic -big");
             EXPECT_EQ(d.getItemText(302), "nuvik");
             d.setItemText(302, "nuvik -x");
             // Row 1 is still selected here, so OK itself has to pick up its pending text.
             d.command(dlgid::ok);
         },
         [](const appCommandSettings& s) {
             EXPECT_EQ(s.waveformViewer, "ulvic -big");
             EXPECT_EQ(s.stimulusEditor, "nuvik -x");
         }},
        {"the default configuration file chosen",
         [](dialog& d) {
             // The record names a file, so the dialog opens with 102 checked; choosing 101 has to
             // clear that name.
             EXPECT_TRUE(d.isButtonChecked(102));
             EXPECT_EQ(d.getItemText(101).rfind("Use default (", 0), 0u);
             d.checkButton(101, 1);
             d.command(101);
             d.command(dlgid::ok);
         },
         [](const appCommandSettings& s) { EXPECT_EQ(s.configurationFile, ""); }},
        {"a line end is refused and the dialog stays",
         [](dialog& d) {
             d.setItemText(302, "ulvic\n-rm");
             d.command(dlgid::ok);
             // The same dialog is then given a good command and a second OK, which shows that a
             // refusal leaves it usable.
             EXPECT_FALSE(d.ended());
             d.setItemText(302, "ulvic -x");
             d.command(dlgid::ok);
         },
         [](const appCommandSettings& s) { EXPECT_EQ(s.waveformViewer, "ulvic -x"); }},
        {"Cancel keeps everything",
         [](dialog& d) {
             d.setItemText(301, "changed");
             d.command(dlgid::cancel);
         },
         [](const appCommandSettings& s) { EXPECT_EQ(s.mixedSimulator, "zuduziad -m"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        appCommandSettings record = someSettings();
        mgrAdCfg dialog(record);
        // The script has to be queued before run, which plays it.
        host.push(c.script);
        // The record is written only after OK, as a caller would do it; after Cancel the check
        // sees the untouched record.
        if (dialog.run() == dlgid::ok)
            dialog.storeSettings(record);
        c.check(record);
    }
}

// Goes through a real settings file in a temporary folder: reads the record, changes one command
// and looks for it both in the configuration variable and in the stored key.
TEST_F(AppSettings, TheRecordComesFromAndGoesToTheProgramsSettings) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir.path() / "NimbCapture.ini", "[Brevane]\n");
    cfgRegistry::global().load(platform::toStoredPath(dir.path() / "NimbCapture.ini").c_str(), "Brevane");
    // A copy is needed because the variable is changed below and this value is put back at the
    // end.
    const std::string before = cfg::MOXILCMD.c_str();
    appCommandSettings s = appCommandSettings::fromConfiguration();
    EXPECT_EQ(s.modelEditor, before);
    // An unchanged record returns 0; the single edit below makes the same call return 1.
    EXPECT_EQ(s.toConfiguration(), 0) << "nothing changed";
    s.modelEditor = "moxil --models";
    EXPECT_EQ(s.toConfiguration(), 1);
    EXPECT_STREQ(cfg::MOXILCMD.c_str(), "moxil --models");
    char stored[64] = "";
    cfgRegistry::global().readKey("ZUDUZI", "MOXILCMD", stored, sizeof stored, 0);
    EXPECT_STREQ(stored, "moxil --models") << "written to the settings file at once";
    // The variable is global to the test program, so the old command is restored for later tests.
    cfg::MOXILCMD.set(before.c_str());
}

} // namespace
} // namespace capture
