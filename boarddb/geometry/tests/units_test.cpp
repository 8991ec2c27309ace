// Lengths as text in display units and typed text back to base units.
#include "frame/tests/frame_fixture.h"

#include "boarddb/units.h"

using frame_test::FrameTest;

namespace {

// A design of 1/60000 inch per base unit, shown in the given unit.
void useUnit(uint8_t unit, int32_t displayResolution = 0) {
    // The header is read, changed and written back whole, so its other fields keep their values. A
    // displayResolution of 0 makes UiUnitsToBase fall back to the header's resolution for the user
    // unit.
    DbRec rec;
    DbGet(&rec);
    rec.displayUnit = unit;
    rec.displayResolution = displayResolution;
    DbPut(&rec);
}

} // namespace

using GeometryUnits = FrameTest;

// One mil is 60 base units here, so "10" gives 600 and "1/2 mil" gives 30. A typed suffix
// overrides the design unit: "1 mm" is 60000 / 25.4 = 2362.2, hence 2362. A minus that is not
// allowed stays in front of the digits and is refused as an unknown suffix.
TEST_F(GeometryUnits, TypedLengthsInAMilDesign) {
    useUnit(DisplayMils);
    const struct {
        const char* text;
        int32_t allowMinus;
        int32_t base;
    } cases[] = {
        {"10", 0, 600},
        {"10 mils", 0, 600},
        {"10MIL", 0, 600},
        {"10 m", 0, 600},
        {"10 Mils.", 0, 600},
        {"0.01in", 0, 600},
        {"0.01\"", 0, 600},
        {"1/2 mil", 0, 30},
        {"1 1/2", 0, 90},
        {"-5", 0, DbNoValue},
        {"-5", 1, -300},
        {" - 5 ", 1, -300},
        {"5 inches", 0, DbNoValue},
        {"5 feet", 0, DbNoValue},
        {"3/", 0, DbNoValue},
        {"", 0, DbNoValue},
        {".5", 0, 30},
        {"3.", 0, 180},
        {"17 bu", 0, 17},
        {"17 s", 0, 17},
        {"1 mm", 0, 2362},
        {"2.54 cm", 0, 60000},
        {"25400 um", 0, DbNoValue},
        {"254 us", 0, 600},
        {"2 uu", 0, 120},
        // Numbers beyond the coordinate range read as no value instead of wrapping round.
        {"99999999999999999999", 0, DbNoValue},
        {"40000000 bu", 0, 40000000},
        {"3000000000 bu", 0, DbNoValue},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiUnitsToBase(c.text, c.allowMinus), c.base) << "'" << c.text << "'";
}

TEST_F(GeometryUnits, PairsOfLengths) {
    useUnit(DisplayBase);
    int32_t x = 0, y = 0;
    UiUnitPairToBase("25,50", &x, &y);
    EXPECT_EQ(x, 25);
    EXPECT_EQ(y, 50);
    UiUnitPairToBase("-25", &x, &y);
    EXPECT_EQ(x, -25);
    EXPECT_EQ(y, DbNoValue);
    // Both variables still hold results of the previous call, so this shows that empty text
    // overwrites them.
    UiUnitPairToBase("", &x, &y);
    EXPECT_EQ(x, DbNoValue);
    EXPECT_EQ(y, DbNoValue);
}

TEST_F(GeometryUnits, BaseUnitsAsText) {
    // Inches keep three decimals even when they are zeros, while the other units lose every
    // trailing zero but keep the point, as in "12.".
    const struct {
        uint8_t unit;
        int32_t value;
        const char* text;
    } cases[] = {
        {DisplayInches, 60000, "1.000"}, {DisplayInches, 90000, "1.500"}, {DisplayInches, 90015, "1.50025"},
        {DisplayMils, 720, "12."},       {DisplayMils, 750, "12.5"},      {DisplayMillimetres, 60000, "25.4"},
        {DisplayBase, -17, "-17"},       {DisplayMicrons, 0, "0."},
    };
    for (const auto& c : cases) {
        useUnit(c.unit);
        EXPECT_STREQ(BaseToStr(c.value), c.text) << int(c.unit) << " " << c.value;
    }
    useUnit(DisplayMils);
    EXPECT_STREQ(UiUnitsFromBase(750), "12"); // one display step is one mil: no decimals, 12.5 to 12
    EXPECT_STREQ(UiUnitsFromBase(-750), "-12");
    useUnit(DisplayMils, 6);
    EXPECT_STREQ(UiUnitsFromBase(750), " 12.5"); // right-aligned in five characters
}

// Each call must get its own buffer: with a single shared one, all five pointers would read "4".
TEST_F(GeometryUnits, FiveResultsCanBeHeldAtOnce) {
    useUnit(DisplayBase);
    const char* held[5];
    for (int i = 0; i < 5; ++i)
        held[i] = BaseToStr(i);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(held[i], std::to_string(i));
}

TEST(GeometryUnitsPlain, LeastCommonMultiple) {
    EXPECT_EQ(BaseLCM(1500, 6000), 6000);
    EXPECT_EQ(BaseLCM(4, 6), 12);
    // This pair pins the limit: 2147483647 / 46341 is 46340, equal to the second argument, and
    // equality already gives 0.
    EXPECT_EQ(BaseLCM(46341, 46340), 0);
    EXPECT_EQ(BaseLCM(0, 6000), 0);
    EXPECT_EQ(BaseLCM(1500, -1), 0);
}
