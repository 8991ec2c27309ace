// The angle parser, unit conversion, bounded copies, the array alphabet and pad-name patterns.
#include "pcb/footprints/array_alphabet.h"
#include "pcb/footprints/text_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pcb::fp {
namespace {

// Results are whole minutes, degrees times 60 with the fraction cut off: "10.99" is 600 + 59.4, so
// 659. The last two cases lie on either side of 1/60 degree and differ by less than the spacing of
// doubles there, so a parser going through double could not be relied on to tell them apart. Text
// after the minute mark is ignored.
TEST(AngleParse, AcceptedForms) {
    const struct {
        const char* text;
        int minutes;
    } cases[] = {{"90", 5400},   {"-90", -5400}, {"90 30", 5430},   {"90 30'", 5430}, {"90.5", 5430},
                 {"10.99", 659}, {"45'", 45},    {"21600'", 21600}, {"360", 21600},   {"10 60", 660},
                 {"   ", 0},     {"", 0},        {"12'abc", 12},    {"-90'", -5400},  {" 45 ", 2700},
                 // Fractions of as many digits as a group holds are read exactly, not overflowed.
                 {"10.9999999999999999999", 659},
                 {"0.0166666666666666667", 1},
                 {"0.0166666666666666666", 0}};
    for (const auto& c : cases) {
        const AngleParse a = parseAngleMinutes(c.text);
        EXPECT_TRUE(a.ok) << c.text << ": " << a.message;
        EXPECT_EQ(a.minutes, c.minutes) << c.text;
    }
}

// The limit depends on the form: minutes alone go up to 21600, but after degrees only up to 60.
// "360 1" passes both limits and is refused because the sum exceeds a full turn. Blanks may
// separate the groups, a tab may not.
TEST(AngleParse, RefusedFormsSayWhy) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {{"21601'", "Minutes entry out of range. Must be 0-21600."},
                 {"360 1", "Degrees entry out of range. Must be +- 0-360."},
                 {"361", "Degrees entry out of range. Must be +- 0-360."},
                 {"10 61", "Minutes entry out of range. Must be 0-60."},
                 {"-", "Unexpected character in angle"},
                 {"1-2", "Unexpected character in angle"},
                 {"10..5", "Unexpected character in angle"},
                 {"10 30 5", "Unexpected character in angle"},
                 {"9\t0", "Unexpected character in angle"},
                 // More digits than a group holds are refused rather than read as garbage.
                 {"12345678901234567890", "Unexpected character in angle"}};
    for (const auto& c : cases) {
        const AngleParse a = parseAngleMinutes(c.text);
        EXPECT_FALSE(a.ok) << c.text;
        EXPECT_EQ(a.message, c.message) << c.text;
    }
}

TEST(Units, DisplayToBaseRoundsHalfAwayFromZero) {
    // One base unit is a mil here, so the quotient is the value itself.
    const double mil = 1.0 / 1000;
    EXPECT_EQ(displayToBase(0, mil, 1), 0);
    EXPECT_EQ(displayToBase(2.5, mil, 1), 3);
    EXPECT_EQ(displayToBase(-2.5, mil, 1), -3);
    EXPECT_EQ(displayToBase(2.4, mil, 1), 2);
    EXPECT_EQ(displayToBase(1.0, 1.0 / 60000, 4), 2362); // 1 mm = 2362.2 units of 1/60000 in
    // A value too large for a base unit count and a NaN both give an empty optional, not a wrapped
    // or arbitrary number.
    EXPECT_FALSE(displayToBase(1e12, mil, 1).has_value());
    EXPECT_FALSE(displayToBase(std::nan(""), mil, 1).has_value());
}

// 255 characters still fit. Trimming removes blanks only, at both ends, so a leading tab survives.
TEST(BoundedCopy, RefusesWhatDoesNotFit) {
    EXPECT_EQ(boundedCopy(std::string(255, 'a'))->size(), 255u);
    EXPECT_FALSE(boundedCopy(std::string(300, 'a')).has_value());
    EXPECT_EQ(copyTrimmed("  a b  "), "a b");
    EXPECT_EQ(copyTrimmed("\ta "), "\ta");
    EXPECT_EQ(copyTrimmed("    "), "");
}

// Labels count through all one-letter names, then two-letter ones, and so on up to four. With 20
// letters, index 40 is 20 past the single letters; 20 / 20 gives B and the remainder 0 gives A,
// hence "BA". Two letters allow 2 + 4 + 8 + 16 = 30 labels, so 29 is the last valid index and 30
// gives "?".
TEST(Alphabet, LabelsAcrossLengths) {
    const ArrayAlphabet j = ArrayAlphabet::jedec();
    EXPECT_EQ(j.count(), 20);
    const struct {
        int64_t index;
        const char* text;
    } jedec[] = {{0, "A"},
                 {19, "Y"},
                 {20, "AA"},
                 {21, "AB"},
                 {39, "AY"},
                 {40, "BA"},
                 {419, "YY"},
                 {420, "AAA"},
                 {-1, "?"},
                 {20 + 400 + 8000 + 160000 - 1, "YYYY"},
                 {20 + 400 + 8000 + 160000, "?"}};
    for (const auto& c : jedec)
        EXPECT_EQ(j.format(c.index), c.text) << c.index;
    const ArrayAlphabet ab = ArrayAlphabet::fromLetters("AB");
    const struct {
        int64_t index;
        const char* text;
    } two[] = {{0, "A"}, {1, "B"}, {2, "AA"}, {5, "BB"}, {6, "AAA"}, {29, "BBBB"}, {30, "?"}};
    for (const auto& c : two)
        EXPECT_EQ(ab.format(c.index), c.text) << c.index;
    const ArrayAlphabet all = ArrayAlphabet::fromLetters("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(all.format(25), "Z");
    EXPECT_EQ(all.format(26), "AA");
    EXPECT_EQ(all.format(701), "ZZ");
    EXPECT_EQ(all.format(702), "AAA");
    // An alphabet without letters gives empty text rather than the "?" of an index out of range.
    EXPECT_EQ(ArrayAlphabet{}.format(3), "");
    // checkAlphabet returns the complaint as text, empty when the alphabet is acceptable; a single
    // letter is refused.
    EXPECT_FALSE(checkAlphabet(ArrayAlphabet::fromLetters("A")).empty());
    EXPECT_TRUE(checkAlphabet(ab).empty());
}

// processAlphabet refers to state shared by the process, so the test resets it before and after.
// Starting the wizard restores the 20-letter default unless the run before was marked completed.
TEST(Alphabet, UserChoiceSurvivesOnlyAfterAnOkRun) {
    resetWizardAlphabetState();
    processAlphabet() = ArrayAlphabet::fromLetters("AB");
    startWizardAlphabet(); // the earlier run ended with Cancel
    EXPECT_EQ(processAlphabet().count(), 20);
    processAlphabet() = ArrayAlphabet::fromLetters("AB");
    markWizardCompleted();
    startWizardAlphabet();
    EXPECT_EQ(processAlphabet().letters(), "AB");
    resetWizardAlphabetState();
}

// The placeholders work in either case, and a backslash makes the percent sign literal. An unknown
// placeholder, a lone percent or a backslash at the end is copied unchanged.
TEST(PadNames, PatternSubstitution) {
    EXPECT_EQ(expandPadName("%Y%X", "1", "A"), "A1");
    EXPECT_EQ(expandPadName("%y-%x", "1", "A"), "A-1");
    EXPECT_EQ(expandPadName("\\%X", "1", "A"), "%X");
    EXPECT_EQ(expandPadName("P%", "1", "A"), "P%");
    EXPECT_EQ(expandPadName("%Q\\", "1", "A"), "%Q\\");
    // The flag selects letters: as a number -1 is printed as it is, as a letter label it is out of
    // range.
    EXPECT_EQ(labelText(-1, false, ArrayAlphabet::jedec()), "-1");
    EXPECT_EQ(labelText(-1, true, ArrayAlphabet::jedec()), "?");
}

} // namespace
} // namespace pcb::fp
