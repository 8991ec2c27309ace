// The bundled two-level example (examples/twolevel), read from its files and flattened through
// the adapter: its dump is a golden file, the same on every run, and the files the generator
// writes today flatten to the same dump. TSN_UPDATE_EXAMPLE=1 writes the bundled files anew.
#include "capture/netlist_docs/flatten_document.h"

#include "capture/message_log.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"

#include "two_level_files.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace capture::test {
namespace {

namespace fs = std::filesystem;

fs::path bundledExample() { return tsn::test::projectDir() / "examples" / "twolevel"; }

// The example copied into a folder of its own, so that nothing the run does touches the bundle.
fs::path copyOfExample(const tsn::test::TempDir& work) {
    for (const auto& e : fs::directory_iterator(bundledExample()))
        fs::copy_file(e.path(), work.path() / e.path().filename());
    return work.path() / "top.sch";
}

std::string flattenedDump(const fs::path& top, int* status = nullptr) {
    flatDesign d;
    int run = -1;
    messageLog log;
    flattenOptions options;
    options.log = &log;
    EXPECT_EQ(flattenSchematicFile(top.string(), options, d, &run), 0);
    if (status)
        *status = run;
    std::string messages;
    for (const logRecord& r : log.records)
        messages += std::to_string(r.code) + " " + r.text + " @" + r.location + "\n";
    return messages + d.dump();
}

TEST(NetlistDocsExample, TheBundledFilesFlattenToTheGoldenDumpOnEveryRun) {
    if (const char* update = std::getenv("TSN_UPDATE_EXAMPLE"); update && std::string_view(update) == "1") {
        ASSERT_EQ(writeTwoLevelExample(bundledExample().string()), "");
    }
    tsn::test::TempDir work("capture-twolevel-");
    const fs::path top = copyOfExample(work);
    int status = -1;
    const std::string first = flattenedDump(top, &status);
    EXPECT_EQ(status, 0) << first;
    TSN_EXPECT_GOLDEN(first, "golden/two_level_files.txt");
    EXPECT_EQ(flattenedDump(top), first);
}

TEST(NetlistDocsExample, TheGeneratorWritesWhatIsBundled) {
    tsn::test::TempDir work("capture-twolevel-fresh-");
    ASSERT_EQ(writeTwoLevelExample(work.path().string()), "");
    tsn::test::TempDir bundled("capture-twolevel-bundled-");
    EXPECT_EQ(flattenedDump(work.path() / "top.sch"), flattenedDump(copyOfExample(bundled)));
}

} // namespace
} // namespace capture::test
