// The numeric field, its spin and the menu button, driven as a window would drive them.
#include "controls/float_edit.h"
#include "controls/float_spin.h"
#include "controls/ribbon_style_buttons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using controls::CFloatEdit;
using controls::CFloatSpin;

// Marks in the key column that send a row to deleteKey(); the other characters go to typeChar().
constexpr char Back = '\b';
constexpr char Del = 0x7f;

// One key press on a given text and selection, with the field expected afterwards. The caret is
// compared with selEnd, so a refused key over a selection expects the old selection end: "-5" with
// 0 to 1 selected expects 1.
struct KeyCase {
    const char* id;
    const char* units;
    bool negative;
    const char* text;
    int selStart, selEnd;
    char key;
    const char* expected;
    int caret;
};

TEST(FloatEdit, KeysKeepTheTextANumberInTheFieldsFormat) {
    // The format is three digits before the point and two after it. Units are given without a
    // blank, and setUnits() adds it, so "mils" is found at offset 2 of "12 mils". Rows whose text
    // stays the same are mostly refused keys.
    const KeyCase cases[] = {
        {"a digit fits", "mils", false, "12 mils", 2, 2, '3', "123 mils", 3},
        {"a fourth digit before the point", "mils", false, "123 mils", 3, 3, '4', "123 mils", 3},
        {"a third decimal", "mils", false, "1.25 mils", 4, 4, '7', "1.25 mils", 4},
        {"a digit after the unit", "mils", false, "12 mils", 7, 7, '3', "12 mils", 7},
        {"a digit inside the unit", "mils", false, "12 mils", 4, 4, '3', "12 mils", 4},
        {"a selection into the unit is cut at the unit", "mils", false, "12 mils", 1, 5, '7', "17 mils", 2},
        {"a letter", "", false, "12", 2, 2, 'x', "12", 2},
        {"a minus where negatives are not allowed", "", false, "12", 0, 0, '-', "12", 0},
        {"a minus at the start", "", true, "12", 0, 0, '-', "-12", 1},
        {"a minus not at the start", "", true, "12", 1, 1, '-', "12", 1},
        {"a second minus", "", true, "-12", 0, 0, '-', "-12", 0},
        {"a digit before the minus", "", true, "-5", 0, 0, '7', "-5", 0},
        {"a digit over the selected minus alone", "", true, "-5", 0, 1, '7', "-5", 1},
        {"a digit over the whole negative number", "", true, "-5", 0, 2, '7', "7", 1},
        {"a second point", "", false, "1.5", 3, 3, '.', "1.5", 3},
        {"a point over the selected point", "", false, "1.5", 1, 2, '.', "1.5", 2},
        {"a first point", "", false, "15", 1, 1, '.', "1.5", 2},
        {"backspace after the unit", "mils", false, "12 mils", 7, 7, Back, "12 mils", 7},
        {"backspace inside the number keeps the unit", "mils", false, "12 mils", 2, 2, Back, "1 mils", 1},
        {"delete at the end of the number keeps the unit", "mils", false, "12 mils", 2, 2, Del, "12 mils", 2},
        {"delete inside the number keeps the unit", "mils", false, "12 mils", 0, 0, Del, "2 mils", 0},
        {"delete of a selection", "", false, "123", 0, 2, Del, "3", 0},
    };
    // A new field for each row keeps one key's effect out of the next.
    for (const KeyCase& c : cases) {
        CFloatEdit e;
        e.setFormat(3, 2);
        e.setUnits(c.units);
        e.allowNegative(c.negative);
        e.setText(c.text);
        // The selection comes after the text because its offsets are limited to the text's length;
        // on the still empty field they would all become 0.
        e.setSelection(c.selStart, c.selEnd);
        if (c.key == Back || c.key == Del)
            e.deleteKey(c.key == Back);
        else
            e.typeChar(c.key);
        EXPECT_EQ(e.field().text, c.expected) << c.id;
        EXPECT_EQ(e.field().selEnd, c.caret) << c.id;
    }
}

TEST(FloatEdit, TextIsTheFormattedValueAndTheValueTheLeadingNumber) {
    CFloatEdit e;
    e.setUnits("mm");
    EXPECT_EQ(e.units(), " mm");
    e.setFormat(5, 2);
    e.setValue(3.14159);
    e.refreshText();
    EXPECT_EQ(e.field().text, "3.14 mm");
    // The caret stands after "3.14", in front of the unit, so that typing can go on in the number.
    EXPECT_EQ(e.field().selEnd, 4);
    double v = 0;
    ASSERT_TRUE(e.getValue(v));
    EXPECT_DOUBLE_EQ(v, 3.14159) << "showing the value does not round it";
    // Asking for a reparse replaces the stored value with what the text shows, so the digits
    // behind 3.14 are gone from here on.
    ASSERT_TRUE(e.getValue(v, true));
    EXPECT_DOUBLE_EQ(v, 3.14);

    // Only the empty text makes the field invalid; text without a number counts as 0. "-2.5x" is
    // read as negative although negatives are not allowed here, because that setting filters typed
    // keys and not text set from outside.
    for (const auto& [text, value, valid] : {std::tuple{"", 0.0, false},
                                             {"abc", 0.0, true},
                                             {"-2.5x", -2.5, true},
                                             {".", 0.0, true},
                                             {"7 mm", 7.0, true}}) {
        e.setText(text);
        EXPECT_EQ(e.valid(), valid) << text;
        EXPECT_DOUBLE_EQ(e.value(), value) << text;
    }
}

TEST(FloatEdit, LeavingTheFieldBringsTheValueIntoRange) {
    CFloatSpin spin;
    CFloatEdit e;
    spin.setBuddyEdit(&e);
    // Set after the field is attached, to show that the spin passes a later range on. With the
    // field's own default range, 150 would be left as it is.
    spin.setRange(0, 100, 1);
    e.setFormat(3, 0);
    e.setUnits("%");
    e.setText("150 %");
    // 150 is above 100, so the value becomes 100 and the text is written anew with no decimals and
    // the unit.
    e.leave();
    EXPECT_EQ(e.field().text, "100 %");
    EXPECT_DOUBLE_EQ(e.value(), 100);
    e.setText("");
    e.leave();
    EXPECT_EQ(e.field().text, "") << "an empty field holds no value to bring into range";

    // Values no range holds: not a number, a range upside down, more digits than a double.
    const struct {
        const char* what;
        double minimum, maximum, value, kept;
    } odd[] = {{"not a number", 1, 5, std::nan(""), 1},
               {"a range upside down", 5, 1, 3, 5},
               {"infinity", 1, 5, HUGE_VAL, 5}};
    for (const auto& c : odd) {
        CFloatEdit f;
        f.setRange(c.minimum, c.maximum);
        // These go through setValue(), which limits at once and needs no leave(). The range of 5
        // to 1 keeps its minimum, so 3 becomes 5.
        f.setValue(c.value);
        EXPECT_DOUBLE_EQ(f.value(), c.kept) << c.what;
    }
    CFloatEdit huge;
    huge.setFormat(3, 0);
    huge.setRange(0, 100);
    // The digits overflow a double and are read as the largest one, which leave() finds above 100.
    // Read as 0 they would count as in range, and the long text would stay.
    huge.setText(std::string(400, '9'));
    huge.leave();
    EXPECT_EQ(huge.field().text, "100") << "a pasted run of 400 digits is too large, not 0";
}

TEST(FloatSpin, StepsStayWithinTheRange) {
    struct Case {
        const char* start;
        int delta;
        const char* expected;
    };
    // With a step of 0.5, 99.8 would reach 100.3 and 0.2 would reach -0.3, so both stay where they
    // are and are not moved to the bound; 99.4 and 1 have room for the step.
    for (const Case& c :
         {Case{"99.8", -1, "99.8"}, {"99.4", -1, "99.9"}, {"0.2", 1, "0.2"}, {"1", 1, "0.5"}}) {
        CFloatEdit e;
        e.setFormat(3, 1);
        CFloatSpin spin;
        spin.setBuddyEdit(&e);
        spin.setRange(0, 100, 0.5);
        e.setText(c.start);
        ASSERT_TRUE(spin.step(c.delta));
        EXPECT_EQ(e.field().text, c.expected) << c.start << " " << c.delta;
    }
    // 7.6 goes up to 8.1, and the conversion to a whole number cuts off the fraction.
    std::string plain = "7.6";
    CFloatSpin spin;
    spin.setBuddyText(&plain);
    spin.setRange(0, 100, 0.5);
    spin.step(-1);
    EXPECT_EQ(plain, "8") << "a plain field gets whole numbers";
    plain = "1e300";
    spin.step(-1);
    EXPECT_EQ(plain, "1") << "the leading digits 1, stepped to 1.5, shown whole";
    EXPECT_DOUBLE_EQ(controls::spinStep(std::nan(""), -1, 2, 9, 1), 2) << "not a number starts at the bottom";
    // With neither kind of field attached there is nothing to read or write, and step() reports
    // that.
    CFloatSpin alone;
    EXPECT_FALSE(alone.step(-1));
}

TEST(RibbonStyleButtons, MenuShowsTheSelectedCommandAndTakesTheChosenOne) {
    controls::CRbnStyleMenuButton via;
    via.setMenu(123, {{40005, "None"}, {40006, "Tent"}, {40009, "Cap"}}, 40005, true);
    EXPECT_TRUE(via.itemChecked(40005));
    EXPECT_FALSE(via.itemChecked(40006));
    EXPECT_TRUE(via.choose(40009));
    EXPECT_EQ(via.selectedText(), "Cap");
    EXPECT_FALSE(via.choose(1)) << "a command the menu does not hold";
    // The refused command 1 has left the earlier choice in place.
    EXPECT_EQ(via.selectedCommand(), 40009);

    // Both buttons get the same kind of click; only the two-state one changes, on and then off
    // again, while the other reports its unchanged state.
    controls::CRbnStyleButton silk, plain;
    silk.setImage(132, true, true);
    plain.setImage(131, false, true);
    EXPECT_TRUE(silk.click());
    EXPECT_FALSE(silk.click());
    EXPECT_FALSE(plain.click());
}

} // namespace
