// The work the companion-program control hands to the programs of the line: each request
// reaches the program of its kind as its words and fields, a program that is not running gives
// the operation's not-connected answer and its reason, and a field that cannot travel is never
// handed on.
#include "capture/companion/ipc_sched.h"
#include "capture/companion/link.h"
#include "link_fixture.h"

#include "platform/process.h"

#include <tsn_test/support.h>

#include <functional>

using capture::ipcSched;

namespace {

class ipcSchedWork : public linkFixture {
protected:
    void SetUp() override {
        linkFixture::SetUp();
        control.takeHandedOn();
        // Long enough for a loaded machine: a peer that registers or answers ends the wait.
        control.settings.waitForApp = 60;
        control.replyWait = std::chrono::seconds(30);
    }
    // A companion registered as `name` that answers one request with its text.
    bool peer(const std::string& name) {
        // The one before it under that name has answered and is going: wait until it is gone.
        if (!tsn::test::waitUntil([&] { return !capture::companion::findCompanionApp(name); }))
            return false;
        platform::ProcessOptions options;
        options.wait = false;
        const platform::ProcessResult started =
            platform::runProcess({COMPANION_TEST_PEER, name, "echo"}, options);
        if (!started.started)
            return false;
        platform::reapWhenEnded(started.pid);
        return tsn::test::waitUntil([&] { return capture::companion::findCompanionApp(name); });
    }
    ipcSched& control = ipcSched::instance();
};

} // namespace

TEST_F(ipcSchedWork, EachRequestReachesItsProgram) {
    struct row {
        const char* program;
        std::function<bool()> send;
        std::string text;
    };
    const row rows[] = {
        {"Moxil", [&] { return control.getPartInModelEditor("2N2222", 32) == 0; }, "Part Get\n2N2222\n"},
        {"Moxil", [&] { return control.copyPartInModelEditor("Q1", "/l/a.lib", "/l/my lib.lib", 32) == 0; },
         "Part Copy\nQ1\n/l/a.lib\n/l/my lib.lib\n"},
        {"Ulvic", [&] { return control.openInWaveformViewer("/d/run 1.dat", true); },
         "File Open All\n/d/run 1.dat\n"},
        {"Ulvic", [&] { return control.restoreWaveformDisplay(""); }, "Display Restore\nLAST SESSION\n"},
        {"Zelvo",
         [&] {
             return control.pldCompile({"/d/a.pld", "/d/b.pld"}, "/d/x.db", 1);
         },
         "Compile\n/d/x.db\n1\n/d/a.pld\n/d/b.pld\n"},
    };
    for (const row& r : rows) {
        ASSERT_TRUE(peer(r.program)) << r.program;
        EXPECT_TRUE(r.send()) << r.text << control.lastError();
        EXPECT_EQ(control.lastReply(), r.text);
        EXPECT_EQ(control.takeHandedOn(), std::vector<std::string>{r.text});
    }
}

TEST_F(ipcSchedWork, AProgramNotRunningOrAFieldThatCannotTravelChangesNothing) {
    EXPECT_EQ(control.openFileInProgram("/d/a.dat", 2), 1);
    EXPECT_FALSE(control.lastError().empty());
    EXPECT_EQ(control.getPartInModelEditor("Q1", 2), 1) << "the model editor's only";
    EXPECT_FALSE(control.selectWaveformWindow(""));
    EXPECT_FALSE(control.stimulusEditorHasFile("/d/s.stl"));
    // A long session's record keeps only the latest requests.
    for (int i = 0; i < 300; ++i)
        control.openFileInProgram("/d/a" + std::to_string(i) + ".dat", 2);
    const std::vector<std::string> kept = control.takeHandedOn();
    EXPECT_EQ(kept.size(), 256u);
    EXPECT_EQ(kept.back(), "File Open\n/d/a299.dat\n");
    ASSERT_TRUE(peer("Ulvic"));
    EXPECT_FALSE(control.closeInWaveformViewer("/d/a\"; rm x.dat"));
    EXPECT_FALSE(control.closeInWaveformViewer("/d/two\nlines.dat"));
    EXPECT_TRUE(control.takeHandedOn().empty()) << "nothing reached the link";
    // Without a command line the stimulus editor is not started and nothing is asked of it.
    std::vector<int> shown;
    control.onError = [&](int code, const std::string&) { shown.push_back(code); };
    EXPECT_FALSE(control.openStimulusFile("/d/s.stl", ""));
    EXPECT_EQ(shown, (std::vector<int>{capture::companion::kNoCommandLine}));
    EXPECT_EQ(control.showInTextEditor("editor", "/d/a\".txt", 3), capture::companion::kNotConnected);
    control.onError = nullptr;
    // The program's own back annotation needs its own link.
    EXPECT_EQ(control.requestBackAnnotation("/d/top.sch", "WENDARO", "/d/top.bco"), 1);
}

TEST_F(ipcSchedWork, TheOwnBackAnnotationIsQueuedOnTheOwnLink) {
    std::string error;
    auto own = capture::companion::companionServer::listen("Brevane", error);
    ASSERT_TRUE(own) << error;
    control.setOwnLink(own.get());
    EXPECT_EQ(control.requestBackAnnotation("/d/my top.sch", "WENDARO", "/d/my top.bco"), 0);
    EXPECT_EQ(control.requestBackAnnotation("/d/a\".sch", "WENDARO", "/d/a.bco"), 1);
    EXPECT_EQ(control.requestBackAnnotation("/d/top.sch", "TWO WORDS", "/d/top.bco"), 1);
    control.setOwnLink(nullptr);
    std::vector<std::string> got;
    EXPECT_EQ(own->pump([&](const std::string& r) {
        got.push_back(r);
        return capture::companion::handlerResult{0, ""};
    }),
              1);
    EXPECT_EQ(got, std::vector<std::string>{"BackAnnotate \"/d/my top.sch\" WENDARO \"/d/my top.bco\""});
}
