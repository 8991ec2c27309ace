/*
 * Places parts on the fixture's page, edits them in committed or abandoned transactions, and
 * compares positions, list counts and level numbers after undo, redo and a history reset. Parts go
 * in at the starting level without a transaction, so the history under test begins with the first
 * edit. Each edit then opens a transaction, works through the item's current version and commits;
 * a transaction that goes out of scope uncommitted must put the page back. Lookups by id show what
 * is visible at the present level, while the raw list counts also reveal hidden versions and
 * twins.
 */
#include "capture/annotation.h"
#include "capture/part.h"

#include "section_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace capture {
namespace {

class DocumentPageUndo : public ::testing::Test, protected test::sectionFixture {
protected:
    // The part is added outside any transaction and stamped by hand with the page's present level.
    // It therefore belongs to the base state: undo can take back its moves and deletion, but not
    // its placing.
    part* placePart(int32_t x, uint32_t id) {
        auto* p = new part("R", resistor, "h", x, 0, id, pg);
        p->addToPage(pg, nullptr);
        pg->stampUndoLevel(p);
        return p;
    }
    // Moves the item's current version in one committed edit.
    void moveInEdit(uint32_t id, int32_t dx) {
        pageTransaction move(pg);
        schitem* live = pg->findItemById(id);
        ASSERT_NE(live, nullptr);
        // The move goes to the version currentVersion returns for this transaction, not straight
        // to the item that was found. The old position has to stay in the list, or undo would have
        // nothing to go back to.
        live->currentVersion(pg)->moveBy(zpoint{dx, 0});
        move.setCommit();
    }
    void deleteInEdit(uint32_t id) {
        pageTransaction del(pg);
        ASSERT_NE(pg->deleteItem(pg->findItemById(id)), nullptr);
        del.setCommit();
    }
    int32_t xOf(uint32_t id) const {
        const schitem* item = pg->findItemById(id);
        // -1 stands for no visible item, so the helper suits parts placed and moved at x of zero
        // or more, as here.
        return item ? item->position.x : -1;
    }
};

TEST_F(DocumentPageUndo, DeleteUndoRedo) {
    part* p = placePart(0, 1);
    deleteInEdit(1);
    EXPECT_EQ(pg->findItemById(1), nullptr);
    EXPECT_EQ(pg->parts.countLive(), 0) << "the twin is not visible either";

    ASSERT_EQ(pg->undo(), 1);
    pg->purgeDeletedTwins();
    EXPECT_EQ(pg->findItemById(1), p);
    partiter withTwins(&pg->parts);
    for (schitem* item = withTwins.first(0); item; item = withTwins.next(0))
        EXPECT_EQ(item, p) << "the twin stands above the level now";

    ASSERT_EQ(pg->redo(), 1);
    pg->purgeDeletedTwins();
    EXPECT_EQ(pg->findItemById(1), nullptr);
    EXPECT_EQ(pg->redo(), 0);
    EXPECT_TRUE(pg->validate(nullptr));
}

TEST_F(DocumentPageUndo, TwoMovesUndoneInTurn) {
    placePart(0, 1);
    moveInEdit(1, 10);
    moveInEdit(1, 5);
    // Both moves add up, 0 + 10 + 5 = 15, and each undo takes back one of them: 15, 10, 0.
    EXPECT_EQ(xOf(1), 15);
    ASSERT_EQ(pg->undo(), 1);
    EXPECT_EQ(xOf(1), 10);
    ASSERT_EQ(pg->undo(), 1);
    EXPECT_EQ(xOf(1), 0);
    EXPECT_EQ(pg->undoLevel, 1);
    EXPECT_EQ(pg->undo(), 0) << "nothing below level 1";
    ASSERT_EQ(pg->redo(), 1);
    EXPECT_EQ(xOf(1), 10);
}

TEST_F(DocumentPageUndo, LevelsWithoutItemsAreSkipped) {
    placePart(0, 1);
    moveInEdit(1, 10);
    for (int i = 0; i < 2; ++i) {
        pageTransaction empty(pg);
        empty.checkpoint();
        empty.setCommit();
    }
    // Starting at level 1, the move makes level 2 and the two empty commits make 3 and 4.
    EXPECT_EQ(pg->undoLevel, 4);
    ASSERT_EQ(pg->undo(), 1) << "one call passes the empty levels and undoes the move";
    EXPECT_EQ(pg->undoLevel, 1);
    EXPECT_EQ(xOf(1), 0);
    ASSERT_EQ(pg->redo(), 1);
    EXPECT_EQ(pg->undoLevel, 2);
    EXPECT_EQ(xOf(1), 10);
    EXPECT_EQ(pg->redo(), 0) << "levels up to the highest hold nothing more";
    EXPECT_EQ(pg->undoLevel, 4) << "and the level has been raised to the highest";
}

TEST_F(DocumentPageUndo, ANewEditAfterUndoDiscardsTheRedoLevels) {
    placePart(0, 1);
    moveInEdit(1, 10);
    moveInEdit(1, 10);
    ASSERT_EQ(pg->undo(), 1);
    // The undo's caller did not purge its work list: the next edit must not take the entries
    // left in it for its own copies.
    moveInEdit(1, 3);
    // The new move starts from the version undo returned to, 10 + 3 = 13, not from the undone 20.
    // The list then holds the versions at 0, 10 and 13.
    EXPECT_EQ(xOf(1), 13);
    EXPECT_EQ(pg->highestLevel, pg->undoLevel);
    EXPECT_EQ(pg->parts.count(), 3) << "the undone version was freed";
    ASSERT_EQ(pg->undo(), 1);
    EXPECT_EQ(xOf(1), 10);
    EXPECT_TRUE(pg->validate(nullptr));
}

TEST_F(DocumentPageUndo, AFailedCommandLeavesThePageAsItWas) {
    sch.nextItemId = 100; // the counter of the schematic's header, above every id of the page
    placePart(0, 1);
    placePart(40, 2);
    auto* t = new annotation("TITLEBLK", titleBlock, "h", 100, 100, 3);
    t->addToPage(pg, nullptr);
    moveInEdit(2, 5);
    const std::string before = writeSection(*pg);
    const int32_t level = pg->undoLevel;
    {
        // No setCommit follows, so the closing brace ends the transaction as a failure. One move
        // and two deletions, in different lists, have to be rolled back together.
        pageTransaction failing(pg);
        pg->findItemById(1)->currentVersion(pg)->moveBy(zpoint{7, 7});
        ASSERT_NE(pg->deleteItem(pg->findItemById(2)), nullptr);
        ASSERT_NE(pg->deleteItem(pg->findItemById(3)), nullptr);
        EXPECT_NE(writeSection(*pg), before);
        // the command stops here without committing
    }
    EXPECT_EQ(pg->undoLevel, level);
    EXPECT_EQ(pg->highestLevel, level);
    EXPECT_EQ(writeSection(*pg), before);
    // The three entries are part 1 and the two versions of part 2, at 40 and at 45.
    EXPECT_EQ(pg->parts.count(), 3) << "the copies and twins are freed";
    EXPECT_TRUE(pg->validate(nullptr));
    ASSERT_EQ(pg->undo(), 1) << "the level before the failed command is intact";
    EXPECT_EQ(xOf(2), 40);
}

TEST_F(DocumentPageUndo, AFinishedTransactionFinishesOnce) {
    placePart(0, 1);
    pageTransaction edit(pg);
    pg->findItemById(1)->currentVersion(pg)->moveBy(zpoint{1, 0});
    edit.setCommit();
    // finish reports how the transaction ended, and finishOnce then has nothing left to do. The
    // destructor runs after both, so a repeated ending must not disturb the page.
    EXPECT_EQ(edit.finish(), pageTransaction::commit);
    EXPECT_EQ(edit.finishOnce(), 0);
    EXPECT_EQ(edit.flags, pageTransaction::commit | pageTransaction::finished);
    EXPECT_EQ(pg->inTransaction, 0);
    EXPECT_EQ(xOf(1), 1);
}

TEST_F(DocumentPageUndo, ResettingTheHistoryKeepsOnlyTheCurrentState) {
    placePart(0, 1);
    placePart(40, 2);
    moveInEdit(1, 10);
    deleteInEdit(2);
    moveInEdit(1, 10);
    // The three edits reach level 4 and this undo returns to 3: part 1 stands at 10 and part 2 is
    // deleted. That is the state the reset has to keep as level 1.
    ASSERT_EQ(pg->undo(), 1);
    pg->purgeDeletedTwins();
    const std::string before = writeSection(*pg);
    EXPECT_EQ(pg->resetUndoHistory(), 0);
    EXPECT_EQ(pg->undoLevel, 1);
    EXPECT_EQ(pg->highestLevel, 1);
    ASSERT_EQ(pg->parts.count(), 1) << "hidden versions, twins and undone versions are freed";
    EXPECT_EQ(static_cast<schitem*>(pg->parts.items.head->item)->stamp, 1);
    EXPECT_EQ(writeSection(*pg), before);
    EXPECT_EQ(pg->undo(), 0);
}

} // namespace
} // namespace capture
