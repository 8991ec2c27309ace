#include "capture/capture_controls/column_list_box.h"

#include "capture/dialogs/dialog.h"

#include <gtest/gtest.h>

using namespace capture;

namespace {

constexpr int tableId = 20;

class tableDialog : public dlgMgr {
public:
    tableDialog() {
        controlDef list = templateControl(tableId, controlKind::listBox, "", 0, 0, 200, 100);
        list.multiple = true;
        tmpl_.controls = {list};
        initDialog(5);
    }
    ~tableDialog() override { destroyed(); }
    const dialogTemplate& getTemplate() const override { return tmpl_; }
    std::vector<std::string>& rows() { return controls().at(tableId).items; }

private:
    dialogTemplate tmpl_;
};

} // namespace

TEST(ColumnListBox, RowsGoAfterTheSelectionOrInNaturalOrderOfTheSortColumn) {
    tableDialog dlg;
    columnListBox unsorted(tableId, dlg, 2, -1);
    unsorted.defineColumn(0, 4, 8, 20);
    unsorted.defineColumn(1, 60, 64, 20);
    unsorted.addRow({"first", "1"});
    unsorted.addRow({"second", "2"});
    unsorted.addRow({"third", "3"});
    // No selection: each row goes on top.
    EXPECT_EQ(*unsorted.cellText(0, 0), "third");
    EXPECT_EQ(*unsorted.cellText(2, 0), "first");
    EXPECT_EQ(unsorted.tabStops(), (std::vector<int>{4, 8, 60, 64}));
    unsorted.setSelection({0});
    EXPECT_EQ(unsorted.addRow({"after third"}), 1);
    EXPECT_EQ(*unsorted.cellText(1, 0), "after third");
    EXPECT_EQ(*unsorted.cellText(1, 1), ""); // a missing cell counts as empty
    EXPECT_EQ(dlg.rows()[1], "\tafter third\t"); // no cell, nothing shown for column 1
    EXPECT_EQ(unsorted.singleSelection(), 0);

    tableDialog dlg2;
    columnListBox sorted(tableId, dlg2, 2, 0);
    sorted.defineColumn(0, 4, 8, 8);
    sorted.defineColumn(1, 60, 64, 8);
    for (const char* name : {"R9", "R10", "r2", "C1"})
        sorted.addRow({name, std::string("v") + name});
    std::vector<std::string> order;
    for (int r = 0; r < sorted.rowCount(); ++r) {
        order.push_back(*sorted.cellText(r, 0));
        EXPECT_EQ(*sorted.cellText(r, 1), "v" + order.back()) << "the columns stay together";
    }
    EXPECT_EQ(order, (std::vector<std::string>{"C1", "r2", "R9", "R10"}));
    EXPECT_EQ(dlg2.rows()[0], "\tC1\t\tvC1\t");
}

TEST(ColumnListBox, CellsLongerThanTheColumnEndInAnAsterisk) {
    tableDialog dlg;
    columnListBox t(tableId, dlg, 3, -1);
    t.defineColumn(0, 0, 0, 8);
    t.defineColumn(2, 0, 0, 8);
    t.addRow({"ABCDEFGHIJKL", "hidden", "12345678"});
    EXPECT_EQ(dlg.rows()[0], "\tABCDEFG*\t\t12345678\t");
    EXPECT_EQ(*t.cellText(0, 0), "ABCDEFGHIJKL"); // the cell keeps its whole text
    EXPECT_EQ(t.cellText(0, 1), nullptr);         // undefined column
    EXPECT_EQ(t.cellText(5, 0), nullptr);
    columnListBox wide(tableId, dlg, 1, -1);
    wide.defineColumn(0, 0, 0, 5000);
    EXPECT_EQ(wide.rowText({std::string(2000, 'x')}).size(), 1023u);
}

TEST(ColumnListBox, SelectionsAndBadColumnsAreRefused) {
    tableDialog dlg;
    columnListBox t(tableId, dlg, 1, -1);
    t.defineColumn(0, 0, 0, 20);
    for (const char* name : {"e", "d", "c", "b", "a"})
        t.addRow({name}); // rows a b c d e
    t.setSelection({1});
    EXPECT_EQ(t.singleSelection(), 1);
    t.setSelection({1, 2});
    EXPECT_EQ(t.singleSelection(), -1);
    EXPECT_EQ(t.cellText(0, 1), nullptr);

    EXPECT_EQ(t.defineColumn(1, 0, 0, 5), -1); // column n of n columns
    EXPECT_EQ(*t.cellText(0, 0), "a");        // and nothing changed
    EXPECT_EQ(columnListBox(tableId, dlg, 3, 7).sortColumn(), 0);
    EXPECT_EQ(columnListBox(tableId, dlg, 3, -2).sortColumn(), 0);
    EXPECT_EQ(columnListBox(tableId, dlg, 3, -1).sortColumn(), -1);

    // Deleting a row takes its cell from every column and keeps the selection on its rows.
    t.setSelection({3});
    EXPECT_EQ(t.deleteRow(1), 0);
    EXPECT_EQ(t.deleteRow(9), -1);
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_EQ(*t.cellText(1, 0), "c");
    EXPECT_EQ(t.singleSelection(), 2);
    EXPECT_EQ(*t.cellText(t.singleSelection(), 0), "d");
}
