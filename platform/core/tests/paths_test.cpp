/*
 * Checks the mapping between stored backslash paths and native ones, the search that ignores case,
 * and the install root.
 */
#include "platform/paths.h"
#include "tsn_test/support.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace platform;

TEST(Paths, StoredPathsBecomeNative) {
    // A drive letter is dropped whether or not a slash follows, so "d:board.qel" becomes a
    // relative path.
    struct Case {
        const char* stored;
        const char* native;
    } cases[] = {
        {"C:\\Tessarine\\1.1\\NimbPCB.ini", "/Tessarine/1.1/NimbPCB.ini"},
        {"lib/parts\\a.slb", "lib/parts/a.slb"},
        {"d:board.qel", "board.qel"},
        {"/home/u/x.sch", "/home/u/x.sch"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toNativePath(c.stored).string(), c.native) << c.stored;
    // The way back adds no drive letter.
    EXPECT_EQ(toStoredPath("/a/b.sch"), "\\a\\b.sch");
}

TEST(Paths, MissingNamesAreFoundIgnoringCase) {
    tsn::test::TempDir dir("platform-test-");
    std::filesystem::create_directories(dir / "Library" / "Parts");
    tsn::test::writeFile(dir / "Library" / "Parts" / "Resistors.SLB", "");
    // Folders and file name all differ in case from those on disk, and the result carries the real
    // spelling.
    auto found = resolveIgnoringCase(dir / "LIBRARY" / "parts" / "resistors.slb");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, dir / "Library" / "Parts" / "Resistors.SLB");
    EXPECT_EQ(findStoredPath(toStoredPath(dir / "library" / "PARTS" / "resistors.slb")), found);
    EXPECT_FALSE(resolveIgnoringCase(dir / "library" / "nothing.slb"));
}

TEST(Paths, InstallRootFollowsTsnHome) {
    const char* saved = std::getenv("TSN_HOME");
    // Copied because setenv may invalidate the pointer from getenv.
    std::string keep = saved ? saved : "";
    ::setenv("TSN_HOME", "/opt/somewhere", 1);
    EXPECT_EQ(installRoot(), "/opt/somewhere");
    ::unsetenv("TSN_HOME");
    EXPECT_FALSE(installRoot().empty());
    // If the variable was not set before, it stays unset.
    if (saved)
        ::setenv("TSN_HOME", keep.c_str(), 1);
}
