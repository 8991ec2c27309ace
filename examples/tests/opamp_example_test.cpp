// The bundled op-amp example, drawn from the shipped sample library alone: its simulator netlist
// runs in ngspice (batch mode) with the gain the resistors set. TSN_UPDATE_EXAMPLE=1 writes the
// bundled schematic anew.
#include "capture/cfg_keys.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/translator_def.h"

#include "ngspice_run.h"
#include "opamp_files.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace capture::test {
namespace {

namespace fs = std::filesystem;

// The library path of an install for the time of a test.
struct installLibraryPath {
    std::string saved = cfg::LIBPATH.c_str();
    installLibraryPath() { cfg::LIBPATH.set(sampleLibraryFolder().string().c_str()); }
    ~installLibraryPath() { cfg::LIBPATH.set(saved.c_str()); }
};

TEST(OpampExample, TheInvertingAmplifierOfTheSampleLibrarySimulatesInNgspice) {
    installLibraryPath paths;
    const fs::path bundled = tsn::test::projectDir() / "examples" / "opamp";
    if (const char* update = std::getenv("TSN_UPDATE_EXAMPLE"); update && std::string_view(update) == "1") {
        ASSERT_EQ(writeOpampExample(bundled.string()), "");
    }
    TSN_REQUIRE_TOOL("ngspice");
    tsn::test::TempDir work;
    fs::copy_file(bundled / "opamp.sch", work.path() / "opamp.sch");
    schematic design;
    ASSERT_EQ(design.load((work.path() / "opamp.sch").string().c_str()), 0);
    const translatorDef def = simulatorFormat();
    netlistRequest request{.def = &def};
    request.timeStamp = 1700000000;
    const int status = design.writeNetlist(request);
    std::string report;
    const auto plots = simulate(work.path() / "opamp.cir", report);
    report = logText(*design.getMessageLog()) + report;
    EXPECT_EQ(status, 0) << report;
    const std::string aliases = tsn::test::readFile(work.path() / "opamp.als");
    const auto node = [&](const char* net) { return "v(" + lowerCase(nodeOfNet(aliases, net)) + ")"; };

    const rawPlot* op = plotNamed(plots, "Operating Point");
    ASSERT_NE(op, nullptr) << report;
    EXPECT_NEAR(op->values.at(node("OUT")).at(0).real(), -1.0, 1e-3) << report; // -R2/R1 * 0.1 V
    EXPECT_NEAR(op->values.at(node("INV")).at(0).real(), 0.0, 1e-4) << "the virtual ground";
    EXPECT_NEAR(op->values.at(node("VCC")).at(0).real(), 15.0, 1e-9);

    const rawPlot* ac = plotNamed(plots, "AC Analysis");
    ASSERT_NE(ac, nullptr) << report;
    const auto& gain = ac->values.at(node("OUT"));
    ASSERT_FALSE(gain.empty());
    EXPECT_NEAR(std::abs(gain.front()), 10.0, 1e-2) << report;
}

} // namespace
} // namespace capture::test
