// The Simulate command's flow on the three-page example: the stale netlist written, then the
// simulator started on it, as a tool run on the file or as a companion program handed its three
// files over the link; a simulator that is not there gives its message and nothing else.
#include "capture/cfg_keys.h"
#include "capture/companion/ipc_sched.h"
#include "capture/message_log.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/simulation_flow.h"
#include "capture/translator_def.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace capture {
namespace {

namespace fs = std::filesystem;

std::string logOf(CVschedDoc& doc) {
    std::string text;
    for (const logRecord& r : doc.getSchematic()->getMessageLog()->records)
        text += std::to_string(r.code) + " " + r.text + "\n";
    return text;
}

struct simulationFlow : ::testing::Test {
    // A folder with a blank: the simulator still gets each path as one argument.
    tsn::test::TempDir work{"sim flow "};
    fs::path sch;
    std::string runtimeWas;
    fs::path cwdWas;
    translatorDef zuduzi{"ZUDUZI"};
    platform::MessageBoxSink oldSink;
    void SetUp() override {
        for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
            fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, work.path() / f);
        sch = work.path() / "preamp.sch";
        cwdWas = fs::current_path();
        fs::current_path(work.path());
        zuduzi.kind = 1;
        zuduzi.ext = ".cir";
        fs::create_directory(work.path() / "run");
        fs::permissions(work.path() / "run", fs::perms::owner_all);
        if (const char* r = std::getenv("XDG_RUNTIME_DIR"))
            runtimeWas = r;
        ::setenv("XDG_RUNTIME_DIR", (work.path() / "run").c_str(), 1);
        oldSink = platform::setMessageBoxSink(platform::unattendedAnswer);
        ASSERT_EQ(coreStartup(""), 1);
        cfg::simulator.set("ZUDUZI");
    }
    void TearDown() override {
        coreShutdown();
        fs::current_path(cwdWas);
        platform::setMessageBoxSink(oldSink);
        if (runtimeWas.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", runtimeWas.c_str(), 1);
    }
    static bool waitFor(const fs::path& file) {
        for (int i = 0; i < 100 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(file);
    }
};

TEST_F(simulationFlow, AToolRunGetsTheFreshNetlistAsOneArgument) {
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CVschedDoc* doc = app.OpenDocumentFile(sch.string());
    ASSERT_NE(doc, nullptr);
    const fs::path circuit = work.path() / "preamp.cir";
    tsn::test::writeFile(circuit, ""); // an empty circuit file is stale
    cfg::WINDOWSZUDUZI.setValue(0);
    const fs::path ran = work.path() / "ran.cir";
    cfg::ZUDUZICMD.set(("/bin/cp %f \"" + ran.string() + "\"").c_str());
    flowReport report;
    EXPECT_EQ(runSimulation(*doc, zuduzi, ipcSched::instance(), report), 0) << logOf(*doc);
    EXPECT_TRUE(report.errors.empty());
    ASSERT_TRUE(waitFor(ran)) << "the simulator did not run";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string netlist = tsn::test::readFile(circuit);
    EXPECT_FALSE(netlist.empty()) << "the empty circuit file was written again";
    EXPECT_EQ(tsn::test::readFile(ran), netlist) << "the simulator read the netlist just written";
    EXPECT_EQ(toolArgumentsWithFile("sim -b", "/a b/c.cir"),
              (std::vector<std::string>{"sim", "-b", "/a b/c.cir"}));
    app.ExitInstance();
}

TEST_F(simulationFlow, ACompanionSimulatorIsStartedAndHandedItsFiles) {
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CVschedDoc* doc = app.OpenDocumentFile(sch.string());
    ASSERT_NE(doc, nullptr);
    cfg::WINDOWSZUDUZI.setValue(1);
    cfg::WaitForApp.value = 5;
    // The simulator stand-in registers as "Zuduzi" and answers the first request.
    cfg::ZUDUZICMD.set((std::string("\"") + COMPANION_TEST_PEER + "\" Zuduzi echo").c_str());
    flowReport report;
    EXPECT_EQ(runSimulation(*doc, zuduzi, ipcSched::instance(), report), 0);
    EXPECT_TRUE(report.errors.empty()) << report.errors.front().first << " " << report.errors.front().second;
    EXPECT_EQ(report.prompt, "Simulating preamp.cir");
    EXPECT_TRUE(fs::exists(work.path() / "preamp.cir"));

    // A simulator that cannot be started: its message, and the editor goes on.
    cfg::ZUDUZICMD.set("/no/such/simulator");
    report = {};
    EXPECT_EQ(runSimulation(*doc, zuduzi, ipcSched::instance(), report), 0);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].first, 2641);
    app.ExitInstance();
}

} // namespace
} // namespace capture
