// The dialog item helpers on a control store: whole numbers in a range with their refusals, text
// limits and case, and combo boxes chosen by text.
#include "settings_fixture.h"

#include "pcb/settings/dialog_items.h"

namespace {

using namespace pcb::settings;
using pcb::dialogs::ControlStore;

class DialogItemsTest : public settingstest::SettingsFixture {};

TEST_F(DialogItemsTest, WholeNumbersInARangeAreTakenOrRefusedWithTheRangeMessage) {
    // An answer of 1 with 7 stored means accepted but left alone, as for an empty text. The 3 to 3
    // rows expect no range check when both limits are equal: 12 is stored, and a number too long
    // to read is accepted without being stored.
    struct Case {
        const char* typed;
        int minimum, maximum;
        int answer, stored;
    } cases[] = {
        {"100", 0, 100, 1, 100},        {"101", 0, 100, 0, 7},          {"", 0, 100, 1, 7},
        {"-", 0, 100, 0, 7},            {"5x", 0, 100, 0, 7},           {"+5", 0, 100, 0, 7},
        {" 5", 0, 100, 0, 7},           {"-32767", -32767, 32767, 1, -32767}, {"-32768", -32767, 32767, 0, 7},
        {"99999999999", 0, 3201, 0, 7}, {"99999999999", 3, 3, 1, 7},    {"12", 3, 3, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ControlStore d;
        d.setText(10, c.typed);
        // 7 marks a value that the call did not write, so it must not equal a number that a case
        // stores.
        int value = 7;
        const size_t boxes = engine->boxes.size();
        EXPECT_EQ(DlgGetIntInRange(value, c.minimum, c.maximum, 10, d), c.answer);
        EXPECT_EQ(value, c.stored);
        if (c.answer == 0) {
            ASSERT_EQ(engine->boxes.size(), boxes + 1);
            EXPECT_EQ(engine->boxes.back().text, "Value must be between " + std::to_string(c.minimum) + " and " +
                                                     std::to_string(c.maximum) + ".");
        }
    }
}

TEST_F(DialogItemsTest, TextsAreCutAndCombosChosenByText) {
    ControlStore d;
    // The limit counts bytes, not characters: 300 letters and the accented one come back as 254.
    d.setText(1, std::string(300, 'a') + "é");
    EXPECT_EQ(DlgGetItemText(1, d).size(), 254u);
    d.setText(2, "top-1é");
    // Only the ASCII letters are raised; the é keeps its bytes.
    EXPECT_EQ(DlgGetTextUpper(2, d), "TOP-1é");
    EXPECT_EQ(DlgGetItemText(99, d), "");
    EXPECT_EQ(DlgSetItemText(99, d, "x"), 0);
    EXPECT_EQ(DlgSetItemText(2, d, "x"), 1);

    d[5].items = {"Top", "Bottom"};
    // An entry is found by its beginning without regard to case: "top" selects 0 and "Bot" selects
    // 1. A text that begins no entry leaves the selection and becomes the text of the combo.
    DlgComboSelectString(5, d, "top", false);
    EXPECT_EQ(d.at(5).selected, 0);
    DlgComboSelectString(5, d, "Bot", false);
    EXPECT_EQ(d.at(5).selected, 1);
    DlgComboSelectString(5, d, "x", true);
    EXPECT_EQ(d.at(5).selected, 1) << "no entry begins with x";
    EXPECT_EQ(d.text(5), "x");
    DlgComboSelectString(5, d, "-", false);
    EXPECT_EQ(d.text(5), "-");
    DlgSetCheck(d, 6, 1);
    EXPECT_EQ(DlgGetCheck(d, 6), 1);
    EXPECT_EQ(AskOverwriteFile("/tmp/board.gbr"), 1) << "a batch answer is OK";
    EXPECT_EQ(engine->boxes.back().text, "Do you wish to overwrite the file /tmp/board.gbr ?");
}

} // namespace
