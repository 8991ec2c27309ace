// The grids' check and colour cells, the numeric order of columns, the palette and the list
// helpers (column sizing, the printer a print dialog opens on, a print job ended once).
#include "pcb/dialogs/grid_items.h"
#include "pcb/dialogs/list_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace pcb::dialogs;

TEST(GridItems, CheckCellsToggleWhereTheirBoxIsAndNeverWhenReadOnly) {
    // The cell spans 100 to 200 across and 10 to 30 down. Its height of 20 gives the box square of
    // a labelled cell, so x = 110 hits the square and x = 150 lies on the label.
    const GridRect value{100, 10, 200, 30};
    struct Case {
        std::string label;
        int x;
        bool itemReadOnly, gridReadOnly, toggles;
    } cases[] = {
        {"", 190, false, false, true},      // no label: anywhere in the cell
        {"Pass", 110, false, false, true},  // the box square (20 wide)
        {"Pass", 150, false, false, false}, // the label
        {"", 150, true, false, false},      {"", 150, false, true, false},
        {"", 250, false, false, false}, // outside the value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + std::to_string(c.x));
        // The item starts checked, so a click that counts leaves 0 and sets changed, while an
        // ignored one leaves 1 and changed clear.
        GridCheckItem item{c.label, 1, c.itemReadOnly};
        EXPECT_EQ(item.click(c.x, 20, value, c.gridReadOnly), c.toggles);
        EXPECT_EQ(item.value, c.toggles ? 0 : 1);
        EXPECT_EQ(item.changed, c.toggles);
    }
    GridCheckItem item;
    EXPECT_TRUE(item.onChar(' '));
    EXPECT_EQ(item.value, 1);
    EXPECT_TRUE(item.onChar(' '));
    EXPECT_EQ(item.value, 0);
    EXPECT_FALSE(item.onChar('x'));
    // Without a label the 13 wide box is centred: the middle is (100 + 200) / 2 = 150, less 13 / 2
    // = 6 in whole numbers, which gives 144.
    const GridRect centred = GridCheckItem::boxRect(value, 13, false);
    EXPECT_EQ(centred.left, 150 - 6);
    EXPECT_EQ(GridCheckItem::boxRect(value, 13, true).left, 106);
    EXPECT_TRUE(GridColorItem{}.crossed());
}

// The number need not open the text: "Layer 3 (Top)" gives 3, and a text without digits gives 0.
// Sorted as plain text, "Pass 10" would come before "Pass 2".
TEST(GridItems, NumericColumnsSortPass2BeforePass10) {
    EXPECT_EQ(leadingNumber("Pass 12"), 12);
    EXPECT_EQ(leadingNumber("Layer 3 (Top)"), 3);
    EXPECT_EQ(leadingNumber("X"), 0);
    // Forty nines exceed any built-in integer, and a result that wrapped round could come out
    // negative or zero.
    EXPECT_GT(leadingNumber(std::string(40, '9')), 0) << "an overlong number saturates";
    std::vector<std::string> rows{"Pass 10", "Pass 2", "Pass 1"};
    // The comparison answers below, equal or above zero; testing for < 0 makes it the strict order
    // std::sort requires, where equal rows are not before each other.
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return compareLeadingNumbers(a, b) < 0; });
    EXPECT_EQ(rows, (std::vector<std::string>{"Pass 1", "Pass 2", "Pass 10"}));
}

TEST(GridItems, ThePaletteIsMadeOnceWithItsFortyColours) {
    const auto& a = ColorPaletteCreate();
    const auto& b = ColorPaletteCreate();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(colorPaletteCreations(), 1);
    EXPECT_STREQ(a[0].name, "Black");
    EXPECT_EQ(a[16].rgb(), 0x0000ff) << "Red as 0x00BBGGRR";
    EXPECT_STREQ(a[39].name, "White");
}

// Plays the list control with fixed measurements and records the widths it is given, so the sizing
// rules can be checked without a window.
class FakeColumns : public ListColumns {
public:
    std::vector<std::pair<int, int>> fits; // contents, contents and header
    std::map<int, int> widths;
    int columnCount() const override { return int(fits.size()); }
    int fitContents(int c) override { return fits[size_t(c)].first; }
    int fitContentsAndHeader(int c) override { return fits[size_t(c)].second; }
    void setWidth(int c, int w) override { widths[c] = w; }
};

TEST(ListHelpers, ColumnsAreSizedWithinTheirBoundsAndPrintersPreselected) {
    FakeColumns list;
    // One column for each rule: 0 and 0 is raised to the minimum of 10, 40 and 65 takes the larger
    // 65, and 30000 is cut to 10000. Index -1 sizes all three and answers the sum, 10075.
    list.fits = {{0, 0}, {40, 65}, {30000, 20}};
    EXPECT_EQ(ListCtrlAutoSizeColumns(list, 0), 10);
    EXPECT_EQ(ListCtrlAutoSizeColumns(list, -1), 10 + 65 + 10000);
    EXPECT_EQ(list.widths[2], 10000);

    const std::vector<std::string> printers{"Office Laser", "PDF file printer", "pdf archive"};
    // "pdf" fits both the second and the third printer whatever the case, and the first match
    // wins. "PDF A" fits only "pdf archive", at index 2.
    EXPECT_EQ(printerToPreselect(printers, "pdf", "Office Laser"), 1);
    EXPECT_EQ(printerToPreselect(printers, "PDF A", "Office Laser"), 2);
    EXPECT_EQ(printerToPreselect(printers, "Plotter", "Office Laser"), 0) << "not installed: the default";
    // With no printer asked for and a default that is not in the list, nothing is selected.
    EXPECT_EQ(printerToPreselect(printers, "", "gone"), -1);
}

} // namespace
