/*
 * Walks lists of page items with the iterator types and checks which items they show. An item is
 * hidden when it is stamped above the page's undoLevel or flagged as superseded. A deleted twin is
 * passed over when the call's argument is 1, while seekId takes just an id and passes twins over
 * by itself. These rules depend on the list's page: without an owner nothing is hidden.
 */
#include "capture/annotation.h"
#include "capture/page.h"
#include "capture/page_item_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace capture {
namespace {

// Three annotations in one list, stamped 1, 2 and 3; the list is not the page's, so the items
// stay the test's.
struct stampedList {
    page pg;
    pageItemList list{&pg};
    std::vector<std::unique_ptr<annotation>> items;

    stampedList() {
        for (int i = 1; i <= 3; ++i) {
            items.push_back(
                std::make_unique<annotation>(nullptr, nullptr, nullptr, 0, 0, static_cast<uint32_t>(i)));
            items.back()->stamp = i;
            list.append(items.back().get());
        }
        // Level 2 shows the items stamped 1 and 2 and hides the third.
        pg.undoLevel = 2;
    }
    // The destructor body runs before the members go, so the list lets go of its pointers before
    // items deletes what they point to.
    ~stampedList() { list.clear(); }
    schitem* item(int i) { return items[static_cast<size_t>(i)].get(); }
};

TEST(ModelItemsPageItemIterators, ItemsStampedAboveTheLevelAreInvisible) {
    stampedList s;
    pageItemListIter it(&s.list);
    EXPECT_EQ(it.first(1), s.item(0));
    EXPECT_EQ(it.next(1), s.item(1));
    EXPECT_EQ(it.next(1), nullptr);
    EXPECT_EQ(it.last(1), s.item(1));
    EXPECT_EQ(it.prev(1), s.item(0));
    EXPECT_EQ(it.prev(1), nullptr);

    s.pg.undoLevel = 3; // the level is read on every test
    EXPECT_EQ(it.last(1), s.item(2));
}

TEST(ModelItemsPageItemIterators, TwinsAreSkippedOnlyWhenAsked) {
    stampedList s;
    s.item(0)->setFlag(itemflag::deletedTwin);
    partiter it(&s.list);
    EXPECT_EQ(it.first(0), s.item(0));
    EXPECT_EQ(it.first(1), s.item(1));
}

TEST(ModelItemsPageItemIterators, CurrentMovesPastASupersededItem) {
    stampedList s;
    cuiter it(&s.list);
    ASSERT_EQ(it.first(1), s.item(0));
    // The flag is set while the iterator already stands on the item, so current has to test it
    // again and not just return what it remembers.
    s.item(0)->setFlag(itemflag::superseded);
    EXPECT_EQ(it.current(1), s.item(1));
}

TEST(ModelItemsPageItemIterators, ListWithoutPageReturnsEveryItem) {
    stampedList s;
    // Without an owner there is no level either, so the item stamped 3 counts along with the two
    // flagged ones.
    s.list.owner = nullptr;
    s.item(0)->setFlag(itemflag::superseded);
    s.item(1)->setFlag(itemflag::deletedTwin);
    constPageItemListIter it(&s.list);
    int count = 0;
    for (const schitem* item = it.first(1); item; item = it.next(1))
        ++count;
    EXPECT_EQ(count, 3);
}

// seekId finds the version of an item the walk shows: not a twin being moved, not stamped
// above the page's level; a list without a page shows everything.
TEST(ModelItemsPageItemIterators, SeekIdStopsOnTheVisibleVersion) {
    stampedList s;
    for (auto& item : s.items)
        item->id = 7;
    s.item(2)->id = 8;
    s.item(0)->setFlag(itemflag::deletedTwin);
    cuiter it(&s.list);
    EXPECT_EQ(it.seekId(7), 1) << "the twin is passed over";
    EXPECT_EQ(it.current(1), s.item(1));
    EXPECT_EQ(it.seekId(8), 0) << "stamped above the page's level";
    EXPECT_EQ(it.current(1), nullptr) << "the walk ran out";
    s.list.owner = nullptr;
    s.item(0)->setFlag(itemflag::superseded);
    // The failed search left the walk past the end, so finding id 7 shows that seekId starts again
    // from the head.
    EXPECT_EQ(it.seekId(7), 1);
    EXPECT_EQ(it.current(1), s.item(0)) << "without a page a superseded item is still found";
    EXPECT_EQ(it.seekId(8), 1);
}

TEST(ModelItemsPageItemIterators, JunctionWalksKeepTwinsAndSkipSuperseded) {
    page pg;
    jnlist junctions(&pg);
    annotation a(nullptr, nullptr, nullptr, 0, 0, 1), b(nullptr, nullptr, nullptr, 0, 0, 2);
    a.setFlag(itemflag::deletedTwin);
    b.setFlag(itemflag::superseded);
    junctions.append(&a);
    junctions.append(&b);
    jctsIter it(&junctions);
    EXPECT_EQ(it.first(0), &a);
    EXPECT_EQ(it.next(0), nullptr);
    // The annotations are locals declared after the list and are destroyed before it, so the list
    // must drop them first.
    junctions.clear();
}

TEST(ModelItemsPageItemIterators, UnboundIteratorAnswersNull) {
    pageItemListIter it;
    EXPECT_EQ(it.first(0), nullptr);
    EXPECT_EQ(it.last(0), nullptr);
    EXPECT_EQ(it.next(0), nullptr);
    EXPECT_EQ(it.current(0), nullptr);
}

} // namespace
} // namespace capture
