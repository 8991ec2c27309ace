/*
 * Exercises a doubly linked list of untyped pointers, its iterator and its string helpers.
 * Positions are node pointers passed by address, so that inserting and removing can move them to a
 * valid node. The list stores the pointers it is given and makes no copies, so items have to
 * outlive it.
 */
#include "capture/list2p.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace capture;

namespace {
// Tests mostly compare the addresses; the values matter only for sorting.
int a = 1, b = 2, c = 3, d = 4;
}

TEST(List2p, NewListAndSingleAppend) {
    list2p l;
    // lastIndex is the count less one, hence -1 when empty.
    EXPECT_EQ(l.lastIndex, -1);
    EXPECT_EQ(l.count(), 0);
    l.append(&a);
    EXPECT_EQ(l.head, l.tail);
    EXPECT_EQ(l.count(), 1);
}

TEST(List2p, InsertWithEmptyPositionAppends) {
    list2p l;
    l.append(&a);
    list2pPos pos = nullptr;
    l.insertAfter(&b, &pos);
    EXPECT_EQ(l.tail->item, &b);
    EXPECT_EQ(pos, l.tail);
    pos = nullptr;
    // With a null position even insertBefore adds at the tail, not at the head.
    l.insertBefore(&c, &pos);
    EXPECT_EQ(l.tail->item, &c);
}

TEST(List2p, InsertAtEndsMovesHeadAndTail) {
    list2p l;
    l.append(&a);
    l.append(&b);
    list2pPos pos = l.head;
    l.insertBefore(&c, &pos);
    EXPECT_EQ(l.head->item, &c);
    pos = l.tail;
    l.insertAfter(&d, &pos);
    EXPECT_EQ(l.tail->item, &d);
    EXPECT_EQ(l.lastIndex, 3);
}

TEST(List2p, RemovingThroughIteratorLeavesItOnFollower) {
    list2p l;
    l.append(&a);
    l.append(&b);
    list2pIter it(&l);
    // Passing the iterator's own position lets removal move it to the following node, so a loop
    // can delete while walking.
    l.removeAt(&it.current);
    EXPECT_EQ(it.item(), &b);
    l.removeAt(&it.current);
    EXPECT_EQ(it.current, nullptr);
    EXPECT_EQ(l.lastIndex, -1);
    EXPECT_EQ(l.head, nullptr);
    EXPECT_EQ(l.tail, nullptr);
}

TEST(List2p, IteratorRunsOffTheTail) {
    list2p l;
    l.append(&a);
    l.append(&b);
    list2pIter it(&l);
    EXPECT_EQ(it.next(), &b);
    EXPECT_EQ(it.next(), nullptr);
    EXPECT_EQ(it.current, nullptr);
    // Having run off the end, the iterator steps back in at the tail.
    EXPECT_EQ(it.prev(), &b);
}

TEST(List2p, SeekAddUniqueIndexOf) {
    list2p l;
    l.append(&a);
    l.append(&b);
    l.append(&a);
    list2pIter it(&l);
    EXPECT_EQ(it.seek(0), &a);
    EXPECT_EQ(it.seek(3), nullptr);
    EXPECT_EQ(it.current, nullptr);
    list2pPos pos = l.head->next;
    EXPECT_EQ(l.addUnique(&b, &pos), 0);
    EXPECT_EQ(pos, l.head->next);
    EXPECT_EQ(l.count(), 3);
    pos = l.tail;
    // The search goes by item, not by node: the tail holds &a, which is first found at index 0.
    EXPECT_EQ(l.indexOf(&pos), 0);
}

TEST(List2p, NullItemEndsWalks) {
    list2p l;
    l.append(&a);
    l.append(nullptr);
    l.append(&b);
    list2pIter it(&l);
    // A stored null looks the same as the end of the list, so neither next nor seek gets past it
    // to &b.
    EXPECT_EQ(it.next(), nullptr);
    EXPECT_EQ(it.seek(2), nullptr);
}

TEST(List2p, MoveToFrontAndSort) {
    list2p l;
    l.append(&c);
    l.append(&a);
    l.append(&b);
    list2pPos pos = l.tail;
    l.moveToFront(&pos);
    EXPECT_EQ(l.head->item, &b);
    EXPECT_EQ(l.tail->item, &a);
    // As with qsort, the arguments point to the array elements, which are themselves item
    // pointers; hence two dereferences to reach the int.
    l.sort([](const void* x, const void* y) {
        return **static_cast<int* const*>(x) - **static_cast<int* const*>(y);
    });
    EXPECT_EQ(l.head->item, &a);
    EXPECT_EQ(l.head->next->item, &b);
    EXPECT_EQ(l.tail->item, &c);
}

TEST(List2p, StringListsKeepUniqueAndSorted) {
    char s1[] = "beta", s2[] = "alpha", s3[] = "BETA", s4[] = "beta";
    list2p l;
    EXPECT_EQ(l.addStringSorted(s1), s1);
    EXPECT_EQ(l.addStringSorted(s2), s2);
    // The text equals s1 at another address; the duplicate is refused with null.
    EXPECT_EQ(l.addStringSorted(s4), nullptr);
    EXPECT_STREQ(static_cast<char*>(l.head->item), "alpha");
    list2p u;
    u.addStringUnique(s1);
    EXPECT_EQ(u.addStringUnique(s3), s3);
    // Returns the entry already stored, s1, instead of adding s4. The call before it respects case
    // and so kept "BETA" as a second entry.
    EXPECT_EQ(u.addStringUniqueNoCase(s4), s1);
    EXPECT_EQ(u.count(), 2);
}
