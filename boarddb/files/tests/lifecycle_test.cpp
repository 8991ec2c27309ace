// What waited for the record files: the recovery file of a fatal error, the undo file of the
// edit store, and one package read from a file.
#include "files_fixture.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/heap.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"
#include "files/pack_load.h"

#include <filesystem>
#include <string>

namespace files_test {
namespace {

namespace fs = std::filesystem;

using FilesLifecycle = FilesDb;
using FilesLifecycleDeathTest = FilesDb;

// Passing 0 as the position makes rfind match only at the start of the name, so "design.recover.x"
// counts and "old.design.recover.x" does not.
std::vector<fs::path> recoveryFiles() {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(workFolder()))
        if (e.path().filename().string().rfind("design.recover.", 0) == 0)
            found.push_back(e.path());
    return found;
}

TEST_F(FilesLifecycleDeathTest, AFatalErrorSavesTheDesignBesideNotOverIt) {
    // In this style the child process of a death test runs the test again from its start, so the
    // clean-up, build and save below happen in the child too, before its fatal statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A recovery file left by an earlier run would break the check for exactly one file further
    // down.
    for (const fs::path& p : recoveryFiles())
        fs::remove(p);
    buildDesign();
    ASSERT_EQ(DbSave("design.qel", DbSaveDesign), 1);
    const std::string saved = fileBytes("design.qel");
    // The new x of 987000 is put into the child's memory and never saved by the block itself, so
    // the fatal error's own save is the one way it can reach the disk.
    EXPECT_FATAL(
        {
            uint8_t c[CompRec::size] = {};
            CompGet(1, c);
            setField(c, CompRec::x, 987000);
            CompPut(1, c);
            ComErrInt(1234567, 0);
        },
        1234567);
    EXPECT_TRUE(fileBytes("design.qel") == saved) << "the design's own file is untouched";
    const auto found = recoveryFiles();
    ASSERT_EQ(found.size(), 1u);
    // This process never made the change, so reading 987000 after the load shows that it came out
    // of the file.
    ASSERT_EQ(DbLoad(found[0].c_str(), DbLoadDesign), 1);
    uint8_t c[CompRec::size];
    CompGet(CompFind("R1"), c);
    EXPECT_EQ(getField(c, CompRec::x), 987000) << "the unsaved change is in the recovery file";
    fs::remove(found[0]);
}

TEST_F(FilesLifecycle, TheUndoFileSwapsTheWholeDesign) {
    buildDesign();
    const auto x = [] {
        uint8_t c[CompRec::size];
        CompGet(CompFind("R1"), c);
        return getField(c, CompRec::x);
    };
    const int32_t before = x();
    // The push comes before the edit, so the undo file holds the old x while the open design moves
    // on to before + 6000. Each AltUndo then exchanges the two: the first gives before, the second
    // before + 6000.
    EXPECT_EQ(AltPushUndoFile(0), 1) << "the save into the undo file succeeded";
    uint8_t c[CompRec::size];
    CompGet(CompFind("R1"), c);
    setField(c, CompRec::x, before + 6000);
    CompPut(CompFind("R1"), c);
    EXPECT_EQ(AltPopUndoFile(), 0);
    EXPECT_EQ(AltUndo(0), 0);
    EXPECT_EQ(x(), before);
    char name[600];
    // The design now in memory was read from the undo file, yet it must still carry its own name,
    // or a later save could go to the wrong file.
    GetActiveDatabaseName(name);
    EXPECT_STREQ(name, "design.qel");
    EXPECT_EQ(AltUndo(0), 0);
    EXPECT_EQ(x(), before + 6000) << "a second undo swaps back";
}

TEST_F(FilesLifecycle, APackageComesFromAFile) {
    buildDesign();
    ASSERT_EQ(DbSave("parts.qel", DbSaveDesign), 1);
    // The design is replaced by a fresh one without packages, so RES can only come from parts.qel
    // and gets id 1.
    DeleteActiveDatabase();
    CreateDatabase("design.qel");
    DbInit();
    const int32_t id = boarddb::files::PackLoad("RES", "parts.qel");
    ASSERT_EQ(id, 1);
    EXPECT_EQ(PackPads(id), 2);
    std::vector<uint8_t> p(PackRec::bufferSize);
    PackGet(id, p.data());
    EXPECT_EQ(nameText(getField(p.data(), PackRec::name)), "RES");
    EXPECT_EQ(nameText(getField(element(p.data(), PackRec::pins, 1), PackPin::pinName)), "2");
    EXPECT_EQ(boarddb::files::PackLoad("NONE", "parts.qel"), 0);
    EXPECT_EQ(boarddb::files::PackLoad("RES", "missing.qel"), 0);
}

// A long session loads designs and looks footprints up in libraries over and over: each makes
// a database and deletes it, and none may leave memory behind.
TEST_F(FilesLifecycle, LoadingAgainAndAgainKeepsTheHeapsSize) {
    buildDesign();
    ASSERT_EQ(DbSave("design.qel", DbSaveDesign), 1);
    const uint8_t design = GetActiveDatabase();
    // Each round deletes the database that the load made active, then selects the original design
    // again, so the next round starts from the same state.
    const auto rounds = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(DbLoad("design.qel", DbLoadDesign), 1);
            DeleteActiveDatabase();
            SetActiveDatabase(design);
        }
    };
    // Five rounds first let one-time allocations happen, so the heap size taken next can be
    // compared exactly.
    rounds(5);
    const int32_t before = HeapUsed();
    rounds(300);
    EXPECT_EQ(HeapUsed(), before);
}

} // namespace
} // namespace files_test
