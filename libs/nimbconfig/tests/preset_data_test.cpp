/*
 * Exercises CPresetData alone, on presets filled through SetValue, without the table or its text.
 * The cases pin down how property text turns into integers, floating-point numbers and unit codes,
 * and what happens to the caller's variable when a property is missing.
 */
#include "preset_data.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using nimbconfig::CPresetData;

namespace {

// Returns by value, so a case can query the temporary directly; it lives until the end of the full
// expression, and the getters store copies in the caller's variables.
CPresetData presetWith(const char* name, const char* value) {
    CPresetData preset;
    preset.SetValue(name, value);
    return preset;
}

} // namespace

TEST(NimbConfigPresetData, GetIntReadsLeadingDigitsAndTheWordForNoValue) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // The word has to be the whole text: "None " with a blank is parsed as a number and gives 0.
    // Parsing stops at the first character that is no digit, so "1/4 oz" gives 1 and "0.062" gives
    // 0. The two long numbers exceed 32 bits and stop at the limits.
    for (const auto& c : std::vector<Case>{{"None", -1},
                                           {"NONE", -1},
                                           {"none", -1},
                                           {"None ", 0},
                                           {"No Limit", 0},
                                           {"", 0},
                                           {" 42 items", 42},
                                           {"-7", -7},
                                           {"1/4 oz", 1},
                                           {"0.062", 0},
                                           {"99999999999", std::numeric_limits<int32_t>::max()},
                                           {"-99999999999", std::numeric_limits<int32_t>::min()}}) {
        // None of the cases expects 12345, so an output left unwritten is noticed.
        int32_t value = 12345;
        EXPECT_TRUE(presetWith("Q", c.text).GetInt("Q", &value)) << c.text;
        EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
    }
}

TEST(NimbConfigPresetData, GetDoubleReadsTheLeadingCLocaleNumber) {
    struct Case {
        const char* text;
        double expected;
    };
    // A comma ends the number, so "0,35" reads 0 and ".35, .70" reads 0.35, while an exponent is
    // accepted: "2.5e1 mm" is 25. "None" has no special meaning here and gives 0, not -1.
    for (const auto& c : std::vector<Case>{{"0.15", 0.15},
                                           {"0,35", 0.0},
                                           {".35, .70", 0.35},
                                           {" 1154460", 1154460.0},
                                           {"2.5e1 mm", 25.0},
                                           {"Yes", 0.0},
                                           {"None", 0.0}}) {
        double value = -1;
        EXPECT_TRUE(presetWith("W", c.text).GetDouble("W", &value)) << c.text;
        EXPECT_DOUBLE_EQ(value, c.expected) << '"' << c.text << '"';
    }
}

TEST(NimbConfigPresetData, GetUnitsKnowsFourUnitWordsInAnyCaseAndDefaultsToInches) {
    struct Case {
        const char* text;
        int expected;
    };
    // "Mils" is not one of the known words and falls back to inches, as does "MM " because of its
    // blank.
    for (const auto& c : std::vector<Case>{{"Mills", nimbconfig::UnitsMils},
                                           {"MILLS", nimbconfig::UnitsMils},
                                           {"Mils", nimbconfig::UnitsInches},
                                           {"Inches", nimbconfig::UnitsInches},
                                           {"centimeters", nimbconfig::UnitsCentimeters},
                                           {"mm", nimbconfig::UnitsMillimeters},
                                           {"MM ", nimbconfig::UnitsInches},
                                           {"Microns", nimbconfig::UnitsMicrons}})
        EXPECT_EQ(presetWith("Units", c.text).GetUnits(), c.expected) << c.text;
    // Only the unit word ignores case; the property name does not, so "units" is not found and the
    // default applies.
    EXPECT_EQ(presetWith("units", "MM").GetUnits(), nimbconfig::UnitsInches);
}

TEST(NimbConfigPresetData, AMissingPropertyLeavesOutputsAloneButEmptiesTheString) {
    CPresetData preset = presetWith("Min Hole Size", "0.014");
    std::string text = "stale";
    int32_t number = 5;
    double real = 2.5;
    // A failed GetString clears the string, whereas the failed number reads below keep 5 and 2.5.
    EXPECT_FALSE(preset.GetString("min hole size", text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(preset.GetInt("Min Hole", &number));
    EXPECT_EQ(number, 5);
    EXPECT_FALSE(preset.GetDouble("Min Hole Size ", &real));
    EXPECT_EQ(real, 2.5);
    // A null name is treated like a missing property.
    EXPECT_FALSE(preset.GetString(nullptr, text));

    // Setting the same name again replaces 0.014, so the read must give the new value.
    preset.SetValue("Min Hole Size", "0.010");
    EXPECT_TRUE(preset.GetDouble("Min Hole Size", &real));
    EXPECT_DOUBLE_EQ(real, 0.010);
}
