// FPGA simulation models before a simulation: the bundled FPGA example in a folder with a blank,
// the translator and the merge program played by small scripts that record their arguments; the
// XNF netlist the merge reads is checked by a reader of its own in Python.
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/companion/ipc_sched.h"
#include "capture/design_document.h"
#include "capture/message_log.h"
#include "capture/schematic.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/fpga_models.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/simulation_flow.h"
#include "capture/simulation/analysis_set.h"
#include "capture/translator_def.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <optional>

#include <limits>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace capture {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(tsn::test::tryReadFile(file).value_or(""));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string codesOf(schematic& design) {
    std::string codes;
    for (const logRecord& r : design.getMessageLog()->records)
        codes += std::to_string(r.code) + " ";
    return codes;
}

// An independent reading of an XNF netlist: the records' order (LCANET first, EOF last, PIN only
// inside SYM ... END), and every pin as "instance type pin direction net".
constexpr const char* kXnfReader = R"PY(
import sys
lines = [l.rstrip("\r\n") for l in open(sys.argv[1], encoding="ascii")]
def fields(l): return [f.strip() for f in l.split(",")]
if not lines or fields(lines[0])[0] != "LCANET": print("FAULT: no LCANET header"); sys.exit(1)
body = [l for l in lines if l.strip()]
if fields(body[-1])[0] != "EOF": print("FAULT: EOF is not last"); sys.exit(1)
sym = None; out = []; nets = set(); ext = []
for l in body[1:-1]:
    f = fields(l); kind = f[0]
    if kind == "SYM":
        if sym: print("FAULT: SYM inside SYM"); sys.exit(1)
        sym = (f[1], f[2])
    elif kind == "PIN":
        if not sym: print("FAULT: PIN outside SYM"); sys.exit(1)
        if f[2] not in ("B", "I", "O", "U"): print("FAULT: direction " + f[2]); sys.exit(1)
        out.append(" ".join([sym[0], sym[1], f[1], f[2], f[3]])); nets.add(f[3])
    elif kind == "END":
        if not sym: print("FAULT: END without SYM"); sys.exit(1)
        sym = None
    elif kind == "EXT": ext.append(f[1])
    elif kind in ("PROG", "USER", "PWR", "SIG"): pass
    else: print("FAULT: unknown record " + kind); sys.exit(1)
if sym: print("FAULT: SYM not closed"); sys.exit(1)
for e in ext:
    if e not in nets: print("FAULT: external net without pins " + e); sys.exit(1)
print("\n".join(sorted(out)))
)PY";

struct fpgaModels : ::testing::Test {
    tsn::test::TempDir work{"fpga run "};
    fs::path sch, ini, translatorArgs, mergeArgs, mergeCwd;
    std::optional<tsn::test::ScopedEnv> runtime;
    platform::MessageBoxSink oldSink;
    std::unique_ptr<CVschedApp> app;
    CVschedDoc* doc = nullptr;
    std::vector<std::pair<int, std::string>> shown;
    std::vector<std::string> edited;
    fpgaRunHost host;

    void SetUp() override {
        for (const char* f : {"digital.sch", "digital.slb"})
            fs::copy_file(tsn::test::projectDir() / "examples/digital" / f, work.path() / f);
        sch = work.path() / "digital.sch";
        translatorArgs = work.path() / "translator args.txt";
        mergeArgs = work.path() / "merge args.txt";
        mergeCwd = work.path() / "merge cwd.txt";
        fs::create_directory(work.path() / "run");
        fs::permissions(work.path() / "run", fs::perms::owner_all);
        runtime.emplace("XDG_RUNTIME_DIR", (work.path() / "run").string());
        oldSink = platform::setMessageBoxSink(platform::unattendedAnswer);
        ini = work.path() / "NimbCapture.ini";
        fs::copy_file(tsn::test::projectDir() / "data/Tessarine/1.1/NimbCapture.ini", ini);
        // The translator writes a model from its -O argument; the merge program copies its
        // input to the merged file and writes the log it is given.
        const fs::path translator = script(
            "xnf2vr", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + translatorArgs.string() +
                          "\"\n"
                          "[ -n \"$FPGA_TEST_SLEEP\" ] && sleep \"$FPGA_TEST_SLEEP\"\n"
                          "for a in \"$@\"; do case \"$a\" in -O*) printf '.SUBCKT m\\n.ENDS\\n' > "
                          "\"${a#-O}\";; esac; done\n"
                          "exit ${FPGA_TEST_EXIT:-0}\n");
        const fs::path merge =
            script("merge", "pwd > \"" + mergeCwd.string() +
                                "\"\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                mergeArgs.string() +
                                "\"\n"
                                "printf '%s' \"$FPGA_TEST_MERGE_LOG\" > \"${3%.xff}.mrg\"\n"
                                "[ -z \"$FPGA_TEST_NO_XFF\" ] && cp \"$2\" \"$3\"\nexit 0\n");
        std::ofstream(ini, std::ios::app)
            << "\n[XILINX]\nXC4000=xc4000.slb\nMRGCMDLINE=/bin/sh \"" << merge.string() << "\" \n";
        ASSERT_EQ(coreStartup(ini.string()), 1);
        cfg::SIMULATORPROGRAM.set(""); // the simulator commands, not the batch run
        cfg::XNF2VRCMD.set(("\"" + translator.string() + "\"").c_str());
        setXilinxSim("1");
        app = std::make_unique<CVschedApp>();
        ASSERT_TRUE(app->InitInstance({"-i", ini.string()}));
        doc = app->OpenDocumentFile(sch.string());
        ASSERT_NE(doc, nullptr);
        host.pause = [](std::chrono::milliseconds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        host.show = [this](int code, const std::string& extra) { shown.emplace_back(code, extra); };
        host.openInEditor = [this](const std::string& file) { edited.push_back(file); };
    }
    void TearDown() override {
        for (const char* v : {"FPGA_TEST_SLEEP", "FPGA_TEST_EXIT", "FPGA_TEST_MERGE_LOG", "FPGA_TEST_NO_XFF"})
            ::unsetenv(v);
        if (app)
            app->ExitInstance();
        app.reset();
        coreShutdown();
        platform::setMessageBoxSink(oldSink);
        runtime.reset();
    }
    fs::path script(const std::string& name, const std::string& body) {
        const fs::path file = work.path() / name;
        tsn::test::writeFile(file, "#!/bin/sh\n" + body);
        fs::permissions(file, fs::perms::owner_all);
        return file;
    }
    static void setXilinxSim(const char* value) {
        cfgRegistry::global().writeKey("ZUDUZI OPTIONS", "XILINXSIM", value, std::strlen(value) + 1, 0);
    }
    schematic& design() { return *doc->getSchematic(); }
    void setMode(int mode, const std::string& file = {}) {
        analysisSet set;
        set.fpga.present = true;
        set.fpga.mode = mode;
        set.fpga.netlistFile = file;
        designData(design()).analysis.setLines(set.sectionLines());
    }
    int run() { return createFpgaModels(design(), fpgaReferencesOf(design()), host); }
    fs::path model() const { return work.path() / "digital.sub"; }
};

TEST_F(fpgaModels, EachSourceChoiceReachesTheTranslatorAsOneArgumentPerSwitch) {
    ASSERT_EQ(fpgaReferencesOf(design()).size(), 1u);
    // Off: nothing runs even with FPGA blocks.
    setXilinxSim("0");
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(fs::exists(translatorArgs));
    setXilinxSim("1");

    // A user XNF file: translated as it is, no merge.
    const fs::path user = work.path() / "my netlist; $(rm).xnf";
    tsn::test::writeFile(user, "LCANET,6\nEOF\n");
    setMode(3, user.string());
    EXPECT_EQ(run(), 0) << codesOf(design());
    EXPECT_EQ(linesOf(translatorArgs),
              (std::vector<std::string>{"-V", "-x" + user.string(), "-sdigital", "-O" + model().string(),
                                        "-D" + sch.string()}));
    EXPECT_TRUE(fs::is_regular_file(model()));
    EXPECT_FALSE(fs::exists(mergeArgs));
    EXPECT_NE(codesOf(design()).find("29189"), std::string::npos);

    // A block naming an XNF file is translated from it, its model named as an identifier; a
    // source older than its implementation is a warning and the translation goes on. Blocks of
    // other implementations are left alone.
    const fs::path block = work.path() / "count-er v2.xnf";
    tsn::test::writeFile(block, "LCANET,6\nEOF\n");
    fs::last_write_time(user, fs::last_write_time(sch) - std::chrono::hours(1));
    std::vector<implEntry> refs = fpgaReferencesOf(design());
    refs.push_back({"XC4000", block.string(), "U7", ""});
    refs.push_back({"PLD22V10", (work.path() / "other.xnf").string(), "U8", ""});
    EXPECT_EQ(createFpgaModels(design(), refs, host), 0) << codesOf(design());
    EXPECT_EQ(
        linesOf(translatorArgs),
        (std::vector<std::string>{"-V", "-x" + block.string(), "-scount_er_v2",
                                  "-O" + (work.path() / "count-er v2.sub").string(), "-D" + sch.string()}));
    EXPECT_NE(codesOf(design()).find("2674"), std::string::npos);

    // Timing: "xnfba.xnf" in the model's folder; missing, it is reported and nothing is translated.
    fs::remove(translatorArgs);
    setMode(2);
    EXPECT_EQ(run(), fpgamsg::sourceMissing);
    EXPECT_NE(codesOf(design()).find("2675"), std::string::npos);
    EXPECT_FALSE(fs::exists(translatorArgs));
    const fpgaModelFiles files = fpgaModelFilesOf(sch.string());
    EXPECT_EQ(fs::path(files.timingSource), work.path() / "digital" / "xnfba.xnf");
    EXPECT_EQ(fs::path(files.mergeInput), work.path() / "digital" / "digital.xnf");
    EXPECT_EQ(fs::path(files.merged), work.path() / "digital" / "digital.xff");
    fs::create_directories(fs::path(files.timingSource).parent_path());
    tsn::test::writeFile(files.timingSource, "LCANET,6\nEOF\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(linesOf(translatorArgs).at(1), "-x" + files.timingSource);

    // The ".xtf" source: the newest copy of that name in the implementation's folder tree.
    fs::remove(translatorArgs);
    setMode(4);
    tsn::test::writeFile(files.xtf, "LCANET,6\nEOF\n");
    const fs::path newer = work.path() / "xact" / "digital.xtf";
    tsn::test::writeFile(newer, "LCANET,6\nEOF\n");
    fs::last_write_time(files.xtf, fs::last_write_time(newer) - std::chrono::hours(1));
    EXPECT_EQ(run(), 0) << codesOf(design());
    EXPECT_EQ(linesOf(translatorArgs).at(1), "-x" + newer.string());

    // A source that is a folder is no source.
    setMode(3, work.path().string());
    EXPECT_EQ(run(), fpgamsg::sourceMissing);

    // A translator that fails leaves the run failed (2673), even with the model file in place.
    setMode(2);
    ::setenv("FPGA_TEST_EXIT", "3", 1);
    EXPECT_EQ(run(), fpgamsg::translationFailed);
    ::unsetenv("FPGA_TEST_EXIT");

    // Cancel while the translator runs ends it and answers 2667.
    ::setenv("FPGA_TEST_SLEEP", "5", 1);
    int polls = 0;
    host.cancelled = [&] { return ++polls > 3; };
    EXPECT_EQ(run(), fpgamsg::cancelled);
    host.cancelled = nullptr;
    ::unsetenv("FPGA_TEST_SLEEP");

    // No translator configured: a clear failure, not success.
    cfg::XNF2VRCMD.set("");
    EXPECT_NE(run(), 0);
}

TEST_F(fpgaModels, TheMergedFunctionalModelWritesTheXnfNetlistAndMergesIt) {
    setMode(1);
    EXPECT_EQ(run(), 0) << codesOf(design());
    const fpgaModelFiles files = fpgaModelFilesOf(sch.string());
    // The merge ran in the merged file's folder with the family's switch and bare names.
    EXPECT_EQ(linesOf(mergeArgs), (std::vector<std::string>{"-p4000", "digital.xnf", "digital.xff"}));
    EXPECT_EQ(fs::path(linesOf(mergeCwd).at(0)), work.path() / "digital");
    EXPECT_EQ(linesOf(translatorArgs).at(1), "-x" + files.merged);
    EXPECT_NE(codesOf(design()).find("29188"), std::string::npos);

    // The XNF netlist it merged, read by a reader of its own.
    const fs::path reader = work.path() / "xnf_reader.py";
    tsn::test::writeFile(reader, kXnfReader);
    const tsn::test::ToolResult read =
        tsn::test::runTool({tsn::test::pythonProgram(), reader.string(), files.mergeInput});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    EXPECT_EQ(read.output, "U1 AND2 I0 I A\nU1 AND2 I1 I B\nU1 AND2 O O N1\nU2 INV I I N1\nU2 INV O O Y\n");
}

TEST_F(fpgaModels, AChangedFpgaSchematicIsNetlistedAgainOnlyWhenTheQuestionSaysYes) {
    ASSERT_EQ(createXilinxNetlist(design(), true, host), 0);
    const fs::path xnf = work.path() / "digital" / "digital.xnf";
    ASSERT_TRUE(fs::is_regular_file(xnf));
    tsn::test::writeFile(xnf, "kept");
    std::vector<int> asked;
    int answer = static_cast<int>(platform::MbResult::Cancel);
    host.ask = [&](int code) {
        asked.push_back(code);
        return answer;
    };
    // Current: neither asked nor written.
    EXPECT_EQ(createXilinxNetlist(design(), false, host, true), 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(tsn::test::readFile(xnf), "kept");

    design().modificationTime = std::numeric_limits<int64_t>::max() / 2; // changed after its netlist
    struct row {
        platform::MbResult answer;
        int result;
        bool written;
    };
    for (const row r : {row{platform::MbResult::Cancel, 1, false}, row{platform::MbResult::No, 0, false},
                        row{platform::MbResult::Yes, 0, true}}) {
        asked.clear();
        answer = static_cast<int>(r.answer);
        EXPECT_EQ(createXilinxNetlist(design(), false, host, true), r.result) << answer;
        EXPECT_EQ(asked, std::vector<int>{fpgamsg::renetlist}) << answer;
        EXPECT_EQ(tsn::test::readFile(xnf) != "kept", r.written) << answer;
    }
    // Without the question a changed schematic is written at once.
    tsn::test::writeFile(xnf, "kept");
    design().modificationTime = std::numeric_limits<int64_t>::max() / 2;
    asked.clear();
    EXPECT_EQ(createXilinxNetlist(design(), false, host), 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_NE(tsn::test::readFile(xnf), "kept");
}

TEST_F(fpgaModels, AFailedMergeStopsTheRunAndShowsItsLog) {
    setMode(1);
    const fpgaModelFiles files = fpgaModelFilesOf(sch.string());
    // Errors in the log (any case, only at a line's start): counted, reported, log opened.
    ::setenv("FPGA_TEST_MERGE_LOG", "ERROR: no such part\nwarning: error later in the line\nerror 2\n", 1);
    EXPECT_EQ(run(), -1);
    const std::string codes = codesOf(design());
    EXPECT_NE(codes.find("2681"), std::string::npos) << codes;
    EXPECT_NE(codes.find("2678"), std::string::npos) << codes;
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(fs::path(edited[0]), fs::path(files.mergeInput).replace_extension(".mrg"));
    EXPECT_EQ(countMergeLogErrors(edited[0]), 2);
    EXPECT_FALSE(fs::exists(translatorArgs)) << "nothing translated after a failed merge";
    ::unsetenv("FPGA_TEST_MERGE_LOG");

    // A merge that writes no merged file ends its wait once the log stops growing; the missing
    // source is then reported and nothing is translated.
    ::setenv("FPGA_TEST_NO_XFF", "1", 1);
    EXPECT_EQ(run(), fpgamsg::sourceMissing) << codesOf(design());
    EXPECT_NE(codesOf(design()).find("2675"), std::string::npos);
    EXPECT_FALSE(fs::exists(translatorArgs));
    ::unsetenv("FPGA_TEST_NO_XFF");

    // An unknown family: reported, the merge not run.
    fs::remove(mergeArgs);
    design().setAttributeValue("FAMILY", "XC9999");
    EXPECT_EQ(run(), -1);
    EXPECT_NE(codesOf(design()).find("2682"), std::string::npos);
    EXPECT_FALSE(fs::exists(mergeArgs));

    EXPECT_EQ(countMergeLogErrors((work.path() / "no such.mrg").string()), 1)
        << "an unreadable log is a failure";
}

TEST_F(fpgaModels, SimulateStopsWhenTheModelsCannotBeMade) {
    setMode(2); // the timing source is missing
    cfg::simulator.set("ZUDUZI");
    cfg::WINDOWSZUDUZI.setValue(0);
    const fs::path ran = work.path() / "simulated.cir";
    cfg::ZUDUZICMD.set(("/bin/cp %f \"" + ran.string() + "\"").c_str());
    translatorDef zuduzi("ZUDUZI");
    zuduzi.kind = 1;
    zuduzi.ext = ".cir";
    flowReport report;
    runSimulation(*doc, zuduzi, ipcSched::instance(), report);
    ASSERT_FALSE(report.errors.empty());
    EXPECT_EQ(report.errors.back().first, fpgamsg::modelsNotMade) << "what the designer reads of 2402";
    // A simulator that was started says so in the prompt before the run returns.
    EXPECT_EQ(report.prompt.find("Simulating"), std::string::npos)
        << "the simulator ran with stale FPGA models: " << report.prompt;

    // Create Netlist writes the netlist and then answers the models' failure.
    report = {};
    EXPECT_EQ(createNetlist(*doc, zuduzi, report), fpgamsg::sourceMissing);
    EXPECT_TRUE(fs::exists(work.path() / "digital.cir"));

    // With the source in place the model is made, and then the simulator runs.
    const fpgaModelFiles files = fpgaModelFilesOf(sch.string());
    fs::create_directories(fs::path(files.timingSource).parent_path());
    tsn::test::writeFile(files.timingSource, "LCANET,6\nEOF\n");
    report = {};
    runSimulation(*doc, zuduzi, ipcSched::instance(), report);
    EXPECT_TRUE(report.errors.empty()) << report.errors.front().first;
    EXPECT_TRUE(fs::is_regular_file(model()));
    EXPECT_EQ(report.prompt, "Simulating digital.cir");
    EXPECT_TRUE(tsn::test::waitUntil([&] { return fs::exists(ran); }))
        << "the simulator did not run after the models were made";
}

} // namespace
} // namespace capture
