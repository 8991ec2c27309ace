#include "capture/document_strings.h"
#include "capture/xref_file.h"
#include "capture/zpath.h"

#include "platform/atomic_file.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

zpath pathIn(const tsn::test::TempDir& dir, const char* name) {
    zpath p;
    p.constructNormalized((dir.path() / name).string());
    return p;
}

TEST(XrefFile, MissingFileLeavesItEmptyAndCreatesNothing) {
    tsn::test::TempDir dir;
    xrfFile x;
    const zpath path = pathIn(dir, "top.xrf");
    EXPECT_EQ(x.load(path, false), docerr::noXrefFile);
    EXPECT_TRUE(x.entries.empty());
    // Saving nothing where there was no file writes no file.
    EXPECT_EQ(x.save(path), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "top.xrf"));
}

TEST(XrefFile, ReadsRewritesAndReassigns) {
    tsn::test::TempDir dir;
    const std::string text = "1;5:\tU1:A\tDIP14\t7400\n"
                             "1;5:\"amp\";2;7:\tU2:B\tDIP14\t7400\n"
                             "2;9:\tR1:\tR0805\tRES\n";
    tsn::test::writeFile(dir.path() / "top.xrf", text);
    xrfFile x;
    const zpath path = pathIn(dir, "top.xrf");
    ASSERT_EQ(x.load(path, false), 0);
    ASSERT_EQ(x.entries.size(), 3u);
    EXPECT_EQ(x.text(), text);

    std::string package, pinOut, key;
    EXPECT_EQ(x.lookupColumns("u2", package, pinOut), 0);
    EXPECT_EQ(package, "DIP14");
    EXPECT_EQ(x.findKey("U1A", key), 0);
    EXPECT_EQ(key, "1;5:");
    EXPECT_EQ(x.findKey("U9A", key), docerr::noXrefEntry);

    EXPECT_EQ(x.reassign("1;5:", "U3", "C"), 0);
    EXPECT_EQ(x.keysOf("U1").size(), 0u);
    EXPECT_EQ(x.keysOf("U3").size(), 1u);
    ASSERT_EQ(x.save(path), 0);
    EXPECT_EQ(tsn::test::readFile(dir.path() / "top.xrf"),
              "1;5:\"amp\";2;7:\tU2:B\tDIP14\t7400\n2;9:\tR1:\tR0805\tRES\n1;5:\tU3:C\tDIP14\t7400\n");
}

TEST(XrefFile, DamagedLineIsReportedWithTheLinesBeforeItKept) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir.path() / "top.xrf", "1;5:\tU1:A\tDIP14\t7400\nno tabs here\n");
    xrfFile x;
    EXPECT_EQ(x.load(pathIn(dir, "top.xrf"), false), docerr::badXrefLine);
    EXPECT_EQ(x.entries.size(), 1u);
}

TEST(XrefFile, FailedSaveLeavesTheOldFile) {
    tsn::test::TempDir dir;
    const std::string text = "1;5:\tU1:A\tDIP14\t7400\n";
    tsn::test::writeFile(dir.path() / "top.xrf", text);
    xrfFile x;
    const zpath path = pathIn(dir, "top.xrf");
    ASSERT_EQ(x.load(path, false), 0);
    x.reassign("1;5:", "U7", "A");
    for (auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                      platform::AtomicWriteStep::Flush, platform::AtomicWriteStep::Rename}) {
        platform::AtomicWriteFault fault(step);
        EXPECT_NE(x.save(path), 0);
        EXPECT_EQ(tsn::test::readFile(dir.path() / "top.xrf"), text);
    }
}

} // namespace
} // namespace capture
