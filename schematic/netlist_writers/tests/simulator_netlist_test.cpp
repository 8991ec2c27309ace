// The flat simulator writer over the sample design, with simulation templates on its parts.
#include "capture/message_log.h"
#include "capture/netlist/alias_mapper.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist_writers/pld_netlist.h"
#include "capture/netlist_writers/simulator_netlist.h"
#include "capture/probe_marker.h"
#include "capture/simulation/analysis_set.h"

#include "writer_test_design.h"
#include "platform/atomic_file.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tsn_test/support.h>

namespace capture {
namespace {

namespace fs = std::filesystem;
using writertest::sampleDesign;

struct simulatorBench {
    tsn::test::TempDir dir;
    sampleDesign design{dir.path().string()};
    messageLog log;
    analysisSet analysis;
    translatorDef def{"ZUDUZI"};

    simulatorBench() {
        def.kind = 1;
        def.ext = ".cir";
        netlistLog::instance().begin(&log);
    }
    ~simulatorBench() { netlistLog::instance().clear(); }

    int run(simulatorWriterSettings settings, std::string* circuit = nullptr, std::string* netlist = nullptr,
            const std::function<void(flatDesign&)>& adjust = {}) {
        flatDesign flat;
        flattenOptions options;
        options.kind = 1;
        options.log = &log;
        flattenDesign(design.source.root(), options, flat);
        if (adjust)
            adjust(flat);
        settings.designPath = design.path();
        settings.analysis = &analysis;
        settings.timeStamp = 1700000000;
        zuduziNetlist writer(def, std::move(settings));
        const int status = writer.writeNetlist(flat);
        if (circuit)
            *circuit = writer.circuitText();
        if (netlist)
            *netlist = writer.netlistText();
        return status;
    }
    std::string codes() const {
        std::string text;
        for (const logRecord& r : log.records)
            text += std::to_string(r.code) + " " + r.text + "\n";
        return text;
    }
};

TEST(SimulatorNetlist, TemplatesCommandsAndMultiDeviceSubcircuits) {
    simulatorBench bench;
    bench.design.r1->attr("TEMPLATE", "R^@REFDES %1 %2 1k\nC^@REFDES %2 0 1n");
    bench.design.c1->attr("SIM", ".model CMOD C");
    bench.design.u1a->attr("Model", "*NOMODEL*");
    bench.design.u1b->attr("Model", "*IGNORE*");
    simulatorWriterSettings settings;
    settings.templateList = "SIM, TEMPLATE";
    std::string circuit, netlist;
    EXPECT_EQ(bench.run(settings, &circuit, &netlist), 0) << bench.codes();
    // A command goes to the circuit file; the multi-device part becomes one instance and a
    // subcircuit at the end of the netlist.
    EXPECT_NE(circuit.find("\n.model         CMOD C\n"), std::string::npos) << circuit;
    EXPECT_NE(netlist.find("X_R1    OUT "), std::string::npos) << netlist;
    EXPECT_NE(netlist.find(".subckt design_R1 1 2 "), std::string::npos) << netlist;
    EXPECT_NE(netlist.find(".ends design_R1"), std::string::npos) << netlist;
    EXPECT_NE(bench.codes().find("2525 Part 'U1A' does not have a simulation model"), std::string::npos)
        << bench.codes();
    EXPECT_NE(bench.codes().find("2531 Part 'J1'"), std::string::npos) << bench.codes();
    EXPECT_EQ(bench.codes().find("U1B"), std::string::npos) << bench.codes();
    EXPECT_TRUE(tsn::test::tryReadFile(fs::path(bench.design.path()).replace_extension(".net")).has_value());

    // Without generated subcircuits the part is written line by line.
    simulatorBench plain;
    plain.design.r1->attr("TEMPLATE", "R^@REFDES %1 %2 1k\nC^@REFDES %2 0 1n");
    simulatorWriterSettings off;
    off.multiDeviceSubcircuits = false;
    plain.run(off, nullptr, &netlist);
    EXPECT_EQ(netlist.find(".subckt"), std::string::npos) << netlist;
    EXPECT_NE(netlist.find("C_R1"), std::string::npos) << netlist;
}

// The markers' probes are written in the simulator's names, as the schematic's probe names
// give them: a plain node between N( and ), a two-node voltage as two voltages, each member of a
// bus; a probe of a name the netlist does not hold is left out.
TEST(SimulatorNetlist, MarkerProbesAreWrittenInTheSimulatorsNames) {
    simulatorBench bench;
    bench.design.r1->attr("TEMPLATE", "R^@REFDES %1 %2 1k");
    bench.analysis.viewer.collectionMask = 0x444440; // every category, at markers only
    std::string circuit;
    const auto markers = [](flatDesign& flat) {
        for (const char* probe : {"OUT", "V(OUT)", "V(OUT,MID)", "{OUT,MID}", "NOWHERE", "V(NOWHERE)"})
            flat.context.markers.push_back(probeMarker{probe, "", 0, ""});
    };
    EXPECT_EQ(bench.run({}, &circuit, nullptr, markers), 0) << bench.codes();
    std::vector<std::string> probes;
    std::istringstream lines(circuit);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(".ulvic ", 0) == 0)
            probes.push_back(line);
    EXPECT_EQ(probes, (std::vector<std::string>{".ulvic N(OUT) ", ".ulvic V([OUT]) ",
                                                ".ulvic V([OUT]) V([MID]) ", ".ulvic N(OUT) N(MID) "}))
        << circuit;
}

TEST(SimulatorNetlist, OneOptimizerParameterPartWritesTheParameterFile) {
    simulatorBench bench;
    for (fixture::memItem* part : {bench.design.r1, bench.design.c1})
        part->attr("part", "OPTPARAM").attr("name1", "RLOAD").attr("initval1", "1k").attr("curval1", "2k");
    std::string circuit;
    EXPECT_EQ(bench.run({}, &circuit), 0) << bench.codes();
    EXPECT_NE(circuit.find(".INC \"design.par\""), std::string::npos) << circuit;
    EXPECT_EQ(tsn::test::readFile(fs::path(bench.design.path()).replace_extension(".par")),
              "* Optimizer Parameters *\n\n.param RLOAD = 1k\n");
    EXPECT_NE(bench.codes().find("2448 "), std::string::npos) << bench.codes();
}

// The alias, netlist and circuit files go together: a failure while any of them is staged (a
// full disk on the second or third) is reported and leaves every old file as it was.
TEST(SimulatorNetlist, AFailedSaveLeavesEveryOldFile) {
    const struct {
        platform::AtomicWriteStep step;
        int skip;
    } cases[] = {{platform::AtomicWriteStep::Create, 2}, {platform::AtomicWriteStep::Write, 1},
                 {platform::AtomicWriteStep::Write, 2},  {platform::AtomicWriteStep::Flush, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.step) * 10 + c.skip);
        simulatorBench bench;
        std::vector<fs::path> files;
        for (const char* ext : {".als", ".net", ".cir"}) {
            files.push_back(fs::path(bench.design.path()).replace_extension(ext));
            tsn::test::writeFile(files.back(), std::string("old ") + ext);
        }
        const platform::AtomicWriteFault fault(c.step, c.skip);
        EXPECT_EQ(bench.run({}), simcode::cannotOpen) << bench.codes();
        EXPECT_EQ(fault.fired(), 1);
        EXPECT_NE(bench.codes().find("2533 "), std::string::npos) << bench.codes();
        for (const fs::path& file : files)
            EXPECT_EQ(tsn::test::readFile(file), "old " + file.extension().string());
    }
}

TEST(SimulatorNetlist, EquivalentNodesAreWrittenAsEqualLinesBrokenAtBlanks) {
    std::string out;
    zuduziNetlist::writeEquivalentNodes(out, {});
    EXPECT_EQ(out, "");

    // 300 characters, a blank after every 19 letters.
    std::string longGroup;
    for (int i = 0; longGroup.size() < 300; ++i)
        longGroup += std::string(19, static_cast<char>('A' + i % 26)) + " ";
    longGroup.pop_back();
    zuduziNetlist::writeEquivalentNodes(out, {"0 GND AGND", longGroup, std::string(200, 'X')});
    std::istringstream lines(out);
    std::string line, joined;
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    ASSERT_GE(all.size(), 6u) << out;
    EXPECT_EQ(all[1], "** Equivalent nodes **");
    EXPECT_EQ(all[2], ".equal 0 GND AGND");
    ASSERT_EQ(all[3].rfind(".equal ", 0), 0u);
    EXPECT_LE(all[3].size(), 125u) << all[3];
    EXPECT_GT(all[3].size(), 100u) << all[3];
    joined = all[3].substr(7);
    size_t i = 4;
    for (; i < all.size() && all[i].rfind("+", 0) == 0; ++i) {
        EXPECT_LE(all[i].size(), 131u) << all[i];
        joined += " " + all[i].substr(1);
    }
    EXPECT_EQ(joined, longGroup);
    // A text without a blank is written whole.
    ASSERT_LT(i, all.size());
    EXPECT_EQ(all[i], ".equal " + std::string(200, 'X'));
}

// A block implemented by an FPGA library is instantiated from the model the FPGA tools make of
// its implementation, included beside it, and listed for them.
TEST(SimulatorNetlist, FpgaBlocksBecomeInstancesOfTheirImplementationModels) {
    simulatorBench bench;
    std::vector<implementationEntry> entries;
    simulatorWriterSettings settings;
    settings.implementations = &entries;
    const std::string implementation = (bench.dir.path() / "counter.xnf").string();
    std::string netlist;
    EXPECT_EQ(bench.run(settings, nullptr, &netlist, [&](flatDesign& flat) {
        for (auto& part : flat.parts.parts)
            if (part->attribute("refdes").value_or("") == "U1A") {
                part->flags = (part->flags & ~partflag::packaged) | partflag::fpga | partflag::expandedNoLibver;
                part->implementation = implementation;
                part->attrs.emplace_back("IMPL", std::string("XC4000"));
            }
    }), 0) << bench.codes();
    EXPECT_NE(netlist.find(" counter"), std::string::npos) << netlist;
    EXPECT_NE(netlist.find(".INC \"" + (bench.dir.path() / "counter.sub").string() + "\""), std::string::npos)
        << netlist;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].implementation, "XC4000");
    EXPECT_EQ(entries[0].file, implementation);

    // A schematic implemented by an FPGA library includes its own model.
    simulatorBench whole;
    simulatorWriterSettings fpga;
    std::vector<implementationEntry> own;
    fpga.implementations = &own;
    fpga.schematicFpga = true;
    fpga.schematicImplementation = "XC4000";
    whole.run(fpga, nullptr, &netlist);
    EXPECT_NE(netlist.find(".INC \"" + (whole.dir.path() / "design.sub").string() + "\""), std::string::npos)
        << netlist;
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].implementation, "XC4000");
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The two gates of the sample as blocks implemented by the DSL procedure NANDS beside the design.
void makeNandsPld(simulatorBench& bench) {
    tsn::test::writeFile(bench.dir.path() / "nands.dsl", "PROCEDURE NANDS ( INPUT IN1, IN2 ; OUTPUT OUT ) ;\nEND NANDS;\n");
    for (fixture::memItem* gate : {bench.design.u1a, bench.design.u1b}) {
        gate->attr("IMPL", "nands.dsl").attr("PLMODEL", "NANDS").attr("TEMPLATE", "X^@REFDES %IN1 %IN2 %OUT NAND");
        gate->pinList[0].erc = gate->pinList[1].erc = 'i';
        gate->pinList[2].erc = 'o';
    }
}

// PLD parts (here blocks implemented by a DSL procedure) get no element line: the PLD device
// stands for them, and the EDIF and signature files are written beside the design.
TEST(SimulatorNetlist, PldPartsBecomeOneDeviceWithItsEdifAndSignatureFiles) {
    simulatorBench bench;
    makeNandsPld(bench);
    bench.design.r1->attr("TEMPLATE", "R^@REFDES %1 %2 1k");
    std::string netlist;
    std::string dump;
    EXPECT_EQ(bench.run({}, nullptr, &netlist, [&dump](flatDesign& f) { dump = f.dump(); }), 0) << bench.codes();
    // IN and OUT leave the PLD; MID and EN stay inside it.
    EXPECT_NE(netlist.find("\n\n** ZELVO device**\nUPL ZELVO(2) $G_DPWR $G_DGND\n+ IN\n+ OUT\n+ IN\n+ OUT\n"
                           "+ DATABASE = \"design\"\n+ IO_LEVEL = 0\n+ MNTYMXDLY = 0\n"),
              std::string::npos)
        << netlist;
    EXPECT_EQ(netlist.find("NAND\n"), std::string::npos) << netlist;
    const fs::path base = bench.design.path();
    const std::string edf = tsn::test::readFile(fs::path(base).replace_extension(".edf"));
    EXPECT_EQ(edf.rfind("(edif &design\n (edifVersion 2 0 0)\n", 0), 0u) << edf;
    EXPECT_NE(edf.find("  (cell &NANDS (cellType GENERIC)\n   (userData sourceFile (string \"" +
                       (bench.dir.path() / "nands").string() +
                       "\"))\n   (view &NANDS (viewType NETLIST)\n    (interface\n"
                       "     (port &IN1 (direction input))\n     (port &IN2 (direction input))\n"
                       "     (port &OUT (direction output))\n    )\n"),
              std::string::npos)
        << edf;
    // A net inside the PLD joins the two instances; one that leaves it also joins the design's port.
    EXPECT_NE(edf.find("     (net &IN\n      (joined\n       (portRef &IN1\n        (instanceRef &U1A)\n       )\n"
                       "       (portRef &IN)\n      )\n     )\n"),
              std::string::npos)
        << edf;
    EXPECT_NE(edf.find("     (instance &U1A (viewRef &NANDS (cellRef &NANDS)))\n"), std::string::npos) << edf;
    EXPECT_NE(edf.find(" (design &design (cellRef &design (libraryRef KXLDESIGN)))\n)\n"), std::string::npos) << edf;
    const std::string cnl = tsn::test::readFile(fs::path(base).replace_extension(".cnl"));
    EXPECT_NE(cnl.find("@dslfiles\nnands.dsl\nnands.dsl\n@signatures\n"), std::string::npos) << cnl;
    EXPECT_NE(cnl.find("@parttypes\nNANDS(nands.dsl) U1\n"), std::string::npos) << cnl;

    // The same design again: the signature is unchanged.
    simulatorBench again;
    makeNandsPld(again);
    tsn::test::writeFile(fs::path(again.design.path()).replace_extension(".cnl"), "# earlier run\n" + cnl);
    flatDesign flat;
    flattenOptions options;
    options.kind = 1;
    options.log = &again.log;
    flattenDesign(again.design.source.root(), options, flat);
    simulatorWriterSettings settings;
    settings.designPath = again.design.path();
    zuduziNetlist writer(again.def, settings);
    writer.writeNetlist(flat);
    ASSERT_NE(writer.pldFiles(), nullptr);
    EXPECT_FALSE(writer.pldFiles()->changed);
}

// A block schematic netlisted flat: its interface ports become ".EXTERNAL" lines, which must name
// the nodes its element lines use for those nets, the nodes the alias file gives the nets.
TEST(SimulatorNetlist, ExternalLinesNameTheNodesOfTheElementLines) {
    simulatorBench bench;
    bench.design.page->connect(bench.design.page->port('h', "IN", 'i'), 0, *bench.design.j1, 0);
    bench.design.page->connect(bench.design.page->port('h', "OUT", 'o'), 0, *bench.design.r1, 0);
    bench.design.j1->attr("TEMPLATE", "R^@REFDES %IN %GND 1k");
    bench.design.r1->attr("TEMPLATE", "R^@REFDES %1 %2 1k");
    std::string netlist;
    ASSERT_EQ(bench.run({}, nullptr, &netlist), 0) << bench.codes();

    std::set<std::string> elementNodes;
    std::map<std::string, std::string> external; // node -> direction
    std::istringstream lines(netlist);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first, second, third;
        words >> first >> second >> third;
        if (first == ".EXTERNAL")
            external[third] = second;
        else if (first.rfind("R_", 0) == 0)
            elementNodes.insert({second, third});
    }
    EXPECT_EQ(external.size(), 2u) << netlist;
    aliasMapper aliases;
    ASSERT_TRUE(aliases.openAliasFile(fs::path(bench.design.path()).replace_extension(".als").string(), "r"));
    for (const auto& [net, direction] : {std::pair{"IN", "INPUT"}, std::pair{"OUT", "OUTPUT"}}) {
        const std::optional<std::string> node = aliases.mapNodeName(net);
        ASSERT_TRUE(node.has_value()) << net;
        EXPECT_EQ(external[*node], direction) << net << " is " << *node << "\n" << netlist;
        EXPECT_TRUE(elementNodes.count(*node)) << *node << "\n" << netlist;
    }
}

// Packaged gates implemented by the synthesis program (IMPL=ZELVO) are PLD parts, not blocks:
// no child schematic is looked for, and the device and the cell of their model are written.
TEST(SimulatorNetlist, PackagedPldPartsAreNotTakenAsBlocks) {
    simulatorBench bench;
    for (fixture::memItem* gate : {bench.design.u1a, bench.design.u1b}) {
        gate->attr("IMPL", "ZELVO").attr("PLMODEL", "NAND2");
        gate->pinList[0].erc = gate->pinList[1].erc = 'i';
        gate->pinList[2].erc = 'o';
    }
    bench.design.r1->attr("TEMPLATE", "R^@REFDES %1 %2 1k");
    std::string netlist;
    EXPECT_EQ(bench.run({}, nullptr, &netlist), 0) << bench.codes();
    EXPECT_EQ(bench.codes().find("2500"), std::string::npos) << bench.codes();
    EXPECT_NE(netlist.find("\n\n** ZELVO device**\nUPL ZELVO(2) $G_DPWR $G_DGND\n+ IN\n+ OUT\n"),
              std::string::npos)
        << netlist;
    const fs::path base = bench.design.path();
    const std::string edf = tsn::test::readFile(fs::path(base).replace_extension(".edf"));
    EXPECT_NE(
        edf.find("  (cell &NAND2 (cellType GENERIC)\n   (view &NAND2 (viewType NETLIST)\n    (interface\n"
                 "     (port &IN1 (direction input))\n"),
        std::string::npos)
        << edf;
    EXPECT_NE(tsn::test::readFile(fs::path(base).replace_extension(".cnl")).find("@parttypes\nNAND2    U1\n"),
              std::string::npos);
}

// A PLD whose type has no cell name, or whose procedure is not in its DSL file, fails the run
// (2402) and nothing is written; a PLD part without PKGREF is named by its REFDES, with a warning.
TEST(PldNetlist, BadPldPartsAreReportedAndNothingIsWritten) {
    struct pldCase {
        const char* what;
        std::function<void(simulatorBench&)> spoil;
        int status, code;
        bool written;
    };
    const pldCase cases[] = {
        {"no PLMODEL",
         [](simulatorBench& b) {
             for (fixture::memItem* gate : {b.design.u1a, b.design.u1b})
                 gate->attr("PLMODEL", "");
         },
         pldcode::error, pldcode::missingPlmodel, false},
        {"a procedure the DSL file lacks",
         [](simulatorBench& b) { tsn::test::writeFile(b.dir.path() / "nands.dsl", "PROCEDURE OTHER ( INPUT A ) ;\n"); },
         pldcode::error, pldcode::noProcedure, false},
        {"a DSL file that is missing", [](simulatorBench& b) { fs::remove(b.dir.path() / "nands.dsl"); },
         pldcode::error, pldcode::noDslFile, false},
        {"no PKGREF",
         [](simulatorBench& b) {
             for (fixture::memItem* gate : {b.design.u1a, b.design.u1b})
                 gate->attr("PKGREF", "");
         },
         nlcode::warnings, pldcode::noPkgref, true},
    };
    for (const pldCase& c : cases) {
        simulatorBench bench;
        makeNandsPld(bench);
        c.spoil(bench);
        EXPECT_EQ(bench.run({}), c.status) << c.what << "\n" << bench.codes();
        EXPECT_NE(bench.codes().find(std::to_string(c.code) + " "), std::string::npos) << c.what << "\n" << bench.codes();
        EXPECT_EQ(fs::exists(fs::path(bench.design.path()).replace_extension(".edf")), c.written) << c.what;
        EXPECT_EQ(fs::exists(fs::path(bench.design.path()).replace_extension(".net")), c.written) << c.what;
    }
}

TEST(PldNetlist, DslProceduresAndSignatureComparison) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir.path() / "logic.dsl", "\" a counter\n"
                                                   "PROCEDURE other ( INPUT x ) ;\n"
                                                   "COMP_OFF PROCEDURE hidden ( INPUT y ) COMP_ON\n"
                                                   "PROCEDURE\n"
                                                   "  counter ( INPUT clk, rst ;\n"
                                                   "            OUTPUT q[0..3] ; OUTPUT oe ENABLED_BY rst ;\n"
                                                   "            BIPUT d \" data\n"
                                                   "          ) ;\n");
    dslFileReader reader;
    std::vector<dslPort> ports;
    EXPECT_EQ(reader.procedurePorts(dir.path() / "logic.dsl", "COUNTER", ports), 0);
    std::string got;
    for (const dslPort& p : ports)
        got += p.spec + ":" + p.type + " ";
    EXPECT_EQ(got, "clk:i rst:i q[0..3]:o oe:h d:b ");
    ports.clear();
    EXPECT_EQ(reader.procedurePorts(dir.path() / "logic.dsl", "hidden", ports), 3406);
    EXPECT_EQ(reader.procedurePorts(dir.path() / "none.dsl", "counter", ports), 2439);

    EXPECT_FALSE(textFilesDiffer("A\n\n# note\nb\n", "a\r\nB\n"));
    EXPECT_TRUE(textFilesDiffer("A\nB\n", "A\n"));
    EXPECT_TRUE(textFilesDiffer("A\nB\n", "A\nC\n"));
}

} // namespace
} // namespace capture
