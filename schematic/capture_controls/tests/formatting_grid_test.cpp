// The formatting grid's logic: its columns and rows by kind, which cells each layer lets the
// user change, edits copied into the other selected rows, nothing reaching the layers before
// applyToLayers, and the order in which the fill and frame-fill columns are written.
#include "capture/display_layer.h"
#include "capture/capture_controls/formatting_grid.h"
#include "capture/capture_controls/layer_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace capture {
namespace {

// The layer table is one shared instance that applyToLayers writes to, so the fixture loads it
// before and after each test to keep one test's colours and widths out of the next.
struct formattingGridTest : ::testing::Test {
    formattingGridTest() { layerTable::instance().load(""); }
    ~formattingGridTest() override { layerTable::instance().load(""); }
    // Scans the rows from 0 and gives the first one for the layer, or -1 when the grid has none,
    // so tests find rows by layer instead of relying on the row order.
    static int rowOf(const CFormattingOptionsGrid& g, int32_t layer) {
        for (int r = 0; r < g.rowCount(); ++r)
            if (g.rowLayer(r) == layer)
                return r;
        return -1;
    }
};

TEST_F(formattingGridTest, KindsHaveTheirColumnsAndRowsOnceOnly) {
    CFormattingOptionsGrid text(CFormattingOptionsGrid::textKind), graphics(1);
    // The second round repeats the whole set-up, so the counts below would double to 28 and 14 if
    // the init calls appended without checking.
    for (int round = 0; round < 2; ++round) {
        text.initColumns();
        text.initRows();
        graphics.initColumns();
        graphics.initRows();
    }
    EXPECT_EQ(text.columnCount(), 14);
    EXPECT_EQ(text.rowCount(), 14) << "a grid initialised twice adds nothing";
    EXPECT_EQ(graphics.columnCount(), 7);
    EXPECT_EQ(graphics.rowCount(), 7);
    EXPECT_EQ(text.layouts, 1);
    EXPECT_STREQ(text.column(13).title, "Frame Round");
    EXPECT_STREQ(graphics.column(6).title, "Fill");
    EXPECT_EQ(text.rowLayer(0), LAYER_PINNO);
    EXPECT_EQ(graphics.rowLayer(0), LAYER_JUNCTION);
    EXPECT_EQ(text.cellText(rowOf(text, LAYER_REFDES), 1), "Refdes");
    EXPECT_EQ(text.choices(8).front(), "10");
    EXPECT_EQ(text.choices(8).back(), "100");
    EXPECT_EQ(text.choices(5), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(graphics.choices(4).size(), 5u);
}

TEST_F(formattingGridTest, EnabledCellsFollowTheLayers) {
    CFormattingOptionsGrid text(0), graphics(1);
    text.initRows();
    graphics.initRows();
    // Layer, then whether Width/Style and Fill can be changed.
    const struct {
        const CFormattingOptionsGrid* grid;
        int32_t layer;
        bool lines, fill;
    } cases[] = {
        {&graphics, LAYER_JUNCTION, false, false}, {&graphics, LAYER_SYMBOLS, true, true},
        {&graphics, LAYER_BUS, true, false},       {&graphics, LAYER_ANN_GRAPHICS, true, true},
        {&text, LAYER_PINNO, false, false},        {&text, LAYER_TITLEBLOCK, true, true},
        {&text, LAYER_PAGEBOUNDARY, true, true},   {&text, LAYER_REFDES, false, false},
    };
    for (const auto& c : cases) {
        const int r = rowOf(*c.grid, c.layer);
        ASSERT_GE(r, 0) << c.layer;
        EXPECT_TRUE(c.grid->cell(r, fmtcol::show).enabled);
        EXPECT_FALSE(c.grid->cell(r, fmtcol::item).enabled);
        EXPECT_EQ(c.grid->cell(r, fmtcol::width).enabled, c.lines) << c.layer;
        EXPECT_EQ(c.grid->cell(r, fmtcol::style).enabled, c.lines) << c.layer;
        EXPECT_EQ(c.grid->cell(r, fmtcol::fill).enabled, c.fill) << c.layer;
        // The graphics grid ends at Fill, column 6, so the frame columns are asked of the text
        // grid alone.
        if (c.grid == &text) {
            EXPECT_TRUE(c.grid->cell(r, fmtcol::frameRound).enabled);
        }
    }
}

TEST_F(formattingGridTest, AChangeWithThreeRowsSelectedReachesAllThreeAtApplyOnly) {
    CFormattingOptionsGrid g(1);
    g.initRows();
    const int bus = rowOf(g, LAYER_BUS), wire = rowOf(g, LAYER_WIRE), pin = rowOf(g, LAYER_PIN);
    g.setSelection({bus, wire, pin});
    EXPECT_EQ(g.setNumber(wire, fmtcol::color, 0x0000FF), "");
    for (int r : {bus, wire, pin})
        EXPECT_EQ(g.cell(r, fmtcol::color).number, 0x0000FF);
    EXPECT_NE(layerColor(LAYER_BUS), 0x0000FF) << "nothing reaches the layers before apply";
    int flags = 0;
    // Three rows with one changed cell each count as 3. The flags start at 0 and stay so, as red
    // (0x0000FF in the 0x00BBGGRR order) is no white outline.
    EXPECT_EQ(g.applyToLayers(flags), 3);
    EXPECT_EQ(flags, 0);
    for (int32_t l : {LAYER_BUS, LAYER_WIRE, LAYER_PIN})
        EXPECT_EQ(layerColor(l), 0x0000FF);
    EXPECT_EQ(g.applyToLayers(flags), 0) << "a second apply finds nothing changed";
}

TEST_F(formattingGridTest, DisabledCellsAreNeitherChangedNorWritten) {
    CFormattingOptionsGrid g(1);
    g.initRows();
    const int junction = rowOf(g, LAYER_JUNCTION), wire = rowOf(g, LAYER_WIRE);
    // Read from the layer before the edits, so the test holds whatever width the table loads.
    const int32_t width = layerAt(LAYER_JUNCTION).info.LineWidth;
    // A direct edit of a disabled cell is refused with a message; a copy from another selected
    // row, below, passes over it silently and the edit itself still succeeds.
    EXPECT_NE(g.setNumber(junction, fmtcol::width, 3), "");
    g.setSelection({junction, wire});
    EXPECT_EQ(g.setNumber(wire, fmtcol::width, 3), "");
    EXPECT_EQ(g.cell(junction, fmtcol::width).number, width) << "the junction's width cell is disabled";
    int flags = 0;
    g.applyToLayers(flags);
    EXPECT_EQ(layerAt(LAYER_JUNCTION).info.LineWidth, width);
    EXPECT_EQ(layerAt(LAYER_WIRE).info.LineWidth, 3);
}

TEST_F(formattingGridTest, FrameFillIsWrittenAfterFillAndNoneSwitchesOff) {
    CFormattingOptionsGrid g(0);
    g.initRows();
    const int title = rowOf(g, LAYER_TITLEBLOCK), text1 = rowOf(g, LAYER_TEXT1);
    // Both columns end in the title block's one fill colour: fill writes red (0x0000FF) and frame
    // fill then writes blue (0xFF0000) over it. Writing them the other way round would leave red.
    EXPECT_EQ(g.setNumber(title, fmtcol::fill, 0x0000FF), "");
    EXPECT_EQ(g.setNumber(title, fmtcol::frameFill, 0xFF0000), "");
    // No colour in the frame colour column turns the layer's frame off, which shows as Frame 0
    // after the apply.
    EXPECT_EQ(g.setNumber(text1, fmtcol::frameColor, kNoColour), "");
    EXPECT_EQ(g.setText(text1, fmtcol::font, "DejaVu Serif"), "");
    EXPECT_EQ(g.setText(text1, fmtcol::size, "14"), "");
    EXPECT_EQ(g.setNumber(text1, fmtcol::frameRound, 1), "");
    int flags = 0;
    g.applyToLayers(flags);
    EXPECT_EQ(layerFillColor(LAYER_TITLEBLOCK), 0xFF0000) << "the frame fill is the one that remains";
    EXPECT_EQ(layerAt(LAYER_TEXT1).info.Frame, 0);
    EXPECT_EQ(layerAt(LAYER_TEXT1).info.FontName, "DejaVu Serif");
    EXPECT_EQ(layerAt(LAYER_TEXT1).info.FontHeight, 14);
    EXPECT_EQ(layerAt(LAYER_TEXT1).info.FrameRounded, 1);
}

TEST_F(formattingGridTest, BadValuesAreRefusedAndChangeNothing) {
    CFormattingOptionsGrid g(0);
    g.initRows();
    const int r = rowOf(g, LAYER_TEXT2);
    // A font name may not be empty or hold a comma or a semicolon, a size of 0 or with letters in
    // it is refused, the item column can't be edited, and 16777216 is 0x1000000, one past the
    // largest colour 0xFFFFFF.
    const struct {
        int column;
        const char* text;
    } refused[] = {{fmtcol::font, ""},         {fmtcol::font, "A,B"},     {fmtcol::font, "semi;colon"},
                   {fmtcol::size, "0"},        {fmtcol::size, "twelve"},  {fmtcol::size, "12pt"},
                   {fmtcol::width, "-1"},      {fmtcol::item, "renamed"}, {fmtcol::show, "2"},
                   {fmtcol::color, "16777216"}};
    for (const auto& c : refused)
        EXPECT_NE(g.setText(r, c.column, c.text), "") << c.column << " " << c.text;
    // -1 stands for no colour, so -2 is the first number below the accepted range.
    EXPECT_NE(g.setNumber(r, fmtcol::color, -2), "");
    // Row 99 lies past the 14 rows, and column 14 below is one past the last column, 13; both are
    // refused with a text like any bad value.
    EXPECT_NE(g.setNumber(99, fmtcol::color, 0), "");
    EXPECT_NE(g.setText(r, 14, "x"), "");
    int flags = 0;
    EXPECT_EQ(g.applyToLayers(flags), 0) << "nothing was taken";
}

TEST_F(formattingGridTest, WhiteOutlinesOnPrintedLayersRaiseTheFlag) {
    CFormattingOptionsGrid g(1);
    g.initRows();
    g.setNumber(rowOf(g, LAYER_WIRE), fmtcol::color, kWhite);
    // The caller sets the flags to 0 first and applyToLayers raises them through the reference,
    // here to 1 for the white wire.
    int flags = 0;
    g.applyToLayers(flags);
    EXPECT_EQ(flags, 1);
}

} // namespace
} // namespace capture
