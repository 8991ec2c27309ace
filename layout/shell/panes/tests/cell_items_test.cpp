// Typed text to cell values: the rules of each kind of cell, one row per rule.
#include "pcb/panes/cell_items.h"
#include "pcb/panes/zoom_slider.h"
#include "pcb/panes/spreadsheet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pcbpanes {
namespace {

using namespace pcb::panes;

TEST(CellItems, TypedTextIsAcceptedOrRefusedByTheCellsKind) {
    const struct {
        const char* id;
        SheetCell cell;
        const char* typed;
        bool accepted;
        int32_t value;
        const char* text;
    } cases[] = {
        {"count: negative", numberCell(163, 2, 5), "-1", false, 5, ""},
        {"count: no digits", numberCell(163, 2, 5), "abc", false, 5, ""},
        {"count: single zero", numberCell(163, 2, 5), "0", true, 0, ""},
        {"count: two zeros", numberCell(163, 2, 5), "00", false, 5, ""},
        {"count: digits then letters", numberCell(163, 2, 5), "12ab", true, 12, ""},
        {"count: beyond 32 bits", numberCell(163, 2, 5), "99999999999", false, 5, ""},
        {"count: NaN", numberCell(163, 2, 5), "nan", false, 5, ""},
        {"number: negative allowed", numberCell(163, 1, 5), " -7", true, -7, ""},
        {"text 4: empty refused", textCell(155, 4, "U1"), "", false, 0, "U1"},
        {"text 4: blanks only refused", textCell(155, 4, "U1"), "   ", false, 0, "U1"},
        {"text 4: trailing blanks stripped", textCell(155, 4, "U1"), "U2  ", true, 0, "U2"},
        {"text 3: empty accepted", textCell(158, 3, "10k"), "", true, 0, ""},
        {"rotation: degrees", rotationCell(162, 0), "90", true, 5400, ""},
        {"rotation: degrees and minutes", rotationCell(162, 0), "45 30'", true, 2730, ""},
        {"rotation: empty", rotationCell(162, 60), "", false, 60, ""},
        {"check: on", checkCell(164, false), "1", true, 0, ""},
    };
    for (const auto& c : cases) {
        SheetCell cell = c.cell;
        EXPECT_EQ(acceptText(cell, c.typed), c.accepted) << c.id;
        if (cell.type == CellType::Text)
            EXPECT_EQ(cell.text, c.text) << c.id;
        else if (cell.type == CellType::Check)
            EXPECT_EQ(cell.check, c.accepted) << c.id;
        else
            EXPECT_EQ(cell.value, c.value) << c.id;
    }
}

TEST(CellItems, ListsOfFixedTextsFollowTheView) {
    const auto kinds = dropDownList(CellList::ShapeKinds, false);
    EXPECT_EQ(kinds.size(), 15u) << "\"Other\" is never offered";
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "Board Outline"), 1);
    const auto inFootprint = dropDownList(CellList::ShapeKinds, true);
    EXPECT_EQ(std::count(inFootprint.begin(), inFootprint.end(), "Board Outline"), 0);
    EXPECT_EQ(dropDownList(CellList::TextTypes, false).front(), "Free");
    EXPECT_EQ(textTypeFromName("Part Value"), 7);
    EXPECT_EQ(textTypeName(99), "Free");
}

// The toolbar's find-mask box stretches with the pane, within two scroll bars' width and 300.
TEST(SpreadsheetToolbar, TheFindMaskTakesWhatThePaneLeaves) {
    struct Case {
        int client, toolbar, mask, expected;
    };
    const Case cases[] = {
        {500, 400, 160, 160 + 500 - 30 - 400}, // room to spare: the box grows by it
        {430, 400, 160, 160},                  // exactly the room: unchanged
        {400, 400, 160, 130},                  // short by 30: the box gives them up
        {100, 400, 160, 30},                   // far too narrow: two scroll bars' width
        {2000, 400, 160, 300},                 // wide: at most 300
    };
    for (const Case& c : cases)
        EXPECT_EQ(findMaskWidth(c.client, c.toolbar, c.mask, 15), c.expected) << c.client;
}

} // namespace
} // namespace pcbpanes

namespace pcbpanes {
namespace {

// Position to zoom and back lands on the position; zoom to position and back lands within one
// position's step of the zoom, for both slider directions over the whole range; factors that are
// no number or far outside stay on the slider.
TEST(ZoomSlider, PositionsAndZoomsConvertBackWithinOneStep) {
    using pcb::panes::SliderPosToZoom;
    using pcb::panes::ZoomToSliderPos;
    for (const bool reversed : {false, true}) {
        for (int pos = 0; pos <= 30; ++pos)
            EXPECT_NEAR(ZoomToSliderPos(reversed, SliderPosToZoom(pos, reversed)), pos, 1) << pos;
        for (double zoom = 0.01; zoom <= 4.0; zoom *= 1.01) {
            const int pos = ZoomToSliderPos(reversed, zoom);
            const double back = SliderPosToZoom(pos, reversed);
            const int step = reversed ? -1 : 1;
            // The zoom lies between the position's zoom and the next position's.
            const double next = SliderPosToZoom(pos + step, reversed);
            EXPECT_LE(std::min(back, next) - 1e-9, zoom) << zoom;
            EXPECT_GE(std::max(back, next) + 1e-9, zoom) << zoom;
        }
        EXPECT_EQ(ZoomToSliderPos(reversed, 1.0), 15);
        EXPECT_EQ(ZoomToSliderPos(reversed, 0.0), reversed ? 30 : 0);
        EXPECT_EQ(ZoomToSliderPos(reversed, 1e30), reversed ? 0 : 30);
        EXPECT_EQ(ZoomToSliderPos(reversed, std::nan("")), reversed ? 30 : 0);
        EXPECT_EQ(ZoomToSliderPos(reversed, -5.0), reversed ? 30 : 0);
        EXPECT_DOUBLE_EQ(SliderPosToZoom(reversed ? 30 : 0, reversed), 0.01);
        EXPECT_DOUBLE_EQ(SliderPosToZoom(reversed ? 0 : 30, reversed), 4.0);
    }
}

} // namespace
} // namespace pcbpanes
