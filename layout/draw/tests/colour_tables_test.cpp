// The palette, the colour tables built from the design's colour rules, the drawing modes and
// the thick lines of the line layer.

#include "draw_fixture.h"

#include "pcb/draw/colour_tables.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/obs_rec.h"
#include "boarddb/text_rec.h"

namespace pcbdraw {
namespace {

using boarddb::ColorRec;

struct ColourTablesTest : DrawFixture {
    void SetUp() override {
        DrawFixture::SetUp();
        newDesign("colours.qel");
        DbColorSort(); // a new design's default rules, which the tests replace by their own
        DbRec h;
        DbGet(&h);
        for (int i = h.colourCount; i >= 1; --i)
            DbColorDelete(i);
        makeView(200, 120);
        pcb::ColorTablesDefault();
    }
    void TearDown() override {
        DrawFixture::TearDown();
        DeleteActiveDatabase();
    }
    void addRule(int kind, int sub, int layer, uint32_t value) {
        uint8_t r[ColorRec::size] = {};
        boarddb::setField(r, ColorRec::objectClass, uint8_t(kind));
        boarddb::setField(r, ColorRec::subKind, uint8_t(sub));
        boarddb::setField(r, ColorRec::layer, uint8_t(layer));
        boarddb::setField(r, ColorRec::value, value);
        DbColorPut(DbColorCreate(), r);
    }
    // The number of pixels of a row (or column) that differ from the background.
    int inkAcross(bool row, int32_t at) {
        int n = 0;
        const int32_t len = row ? 200 : 120;
        for (int32_t i = 0; i < len; ++i)
            n += (row ? view->image().pixel(i, at) : view->image().pixel(at, i)) != 0;
        return n;
    }
};

TEST_F(ColourTablesTest, TheTwoHundredAndFirstColourMapsToTheNearestEntry) {
    pcb::ColorTablesDefault(); // black, white and the ten base colours
    const int before = pcb::paletteEntries();
    for (uint32_t i = 0; pcb::paletteEntries() < pcb::PaletteSize; ++i)
        pcb::PaletteColour(0x010000 * (i % 200) + 0x000100 * (i / 200) + 0x11);
    EXPECT_GT(pcb::paletteEntries(), before);
    // Red 0x0000FF is a base colour; 0x0000F0 is nearest to it (sum of differences 15).
    EXPECT_EQ(pcb::PaletteColour(0x0000F0), pcb::baseColour(pcb::Red));
    EXPECT_EQ(pcb::paletteEntries(), pcb::PaletteSize);
    EXPECT_EQ(pcb::PaletteColour(0xFFFFFF), pcb::baseColour(pcb::White)) << "an equal entry is found first";
}

TEST_F(ColourTablesTest, RulesSetTheirTablesAndHiddenValuesHide) {
    addRule(boarddb::ColorClassLayerDefault, 0, ColorRec::everyLayer, 0x00FF00);
    addRule(boarddb::ColorClassNet, 0, 2, 0x10FF0000); // traces of layer 2 hidden
    addRule(boarddb::ColorClassObstacle, boarddb::ObsKindOther, 3, 0x0000FF);
    addRule(boarddb::ColorClassObstacle, 40, 1, 0xFF0000);  // no such obstacle kind: left out
    addRule(99, 0, 1, 0xFF0000);                            // no such rule kind: left out
    addRule(boarddb::ColorClassText, boarddb::TextTypePinName, 1, 0xFFFF00);
    pcb::ColorTablesLoad();
    const pcb::EngineCanvas& c = canvas();
    for (const pcb::LayerTable* t : {&c.traces, &c.pads, &c.vias, &c.freeVias, &c.obstacles[4], &c.texts[7]})
        for (int l = 0; l <= 4; ++l) {
            if ((t == &c.traces && l == 2) || (t == &c.obstacles[4] && l == 3))
                continue; // set again by the rules that follow
            EXPECT_EQ((*t)[size_t(l)].visible, 1) << l;
            EXPECT_EQ(pcb::paletteRgb((*t)[size_t(l)].colour), 0x00FF00u) << l;
        }
    EXPECT_EQ(c.traces[2].visible, 0) << "0x10FF0000 hides";
    EXPECT_EQ(pcb::paletteRgb(c.traces[2].colour), 0xFF0000u);
    for (int kind = 0; kind < pcb::ObstacleTables; ++kind) {
        if (kind != 6) {
            EXPECT_EQ(pcb::paletteRgb(c.obstacles[size_t(kind)][3].colour), 0x0000FFu) << "kind " << kind;
        }
    }
    EXPECT_EQ(c.obstacles[6][3].visible, 0) << "obstacles of type 6 stay hidden";
    EXPECT_EQ(pcb::paletteRgb(c.obstacles[0][1].colour), 0x00FF00u) << "unknown rules changed nothing";
    EXPECT_EQ(c.pinNamesShown, 1);
    EXPECT_EQ(pcb::paletteRgb(c.texts[4][3].colour), 0xFFFF00u) << "pin names are not per layer";

    canvas().forceVisible = 1;
    pcb::ColorTablesLoad();
    EXPECT_EQ(c.traces[2].visible, 1) << "forced visible";
}

TEST_F(ColourTablesTest, DrawingModesCombineBitwise) {
    pcb::EngineCanvas& c = canvas();
    pcb::UWindowDC(1);
    // XOR drawn twice leaves the raster as it was; a black pen is drawn white under XOR.
    pcb::SelectPen(pcb::ModeXor, pcb::baseColour(pcb::Black), 1);
    c.hdc->moveTo(10, 10);
    c.hdc->lineTo(100, 10);
    EXPECT_EQ(view->image().pixel(50, 10), 0xFFFFFFu);
    c.hdc->moveTo(10, 10);
    c.hdc->lineTo(100, 10);
    EXPECT_EQ(inkAcross(true, 10), 0);
    // Normal drawing merges (OR) while TRANSLUCENT is on, copies while it is off.
    pcb::preferences().TRANSLUCENT = 1;
    pcb::SelectPenBrush(pcb::PenSolid, 1, pcb::baseColour(pcb::Red), pcb::BrushSolid, pcb::ModeNormal);
    pcb::EngineFillRect(20, 20, 40, 40);
    pcb::SelectPenBrush(pcb::PenSolid, 1, pcb::baseColour(pcb::Blue), pcb::BrushSolid, pcb::ModeNormal);
    pcb::EngineFillRect(30, 30, 50, 50);
    EXPECT_EQ(view->image().pixel(35, 35), 0xFF00FFu);
    pcb::preferences().TRANSLUCENT = 0;
    pcb::SelectPenBrush(pcb::PenSolid, 1, pcb::baseColour(pcb::Green), pcb::BrushSolid, pcb::ModeNormal);
    pcb::EngineFillRect(30, 30, 50, 50);
    EXPECT_EQ(view->image().pixel(35, 35), 0x00FF00u);
    EXPECT_EQ(pcb::rasterOpOf(pcb::ModeErase), 13);
}

TEST_F(ColourTablesTest, ThickLinesAreRectanglesOrQuadrilateralsWithRoundEnds) {
    pcb::UWindowDC(1);
    const auto draw = [](int width, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        pcb::SelectPen(pcb::ModeCopy, pcb::baseColour(pcb::White), width);
        pcb::EngineMoveTo(x1, y1);
        pcb::EngineLineTo(x2, y2);
    };
    draw(9, 50, 20, 50, 100);
    EXPECT_EQ(inkAcross(true, 60), 9) << "a vertical 9-pixel track";
    EXPECT_EQ(inkAcross(false, 50), 80 + 1 + 8) << "its round ends reach past its corners";
    view->image().fillSolid({0, 0, 200, 120}, 0);
    draw(9, 20, 20, 160, 90);
    // Across a slanted track the ink is about 9 / cos(angle) pixels wide.
    const int across = inkAcross(false, 90);
    EXPECT_GE(across, 9);
    EXPECT_LE(across, 12);
    EXPECT_GT(pcb::discCacheSize(), 0);
    view->image().fillSolid({0, 0, 200, 120}, 0);
    draw(2, 20, 20, 160, 90);
    EXPECT_LE(inkAcross(false, 90), 4) << "narrow tracks use a wide pen";
}

} // namespace
} // namespace pcbdraw
