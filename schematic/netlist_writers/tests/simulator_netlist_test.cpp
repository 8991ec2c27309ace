// The flat simulator writer over the sample design, with simulation templates on its parts.
#include "capture/message_log.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist_writers/simulator_netlist.h"
#include "capture/simulation/analysis_set.h"

#include "writer_test_design.h"

#include <gtest/gtest.h>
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

    int run(simulatorWriterSettings settings, std::string* circuit = nullptr, std::string* netlist = nullptr) {
        flatDesign flat;
        flattenOptions options;
        options.kind = 1;
        options.log = &log;
        flattenDesign(design.source.root(), options, flat);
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

} // namespace
} // namespace capture
