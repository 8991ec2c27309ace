// The flat simulator writer over the sample design, with simulation templates on its parts.
#include "capture/message_log.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist_writers/simulator_netlist.h"
#include "capture/simulation/analysis_set.h"

#include "writer_test_design.h"

#include <gtest/gtest.h>
#include <functional>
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
