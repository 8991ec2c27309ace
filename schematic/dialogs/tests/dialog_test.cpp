// The legacy dialog run headless through its control store: a script fills and reads the
// controls and presses buttons; the OK, Cancel and busy rules; remembered positions; the Help
// button; the table of live dialog windows.
#include "capture/dialogs/dialog.h"

#include "host_scope.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

// Runs a sample dialog without a window to pin down how commands, answers and closing work
// together. A test pushes a script to the scoped host, then calls run(): the dialog fills its
// controls, the script plays the user, and run() returns the id that ended it. The script must be
// pushed before run(), since a dialog that finds none is cancelled. The answers of the sample's
// button handler decide whether a command closes the dialog, and a test can change them while the
// script runs.
const dialogTemplate sampleTemplate{"SAMPLE",
                                    "Sample",
                                    200,
                                    100,
                                    {{301, controlKind::edit, "", 5, 5, 100, 12},
                                     {302, controlKind::check, "Flag", 5, 20, 100, 12},
                                     {401, controlKind::listBox, "", 5, 35, 100, 40},
                                     {500, controlKind::button, "Act", 110, 5, 50, 14},
                                     {dlgid::help, controlKind::button, "Help", 110, 25, 50, 14},
                                     {dlgid::ok, controlKind::defaultButton, "OK", 110, 45, 50, 14},
                                     {dlgid::cancel, controlKind::button, "Cancel", 110, 65, 50, 14}}};

// Records what reaches the button handler and lets a test choose the handler's answers.
struct sampleDialog : dlgMgr {
    std::vector<int> buttons;
    int okAnswer = 1;
    int actAnswer = 7;
    std::string name = "R1";
    std::string readBack;
    int flag = 0;
    // Null unless a test supplies one; the dialog hands it out through savedPosition, and run()
    // both reads and updates what it points to.
    savedPos* position = nullptr;
    const dialogTemplate& getTemplate() const override { return sampleTemplate; }
    int onInitDialog() override {
        setItemText(301, name);
        checkButton(302, 1);
        for (const char* s : {"Alpha", "beta", "Gamma"})
            listAdd(401, s);
        return 0;
    }
    // The answer steers the dialog: 0 to OK keeps it open, -1 ends it, and other values are passed
    // back to the caller of command. The fields are copied on OK before answering, so even a
    // refused OK leaves its reading.
    int onButton(int id) override {
        buttons.push_back(id);
        if (id == dlgid::ok) {
            readBack = getItemText(301);
            flag = isButtonChecked(302);
            return okAnswer;
        }
        return id == 500 ? actAnswer : 1;
    }
    savedPos* savedPosition() override { return position; }
};

using hostScope = test::scriptedHostScope;

TEST(LegacyDialog, RunsHeadlessThroughItsControlStore) {
    hostScope scope;
    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(301), "R1");
        EXPECT_EQ(d.listCount(401), 3);
        // The search takes the start of an entry and ignores case, so "BE" finds "beta" at index
        // 1.
        EXPECT_EQ(d.selectListString(401, "BE"), 1);
        d.setItemText(301, "C7");
        d.checkButton(302, 0);
        EXPECT_FALSE(d.isItemEnabled(dlgid::help)) << "no help topic: the Help button is off";
        d.command(dlgid::ok);
    });
    sampleDialog d;
    EXPECT_EQ(d.run(), dlgid::ok);
    EXPECT_EQ(d.readBack, "C7");
    EXPECT_EQ(d.flag, 0);
    // The control store survives the end of run(), so lists can still be read here; an index past
    // the end gives an empty text.
    EXPECT_EQ(d.listText(401, 1), "beta");
    EXPECT_EQ(d.listText(401, 9), "");
    EXPECT_EQ(scope.host.shown, std::vector<std::string>{"Sample"});

    sampleDialog unanswered;
    EXPECT_EQ(unanswered.run(), dlgid::cancel) << "a dialog nobody answers is cancelled";
}

TEST(LegacyDialog, OkCancelBusyAndButtonRules) {
    hostScope scope;
    scope.host.push([](dialog& d) {
        // The only dialog run with this script is a sampleDialog, so the cast holds.
        auto& s = static_cast<sampleDialog&>(d);
        s.okAnswer = 0;
        EXPECT_EQ(d.command(dlgid::ok), 0);
        EXPECT_FALSE(d.ended()) << "a refused OK keeps the dialog open";
        EXPECT_EQ(d.result, 0);
        // While busy even Cancel is held back: command answers 0 and the button handler is given
        // the busy notice in place of the pressed id.
        d.busy = 1;
        EXPECT_EQ(d.command(dlgid::cancel), 0);
        EXPECT_FALSE(d.ended()) << "nothing acts while busy";
        d.busy = 0;
        EXPECT_EQ(d.command(500), 7) << "a control's answer is the command's";
        s.actAnswer = -1;
        EXPECT_EQ(d.command(500), 1);
        EXPECT_TRUE(d.ended()) << "-1 ends the dialog";
    });
    sampleDialog d;
    d.run();
    EXPECT_EQ(d.result, 0) << "ended by -1, the result is left as it was";
    // In order: the refused OK, the notice that replaced Cancel, then the button 500 pressed
    // twice, answering 7 and then -1.
    EXPECT_EQ(d.buttons, (std::vector<int>{dlgid::ok, dlgid::busyNotice, 500, 500}));

    scope.host.push([](dialog& dlg) { dlg.command(dlgid::cancel); });
    sampleDialog c;
    EXPECT_EQ(c.run(), dlgid::cancel);
    EXPECT_TRUE(c.buttons.empty()) << "Cancel asks nothing";
}

TEST(LegacyDialog, RememberedPositionsAndHelp) {
    hostScope scope;
    savedPos pos;
    // This x marks a position not yet remembered; -29999, one above it, is used below as a real
    // coordinate.
    pos.x = -30000;
    int x = 0, y = 0;
    scope.host.push([&](dialog& d) {
        EXPECT_FALSE(scope.host.getPosition(d, x, y)) << "-30000 leaves the template's position";
        // The host's position at closing is what run() writes back, which is how pos gets 40 and
        // 50.
        scope.host.moveTo(d, 40, 50);
        d.command(dlgid::ok);
    });
    sampleDialog d;
    d.position = &pos;
    d.run();
    EXPECT_EQ(pos.x, 40);
    EXPECT_EQ(pos.y, 50);
    pos.x = -29999;
    scope.host.push([&](dialog& dlg) {
        ASSERT_TRUE(scope.host.getPosition(dlg, x, y));
        EXPECT_EQ(x, -29999);
    });
    sampleDialog again;
    again.position = &pos;
    again.run();

    std::vector<int> topics;
    setHelpViewer([&](int topic) { topics.push_back(topic); });
    scope.host.push([&](dialog& dlg) {
        EXPECT_TRUE(dlg.isItemEnabled(dlgid::help));
        dlg.busy = 1;
        // Help goes straight to the viewer with the dialog's topic and answers 0; the busy check
        // that stops Cancel does not apply to it.
        EXPECT_EQ(dlg.command(dlgid::help), 0);
        dlg.busy = 0;
    });
    sampleDialog helped;
    helped.helpTopic = 77;
    helped.run();
    setHelpViewer(nullptr);
    EXPECT_EQ(topics, std::vector<int>{77}) << "Help works even while busy";
}

TEST(LegacyDialog, ItemNumbers) {
    sampleDialog d;
    // Builds the controls without running the dialog; the number parsing needs only the store.
    d.controls().build(sampleTemplate);
    // A trailing blank is tolerated and a trailing letter is not. 99999999999 is refused because
    // it exceeds what an int can hold.
    const std::pair<const char*, bool> cases[] = {{"12", true},  {"-3", true},           {"", false},
                                                  {"1x", false}, {"99999999999", false}, {"7 ", true}};
    for (const auto& [text, ok] : cases) {
        d.setItemText(301, text);
        int v = 0;
        EXPECT_EQ(d.getItemInt(301, v), ok) << text;
    }
    // The limit applies to text set by the program afterwards, so six characters are cut to three.
    d.limitText(301, 3);
    d.setItemText(301, "abcdef");
    EXPECT_EQ(d.getItemText(301), "abc");
}

} // namespace
} // namespace capture
