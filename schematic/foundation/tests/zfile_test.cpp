/*
 * Exercises the file object and its handle cache on real files in a temporary folder that is made
 * current, so short names are enough. The cache keeps five handles open and closes the least
 * recently used; an evicted object reopens on its next use. Writes go to a staging file ending in
 * .saving, and closing, detaching or destroying the object renames it over the target. Tests
 * therefore compare the folder's contents before and after that commit, including when the process
 * is killed or a step is made to fail. The states seen are 0 open, 1 closed for now, 2 failed to
 * open and 3 detached.
 */
#include "capture/error_reporter.h"
#include "capture/zfile.h"
#include "capture/zfile_cache.h"

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace capture;

namespace {

// The error starts at -1, so getLine must set it to 0 even at the end of the file. The text <null>
// keeps the end apart from an empty line.
std::string readLine(zfile& f, int raw = 0) {
    char buffer[256];
    int error = -1;
    char* got = f.getLine(buffer, sizeof buffer, &error, raw);
    EXPECT_EQ(error, 0);
    return got ? std::string(got) : std::string("<null>");
}

namespace fs = std::filesystem;

// A child process that starts saving the file, writes part of the new content to disk and is
// killed before it closes the file.
void killedWhileSaving(const char* name) {
    // The child inherits the current folder, so the short name leads to the test's own folder.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        zfile f(name, "w+b");
        for (int i = 0; i < 2000; ++i)
            f.printf("line %d of the new content\n", i);
        // About 57 KB has been printed by now. The flush pushes what is still buffered out to the
        // file, so the kill leaves real partial content behind.
        f.flush();
        // SIGKILL cannot be caught, so no destructor runs and nothing is committed.
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that ended normally would prove nothing about an interrupted save. The ASSERT macros
    // return from the function, which is why it must be void.
    ASSERT_TRUE(WIFSIGNALED(status));
}

std::vector<std::string> stagingFilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".saving") == 0)
            names.push_back(name);
    }
    return names;
}

} // namespace

TEST(Zfile, KeepsAtMostFiveHandlesAndReopensAtTheSavedOffset) {
    tsn::test::TempDir dir{"foundation-test-", true};
    std::vector<std::unique_ptr<zfile>> files;
    for (int i = 0; i < 6; ++i) {
        std::string name = "f" + std::to_string(i) + ".txt";
        tsn::test::writeFile(dir / name, "line one\nline two\n");
        files.push_back(std::make_unique<zfile>(name, "rb"));
        ASSERT_EQ(files.back()->getState(), 0) << name;
        if (i == 0) {
            // Reading one line moves the offset to 9 and is the last use of this file before the
            // others open, which makes it the first to be evicted.
            EXPECT_EQ(readLine(*files[0]), "line one");
        }
    }
    EXPECT_EQ(zfileCache::instance()->openCount, 5);
    EXPECT_EQ(files[0]->getState(), 1); // the first was pushed out by the sixth
    // The read reopens the file and goes on at the saved offset; a fresh start would give line one
    // again.
    EXPECT_EQ(readLine(*files[0]), "line two");
    EXPECT_EQ(files[0]->getState(), 0);
    EXPECT_EQ(files[1]->getState(), 1); // now the least recently used is closed
    EXPECT_EQ(zfileCache::instance()->openCount, 5);
}

TEST(Zfile, EvictedWriterAppendsWhenItComesBack) {
    tsn::test::TempDir dir{"foundation-test-", true};
    zfile writer("out.txt", "w");
    ASSERT_EQ(writer.printf("first\n"), 0);
    std::vector<std::unique_ptr<zfile>> others;
    // Five readers fill all five handles, so the writer, used longest ago, loses its own.
    for (int i = 0; i < 5; ++i) {
        tsn::test::writeFile(dir / ("o" + std::to_string(i)), "x");
        others.push_back(std::make_unique<zfile>("o" + std::to_string(i), "rb"));
    }
    EXPECT_EQ(writer.getState(), 1);
    ASSERT_EQ(writer.printf("second\n"), 0);
    // Reopening with w would truncate what was already written, so the mode has turned into
    // append.
    EXPECT_EQ(writer.getMode(), "a");
    ASSERT_EQ(writer.close(), 0);
    EXPECT_EQ(tsn::test::readFile(dir / "out.txt"), "first\nsecond\n");
}

TEST(Zfile, GetLineSkipsCommentsAndBlankLines) {
    tsn::test::TempDir dir{"foundation-test-", true};
    // Four lines have to be skipped before ab: a comment, one holding only the 0x1a character, an
    // empty one and one with only a carriage return. The line end of ab is removed as well.
    tsn::test::writeFile(dir / "in.txt", "# comment\n\x1a\n\n\r\nab\r\n");
    zfile f("in.txt", "rb");
    EXPECT_EQ(readLine(f), "ab");
    EXPECT_EQ(readLine(f), "<null>");
    zfile raw("in.txt", "rb");
    // A raw read skips nothing and keeps the line end.
    EXPECT_EQ(readLine(raw, 1), "# comment\n");
}

// A cut used to be silent: a reader took the first part of the line for all of it.
TEST(Zfile, LongLineIsCutNotSplitAndTheCutIsCounted) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "long.txt",
                         std::string(300, 'x') + "\nnext\n" + std::string(99, 'y') + "\r\nend\n");
    zfile f("long.txt", "rb");
    char buffer[100];
    int error = 0;
    ASSERT_NE(f.getLine(buffer, sizeof buffer, &error), nullptr);
    // The buffer holds 99 characters and the terminator. The other 201 are dropped, so the next
    // call starts at the following line and not in the middle of this one.
    EXPECT_EQ(std::string(buffer), std::string(99, 'x'));
    EXPECT_EQ(f.linesCut(), 1u);
    EXPECT_EQ(f.lastCutLine(), std::string(99, 'x'));
    ASSERT_NE(f.getLine(buffer, sizeof buffer, &error), nullptr);
    EXPECT_STREQ(buffer, "next");
    ASSERT_NE(f.getLine(buffer, sizeof buffer, &error), nullptr);
    EXPECT_EQ(std::string(buffer), std::string(99, 'y')) << "a line that fills the buffer is whole";
    // The 99 y fit exactly; the carriage return and newline after them must not count as a cut.
    EXPECT_EQ(f.linesCut(), 1u);
}

TEST(Zfile, ModesAreEnforced) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "r.txt", "data");
    zfile reader("r.txt", "rb");
    // 803 refuses a write on an object opened for reading; 802 below refuses a read on one opened
    // for writing.
    EXPECT_EQ(reader.write("x", 1, 1), 803);
    zfile writer("w.txt", "w");
    char c;
    size_t n = 0;
    EXPECT_EQ(writer.read(&c, 1, 1, &n), 802);
}

TEST(Zfile, SecondHolderMakesTheFirstAReader) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "s.txt", "keep");
    auto first = std::make_unique<zfile>("s.txt", "r+b");
    ASSERT_EQ(first->getState(), 0);
    {
        // A second object on the same file is turned into a reader, and the first loses its handle
        // and its right to write for as long as the file is shared.
        zfile second("s.txt", "r+b");
        EXPECT_EQ(second.getMode(), "rb");
        EXPECT_EQ(first->getState(), 1);
        EXPECT_EQ(first->write("x", 1, 1), 803);
        zfile third("s.txt", "w");
        // The w is turned into a read mode before the open, so the file is not truncated.
        EXPECT_EQ(third.getMode(), "rt");
        EXPECT_EQ(tsn::test::readFile(dir / "s.txt"), "keep");
    }
    // Both other holders are gone here, so the share ends and the first may write again. Its one
    // byte replaces the k at offset 0.
    EXPECT_EQ(first->getShareKind(), 0);
    EXPECT_EQ(first->write("K", 1, 1), 0);
    first.reset();
    EXPECT_EQ(tsn::test::readFile(dir / "s.txt"), "Keep");
}

TEST(Zfile, EmptyFileIsDeletedOnlyWhenThisObjectMadeIt) {
    tsn::test::TempDir dir{"foundation-test-", true};
    { zfile made("new.txt", "w"); }
    // Nothing was written and the object had created the file, so its destructor removes it. A
    // file that existed before stays, even when it is empty.
    EXPECT_FALSE(std::filesystem::exists(dir / "new.txt"));
    tsn::test::writeFile(dir / "empty.txt", "");
    { zfile reader("empty.txt", "rb"); }
    EXPECT_TRUE(std::filesystem::exists(dir / "empty.txt"));
    {
        zfile detached("empty.txt", "w");
        detached.detach();
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "empty.txt"));
}

TEST(Zfile, ChecksumMatchesTheKnownValues) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "abc.txt", "abc");
    tsn::test::writeFile(dir / "none.txt", "");
    zfile abc("abc.txt", "rb");
    EXPECT_EQ(abc.checksumFrom(0), 0x7098B3C2u);
    zfile none("none.txt", "rb");
    // An empty file has a checksum of its own, distinct from the 0 returned when the object cannot
    // read.
    EXPECT_EQ(none.checksumFrom(0), 0xFFFFFFFFu);
    zfile writeOnly("wo.txt", "w");
    EXPECT_EQ(writeOnly.checksumFrom(0), 0u);
}

TEST(Zfile, CopyFromCopiesTheWholeSource) {
    tsn::test::TempDir dir{"foundation-test-", true};
    std::string data(5000, 'q');
    tsn::test::writeFile(dir / "src.bin", data);
    zfile src("src.bin", "rb");
    zfile dst("dst.bin", "wb");
    EXPECT_EQ(dst.copyFrom(&src, 0), 0);
    // The copy reaches dst.bin only with the commit, so the close must come before the comparison.
    dst.close();
    EXPECT_EQ(tsn::test::readFile(dir / "dst.bin"), data);
    EXPECT_EQ(dst.copyFrom(nullptr, 0), 813);
}

TEST(Zfile, TruncateAndSetMode) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "t.txt", "old content");
    zfile f("t.txt", "r+b");
    // Without the truncation, writing new over the start of old content would leave new content.
    EXPECT_EQ(f.truncate(), 0);
    EXPECT_EQ(f.printf("new"), 0);
    EXPECT_EQ(f.close(), 0);
    EXPECT_EQ(tsn::test::readFile(dir / "t.txt"), "new");
    // The closed object is reused as a reader and starts again at the beginning.
    EXPECT_EQ(f.setMode("rb"), 0);
    EXPECT_EQ(readLine(f), "new");
    zfile reader("t.txt", "rb");
    EXPECT_EQ(reader.truncate(), 811);
}

TEST(Zfile, InterruptedSaveLeavesTheOldFile) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "design.sch", "good old content\n");
    killedWhileSaving("design.sch");
    // The partial text went to the staging file, so the target was never touched.
    EXPECT_EQ(tsn::test::readFile(dir / "design.sch"), "good old content\n");
}

TEST(Zfile, FailedWriteIsNotCommitted) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "keep.txt", "precious");
    {
        zfile f("keep.txt", "w");
        f.printf("partial");
        // This drops the staged text, so the end of the scope commits nothing. The second block
        // does the same without the call and does replace the file.
        f.discardChanges();
    }
    EXPECT_EQ(tsn::test::readFile(dir / "keep.txt"), "precious");
    {
        zfile f("keep.txt", "w");
        f.printf("replaced");
    }
    EXPECT_EQ(tsn::test::readFile(dir / "keep.txt"), "replaced");
}

TEST(Zfile, BackupKeepsTimesAndFallsBackToBackupFolder) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "b.sch", "content");
    // utimensat takes the access time first and the modification time second.
    struct timespec times[2] = {{1100000000, 0}, {1200000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "b.sch").c_str(), times, 0), 0);
    zfile f("b.sch", "rb");
    EXPECT_EQ(f.backupTo(std::string()), 0);
    std::filesystem::path backup = dir / "BACKUP" / "b.sch";
    struct stat st {};
    // The times are read before the content, because reading the backup could move its access
    // time.
    ASSERT_EQ(stat(backup.c_str(), &st), 0);
    EXPECT_EQ(st.st_atime, 1100000000);
    EXPECT_EQ(st.st_mtime, 1200000000);
    EXPECT_EQ(tsn::test::readFile(backup), "content");
    tsn::test::writeFile(dir / "b.sch", "content 2");
    // The chosen folder does not exist yet, so the backup has to create it.
    EXPECT_EQ(f.backupTo(platform::toStoredPath(dir / "chosen")), 0);
    EXPECT_EQ(tsn::test::readFile(dir / "chosen" / "b.sch"), "content 2");
    // Neither backup moved the object's own read position; it still starts at the first line.
    EXPECT_EQ(readLine(f), "content 2");
}

// Without a usable folder of its own, a library's backup goes to a BACKUP folder beside the
// library, not into the current folder of the program.
TEST(Zfile, DefaultBackupGoesBesideTheFile) {
    tsn::test::TempDir dir{"foundation-test-", true};
    std::filesystem::create_directory(dir / "lib");
    tsn::test::writeFile(dir / "lib" / "parts.olb", "library");
    zfile f(platform::toStoredPath(dir / "lib" / "parts.olb").c_str(), "rb");
    EXPECT_EQ(f.backupTo(std::string()), 0);
    EXPECT_EQ(tsn::test::readFile(dir / "lib" / "BACKUP" / "parts.olb"), "library");
    EXPECT_FALSE(std::filesystem::exists(dir / "BACKUP"));
}

// The backup folder is found whatever the case of its name: a "backup" folder in the current
// folder takes the default backups, and a configured folder written in another case is used.
TEST(Zfile, BackupFolderIsFoundWhateverItsCase) {
    tsn::test::TempDir dir{"foundation-test-", true};
    std::filesystem::create_directory(dir / "backup");
    std::filesystem::create_directory(dir / "Saved");
    tsn::test::writeFile(dir / "c.sch", "first");
    zfile f("c.sch", "rb");
    EXPECT_EQ(f.backupTo(std::string()), 0);
    EXPECT_EQ(tsn::test::readFile(dir / "backup" / "c.sch"), "first");
    tsn::test::writeFile(dir / "c.sch", "second");
    EXPECT_EQ(f.backupTo(platform::toStoredPath(dir / "SAVED")), 0);
    EXPECT_EQ(tsn::test::readFile(dir / "Saved" / "c.sch"), "second");
    // On a file system that respects case, a second folder in the other spelling would show up
    // here.
    EXPECT_FALSE(std::filesystem::exists(dir / "BACKUP"));
    EXPECT_FALSE(std::filesystem::exists(dir / "SAVED"));
}

TEST(Zfile, InvalidPathFailsWith821) {
    tsn::test::TempDir dir{"foundation-test-", true};
    int error = 0;
    // A vertical bar is not allowed in Windows file names. The constructor cannot return a code,
    // so it reports through the pointer, and later calls answer 809.
    zfile f("bad|name.txt", "w", &error);
    EXPECT_EQ(error, 821);
    EXPECT_EQ(f.getState(), 2);
    EXPECT_EQ(f.seek(0, SEEK_SET), 809);
}

TEST(Zfile, DetachedObjectAnswersInsteadOfCrashing) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "d.txt", "x");
    zfile f("d.txt", "r+b");
    EXPECT_EQ(f.detach(), 0);
    EXPECT_EQ(f.getState(), 3);
    char c;
    size_t n = 0;
    EXPECT_EQ(f.read(&c, 1, 1, &n), 809);
    EXPECT_EQ(f.write("y", 1, 1), 809);
    EXPECT_EQ(tsn::test::readFile(dir / "d.txt"), "x");
}

TEST(Zfile, ShutdownDestroysEveryObjectAndCommitsTheirWrites) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "keep.txt", "old");
    // Neither object is deleted here: shutdown destroys what is still registered, so a delete
    // afterwards would free it twice. The first has text to commit; the second is empty and newly
    // made, so its file disappears.
    auto* f = new zfile("keep.txt", "w");
    f->printf("new");
    new zfile("other.txt", "w");
    zfileCache::shutdown();
    EXPECT_EQ(tsn::test::readFile(dir / "keep.txt"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "other.txt"));
    EXPECT_EQ(zfileCache::instance()->openCount, 0);
}

TEST(Zfile, SaveThroughALinkReplacesTheFileBehindIt) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "real.sch", "old");
    std::filesystem::create_symlink(dir / "real.sch", dir / "link.sch");
    {
        zfile f("link.sch", "w");
        // Renaming the staging file over the link would replace the link itself and leave real.sch
        // old, so the target has to be resolved first.
        f.printf("new");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.sch"));
    EXPECT_EQ(tsn::test::readFile(dir / "real.sch"), "new");
}

// Only a file that existed and had content used to be staged: a new file, an empty one or a
// "Save As" to a new name was written in place, and a killed save left a truncated file.
TEST(Zfile, AnInterruptedSaveOfANewOrEmptyFileLeavesNothingHalfWritten) {
    tsn::test::TempDir dir{"foundation-test-", true};
    killedWhileSaving("new.sch");
    EXPECT_FALSE(fs::exists(dir / "new.sch"));
    tsn::test::writeFile(dir / "empty.sch", "");
    killedWhileSaving("empty.sch");
    EXPECT_EQ(tsn::test::readFile(dir / "empty.sch"), "");
    tsn::test::writeFile(dir / "design.sch", "good old content\n");
    killedWhileSaving("Design Copy.sch");
    EXPECT_FALSE(fs::exists(dir / "Design Copy.sch"));
    EXPECT_EQ(tsn::test::readFile(dir / "design.sch"), "good old content\n");
}

TEST(Zfile, StagingFilesOfInterruptedSavesGoWithTheNextSave) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "design.sch", "old\n");
    for (int i = 0; i < 3; ++i) {
        // The count stays at 1 in each round: the new save clears the earlier leftover and then
        // leaves its own when it is killed.
        killedWhileSaving("design.sch");
        // Each save removes what the earlier ones left; the last one's stays until the next.
        EXPECT_EQ(stagingFilesIn(dir.path()).size(), 1u);
    }
    {
        zfile f("design.sch", "w");
        f.printf("new\n");
        EXPECT_EQ(stagingFilesIn(dir.path()).size(), 1u) << "only the live save's staging file is left";
    }
    EXPECT_TRUE(stagingFilesIn(dir.path()).empty());
    EXPECT_EQ(tsn::test::readFile(dir / "design.sch"), "new\n");
}

TEST(Zfile, TheStagingFileItselfBecomesTheFile) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "design.sch", "old\n");
    zfile f("design.sch", "w");
    f.printf("new\n");
    auto staging = stagingFilesIn(dir.path());
    ASSERT_EQ(staging.size(), 1u);
    // The inode is taken while the save is still open; finding the same one under the final name
    // proves a rename.
    struct stat staged {};
    ASSERT_EQ(::stat((dir / staging[0]).c_str(), &staged), 0);
    ASSERT_EQ(f.close(), 0);
    struct stat saved {};
    ASSERT_EQ(::stat((dir / "design.sch").c_str(), &saved), 0);
    EXPECT_EQ(saved.st_ino, staged.st_ino) << "renamed, not copied";
    EXPECT_EQ(tsn::test::readFile(dir / "design.sch"), "new\n");
}

// A commit that failed where no caller receives a code (destruction, detach) used to vanish.
TEST(Zfile, ACommitThatFailsWhenTheObjectIsLetGoIsReported) {
    for (bool detach : {false, true}) {
        tsn::test::TempDir dir{"foundation-test-", true};
        tsn::test::writeFile(dir / "keep.sch", "precious\n");
        // Empties the reporter, so the text read later can only come from this round.
        errorReporter::takeLastShown();
        {
            // The fault is declared before the file object and so destroyed after it. It is still
            // active when the destructor commits.
            platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename);
            zfile f("keep.sch", "w");
            f.printf("replacement\n");
            if (detach) {
                // Detach returns 0 although the commit failed, so the reported message is the only
                // sign of the loss.
                EXPECT_EQ(f.detach(), 0);
            }
        }
        const std::string shown = errorReporter::takeLastShown();
        EXPECT_NE(shown.find("Unable to write to disk"), std::string::npos) << shown;
        EXPECT_NE(shown.find("keep.sch"), std::string::npos) << shown;
        EXPECT_EQ(tsn::test::readFile(dir / "keep.sch"), "precious\n") << (detach ? "detach" : "destructor");
        EXPECT_TRUE(stagingFilesIn(dir.path()).empty());
    }
}

TEST(Zfile, EachFailingStepOfASaveIsReported) {
    using platform::AtomicWriteStep;
    for (auto step : {AtomicWriteStep::Create, AtomicWriteStep::Flush, AtomicWriteStep::Rename}) {
        tsn::test::TempDir dir{"foundation-test-", true};
        tsn::test::writeFile(dir / "design.sch", "old\n");
        platform::AtomicWriteFault fault(step);
        zfile f("design.sch", "w");
        // A staging file that cannot be created fails in the constructor, so there is nothing to
        // write or close. The other two steps run only at the commit: printf still succeeds and
        // close returns 801.
        if (step == AtomicWriteStep::Create) {
            EXPECT_EQ(f.getState(), 2);
        } else {
            EXPECT_EQ(f.printf("new\n"), 0);
            EXPECT_EQ(f.close(), 801) << static_cast<int>(step);
        }
        // Proves that the chosen step was really reached, and only once.
        EXPECT_EQ(fault.fired(), 1);
        EXPECT_EQ(tsn::test::readFile(dir / "design.sch"), "old\n");
        EXPECT_TRUE(stagingFilesIn(dir.path()).empty());
    }
}

TEST(Zfile, AReadOnlyFileRefusesATruncatingOpen) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "locked.sch", "kept\n");
    // A rename needs write permission on the folder, not on the file. The file's own mode would
    // therefore not stop the commit, and the open has to refuse.
    ASSERT_EQ(::chmod((dir / "locked.sch").c_str(), 0444), 0);
    {
        zfile f("locked.sch", "w");
        EXPECT_EQ(f.getState(), 2);
        EXPECT_EQ(f.printf("lost"), 809);
    }
    EXPECT_EQ(tsn::test::readFile(dir / "locked.sch"), "kept\n");
    EXPECT_TRUE(stagingFilesIn(dir.path()).empty());
}

TEST(Zfile, StartedProgramsDoNotInheritItsFiles) {
    tsn::test::TempDir dir{"foundation-test-", true};
    tsn::test::writeFile(dir / "read.sch", "x\n");
    zfile reader("read.sch", "rb");
    zfile writer("written.sch", "w");
    // Both files must really be open, or their absence from the listing would prove nothing.
    ASSERT_EQ(reader.getState(), 0);
    ASSERT_EQ(writer.getState(), 0);
    // The shell lists its own descriptors, and the long listing shows the file behind each one. An
    // inherited handle would appear there by name.
    auto result = platform::runProcess({"sh", "-c", "ls -l /proc/$$/fd/ > descriptors.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    const std::string open = tsn::test::readFile(dir / "descriptors.txt");
    EXPECT_EQ(open.find("read.sch"), std::string::npos) << open;
    EXPECT_EQ(open.find("written.sch"), std::string::npos) << open;
}
