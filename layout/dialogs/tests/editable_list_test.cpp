// The editable list: edits reaching every selected row, number cells that take only whole
// numbers, check boxes over a selection; and the drill chart's table, which is such a list.
#include "pcb/dialogs/editable_list.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace pcb::dialogs;

// Four rows over plain maps: text, number (2 decimals, mm), check, combo, colour, pattern.
class Rows : public CEditableListCtrl {
public:
    Rows() {
        AddColumn("Name", CellText);
        const int n = AddColumn("Width", CellNumber);
        column(n).decimals = 2;
        column(n).unit = "mm";
        AddColumn("On", CellCheck);
        AddColumn("Style", CellCombo);
        AddColumn("Colour", CellColourNoFill);
        AddColumn("Fill", CellFillPattern);
        AddColumn("Id", CellReadOnly);
        for (int r = 0; r < 4; ++r)
            SetCellText(r, 0, "row" + std::to_string(r));
    }
    int rowCount() const override { return 4; }
    // Describes a cell from the plain containers. Colour and pattern share the value field, so the
    // column decides which one is read; a disabled row has all its cells disabled.
    CellInfo GetCellInfo(int row, int column) const override {
        CellInfo i;
        i.number = numbers.count(row) ? numbers.at(row).number : 0;
        i.value = column == 4 ? colours[size_t(row)] : column == 5 ? patterns[size_t(row)] : 0;
        i.disabled = disabledRow == row;
        return i;
    }
    // Accepts whatever it is given, so any refusal seen in the tests comes from the list itself
    // and not from this store.
    bool SetCellValue(int row, int column, const CellInfo& v) override {
        if (column == 1)
            numbers[row] = v;
        else if (column == 4)
            colours[size_t(row)] = v.value;
        else if (column == 5)
            patterns[size_t(row)] = v.value;
        return true;
    }
    int GetCheckState(int row, int) const override { return checks[size_t(row)]; }
    void SetCheckState(int row, int, int state) override { checks[size_t(row)] = state; }
    bool IsCheckEnabled(int row, int) const override { return row != checkOffRow; }
    void GetComboStrings(int, std::vector<std::string>& out) const override { out = {"Solid", "Hatched"}; }

    std::map<int, CellInfo> numbers;
    std::vector<int> checks{0, 0, 0, 0};
    std::vector<int32_t> colours{0, 0, 0, 0}, patterns{-1, -1, -1, -1};
    int disabledRow = -1, checkOffRow = -1;
};

TEST(EditableList, ResultsAndCheckBoxesReachEverySelectedRowButDisabledOnes) {
    Rows list;
    list.select({0, 1, 2});
    list.checkOffRow = 2;
    // Row 1 begins in state 2, so a plain toggle would not be enough: Yes must set the state to 1.
    list.checks[1] = 2; // the third state turns on as well
    EXPECT_TRUE(list.edit({0, 1, 2}, 2, "Yes"));
    EXPECT_EQ(list.checks, (std::vector<int>{1, 1, 0, 0}))
        << "row 2's box is not enabled, row 3 not selected";
    EXPECT_TRUE(list.edit({0, 1, 2}, 2, "No"));
    EXPECT_EQ(list.checks, (std::vector<int>{0, 0, 0, 0}));

    list.disabledRow = 2;
    // The edit ends in row 1, which is part of the selection of rows 0 to 2, so its text goes to
    // the others too, except the disabled row 2.
    EXPECT_TRUE(list.OnEndLabelEdit({1, 0, std::string("via"), 0}));
    EXPECT_EQ(list.cell(0, 0), "via");
    EXPECT_EQ(list.cell(1, 0), "via");
    EXPECT_EQ(list.cell(2, 0), "row2") << "a disabled cell keeps its text";
    EXPECT_EQ(list.cell(3, 0), "row3");
    EXPECT_TRUE(list.OnEndLabelEdit({3, 0, std::nullopt, 0}));
    EXPECT_EQ(list.cell(3, 0), "row3") << "a cancelled edit writes nothing";
    // Row 3 is outside the selection, so the selected rows must not receive its text.
    EXPECT_TRUE(list.OnEndLabelEdit({3, 0, std::string("alone"), 0}));
    EXPECT_EQ(list.cell(3, 0), "alone");
    EXPECT_EQ(list.cell(0, 0), "via") << "an unselected row is edited alone";

    // A chosen colour and a typed one.
    list.select({3});
    EXPECT_TRUE(list.OnEndLabelEdit({3, 4, std::nullopt, 0x0000ff}));
    EXPECT_TRUE(list.OnEndLabelEdit({3, 4, std::nullopt, NoColour}));
    EXPECT_EQ(list.cell(3, 4), "No Fill");
    EXPECT_TRUE(list.edit({3}, 4, "#00FF80"));
    // The typed form is red, green, blue, while the stored number has red in the lowest byte: 00,
    // FF, 80 becomes 0x80ff00.
    EXPECT_EQ(list.colours[3], 0x80ff00);
    EXPECT_EQ(list.cell(3, 4), "#00FF80");
    EXPECT_TRUE(list.edit({3}, 5, "Cross"));
    EXPECT_EQ(list.cell(3, 5), "Cross");
    EXPECT_TRUE(list.edit({3}, 2, "Yes"));
    EXPECT_EQ(list.cell(3, 2), "Yes");
}

TEST(EditableList, NumberCellsTakeOnlyAWholeFiniteNumber) {
    Rows list;
    std::vector<std::string> told;
    // Collects the messages so that refusals with a message can be told from silent ones by
    // counting.
    list.message = [&](const std::string& m) { told.push_back(m); };
    list.select({0});
    EXPECT_TRUE(list.OnEndLabelEdit({0, 1, std::string("12.5"), 0}));
    EXPECT_DOUBLE_EQ(list.numbers[0].number, 12.5);
    // The cell keeps both the exact number and a rounded integer: 12.5 gives 13, and -2.5 below
    // gives -3.
    EXPECT_EQ(list.numbers[0].value, 13) << "rounded half away from zero";
    EXPECT_EQ(list.cell(0, 1), "12.50 mm");
    EXPECT_TRUE(list.OnEndLabelEdit({0, 1, std::string("-2.5"), 0}));
    EXPECT_EQ(list.numbers[0].value, -3);
    // Not numbers, or numbers no cell value holds: the cell keeps -2.5.
    for (const char* typed : {"12,5", "12x", "", " 1", "nan", "inf", "1e20", "-3000000000"}) {
        SCOPED_TRACE(typed);
        // Ending a label edit with bad text reports true and leaves the cell alone; only the edit
        // call that follows reports a refusal.
        EXPECT_TRUE(list.OnEndLabelEdit({0, 1, std::string(typed), 0}));
        EXPECT_DOUBLE_EQ(list.numbers[0].number, -2.5);
        EXPECT_FALSE(list.edit({0}, 1, typed)) << "typed into the grid it is refused with a message";
    }
    // Eight texts were each tried both ways and gave eight messages, so the label edit path stays
    // silent.
    EXPECT_EQ(told.size(), 8u);
    EXPECT_EQ(told.front(), "Please enter a number.");
    for (const auto& [column, typed] :
         std::vector<std::pair<int, const char*>>{{2, "maybe"}, {4, "red"}, {5, "Wavy"}})
        EXPECT_FALSE(list.edit({0}, column, typed)) << typed;
    // The check, colour and pattern columns add one message each: 8 + 3 = 11.
    EXPECT_EQ(told.size(), 11u);
}

} // namespace

// A grid sorted by a column: numeric columns by the number each text begins with ("Pass 2"
// before "Pass 10"), the others as text without regard to letter case.
TEST(CellSort, NumericColumnsCompareTheirLeadingNumbersAndTextIgnoresCase) {
    using pcb::dialogs::compareCellTexts;
    using pcb::dialogs::leadingDigits;
    // The number need not open the text: the digits are found after other characters, and a text
    // without digits counts as 0.
    EXPECT_EQ(leadingDigits("Pass 12"), 12);
    EXPECT_EQ(leadingDigits("Layer 3 (Top)"), 3);
    EXPECT_EQ(leadingDigits("X"), 0);
    struct Case {
        const char *a, *b;
        bool numeric;
        int order;
    };
    // As numbers 2 comes before 10, but as text the character 2 comes after 1, so the first pair
    // changes order with the flag. The last pair has no digits on either side, and its order shows
    // that equal numbers fall back to comparing the text.
    for (const Case c : {Case{"Pass 2", "Pass 10", true, -1}, Case{"Pass 2", "Pass 10", false, 1},
                         Case{"gnd", "GND", false, 0}, Case{"abc", "ABD", false, -1}, Case{"10 mil", "9 mil", true, 1},
                         Case{"", "X", true, -1}}) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(compareCellTexts(c.a, c.b, c.numeric), c.order);
    }
}
