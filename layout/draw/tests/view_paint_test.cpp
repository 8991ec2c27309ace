// The full paint's layer order and the view commands: the current layer on top unless layers
// are translucent, a layer command that shows a hidden layer, and what LevIsVisible answers.

#include "draw_fixture.h"
#include "showcase.h"

#include "pcb/commands.h"
#include "pcb/draw/view_paint.h"
#include "pcb/draw/zoom.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"

#include "pcb/drc/marker_view.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"

namespace pcbdraw {
namespace {

using boarddb::ColorRec;
using boarddb::setField;

// Gives each test a new design with extents of 500 mils either side of the origin and a grid of
// one unit. The design has to be open before milsToBase is called, because the conversion reads
// its header.
struct ViewPaintTest : DrawFixture {
    void SetUp() override {
        DrawFixture::SetUp();
        newDesign("layers.qel");
        DbColorSort();
        DbRec h;
        DbGet(&h);
        h.minX = h.minY = -milsToBase(500);
        h.maxX = h.maxY = milsToBase(500);
        h.gridDiv = 1;
        DbPut(&h);
    }
    void TearDown() override {
        DrawFixture::TearDown();
        DeleteActiveDatabase();
    }
    // The key holds just the class and the layer, with the rest zero. The answer is the rule's id,
    // or 0 when there is none, which the callers use as their test.
    int findDefaultRule(int layer) {
        uint8_t r[ColorRec::size] = {};
        setField(r, ColorRec::objectClass, boarddb::ColorClassLayerDefault);
        setField(r, ColorRec::layer, uint8_t(layer));
        return DbColorFind(r);
    }
    // Overwrites the layer's rule if it has one and creates it otherwise, so repeated calls do not
    // pile up rules for the same layer. The top byte of the value carries the hidden marks, and
    // the lower three bytes are the colour.
    void setDefaultRule(int layer, uint32_t value) {
        uint8_t r[ColorRec::size] = {};
        setField(r, ColorRec::objectClass, boarddb::ColorClassLayerDefault);
        setField(r, ColorRec::layer, uint8_t(layer));
        setField(r, ColorRec::value, value);
        const int id = findDefaultRule(layer);
        DbColorPut(id ? id : DbColorCreate(), r);
    }
};

// A level track on layer 1 and an upright one on layer 2 cross at the origin, 300 mils from the
// nearest pad, so the probed pixel shows nothing but the tracks. Opaque layers give the current
// layer's colour there; translucent ones give both colours combined, 0x0000FF and 0xFF0000 making
// 0xFF00FF.
TEST_F(ViewPaintTest, TheCurrentLayerLiesOnTopUnlessLayersAreTranslucent) {
    setDefaultRule(1, 0x0000FF);
    setDefaultRule(2, 0xFF0000);
    const int32_t pad = addPadstack("P", boarddb::ThruShapeRound, milsToBase(5), milsToBase(5), milsToBase(5),
                                    milsToBase(5));
    const int comp = addComponent("U1", 0, 0, {{pad, -milsToBase(300), 0}, {pad, milsToBase(300), 0},
                                                {pad, 0, -milsToBase(300)}, {pad, 0, milsToBase(300)}});
    const int net = NetCreate();
    const int32_t w = milsToBase(20);
    addConnection(net, {{-milsToBase(300), 0, 1, w}, {milsToBase(300), 0, 0, 0}}, {comp, 1}, {comp, 2});
    addConnection(net, {{0, -milsToBase(300), 2, w}, {0, milsToBase(300), 0, 0}}, {comp, 3}, {comp, 4});
    struct Case {
        int translucent, layer;
        uint32_t crossing;
    } cases[] = {{0, 1, 0x0000FF}, {0, 2, 0xFF0000}, {1, 1, 0xFF00FF}};
    for (const Case& c : cases) {
        pcb::preferences().TRANSLUCENT = c.translucent;
        host->window().layer = uint8_t(c.layer);
        // Each case paints into a new view, made after the preference and the layer are set, so no
        // pixel of the previous case can remain.
        view.reset();
        makeView(400, 400);
        pcb::ZoomTo(0, 0, milsToBase(1000), milsToBase(1000));
        view->paint();
        EXPECT_EQ(pixelAt(0, 0), c.crossing) << "translucent " << c.translucent << ", layer " << c.layer;
    }
}

TEST_F(ViewPaintTest, RouteModeShowsTheDrcBoundaryWithItsLabel) {
    uint8_t r[ColorRec::size] = {};
    setField(r, ColorRec::objectClass, boarddb::ColorClassBoardEdge);
    setField(r, ColorRec::value, 0x00FFFFu);
    DbColorPut(DbColorCreate(), r);
    DbRec h;
    DbGet(&h);
    h.gridDiv = milsToBase(5); // a map of 180 x 120 cells of 5 mils
    DbPut(&h);
    host->window().mode = pcb::ModeRoute;
    makeView(400, 400);
    pcb::ZoomTo(0, 0, milsToBase(1000), milsToBase(1000));
    view->paint();
    // The picture is written before the checks, so it is there to look at when one of them fails.
    view->writePng(tsn::test::artefactDir() / "drc_boundary.png");
    const pcb::RouteMap m = pcb::routeMap();
    const pcb::EngineCanvas& c = canvas();
    const int32_t left = pcb::pixelX(c, m.boxLeft), right = pcb::pixelX(c, m.boxRight), top = pcb::pixelY(c, m.boxTop);
    ASSERT_GT(right - left, 100) << "the box lies in the view";
    int onEdge = 0, label = 0;
    for (int32_t x = left; x <= right; ++x) {
        // Counts the edge's pixels along its top row. For a box from 30 to 330 the count must lie
        // between 76 and 299, while a solid line would give 301 and fail the upper bound.
        onEdge += view->image().pixel(x, top) == 0x00FFFFu;
        // The scan for the label stops short of the two rows just above the edge, so that ink from
        // the line itself is not taken for text.
        for (int32_t y = top - 20; y < top - 2; ++y)
            label += view->image().pixel(x, y) == 0x00FFFFu;
    }
    EXPECT_GT(onEdge, (right - left) / 4) << "the top edge, dotted while the router's map is not set up";
    EXPECT_LT(onEdge, right - left);
    EXPECT_GT(label, 30) << "the label stands on the top edge";
}

TEST_F(ViewPaintTest, ALayerCommandShowsAHiddenLayer) {
    // The 0x10 in the top byte hides the layer. With 0 as second argument LevIsVisible follows
    // this rule and answers 0; with 1 it goes by the view alone and answers 1.
    setDefaultRule(3, 0x10FF00FF);
    makeView(200, 200);
    EXPECT_EQ(pcb::LevIsVisible(3, 0), 0);
    EXPECT_EQ(pcb::LevIsVisible(3, 1), 1) << "the rules are not asked";
    EXPECT_EQ(pcb::LevIsVisible(99, 1), 0) << "no such layer";
    // The layer number is added to 30640, so 30643 addresses layer 3. The result 1 means the
    // command was handled. Showing the layer clears the top byte, turning 0x10FF00FF into
    // 0x00FF00FF.
    EXPECT_EQ(pcb::ViewCommand(30640 + 3), 1);
    EXPECT_EQ(pcb::LevIsVisible(3, 0), 1);
    uint8_t r[ColorRec::size];
    DbColorGet(findDefaultRule(3), r);
    EXPECT_EQ(boarddb::getField(r, ColorRec::value), 0x00FF00FFu) << "the rule keeps its colour, shown";
    EXPECT_EQ(pcb::ViewCommand(12345), 0) << "not a view command";
}

// 30496 hides the current layer in the current view and shows it again; the layer's rule
// carries the hidden marks meanwhile.
TEST_F(ViewPaintTest, TheLayerVisibilityCommandFlipsTheCurrentViewsLayer) {
    setDefaultRule(3, 0x00FF00FF);
    makeView(200, 200);
    host->window().layer = 3;
    ASSERT_EQ(pcb::LayerVisibilityToggle(), 1);
    EXPECT_EQ(canvas().layerVisible[3], 0);
    EXPECT_EQ(canvas().layerVisible[2], 1);
    // Here even the query that skips the rules answers 0, because the toggle cleared the view's
    // own flag as well as marking the rule.
    EXPECT_EQ(pcb::LevIsVisible(3, 1), 0);
    uint8_t r[ColorRec::size];
    DbColorGet(findDefaultRule(3), r);
    // Hiding puts 0xF0 in the top byte and leaves the colour bytes alone, which is how the second
    // toggle can bring the same colour back.
    EXPECT_EQ(boarddb::getField(r, ColorRec::value), 0xF0FF00FFu);
    ASSERT_EQ(pcb::LayerVisibilityToggle(), 1);
    EXPECT_EQ(canvas().layerVisible[3], 1);
    EXPECT_EQ(pcb::LevIsVisible(3, 0), 1);
}

// The rule checks draw a marker through the view's error painter, which the view installs.
TEST_F(ViewPaintTest, TheRuleChecksDrawTheirMarkersThroughTheView) {
    // No position is set, so the zeroed record places the marker at the board's origin, where the
    // pixels are counted below. It is stored before the paint so that the paint draws it.
    uint8_t e[boarddb::ErrorRec::size] = {};
    setField(e, boarddb::ErrorRec::errorType, uint8_t(4));
    setField(e, boarddb::ErrorRec::layer, uint8_t(1));
    const int id = DbErrorCreate();
    DbErrorPut(id, e);
    auto& v = makeView(200, 200);
    v.paint();
    const int32_t cx = pcb::pixelX(canvas(), 0), cy = pcb::pixelY(canvas(), 0);
    // Counts the pixels that differ from the background in a 13 by 13 square around the marker. It
    // reads the image afresh on each call, so counts before and after a change can be compared.
    auto inkAround = [&] {
        int ink = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
                ink += v.image().pixel(cx + dx, cy + dy) != rgb(canvas().background);
        return ink;
    };
    const int painted = inkAround();
    ASSERT_TRUE(pcb::drcViewHooks().paint);
    pcb::DrcPaintMarker(id, pcb::ModeErase);
    EXPECT_LT(inkAround(), painted) << "the marker is taken off through the painter";
    pcb::DrcPaintMarker(id, pcb::ModeNormal);
    EXPECT_EQ(inkAround(), painted) << "and drawn again";
}

TEST_F(ViewPaintTest, ALayerWithoutADefaultRuleIsNotVisible) {
    makeView(200, 200);
    // Deletes until the search finds nothing, as a layer may have more than one default rule. The
    // rules for every layer go too, since one of them could still answer for layer 4.
    for (int id = findDefaultRule(4); id != 0; id = findDefaultRule(4))
        DbColorDelete(id);
    for (int id = findDefaultRule(ColorRec::everyLayer); id != 0; id = findDefaultRule(ColorRec::everyLayer))
        DbColorDelete(id);
    EXPECT_EQ(pcb::LevIsVisible(4, 0), 0);
    EXPECT_EQ(pcb::LayerUnhide(4), 0) << "no rule to show";
}

} // namespace
} // namespace pcbdraw
