#include "platform/atomic_file.h"
#include "test_dir.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform;
using platform::testing::readAll;
using platform::testing::TestDir;

TEST(AtomicFile, ReplacesContentAndKeepsPermissions) {
    TestDir dir;
    auto file = dir / "design.txt";
    platform::testing::writeAll(file, "old");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(file, "new content"));
    EXPECT_EQ(readAll(file), "new content");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, AnUncommittedWriteLeavesTheOldFileAndNoTemporary) {
    TestDir dir;
    auto file = dir / "design.txt";
    platform::testing::writeAll(file, "good");
    {
        AtomicFileWriter writer(file);
        ASSERT_TRUE(writer.ok());
        ASSERT_TRUE(writer.write("half of the new"));
        EXPECT_TRUE(std::filesystem::exists(writer.tempPath()));
    }
    EXPECT_EQ(readAll(file), "good");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, FailureIsReported) {
    std::string error;
    EXPECT_FALSE(writeFileAtomically("/nonexistent-folder/x.txt", "x", &error));
    EXPECT_NE(error.find("nonexistent-folder"), std::string::npos);
}

TEST(AtomicFileWriter, FaultSeamFailsEachStepAndKeepsTheOldFile) {
    for (auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                      platform::AtomicWriteStep::Flush, platform::AtomicWriteStep::Rename}) {
        tsn::test::TempDir dir("atomic-fault-");
        std::filesystem::path target = dir / "design.txt";
        tsn::test::writeFile(target, "old contents");
        platform::AtomicWriteFault fault(step);
        std::string error;
        EXPECT_FALSE(platform::writeFileAtomically(target, "new contents", &error)) << static_cast<int>(step);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(fault.fired(), 1);
        EXPECT_EQ(tsn::test::readFile(target), "old contents");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "staging file left";
    }
    std::string error;
    tsn::test::TempDir dir("atomic-fault-");
    EXPECT_TRUE(platform::writeFileAtomically(dir / "after.txt", "fine", &error)) << error;
}
