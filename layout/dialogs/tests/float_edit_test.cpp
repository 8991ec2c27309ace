// The float edit and its spin: the shown text, the keystroke filter, the suffix kept in place,
// the range applied when the focus leaves, and stepping that never leaves the spin's range.
#include "pcb/dialogs/float_edit.h"

#include <gtest/gtest.h>

namespace {

using namespace pcb::dialogs;

std::string shown(double v, int decimals, const std::string& units, bool autoDecimals = false) {
    CFloatEdit e;
    e.decimals = decimals;
    e.autoDecimals = autoDecimals;
    e.setUnits(units);
    e.setValue(v);
    e.refreshText();
    EXPECT_DOUBLE_EQ(e.value, v) << "the display never changes the value";
    return e.text();
}

TEST(FloatEdit, ShowsTheValueWithItsDecimalsAndUnits) {
    EXPECT_EQ(shown(1.5, 2, ""), "1.50");
    EXPECT_EQ(shown(1234.5, 2, ""), "1234.50") << "the width is a minimum only";
    EXPECT_EQ(shown(1.5, 2, "mil"), "1.50 mil");
    EXPECT_EQ(shown(1.5, 2, " mil"), "1.50 mil");
    EXPECT_EQ(shown(2.0, 2, "", true), "2.0");
    EXPECT_EQ(shown(0.125, 2, "", true), "0.125");
    EXPECT_EQ(shown(0.1, 2, "", true), "0.1");
    EXPECT_EQ(shown(1.0 / 3.0, 2, "", true), "0.333333333333");
    CFloatEdit e;
    e.blank = true;
    e.refreshText();
    EXPECT_EQ(e.text(), "");
    EXPECT_FALSE(e.present);
}

// Types `keys` into an edit holding `start` with the caret at `caret` (the end when -1).
std::string typed(const std::string& start, const std::string& keys, int caret = -1, bool negative = false,
                  const std::string& units = "") {
    CFloatEdit e;
    e.allowNegative = negative;
    e.setUnits(units);
    e.setText(start);
    e.ensureUnits();
    const int at = caret < 0 ? int(start.size()) : caret;
    e.setSelection(at, at);
    for (char k : keys)
        e.onChar(k);
    return e.text();
}

TEST(FloatEdit, TheKeystrokeFilterLetsOnlyAWellFormedNumberBeTyped) {
    struct Case {
        std::string start, keys;
        int caret;
        bool negative;
        std::string units, result;
    } cases[] = {
        {"", "12.5", -1, false, "", "12.5"},
        {"123", "4", -1, false, "", "123"},      // a fourth digit before the point
        {"1.25", "7", -1, false, "", "1.25"},    // a third after it
        {"1.2", ".", -1, false, "", "1.2"},      // a second point
        {"", "a+e", -1, false, "", ""},          // letters
        {"", "-1", -1, false, "", "1"},          // minus not allowed
        {"", "-1", -1, true, "", "-1"},
        {"12", "-", 1, true, "", "12"},          // minus only at the front
        {"-1", "-", 0, true, "", "-1"},          // and only once
        {"-1", "5", 0, true, "", "-1"},          // no digit in front of the minus
        {"1.50", "\b", -1, false, "mil", "1.5 mil"},
        {"1.50", "9", 7, false, "mil", "1.50 mil"}, // the caret inside the suffix
        {"1.50", "\b", 7, false, "mil", "1.50 mil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + " + " + c.keys);
        EXPECT_EQ(typed(c.start, c.keys, c.caret, c.negative, c.units), c.result);
    }
}

TEST(FloatEdit, TheRangeIsAppliedWhenTheFocusLeavesAndDeleteKeepsTheSuffix) {
    CFloatEdit e;
    e.minimum = 5;
    e.maximum = 50;
    e.setText("2");
    EXPECT_DOUBLE_EQ(e.value, 2) << "kept while typing";
    e.onKillFocus();
    EXPECT_EQ(e.text(), "5.00");
    e.setText("75");
    e.onKillFocus();
    EXPECT_DOUBLE_EQ(e.value, 50);
    e.setText("");
    e.onKillFocus();
    EXPECT_EQ(e.text(), "") << "an empty box stays empty";

    CFloatEdit u;
    u.setUnits("mm");
    u.setText("1.5 mm");
    u.setSelection(3, 3);
    u.onDeleteKey(false);
    EXPECT_EQ(u.text(), "1. mm");
    u.setSelection(5, 5);
    u.onDeleteKey(true);
    EXPECT_EQ(u.text(), "1. mm") << "nothing after the number to delete; the suffix is put back";
}

TEST(FloatSpin, StepsWithinItsRangeAndDropsAStepThatWouldLeaveIt) {
    CFloatEdit edit;
    CFloatSpin spin(true);
    int focus = 0;
    spin.focusParent = [&] { ++focus; };
    EXPECT_EQ(spin.onDeltaPos(-1), 1) << "no buddy";
    spin.buddy = &edit;
    spin.pushRange();
    EXPECT_DOUBLE_EQ(edit.maximum, 100);
    edit.setText("99.8");
    EXPECT_EQ(spin.onDeltaPos(-1), 0);
    EXPECT_EQ(edit.text(), "99.80");
    spin.onDeltaPos(1);
    EXPECT_EQ(edit.text(), "99.30");
    EXPECT_EQ(focus, 0);
    spin.held = true;
    spin.onDeltaPos(1);
    EXPECT_EQ(focus, 2) << "the focus goes to the parent around a held step";

    std::string plain = "7.9";
    CFloatSpin other;
    other.plainBuddy = &plain;
    other.onDeltaPos(0);
    EXPECT_EQ(plain, "8") << "the integer part of 8.4";
}

} // namespace
