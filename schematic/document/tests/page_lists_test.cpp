/*
 * Checks walks over a page's item lists while the lists change beneath them, and which items a
 * walk lets through. A shared set-up binds a list to a page and fills it with five annotations;
 * the tests then remove, append or clear items and compare the pointers the iterators give. The
 * lists hold plain pointers to items owned elsewhere, so a list is cleared while its items still
 * exist. The argument 1 asks a walk for what the page shows; 0 lets deleted twins through too.
 */
#include "capture/annotation.h"
#include "capture/page.h"
#include "capture/page_item_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace capture {
namespace {

// Five annotations in a list of a page, stamped 1; the items stay the test's.
struct fiveItems {
    page pg;
    annlist list{&pg};
    std::vector<std::unique_ptr<annotation>> items;

    fiveItems() {
        for (uint32_t i = 0; i < 5; ++i) {
            // Ids run from 1 while at() counts from 0, so at(3) is the annotation with id 4.
            items.push_back(std::make_unique<annotation>(nullptr, nullptr, nullptr, 0, 0, i + 1));
            items.back()->stamp = 1;
            list.append(items.back().get());
        }
    }
    // Runs before the members go in reverse order, items ahead of list, so the list holds no
    // pointer to a freed annotation.
    ~fiveItems() { list.clear(); }
    schitem* at(int i) { return items[static_cast<size_t>(i)].get(); }
};

TEST(DocumentPageLists, AWalkStaysValidWhileItsListChanges) {
    fiveItems f;
    anniter it(&f.list);
    ASSERT_EQ(it.first(1), f.at(0));
    ASSERT_EQ(it.next(1), f.at(1));

    f.list.remove(f.at(1)); // the item the walk stands on
    EXPECT_EQ(it.next(1), f.at(2)) << "the step after a removed item lands on the one after it";

    anniter back(&f.list);
    ASSERT_EQ(back.last(1), f.at(4));
    f.list.remove(f.at(4));
    EXPECT_EQ(back.prev(1), f.at(3)) << "walking backwards, the one before it";

    // A walk that stood on a removed item, whose neighbour then goes too.
    anniter twice(&f.list);
    // The list now holds at(0), at(2) and at(3). With the first two removed, the walk must slide
    // on twice to reach at(3).
    ASSERT_EQ(twice.first(1), f.at(0));
    f.list.remove(f.at(0));
    f.list.remove(f.at(2));
    EXPECT_EQ(twice.current(1), f.at(3));

    // An item appended during a walk is met by it.
    anniter growing(&f.list);
    ASSERT_EQ(growing.last(1), f.at(3));
    f.list.append(f.at(0));
    EXPECT_EQ(growing.next(1), f.at(0));

    // A copy of a walk follows the list on its own.
    anniter copy = growing;
    // Both walks stand on this item. Nothing follows it, so one step forward gives null and one
    // step back gives at(3).
    f.list.remove(f.at(0));
    EXPECT_EQ(copy.next(1), nullptr);
    EXPECT_EQ(growing.prev(1), f.at(3));

    f.list.clear();
    EXPECT_EQ(it.next(1), nullptr) << "an emptied list ends every walk";
    EXPECT_EQ(it.first(1), nullptr);
}

TEST(DocumentPageLists, AWalkOutlivingItsListAnswersNull) {
    auto list = std::make_unique<annlist>();
    annotation a(nullptr, nullptr, nullptr, 0, 0, 1);
    list->append(&a);
    anniter it(list.get());
    ASSERT_EQ(it.first(1), &a);
    list->clear();
    // The walk is still attached when the list is destroyed, so it has to lose its list pointer
    // rather than keep a stale one.
    list.reset();
    EXPECT_EQ(it.next(1), nullptr);
    EXPECT_EQ(it.first(1), nullptr);
    EXPECT_EQ(it.getList(), nullptr);
}

TEST(DocumentPageLists, WhatEachWalkShows) {
    fiveItems f;
    // The next lines hide three items, each for a different reason, which leaves at(0) and at(4)
    // visible.
    f.at(1)->setFlag(itemflag::deletedTwin);
    f.at(2)->stamp = 2; // one above the page's level
    f.at(3)->setFlag(itemflag::superseded);
    struct row {
        const char* walk;
        std::vector<schitem*> expected;
        std::vector<schitem*> got;
    };
    std::vector<row> rows;
    {
        anniter it(&f.list);
        row r{"visible", {f.at(0), f.at(4)}, {}};
        for (schitem* i = it.first(1); i; i = it.next(1))
            r.got.push_back(i);
        rows.push_back(r);
    }
    {
        constAnnotationIter it(&f.list);
        row r{"live, twins included", {f.at(0), f.at(1), f.at(4)}, {}};
        for (const schitem* i = it.first(0); i; i = it.next(0))
            r.got.push_back(const_cast<schitem*>(i));
        rows.push_back(r);
    }
    {
        row r{"node cursor", {f.at(0), f.at(4)}, {}};
        list2pNode* cursor = nullptr;
        for (schitem* i = f.list.firstLive(&cursor); i; i = f.list.nextLive(&cursor))
            r.got.push_back(i);
        rows.push_back(r);
    }
    {
        jnlist detached; // no owner: no filter
        for (int i = 0; i < 5; ++i)
            detached.append(f.at(i));
        jctsIter it(&detached);
        row r{"list without a page", {f.at(0), f.at(1), f.at(2), f.at(3), f.at(4)}, {}};
        for (schitem* i = it.first(1); i; i = it.next(1))
            r.got.push_back(i);
        rows.push_back(r);
        EXPECT_EQ(detached.countLive(), 5) << "without an owner every node counts";
        detached.clear();
    }
    for (const row& r : rows)
        EXPECT_EQ(r.got, r.expected) << r.walk;
    // count() takes hidden items in as well, 5 against the 2 that are live.
    EXPECT_EQ(f.list.count(), 5);
    EXPECT_EQ(f.list.countLive(), 2);

    // The item stamped 2 is no longer above the level, so at(0), at(2) and at(4) count.
    f.pg.undoLevel = 2;
    EXPECT_EQ(f.list.countLive(), 3) << "the page's level is read at every walk";
}

TEST(DocumentPageLists, AListHoldingAnItemTwiceIsNotValid) {
    fiveItems f;
    EXPECT_EQ(f.list.validateItems(nullptr), 1);
    f.list.append(f.at(4));
    EXPECT_EQ(f.list.validateItems(nullptr), 0);
    f.list.remove(f.at(4));
}

} // namespace
} // namespace capture
