// The simulator line from NimbCapture's window, in-process: Simulate on a schematic with DSL
// files says on the status line that the PLD database is being checked and starts nothing; the
// PLD synthesis program's reply, arriving on the link as the program's timer takes it, starts
// the simulator and the status line says so; the simulator's end of the run, arriving the same
// way, makes the window's results current. The window goes on taking input meanwhile.
#include "capture/companion/dispatcher.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/wx_status_bar.h"
#include "tsn_test/window.h"

#include "capture/cfg_keys.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/translator_def.h"
#include "companion/link.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace win = tsn::test::window;

namespace capture {
namespace {

namespace fs = std::filesystem;

// The frame as its windows draw it, its status line below: each copied from its own window.
TEST(SimulationWindows, SimulateWaitsForThePldCheckThenStartsTheSimulator) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    wxLogStderr toStderr; // the toolkit's messages, not a dialog at the end
    wxLog* logWas = wxLog::SetActiveTarget(&toStderr);
    const platform::MessageBoxSink oldSink = platform::setMessageBoxSink(platform::unattendedAnswer);
    tsn::test::TempDir dir;
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir / f);
    fs::create_directory(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
    const tsn::test::ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "run").string());
    std::string error;
    auto link = ::companion::companionServer::listen("Brevane", error);
    ASSERT_TRUE(link) << error;

    const std::string sch = (dir / "preamp.sch").string();
    CVschedApp app;
    auto* frame = new CMainFrame(app);
    installEditor(*frame);
    app.setHost(frame);
    frame->SetSize(0, 0, 1000, 760);
    frame->Show();
    ASSERT_TRUE(app.InitInstance({sch}));
    win::settle(30);
    ASSERT_NE(frame->activeChild(), nullptr);

    const std::string simulatorWas = cfg::simulator.c_str(), zuduziWas = cfg::ZUDUZICMD.c_str(),
                      zelvoWas = cfg::ZELVOCMD.c_str();
    cfg::simulator.set("ZUDUZI");
    cfg::SIMULATORPROGRAM.set(""); // the simulator as a companion program, not the batch run
    cfg::WINDOWSZUDUZI.setValue(1);
    cfg::WaitForApp.value = 5;
    const std::string peer = std::string("\"") + COMPANION_TEST_PEER + "\"";
    cfg::ZELVOCMD.set((peer + " Zelvo holder").c_str());
    cfg::ZUDUZICMD.set((peer + " Zuduzi simulator").c_str());
    // A current netlist, then the DSL list and its EDIF netlist.
    frame->ProcessCommand(toolkitId(cmd::createNetlist));
    win::settle();
    app.documents().front()->getSchematic()->modifiedSinceNetlist = 0;
    tsn::test::writeFile(dir / "preamp.cnl", "@dslfiles\n" + (dir / "logic.dsl").string() + "\n");
    tsn::test::writeFile(dir / "preamp.edf", "(edif logic)\n");

    frame->ProcessCommand(toolkitId(cmd::simulate));
    win::settle();
    EXPECT_EQ(frame->statusBar().model().prompt(), "Checking Zelvo database...");
    EXPECT_FALSE(::companion::findCompanionApp("Zuduzi"));
    win::saveShot(win::clientShot(*frame), "simulate_checking_pld.png");

    // The program's timer: a request is taken while no command runs.
    const auto takeRequest = [&] {
        int handled = 0;
        for (int i = 0; i < 600 && handled == 0; ++i) {
            handled = link->pump(
                [&](const std::string& request) {
                    const companion::dispatchResult r =
                        companion::dispatchCommand(request, &frame->companionRequests());
                    return ::companion::handlerResult{r.code, r.reply};
                },
                false, std::chrono::milliseconds(50));
            win::settle(2);
        }
        return handled;
    };
    EXPECT_EQ(takeRequest(), 1) << "the PLD program's reply never came";
    frame->Refresh();
    frame->Update();
    win::settle(50);
    EXPECT_EQ(frame->statusBar().model().prompt(), "Simulating preamp.cir");
    EXPECT_EQ(frame->activeChild()->GetTitle().Find("(simulating)") != wxNOT_FOUND, true)
        << frame->activeChild()->GetTitle();
    win::saveShot(win::clientShot(*frame), "simulate_started.png");

    // The simulator's end of the run: the results are located and the title says so.
    EXPECT_EQ(takeRequest(), 1) << "the simulator never told the end of its run";
    win::settle(20);
    EXPECT_NE(frame->activeChild()->GetTitle().Find("(current)"), wxNOT_FOUND) << frame->activeChild()->GetTitle();
    EXPECT_EQ(frame->statusBar().model().prompt(), "Simulation complete: bias point shown.");
    ::companion::sendRequest("Zelvo", "Quit\n", std::chrono::milliseconds(2000));

    cfg::simulator.set(simulatorWas.c_str());
    cfg::ZUDUZICMD.set(zuduziWas.c_str());
    cfg::SIMULATORPROGRAM.set("ngspice");
    cfg::ZELVOCMD.set(zelvoWas.c_str());
    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
    app.setHost(nullptr);
    app.ExitInstance();
    link.reset();
    platform::setMessageBoxSink(oldSink);
    wxLog::SetActiveTarget(logWas);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The layout program's backward ECO file reaching the window: the schematic has no current
// layout netlist, so the designer is asked first; after OK the change is applied and the status
// line names the run's report.
TEST(SimulationWindows, ABackwardEcoFileAsksFirstThenNamesItsReport) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    wxLogStderr toStderr;
    wxLog* logWas = wxLog::SetActiveTarget(&toStderr);
    tsn::test::TempDir dir;
    for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
        fs::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, dir / f);
    const fs::path ini = dir / "capture.ini";
    tsn::test::writeFile(
        ini, "[Brevane]\nLAYOUTFORMAT=WENDARO\n[Brevane INTERFACES]\nWENDARO=EXT:.asc ECOEXT:.bco\n");
    std::vector<std::string> asked;
    const platform::MessageBoxSink oldSink =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            asked.push_back(r.text);
            return r.text.find("may not be in sync") != std::string::npos ? platform::MbResult::Ok
                                                                          : platform::MbResult::Yes;
        });
    const std::string top = (dir / "top.sch").string();
    CVschedApp app;
    auto* frame = new CMainFrame(app);
    installEditor(*frame);
    app.setHost(frame);
    frame->SetSize(0, 0, 1000, 760);
    frame->Show();
    ASSERT_TRUE(app.InitInstance({"-i", ini.string(), top}));
    win::settle(30);
    schematic& root = *app.documents().front()->getSchematic();
    translatorDef torvy("TORVY");
    torvy.kind = nlkind::layout;
    torvy.ext = ".asc";
    ASSERT_EQ(root.package(2, &torvy), 0) << "the cross-reference the run needs";
    netlistRequest netlist;
    netlist.def = &torvy;
    const int written = root.writeNetlist(netlist);
    ASSERT_TRUE(written == 0 || written == 2453) << written;
    ASSERT_EQ(app.documents().front()->save(), 0);
    // Packaging numbered the top page's resistor R5 (the page is loaded, so it shows R5 too).
    const fs::path bco = dir / "top.bco";
    tsn::test::writeFile(
        bco, "*Ferrisol backwardECO\n\n*ECOgroupheader 2100000000\n0\n*refrename 2100000000\nR5 R99\n");
    asked.clear();
    const companion::dispatchResult r = companion::dispatchCommand(
        "BackAnnotate \"" + top + "\" WENDARO \"" + bco.string() + "\"", &frame->companionRequests());
    win::settle();
    EXPECT_EQ(r.code, 29453);
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.front().find("may not include"), std::string::npos) << asked.front();
    EXPECT_EQ(frame->statusBar().model().prompt(), "Back annotation applied; report top.blg");
    EXPECT_TRUE(fs::exists(dir / "top.blg"));
    win::saveShot(win::clientShot(*frame), "backward_eco_applied.png");

    frame->ProcessCommand(toolkitId(cmd::appExit));
    win::settle();
    app.setHost(nullptr);
    app.ExitInstance();
    platform::setMessageBoxSink(oldSink);
    wxLog::SetActiveTarget(logWas);
}

} // namespace
} // namespace capture
