// The bundled digital example: its XNF netlist, written through the netlist driver, matches the
// golden file; without IMPL and FAMILY the format writes nothing. TSN_UPDATE_EXAMPLE=1 writes
// the bundled schematic anew.
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/translator_def.h"

#include "digital_files.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace capture::test {
namespace {

namespace fs = std::filesystem;

fs::path bundledDigital() { return tsn::test::projectDir() / "examples" / "digital"; }

struct xnfRun {
    int status = 0;
    std::string log;
};

xnfRun netlistDigital(const fs::path& file) {
    xnfRun run;
    vSchedSchematicListMgr designs;
    schematicListMgr* previous = schematicListMgr::install(&designs);
    schematic design;
    if (design.load(file.string().c_str()) != 0) {
        schematicListMgr::install(previous);
        ADD_FAILURE() << "cannot load " << file;
        return run;
    }
    translatorDef def("XILINX");
    def.kind = nlkind::logic;
    def.ext = ".xnf";
    netlistRequest request{.def = &def};
    request.timeStamp = 1700000000; // Tue Nov 14 22:13:20 2023 UTC
    run.status = design.writeNetlist(request);
    for (const logRecord& r : design.getMessageLog()->records)
        run.log += std::to_string(r.code) + " " + r.text + "\n";
    schematicListMgr::install(previous);
    return run;
}

TEST(DigitalExample, TheXnfNetlistMatchesTheGoldenFile) {
    if (const char* update = std::getenv("TSN_UPDATE_EXAMPLE"); update && std::string_view(update) == "1") {
        ASSERT_EQ(writeDigitalExample(bundledDigital().string()), "");
    }
    setenv("TZ", "UTC", 1);
    tzset();
    tsn::test::TempDir work;
    for (const char* name : {"digital.sch", "digital.slb"})
        fs::copy_file(bundledDigital() / name, work.path() / name);
    const xnfRun run = netlistDigital(work.path() / "digital.sch");
    EXPECT_EQ(run.status, 0) << run.log;
    // Every schematic's file goes into the folder named after the top schematic.
    const fs::path xnf = work.path() / "digital" / "digital.xnf";
    const std::string folder = work.path().string();
    TSN_EXPECT_GOLDEN(tsn::test::tryReadFile(xnf).value_or(""), bundledDigital() / "digital.xnf",
                      [&folder](std::string text) {
                          for (size_t at; (at = text.find(folder)) != std::string::npos;)
                              text.replace(at, folder.size(), "<folder>");
                          return text;
                      });
}

TEST(DigitalExample, WithoutImplAndFamilyNothingIsWritten) {
    tsn::test::TempDir work;
    ASSERT_EQ(writeDigitalExample(work.path().string(), false), "");
    const xnfRun run = netlistDigital(work.path() / "digital.sch");
    EXPECT_EQ(run.status, -1) << run.log;
    EXPECT_FALSE(fs::exists(work.path() / "digital" / "digital.xnf"));
}

} // namespace
} // namespace capture::test
