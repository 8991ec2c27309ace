/*
 * Follows items through the page's undo history. Inside a pageTransaction, currentVersion makes a
 * copy that points back to its ancestor, and the change goes into that copy. Ending the scope
 * after setCommit keeps it as a new undo level; without setCommit the change is rolled back. Undo
 * and redo then switch which version an id finds, so the tests look items up by id and call
 * validateLists after the steps. Validation messages collect in civReport, which is emptied before
 * each test.
 */
#include "capture/annotation.h"
#include "capture/message_log.h"
#include "capture/part.h"

#include "item_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace capture {
namespace {

using test::itemFixture;

// Taking the messages also empties the report, which lets the table test below compare each row's
// messages on their own.
std::vector<std::string> civMessages() {
    std::vector<std::string> out;
    for (const auto& e : civReport::take())
        out.push_back(e.message);
    return out;
}

class ModelItemsItemVersions : public ::testing::Test, protected itemFixture {
protected:
    part* placePart(int32_t x, int32_t y) {
        auto* p = new part("R", resistor, "h", x, y, pg->newItemId(), pg);
        p->addToPage(pg, nullptr);
        return p;
    }
    annotation* placeTitleBlock() {
        auto* t = new annotation("TITLEBLK", titleBlock);
        // This constructor is given no id, so the page's next one is set by hand before adding;
        // lookups by id depend on it.
        t->id = pg->newItemId();
        t->addToPage(pg, nullptr);
        return t;
    }
    // Finds the version in force now: the latest copy after an edit, the original after an undo,
    // and null once the item is deleted.
    schitem* liveWithId(uint32_t id) const { return pg->findItemById(id); }
    void SetUp() override { civReport::take(); }
};

TEST_F(ModelItemsItemVersions, EditDeleteUndoRedoKeepsEveryListValid) {
    part* p = placePart(100, 100);
    annotation* t = placeTitleBlock();
    ASSERT_TRUE(pg->validateLists());

    {
        // The transaction ends with its scope, so the level and the live item are checked only
        // after the closing brace.
        pageTransaction move(pg);
        auto* version = static_cast<part*>(p->currentVersion(pg));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->getAncestor(), p);
        EXPECT_TRUE(p->hasFlag(itemflag::superseded));
        version->moveBy(zpoint{10, 0});
        move.setCommit();
    }
    // A page starts at level 1; the committed move makes it 2 and the deletion 3.
    EXPECT_EQ(pg->undoLevel, 2);
    EXPECT_EQ(liveWithId(p->id)->position.x, 110);
    EXPECT_TRUE(pg->validateLists());

    {
        pageTransaction del(pg);
        // Deleting adds a twin that marks the item as gone and leaves t itself in place, which is
        // how undo can later bring back the same object.
        schitem* twin = pg->deleteItem(t);
        ASSERT_NE(twin, nullptr);
        EXPECT_TRUE(twin->hasFlag(itemflag::deletedTwin));
        EXPECT_EQ(pg->deleteItem(t), twin) << "a second deletion in the transaction finds the first twin";
        del.setCommit();
    }
    EXPECT_EQ(pg->undoLevel, 3);
    EXPECT_EQ(liveWithId(t->id), nullptr);
    EXPECT_TRUE(pg->validateLists());

    // Undo runs backwards: first the title block returns, then the part at x = 100. The third call
    // finds nothing to undo and returns 0. Redo repeats the steps in their first order.
    ASSERT_EQ(pg->undo(), 1);
    EXPECT_EQ(liveWithId(t->id), t);
    EXPECT_TRUE(pg->validateLists());
    ASSERT_EQ(pg->undo(), 1);
    EXPECT_EQ(liveWithId(p->id), p);
    EXPECT_EQ(p->position.x, 100);
    EXPECT_TRUE(pg->validateLists());
    EXPECT_EQ(pg->undo(), 0);

    ASSERT_EQ(pg->redo(), 1);
    EXPECT_EQ(liveWithId(p->id)->position.x, 110);
    ASSERT_EQ(pg->redo(), 1);
    EXPECT_EQ(liveWithId(t->id), nullptr);
    EXPECT_EQ(pg->redo(), 0);
    EXPECT_TRUE(pg->validateLists());
    EXPECT_TRUE(civMessages().empty());
}

TEST_F(ModelItemsItemVersions, VersionSharesAttributesUntilItChangesThem) {
    annotation* t = placeTitleBlock();
    // Copied now because resetUndoHistory frees t, after which t->id must not be read.
    const uint32_t id = t->id;
    t->setKindValue(akPAGENO, "1");
    attribute* original = t->attrs->findByKind(akPAGENO);
    {
        pageTransaction edit(pg);
        auto* version = static_cast<annotation*>(t->currentVersion(pg));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->attrs->findByKind(akPAGENO), original) << "borrowed, not copied";
        // The version still borrows the original's attribute here, so setting a value has to give
        // it one of its own. Writing through the borrowed pointer would change what undo restores.
        version->setKindValue(akPAGENO, "7");
        edit.setCommit();
    }
    EXPECT_EQ(test::valueOf(liveWithId(t->id)->attrs, akPAGENO), "7");
    EXPECT_EQ(original->value(), "1");
    ASSERT_EQ(pg->undo(), 1);
    EXPECT_EQ(test::valueOf(liveWithId(t->id)->attrs, akPAGENO), "1");
    ASSERT_EQ(pg->redo(), 1);
    pg->resetUndoHistory(); // frees the superseded original
    EXPECT_EQ(pg->annotations.count(), 1);
    EXPECT_EQ(test::valueOf(liveWithId(id)->attrs, akPAGENO), "7");
    EXPECT_TRUE(pg->validateLists());
}

TEST_F(ModelItemsItemVersions, NewEditAfterUndoDiscardsTheRedoLevels) {
    part* p = placePart(0, 0);
    {
        pageTransaction move(pg);
        p->currentVersion(pg)->moveBy(zpoint{5, 5});
        move.setCommit();
    }
    ASSERT_EQ(pg->undo(), 1);
    {
        pageTransaction move(pg);
        p->currentVersion(pg)->moveBy(zpoint{7, 0});
        move.setCommit();
    }
    // Undo went back to level 1 and the new move took level 2 again. The two parts left are the
    // original and the second version, at x = 0 + 7.
    EXPECT_EQ(pg->highestLevel, 2);
    EXPECT_EQ(pg->parts.count(), 2) << "the undone version was freed";
    EXPECT_EQ(liveWithId(p->id)->position.x, 7);
    EXPECT_TRUE(pg->validateLists());
}

TEST_F(ModelItemsItemVersions, RollBackRestoresTheAncestorAndTheLevel) {
    part* p = placePart(0, 0);
    {
        pageTransaction failing(pg);
        p->currentVersion(pg)->moveBy(zpoint{50, 0});
        // no commit: the transaction rolls back when it ends
    }
    // Rolling back must undo three things: the level, the superseded flag on the original, and the
    // version's place in the page's list.
    EXPECT_EQ(pg->undoLevel, 1);
    EXPECT_FALSE(p->hasFlag(itemflag::superseded));
    EXPECT_EQ(pg->parts.count(), 1);
    EXPECT_EQ(liveWithId(p->id), p);
    EXPECT_TRUE(pg->validateLists());
}

TEST_F(ModelItemsItemVersions, ResetHistoryFinalisesSurvivorsAndKeepsTheirAttributes) {
    part* p = placePart(0, 0);
    p->setRefdes("R7");
    {
        pageTransaction move(pg);
        p->currentVersion(pg)->moveBy(zpoint{1, 0});
        move.setCommit();
    }
    pg->resetUndoHistory();
    ASSERT_EQ(pg->parts.count(), 1);
    // The survivor is the moved version, not p, which was freed with the history; it has to be
    // fetched from the list.
    auto* survivor = static_cast<part*>(pg->parts.items.head->item);
    EXPECT_EQ(survivor->getAncestor(), nullptr);
    EXPECT_EQ(survivor->stamp, 1);
    // The designator was set on the original before the move, so the version must hold it in its
    // own right once that original is gone.
    EXPECT_EQ(test::valueOf(survivor->attrs, akPKGREF), "R7");
    EXPECT_EQ(pg->undoLevel, 1);
    EXPECT_TRUE(pg->validateLists());
}

TEST_F(ModelItemsItemVersions, ValidateReportsBrokenHistoryAndLabels) {
    struct row {
        const char* name;
        void (*arrange)(annotation& item, annotation& other);
        std::vector<std::string> messages;
    };
    const std::string ancestorText = "schitem, Undo/Redo, invalid ancestor or timestamp";
    const std::string flagsText = "schitem, Flags, superceded or marked for delete or moving";
    const std::string labelText = "schitem, More than 1 label";
    // Messages are compared in order and letter for letter. Each row ends with the flags text,
    // even where its function sets no flag. The superseded item has two labels as well, but no
    // label message is expected for it.
    const row rows[] = {
        {"own ancestor", [](annotation& a, annotation&) { a.ancestor = &a; }, {ancestorText, flagsText}},
        {"equal stamps",
         [](annotation& a, annotation& b) {
             // An ancestor needs an older stamp than its version, so two stamps of 2 make the link
             // invalid.
             a.stamp = b.stamp = 2;
             a.ancestor = &b;
         },
         {ancestorText, flagsText}},
        {"two labels",
         [](annotation& a, annotation&) {
             a.attrs->append(new attribute(akLABEL, "N1", 13));
             a.attrs->append(new attribute(akLABEL, "N2", 13));
         },
         {labelText, flagsText}},
        {"two designators",
         [](annotation& a, annotation&) {
             a.attrs->append(new attribute(akREFDES, "R1", 13));
             a.attrs->append(new attribute(akREFDES, "R2", 13));
         },
         {"schitem, More than 1 REFDES", flagsText}},
        {"superseded with two labels",
         [](annotation& a, annotation&) {
             a.attrs->append(new attribute(akLABEL, "N1", 13));
             a.attrs->append(new attribute(akLABEL, "N2", 13));
             a.setFlag(itemflag::superseded);
         },
         {flagsText}},
        {"moving", [](annotation& a, annotation&) { a.setFlag(itemflag::moving); }, {flagsText}},
    };
    for (const row& r : rows) {
        annotation item(nullptr, nullptr, nullptr, 0, 0, 1), other(nullptr, nullptr, nullptr, 0, 0, 1);
        r.arrange(item, other);
        EXPECT_EQ(item.validate(nullptr), 0) << r.name;
        EXPECT_EQ(civMessages(), r.messages) << r.name;
        // Cut while both items exist: other is declared last and destroyed first, so the link
        // would otherwise dangle when item goes.
        item.ancestor = nullptr;
    }
}

TEST_F(ModelItemsItemVersions, TwinsAndCopiesNeedAPage) {
    part* p = placePart(0, 0);
    annotation* t = placeTitleBlock();
    EXPECT_EQ(p->makeDeletedTwin(nullptr), nullptr);
    EXPECT_EQ(t->makeDeletedTwin(nullptr), nullptr);
    EXPECT_EQ(p->makeUndoCopy(nullptr), nullptr);
    EXPECT_EQ(t->makeUndoCopy(nullptr), nullptr);

    // The twin is not added to the page here, so the unique_ptr is its only owner. It keeps the
    // part's id, the key that links it to the item it stands for.
    std::unique_ptr<schitem> twin(p->makeDeletedTwin(pg));
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->id, p->id);
    EXPECT_TRUE(twin->hasFlag(itemflag::deletedTwin));
    // The part twin copies like every other twin: one for a page, none without.
    std::unique_ptr<schitem> copy(twin->makeUndoCopy(pg));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, p->id);
    EXPECT_TRUE(copy->hasFlag(itemflag::deletedTwin));
    EXPECT_EQ(twin->makeUndoCopy(nullptr), nullptr);
}

TEST_F(ModelItemsItemVersions, TwinsWriteNothing) {
    part* p = placePart(0, 0);
    std::unique_ptr<schitem> twin(p->makeDeletedTwin(pg));
    EXPECT_EQ(twin->writeLine(nullptr), 0);
    // The point is the part's own position, so the miss comes from the twin and not from distance.
    EXPECT_EQ(twin->hitTest(zpoint{0, 0}, 5, nullptr, nullptr), nullptr);
}

} // namespace
} // namespace capture
