// The bundled analog example: its analysis set-ups survive a save and a load, and its simulator
// netlists run in a real simulator (ngspice, in batch mode) with the results a hand calculation
// gives. TSN_UPDATE_EXAMPLE=1 writes the bundled schematic anew.
#include "capture/design_document.h"
#include "capture/message_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/translator_def.h"
#include "platform/atomic_file.h"

#include "analog_files.h"
#include "ngspice_run.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <string_view>

namespace capture::test {
namespace {

namespace fs = std::filesystem;

// Loads copies of the bundled example in temporary folders, writes netlists from them in several
// formats and checks the text or runs it in ngspice. Most simulation tests follow one path: copy
// the folder, install a schematic list so that child schematics can be opened, load, write the
// netlist, simulate, then look up node values in the resulting plots. The installed list is shared
// by the whole process, so the tests that install one put the previous one back. The last two
// tests check instead which output files a failing run may replace.
fs::path bundledAnalog() { return tsn::test::projectDir() / "examples" / "analog"; }

// Copies the whole folder, since the netlists also need the model library and the child schematic
// beside analog.sch. An existing target makes copy_file throw, so a work folder takes one copy
// only.
fs::path copyOfAnalog(const tsn::test::TempDir& work) {
    for (const auto& e : fs::directory_iterator(bundledAnalog()))
        fs::copy_file(e.path(), work.path() / e.path().filename());
    return work.path() / "analog.sch";
}

// A design without document data gives a default set. Problems met while parsing the lines go to
// the caller's log.
analysisSet setupsOf(const schematic& sch, messageLog& log) {
    analysisSet set;
    if (const designDocumentData* data = designDataIf(sch))
        set.readLines(data->analysis.lines(), &log);
    return set;
}

// The frequency where the magnitude first falls below 1/sqrt(2), interpolated in log frequency.
double cornerFrequency(const rawPlot& ac, const std::string& node) {
    const auto& f = ac.values.at("frequency");
    const auto& v = ac.values.at("v(" + node + ")");
    // The node's value is compared with a fixed 0.7071, so it must be a gain already: the source
    // has to have an AC magnitude of 1.
    const double target = 1 / std::sqrt(2.0);
    for (size_t i = 1; i < f.size(); ++i)
        if (std::abs(v[i]) < target && std::abs(v[i - 1]) >= target) {
            // Here a is at or above the target and b is below it, so a - b is positive and t lies
            // from 0 up to 1. With a = 0.7571 and b = 0.6571, t is 0.5, and between 100 Hz and 400
            // Hz the result is 200 Hz, the middle on a log scale.
            const double a = std::abs(v[i - 1]), b = std::abs(v[i]);
            const double t = (a - target) / (a - b);
            return std::exp(std::log(f[i - 1].real()) + t * (std::log(f[i].real()) - std::log(f[i - 1].real())));
        }
    // No crossing, or fewer than two points, gives 0, which is far outside the tolerance of the
    // callers' checks.
    return 0;
}

TEST(AnalogExample, TheSetupsAreSavedInTheAnalysisSectionAndReadBackEqual) {
    // The rewrite comes before the copy is taken, so the same run checks the newly written files.
    if (const char* update = std::getenv("TSN_UPDATE_EXAMPLE"); update && std::string_view(update) == "1") {
        ASSERT_EQ(writeAnalogExample(bundledAnalog().string()), "");
    }
    tsn::test::TempDir work;
    const fs::path file = copyOfAnalog(work);
    schematic design;
    ASSERT_EQ(design.load(file.string().c_str()), 0);
    messageLog log;
    analysisSet read = setupsOf(design, log);
    EXPECT_TRUE(read == analogExampleSetups()) << logText(log);
    EXPECT_TRUE(log.records.empty()) << logText(log);

    // A changed set-up goes through a save and a load unchanged.
    read.tran.text[3] = "10us";
    read.tf = {true, 1, "V(OUT)", "V2"};
    // The set is a separate value, so the edits reach the design only when its lines are stored
    // back, and that must happen before the save.
    designData(design).analysis.setLines(read.sectionLines());
    const fs::path copy = work.path() / "copy.sch";
    ASSERT_EQ(design.save(copy.string().c_str()), 0);
    schematic again;
    ASSERT_EQ(again.load(copy.string().c_str()), 0);
    EXPECT_TRUE(setupsOf(again, log) == read) << logText(log);
}

// A netlist of the example written through the driver and run by ngspice: its plots, the
// alias file, and what to show when a check fails.
struct simulatedExample {
    std::vector<rawPlot> plots;
    std::string aliases, report;
    // Stays -1 when the design cannot be loaded, so such a run is not mistaken for one that
    // returned 0.
    int status = -1;
};

// Each call needs its own work folder, as the flat and the hierarchical run write files of the
// same names. The report ends up as the design's log followed by what the simulation reported.
simulatedExample simulateExample(const tsn::test::TempDir& work, bool hierarchical) {
    simulatedExample result;
    const fs::path file = copyOfAnalog(work);
    // The hierarchy opens the child schematics through the installed list, as the editor does.
    vSchedSchematicListMgr designs;
    schematicListMgr* previous = schematicListMgr::install(&designs);
    // Puts the previous list back on the early return as well. Locals are destroyed in reverse
    // order: the design goes first, while the list is still installed, then this guard runs, and
    // the list itself goes last, so the installed pointer never refers to a dead list.
    struct restore {
        schematicListMgr* list;
        ~restore() { schematicListMgr::install(list); }
    } restoreList{previous};
    schematic design;
    if (design.load(file.string().c_str()) != 0) {
        // A function that returns a value cannot use ASSERT, so the failure is added by hand and
        // the half-filled result is returned.
        ADD_FAILURE() << "cannot load " << file;
        return result;
    }
    design.netlistHierarchical = hierarchical ? 1 : 0;
    const translatorDef def = simulatorFormat();
    // The request keeps a pointer to the format, which therefore has to outlive the run.
    netlistRequest request{.def = &def};
    request.timeStamp = 1700000000;
    result.status = design.writeNetlist(request);
    result.plots = simulate(work.path() / "analog.cir", result.report);
    result.report = logText(*design.getMessageLog()) + result.report;
    // A missing alias file leaves the text empty instead of failing here, so the caller can still
    // show the report.
    result.aliases = tsn::test::tryReadFile(work.path() / "analog.als").value_or("");
    return result;
}

TEST(AnalogExample, TheFlatNetlistRunsInNgspiceWithTheHandCalculatedResults) {
    TSN_REQUIRE_TOOL("ngspice");
    tsn::test::TempDir work;
    const simulatedExample run = simulateExample(work, false);
    EXPECT_EQ(run.status, 0) << run.report;
    // The alias file maps a net name to its node in the netlist. The node is lowered because
    // ngspice writes vector names in lower case.
    const std::string mid = lowerCase(nodeOfNet(run.aliases, "MID")), out = lowerCase(nodeOfNet(run.aliases, "OUT"));

    const rawPlot* op = plotNamed(run.plots, "Operating Point");
    ASSERT_NE(op, nullptr) << run.report;
    // The divider puts 4.7 of 14.7 parts of the 10 V supply on MID, about 3.197 V. An operating
    // point has one value, at index 0.
    EXPECT_NEAR(op->values.at("v(" + mid + ")").at(0).real(), 10 * 4.7 / 14.7, 1e-6) << run.report;

    const rawPlot* dc = plotNamed(run.plots, "DC transfer");
    ASSERT_NE(dc, nullptr) << run.report;
    const auto& swept = dc->values.at("v(" + mid + ")");
    ASSERT_EQ(swept.size(), 11u) << run.report;
    // Of the 11 swept points, index 5 is the middle one, where the source is at 5 V and MID at
    // about 1.599 V. The size is asserted first so that the index exists.
    EXPECT_NEAR(swept[5].real(), 5 * 4.7 / 14.7, 1e-6);

    const rawPlot* ac = plotNamed(run.plots, "AC Analysis");
    ASSERT_NE(ac, nullptr) << run.report;
    // 1 kilohm with 159.155 nF gives a corner of about 1000 Hz, so the one percent tolerance
    // allows 10 Hz either way.
    const double expected = 1 / (2 * std::numbers::pi * 1e3 * 159.155e-9);
    EXPECT_NEAR(cornerFrequency(*ac, out), expected, expected * 0.01) << run.report;

    EXPECT_NE(plotNamed(run.plots, "Transient Analysis"), nullptr) << run.report;
}

TEST(AnalogExample, TheHierarchicalNetlistGivesTheFlatNodeVoltages) {
    TSN_REQUIRE_TOOL("ngspice");
    // Two folders keep the second run from overwriting the first one's netlist and alias file.
    tsn::test::TempDir flatWork, hierWork;
    const simulatedExample flat = simulateExample(flatWork, false);
    const simulatedExample hier = simulateExample(hierWork, true);
    EXPECT_EQ(hier.status, 0) << hier.report;
    EXPECT_NE(tsn::test::readFile(hierWork.path() / "analog.net").find(".SUBCKT filter "), std::string::npos)
        << hier.report;
    for (const char* plotName : {"Operating Point", "AC Analysis"}) {
        const rawPlot* a = plotNamed(flat.plots, plotName);
        const rawPlot* b = plotNamed(hier.plots, plotName);
        ASSERT_NE(a, nullptr) << flat.report;
        ASSERT_NE(b, nullptr) << hier.report;
        for (const char* net : {"VIN", "MID", "IN", "OUT"}) {
            // Each run is looked up through its own alias file, since the two formats need not
            // give a net the same node name.
            const auto& va = a->values.at("v(" + lowerCase(nodeOfNet(flat.aliases, net)) + ")");
            const auto& vb = b->values.at("v(" + lowerCase(nodeOfNet(hier.aliases, net)) + ")");
            ASSERT_EQ(va.size(), vb.size()) << net;
            // The values are complex in the AC plot, so the magnitude of the difference also
            // catches a phase error that comparing two magnitudes would miss.
            for (size_t i = 0; i < va.size(); ++i)
                EXPECT_NEAR(std::abs(va[i] - vb[i]), 0.0, 1e-9) << plotName << " " << net << " point " << i << "\n"
                                                                 << hier.report;
        }
    }
}

// The signal-integrity netlist (kind 2) of the design in the hierarchical format: the root's
// element lines and a ".SUBCKT" per child in the ".pnt" netlist, run by ngspice with the node
// voltages of the flat simulator netlist.
TEST(AnalogExample, TheHierarchicalSignalIntegrityNetlistKeepsTheBlocks) {
    TSN_REQUIRE_TOOL("ngspice");
    tsn::test::TempDir flatWork, work;
    const simulatedExample flat = simulateExample(flatWork, false);
    const fs::path file = copyOfAnalog(work);
    vSchedSchematicListMgr designs;
    schematicListMgr* previous = schematicListMgr::install(&designs);
    schematic design;
    ASSERT_EQ(design.load(file.string().c_str()), 0);
    design.netlistHierarchical = 1;
    design.translators.emplace_back("KESTRIN", "DEFAULT"); // the view its blocks name filter.sch in
    translatorDef def("KESTRIN");
    def.kind = nlkind::signalIntegrity;
    def.ext = ".cir";
    netlistRequest request{.def = &def};
    request.timeStamp = 1700000000;
    const int status = design.writeNetlist(request);
    schematicListMgr::install(previous);
    EXPECT_EQ(status, 0) << logText(*design.getMessageLog());
    const std::string netlist = tsn::test::readFile(work.path() / "analog.pnt");
    EXPECT_EQ(netlist.rfind("* Brevane Hierarchical Netlist *\n", 0), 0u) << netlist;
    EXPECT_NE(netlist.find("\n.SUBCKT filter "), std::string::npos) << netlist;
    // The root's elements belong at the top level of the file, so a closing line for the root
    // would mean it had been wrapped in a subcircuit.
    EXPECT_EQ(netlist.find(".ENDS    analog"), std::string::npos) << "the root opened no subcircuit";
    const std::string circuit = tsn::test::readFile(work.path() / "analog.cir");
    EXPECT_NE(circuit.find(".INC \"analog.pnt\""), std::string::npos) << circuit;

    // The program's own text is checked above before this overwrites the file with the form
    // ngspice takes. The circuit file includes the netlist by name, so the converted text has to
    // stand under the same name.
    tsn::test::writeFile(work.path() / "analog.pnt", forNgspice(netlist));
    std::string report;
    const auto plots = simulate(work.path() / "analog.cir", report);
    const rawPlot* a = plotNamed(flat.plots, "Operating Point");
    const rawPlot* b = plotNamed(plots, "Operating Point");
    ASSERT_NE(a, nullptr) << flat.report;
    ASSERT_NE(b, nullptr) << report;
    // This kind of netlist has its aliases in a .pas file, while the flat run's come from the .als
    // file.
    const std::string aliases = tsn::test::readFile(work.path() / "analog.pas");
    for (const char* net : {"VIN", "MID", "IN", "OUT"}) {
        const std::string node = "v(" + lowerCase(nodeOfNet(aliases, net)) + ")";
        // Checked before the at() below, which would throw on a missing node and lose the
        // simulator's report.
        ASSERT_TRUE(b->values.count(node)) << net << "\n" << report;
        EXPECT_NEAR(a->values.at("v(" + lowerCase(nodeOfNet(flat.aliases, net)) + ")").at(0).real(),
                    b->values.at(node).at(0).real(), 1e-9)
            << net;
    }

    // With the design's own extraction (a line on R2's first pin), its parasitics join the root's
    // element lines at the top level, ahead of the subcircuits (their line models come from the
    // extractor's library, which the simulator here does not have).
    tsn::test::writeFile(work.path() / "analog.tln",
                         "*MID\nTLINE R2.1 b len=0.01 r=1 l=2e-7 g=0 c=1e-10\nDEVICE R2.1 dpin=R2.1\n");
    // The list was taken out after the first run and is needed again for the child schematics. The
    // second run reuses the loaded design and the request, and replaces the converted .pnt file
    // with fresh text.
    schematicListMgr::install(&designs);
    const int withLines = design.writeNetlist(request);
    schematicListMgr::install(previous);
    EXPECT_EQ(withLines, 0) << logText(*design.getMessageLog());
    const std::string parasitic = tsn::test::readFile(work.path() / "analog.pnt");
    const size_t lines = parasitic.find("\n** Kestrin Parasitics **\n");
    ASSERT_NE(lines, std::string::npos) << parasitic;
    EXPECT_LT(lines, parasitic.find("\n.SUBCKT filter ")) << parasitic;
    EXPECT_FALSE(fs::exists(work.path() / "analog.ptp"));
}

// The filter block netlisted on its own (kind 7): a ".SUBCKT" in "filter.sub" that a circuit of
// the test's instantiates; ngspice finds the same corner.
TEST(AnalogExample, TheFilterBlockAsASubcircuitFileRunsInNgspice) {
    TSN_REQUIRE_TOOL("ngspice");
    tsn::test::TempDir work;
    copyOfAnalog(work);
    vSchedSchematicListMgr designs;
    schematicListMgr* previous = schematicListMgr::install(&designs);
    schematic block;
    ASSERT_EQ(block.load((work.path() / "filter.sch").string().c_str()), 0);
    block.netlistHierarchical = 1;
    block.translators.emplace_back("ZUDUZI", "DEFAULT");
    translatorDef def = simulatorFormat();
    def.kind = nlkind::simulatorBlock;
    const int status = block.writeNetlistUnrecorded(def);
    schematicListMgr::install(previous);
    EXPECT_EQ(status, 0) << logText(*block.getMessageLog());
    const std::string sub = tsn::test::readFile(work.path() / "filter.sub");
    EXPECT_EQ(sub.rfind("* Brevane Hierarchical Subcircuit *\n", 0), 0u) << sub;
    EXPECT_NE(sub.find(".ENDS    filter\n"), std::string::npos) << sub;

    // The first line is the circuit's title in SPICE. V1 has an AC magnitude of 1, so the voltage
    // at B is directly the filter's gain. The sweep takes 50 points per decade, which puts
    // neighbours a factor of about 1.047 apart, close enough for the interpolated corner to meet
    // the one percent tolerance.
    tsn::test::writeFile(work.path() / "use.cir", "* the filter block in a circuit\n.LIB \"analog.lib\"\n"
                                                  ".INC \"filter.sub\"\nV1 A 0 DC 0 AC 1\nX1 A B filter\n"
                                                  ".ac DEC 50 10 100k\n.END\n");
    std::string report;
    const auto plots = simulate(work.path() / "use.cir", report);
    const rawPlot* ac = plotNamed(plots, "AC Analysis");
    ASSERT_NE(ac, nullptr) << report << sub;
    const double expected = 1 / (2 * std::numbers::pi * 1e3 * 159.155e-9);
    EXPECT_NEAR(cornerFrequency(*ac, "b"), expected, expected * 0.01) << report;
}

// The LVS netlist (kind 6): the root's element lines and a ".SUBCKT" per child, parameters and no
// other command; with the model library and an analysis of the test's it runs in ngspice and
// gives the divider's hand-calculated bias point.
TEST(AnalogExample, TheLvsNetlistHoldsTheElementsAndSubcircuits) {
    TSN_REQUIRE_TOOL("ngspice");
    tsn::test::TempDir work;
    const fs::path file = copyOfAnalog(work);
    vSchedSchematicListMgr designs;
    schematicListMgr* previous = schematicListMgr::install(&designs);
    schematic design;
    ASSERT_EQ(design.load(file.string().c_str()), 0);
    translatorDef def = simulatorFormat();
    def.kind = nlkind::lvs;
    netlistRequest request{.def = &def};
    request.timeStamp = 1700000000;
    const int status = design.writeNetlist(request);
    schematicListMgr::install(previous);
    EXPECT_EQ(status, 0) << logText(*design.getMessageLog());
    const std::string lvs = tsn::test::readFile(work.path() / "analog.lvs");
    EXPECT_EQ(lvs.rfind("* Brevane LVS Netlist *\n", 0), 0u) << lvs;
    EXPECT_NE(lvs.find("\n.SUBCKT filter "), std::string::npos) << lvs;
    EXPECT_NE(lvs.find(".ENDS    filter\n"), std::string::npos) << lvs;
    EXPECT_EQ(lvs.find(".lib"), std::string::npos) << lvs;
    // The example folder brings no .cir file of its own into the copy, so one found here would
    // have come from this run.
    EXPECT_FALSE(fs::exists(work.path() / "analog.cir"));

    // The LVS netlist has no analysis and names no model library, so this wrapper supplies both
    // around it.
    tsn::test::writeFile(work.path() / "lvs.cir", "* the LVS netlist with an analysis\n.LIB \"analog.lib\"\n"
                                                  ".INC \"analog.lvs\"\n.OP\n.END\n");
    std::string report;
    const auto plots = simulate(work.path() / "lvs.cir", report);
    const rawPlot* op = plotNamed(plots, "Operating Point");
    ASSERT_NE(op, nullptr) << report << lvs;
    // The node is looked up by the net's own name, without an alias file.
    ASSERT_TRUE(op->values.count("v(mid)")) << report << lvs;
    EXPECT_NEAR(op->values.at("v(mid)").at(0).real(), 10 * 4.7 / 14.7, 1e-6) << report;
}

// Bad input: the run reports it in the design's log; a run with errors replaces none of the three
// files, and one with warnings writes them.
TEST(AnalogExample, BadInputIsReportedAndNothingIsWrittenHalf) {
    // Each spoil function is called twice: with a null design before the load, to damage files,
    // and with the loaded design after it. A case acts in the call that suits it, or, like the
    // removed library, does no harm when repeated.
    struct {
        const char* what;
        std::function<void(const fs::path& folder, schematic*)> spoil; // the files, then (not null) the design
        int status;         // of the run; -1: any error
        int code;           // a message of the log
        bool written;       // the files were replaced
    } cases[] = {
        {"a part without a simulation model",
         [](const fs::path& folder, schematic* design) {
             if (design)
                 return;
             std::string text = tsn::test::readFile(folder / "analog.sch");
             // The line goes in just ahead of R1's REFDES attribute. If that text is not found,
             // insert throws, so the case cannot pass on an unspoiled file.
             text.insert(text.find("a 0 ap 9 0 0 -4 hln 100 REFDES=R1\n"), "a 0 s 0 0 0 0 hln 100 Model=*NOMODEL*\n");
             tsn::test::writeFile(folder / "analog.sch", text);
         },
         nlcode::warnings, 2525, true},
        {"a model library that is missing", [](const fs::path& folder, schematic*) { fs::remove(folder / "analog.lib"); },
         nlcode::warnings, 2533, true},
        {"an analysis value that is not a number",
         [](const fs::path&, schematic* design) {
             analysisSet set = analogExampleSetups();
             // The space before the unit is what makes the value bad; the save test above uses
             // "10us" without one. The set goes into the loaded design only, and the file stays as
             // it was.
             set.tran.text[1] = "5 ms";
             if (design)
                 designData(*design).analysis.setLines(set.sectionLines());
         },
         2920, 2920, false},
        {"a net name the simulator cannot take",
         [](const fs::path& folder, schematic* design) {
             if (design)
                 return;
             std::string text = tsn::test::readFile(folder / "analog.sch");
             // The replacement has the same nine characters in length but no longer matches the
             // search, so the loop ends once each label is changed.
             for (size_t at; (at = text.find("LABEL=MID")) != std::string::npos;)
                 text.replace(at, 9, "LABEL=M(D");
             tsn::test::writeFile(folder / "analog.sch", text);
         },
         -1, 0, false},
    };
    for (const auto& c : cases) {
        tsn::test::TempDir work;
        const fs::path file = copyOfAnalog(work);
        // Known old content in the three outputs shows afterwards whether the run replaced them.
        for (const char* ext : {".cir", ".net", ".als"})
            tsn::test::writeFile(fs::path(file).replace_extension(ext), "old\n");
        c.spoil(work.path(), nullptr);
        schematic design;
        ASSERT_EQ(design.load(file.string().c_str()), 0) << c.what;
        c.spoil(work.path(), &design);
        const translatorDef def = simulatorFormat();
        netlistRequest request{.def = &def};
        const int status = design.writeNetlist(request);
        const std::string log = logText(*design.getMessageLog());
        // The warnings status is nonzero too, so a case that expects any error has to exclude it
        // as well as 0.
        if (c.status == -1) {
            EXPECT_TRUE(status != 0 && status != nlcode::warnings) << c.what << " " << status << "\n" << log;
        } else {
            EXPECT_EQ(status, c.status) << c.what << "\n" << log;
        }
        if (c.code) {
            // The space after the number keeps a code from matching the front of a longer one. A
            // code of 0 skips this check.
            EXPECT_NE(log.find(std::to_string(c.code) + " "), std::string::npos) << c.what << "\n" << log;
        }
        // The comparison works both ways: with written true none of the three files may still hold
        // the old text, and with false each must hold it, so a partly replaced set fails in either
        // case.
        for (const char* ext : {".cir", ".net", ".als"})
            EXPECT_EQ(tsn::test::readFile(fs::path(file).replace_extension(ext)) == "old\n", !c.written)
                << c.what << " " << ext;
    }
}

// A save that fails at any step leaves the three old files as they were.
TEST(AnalogExample, AFailedSaveLeavesTheOldFiles) {
    // A new folder and a newly loaded design for each step keep one failure from affecting the
    // next.
    for (auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                      platform::AtomicWriteStep::Flush, platform::AtomicWriteStep::Rename}) {
        tsn::test::TempDir work;
        const fs::path file = copyOfAnalog(work);
        for (const char* ext : {".cir", ".net", ".als"})
            tsn::test::writeFile(fs::path(file).replace_extension(ext), "old\n");
        schematic design;
        ASSERT_EQ(design.load(file.string().c_str()), 0);
        const translatorDef def = simulatorFormat();
        netlistRequest request{.def = &def};
        int status = 0;
        {
            // The fault lives only for this block, around the netlist run, and is gone before the
            // files are read back.
            platform::AtomicWriteFault fault(step);
            status = design.writeNetlist(request);
        }
        // The same 2533 is expected whichever step fails. Here it is the status of the run, while
        // for the missing library above it is a message in the log of a run that ends with
        // warnings.
        EXPECT_EQ(status, 2533) << static_cast<int>(step);
        for (const char* ext : {".cir", ".net", ".als"})
            EXPECT_EQ(tsn::test::readFile(fs::path(file).replace_extension(ext)), "old\n") << ext;
    }
}

} // namespace
} // namespace capture::test
