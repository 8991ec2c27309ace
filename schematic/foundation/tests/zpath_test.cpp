/*
 * Checks how a path object turns names into stored Windows-style paths, splits and edits them, and
 * finds the files behind them on disk. Each object keeps both the name as given and the normalised
 * full path, and most checks compare the two. Tests that touch the disk or use short names first
 * make a temporary folder current.
 */
#include "capture/zpath.h"

#include "platform/paths.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

using namespace capture;

TEST(Zpath, NormalisesSeparatorsDotsAndDrive) {
    zpath p;
    p.constructNormalized("c:/work//proj/./a.sch");
    EXPECT_EQ(p.fullPath(), "C:\\work\\proj\\a.sch");
    EXPECT_EQ(p.givenName(), "c:/work//proj/./a.sch");
    zpath unc;
    // The leading double backslash marks a network path, so it must survive the step that merges
    // repeated separators.
    unc.constructNormalized("\\\\srv\\share\\x");
    EXPECT_EQ(unc.fullPath(), "\\\\srv\\share\\x");
    EXPECT_EQ(unc.isUnc(), 1);
}

TEST(Zpath, RelativeNameIsMadeAbsoluteAgainstTheCurrentFolder) {
    tsn::test::TempDir dir{"foundation-test-", true};
    zpath p;
    // The folder sub does not exist: the dots are resolved on the text alone.
    p.constructFromString("sub/../a.sch");
    EXPECT_EQ(p.fullPath(), platform::toStoredPath(dir / "a.sch"));
    EXPECT_EQ(p.nativePath(), dir / "a.sch");
}

TEST(Zpath, NameJoinedToDirectoryResolvesDotRuns) {
    // Two dots climb one level and three climb two, so C:\a\b with three dots ends at C:\. Four
    // dots are kept as a folder name, and a dot followed by letters is part of the name.
    struct Case {
        const char* dir;
        const char* name;
        const char* full;
    } cases[] = {
        {"C:\\a\\b", "..\\c.sch", "C:\\a\\c.sch"},    {"C:\\a\\b", "...\\c.sch", "C:\\c.sch"},
        {"C:\\a\\b", ".\\c.sch", "C:\\a\\b\\c.sch"},  {"C:\\a", "....\\c.sch", "C:\\a\\....\\c.sch"},
        {"C:\\a\\b", ".hidden", "C:\\a\\b\\.hidden"},
    };
    for (const Case& c : cases) {
        zpath p;
        p.constructFromNameDir(c.name, std::string(c.dir));
        EXPECT_EQ(p.fullPath(), c.full) << c.dir << " + " << c.name;
        EXPECT_EQ(p.givenName(), c.name);
    }
}

TEST(Zpath, PartsOfThePath) {
    zpath p("C:\\dir.old\\file");
    // The dot belongs to the folder, so the file has no extension.
    EXPECT_EQ(p.extension(), "");
    EXPECT_EQ(p.extensionPos(), -1);
    zpath q("C:\\a\\b.txt");
    EXPECT_EQ(q.drive(), "C:");
    EXPECT_EQ(q.dirNoDrive(), "\\a\\");
    EXPECT_EQ(q.directory(), "C:\\a\\");
    EXPECT_EQ(q.baseName(), "b");
    EXPECT_EQ(q.fileNameExt(), "b.txt");
    EXPECT_EQ(q.extension(), "txt");
    EXPECT_EQ(q.extension(true), ".txt");
    EXPECT_EQ(q.component(0), "C:");
    EXPECT_EQ(q.component(1), "a");
    EXPECT_EQ(q.component(2), "b.txt");
    // An index past the last part gives an empty text.
    EXPECT_EQ(q.component(3), "");
    zpath parent;
    q.parentPath(parent);
    EXPECT_EQ(parent.fullPath(), "C:\\a");
    // The full path drops the closing backslash, while the given name keeps it.
    EXPECT_EQ(parent.givenName(), "C:\\a\\");
}

TEST(Zpath, ReplaceExtension) {
    zpath a("C:\\a\\b.sch");
    // Returns the old extension without its dot. The new one may be passed with or without a dot,
    // and an empty one removes the dot too.
    EXPECT_EQ(a.replaceExtension(".bak"), "sch");
    zpath b("C:\\a\\b.sch");
    b.replaceExtension("bak");
    EXPECT_EQ(a.fullPath(), b.fullPath());
    EXPECT_EQ(a.fullPath(), "C:\\a\\b.bak");
    a.replaceExtension("");
    EXPECT_EQ(a.fullPath(), "C:\\a\\b");
}

TEST(Zpath, CompareIgnoresCaseAndSlashes) {
    zpath p("C:\\Work\\A.sch");
    EXPECT_EQ(p.compareTo("c:/work/a.SCH"), 0);
    EXPECT_NE(p.compareTo("c:/work/b.sch"), 0);
}

TEST(Zpath, FileSystemQueriesAndTimes) {
    tsn::test::TempDir dir{"foundation-test-", true};
    zpath f;
    f.constructFromString("x.txt");
    EXPECT_EQ(f.exists(), 0);
    // -1 means missing, which keeps it apart from the 0 of an empty file.
    EXPECT_EQ(f.fileSize(), -1);
    tsn::test::writeFile(dir / "x.txt", "");
    EXPECT_EQ(f.isRegularFile(), 1);
    EXPECT_EQ(f.fileSize(), 0);
    EXPECT_EQ(f.setModifiedTime(1000000000), 0);
    EXPECT_EQ(f.modifiedTime(), 1000000000);
    zpath d;
    d.constructFromString("sub");
    EXPECT_EQ(d.makeDirectory(), 0);
    EXPECT_EQ(d.isDirectory(), 1);
    // A folder is refused with 1, so removeFile cannot delete one by mistake.
    EXPECT_EQ(d.removeFile(), 1);
    EXPECT_EQ(f.removeFile(), 0);
    EXPECT_EQ(f.exists(), 0);
}

TEST(Zpath, LooksUpFilesIgnoringCase) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "Mixed.SCH", "x");
    zpath p;
    p.constructFromString("mixed.sch");
    EXPECT_EQ(p.isRegularFile(), 1);
    EXPECT_EQ(p.fileSize(), 1);
}

TEST(Zpath, AbbreviatesForDisplay) {
    zpath p("C:\\projects\\alpha\\beta\\file.sch");
    int len = 0;
    EXPECT_EQ(p.abbreviate(100, &len), p.fullPath());
    EXPECT_EQ(len, static_cast<int>(p.fullPath().size()));
    EXPECT_EQ(p.abbreviate(0, &len), "");
    std::string shortText = p.abbreviate(20, &len);
    // This is exactly 20 characters; keeping alpha as well would take 26.
    EXPECT_EQ(shortText, "C:\\...\\beta\\file.sch");
    EXPECT_LE(len, 20);
}
