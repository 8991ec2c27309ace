#include "platform/atomic_file.h"
#include "platform/locks.h"
#include "platform/process.h"
#include "tsn_test/support.h"

#include <chrono>
#include <functional>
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
    tsn::test::TempDir dir("platform-test-");
    auto file = dir / "board.qel";
    tsn::test::writeFile(file, "x");
    auto first = FileLock::acquire(file);
    ASSERT_TRUE(first);
    EXPECT_FALSE(FileLock::acquire(file));
    EXPECT_EQ(tsn::test::readFile(file), "x"); // others may still read
    first.reset();
    EXPECT_TRUE(FileLock::acquire(file));
    EXPECT_FALSE(FileLock::acquire(dir / "missing.qel"));
}

namespace {

int tryLockInAnotherProcess(const std::filesystem::path& file) {
    return runProcess({CORE_TEST_HELPER, "try-lock", file.string()}).exitCode;
}

} // namespace

// The lock once sat on the file itself, which an atomic save replaces: after one save a second
// editor could take the lock and save over the first one's work.
TEST(FileLock, HoldsAgainstAnotherProcessAcrossSaves) {
    tsn::test::TempDir dir("platform-test-");
    const auto file = dir / "board.qel";
    tsn::test::writeFile(file, "v0");
    auto lock = FileLock::acquire(file);
    ASSERT_TRUE(lock);
    EXPECT_EQ(tryLockInAnotherProcess(file), 3);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(writeFileAtomically(file, "v" + std::to_string(i)));
        EXPECT_EQ(tryLockInAnotherProcess(file), 3) << "after save " << i;
    }
    // Through a link, the lock of the file it names.
    std::filesystem::create_symlink(file, dir / "link.qel");
    EXPECT_EQ(tryLockInAnotherProcess(dir / "link.qel"), 3);
    lock.reset();
    EXPECT_EQ(tryLockInAnotherProcess(file), 0);
    EXPECT_FALSE(std::filesystem::exists(FileLock::lockPathFor(file))) << "the lock file goes with the lock";
}

// Asking whether a mutex exists once took a shared lock on it for a moment, and a creator
// that came at that moment was told the mutex already existed.
TEST(NamedMutex, AProcessAskingWhetherItExistsNeverMakesCreationFail) {
    const std::string name = "probe-mutex-" + std::to_string(::getpid());
    ProcessOptions background;
    background.wait = false;
    auto prober = runProcess({CORE_TEST_HELPER, "probe-mutex", name, "1500"}, background);
    ASSERT_TRUE(prober.started) << prober.error;
    int refused = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    int attempts = 0;
    while (std::chrono::steady_clock::now() < end) {
        NamedMutex mutex(name);
        refused += mutex.held() ? 0 : 1;
        ++attempts;
    }
    EXPECT_EQ(waitForProcess(prober.pid), 0);
    EXPECT_EQ(refused, 0) << "of " << attempts << " creations";
    std::filesystem::remove(NamedMutex::lockPath(name));
}

TEST(NamedMutex, ALockFileThatIsNotOursIsAFailureNotAnotherHolder) {
    const std::string base = "planted-mutex-" + std::to_string(::getpid()) + "-";
    struct Plant {
        const char* what;
        std::function<bool(const std::filesystem::path&)> plant;
    } plants[] = {
        {"a link to a file of ours",
         [](const std::filesystem::path& p) {
             std::error_code ec;
             std::filesystem::create_symlink("/etc/hostname", p, ec);
             return !ec;
         }},
        {"a folder", [](const std::filesystem::path& p) { return std::filesystem::create_directory(p); }},
        {"a file of another user",
         [](const std::filesystem::path& p) {
             tsn::test::writeFile(p, "");
             return ::chown(p.c_str(), 65534, 65534) == 0 || ::chmod(p.c_str(), 0) == 0;
         }},
    };
    for (size_t i = 0; i < std::size(plants); ++i) {
        const std::string name = base + std::to_string(i);
        const auto path = NamedMutex::lockPath(name);
        ASSERT_TRUE(plants[i].plant(path)) << plants[i].what;
        NamedMutex mutex(name);
        EXPECT_TRUE(mutex.failed()) << plants[i].what;
        EXPECT_FALSE(mutex.alreadyExists()) << plants[i].what;
        EXPECT_FALSE(mutex.held()) << plants[i].what;
        EXPECT_FALSE(mutex.error().empty()) << plants[i].what;
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
}
