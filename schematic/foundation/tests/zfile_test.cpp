#include "capture/zfile.h"
#include "capture/zfile_cache.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace capture;
using capture::testing::readAll;
using capture::testing::TestDir;
using capture::testing::writeAll;

namespace {

std::string readLine(zfile& f, int raw = 0) {
    char buffer[256];
    int error = -1;
    char* got = f.getLine(buffer, sizeof buffer, &error, raw);
    EXPECT_EQ(error, 0);
    return got ? std::string(got) : std::string("<null>");
}

} // namespace

TEST(Zfile, KeepsAtMostFiveHandlesAndReopensAtTheSavedOffset) {
    TestDir dir;
    std::vector<std::unique_ptr<zfile>> files;
    for (int i = 0; i < 6; ++i) {
        std::string name = "f" + std::to_string(i) + ".txt";
        writeAll(dir / name, "line one\nline two\n");
        files.push_back(std::make_unique<zfile>(name, "rb"));
        ASSERT_EQ(files.back()->getState(), 0) << name;
        if (i == 0) {
            EXPECT_EQ(readLine(*files[0]), "line one");
        }
    }
    EXPECT_EQ(zfileCache::instance()->openCount, 5);
    EXPECT_EQ(files[0]->getState(), 1); // the first was pushed out by the sixth
    EXPECT_EQ(readLine(*files[0]), "line two");
    EXPECT_EQ(files[0]->getState(), 0);
    EXPECT_EQ(files[1]->getState(), 1); // now the least recently used is closed
    EXPECT_EQ(zfileCache::instance()->openCount, 5);
}

TEST(Zfile, EvictedWriterAppendsWhenItComesBack) {
    TestDir dir;
    zfile writer("out.txt", "w");
    ASSERT_EQ(writer.printf("first\n"), 0);
    std::vector<std::unique_ptr<zfile>> others;
    for (int i = 0; i < 5; ++i) {
        writeAll(dir / ("o" + std::to_string(i)), "x");
        others.push_back(std::make_unique<zfile>("o" + std::to_string(i), "rb"));
    }
    EXPECT_EQ(writer.getState(), 1);
    ASSERT_EQ(writer.printf("second\n"), 0);
    EXPECT_EQ(writer.getMode(), "a");
    ASSERT_EQ(writer.close(), 0);
    EXPECT_EQ(readAll(dir / "out.txt"), "first\nsecond\n");
}

TEST(Zfile, GetLineSkipsCommentsAndBlankLines) {
    TestDir dir;
    writeAll(dir / "in.txt", "# comment\n\x1a\n\n\r\nab\r\n");
    zfile f("in.txt", "rb");
    EXPECT_EQ(readLine(f), "ab");
    EXPECT_EQ(readLine(f), "<null>");
    zfile raw("in.txt", "rb");
    EXPECT_EQ(readLine(raw, 1), "# comment\n");
}

TEST(Zfile, LongLineIsCutNotSplit) {
    TestDir dir;
    writeAll(dir / "long.txt", std::string(300, 'x') + "\nnext\n");
    zfile f("long.txt", "rb");
    char buffer[100];
    int error = 0;
    ASSERT_NE(f.getLine(buffer, sizeof buffer, &error), nullptr);
    EXPECT_EQ(std::string(buffer), std::string(99, 'x'));
    ASSERT_NE(f.getLine(buffer, sizeof buffer, &error), nullptr);
    EXPECT_STREQ(buffer, "next");
}

TEST(Zfile, ModesAreEnforced) {
    TestDir dir;
    writeAll(dir / "r.txt", "data");
    zfile reader("r.txt", "rb");
    EXPECT_EQ(reader.write("x", 1, 1), 803);
    zfile writer("w.txt", "w");
    char c;
    size_t n = 0;
    EXPECT_EQ(writer.read(&c, 1, 1, &n), 802);
}

TEST(Zfile, SecondHolderMakesTheFirstAReader) {
    TestDir dir;
    writeAll(dir / "s.txt", "keep");
    auto first = std::make_unique<zfile>("s.txt", "r+b");
    ASSERT_EQ(first->getState(), 0);
    {
        zfile second("s.txt", "r+b");
        EXPECT_EQ(second.getMode(), "rb");
        EXPECT_EQ(first->getState(), 1);
        EXPECT_EQ(first->write("x", 1, 1), 803);
        zfile third("s.txt", "w");
        EXPECT_EQ(third.getMode(), "rt");
        EXPECT_EQ(readAll(dir / "s.txt"), "keep");
    }
    EXPECT_EQ(first->getShareKind(), 0);
    EXPECT_EQ(first->write("K", 1, 1), 0);
    first.reset();
    EXPECT_EQ(readAll(dir / "s.txt"), "Keep");
}

TEST(Zfile, EmptyFileIsDeletedOnlyWhenThisObjectMadeIt) {
    TestDir dir;
    { zfile made("new.txt", "w"); }
    EXPECT_FALSE(std::filesystem::exists(dir / "new.txt"));
    writeAll(dir / "empty.txt", "");
    { zfile reader("empty.txt", "rb"); }
    EXPECT_TRUE(std::filesystem::exists(dir / "empty.txt"));
    {
        zfile detached("empty.txt", "w");
        detached.detach();
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "empty.txt"));
}

TEST(Zfile, ChecksumMatchesTheKnownValues) {
    TestDir dir;
    writeAll(dir / "abc.txt", "abc");
    writeAll(dir / "none.txt", "");
    zfile abc("abc.txt", "rb");
    EXPECT_EQ(abc.checksumFrom(0), 0x7098B3C2u);
    zfile none("none.txt", "rb");
    EXPECT_EQ(none.checksumFrom(0), 0xFFFFFFFFu);
    zfile writeOnly("wo.txt", "w");
    EXPECT_EQ(writeOnly.checksumFrom(0), 0u);
}

TEST(Zfile, CopyFromCopiesTheWholeSource) {
    TestDir dir;
    std::string data(5000, 'q');
    writeAll(dir / "src.bin", data);
    zfile src("src.bin", "rb");
    zfile dst("dst.bin", "wb");
    EXPECT_EQ(dst.copyFrom(&src, 0), 0);
    dst.close();
    EXPECT_EQ(readAll(dir / "dst.bin"), data);
    EXPECT_EQ(dst.copyFrom(nullptr, 0), 813);
}

TEST(Zfile, TruncateAndSetMode) {
    TestDir dir;
    writeAll(dir / "t.txt", "old content");
    zfile f("t.txt", "r+b");
    EXPECT_EQ(f.truncate(), 0);
    EXPECT_EQ(f.printf("new"), 0);
    EXPECT_EQ(f.close(), 0);
    EXPECT_EQ(readAll(dir / "t.txt"), "new");
    EXPECT_EQ(f.setMode("rb"), 0);
    EXPECT_EQ(readLine(f), "new");
    zfile reader("t.txt", "rb");
    EXPECT_EQ(reader.truncate(), 811);
}

TEST(Zfile, InterruptedSaveLeavesTheOldFile) {
    TestDir dir;
    writeAll(dir / "design.sch", "good old content\n");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        zfile f("design.sch", "w+b");
        f.printf("half of the new ");
        f.flush();
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readAll(dir / "design.sch"), "good old content\n");
}

TEST(Zfile, FailedWriteIsNotCommitted) {
    TestDir dir;
    writeAll(dir / "keep.txt", "precious");
    {
        zfile f("keep.txt", "w");
        f.printf("partial");
        f.discardChanges();
    }
    EXPECT_EQ(readAll(dir / "keep.txt"), "precious");
    {
        zfile f("keep.txt", "w");
        f.printf("replaced");
    }
    EXPECT_EQ(readAll(dir / "keep.txt"), "replaced");
}

TEST(Zfile, BackupKeepsTimesAndFallsBackToBackupFolder) {
    TestDir dir;
    writeAll(dir / "b.sch", "content");
    struct timespec times[2] = {{1100000000, 0}, {1200000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "b.sch").c_str(), times, 0), 0);
    zfile f("b.sch", "rb");
    EXPECT_EQ(f.backupTo(std::string()), 0);
    std::filesystem::path backup = dir / "BACKUP" / "b.sch";
    struct stat st {};
    ASSERT_EQ(stat(backup.c_str(), &st), 0);
    EXPECT_EQ(st.st_atime, 1100000000);
    EXPECT_EQ(st.st_mtime, 1200000000);
    EXPECT_EQ(readAll(backup), "content");
    writeAll(dir / "b.sch", "content 2");
    EXPECT_EQ(f.backupTo(platform::toStoredPath(dir / "chosen")), 0);
    EXPECT_EQ(readAll(dir / "chosen" / "b.sch"), "content 2");
    EXPECT_EQ(readLine(f), "content 2");
}

TEST(Zfile, InvalidPathFailsWith821) {
    TestDir dir;
    int error = 0;
    zfile f("bad|name.txt", "w", &error);
    EXPECT_EQ(error, 821);
    EXPECT_EQ(f.getState(), 2);
    EXPECT_EQ(f.seek(0, SEEK_SET), 809);
}

TEST(Zfile, DetachedObjectAnswersInsteadOfCrashing) {
    TestDir dir;
    writeAll(dir / "d.txt", "x");
    zfile f("d.txt", "r+b");
    EXPECT_EQ(f.detach(), 0);
    EXPECT_EQ(f.getState(), 3);
    char c;
    size_t n = 0;
    EXPECT_EQ(f.read(&c, 1, 1, &n), 809);
    EXPECT_EQ(f.write("y", 1, 1), 809);
    EXPECT_EQ(readAll(dir / "d.txt"), "x");
}

TEST(Zfile, ShutdownDestroysEveryObjectAndCommitsTheirWrites) {
    TestDir dir;
    writeAll(dir / "keep.txt", "old");
    auto* f = new zfile("keep.txt", "w");
    f->printf("new");
    new zfile("other.txt", "w");
    zfileCache::shutdown();
    EXPECT_EQ(readAll(dir / "keep.txt"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "other.txt"));
    EXPECT_EQ(zfileCache::instance()->openCount, 0);
}

TEST(Zfile, SaveThroughALinkReplacesTheFileBehindIt) {
    TestDir dir;
    writeAll(dir / "real.sch", "old");
    std::filesystem::create_symlink(dir / "real.sch", dir / "link.sch");
    {
        zfile f("link.sch", "w");
        f.printf("new");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.sch"));
    EXPECT_EQ(readAll(dir / "real.sch"), "new");
}
