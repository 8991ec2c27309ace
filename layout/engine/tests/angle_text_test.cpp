#include "engine_fixture.h"

#include "pcb/angle_text.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"

namespace {

class AngleText : public pcbtest::EngineFixture {};

TEST_F(AngleText, ParsesEveryFormAndRefusesWithTheRightMessage) {
    struct Case {
        const char* text;
        int result;
        int16_t minutes;
        const char* message; // the refusal's text, or nullptr
    };
    const Case cases[] = {
        {"", 1, 0, nullptr},
        {"45", 1, 2700, nullptr},
        {"-45", 1, -2700, nullptr},
        {"  45 30'", 1, 2730, nullptr},
        {"-45 30'", 1, -2730, nullptr},
        {"45.5\xB0", 1, 2730, nullptr},
        {"30'", 1, 30, nullptr},
        {"-30'", 1, -1800, nullptr},
        {"30' 15", 1, 30, nullptr},
        {"360", 1, 21600, nullptr},
        {"-360", 1, -21600, nullptr},
        {"45 60", 1, 2760, nullptr},
        {"360 1", 0, 0, "between -360 and 360"},
        {"361", 0, 0, "between -360 and 360"},
        {"45 61", 0, 0, "not be more than 60"},
        {"21601'", 0, 0, "not be more than 21600"},
        {"4-5", 0, 0, "may be used"},
        {"4.5.1", 0, 0, "may be used"},
        {"4 5.1", 0, 0, "may be used"},
        // Digit strings longer than any number the angle can hold are out of range, not wrapped.
        {"99999999999999999999999", 0, 0, "between -360 and 360"},
        {"45.99999999999999999999999", 0, 0, "not be more than 60"},
    };
    for (const Case& c : cases) {
        pcb::headlessHost().boxes.clear();
        int16_t m = 0;
        EXPECT_EQ(pcb::ParseRotation(c.text, m), c.result) << c.text;
        if (c.result) {
            EXPECT_EQ(m, c.minutes) << c.text;
        }
        if (c.message) {
            ASSERT_EQ(pcb::headlessHost().boxes.size(), 1u) << c.text;
            EXPECT_NE(pcb::headlessHost().boxes[0].text.find(c.message), std::string::npos) << c.text;
        }
    }
    double real = 0;
    ASSERT_EQ(pcb::ParseRotationReal("45.51", real), 1);
    EXPECT_DOUBLE_EQ(real, 2730.6);
}

TEST_F(AngleText, RefusalIsSilentInABatchRun) {
    setBatch(true);
    int16_t m = 7;
    EXPECT_EQ(pcb::ParseRotation("4-5", m), 0);
    EXPECT_EQ(m, 7);
    EXPECT_TRUE(pcb::headlessHost().boxes.empty());
}

TEST_F(AngleText, FormatsDegreesAndMinutes) {
    EXPECT_EQ(pcb::FormatRotation(5430), "90 30'");
    EXPECT_EQ(pcb::FormatRotation(5400), "90");
    EXPECT_EQ(pcb::FormatRotation(-5430), "-90 30'");
    EXPECT_EQ(pcb::FormatRotation(-32768), "-546 8'");
}

TEST_F(AngleText, RotatesByTheIncrementWithoutOverflow) {
    DbRec h;
    DbGet(&h);
    struct Case {
        int16_t increment, snap, angle, expected;
    };
    const Case cases[] = {
        {0, 0, 21000, 4800},
        {0, 0, 0, 5400},
        {0, 0, -5400, 0},
        {900, 1, 100, 1000},
        {900, 600, 100, 1200},  // 1000 snaps to the nearest multiple of 600
        {900, 600, 0, 1200},    // 900 is a half: upward
        {0, 0, 32767, 16567},   // 32767 + 5400 overflows 16 bits; the step is taken in 32
        {30000, 0, 30000, 16800},
        {-30000, 0, -32768, 2032},
    };
    for (const Case& c : cases) {
        h.rotationIncrement = c.increment;
        h.rotationSnap = c.snap;
        DbPut(&h);
        EXPECT_EQ(pcb::RotateByIncrement(c.angle), c.expected) << c.angle << " by " << c.increment;
    }
}

TEST_F(AngleText, RoundsHalfAwayFromZero) {
    const std::pair<double, int> cases[] = {{0.5, 0},  {-0.7, 0},  {1.5, 2},       {1.49, 1},
                                            {-1.5, -2}, {-2.4, -2}, {1e12, 32767}, {-1e12, -32768}};
    for (auto [x, r] : cases)
        EXPECT_EQ(pcb::RoundToInt(x), r) << x;
}

} // namespace
