// The editable list and its in-place editors: which click opens what, results reaching every
// selected row, number cells that take only whole numbers, check boxes over a selection, the
// editors' end keys; and the drill chart's table, which is such a list.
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
    CellInfo GetCellInfo(int row, int column) const override {
        CellInfo i;
        i.number = numbers.count(row) ? numbers.at(row).number : 0;
        i.value = column == 4 ? colours[size_t(row)] : column == 5 ? patterns[size_t(row)] : 0;
        i.disabled = disabledRow == row;
        return i;
    }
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

TEST(EditableList, AClickSelectsFirstAndOpensTheColumnsEditorOnTheSelectedRow) {
    Rows list;
    int notices = 0;
    list.onItemChanged = [&](int, int, bool) { ++notices; };
    EXPECT_TRUE(std::holds_alternative<std::monostate>(list.OnLButtonDown(1, 0, false, false)));
    EXPECT_EQ(list.selection(), std::set<int>{1});
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(list.OnLButtonDown(-1, 0, false, false)));
    EXPECT_EQ(list.selection(), std::set<int>{1}) << "a press under the rows changes nothing";

    struct Case {
        int column;
        size_t editor; // index in ListEditor
        std::string text;
    } cases[] = {
        {0, 1, "row1"}, {1, 1, "0.00"}, {3, 2, ""}, {4, 4, ""}, {5, 3, ""}, {6, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const ListEditor e = list.OnLButtonDown(1, c.column, false, false);
        ASSERT_EQ(e.index(), c.editor);
        if (const auto* edit = std::get_if<CInPlaceEdit>(&e)) {
            EXPECT_EQ(edit->text, c.text);
        }
    }
    const auto combo = std::get<CInPlaceCombo>(list.OnLButtonDown(1, 3, false, false));
    EXPECT_EQ(combo.items, (std::vector<std::string>{"Solid", "Hatched", ""})) << "the current text is offered";
    EXPECT_EQ(combo.selected, 2);
    EXPECT_EQ(std::get<CInPlaceColorPicker>(list.OnLButtonDown(1, 4, false, false)).noFillCaption, "No Fill");

    list.readOnly = 1;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(list.OnLButtonDown(1, 0, false, false)));
    list.readOnly = 0;
    list.disabledRow = 1;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(list.OnLButtonDown(1, 0, false, false)));
}

TEST(EditableList, ResultsAndCheckBoxesReachEverySelectedRowButDisabledOnes) {
    Rows list;
    list.select({0, 1, 2});
    list.checkOffRow = 2;
    list.checks[1] = 2; // the third state turns on as well
    list.OnLButtonDown(0, 2, true, false);
    EXPECT_EQ(list.checks, (std::vector<int>{1, 1, 0, 0})) << "row 2's box is not enabled, row 3 not selected";
    list.OnLButtonDown(0, 2, true, false);
    EXPECT_EQ(list.checks, (std::vector<int>{0, 0, 0, 0}));

    list.disabledRow = 2;
    EXPECT_TRUE(list.OnEndLabelEdit({1, 0, std::string("via"), EndEnter}));
    EXPECT_EQ(list.cell(0, 0), "via");
    EXPECT_EQ(list.cell(1, 0), "via");
    EXPECT_EQ(list.cell(2, 0), "row2") << "a disabled cell keeps its text";
    EXPECT_EQ(list.cell(3, 0), "row3");
    EXPECT_TRUE(list.OnEndLabelEdit({3, 0, std::nullopt, EndCancelled}));
    EXPECT_EQ(list.cell(3, 0), "row3") << "a cancelled edit writes nothing";
    EXPECT_TRUE(list.OnEndLabelEdit({3, 0, std::string("alone"), EndEnter}));
    EXPECT_EQ(list.cell(3, 0), "alone");
    EXPECT_EQ(list.cell(0, 0), "via") << "an unselected row is edited alone";

    // The colour button's result and a typed colour.
    list.select({3});
    CInPlaceColorPicker picker(3, 4, 0, "No Fill");
    EXPECT_TRUE(list.OnEndLabelEdit(picker.choose(0x0000ff)));
    EXPECT_TRUE(list.OnEndLabelEdit(picker.choose(CInPlaceColorPicker::NoColour)));
    EXPECT_EQ(list.cell(3, 4), "No Fill");
    EXPECT_TRUE(list.edit({3}, 4, "#00FF80"));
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
    list.message = [&](const std::string& m) { told.push_back(m); };
    list.select({0});
    EXPECT_TRUE(list.OnEndLabelEdit({0, 1, std::string("12.5"), EndEnter}));
    EXPECT_DOUBLE_EQ(list.numbers[0].number, 12.5);
    EXPECT_EQ(list.numbers[0].value, 13) << "rounded half away from zero";
    EXPECT_EQ(list.cell(0, 1), "12.50 mm");
    EXPECT_TRUE(list.OnEndLabelEdit({0, 1, std::string("-2.5"), EndEnter}));
    EXPECT_EQ(list.numbers[0].value, -3);
    // Not numbers, or numbers no cell value holds: the cell keeps -2.5.
    for (const char* typed : {"12,5", "12x", "", " 1", "nan", "inf", "1e20", "-3000000000"}) {
        SCOPED_TRACE(typed);
        EXPECT_TRUE(list.OnEndLabelEdit({0, 1, std::string(typed), EndEnter}));
        EXPECT_DOUBLE_EQ(list.numbers[0].number, -2.5);
        EXPECT_FALSE(list.edit({0}, 1, typed)) << "typed into the grid it is refused with a message";
    }
    EXPECT_EQ(told.size(), 8u);
    EXPECT_EQ(told.front(), "Please enter a number.");
    for (const auto& [column, typed] : std::vector<std::pair<int, const char*>>{{2, "maybe"}, {4, "red"}, {5, "Wavy"}})
        EXPECT_FALSE(list.edit({0}, column, typed)) << typed;
    EXPECT_EQ(told.size(), 11u);
}

TEST(InPlaceEditors, EndKeysAndTheirResults) {
    struct Case {
        std::vector<std::tuple<int, bool, bool>> keys; // key, shift, ctrl
        int32_t endKey;
        bool text;
    } cases[] = {
        {{}, EndEnter, true},
        {{{KeyEnter, false, false}}, EndEnter, true},
        {{{KeyEscape, false, false}}, EndCancelled, false},
        {{{KeyTab, false, false}}, EndTab, true},
        {{{KeyTab, true, false}}, EndShiftTab, true},
        {{{KeyTab, false, true}}, EndCtrlTab, true},
        {{{KeyTab, false, false}, {KeyEscape, false, false}}, EndCancelled, false},
    };
    for (const Case& c : cases) {
        CInPlaceEdit edit(2, 1, "abc");
        for (const auto& [key, shift, ctrl] : c.keys)
            EXPECT_TRUE(edit.keyDown(key, shift, ctrl));
        const EndLabelEdit r = edit.finish();
        EXPECT_EQ(r.param, c.endKey);
        EXPECT_EQ(r.text.has_value(), c.text);
        EXPECT_EQ(r.row, 2);
    }
    EXPECT_FALSE(CInPlaceEdit(0, 0, "").keyDown('a', false, false));
    EXPECT_TRUE(InPlaceEditor::takesKey(KeyEnter, false));
    EXPECT_TRUE(InPlaceEditor::takesKey('c', true));
    EXPECT_FALSE(InPlaceEditor::takesKey('c', false));

    // Growing: to the text's width plus a character, never past the list's edge, never smaller.
    EXPECT_EQ(CInPlaceEdit::grownWidth(10, 50, 80, 8, 500), 88);
    EXPECT_EQ(CInPlaceEdit::grownWidth(10, 50, 900, 8, 500), 490);
    EXPECT_EQ(CInPlaceEdit::grownWidth(10, 120, 80, 8, 500), 120);

    CInPlaceEdit digits(0, 0, "");
    digits.validChars = "0123456789";
    EXPECT_TRUE(digits.acceptChar('7'));
    EXPECT_FALSE(digits.acceptChar('x'));
    EXPECT_TRUE(digits.acceptChar(22)) << "Ctrl+V passes";

    EXPECT_TRUE(CInPlaceCombo::endsOnFocusTo(false, false));
    EXPECT_FALSE(CInPlaceCombo::endsOnFocusTo(false, true)) << "its own drop-down list keeps the edit";
    CInPlaceValueCombo pattern = CInPlaceValueCombo::fillPattern(1, 5, FillCross);
    EXPECT_EQ(pattern.entries.size(), 7u);
    EXPECT_EQ(pattern.finish()->text, "4");
    pattern.keyDown(KeyEscape, false, false);
    EXPECT_FALSE(pattern.finish()) << "Escape keeps the old pattern";
}

} // namespace
