#include "platform/atomic_file.h"
#include "platform/held_file_lock.h"
#include "platform/locks.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tsn_test/support.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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

// A program that only asks whether a file is locked takes the lock for a moment; an editor
// opening the file at that moment was told it was in use and offered it read-only.
TEST(FileLock, AnEditorOpeningAFileIsNotRefusedByAnotherProgramsLockCheck) {
    tsn::test::TempDir dir("platform-test-");
    const auto file = dir / "board.qel";
    tsn::test::writeFile(file, "x");
    std::atomic<bool> done{false};
    std::atomic<int> checks{0};
    std::thread checker([&] {
        while (!done) {
            (void)isFileLocked(file.string());
            ++checks;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    while (checks < 10)
        std::this_thread::yield();
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        HeldFileLock editor;
        if (!editor.lock(file.string(), false))
            ++refused;
    }
    done = true;
    checker.join();
    EXPECT_EQ(refused, 0);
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

namespace {

// A temporary folder every user may write, as /tmp is, with XDG_RUNTIME_DIR unset, for the
// tests of users who share a machine; both are put back afterwards.
struct SharedTempFolder {
    tsn::test::TempDir dir{"shared-tmp-"};
    std::string oldRuntime, oldTmp, oldCache;
    static std::string take(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "";
    }
    static void put(const char* name, const std::string& v) {
        if (v.empty())
            ::unsetenv(name);
        else
            ::setenv(name, v.c_str(), 1);
    }
    SharedTempFolder()
        : oldRuntime(take("XDG_RUNTIME_DIR")), oldTmp(take("TMPDIR")), oldCache(take("XDG_CACHE_HOME")) {
        ::chmod(dir.path().c_str(), 01777);
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", dir.path().c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (dir.path() / "cache").c_str(), 1);
    }
    ~SharedTempFolder() {
        put("XDG_RUNTIME_DIR", oldRuntime);
        put("TMPDIR", oldTmp);
        put("XDG_CACHE_HOME", oldCache);
    }
};

// Runs `work` in a child process as the user nobody; answers its exit code.
int asAnotherUser(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            std::_Exit(90);
        ::setenv("XDG_CACHE_HOME", "/nonexistent", 1);
        std::_Exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

} // namespace

TEST(NamedMutex, WithoutARuntimeFolderEachUserHoldsHisOwnMutexes) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a second user";
    SharedTempFolder shared;
    const std::filesystem::path mine = platform::runtimeDirectory();
    EXPECT_EQ(mine, shared.dir.path() / ("pcbsuite-" + std::to_string(::geteuid())));
    struct stat st {};
    ASSERT_EQ(::lstat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    NamedMutex first("NimbPCB");
    ASSERT_TRUE(first.held()) << first.error();
    // The second user's program takes the same name in his own folder, also after ours ended.
    const int second = asAnotherUser([] {
        NamedMutex his("NimbPCB");
        if (!his.held())
            return 1;
        return platform::runtimeDirectory().filename() == "pcbsuite-65534" ? 0 : 2;
    });
    EXPECT_EQ(second, 0);
}

TEST(NamedMutex, AFolderAnotherUserMadeUnderOurNameIsPassedOver) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a second user";
    SharedTempFolder shared;
    const std::string ours = "pcbsuite-" + std::to_string(::geteuid());
    // The other user makes our folder first, open to all.
    ASSERT_EQ(asAnotherUser([&] {
                  const auto planted = shared.dir.path() / ours;
                  return ::mkdir(planted.c_str(), 0777) == 0 && ::chmod(planted.c_str(), 0777) == 0 ? 0 : 1;
              }),
              0);
    const std::filesystem::path dir = platform::runtimeDirectory();
    EXPECT_EQ(dir, shared.dir.path() / "cache" / ours);
    NamedMutex mutex("NimbCapture");
    EXPECT_TRUE(mutex.held()) << mutex.error();
}

// With no cache folder to go to, whatever another user put under our name first (an open
// folder, a link to a folder of his, a fifo) is passed over for the next name that is ours.
TEST(NamedMutex, WhatAnotherUserPlantsUnderOurNameIsPassedOverWithoutACacheFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a second user";
    SharedTempFolder shared;
    const std::filesystem::path blocked = shared.dir.path() / "not-a-folder";
    tsn::test::writeFile(blocked, "");
    ::setenv("XDG_CACHE_HOME", (blocked / "cache").c_str(), 1);
    const std::string ours = "pcbsuite-" + std::to_string(::geteuid());
    const std::filesystem::path planted = shared.dir.path() / ours;
    const std::filesystem::path theirs = shared.dir.path() / "theirs";
    const struct {
        const char* what;
        std::function<bool()> plant;
    } plants[] = {
        {"a folder open to all",
         [&] { return ::mkdir(planted.c_str(), 0777) == 0 && ::chmod(planted.c_str(), 0777) == 0; }},
        {"a link to a folder of his",
         [&] {
             return ::mkdir(theirs.c_str(), 0777) == 0 && ::symlink(theirs.c_str(), planted.c_str()) == 0;
         }},
        {"a fifo", [&] { return ::mkfifo(planted.c_str(), 0666) == 0; }},
    };
    for (const auto& p : plants) {
        SCOPED_TRACE(p.what);
        ASSERT_EQ(asAnotherUser([&] { return p.plant() ? 0 : 1; }), 0);
        const std::filesystem::path dir = platform::runtimeDirectory();
        EXPECT_EQ(dir, shared.dir.path() / (ours + ".1"));
        struct stat st {};
        ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        NamedMutex mutex("NimbPCB");
        EXPECT_TRUE(mutex.held()) << mutex.error();
        std::error_code ec;
        for (const auto& gone : {planted, theirs, dir})
            std::filesystem::remove_all(gone, ec);
    }
}

// Our folder found open to others (left so by hand) may hold what another user put there
// meanwhile: his lock files and empty folders are removed so that they do not lock our programs
// out; a folder of his with content is never walked (he could swap what lies in it for a link to
// our files), and our folder is passed over for the cache folder instead.
TEST(NamedMutex, WhatAnotherUserLeftInOurOpenFolderIsClearedOrPassedOver) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a second user";
    for (const bool withContent : {false, true}) {
        SCOPED_TRACE(withContent ? "a folder with content" : "a lock file and an empty folder");
        SharedTempFolder shared;
        const std::string own = "pcbsuite-" + std::to_string(::geteuid());
        const std::filesystem::path ours = shared.dir.path() / own;
        const std::filesystem::path lock = NamedMutex::lockPath("NimbPCB"); // makes our folder
        ASSERT_EQ(lock.parent_path(), ours);
        ASSERT_EQ(::chmod(ours.c_str(), 0777), 0);
        const std::filesystem::path folder = ours / "companion";
        ASSERT_EQ(asAnotherUser([&] {
                      const int fd = ::open(lock.c_str(), O_CREAT | O_WRONLY, 0600);
                      if (fd < 0 || ::close(fd) != 0 || ::mkdir(folder.c_str(), 0755) != 0)
                          return 1;
                      return !withContent || ::mkfifo((folder / "inside").c_str(), 0666) == 0 ? 0 : 1;
                  }),
                  0);
        const std::filesystem::path dir = platform::runtimeDirectory();
        EXPECT_EQ(dir, withContent ? shared.dir.path() / "cache" / own : ours);
        struct stat st {};
        ASSERT_EQ(::lstat(ours.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(std::filesystem::exists(folder), withContent);
        EXPECT_TRUE(std::filesystem::exists(folder / "inside") == withContent);
        NamedMutex mutex("NimbPCB");
        EXPECT_TRUE(mutex.held()) << mutex.error();
    }
}
