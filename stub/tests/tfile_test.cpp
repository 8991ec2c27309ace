#include "archivestub/tfile.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

using archivestub::TFile;

TEST(TFile, NamesAndExtensions) {
    struct Case {
        const char* path;
        const char* extension;
        const char* withExe;
        const char* name;
        const char* folder; // nullptr: none
    };
    const Case cases[] = {
        {"C:\\out\\release.zip", "zip", "C:\\out\\release.exe", "release.zip", "C:\\out"},
        {"/tmp/release", "", "/tmp/release.exe", "release", "/tmp"},
        {"a.b/c", "", "a.b/c.exe", "c", "a.b"},
        {"setup.tar.gz", "gz", "setup.tar.exe", "setup.tar.gz", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TFile::Extension(c.path), c.extension) << c.path;
        EXPECT_EQ(TFile::ReplaceExtension(c.path, "exe"), c.withExe) << c.path;
        EXPECT_EQ(TFile::NameOfPath(c.path), c.name) << c.path;
        auto folder = TFile::FolderOfPath(c.path);
        if (c.folder)
            EXPECT_EQ(folder, std::optional<std::string>(c.folder)) << c.path;
        else
            EXPECT_FALSE(folder) << c.path;
    }
}

TEST(TFile, FoldersAreCreatedLevelByLevel) {
    tsn::test::TempDir dir;
    EXPECT_TRUE(TFile::CreateFolderPath((dir / "a/b/c").string()));
    EXPECT_TRUE(TFile::FolderExists((dir / "a/b/c").string()));
    EXPECT_TRUE(TFile::CreateFolderPath((dir / "x").string() + "\\y\\"));
    EXPECT_TRUE(TFile::FolderExists((dir / "x/y").string()));
    tsn::test::writeFile(dir / "file", "f");
    EXPECT_FALSE(TFile::CreateFolderPath((dir / "file/sub").string()));
    EXPECT_FALSE(TFile::FolderExists(""));
    EXPECT_FALSE(TFile::CreateFolderPath(""));
}

TEST(TFile, CopyRangeAndConcatenate) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "src", "0123456789");
    const std::string src = (dir / "src").string(), out = (dir / "out").string();
    ASSERT_TRUE(TFile::CopyRange(src, out, 2, 6));
    EXPECT_EQ(tsn::test::readFile(out), "2345");
    EXPECT_FALSE(TFile::CopyRange(src, out, 6, 6));
    EXPECT_FALSE(TFile::CopyRange(src, out, 5, 20)) << "a range past the end is not copied short";
    EXPECT_FALSE(TFile::CopyRange((dir / "missing").string(), out, 0, 1));
    EXPECT_EQ(tsn::test::readFile(out), "2345") << "failures leave the target";

    tsn::test::writeFile(dir / "second", "abc");
    ASSERT_TRUE(TFile::Concatenate(src, (dir / "second").string(), (dir / "both").string()));
    EXPECT_EQ(tsn::test::readFile(dir / "both"), "0123456789abc");
    EXPECT_FALSE(TFile::Concatenate(src, (dir / "missing").string(), (dir / "both").string()));
}
