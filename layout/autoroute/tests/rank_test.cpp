// The ranking of a pass's connections: keys, order and the groups of parallel connections.
#include "pcb/autoroute/rank_routes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using pcb::RankRec;

TEST(RankKeys, DirectionAndEndKeys) {
    struct Case {
        // Only the pair (0, 4) comes with both flag values: 4 with true and 5 with false, so for a
        // purely vertical connection the flag decides the +1. The mirrored pairs (3, -1) and (-3,
        // 1) both give 3 + 10 + 2 + 1 = 16: the sign of v is read along the horizontal direction.
        int32_t dx, dy;
        bool toNotBelow;
        int32_t key;
    };
    // Mostly horizontal: h + 10|v| + 2; mostly vertical: |v| + 10h; +1 when v is negative.
    const Case cases[] = {
        {5, 0, true, 7},  {-5, 0, true, 7}, {0, 4, true, 4},  {0, 4, false, 5},
        {3, 1, true, 15}, {3, -1, true, 16}, {-3, 1, true, 16}, {1, 3, true, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pcb::rankDirKey(c.dx, c.dy, c.toNotBelow), c.key) << c.dx << "," << c.dy;
    EXPECT_EQ(pcb::rankEndKey(1, 1, true), 0x7);
    EXPECT_EQ(pcb::rankEndKey(1, 2, false), 0x8);
    EXPECT_EQ(pcb::rankEndKey(2, 2, false), 0x5);
    EXPECT_EQ(pcb::rankEndKey(0, 0, true), 0x2);
}

TEST(RankOrder, HeapSortOrdersByEveryKeyInTurn) {
    std::mt19937 rng(7);
    // Slot 0 is a placeholder, since the table counts from 1. That is why the expected copy starts
    // at begin() + 1 and is read at i - 1.
    std::vector<RankRec> table(1);
    for (int i = 1; i <= 300; ++i) {
        RankRec r;
        r.object = int16_t(i);
        // Each key has only three to five values, so ties are frequent and the order often depends
        // on a later key.
        r.weightKey = int16_t(rng() % 3);
        r.crowdKey = int16_t(rng() % 3);
        r.pairKey = int32_t(rng() % 4);
        r.endKey = int16_t(rng() % 3);
        r.dirKey = int32_t(rng() % 5) - 2;
        r.distKey = int32_t(rng() % 5);
        table.push_back(r);
    }
    std::vector<RankRec> expected(table.begin() + 1, table.end());
    std::stable_sort(expected.begin(), expected.end(), pcb::rankBefore);
    pcb::heapSort(table, 300);
    for (int i = 1; i <= 300; ++i) {
        const RankRec &a = table[size_t(i)], &b = expected[size_t(i - 1)];
        // The object numbers are left out: records with six equal keys may leave the heap sort in
        // another order than the stable sort.
        EXPECT_EQ(std::tie(a.weightKey, a.crowdKey, a.pairKey, a.endKey, a.dirKey, a.distKey),
                  std::tie(b.weightKey, b.crowdKey, b.pairKey, b.endKey, b.dirKey, b.distKey));
    }
}

TEST(RankOrder, FewerConnectionsOfTheNetComeFirstAtEqualWeight) {
    std::vector<RankRec> t(3);
    t[1].object = 1, t[1].crowdKey = 5;
    t[2].object = 2, t[2].crowdKey = 2;
    pcb::heapSort(t, 2);
    EXPECT_EQ(t[1].object, 2);
}

TEST(RankGroups, ParallelConnectionsBetweenTwoComponentsFormAGroup) {
    std::vector<RankRec> t(6);
    const int32_t pair = (3 << 16) + 9;
    // Three of one pair with one direction key, then two loners.
    for (int i = 1; i <= 3; ++i)
        t[size_t(i)].pairKey = pair, t[size_t(i)].dirKey = 40, t[size_t(i)].object = 0;
    // The first loner has a pair key that no other record shares, the second has pair key 0; both
    // must end with the lone key.
    t[4].pairKey = (1 << 16) + 2, t[4].dirKey = 12;
    t[5].pairKey = 0, t[5].dirKey = 3;
    // RankGroupOrder reads the members' connections; without objects the group keeps its order.
    const int groups = pcb::RankGroups(t, 5);
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(t[1].pairKey, t[2].pairKey);
    EXPECT_EQ(t[2].pairKey, t[3].pairKey);
    // The group gets a new common key in place of the packed pair, so equal keys alone would not
    // show that the grouping ran.
    EXPECT_NE(t[1].pairKey, pair);
    EXPECT_EQ(t[4].pairKey, pcb::kRankLoneKey);
    EXPECT_EQ(t[5].pairKey, pcb::kRankLoneKey);
}

} // namespace
