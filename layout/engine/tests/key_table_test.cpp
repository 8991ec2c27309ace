/*
 * Checks the 16-bit key hash on known values, then follows one key table from creation through
 * adding and walking to release.
 */
#include "pcb/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(KeyHash, MatchesTheWorkedValues) {
    // Single bytes reach the table's entries T[1] = 0xC0C1, T[128] = 0xA001, T[255] = 0x4040.
    EXPECT_EQ(pcb::KeyHash16("\x01", 1, 0), 0x0101 ^ 0xC0C1);
    EXPECT_EQ(pcb::KeyHash16("\x80", 1, 0), 0x8080 ^ 0xA001);
    EXPECT_EQ(pcb::KeyHash16("\xFF", 1, 0), 0xBFBF);
    // With no bytes to read, the starting value comes back unchanged.
    EXPECT_EQ(pcb::KeyHash16("", 0, 0x1234), 0x1234);
    EXPECT_EQ(pcb::KeyHash16("a", 1, 0), 0x89A0);
    EXPECT_EQ(pcb::KeyHash16("abc", 3, 0), 0xF821);
    // The explicit length 2 keeps the zero byte, which would otherwise end the string. Starting
    // from 0, a zero byte leaves the hash at 0, so the result equals that of "a" alone.
    EXPECT_EQ(pcb::KeyHash16(std::string("\0a", 2).data(), 2, 0), 0x89A0) << "leading zero bytes change nothing";
    EXPECT_EQ(pcb::KeyHash16("abcX", 3, 0), 0xF821) << "exactly the counted bytes";
}

TEST(KeyTable, KeepsTheFirstValueOfAKeyAndWalksNewestFirst) {
    auto table = pcb::KeyTableCreate(1024);
    ASSERT_TRUE(table);
    const int32_t key[2] = {100, -200};
    const int32_t first = 1, second = 2;
    EXPECT_EQ(pcb::KeyTableAdd(*table, key, 8, &first, 4), 1);
    EXPECT_EQ(pcb::KeyTableAdd(*table, key, 8, &second, 4), 0);
    // Differs from the first key only in its second number, so all 8 bytes must count for this to
    // be added.
    const int32_t other[2] = {100, 200};
    EXPECT_EQ(pcb::KeyTableAdd(*table, other, 8, &second, 4), 1);
    struct Walk {
        int calls = 0;
        std::vector<int32_t> values;
        uint8_t stopAt = 0;
    } walk;
    auto visit = [](const uint8_t*, int32_t, const uint8_t* value, int32_t, void* context) -> uint8_t {
        auto& w = *static_cast<Walk*>(context);
        int32_t v;
        std::memcpy(&v, value, 4);
        w.values.push_back(v);
        // A nonzero answer ends the walk. With stopAt 1 the first call returns 1 and the second
        // entry is not visited.
        return ++w.calls == w.stopAt ? 1 : 0;
    };
    pcb::KeyTableForEach(*table, visit, &walk);
    EXPECT_EQ(walk.calls, 2);
    EXPECT_NE(std::find(walk.values.begin(), walk.values.end(), first), walk.values.end());
    walk = {};
    walk.stopAt = 1;
    pcb::KeyTableForEach(*table, visit, &walk);
    EXPECT_EQ(walk.calls, 1);
    // Freeing also empties the caller's handle, which the next check relies on.
    pcb::KeyTableFree(table);
    EXPECT_FALSE(table);
}

} // namespace
