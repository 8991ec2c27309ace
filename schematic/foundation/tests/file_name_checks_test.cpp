/*
 * Checks the rules for file names, the creation of temporary files and the search for a file along
 * folder lists. Paths pass between the functions in their stored form with backslashes, while the
 * test prepares real folders and converts their names. Most results are a flag or an error number,
 * with the path itself returned through an argument.
 */
#include "capture/file_errors.h"
#include "capture/path_search.h"
#include "capture/zfile.h"
#include "capture/zpath.h"

#include "platform/paths.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <set>

using namespace capture;

TEST(FileNameChecks, ComponentRulesPerKind) {
    // One row is a kind of rule set, a path and the expected outcome. Kind 0 refuses the 11-letter
    // name with 816 and '+' with 817, while kind 6 accepts a space but not '|'. The last row is
    // refused with error 0, so a caller must look at the result and not at the error alone.
    struct Case {
        int kind;
        const char* path;
        int ok;
        int error;
    } cases[] = {
        {0, "C:\\toolongname.sch", 0, 816}, {0, "C:\\a.b.c", 0, 823},   {0, "C:\\file.text", 0, 815},
        {0, "C:\\a+b.sch", 0, 817},         {0, "C:\\ok\\a.sch", 1, 0}, {6, "\\home\\a|b", 0, 817},
        {6, "\\home\\a b.sch", 1, 0},       {1, "a.sch", 0, 0},
    };
    for (const Case& c : cases) {
        zpath p(c.path);
        int error = 0;
        EXPECT_EQ(p.validateComponents(c.kind, &error), c.ok) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    zpath longOne(std::string("\\") + std::string(300, 'a'));
    int error = 0;
    EXPECT_EQ(longOne.checkNameForVolume(&error), 0);
    EXPECT_EQ(error, 825);
    EXPECT_EQ(isInvalidPathName("a|b"), 1);
    EXPECT_EQ(isInvalidPathName("ab"), 0);
}

TEST(FileNameChecks, TemporaryNames) {
    tsn::test::TempDir dir{"foundation-test-", true};

    // Collects the names: three calls with the same arguments must give three different files.
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        zpath temp;
        ASSERT_EQ(
            makeTempFileName(temp, "upd", platform::toStoredPath(dir / "").c_str(), nullptr, nullptr, 0), 0);
        // The call creates the file and does not just invent a name, which keeps the name taken
        // for later calls.
        EXPECT_EQ(temp.isRegularFile(), 1);
        EXPECT_EQ(temp.fileNameExt().rfind("upd - ", 0), 0u) << temp.fullPath();
        EXPECT_EQ(temp.extension(), "Temporary File");
        names.insert(temp.fullPath());
    }
    EXPECT_EQ(names.size(), 3u);
    zpath named;
    // A given base name replaces the "upd - " form: the file name starts with "pg3." at once.
    ASSERT_EQ(makeTempFileName(named, nullptr, platform::toStoredPath(dir / "").c_str(), "pg3", ".scv", 0),
              0);
    EXPECT_EQ(named.fileNameExt().rfind("pg3.", 0), 0u);
    EXPECT_EQ(makeTempFileName(named, nullptr, platform::toStoredPath(dir / "missing").c_str(), nullptr,
                               nullptr, 0),
              -1);

    zfile* f = nullptr;
    ASSERT_EQ(openTempFile("w+b", &f, platform::toStoredPath(dir / "").c_str(), nullptr, "sch", "tmp"), 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getPath().extension(), "tmp");
    // Returns 0 for success, not the number of characters as the C function does.
    EXPECT_EQ(f->printf("data"), 0);
    delete f;
    // An empty mode is refused with 822. The call also sets f to null, which matters here because
    // it still held the address just deleted.
    EXPECT_EQ(openTempFile("", &f, nullptr, nullptr, nullptr, nullptr), 822);
    EXPECT_EQ(f, nullptr);
}

TEST(FileNameChecks, SearchAlongDirectoryLists) {
    tsn::test::TempDir dir{"foundation-test-", true};
    std::filesystem::create_directories(dir / "a" / "b");
    std::filesystem::create_directories(dir / "lib2");
    tsn::test::writeFile(dir / "x", "");
    tsn::test::writeFile(dir / "lib2" / "part.lib", "");
    zpath out;
    std::string searchDir = platform::toStoredPath(dir / "a\\b");
    // x lies two levels above a\b, and the three dots lead there: from a\b to a, then to the top
    // folder.
    EXPECT_EQ(findFileOnPath(searchDir.c_str(), nullptr, "...\\x", nullptr, out), 1);
    EXPECT_EQ(out.fullPath(), platform::toStoredPath(dir / "x"));
    // The second folder stands in quotes, which the search has to strip before using it.
    std::string lists =
        platform::toStoredPath(dir / "a") + ";\"" + platform::toStoredPath(dir / "lib2") + "\"";
    // "part" has no extension, so the default ".lib" is added before the lookup.
    EXPECT_EQ(findFileOnPath(nullptr, lists.c_str(), "part", ".lib", out), 1);
    EXPECT_EQ(out.fullPath(), platform::toStoredPath(dir / "lib2\\part.lib"));
    EXPECT_EQ(searchDirList(out, lists.c_str(), "part.lib"), 1);
    EXPECT_EQ(findFileOnPath(nullptr, lists.c_str(), "none.lib", nullptr, out), 0);
    // After a failed search the path still holds the name that was looked for.
    EXPECT_EQ(out.fileNameExt(), "none.lib");
}
