// The property grid cells: their pictures' geometry, the font faces they offer, and that a
// list cell is chosen and never typed.
#include "capture/dialogs/grid_items.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

// Feeds one 100 by 20 cell and a value to functions that return geometry only, so the expected
// boxes, bars and lines are worked out by hand and nothing is painted. The later tests run option
// texts and font records through parsing and filtering, then pick options in gridItem objects by
// index and read the value back. The tests share no state and can run in any order.
TEST(GridItems, PicturesFollowTheValue) {
    const gridRect cell{10, 20, 110, 40};
    const colorCellPicture none = colorCellPictureIn(cell, gridNoColor);
    // The box lies 2 inside the cell at the left and top and 1 inside at the right and bottom. The
    // cross ends one further in: 13 to 108 across, 23 to 38 down.
    EXPECT_EQ(none.box, (gridRect{12, 22, 109, 39}));
    EXPECT_EQ(none.fill, 0x00FFFFFFu) << "no colour is a white box";
    EXPECT_TRUE(none.cross);
    EXPECT_EQ(none.crossLine1, (gridRect{13, 23, 108, 38}));
    // Here a gridRect holds a line's start and end, so left may exceed right; normalising it would
    // turn this diagonal into the other one.
    EXPECT_EQ(none.crossLine2, (gridRect{108, 23, 13, 38}));
    const colorCellPicture red = colorCellPictureIn(cell, 0x0000FF);
    EXPECT_FALSE(red.cross);
    EXPECT_EQ(red.fill, 0x0000FFu);

    struct {
        int32_t width;
        // The height is the width plus one, held between 1 and the cell's 20: 3 gives 4, 19 gives
        // 20, 40 stays at 20 and -5 counts as 0.
        int height;
    } bars[] = {{0, 1}, {3, 4}, {19, 20}, {40, 20} /* thicker than the cell: clipped */, {-5, 1}};
    for (const auto& c : bars) {
        const gridRect bar = widthBarIn(cell, c.width);
        EXPECT_EQ(bar.height(), c.height) << c.width;
        EXPECT_EQ(bar.left, 12) << c.width;
        EXPECT_EQ(bar.right, 108) << c.width;
        EXPECT_GE(bar.top, cell.top) << c.width;
        EXPECT_LE(bar.bottom, cell.bottom) << c.width;
    }
    EXPECT_EQ(widthBarIn(cell, 3).top, 28) << "centred: (20 - 3) / 2 below the top";

    struct {
        int32_t style;
        // Styles outside the known ones, 5 and -1 here, fall back to solid.
        gridPenStyle pen;
    } styles[] = {{0, gridPenStyle::solid},
                  {1, gridPenStyle::dash},
                  {2, gridPenStyle::dot},
                  {5, gridPenStyle::solid},
                  {-1, gridPenStyle::solid}};
    for (const auto& c : styles) {
        const styleLinePicture line = styleLineIn(cell, c.style);
        EXPECT_EQ(line.pen, c.pen) << c.style;
        EXPECT_EQ(line.y, 30) << c.style;
        EXPECT_EQ(line.x0, 12);
        EXPECT_EQ(line.x1, 108);
    }
}

TEST(GridItems, OptionTextsReadAsNumbers) {
    // Blanks before the digits are skipped and reading stops at the first other character. A minus
    // sign gives 0, and a number too large for int32_t stops at its maximum.
    struct {
        const char* text;
        int32_t number;
    } cases[] = {
        {"3", 3}, {" 12", 12}, {"-4", 0}, {"", 0}, {"abc", 0}, {"7mil", 7}, {"99999999999", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(optionNumber(c.text), c.number) << c.text;
}

TEST(GridItems, FontCellsOfferTrueTypeAndDeviceFacesOnceNewestFirst) {
    const std::vector<enumeratedFont> fonts = {
        {"Sans", "Sans", 4},     {"Mono Bold", "Mono", 4},  {"@Gothic", "Gothic", 4}, {"Both", "Both", 6},
        {"Raster", "Raster", 1}, {"Printer", "Printer", 2}, {"Mono", "Mono", 4},
    };
    // Each accepted face goes to the front unless already listed: Sans, then Mono, then Printer.
    // The later Mono entry neither repeats nor moves the face, and the entries with flags 6 or 1
    // and the one written with @ do not appear.
    EXPECT_EQ(fontFaceOptions(fonts), (std::vector<std::string>{"Printer", "Mono", "Sans"}));
    const gridItem font = gridItem::fontCell("Sans", fonts);
    EXPECT_EQ(font.options().size(), 3u);
}

TEST(GridItems, ListCellsTakeOnlyTheirOptions) {
    for (const gridItemKind kind :
         {gridItemKind::lineWidth, gridItemKind::lineStyle, gridItemKind::fontName, gridItemKind::dropDown}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Width and style cells hold a number, so choosing the text "5" has to store 5; the other
        // two kinds store the text itself.
        const bool numeric = kind == gridItemKind::lineWidth || kind == gridItemKind::lineStyle;
        gridItem item(kind,
                      numeric ? gridItem::value_type{int64_t{1}} : gridItem::value_type{std::string("A")});
        item.addOption(numeric ? "0" : "A");
        item.addOption(numeric ? "5" : "B");
        EXPECT_FALSE(item.choose(2)) << "past the list";
        EXPECT_FALSE(item.choose(-1));
        ASSERT_TRUE(item.choose(1));
        if (numeric)
            EXPECT_EQ(item.number(), 5);
        else
            EXPECT_EQ(item.text(), "B");
    }
}

TEST(GridItems, AColourCellHasNoList) {
    gridItem cell(gridItemKind::color, gridNoColor);
    // With no options even index 0 is refused, and the refusal leaves the value as it was.
    EXPECT_FALSE(cell.choose(0));
    EXPECT_EQ(cell.number(), gridNoColor);
}

} // namespace
} // namespace capture
