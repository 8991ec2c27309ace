/*
 * Checks the growing array of two-part slots, its string variant, and the set that tells whether a
 * name is new. The set first tests a bit chosen by a case-blind hash; a clear bit proves the name
 * new, a set one requires a search of the stored strings.
 */
#include "capture/name_set.h"
#include "capture/scalar_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace capture;

namespace {} // namespace

TEST(ScalarArray, GrowsAndShrinksOneSlotAtATime) {
    scalarArray a(1);
    a.at(0)->halves.low = 7;
    // Removing the last slot also frees the storage, so slots becomes null and the next append
    // starts afresh.
    a.removeAt(0);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.slots, nullptr);
    a.append(1, 10);
    a.append(2, 20);
    a.insertAt(0, 0, 0);
    ASSERT_EQ(a.count, 3);
    EXPECT_EQ(a.at(0)->halves.low, 0u);
    EXPECT_EQ(a.at(1)->halves.low, 1u);
    EXPECT_EQ(a.at(2)->halves.high, 20u);
    EXPECT_EQ(a.at(3), nullptr);
    a.removeAt(7); // out of range: nothing happens
    EXPECT_EQ(a.count, 3);
    // A negative size counts as zero.
    scalarArray empty(-2);
    EXPECT_EQ(empty.count, 0);
}

TEST(ScalarArray, StringArraysCopyDeepOrShallow) {
    stringArray s;
    s.appendCopy("one");
    s.appendCopy("two");
    stringArray copy(s);
    EXPECT_NE(copy.str(0), s.str(0));
    EXPECT_STREQ(copy.str(1), "two");
    // Each array frees its own strings; had the copy shared them, the second call would free them
    // twice.
    s.deleteElements();
    copy.deleteElements();
    EXPECT_EQ(s.count, 0);
}

TEST(NameSet, UniquenessIgnoresCase) {
    nameSet set(1024, 16384);
    // The second argument 1 stores a new name, 0 only asks.
    EXPECT_EQ(set.checkUnique("NET1", 1), 1);
    EXPECT_EQ(set.checkUnique("net1", 1), 0);
    EXPECT_EQ(set.checkUnique("net1", 0), 0);
    EXPECT_EQ(set.checkUnique("net2", 0), 1);
    EXPECT_EQ(nameSet::hash("abc", 16384), nameSet::hash("ABC", 16384));
    std::string longName(1500, 'n');
    char* stored = set.storeString(longName.c_str());
    EXPECT_EQ(std::string(stored), longName);
    // Too long for a 1024-byte chunk, the string gets one of its own: 1500 characters plus
    // terminator.
    EXPECT_EQ(set.lastChunk->size, 1501u);
    EXPECT_EQ(set.containsExact(longName.c_str()), 1);
}

// With a one-bit table every name after the first finds its bit set, so each answer comes from
// the pool search and each new name counts as a collision.
TEST(NameSet, SetBitFallsBackToThePool) {
    nameSet set(0, 1);
    EXPECT_EQ(set.firstChunk, nullptr);
    EXPECT_EQ(set.checkUnique("A", 1), 1);
    EXPECT_EQ(set.collisions, 0u);
    EXPECT_EQ(set.checkUnique("B", 0), 1);
    EXPECT_EQ(set.checkUnique("B", 1), 1);
    EXPECT_EQ(set.checkUnique("b", 1), 0);
    // "A" and "B" are stored, yet "AB" is new: the search compares whole names.
    EXPECT_EQ(set.checkUnique("AB", 1), 1);
    EXPECT_EQ(set.collisions, 2u);
}
