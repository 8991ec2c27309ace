/*
 * Checks atomic saving on real folders: what the target holds after a save that succeeds, fails,
 * is abandoned or is killed, and that no staging file is left where none should be. The tests work
 * in temporary folders and compare content, permissions and the folder's entries, since a
 * forgotten staging file shows only as an extra entry. Failures are produced in two ways:
 * AtomicWriteFault makes a chosen step fail, and inChild runs a save in a forked process that can
 * be limited or killed without harming the test run.
 */
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/temp_file.h"
#include "tsn_test/support.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform;

// The mode 0640 is neither the 0644 a new file gets under the usual umask nor the 0600 of a
// mkstemp file, so a replacement that did not take over the old mode would show.
TEST(AtomicFile, ReplacesContentAndKeepsPermissions) {
    tsn::test::TempDir dir("platform-test-");
    auto file = dir / "design.txt";
    tsn::test::writeFile(file, "old");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(file, "new content"));
    EXPECT_EQ(tsn::test::readFile(file), "new content");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A single entry means that the staging file is gone and only the target remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, AnUncommittedWriteLeavesTheOldFileAndNoTemporary) {
    tsn::test::TempDir dir("platform-test-");
    auto file = dir / "design.txt";
    tsn::test::writeFile(file, "good");
    {
        // The block ends without commit(), so the writer's destructor has to remove the staging
        // file; that is why the checks for the old content and the single entry come after the
        // block.
        AtomicFileWriter writer(file);
        ASSERT_TRUE(writer.ok());
        ASSERT_TRUE(writer.write("half of the new"));
        EXPECT_TRUE(std::filesystem::exists(writer.tempPath()));
    }
    EXPECT_EQ(tsn::test::readFile(file), "good");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, FailureIsReported) {
    std::string error;
    EXPECT_FALSE(writeFileAtomically("/nonexistent-folder/x.txt", "x", &error));
    // The message has to name the path, so that a user can tell which save failed.
    EXPECT_NE(error.find("nonexistent-folder"), std::string::npos);
}

// Covers the steps up to the rename, where a failure must leave the old content. SyncFolder is not
// in the list because by then the new file is already in place; it has a test of its own.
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
        // Proves that the save failed at the armed step and not for some other reason.
        EXPECT_EQ(fault.fired(), 1);
        EXPECT_EQ(tsn::test::readFile(target), "old contents");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
            << "staging file left";
    }
    // The last fault object was destroyed with its turn of the loop, so an ordinary save must
    // succeed again; a fault that stayed armed would show here.
    std::string error;
    tsn::test::TempDir dir("atomic-fault-");
    EXPECT_TRUE(platform::writeFileAtomically(dir / "after.txt", "fine", &error)) << error;
}

namespace {

namespace fs = std::filesystem;

std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so names are sorted to let tests compare the whole list.
    // Expected lists must be sorted too.
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the set-id and sticky bits along with the permissions. EXPECT is used because ASSERT
// cannot return from a function with a result; if stat fails, the zeroed struct gives mode 0.
mode_t modeOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st.st_mode & 07777;
}

} // namespace

// A rename needs write permission on the folder, not on the file it replaces, so a 0444 target
// would be replaced without complaint unless the saver checks for it. The same check is run
// through each of the four ways to save, as all of them must refuse.
TEST(AtomicFile, ReadOnlyTargetIsRefusedAndKeptByEverySaver) {
    struct Saver {
        const char* name;
        std::function<bool(const fs::path&)> save;
    } savers[] = {
        {"writeFileAtomically", [](const fs::path& f) { return platform::writeFileAtomically(f, "new"); }},
        {"AtomicFileWriter",
         [](const fs::path& f) {
             platform::AtomicFileWriter writer(f);
             return writer.write("new") && writer.commit();
         }},
        {"profile::write", [](const fs::path& f) { return platform::profile::write(f, "S", "k", "new"); }},
        {"IniFile::save",
         [](const fs::path& f) {
             platform::IniFile ini;
             ini.parse("[S]\nk=new\n");
             return ini.save(f);
         }},
    };
    for (const auto& saver : savers) {
        // A fresh folder for each saver, so that a leftover or a changed mode is blamed on the
        // right one.
        tsn::test::TempDir dir("atomic-readonly-");
        const fs::path file = dir / "settings.ini";
        tsn::test::writeFile(file, "[S]\nk=old\n");
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        EXPECT_FALSE(saver.save(file)) << saver.name;
        EXPECT_EQ(tsn::test::readFile(file), "[S]\nk=old\n") << saver.name;
        EXPECT_EQ(modeOf(file), 0444u) << saver.name;
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"settings.ini"}) << saver.name;
    }
}

// The target is still writable when the writer starts and turns read-only before commit(). A check
// made only at the start would miss this, so commit() must look again.
TEST(AtomicFile, TargetMadeReadOnlyWhileWritingIsNotReplaced) {
    tsn::test::TempDir dir("atomic-readonly-");
    const fs::path file = dir / "design.txt";
    tsn::test::writeFile(file, "old");
    platform::AtomicFileWriter writer(file);
    ASSERT_TRUE(writer.write("new"));
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_FALSE(writer.commit());
    EXPECT_NE(writer.error().find("read-only"), std::string::npos) << writer.error();
    EXPECT_EQ(tsn::test::readFile(file), "old");
}

// Builds the chain home/settings.ini to middle.ini to real/settings.ini. A plain rename onto the
// first name would turn that link into a regular file and leave the real one with the old
// settings.
TEST(AtomicFile, SavingThroughLinksReplacesTheFileTheyName) {
    tsn::test::TempDir dir("atomic-link-");
    fs::create_directories(dir / "real");
    tsn::test::writeFile(dir / "real" / "settings.ini", "[S]\nk=old\n");
    ::chmod((dir / "real" / "settings.ini").c_str(), 0640);
    // A relative link to a relative link: each is resolved from its own folder.
    fs::create_symlink("real/settings.ini", dir / "middle.ini");
    fs::create_directories(dir / "home");
    fs::create_symlink("../middle.ini", dir / "home" / "settings.ini");

    ASSERT_TRUE(platform::writeFileAtomically(dir / "home" / "settings.ini", "[S]\nk=new\n"));
    // Both links must still be links: only the file at the end of the chain is replaced, and it
    // keeps its own mode 0640.
    EXPECT_TRUE(fs::is_symlink(dir / "home" / "settings.ini"));
    EXPECT_TRUE(fs::is_symlink(dir / "middle.ini"));
    EXPECT_EQ(tsn::test::readFile(dir / "real" / "settings.ini"), "[S]\nk=new\n");
    EXPECT_EQ(modeOf(dir / "real" / "settings.ini"), 0640u);

    // The same must hold for a profile write, which changes one key: k2 is written through the
    // links and read back from the real file.
    ASSERT_TRUE(platform::profile::write(dir / "home" / "settings.ini", "S", "k2", "v2"));
    EXPECT_TRUE(fs::is_symlink(dir / "home" / "settings.ini"));
    EXPECT_EQ(platform::profile::read(dir / "real" / "settings.ini", "S", "k2"), "v2");

    // A link to a file that does not exist yet creates the file where the link points.
    fs::create_symlink("real/new.ini", dir / "dangling.ini");
    ASSERT_TRUE(platform::writeFileAtomically(dir / "dangling.ini", "x"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.ini"));
    EXPECT_EQ(tsn::test::readFile(dir / "real" / "new.ini"), "x");

    // A writer that must stay inside its folder replaces the link itself.
    fs::create_symlink(dir / "real" / "settings.ini", dir / "extracted.ini");
    platform::AtomicFileWriter inside(dir / "extracted.ini", platform::SaveThroughLinks::ReplaceLink);
    ASSERT_TRUE(inside.write("from an archive") && inside.commit()) << inside.error();
    EXPECT_FALSE(fs::is_symlink(dir / "extracted.ini"));
    EXPECT_EQ(tsn::test::readFile(dir / "extracted.ini"), "from an archive");
    // The file the link named still holds k2, so the archive text went into the folder's own entry
    // and not through the link.
    EXPECT_EQ(platform::profile::read(dir / "real" / "settings.ini", "S", "k2"), "v2");

    // Two links that name each other never lead to a file, so following them must end in an error
    // and not go on for ever.
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    std::string error;
    EXPECT_FALSE(platform::writeFileAtomically(dir / "loop-a", "x", &error));
    EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
}

// The writer once set the process's umask to 0 around each commit, so files that other
// threads created at that moment were writable by everyone.
TEST(AtomicFile, CommitsLeaveTheUmaskOfOtherThreadsAlone) {
    tsn::test::TempDir dir("atomic-umask-");
    // Fixes the umask, so that the expected modes do not depend on the shell that started the
    // tests: 0666 with 022 taken away is 0644.
    const mode_t saved = ::umask(022);
    std::atomic<bool> stop{false};
    std::atomic<int> tooOpen{0};
    // Creates and deletes files as fast as it can while the main thread saves. The umask belongs
    // to the whole process, so a change made during a commit would give one of these files write
    // permission for group or others, the bits in 022.
    std::thread creator([&] {
        for (int i = 0; !stop; ++i) {
            const fs::path file = dir / ("other-" + std::to_string(i % 50));
            int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd >= 0) {
                struct stat st {};
                if (::fstat(fd, &st) == 0 && (st.st_mode & 022) != 0)
                    ++tooOpen;
                ::close(fd);
                ::unlink(file.c_str());
            }
        }
    });
    // 300 saves over ten names: the first ten create their file and the rest replace one, so both
    // kinds of commit run beside the other thread.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(platform::writeFileAtomically(dir / ("saved-" + std::to_string(i % 10)), "content"));
    // Must be set before join(), as the thread's loop ends on nothing else.
    stop = true;
    creator.join();
    ::umask(saved);
    EXPECT_EQ(tooOpen.load(), 0);
    // A new file takes the default mode of the process.
    EXPECT_EQ(modeOf(dir / "saved-0"), 0644u);
}

// Only the first two planted names are staging files of this target: a dot, the target's name, a
// dot, six characters and ".saving". The others miss by one detail each: five characters in place
// of six, another target's name, no leading dot.
TEST(AtomicFile, StaleStagingFilesGoWithTheNextSaveAndLiveOnesStay) {
    tsn::test::TempDir dir("atomic-stale-");
    const fs::path target = dir / "design.txt";
    tsn::test::writeFile(target, "old");
    // Left by interrupted saves of this target, and files that only look alike.
    for (const char* name :
         {".design.txt.Ab3xY9.saving", ".design.txt.000000.saving", ".design.txt.short.saving",
          ".other.txt.Ab3xY9.saving", "design.txt.Ab3xY9.saving"})
        tsn::test::writeFile(dir / name, std::string(1000, 'x'));

    platform::AtomicFileWriter live(target); // a save under way in another part of the program
    ASSERT_TRUE(live.ok()) << live.error();
    ASSERT_TRUE(live.write("from the live save"));

    // This save has to clear the two stale files but spare the staging file of `live`, which
    // belongs to the same target and is still being written.
    ASSERT_TRUE(platform::writeFileAtomically(target, "second save"));
    std::vector<std::string> kept{".design.txt.short.saving", ".other.txt.Ab3xY9.saving",
                                  live.tempPath().filename().string(), "design.txt",
                                  "design.txt.Ab3xY9.saving"};
    // Sorted here because the live name has random characters, so its place in the list is not
    // known beforehand.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folderEntries(dir.path()), kept);
    // The live save was started first but commits last, so its content replaces that of the second
    // save.
    ASSERT_TRUE(live.commit()) << live.error();
    EXPECT_EQ(tsn::test::readFile(target), "from the live save");
}

// The one step whose failure comes after the new file is in place. False from a save therefore
// does not prove that the old content is still there.
TEST(AtomicFile, TheFolderIsSyncedAfterTheRename) {
    tsn::test::TempDir dir("atomic-sync-");
    const fs::path target = dir / "design.txt";
    tsn::test::writeFile(target, "old");
    platform::AtomicWriteFault fault(platform::AtomicWriteStep::SyncFolder);
    std::string error;
    EXPECT_FALSE(platform::writeFileAtomically(target, "new", &error));
    EXPECT_EQ(fault.fired(), 1);
    EXPECT_NE(error.find("sync"), std::string::npos) << error;
    // The rename had happened: the failure is only that it may not survive a power loss.
    EXPECT_EQ(tsn::test::readFile(target), "new");
}

TEST(AtomicFile, StartedProgramsInheritNeitherStagingNorTemporaryFiles) {
    tsn::test::TempDir dir("atomic-exec-");
    // The writer and the temporary file below both stay open while the child runs; otherwise there
    // would be no descriptor to inherit and the test would prove nothing.
    platform::AtomicFileWriter writer(dir / "design.txt");
    ASSERT_TRUE(writer.ok());
    auto temp = platform::createTempFile(dir.path(), "scratch-");
    ASSERT_TRUE(temp);
    const fs::path listing = dir / "descriptors.txt";
    // The shell lists its own descriptors: $$ is its process id, and ls -l prints the path behind
    // each one. The second "sh" fills $0, so the listing's path arrives as $1.
    auto result = platform::runProcess({"sh", "-c", "ls -l /proc/$$/fd/ > \"$1\"", "sh", listing.string()});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    const std::string open = tsn::test::readFile(listing);
    // Without this check an empty listing would pass the two tests for absent names below.
    EXPECT_NE(open.find("descriptors.txt"), std::string::npos) << open; // the listing sees itself
    EXPECT_EQ(open.find(writer.tempPath().filename().string()), std::string::npos) << open;
    EXPECT_EQ(open.find(temp->path.filename().string()), std::string::npos) << open;
}

namespace {

// Runs `body` in a child process and answers how it ended: its exit code, or 128 + the signal.
int inChild(const std::function<int()>& body, const std::function<void(pid_t)>& whileRunning = {}) {
    // The child ends through _exit, so it does not run the exit handlers or flush the output
    // buffers it copied from the test process. `whileRunning` is called in the parent before
    // waitpid, so the process id still belongs to the child and can be signalled.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    if (whileRunning)
        whileRunning(pid);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by SIGKILL, signal 9, gives 137, which cannot be mistaken for the small codes
    // the bodies return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

// What the fault seam stands for, with real failures: a file-size limit (a full disk as the
// writer sees it) and a save killed half way both leave the old file whole.
TEST(AtomicFile, AFileSizeLimitOrAKillMidSaveLeavesTheOldFile) {
    tsn::test::TempDir dir("atomic-real-");
    const fs::path target = dir / "design.txt";
    const std::string old(4096, 'o');
    tsn::test::writeFile(target, old);

    // The limit and the ignored signal are set in the child, so they end with it and later tests
    // can write files of any size.
    const int limited = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN); // a write beyond the limit then fails with EFBIG
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool saved = platform::writeFileAtomically(target, std::string(100000, 'n'), &error);
        // 0 is the expected failure; 1 means the save went through despite the limit, and 2 that
        // it failed with another message.
        return saved ? 1 : error.find("cannot write") != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(limited, 0);
    EXPECT_EQ(tsn::test::readFile(target), old);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"design.txt"});

    // The child sends a byte through this pipe once its data is written. Without it the kill could
    // arrive before the staging file exists, and the test would not cover a save cut off half way.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const int killed = inChild(
        [&] {
            platform::AtomicFileWriter writer(target);
            writer.write(std::string(50000, 'h'));
            const char c = 'x';
            if (::write(ready[1], &c, 1) != 1)
                return 3;
            ::pause();
            return 4;
        },
        [&](pid_t pid) {
            char c = 0;
            // Blocks until the child has written its part; the child then waits in pause(), so the
            // kill falls between write and commit.
            if (::read(ready[0], &c, 1) == 1)
                ::kill(pid, SIGKILL);
        });
    ::close(ready[0]);
    ::close(ready[1]);
    // Also rules out 3 and 4, the codes for a failed pipe write and for a pause() that returned.
    EXPECT_EQ(killed, 128 + SIGKILL);
    EXPECT_EQ(tsn::test::readFile(target), old);
    // The killed save left its staging file; the next save of the file takes it away.
    EXPECT_EQ(folderEntries(dir.path()).size(), 2u);
    ASSERT_TRUE(platform::writeFileAtomically(target, "next"));
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"design.txt"});
}

// Two processes saving one file over and over: whenever it is read, it is one whole save of one
// of them, never a mixture or a cut.
TEST(AtomicFile, TwoProcessesSavingOneFileLeaveOneWholeFile) {
    tsn::test::TempDir dir("atomic-race-");
    const fs::path target = dir / "design.txt";
    // The two contents differ in letter and in length, so both a mixture and a cut file compare
    // unequal to each.
    const std::string a(20000, 'a'), b(30000, 'b');
    tsn::test::writeFile(target, a);
    // The returned function holds references to `target` and to the string passed in, so both must
    // outlive it; here they are locals of the test.
    const auto saver = [&](const std::string& content) {
        return [&target, &content] {
            for (int i = 0; i < 200; ++i)
                if (!platform::writeFileAtomically(target, content))
                    return 1;
            return 0;
        };
    };
    // Forked directly and not through inChild, which would wait for its end: both savers have to
    // run at the same time.
    const pid_t first = ::fork();
    if (first == 0)
        ::_exit(saver(a)());
    int torn = 0;
    // While the savers work, the parent reads the target 200 times. A replacement by rename lets
    // each read see one complete file, so one odd result is enough to fail.
    const int second = inChild(saver(b), [&](pid_t) {
        for (int i = 0; i < 200; ++i) {
            const std::string now = tsn::test::readFile(target);
            if (now != a && now != b)
                ++torn;
        }
    });
    // inChild has already collected the second process; the first still has to be waited for, and
    // its exit code tells whether all of its 200 saves succeeded.
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(torn, 0);
    // Which process saves last is left to chance, so either content is right as long as it is
    // whole.
    const std::string last = tsn::test::readFile(target);
    EXPECT_TRUE(last == a || last == b);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"design.txt"});
}
