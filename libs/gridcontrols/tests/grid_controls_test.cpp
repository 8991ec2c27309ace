// The enhanced list box's extent and hover item, and the combo grid's lists, layout and keys.
#include "gridcontrols/combo_grid.h"
#include "gridcontrols/enh_list_box.h"

#include <gtest/gtest.h>

namespace gridcontrols {
namespace {

// Six pixels a character; a tab stop every 32 pixels.
int measure(const std::string& s) {
    int x = 0;
    for (char c : s)
        x = c == '\t' ? (x / 32 + 1) * 32 : x + 6;
    return x;
}

TEST(EnhListBox, ExtentFollowsTheWidestString) {
    EnhListBox list(measure, false);
    list.add("a");
    EXPECT_EQ(list.extent(), 9);
    list.add("a much longer string");
    EXPECT_EQ(list.extent(), 20 * 6 + 3);
    list.remove(1);
    EXPECT_EQ(list.extent(), 9);
    list.reset();
    list.reset();
    EXPECT_EQ(list.extent(), 0);
    EXPECT_EQ(list.remove(0), -1);
    EnhListBox tabs(measure, true);
    tabs.add("ab\tc");
    EXPECT_EQ(tabs.extent(), 32 + 6 + 2);
    tabs.addListing({"x", "a listing's longest name"});
    EXPECT_EQ(tabs.items().size(), 3u);
    EXPECT_EQ(tabs.extent(), 24 * 6 + 2) << "a directory listing refits the extent";
}

class ComboGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setRows(20);
        grid.setCols(3);
        grid.setWindowSize(300, 5 * 19); // the header and four rows
    }
    ComboGrid grid{96, 96};
};

TEST_F(ComboGridTest, ListsFollowTheVisibleRows) {
    EXPECT_EQ(grid.twipsPerPixelY(), 15);
    EXPECT_EQ(grid.rowHeightTwips(3), 285);
    ASSERT_TRUE(grid.setComboData(2, 1, {"A", "B"}));
    ASSERT_TRUE(grid.setComboData(12, 2, {"C"}));
    EXPECT_TRUE(grid.combo(2, 1).shown);
    EXPECT_FALSE(grid.combo(12, 2).shown); // below the visible rows
    EXPECT_EQ(grid.combo(2, 1).rect.height, 190);
    EXPECT_EQ(grid.selection(2, 1), 0);
    grid.topRow = 10;
    grid.scrolled();
    EXPECT_FALSE(grid.combo(2, 1).shown);
    EXPECT_TRUE(grid.combo(12, 2).shown);
    EXPECT_EQ(grid.combo(12, 2).rect.top, 19 + 2 * 19);
    grid.setRows(20); // new rows drop every list
    EXPECT_FALSE(grid.combo(2, 1).exists);
}

TEST_F(ComboGridTest, ResizeSharesTheWidth) {
    EXPECT_TRUE(grid.resized(300, 95, 16));
    EXPECT_EQ(grid.colWidthTwips(0), (300 - 16 - 6) * 15 / 3);
    EXPECT_FALSE(grid.resized(300, 95, 16));
    EXPECT_TRUE(grid.resized(600, 95, 16));
    EXPECT_EQ(grid.colWidthTwips(2), (600 - 16 - 6) * 15 / 3);
}

TEST_F(ComboGridTest, KeysWalkCellsAndLists) {
    grid.setComboData(1, 1, {"x"});
    grid.setComboData(3, 0, {"y"});
    using K = ComboGrid::Key;
    using F = KeyOutcome::Focus;
    grid.row = 1;
    grid.col = 0;
    EXPECT_EQ(grid.gridKey(K::Left).focus, F::Grid); // first column: nothing
    EXPECT_EQ(grid.col, 0);
    const KeyOutcome right = grid.gridKey(K::Right);
    EXPECT_EQ(right.focus, F::Combo);
    EXPECT_EQ(right.cell, grid.cell(1, 1));
    grid.col = 2;
    grid.gridKey(K::Right); // last column: nothing
    EXPECT_EQ(grid.col, 2);
    EXPECT_EQ(grid.gridKey(K::Enter).command, 1);
    EXPECT_EQ(grid.gridKey(K::Escape).command, 2);
    // Tab walks only the lists, in row order, then leaves the grid.
    const KeyOutcome next = grid.comboTab(false, grid.cell(1, 1));
    EXPECT_EQ(next.cell, grid.cell(3, 0));
    EXPECT_EQ(grid.row, 3);
    EXPECT_EQ(grid.comboTab(false, grid.cell(3, 0)).focus, F::NextControl);
    EXPECT_EQ(grid.comboTab(true, grid.cell(1, 1)).focus, F::Unchanged);
    EXPECT_EQ(grid.comboTab(true, grid.cell(3, 0)).cell, grid.cell(1, 1));
    // Enter and Esc close the dialog only from a closed list.
    EXPECT_EQ(grid.comboKey(K::Enter, false).command, 1);
    EXPECT_EQ(grid.comboKey(K::Escape, true).command, 0);
    // Down past the last visible row scrolls.
    grid.row = 4;
    grid.topRow = 1;
    grid.gridKey(K::Down);
    EXPECT_EQ(grid.row, 5);
    EXPECT_GT(grid.topRow, 1);
}

} // namespace
} // namespace gridcontrols
