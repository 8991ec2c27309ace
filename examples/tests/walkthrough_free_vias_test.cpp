/*
 * Converts the vias of the walkthrough board to free vias and back, and compares text dumps of the
 * board to show that nothing is lost. The fixture builds a new board for each test from the
 * amplifier's alias file, while the library is bound once per process. One test makes both
 * conversions inside a single edit level; the other makes them as separate edits with undo and
 * redo between. Both take the first dump before any change, since it is the reference for the
 * later ones.
 */
#include "board_dump.h"
#include "boarddb/comp_rec.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "tsn_test/support.h"
#include "walkthrough_board.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace walkthrough_test {
namespace {

void reportFatal(int32_t code) {
    std::fprintf(stderr, "fatal %d\n", int(code));
}

// The walkthrough board in an initialised database, BoardDb bound as a host binds it.
class WalkthroughBoard : public ::testing::Test {
protected:
    void SetUp() override {
        // A static initialiser runs once, so later tests reuse its result instead of binding
        // again. The work folder is created and set before DllInit is called.
        static const bool bound = [] {
            const auto work = tsn::test::binaryDir() / "walkthrough_work";
            std::filesystem::create_directories(work);
            SetWorkFolder(work.c_str());
            return DllInit(DbInterfaceVersion, nullptr, nullptr, reportFatal, "walkthrough tests") == 1;
        }();
        ASSERT_TRUE(bound);
        walkthrough::Design design;
        ASSERT_TRUE(walkthrough::readAliases(
            (tsn::test::projectDir() / "examples/amplifier/amplifier.als").c_str(), design, false));
        // The database must exist and be initialised before buildBoard fills it; the free via
        // set-up then runs on the finished board.
        CreateDatabase("walkthrough.qel");
        DbInit();
        board = walkthrough::buildBoard(design);
        FrViaSetupDatabase();
    }
    void TearDown() override { DeleteActiveDatabase(); }

    walkthrough::BoardSummary board;
};

// The names of the components the open edit level creates, in its order.
std::vector<std::string> createdComponentNames() {
    std::vector<std::string> names;
    // Positions in the edit level count from 1 to AltGetMax() inclusive. Entries of other kinds,
    // and components that are not new in this level, are passed over.
    for (int32_t position = 1, n = AltGetMax(); position <= n; ++position) {
        AltView view;
        GetAltView(position, &view);
        if (view.kind != boarddb::DbKind::Comp || !(view.flags & kAltViewNew))
            continue;
        uint8_t record[boarddb::CompRec::size];
        AltLoad(position, &view, record);
        names.push_back(NameStr(NameId(boarddb::getField(record, boarddb::CompRec::name))));
    }
    return names;
}

TEST_F(WalkthroughBoard, EveryViaToAFreeViaAndBackInOneEditGivesTheBoardBack) {
    ASSERT_EQ(board.vias, 8);
    const std::string start = dumpBoard();

    // The level opened here spans both conversions, so a single undo below covers them together.
    AltPush();
    EXPECT_EQ(FrViaConvertAllConnToFree(FrViaMaskBoth, 0), board.vias);
    // For the 8 vias the names run from ~FV1 to ~FV8. They are read while the level is still open,
    // before the conversion back.
    std::vector<std::string> expected;
    for (int32_t i = 1; i <= board.vias; ++i)
        expected.push_back("~FV" + std::to_string(i));
    EXPECT_EQ(createdComponentNames(), expected);
    EXPECT_EQ(FrViaConvertAllFreeToConn(FrViaMaskBoth, 0, 0), board.vias);
    AltPop(1);
    EXPECT_EQ(dumpBoard(), start);

    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(dumpBoard(), start) << "undo restores the records";
}

TEST_F(WalkthroughBoard, FreeViasInstalledAndJoinedAgainAreUndoneByteForByte) {
    const std::string start = dumpBoard();
    EXPECT_EQ(FrViaConvertAllConnToFree(FrViaMaskBoth, 0), board.vias);
    const std::string split = dumpBoard();
    EXPECT_NE(split, start);
    DbRec h;
    DbGet(&h);
    // Splitting a connection at its via leaves one connection more, so 8 vias add 8.
    EXPECT_EQ(h.connCount, board.connections + board.vias);
    EXPECT_EQ(FrViaGetCount(0, FrViaMaskFreeVia), board.vias);

    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(dumpBoard(), start);

    // Undoing the undo brings the split board back, which the last conversion then joins again.
    ASSERT_EQ(AltUndo(0), 1) << "redo";
    AltPop(1);
    EXPECT_EQ(dumpBoard(), split);
    EXPECT_EQ(FrViaConvertAllFreeToConn(FrViaMaskBoth, 0, 0), board.vias);
    EXPECT_EQ(dumpBoard(), start);
}

} // namespace
} // namespace walkthrough_test
