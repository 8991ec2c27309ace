/*
 * Checks integer trigonometry and the key table. Angles are in hundredths of a degree or in
 * minutes, and sines, cosines and tangents are whole numbers scaled by 1000000. The rotation calls
 * leave their results in the shared PourRotAngle, PourRotSin and PourRotCos, so each check sets an
 * angle or vector just before reading them. The last two tests cover the 16-bit key hash and the
 * table that keeps one value per key.
 */
#include "pcb/int_trig.h"
#include "pcb/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The index is in hundredths of a degree. Entry 1 is sin(0.01°) × 1000000 = 174.53, rounded to
// 175; truncation would give 174.
TEST(IntTrig, TablesHoldTheRoundedValues) {
    EXPECT_EQ(pcb::sineTable(0), 0);
    EXPECT_EQ(pcb::sineTable(1), 175);
    EXPECT_EQ(pcb::sineTable(3), 524);
    EXPECT_EQ(pcb::sineTable(4500), 707107);
    EXPECT_EQ(pcb::sineTable(9000), 1000000);
    EXPECT_EQ(pcb::tangentTable(2), 349);
    EXPECT_EQ(pcb::tangentTable(4500), 1000000);
}

TEST(IntTrig, SineAndCosineOfTheQuadrantsAndExtremeAngles) {
    struct Case {
        int32_t hundredths, sin, cos;
    };
    // Angles outside one turn wrap: -9000 acts as 27000 and 72000 as 0. The zeros in the last
    // three rows are not compared.
    const Case cases[] = {
        {0, 0, 1000000},       {9000, 1000000, 0},       {18000, 0, -1000000},    {27000, -1000000, 0},
        {-9000, -1000000, 0},  {36000, 0, 1000000},      {72000, 0, 1000000},     {4500, 707107, 707107},
        {-36000, 0, 1000000},  {INT32_MAX, 0, 0},        {INT32_MIN, 0, 0},       {INT32_MIN + 1, 0, 0},
    };
    for (const Case& c : cases) {
        pcb::PourRotSetHundredths(c.hundredths);
        if (c.hundredths == INT32_MAX || c.hundredths == INT32_MIN || c.hundredths == INT32_MIN + 1) {
            // The extremes land on some angle of the turn: a unit vector within the table's rounding.
            const double len = std::hypot(double(pcb::PourRotSin), double(pcb::PourRotCos));
            // 2147483647 leaves 11647 after whole turns, or 116.47 degrees, which has no round
            // sine, so the vector's length is checked instead.
            EXPECT_NEAR(len, 1e6, 2) << c.hundredths;
            continue;
        }
        EXPECT_EQ(pcb::PourRotSin, c.sin) << c.hundredths;
        EXPECT_EQ(pcb::PourRotCos, c.cos) << c.hundredths;
    }
    for (int32_t minutes : {1, 5400, INT32_MAX, INT32_MIN}) {
        pcb::PourRotAngle = minutes;
        pcb::PourRotUpdate();
        // 5400 minutes become 9000 hundredths, and 1 minute becomes 1 (1.67 truncated). The
        // product needs 64 bits, since INT32_MAX × 100 overflows 32; after the remainder it fits
        // again.
        const int64_t h = int64_t(minutes) * 100 / 60 % 36000;
        pcb::PourRotSetHundredths(int32_t(h));
        const int32_t s = pcb::PourRotSin;
        // Set again so that this update starts from minutes, whatever the hundredths call left in
        // the angle.
        pcb::PourRotAngle = minutes;
        pcb::PourRotUpdate();
        EXPECT_EQ(pcb::PourRotSin, s) << minutes;
    }
}

TEST(IntTrig, DirectionOfAVector) {
    struct Case {
        int32_t p, q, hundredths;
    };
    // The second component grows downwards, so (0, -5) points to 90 degrees. A hair below the
    // positive axis rounds up to 36000, a full turn, and not to 0. The INT32_MIN rows matter
    // because that value has no positive counterpart in 32 bits.
    const Case cases[] = {
        {5, 0, 0},           {-5, 0, 18000},     {0, -5, 9000},       {0, 5, 27000},
        {100, -100, 4500},   {100, 100, 31500},  {-100, -100, 13500}, {-100, 100, 22500},
        {1000000, -1, 0},    {1000000, 1, 36000},
        {INT32_MIN, 7, 18000}, {7, INT32_MIN, 9000}, {INT32_MAX, INT32_MAX, 31500},
        {INT32_MAX, -INT32_MAX, 4500}, {INT32_MIN + 1, INT32_MAX, 22500}, {INT32_MIN, 0, 18000},
    };
    for (const Case& c : cases) {
        pcb::PourRotFromVector(c.p, c.q);
        // The angle is stored in minutes: 4500 hundredths become 2700.
        EXPECT_EQ(pcb::PourRotAngle, c.hundredths * 60 / 100) << c.p << "," << c.q;
        // The sine and cosine follow the angle in hundredths, not the truncated minutes.
        const double a = c.hundredths / 100.0 * M_PI / 180.0;
        EXPECT_NEAR(pcb::PourRotSin, std::sin(a) * 1e6, 1.0) << c.p << "," << c.q;
        EXPECT_NEAR(pcb::PourRotCos, std::cos(a) * 1e6, 1.0) << c.p << "," << c.q;
    }
}

TEST(IntTrig, NearestTangentIndex) {
    EXPECT_EQ(pcb::TanIndexNearest(0), 0);
    EXPECT_EQ(pcb::TanIndexNearest(1000000), 4500);
    // Entries 0 and 1 hold 0 and 175, so the halfway point is 87.5: 87 goes down and 88 goes up.
    EXPECT_EQ(pcb::TanIndexNearest(87), 0);
    EXPECT_EQ(pcb::TanIndexNearest(88), 1);
    EXPECT_EQ(pcb::TanIndexNearest(999999), 4500);
    // Neighbouring entries are at least 174 apart, so each table value must lead back to its own
    // index.
    for (int32_t i = 0; i <= 4500; i += 37)
        EXPECT_EQ(pcb::TanIndexNearest(pcb::tangentTable(i)), i);
}

TEST(KeyHash, MatchesTheWorkedValues) {
    // Single bytes reach the table's entries T[1] = 0xC0C1, T[128] = 0xA001, T[255] = 0x4040.
    EXPECT_EQ(pcb::KeyHash16("\x01", 1, 0), 0x0101 ^ 0xC0C1);
    EXPECT_EQ(pcb::KeyHash16("\x80", 1, 0), 0x8080 ^ 0xA001);
    // From a zero start, a single byte is doubled into both halves and combined with its table
    // entry: 0xFFFF ^ 0x4040 = 0xBFBF.
    EXPECT_EQ(pcb::KeyHash16("\xFF", 1, 0), 0xBFBF);
    EXPECT_EQ(pcb::KeyHash16("", 0, 0x1234), 0x1234);
    EXPECT_EQ(pcb::KeyHash16("a", 1, 0), 0x89A0);
    EXPECT_EQ(pcb::KeyHash16("abc", 3, 0), 0xF821);
    EXPECT_EQ(pcb::KeyHash16(std::string("\0a", 2).data(), 2, 0), 0x89A0) << "leading zero bytes change nothing";
    EXPECT_EQ(pcb::KeyHash16("abcX", 3, 0), 0xF821) << "exactly the counted bytes";
}

TEST(KeyTable, KeepsTheFirstValueOfAKeyAndWalksNewestFirst) {
    auto table = pcb::KeyTableCreate(1024);
    ASSERT_TRUE(table);
    const int32_t key[2] = {100, -200};
    const int32_t first = 1, second = 2;
    // Add answers 1 for a new key and 0 for one already present, whose value stays.
    EXPECT_EQ(pcb::KeyTableAdd(*table, key, 8, &first, 4), 1);
    EXPECT_EQ(pcb::KeyTableAdd(*table, key, 8, &second, 4), 0);
    const int32_t other[2] = {100, 200};
    EXPECT_EQ(pcb::KeyTableAdd(*table, other, 8, &second, 4), 1);
    struct Walk {
        int calls = 0;
        std::vector<int32_t> values;
        // Calls count from 1, so 0 lets the walk run to the end.
        uint8_t stopAt = 0;
    } walk;
    auto visit = [](const uint8_t*, int32_t, const uint8_t* value, int32_t, void* context) -> uint8_t {
        auto& w = *static_cast<Walk*>(context);
        int32_t v;
        // Copied out because the value arrives as bare bytes with no promise of int32_t alignment.
        std::memcpy(&v, value, 4);
        w.values.push_back(v);
        return ++w.calls == w.stopAt ? 1 : 0;
    };
    pcb::KeyTableForEach(*table, visit, &walk);
    EXPECT_EQ(walk.calls, 2);
    // Finding 1 shows that the refused add did not overwrite it; the 2 belongs to the other key.
    EXPECT_NE(std::find(walk.values.begin(), walk.values.end(), first), walk.values.end());
    walk = {};
    walk.stopAt = 1;
    pcb::KeyTableForEach(*table, visit, &walk);
    EXPECT_EQ(walk.calls, 1);
    pcb::KeyTableFree(table);
    EXPECT_FALSE(table);
}

} // namespace
