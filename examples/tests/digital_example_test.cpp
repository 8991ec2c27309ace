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
#include <vector>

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

// Every symbol library the suite ships, the examples' and the product's, draws its symbols: a
// body for each, its texts each on a place of its own (read as text by a script of its own).
TEST(ShippedLibraries, EverySymbolHasABodyAndItsTextsStandApart) {
    std::vector<std::string> argv{tsn::test::pythonProgram(),
                                  (tsn::test::projectDir() / "examples/tests/symbol_drawings.py").string()};
    for (const char* folder : {"examples", "data"})
        for (const auto& entry : fs::recursive_directory_iterator(tsn::test::projectDir() / folder))
            if (entry.path().extension() == ".slb")
                argv.push_back(entry.path().string());
    ASSERT_GE(argv.size(), 10u) << "the shipped libraries were not found";
    const tsn::test::ToolResult run = tsn::test::runTool(argv);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// The script finds the pile a library with unplaced texts shows (its own check).
TEST(ShippedLibraries, ASymbolWithoutBodyOrWithPiledTextsIsFound) {
    tsn::test::TempDir work;
    const fs::path lib = work.path() / "piled.slb";
    tsn::test::writeFile(lib, "*version 16.6 0\n@index\nsymloc G 0 10\n*symbol G\nd \n@type p\n@attributes\n"
                              "a 0 sp 9 0 0 0 hln 100 REFDES=U?\na 0 sp 11 0 0 0 hln 100 PART=G\n@pins\n"
                              "p 2 2 2 hln 100 A z 0 0 h\n@graphics 60 40 0 0 10\n");
    const tsn::test::ToolResult run = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::projectDir() / "examples/tests/symbol_drawings.py").string(),
         lib.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("G: no graphics"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("REFDES and PART both at 0,0"), std::string::npos) << run.output;
}

} // namespace
} // namespace capture::test
