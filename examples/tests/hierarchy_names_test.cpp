// Names inside the instances of a block: two filters in a chain netlisted flat and by hierarchy.
// The analysis set-ups and the alias file name a net, an interface net and a part inside each
// instance; ngspice's bias point at the node the alias file gives equals the hand calculation in
// both forms.
#include "capture/netlist/alias_mapper.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"

#include "analog_files.h"
#include "ngspice_run.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <filesystem>

namespace capture::test {
namespace {

namespace fs = std::filesystem;

struct chainRun {
    int status = -1;
    std::vector<rawPlot> plots;
    std::string report;
};

chainRun netlistChain(const tsn::test::TempDir& work, bool hierarchical, bool withBlock = true) {
    chainRun run;
    analysisSet setups;
    setups.incl.libraries.push_back("analog.lib");
    setups.tf = {true, 1, "V(X2.MID)", "V1"};
    if (const std::string failed = writeFilterChain(work.path().string(), setups); !failed.empty()) {
        ADD_FAILURE() << failed;
        return run;
    }
    if (!withBlock)
        fs::remove(work.path() / "filter.sch");
    vSchedSchematicListMgr designs;
    schematicListMgr* previous = schematicListMgr::install(&designs);
    schematic design;
    if (design.load((work.path() / "chain.sch").string().c_str()) == 0) {
        design.netlistHierarchical = hierarchical ? 1 : 0;
        const translatorDef def = simulatorFormat();
        netlistRequest request{.def = &def};
        request.timeStamp = 1700000000;
        run.status = design.writeNetlist(request);
        run.report = logText(*design.getMessageLog());
    } else {
        ADD_FAILURE() << "cannot load chain.sch";
    }
    schematicListMgr::install(previous);
    if (!withBlock)
        return run;
    std::string ngspice;
    run.plots = simulate(work.path() / "chain.cir", ngspice);
    run.report +=
        ngspice + "\n--- aliases\n" + tsn::test::tryReadFile(work.path() / "chain.als").value_or("");
    return run;
}

// The node inside the brackets of a translated voltage ("V([X_X2.MID])").
std::string bracketed(const std::string& translated) {
    const size_t open = translated.find('['), close = translated.find(']');
    return open == std::string::npos || close == std::string::npos
               ? translated
               : translated.substr(open + 1, close - open - 1);
}

TEST(AnalogExample, NetsAndPartsInsideEachInstanceAreNamedFlatAndByHierarchy) {
    TSN_REQUIRE_TOOL("ngspice");
    for (const bool hierarchical : {false, true}) {
        SCOPED_TRACE(hierarchical ? "hierarchical" : "flat");
        tsn::test::TempDir work;
        const chainRun run = netlistChain(work, hierarchical);
        EXPECT_EQ(run.status, 0) << run.report;
        aliasMapper aliases;
        ASSERT_TRUE(aliases.openAliasFile((work.path() / "chain.als").string(), "r")) << run.report;
        const rawPlot* op = plotNamed(run.plots, "Operating Point");
        ASSERT_NE(op, nullptr) << run.report;

        // A net inside each instance and the chain's own nets; by hierarchy also the interface
        // nets seen from inside, which are the nodes the instance's pins meet.
        const struct {
            const char* net;
            double volts;
            bool bothForms;
        } nodes[] = {{"X1.MID", 8, true},  {"X2.MID", 4, true}, {"A", 6, true},      {"B", 2, true},
                     {"X1.OUT", 6, false}, {"X2.IN", 6, false}, {"X2.OUT", 2, false}};
        for (const auto& n : nodes) {
            if (!hierarchical && !n.bothForms)
                continue;
            std::string translated;
            ASSERT_EQ(aliases.mapExpression(std::string("V(") + n.net + ")", translated), 0)
                << n.net << run.report;
            const std::string node = "v(" + lowerCase(bracketed(translated)) + ")";
            ASSERT_TRUE(op->values.count(node)) << n.net << " is " << node << "\n" << run.report;
            EXPECT_NEAR(op->values.at(node).at(0).real(), n.volts, 1e-6) << n.net << " is " << node;
        }
        // A part inside the second instance is a device of its own.
        std::string r3, r3OfFirst;
        EXPECT_EQ(aliases.mapExpression("I(X2.R3)", r3), 0) << run.report;
        EXPECT_EQ(aliases.mapExpression("I(X1.R3)", r3OfFirst), 0) << run.report;
        EXPECT_NE(r3, r3OfFirst);

        // The transfer function the set-up asks for, from V1 to X2's MID: 4 V of 10.
        const rawPlot* tf = plotNamed(run.plots, "Transfer Function");
        ASSERT_NE(tf, nullptr) << run.report;
        ASSERT_TRUE(tf->values.count("v(Transfer_function)")) << run.report;
        EXPECT_NEAR(tf->values.at("v(Transfer_function)").at(0).real(), 0.4, 1e-9) << run.report;
    }
}

// Without the block's schematic the run fails with 2500, and the analysis still has its names
// checked against the alias file (which stays readable: the instances' subcircuit has an empty
// block), rather than the file being reported unreadable.
TEST(AnalogExample, AMissingBlockFailsTheHierarchicalRunWithItsOwnMessages) {
    tsn::test::TempDir work;
    const chainRun run = netlistChain(work, true, false);
    EXPECT_EQ(run.status, 2500) << run.report;
    EXPECT_NE(run.report.find("2500 Cannot find subschematic"), std::string::npos) << run.report;
    EXPECT_NE(run.report.find("2407 "), std::string::npos) << run.report;
    EXPECT_EQ(run.report.find("2533 "), std::string::npos) << run.report;
    EXPECT_FALSE(fs::exists(work.path() / "chain.als"));
}

} // namespace
} // namespace capture::test
