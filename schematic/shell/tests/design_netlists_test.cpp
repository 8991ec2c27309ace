// The program's hierarchical and LVS netlists of the bundled examples: the program started as a
// designer starts it, in a folder other than the design's, opens each example and writes the
// netlist the command writes; ngspice and a reader of our own check the files outside it.
#include "capture/cfg_keys.h"
#include "capture/companion/dispatcher.h"
#include "capture/companion/ipc_sched.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/schematic.h"
#include "capture/shell/msg_log.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_companion.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/simulator_line.h"
#include "capture/shell/tool_table.h"
#include "capture/sim_dialogs/simulation_tools.h"
#include "capture/simulation/batch_run.h"
#include "capture/translator_def.h"

#include "platform/message_box.h"

#include <tsn_test/netlists.h>
#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace capture {
namespace {

namespace fs = std::filesystem;

struct bundledExample {
    const char* folder;
    const char* root;
};
const bundledExample kExamples[] = {
    {"preamp", "preamp.sch"}, {"twolevel", "top.sch"},    {"analog", "analog.sch"},
    {"opamp", "opamp.sch"},   {"digital", "digital.sch"},
};

std::string designLogOf(schematic& design) {
    std::string text;
    for (const logRecord& r : design.root()->getMessageLog()->records)
        text += std::to_string(r.code) + " " + r.text + "\n";
    return text;
}

struct designNetlists : ::testing::Test {
    tsn::test::TempDir work{"netlists "};
    fs::path elsewhere, ini, cwdWas;
    platform::MessageBoxSink oldSink;
    CVschedApp app;

    void SetUp() override {
        oldSink = platform::setMessageBoxSink(platform::unattendedAnswer);
        ini = work.path() / "NimbCapture.ini";
        fs::copy_file(tsn::test::projectDir() / "data/Tessarine/1.1/NimbCapture.ini", ini);
        // The program runs in a folder of its own, not the design's.
        elsewhere = work.path() / "elsewhere";
        fs::create_directory(elsewhere);
        cwdWas = fs::current_path();
        fs::current_path(elsewhere);
        ASSERT_TRUE(app.InitInstance({"-i", ini.string()}));
    }
    void TearDown() override {
        app.ExitInstance();
        fs::current_path(cwdWas);
        platform::setMessageBoxSink(oldSink);
    }
    // A copy of the example's folder, opened in the program; null when it did not open.
    CVschedDoc* open(const bundledExample& e) {
        const fs::path folder = work.path() / e.folder;
        fs::copy(tsn::test::projectDir() / "examples" / e.folder, folder, fs::copy_options::recursive);
        return app.OpenDocumentFile((folder / e.root).string());
    }
    static const translatorDef* simulator() {
        toolDescArray* table = toolTable();
        return table ? table->find("ZUDUZI") : nullptr;
    }
    // The reader's account of a netlist file: its lines, ending "ok" when sound.
    static std::string structureOf(const fs::path& file) {
        return tsn::test::subcircuitStructure(file).output;
    }
};

// ngspice runs the design's circuit file with the netlist text it includes; the node's bias point
// is the given voltage.
void expectBiasPoint(const fs::path& folder, const std::string& stem, const std::string& netlist,
                     const char* node, double volts) {
    const std::string circuit =
        simrun::runnableCircuit(tsn::test::readFile(folder / (stem + ".cir")), stem + ".net", netlist);
    tsn::test::writeFile(folder / "check.cir", circuit);
    const tsn::test::ToolResult run = tsn::test::runSpiceBatch(folder / "check.cir");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NEAR(tsn::test::nodeVoltage(run.output, node), volts, 1e-3) << run.output;
}

bool endsOk(const std::string& text) {
    return text.size() >= 3 && text.compare(text.size() - 3, 3, "ok\n") == 0;
}

// Create Netlist with the Hierarchical format, then Simulate: the netlist keeps each block as a
// subcircuit that ngspice runs, and the bias point reaches the page as with the flat netlist.
TEST_F(designNetlists, HierarchicalFormatNetlistsAndSimulatesTheAnalogExamples) {
    TSN_REQUIRE_TOOL("ngspice");
    const translatorDef* def = simulator();
    ASSERT_NE(def, nullptr);
    simulatorLine line(&app, ipcSched::instance());
    std::vector<std::pair<int, std::string>> errors;
    line.onError = [&](int code, const std::string& extra) { errors.emplace_back(code, extra); };
    struct row {
        bundledExample e;
        const char* block; // the subcircuit a block becomes ("" for a design without blocks)
        int instances;
        const char* node; // a node of the bias point and its hand-calculated voltage
        double volts;
    } rows[] = {
        {{"analog", "analog.sch"}, "FILTER", 1, "mid", 10 * 4.7 / 14.7},
        // The inverting amplifier's output, its gain -10 on 0.1 V through the model's finite gain.
        {{"opamp", "opamp.sch"}, "", 0, "out", -1.0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.e.folder);
        CVschedDoc* doc = open(r.e);
        ASSERT_NE(doc, nullptr);
        schematic& design = *doc->getSchematic();
        design.netlistHierarchical = 1;
        const int status = line.createNetlist(*doc, *def);
        EXPECT_TRUE(status == 0 || status == 2453) << status << "\n" << designLogOf(design);

        const fs::path folder = work.path() / r.e.folder;
        const std::string stem = fs::path(r.e.root).stem().string();
        const std::string structure = structureOf(folder / (stem + ".net"));
        EXPECT_TRUE(endsOk(structure)) << structure;
        const std::string text = tsn::test::tryReadFile(folder / (stem + ".net")).value_or("");
        EXPECT_EQ(text.rfind("* Brevane Hierarchical Netlist *", 0), 0u) << text;
        if (*r.block) {
            EXPECT_EQ(tsn::test::usesOf(structure, r.block), r.instances) << structure;
        }

        // ngspice runs the circuit with the netlist it includes, as Simulate hands them over; its
        // bias point is the hand calculation's.
        expectBiasPoint(folder, stem, text, r.node, r.volts);
    }

    // Simulate runs the hierarchical netlists in the batch simulator; the results become current.
    cfg::SIMULATORPROGRAM.set("ngspice");
    cfg::BiasBackAnnotate.setValue(1);
    std::vector<std::string> prompts;
    line.onPrompt = [&](const std::string& t) { prompts.push_back(t); };
    for (const row& r : rows) {
        SCOPED_TRACE(r.e.folder);
        CVschedDoc* doc = app.findDocument((work.path() / r.e.folder / r.e.root).string());
        ASSERT_NE(doc, nullptr);
        errors.clear();
        prompts.clear();
        EXPECT_EQ(line.runSimulation(*doc, *def), 0);
        EXPECT_TRUE(errors.empty()) << errors.front().first << " " << errors.front().second;
        ASSERT_FALSE(prompts.empty());
        EXPECT_EQ(prompts.back(), "Simulation complete: bias point shown.") << line.lastRunProblem;
        EXPECT_EQ(doc->getSchematic()->simResultState, simResultsLocated);
    }
}

// Inserts the line after the first line that starts with the anchor, inside the page; the page
// index's length of page 1 stays true and the version line's checksum is cleared (unchecked).
void insertPageLine(const fs::path& file, const std::string& anchor, const std::string& line) {
    std::string text = tsn::test::readFile(file);
    const size_t at = text.find("\n" + anchor);
    ASSERT_NE(at, std::string::npos) << anchor;
    text.insert(text.find('\n', at + 1) + 1, line + "\n");
    const size_t loc = text.find("pageloc 1 0 ");
    ASSERT_NE(loc, std::string::npos);
    const size_t number = loc + 12, end = text.find(' ', number);
    const size_t length = std::stoul(text.substr(number, end - number)) + line.size() + 1;
    text.replace(number, end - number, std::to_string(length));
    text.replace(13, text.find('\n') - 13, "0");
    tsn::test::writeFile(file, text);
}

// A block's parameters: the filter's resistor takes its value from the parameter RV, which the
// bundled parameter part (SUBPARAM of sample.slb) in filter.sch sets to 1k and the block's
// instance on the top page sets to 4.7k. The subcircuit declares the default, the instance passes
// its own value, and ngspice runs the circuit.
TEST_F(designNetlists, HierarchicalNetlistCarriesTheBlocksParameters) {
    TSN_REQUIRE_TOOL("ngspice");
    const translatorDef* def = simulator();
    ASSERT_NE(def, nullptr);
    const fs::path folder = work.path() / "analog";
    fs::copy(tsn::test::projectDir() / "examples/analog", folder, fs::copy_options::recursive);
    // The parameter symbol as the suite ships it, copied into the example's library.
    const std::string shipped =
        tsn::test::readFile(tsn::test::projectDir() / "data/Tessarine/1.1/library/sample.slb");
    const size_t symbolAt = shipped.find("*symbol SUBPARAM\n");
    ASSERT_NE(symbolAt, std::string::npos) << "sample.slb ships the parameter part";
    const size_t symbolEnd = shipped.find("\n*symbol ", symbolAt);
    const std::string symbol =
        shipped.substr(symbolAt, symbolEnd == std::string::npos ? std::string::npos : symbolEnd + 1 - symbolAt);
    std::string library = tsn::test::readFile(folder / "analog.slb");
    const size_t symbolsStart = library.find("*symbol ");
    const std::string loc = "symloc SUBPARAM " + std::to_string(library.size() - symbolsStart) + " " +
                            std::to_string(symbol.size()) + "\n";
    library = "*version 16.6 0" + library.substr(library.find('\n'), symbolsStart - library.find('\n')) +
              loc + library.substr(symbolsStart) + symbol;
    tsn::test::writeFile(folder / "analog.slb", library);
    insertPageLine(folder / "filter.sch", "@parts", "part 20 SUBPARAM 100 200 h");
    insertPageLine(folder / "filter.sch", "part 20 ", "a 0 s 0 0 0 0 hln 100 REFDES=P1");
    insertPageLine(folder / "filter.sch", "a 0 s 0 0 0 0 hln 100 REFDES=P1", "a 0 u 13 0 0 10 hln 80 RV=1k");
    std::string child = tsn::test::readFile(folder / "filter.sch");
    child.replace(child.find("VALUE=1k"), 8, "VALUE={RV}");
    const size_t at = child.find("pageloc 1 0 ") + 12;
    child.replace(at, 3, std::to_string(std::stoul(child.substr(at, 3)) + 2));
    tsn::test::writeFile(folder / "filter.sch", child);
    insertPageLine(folder / "analog.sch", "a 0 ap 9 0 10 -4 hln 100 REFDES=X1",
                   "a 0 u 13 0 10 40 hln 80 RV=4.7k");

    CVschedDoc* doc = app.OpenDocumentFile((folder / "analog.sch").string());
    ASSERT_NE(doc, nullptr);
    schematic& design = *doc->getSchematic();
    design.netlistHierarchical = 1;
    simulatorLine line(&app, ipcSched::instance());
    const int status = line.createNetlist(*doc, *def);
    EXPECT_TRUE(status == 0 || status == 2453) << status << "\n" << designLogOf(design);
    const std::string text = tsn::test::tryReadFile(folder / "analog.net").value_or("");
    EXPECT_NE(text.find(".SUBCKT filter IN OUT PARAMS: RV=1k\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" filter PARAMS: RV=4.7k\n"), std::string::npos) << text;
    const std::string structure = structureOf(folder / "analog.net");
    EXPECT_TRUE(endsOk(structure)) << structure;

    expectBiasPoint(folder, "analog", text, "mid", 10 * 4.7 / 14.7);
}

// Create LVS Netlist on every bundled example: element lines and one subcircuit per block.
TEST_F(designNetlists, LvsNetlistOfEveryExample) {
    TSN_REQUIRE_TOOL("python3");
    const translatorDef* def = simulator();
    ASSERT_NE(def, nullptr);
    for (const bundledExample& e : kExamples) {
        SCOPED_TRACE(e.folder);
        CVschedDoc* doc = open(e);
        ASSERT_NE(doc, nullptr);
        std::vector<std::pair<int, std::string>> shown;
        toolHooks hooks;
        hooks.showError = [&](int code, const std::string& extra) { shown.emplace_back(code, extra); };
        EXPECT_EQ(createLvsNetlistCommand(*doc->getSchematic(), *def, hooks), 0)
            << designLogOf(*doc->getSchematic());
        EXPECT_TRUE(shown.empty()) << shown.front().first;
        const fs::path file = work.path() / e.folder / fs::path(e.root).replace_extension(".lvs");
        const std::string text = tsn::test::tryReadFile(file).value_or("");
        EXPECT_EQ(text.rfind("* Brevane LVS Netlist *", 0), 0u) << text;
        const std::string structure = structureOf(file);
        EXPECT_TRUE(endsOk(structure)) << structure;
        if (std::string(e.folder) == "twolevel") {
            EXPECT_EQ(tsn::test::usesOf(structure, "AMP"), 2) << structure;
        }
    }
}

} // namespace
} // namespace capture

namespace capture {
namespace {

struct collectedMessages : shell::messageLogger {
    std::vector<shell::msgRecord> records;
    void log(const shell::msgRecord& record) override { records.push_back(record); }
};

// Run ERC on a design with one label on two nets (labels do not connect): its errors reach the
// document's Messages log with their code, text and the command that finds the nets; the
// design's own log is emptied for the next command.
TEST_F(designNetlists, RunErcListsItsFindingsInTheMessagesLog) {
    const fs::path folder = work.path() / "opamp";
    fs::copy(tsn::test::projectDir() / "examples/opamp", folder, fs::copy_options::recursive);
    // Same length, so that the page index still finds the page: OUT's wires say INV too.
    std::string text = tsn::test::readFile(folder / "opamp.sch");
    for (size_t at; (at = text.find("LABEL=OUT")) != std::string::npos;)
        text.replace(at, 9, "LABEL=INV");
    tsn::test::writeFile(folder / "opamp.sch", text);
    CVschedDoc* doc = app.OpenDocumentFile((folder / "opamp.sch").string());
    ASSERT_NE(doc, nullptr);
    collectedMessages pane;
    doc->log().setSink(&pane);
    page* shown = nullptr;
    ASSERT_EQ(doc->getSchematic()->loadPage(1, &shown, 0), 0);
    toolHooks hooks;
    EXPECT_EQ(electricalRuleCheckCommand(*doc->getSchematic(), hooks), 0);
    EXPECT_EQ(doc->getSchematic()->findPageEntry(1)->loaded(), shown) << "the page a window shows stays";
    doc->showDesignMessages();
    doc->log().setSink(nullptr);
    std::string listed;
    int conflicts = 0;
    for (const shell::msgRecord& r : pane.records) {
        listed += std::to_string(r.code) + " " + r.message + " | " + r.location + "\n";
        if (r.code == 2488 && r.level == shell::severity::error &&
            r.message.find("INV") != std::string::npos && r.location.rfind("FIND \"", 0) == 0 &&
            r.location.find("HASSIGNAL=INV") != std::string::npos)
            ++conflicts;
    }
    EXPECT_EQ(conflicts, 1) << listed;
    // Picking the message runs its command: the nets that carry the name are selected.
    schedCompanion requests(app, nullptr);
    for (const shell::msgRecord& r : pane.records)
        if (r.code == 2488) {
            EXPECT_EQ(companion::dispatchCommand(r.location, &requests).code, 0) << r.location;
            EXPECT_FALSE(requests.selection().empty()) << r.location;
        }
    EXPECT_NE(listed.find("Netlist/ERC errors - netlist not created."), std::string::npos) << listed;
    EXPECT_TRUE(doc->getSchematic()->getMessageLog()->records.empty());
}

} // namespace
} // namespace capture
