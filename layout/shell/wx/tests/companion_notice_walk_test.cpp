// EcoEditor's notice reaching a running NimbPCB through the companion link: NimbPCB's window runs
// (the real program, as a designer starts it) until it is registered on the link; EcoEditor
// merges a netlist into a board as forward annotation runs it, adds the board it wrote to the
// recent-session list (LSESSION.INI) and tells NimbPCB, which reads the list into its recent
// files and keeps them in the user's settings. The list and the settings are read by Python's
// configparser, the board by the record format's own reader.
#include "companion/link.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace win = tsn::test::window;

tsn::test::ToolResult runIn(const fs::path& folder, std::vector<std::string> args) {
    args.insert(args.begin(), {"env", "--chdir=" + folder.string()});
    return tsn::test::runTool(args);
}

// The recent file the settings of the user hold first, "" while none.
std::string firstRecentFile(const fs::path& config) {
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import configparser, pathlib, sys\n"
         "for f in sorted(pathlib.Path(sys.argv[1]).rglob('*')):\n"
         "    if not f.is_file(): continue\n"
         "    c = configparser.ConfigParser(strict=False, interpolation=None)\n"
         "    try: c.read(f, encoding='latin-1')\n"
         "    except configparser.Error: continue\n"
         "    for s in c.sections():\n"
         "        if s.endswith('Recent File List') and c[s].get('File1'): print(c[s]['File1'])\n",
         config.string()});
    return r.output.empty() ? std::string() : r.output.substr(0, r.output.find('\n'));
}

TEST(NimbPCBCompanionWalk, EcoEditorsNoticeBringsTheBoardItWroteIntoTheRunningProgramsRecentFiles) {
    TSN_REQUIRE_PYTHON();
    tsn::test::TempDir dir("pcb-companion-walk-");
    fs::create_directory(dir / "run");
    ::chmod((dir / "run").c_str(), 0700);
    const tsn::test::ScopedEnv link("XDG_RUNTIME_DIR", (dir / "run").string());
    const tsn::test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    // The folder both programs take as their root, holding the session list.
    tsn::test::writeFile(dir / "LSESSION.INI", "[Recent File List]\n");
    fs::copy_file(ECO_TEMPLATE, dir / "template.qel");
    fs::copy_file(tsn::test::projectDir() / "examples/amplifier/amplifier.asc", dir / "amplifier.asc");
    const auto netlist =
        runIn(dir.path(), {ASCIIXCHG_PROGRAM, "-b", "amplifier.asc", "amplifier.mnl", "amplifier.log"});
    ASSERT_EQ(netlist.exitCode, 0) << netlist.output;

    // NimbPCB's window, started in that folder; the walk waits until it is on the link.
    const std::string folder = "--chdir=" + dir.path().string();
    std::vector<const char*> argv = {"env", folder.c_str(), NIMBPCB_PROGRAM, nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawnp(&pid, "env", nullptr, nullptr, const_cast<char**>(argv.data()), environ), 0);
    // However long a loaded machine takes to start it.
    ASSERT_TRUE(win::settleUntil([] { return companion::findCompanionApp(companion::kLayoutProgram); },
                                 std::chrono::minutes(5)))
        << "NimbPCB registered on the link";

    const std::string board = (dir / "annotated.qel").string();
    const auto eco = runIn(dir.path(), {ECOEDITOR_PROGRAM, "-b", "-k", "template.qel", "&FILE",
                                        "amplifier.mnl", "annotated.qel"});
    EXPECT_EQ(eco.exitCode, 0) << eco.output;
    std::string kept;
    win::settleUntil([&] { return (kept = firstRecentFile(dir / "config")) == board; });
    win::saveShot(win::grabScreen(wxRect(0, 0, 1280, 1024)), "nimbpcb_companion_notice.png");
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(kept, board) << "NimbPCB read the session list and keeps the board first";
    const auto list = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import configparser, sys\nc = configparser.ConfigParser(strict=False, interpolation=None)\n"
         "c.read(sys.argv[1])\nprint(c['Recent File List']['File1'])",
         (dir / "LSESSION.INI").string()});
    EXPECT_EQ(list.output, board + "\n");
    const auto decoded = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", board});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.output;
}

} // namespace
