#include "platform/locks.h"
#include "test_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform;

TEST(NamedMutex, SecondCreatorSeesItExistsUntilTheFirstEnds) {
    const std::string name = "test-mutex-" + std::to_string(::getpid());
    EXPECT_FALSE(NamedMutex::exists(name));
    {
        NamedMutex first(name);
        EXPECT_TRUE(first.held());
        EXPECT_TRUE(NamedMutex::exists(name));
        NamedMutex second(name);
        EXPECT_TRUE(second.alreadyExists());
    }
    EXPECT_FALSE(NamedMutex::exists(name));
    NamedMutex again(name);
    EXPECT_TRUE(again.held());
}

TEST(FileLock, OnlyOneHolderAtATime) {
    platform::testing::TestDir dir;
    auto file = dir / "board.qel";
    platform::testing::writeAll(file, "x");
    auto first = FileLock::acquire(file);
    ASSERT_TRUE(first);
    EXPECT_FALSE(FileLock::acquire(file));
    EXPECT_EQ(platform::testing::readAll(file), "x"); // others may still read
    first.reset();
    EXPECT_TRUE(FileLock::acquire(file));
    EXPECT_FALSE(FileLock::acquire(dir / "missing.qel"));
}
