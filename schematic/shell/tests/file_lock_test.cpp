// The schematic file lock: a second holder is refused (or gets the read-only fallback), paths
// are compared after expansion and without regard to case, a file this lock holds is never
// locked elsewhere, and the unlock scope gives the lock back afterwards.
#include "capture/shell/file_lock.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <fstream>

namespace capture {
namespace {

// Gives each test a real file in its own temporary folder, on which separate fileLock objects in
// one process compete as holders. The tests take, refuse, release and retake the lock, and check
// each step both from the holder and from another lock or the free function. The stream is a
// temporary, so the file is written and closed before a test locks it.
struct lockedFileFixture {
    tsn::test::TempDir dir;
    std::string file = (dir.path() / "design.sch").string();
    lockedFileFixture() { std::ofstream(file) << "design\n"; }
};

TEST(FileLock, SecondHolderAndReadOnlyFallback) {
    lockedFileFixture f;
    fileLock first, second;
    ASSERT_EQ(first.lock(f.file, false), 1);
    EXPECT_FALSE(first.readOnly());
    EXPECT_EQ(second.lock(f.file, false), 0) << "another holder is refused";
    // An empty name asks whether the lock holds any file at all; the refused attempt left it with
    // none.
    EXPECT_EQ(second.holds(""), 0);
    EXPECT_EQ(second.lock(f.file, true), 1) << "read-only use is allowed";
    EXPECT_TRUE(second.readOnly());
    EXPECT_EQ(second.isLockedElsewhere(f.file), 0) << "held here, read-only";
    EXPECT_EQ(second.release(), f.file);

    EXPECT_EQ(first.isLockedElsewhere(f.file), 0) << "this lock holds it";
    EXPECT_EQ(second.isLockedElsewhere(f.file), 1);
    EXPECT_TRUE(isFileLocked(f.file));
    EXPECT_FALSE(isFileLocked((f.dir.path() / "missing.sch").string()));
    EXPECT_EQ(second.isLockedElsewhere((f.dir.path() / "missing.sch").string()), 0);

    // A release that names another file returns an empty string and keeps the lock, so the next
    // call still has the file to give back.
    EXPECT_EQ(first.release((f.dir.path() / "other.sch").string()), "") << "not the held file";
    EXPECT_EQ(first.release(), f.file);
    EXPECT_FALSE(isFileLocked(f.file));
    EXPECT_EQ(second.lock(f.file, false), 1) << "free again";
}

TEST(FileLock, HoldsComparesFullPathsIgnoringCase) {
    lockedFileFixture f;
    fileLock held;
    ASSERT_EQ(held.lock(f.file, false), 1);
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the process, so it is put back before the fixture removes
    // the folder.
    std::filesystem::current_path(f.dir.path());
    EXPECT_EQ(held.holds("design.sch"), 1);
    // No "sub" folder was created, so the name has to be reduced as text to match.
    EXPECT_EQ(held.holds("./sub/../DESIGN.SCH"), 1);
    EXPECT_EQ(held.holds("other.sch"), 0);
    EXPECT_EQ(held.holds(""), 1);
    std::filesystem::current_path(before);
}

TEST(FileLock, UnlockScopeLetsTheFileBeReplaced) {
    lockedFileFixture f;
    fileLock held;
    ASSERT_EQ(held.lock(f.file, false), 1);
    {
        // The inner block ends the scope, and so takes the lock again, before the checks that
        // follow.
        fileUnlockScope scope(held, f.file);
        EXPECT_EQ(held.holds(""), 0);
        EXPECT_EQ(held.isLockedElsewhere(f.file), 0);
        std::filesystem::remove(f.file);
        std::ofstream(f.file) << "saved\n";
    }
    EXPECT_EQ(held.holds(f.file), 1) << "locked again after the save";
    fileLock other;
    EXPECT_EQ(other.lock(f.file, false), 0);
}

} // namespace
} // namespace capture
