// The conversions of attribute texts and the shared readers.

#include "readers.h"

#include <gtest/gtest.h>

using namespace IPC2581ImportModule;

TEST(AttributeTextTest, NumbersConvertFromTheirStartAndTakeACommaAsThePoint) {
    struct Case {
        const char* text;
        double value;
    };
    // Leading blanks and a plus sign are passed over and the rest after the number is dropped, so
    // " 2.5mm" gives 2.5. A text without a number gives 0, not an error.
    for (const Case& c : {Case{"0,25", 0.25}, Case{"1.5e-3", 0.0015}, Case{"letters", 0}, Case{" 2.5mm", 2.5},
                          Case{"+4", 4}, Case{"-1,5", -1.5}, Case{"", 0}})
        EXPECT_DOUBLE_EQ(StringToDouble(c.text), c.value) << c.text;
    EXPECT_EQ(StringToInt("12abc"), 12);
    EXPECT_EQ(StringToInt("-7"), -7);
    EXPECT_EQ(StringToInt("x"), 0);
    // Reading stops at the point, so "12.5" is 12. A negative text gives 0 and does not wrap to a
    // huge unsigned value.
    EXPECT_EQ(StringToUnsigned("12.5"), 12u);
    EXPECT_EQ(StringToUnsigned("-3"), 0u);
}

TEST(AttributeTextTest, BooleansAreTrueOnlyForTheirTrueForms) {
    for (const char* text : {"true", "TRUE", "1"})
        EXPECT_TRUE(StringToBool(text)) << text;
    for (const char* text : {"True", "0", "false", "yes", ""})
        EXPECT_FALSE(StringToBool(text)) << text;
}

TEST(AttributeTextTest, DateTimesKeepTheirZoneWithItsMinutes) {
    struct Case {
        const char* text;
        int hour;
        float second;
        int zone;
        int zoneMinute;
    };
    // The minutes of the zone carry its sign: -03:30 is -3 and -30, so hours * 60 + minutes gives
    // -210. Z and a missing zone both give 0 and 0.
    for (const Case& c :
         {Case{"2010-05-20T14:30:00+02:00", 14, 0, 2, 0}, Case{"2010-05-20T14:30:00-05:00", 14, 0, -5, 0},
          Case{"2010-05-20T14:30:00Z", 14, 0, 0, 0}, Case{"2010-05-20T14:30:12.25", 14, 12.25f, 0, 0},
          Case{"2010-05-20T14:30:00+05:30", 14, 0, 5, 30},
          Case{"2010-05-20T14:30:00-03:30", 14, 0, -3, -30}}) {
        const S::DateTime t = StringToDateTime(c.text);
        EXPECT_EQ(t.year, 2010) << c.text;
        EXPECT_EQ(t.month, 5) << c.text;
        EXPECT_EQ(t.day, 20) << c.text;
        EXPECT_EQ(t.hour, c.hour) << c.text;
        EXPECT_EQ(t.minute, 30) << c.text;
        EXPECT_FLOAT_EQ(t.second, c.second) << c.text;
        EXPECT_EQ(t.timeZone, c.zone) << c.text;
        EXPECT_EQ(t.timeZoneMinute, c.zoneMinute) << c.text;
    }
    // Parts the text does not reach stay 0.
    const S::DateTime partial = StringToDateTime("2010-05");
    EXPECT_EQ(partial.year, 2010);
    EXPECT_EQ(partial.month, 5);
    EXPECT_EQ(partial.day, 0);
}

TEST(AttributeTextTest, AnXformIsTheSameWhateverTheOrderOfItsAttributes) {
    // The rotation comes before the offset: (1, 0) turns to (0, 1) and moves to (10, 1). The other
    // order would give (0, 11).
    const S::XForm moved = ReadXform({{"rotation", "90"}, {"xOffset", "10"}, {"yOffset", "0"}});
    S::Point p(1, 0);
    moved.ApplyToPoint(p);
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 1, 1e-9);
    S::Point q(1, 0);
    ReadXform({{"xOffset", "5"}}).ApplyToPoint(q);
    EXPECT_NEAR(q.x, 6, 1e-9);
    S::Point r(1, 0);
    ReadXform({{"mirror", "True"}}).ApplyToPoint(r);
    EXPECT_NEAR(r.x, 1, 1e-9) << "True is not a true boolean";
}
