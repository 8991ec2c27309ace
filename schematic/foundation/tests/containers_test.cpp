#include "capture/btree.h"
#include "capture/name_set.h"
#include "capture/scalar_array.h"
#include "capture/stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace capture;

namespace {

class recordingStack : public stack {
public:
    explicit recordingStack(int limit) : stack(limit) {}
    int matches(const void* key, const void* item) override { return key == item ? 1 : 0; }
    void disposeItem(void* item) override { disposed.push_back(item); }
    std::vector<void*> disposed;
};

int values[30];

} // namespace

TEST(ScalarArray, GrowsAndShrinksOneSlotAtATime) {
    scalarArray a(1);
    a.at(0)->halves.low = 7;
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
    constStringArray refs(2);
    refs.setPtr(0, const_cast<char*>(s.str(0)));
    constStringArray refCopy(refs);
    EXPECT_EQ(refCopy.str(0), s.str(0));
    s.deleteElements();
    copy.deleteElements();
    EXPECT_EQ(s.count, 0);
}

TEST(Stack, CapacityTrimsTheOldest) {
    recordingStack st(0);
    EXPECT_EQ(st.capacity, 20);
    st.push(nullptr);
    EXPECT_EQ(st.count(), 0);
    for (int i = 0; i < 21; ++i)
        st.push(&values[i]);
    ASSERT_EQ(st.disposed.size(), 1u);
    EXPECT_EQ(st.disposed[0], &values[0]);
    EXPECT_EQ(st.peek(1), &values[20]);
    EXPECT_EQ(st.peek(0), &values[20]);
    EXPECT_EQ(st.peek(2), &values[19]);
    EXPECT_EQ(st.peek(21), nullptr);
    EXPECT_EQ(st.findPosition(&values[1]), 1); // counted from the bottom
    EXPECT_EQ(st.findPosition(nullptr), 0);
    st.setCapacity(1);
    EXPECT_EQ(st.capacity, 2);
    EXPECT_EQ(st.count(), 2);
    EXPECT_EQ(st.pop(), &values[20]);
    st.disposeAll();
    EXPECT_EQ(st.count(), 0);
    EXPECT_EQ(st.pop(), nullptr);
}

TEST(BTree, KeepsOneNodePerKeyAndWalksInOrder) {
    static std::vector<long> freed;
    freed.clear();
    auto compare = [](const void* key, const void* item) -> int {
        return static_cast<int>(reinterpret_cast<long>(key) - reinterpret_cast<long>(item));
    };
    {
        bTree tree([](void* item) { freed.push_back(reinterpret_cast<long>(item)); });
        bTreeNode* root = tree.findOrAddNode(reinterpret_cast<void*>(5L), compare);
        EXPECT_EQ(root, tree.root);
        root->item = reinterpret_cast<void*>(5L);
        for (long k : {3L, 8L, 1L, 4L, 9L}) {
            bTreeNode* n = tree.findOrAddNode(reinterpret_cast<void*>(k), compare);
            EXPECT_EQ(n->item, nullptr);
            n->item = reinterpret_cast<void*>(k);
        }
        EXPECT_EQ(tree.findOrAddNode(reinterpret_cast<void*>(4L), compare)->item,
                  reinterpret_cast<void*>(4L));
        std::vector<long> order;
        tree.walkInOrder(
            [](void* item, void* data) {
                static_cast<std::vector<long>*>(data)->push_back(reinterpret_cast<long>(item));
            },
            &order);
        EXPECT_EQ(order, (std::vector<long>{1, 3, 4, 5, 8, 9}));
    }
    EXPECT_EQ(freed, (std::vector<long>{1, 3, 4, 5, 8, 9}));
}

TEST(NameSet, UniquenessIgnoresCase) {
    nameSet set(1024, 16384);
    EXPECT_EQ(set.checkUnique("NET1", 1), 1);
    EXPECT_EQ(set.checkUnique("net1", 1), 0);
    EXPECT_EQ(set.checkUnique("net1", 0), 0);
    EXPECT_EQ(set.checkUnique("net2", 0), 1);
    EXPECT_EQ(nameSet::hash("abc", 16384), nameSet::hash("ABC", 16384));
    std::string longName(1500, 'n');
    char* stored = set.storeString(longName.c_str());
    EXPECT_EQ(std::string(stored), longName);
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
    EXPECT_EQ(set.checkUnique("AB", 1), 1);
    EXPECT_EQ(set.collisions, 2u);
    char buffer[8] = "long";
    EXPECT_EQ(set.storeIfLonger(buffer, "abc"), buffer);
    EXPECT_STREQ(buffer, "abc");
    char* pooled = set.storeIfLonger(buffer, "longer");
    EXPECT_NE(pooled, buffer);
    EXPECT_STREQ(pooled, "longer");
}
