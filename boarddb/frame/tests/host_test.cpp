// A host program's view of the shared library: it links libBoardDb.so alone, points TSN_HOME
// at a fixture tree and runs the calling order of a layout-side program.
#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/geometry.h"
#include "boarddb/lang.h"
#include "boarddb/names.h"
#include "boarddb/units.h"

#include "tsn_test/support.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An install tree with the product folder and the given files copied from the build's data
// tree.
fs::path makeTree(const std::string& name, const std::vector<std::string>& files,
                  const fs::path& built = {}) {
    const fs::path root = fs::path(TSN_TEST_BINARY_DIR) / (name + "." + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path product = root / "Tessarine" / "1.1";
    fs::create_directories(product);
    for (const std::string& file : files)
        fs::copy_file(built / "Tessarine/1.1" / file, product / file);
    return root;
}

} // namespace

TEST(FrameHost, CallingOrderOfALayoutProgram) {
    const std::string built = tsn::test::installRoot().string();
    const fs::path work = fs::path(TSN_TEST_BINARY_DIR) / ("host_work." + std::to_string(getpid()));
    fs::create_directories(work);
    SetWorkFolder(work.c_str());

    // Without the catalogue the binding is refused, and nothing is bound.
    const fs::path emptyTree = makeTree("empty_tree", {});
    setenv("TSN_HOME", emptyTree.c_str(), 1);
    EXPECT_EQ(LangInit("LAYOUT.CTL"), 0);
    EXPECT_EQ(DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "Host"), 0);
    // Without the font as well, and the refusal leaves nothing initialised for the retry.
    const fs::path fontlessTree = makeTree("fontless_tree", {"LAYOUT.CTL", "NimbPCB.ini"}, built);
    setenv("TSN_HOME", fontlessTree.c_str(), 1);
    EXPECT_EQ(DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "Host"), 0);

    const fs::path fullTree = makeTree("host_tree", {"LAYOUT.CTL", "Layout.fnt", "NimbPCB.ini"}, built);
    setenv("TSN_HOME", fullTree.c_str(), 1);
    EXPECT_EQ(ParseArgs("-b \"my board.qel\""), 0);
    EXPECT_STREQ(LoadFilename, "my board.qel");
    EXPECT_EQ(Flags['b' - 'a'], 1);
    EXPECT_EQ(LangInit("LAYOUT.CTL"), 1);
    ASSERT_EQ(DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "Host"), 1);
    EXPECT_EQ(OutMode(0), 1);
    EXPECT_EQ(DebugSync(0, 0), 0);

    EXPECT_EQ(CreateDatabase("untitled.qel"), 1);
    DbInit();
    DbRec rec;
    DbGet(&rec);
    EXPECT_EQ(rec.initialised, 1);
    EXPECT_EQ(rec.modified, 0);
    EXPECT_EQ(rec.placeGrid[0], 6000);
    rec.displayUnit = DisplayMils;
    DbPut(&rec);

    const uint8_t untitled = GetActiveDatabase();
    CreateDatabase("library scratch");
    DbInit();
    EXPECT_EQ(DbCreateUID(), -1);
    const NameId net = NameCreate("NET_CLOCK");
    EXPECT_STREQ(NameStr(net), "NET_CLOCK");
    char ref[16] = "U9";
    NameIncr(ref, 15);
    EXPECT_STREQ(ref, "U10");
    SetActiveDatabase(untitled);
    EXPECT_EQ(NameFind("NET_CLOCK"), 0u); // names belong to their database
    EXPECT_EQ(DbCreateUID(), -1);
    EXPECT_STREQ(BaseToStr(750), "12.5");
    EXPECT_EQ(UiUnitsToBase("12.5", 0), 750);
    EXPECT_EQ(DbCalcAngle(-1, 1), 8100);
    EXPECT_EQ(DistPointPoint(0, 0, 30, 40), 50);
    EXPECT_STREQ(LangStr(21082), "Log file started");

    DeleteNamedDatabase("LIBRARY SCRATCH");
    char name[513];
    GetActiveDatabaseName(name);
    EXPECT_STREQ(name, "untitled.qel");
    DbClose();
    ParseClose();
    setenv("TSN_HOME", built.c_str(), 1);
    std::error_code ec;
    for (const fs::path& folder : {work, emptyTree, fontlessTree, fullTree})
        fs::remove_all(folder, ec);
}
