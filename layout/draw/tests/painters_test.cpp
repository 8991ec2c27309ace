// The object, pad and area painters on a small design: widths and the minimum true width,
// vias and pads without copper, ratsnest triangles, keep-out depth outlines, hatching, turned
// pads, thermal dots, damaged records left out, the working-set repaint after a move, and route
// mode's preview and working-set repaint through the drawing hooks.

#include "draw_fixture.h"
#include "showcase.h"

#include "pcb/connectivity.h"
#include "pcb/draw/draw_route_hooks.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/draw/zoom.h"
#include "pcb/pour_planes.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/colour_rules.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <platform/log.h>

namespace pcbdraw {
namespace {

using boarddb::getField;
using boarddb::setField;

// Runs the painters on a design that is new for each test and checks single pixels of the
// resulting image. SetUp builds the design with one net and diverts the log into a list; a test
// adds its records, calls paint() and probes the picture through at(), inkAt() and the two
// counting helpers. Coordinates in the helpers are mils from the board's centre, y upwards.
// Several tests then call a painter directly on the painted image, so that what changes in it is
// that painter's work alone.
struct PaintersTest : DrawFixture {
    void SetUp() override {
        DrawFixture::SetUp();
        newDesign("painters.qel");
        DbColorSort(); // the new design's default colour rules
        // The net is made before anything else so that the tests can hand its id to addConnection.
        // The record is read, given its name and put back, which keeps the other fields as
        // NetCreate left them.
        net = NetCreate();
        uint8_t r[boarddb::NetRec::size];
        NetGet(net, r);
        setField(r, boarddb::NetRec::name, int32_t(NameCreate("N1")));
        NetPut(net, r);
        DbRec h;
        DbGet(&h);
        // The board spans 1000 by 1000 mils around the origin, the same square that paint() zooms
        // to, so a coordinate in a test can be read straight off the picture.
        h.minX = h.minY = -milsToBase(500);
        h.maxX = h.maxY = milsToBase(500);
        h.gridDiv = 1;
        DbPut(&h);
        // The sink holds this fixture's address and appends to its log, so it must not stay
        // installed longer than the fixture lives; the sink it replaces is kept for TearDown.
        previousSink = platform::setLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        // The old sink goes back first, so lines logged while the view and the database are taken
        // down no longer reach this fixture. The database is deleted last, after the base class
        // has finished with it.
        platform::setLogSink(previousSink);
        DrawFixture::TearDown();
        DeleteActiveDatabase();
    }
    // A 400 x 400 view of 1000 x 1000 mils (2.5 mils a pixel), painted.
    void paint() {
        // Only the first call makes and zooms the view. Later calls paint again with the zoom,
        // layer visibility and window settings a test has changed since; a test that wants a new
        // view resets the old one first.
        if (!view) {
            makeView(400, 400);
            pcb::ZoomTo(0, 0, milsToBase(1000), milsToBase(1000));
        }
        view->paint();
        // The picture is named after the running test, so all paints of one test share a file
        // name.
        view->writePng(tsn::test::artefactDir() /
                       (std::string("painters_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"));
    }
    uint32_t at(double xMils, double yMils) { return pixelAt(milsToBase(xMils), milsToBase(yMils)); }
    // Ink is whatever differs from the background, so this does not tell which object was drawn.
    // Tests that care compare the colour from at() instead.
    bool inkAt(double xMils, double yMils) { return at(xMils, yMils) != rgb(canvas().background); }
    // Ink pixels of the column at x (mils) between two y values (mils).
    int inkDown(double xMils, double y1, double y2) {
        int n = 0;
        // Pixel rows count downwards while mils count upwards, so the loop starts at the larger
        // value, y2. Both ends are included, and with y1 above y2 nothing would be counted.
        for (int32_t py = pcb::pixelY(canvas(), milsToBase(y2)); py <= pcb::pixelY(canvas(), milsToBase(y1)); ++py)
            n += view->image().pixel(pcb::pixelX(canvas(), milsToBase(xMils)), py) != rgb(canvas().background);
        return n;
    }
    // The same count along a row. Pixel columns grow with x, so here x1 is the starting end and
    // must be the smaller.
    int inkAcross(double yMils, double x1, double x2) {
        int n = 0;
        for (int32_t px = pcb::pixelX(canvas(), milsToBase(x1)); px <= pcb::pixelX(canvas(), milsToBase(x2)); ++px)
            n += view->image().pixel(px, pcb::pixelY(canvas(), milsToBase(yMils))) != rgb(canvas().background);
        return n;
    }
    // Looks for a part of a line in everything logged since SetUp. The list is not emptied between
    // paints, so a match may come from an earlier paint of the same test.
    bool logged(const std::string& part) {
        for (const std::string& line : log)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    // Id of the net N1.
    int net = 0;
    std::vector<std::string> log;
    // The sink that was in place before SetUp.
    platform::LogSink previousSink;
};

TEST_F(PaintersTest, TracksNarrowerThanTheMinimumTrueWidthAreOnePixelWide) {
    const int32_t pad = addPadstack("P", boarddb::ThruShapeRound, milsToBase(10), milsToBase(10), milsToBase(10),
                                    milsToBase(10));
    const int comp = addComponent("U1", 0, 0, {{pad, -milsToBase(300), 0}, {pad, milsToBase(300), 0}});
    // At 2.5 mils a pixel a 20 mil track covers 20 / 2.5 = 8 pixels. A 5 mil track would cover 2
    // but drops to 1 below the minimum, and a 1 mil track, 0.4 of a pixel, is still drawn with 1.
    struct Case {
        int32_t minTrueWidth, widthMils, pixels;
    } cases[] = {{10, 5, 1}, {0, 20, 8}, {0, 1, 1}};
    for (const Case& c : cases) {
        pcb::preferences().MINTRUEWIDTH = c.minTrueWidth;
        // A corner's layer and width belong to the segment that starts there, so the last corner
        // carries zeros. Layer 0 in a first corner would leave the segment unrouted.
        const int id = addConnection(net, {{-milsToBase(300), 0, 1, milsToBase(c.widthMils)}, {milsToBase(300), 0, 0, 0}},
                                     {comp, 1}, {comp, 2});
        paint();
        // The column at x = 100 is far from the pins at -300 and 300, so their pads add nothing to
        // the count.
        EXPECT_EQ(inkDown(100, -50, 50), c.pixels) << c.widthMils << " mils";
        // Without this the next case would count the wider of two tracks lying on each other.
        ConnDelete(id);
    }
}

TEST_F(PaintersTest, RatsnestLinesBetweenPinsAtOnePointAreTriangles) {
    const int32_t pad = addPadstack("P", boarddb::ThruShapeRound, milsToBase(5), milsToBase(5), milsToBase(5),
                                    milsToBase(5));
    const int32_t c = milsToBase(200);
    // Both pins share one place, so the connection below has no length and a plain line would show
    // nothing.
    const int comp = addComponent("U1", c, c, {{pad, 0, 0}, {pad, 0, 0}});
    addConnection(net, {{c, c, 0, 0}, {c, c, 0, 0}}, {comp, 1}, {comp, 2});
    pcb::preferences().HOLLOWPADS = 1;
    paint();
    // Base 0.1 inch wide, 0.025 inch below the pins; apex about 0.056 inch above.
    EXPECT_GE(inkAcross(200 - 25, 200 - 60, 200 + 60), 30) << "the base";
    // The triangle reaches from y = 175 to about 256, so 140 lies below it and 300 above it.
    EXPECT_FALSE(inkAt(200, 200 - 60));
    EXPECT_FALSE(inkAt(200, 200 + 100));
}

TEST_F(PaintersTest, ViasAndPadsWithoutCopperOnTheLayerDrawNothing) {
    // Via padstack 1 with copper on layer 2 only; the window shows layer 1.
    uint8_t* via = static_cast<uint8_t*>(ThruGetPtr(1));
    // Clearing the shape on every layer slot first makes layer 2, set next, the only one with
    // copper. The pointer leads into the stored record, so no put is needed.
    for (int layer = 0; layer < boarddb::ThruRec::layerSlots; ++layer)
        setField(boarddb::element(via, boarddb::ThruRec::pads, layer), boarddb::ThruPad::shape, uint8_t(0));
    uint8_t* two = boarddb::element(via, boarddb::ThruRec::pads, 2);
    boarddb::setBox(two, boarddb::ThruPad::extents, {milsToBase(20), milsToBase(20), milsToBase(20), milsToBase(20)});
    setField(two, boarddb::ThruPad::shape, boarddb::ThruShapeRound);
    const int32_t pad = addPadstack("P", boarddb::ThruShapeRound, milsToBase(10), milsToBase(10), milsToBase(10),
                                    milsToBase(10));
    const int comp = addComponent("U1", 0, 0, {{pad, -milsToBase(300), 0}, {pad, milsToBase(300), 0}});
    // The fifth value of the middle corner names padstack 1 as a via at (0, 200). Both segments
    // are on layer 0, so they appear as ratsnest lines.
    addConnection(net, {{-milsToBase(300), 0, 0, 0}, {0, milsToBase(200), 0, 0, 1}, {milsToBase(300), 0, 0, 0}},
                  {comp, 1}, {comp, 2});
    host->window().layer = 1;
    paint();
    const uint32_t before = at(0, 100);
    // PaintVia draws straight into the image already painted. The last argument is the layer, and
    // the spot (0, 100) is clear of the ratsnest lines, so a changed pixel can only be the via.
    pcb::PaintVia(0, net, 1, pcb::ModeNormal, 0, milsToBase(100), 1);
    EXPECT_EQ(at(0, 100), before) << "no copper of the via on layer 1";
    pcb::PaintVia(0, net, 1, pcb::ModeNormal, 0, milsToBase(100), 2);
    EXPECT_NE(at(0, 100), before) << "its pad on layer 2";
    // The probe is 10 mils above the via's centre: inside its 20 mil radius, yet 4 pixels off the
    // corner where the ratsnest lines meet, so they cannot pass for the pad.
    EXPECT_TRUE(inkAt(0, 210)) << "in the full paint the via shows its layer-2 pad beneath layer 1";

    // A damaged pad shape is left out with a log line; the rest is drawn.
    setField(two, boarddb::ThruPad::shape, uint8_t(9));
    paint();
    EXPECT_FALSE(inkAt(0, 210));
    EXPECT_TRUE(logged("with pad shape 9")) << "logged";
    EXPECT_TRUE(inkAt(-300, 0)) << "the pads are drawn";
}

TEST_F(PaintersTest, DamagedComponentsAndObstaclesAreLeftOut) {
    const int32_t pad = addPadstack("P", boarddb::ThruShapeRound, milsToBase(10), milsToBase(10), milsToBase(10),
                                    milsToBase(10));
    const int good = addComponent("U1", milsToBase(200), 0, {{pad, 0, 0}});
    const int bad = addComponent("U2", -milsToBase(200), 0, {{pad, 0, 0}});
    // The footprint number is written into the stored record in place, and this design has no
    // footprint 77. The painter has to notice that by itself, leave the component out and go on to
    // the others.
    setField(static_cast<uint8_t*>(CompGetPtr(bad)), boarddb::CompRec::footprint, int16_t(77));
    const int obs = addObstacle(boarddb::ObsKindDetail, 1, milsToBase(5),
                                {{-milsToBase(100), milsToBase(300)}, {milsToBase(100), milsToBase(300)}});
    // The line is valid when added and gets its unknown kind only afterwards. Had it been drawn,
    // it would cross (0, 300), the point probed below.
    setField(static_cast<uint8_t*>(ObsGetPtr(obs)), boarddb::ObsRec::obsKind, uint8_t(30));
    paint();
    EXPECT_TRUE(inkAt(200, 0)) << "component " << good;
    EXPECT_FALSE(inkAt(-200, 0));
    EXPECT_TRUE(logged("names footprint 77"));
    EXPECT_FALSE(inkAt(0, 300));
    EXPECT_TRUE(logged("obstacle of type 30"));
}

TEST_F(PaintersTest, HeightKeepoutsShowTheirDepthWithThreeDimensionalEffects) {
    pcb::preferences().TDEFFECTS = 1;
    // 0.12 inch high: 120 / 5 / 12 - 1 = one outline 5 mils inside; 0.1 inch high: none.
    struct Case {
        int32_t heightMils;
        bool inner;
    } cases[] = {{120, true}, {100, false}};
    for (const Case& c : cases) {
        // For this kind the width argument carries the height. In whole numbers 120 / 5 / 12 is 2,
        // less 1 gives one inner outline; 100 / 5 / 12 is 1, less 1 gives none.
        const int id = addObstacle(boarddb::ObsKindHeightKeepout, 1, milsToBase(c.heightMils),
                                   {{-milsToBase(200), -milsToBase(200)},
                                    {milsToBase(200), -milsToBase(200)},
                                    {milsToBase(200), milsToBase(200)},
                                    {-milsToBase(200), milsToBase(200)},
                                    {-milsToBase(200), -milsToBase(200)}});
        // Dropping the view makes paint() build a new one, with this case's obstacle already in
        // the design.
        view.reset();
        paint();
        EXPECT_TRUE(inkAt(-200, 100)) << "the outline";
        // The edge is at x = -200, so -195 is the place of the first inner outline, 2 pixels in.
        // At -185 there is nothing in either case, which shows that no further outlines follow.
        EXPECT_EQ(inkAt(-195, 100), c.inner) << c.heightMils << " mils high";
        EXPECT_FALSE(inkAt(-185, 100));
        ObsDelete(id);
    }
}

TEST_F(PaintersTest, RaisedPlaceOutlinesHaveBevelledFaces) {
    pcb::preferences().TDEFFECTS = 1;
    // 0.24 inch high: a bevel of 20 mils, the top face lit and the bottom face in shadow.
    addObstacle(boarddb::ObsKindComponentOutline, 1, milsToBase(240),
                {{-milsToBase(200), -milsToBase(200)},
                 {milsToBase(200), -milsToBase(200)},
                 {milsToBase(200), milsToBase(200)},
                 {-milsToBase(200), milsToBase(200)},
                 {-milsToBase(200), -milsToBase(200)}});
    paint();
    // The bevel runs from the edge at 200 to 180, so 190 is the middle of a face. The point at
    // -150 further down is 50 mils in, well past it.
    EXPECT_EQ(at(0, 190), 0xFFFFFFu) << "top face";
    EXPECT_EQ(at(0, -190), 0x7F7F7Fu) << "bottom face";
    EXPECT_EQ(at(-190, 100), 0xC0C0C0u) << "side face";
    EXPECT_NE(at(-150, 100), 0xC0C0C0u) << "inside the bevel";
}

TEST_F(PaintersTest, CopperAreasAreHatchedInTheirStyle) {
    // Makes a square of 400 mils with the given hatch. The spacing is not among addObstacle's
    // arguments, so it is written into the stored record afterwards.
    const auto area = [&](int style, int32_t width, int32_t spacing) {
        const int id = addObstacle(boarddb::ObsKindCopper, 1, milsToBase(width),
                                   {{-milsToBase(200), -milsToBase(200)},
                                    {milsToBase(200), -milsToBase(200)},
                                    {milsToBase(200), milsToBase(200)},
                                    {-milsToBase(200), milsToBase(200)},
                                    {-milsToBase(200), -milsToBase(200)}},
                                   style);
        setField(static_cast<uint8_t*>(ObsGetPtr(id)), boarddb::ObsRec::hatchSpacing, milsToBase(spacing));
        return id;
    };
    // Hatch lines 40 mils apart: a row between two lines is empty for one direction, not for both.
    int id = area(1, 2, 40);
    paint();
    EXPECT_GT(inkDown(0, -150, 150), 5) << "horizontal lines";
    EXPECT_EQ(inkAcross(-140, -150, 150), 0) << "between two lines";
    ObsDelete(id);
    id = area(2, 2, 40);
    paint();
    // The same row that was empty with style 1 is now crossed by the vertical lines.
    EXPECT_GT(inkAcross(-140, -150, 150), 5) << "cross-hatched";
    ObsDelete(id);
    // A width of 0 still advances the scan: the area is filled and the paint ends.
    id = area(4, 0, 0);
    paint();
    EXPECT_TRUE(inkAt(0, 0));
    EXPECT_TRUE(inkAt(150, -150));
    ObsDelete(id);
}

TEST_F(PaintersTest, TurnedPadsAreDrawnAsTheirTurnedShapes) {
    const int32_t m = milsToBase(1);
    // The four sizes are measured from the pad's centre, so this square is 60 mils wide and the
    // rectangle below is 20 by 80.
    const int32_t square = addPadstack("SQ", boarddb::ThruShapeSquare, 30 * m, 30 * m, 30 * m, 30 * m);
    const int32_t tall = addPadstack("RC", boarddb::ThruShapeRectangle, 10 * m, 40 * m, 10 * m, 40 * m);
    const int32_t dot = addPadstack("TH", boarddb::ThruShapeThermal, 30 * m, 30 * m, 30 * m, 30 * m, 0, 0x08);
    addComponent("U1", -300 * m, 0, {{square, 0, 0}});
    // Angles count 60 to the degree: 2700 is 45 degrees and 5400 is 90.
    addComponent("U2", 0, 300 * m, {{square, 0, 0}}, 2700);
    addComponent("U3", 300 * m, 0, {{tall, 0, 0}}, 5400);
    addComponent("U4", 0, -300 * m, {{dot, 0, 0}});
    paint();
    EXPECT_TRUE(inkAt(-300 + 27, 27)) << "upright square: its corner";
    EXPECT_FALSE(inkAt(-300, 36));
    // Turned by 45 degrees, the square's corners lie on the axes at 30 x 1.414, about 42 mils, so
    // 36 is inside. The point (27, 27) is then outside, since 27 + 27 = 54 exceeds 42; upright it
    // is the other way round.
    EXPECT_TRUE(inkAt(0, 300 + 36)) << "square at 45 degrees: a diamond";
    EXPECT_FALSE(inkAt(27, 300 + 27));
    EXPECT_TRUE(inkAt(300 + 35, 0)) << "a tall rectangle turned a quarter lies flat";
    EXPECT_FALSE(inkAt(300, 35));
    // A dot of 0.005 inch needs a closer look: 0.25 mils a pixel.
    pcb::ZoomTo(0, -300 * m, 100 * m, 100 * m);
    // Painting through the view itself keeps the artefact as the whole board, since only the
    // fixture's paint() writes the picture.
    view->paint();
    EXPECT_TRUE(inkAt(0, -300)) << "a thermal without relief is a dot";
    // The dot's radius is 2.5 mils, so 2 is inside and 4 outside.
    EXPECT_TRUE(inkAt(2, -300));
    EXPECT_FALSE(inkAt(4, -300));
}

// Layer 2 is the plane of N1. Shown as the current layer, a pin of N1 joining the plane draws
// the relief ring with its four spokes on the diagonals, a pin of another net its plain pad.
TEST_F(PaintersTest, APlaneLayerShowsThePlanePinsThermalReliefs) {
    const int32_t m = milsToBase(1);
    uint8_t lev[boarddb::LevRec::size];
    LevGet(2, lev);
    // The plane flag is added to those the layer already has.
    setField(lev, boarddb::LevRec::flags,
             int16_t(getField(lev, boarddb::LevRec::flags) | boarddb::LevFlagPlane));
    LevPut(2, lev);
    uint8_t attr[boarddb::AttrRec::size] = {};
    setField(attr, boarddb::AttrRec::key, uint8_t(boarddb::AttrKeyNetLayer12));
    setField(attr, boarddb::AttrRec::majorKind, uint8_t(boarddb::DbKind::Net));
    // This attribute ties N1 to layer 2; the flag above makes the layer a plane, and this says
    // whose.
    setField(attr, boarddb::AttrRec::majorId, int16_t(net));
    setField(attr, boarddb::AttrRec::minorId, int16_t(2));
    setField(attr, boarddb::AttrRec::number, 1);
    AttrPut(attr);
    DbRec h;
    DbGet(&h);
    for (int i = 0; i < 3; ++i)
        h.defaultDims[i] = 10 * m; // gap, ring and spoke of the reliefs
    DbPut(&h);
    const int32_t round = addPadstack("RD", boarddb::ThruShapeRound, 30 * m, 30 * m, 30 * m, 30 * m);
    const int other = NetCreate();
    const int u1 = addComponent("U1", -200 * m, 0, {{round, 0, 0}});
    const int u2 = addComponent("U2", 200 * m, 0, {{round, 0, 0}});
    const int u3 = addComponent("U3", 200 * m, 300 * m, {{round, 0, 0}});
    addConnection(net, {{-200 * m, 0, 0, 0}, {200 * m, 0, 0, 0}}, {u1, 1}, {u2, 1});
    // The second end names no pin, so U3's pin is the only one on the other net.
    addConnection(other, {{200 * m, 300 * m, 0, 0}, {-200 * m, 300 * m, 0, 0}}, {u3, 1}, {0, 0});
    // The subnets are marked after the connections are in place and before the view is made.
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    host->window().layer = 2;
    // The view is made here and not left to paint(), because the layers have to be hidden on its
    // canvas before the first painting. The ratsnest line between the two pins runs through both
    // holes and would put ink where the relief must be open.
    makeView(400, 400);
    pcb::ZoomTo(0, 0, milsToBase(1000), milsToBase(1000));
    canvas().layerVisible[0] = canvas().layerVisible[1] = 0; // the ratsnest and the top layer's pads
    paint();
    EXPECT_EQ(canvas().thermalsShown, 1);
    int32_t planeNet = 0, subnet = 0;
    ASSERT_EQ(pcb::GeoThermLookup(u1, 1, 2, &planeNet, &subnet), 1);
    // Without a drill layer the ring's centre line lies at r = 30 + 10 + 5 mils, 20 mils wide.
    for (double x : {-200.0, 200.0}) {
        EXPECT_FALSE(inkAt(x, 0)) << x << ": the relief leaves the hole open";
        // The ring covers radii from 35 to 55 mils. The point (32, 32) has radius 45 too, so it
        // would be on the ring if there were no gap at the diagonal.
        EXPECT_TRUE(inkAt(x + 45, 0)) << x << ": the ring on the axis";
        EXPECT_TRUE(inkAt(x, 45)) << x;
        EXPECT_FALSE(inkAt(x + 32, 32)) << x << ": a spoke's gap on the diagonal";
        EXPECT_FALSE(inkAt(x - 32, -32)) << x;
    }
    EXPECT_TRUE(inkAt(200, 300)) << "another net's pin keeps its solid pad";
    // The plain pad ends at 30 mils, so 45, where a relief has its ring, is empty.
    EXPECT_FALSE(inkAt(200 + 45, 300));
    // Another current layer: the plane's pads are plain pads again.
    host->window().layer = 3;
    paint();
    EXPECT_EQ(canvas().thermalsShown, 0);
    EXPECT_TRUE(inkAt(-200, 0)) << "no relief while the plane is not the current layer";
    host->window().layer = 2;
    paint();
    EXPECT_FALSE(inkAt(-200, 0)) << "the relief again";
    // Closing the view ends the relief display, and the lookup that found U1's pin before now
    // finds nothing.
    pcb::ViewClose();
    EXPECT_EQ(canvas().thermalsShown, 0);
    EXPECT_EQ(pcb::GeoThermLookup(u1, 1, 2, &planeNet, &subnet), 0) << "the view gave the tables back";
}

TEST_F(PaintersTest, AMarkedPinShowsTwoEdgesAndBothDiagonals) {
    const int32_t m = milsToBase(1);
    const int32_t square = addPadstack("SQ", boarddb::ThruShapeSquare, 40 * m, 40 * m, 40 * m, 40 * m);
    const int comp = addComponent("U1", 0, 200 * m, {{square, 0, 0}, {square, 200 * m, 0}});
    uint8_t attr[boarddb::AttrRec::size] = {};
    setField(attr, boarddb::AttrRec::key, uint8_t(25));
    setField(attr, boarddb::AttrRec::majorKind, uint8_t(boarddb::DbKind::Comp));
    setField(attr, boarddb::AttrRec::majorId, int16_t(comp));
    // The minor id picks pin 1 of the component; pin 2 stays as the unmarked one to compare with.
    setField(attr, boarddb::AttrRec::minorId, int16_t(1));
    setField(attr, boarddb::AttrRec::number, 1);
    AttrPut(attr);
    paint();
    // Both probes are 20 mils right of and above their pad's centre, on the rising diagonal and
    // well inside the 40 mil half width.
    EXPECT_EQ(at(20, 220), 0xFFFFFFu) << "on the diagonal of the marked pad";
    EXPECT_NE(at(220, 220), 0xFFFFFFu) << "the other pad is not marked";
}

TEST_F(PaintersTest, PlacementLinesOnOneRowAreSpreadApart) {
    // The design is empty, so this only gives a clean background for the lines drawn directly
    // afterwards.
    paint();
    host->window().mode = pcb::ModePlaceReconnect;
    pcb::RatsOffsetFree();
    pcb::UWindowDC(1);
    const int32_t from = -milsToBase(200), to = milsToBase(200);
    // A line is given as its two x values and then its two y values. All three lie on y = 0; the
    // first two are equal and the third starts 100 mils later.
    pcb::PaintRatsOffset({{from, to, 0, 0}, {from, to, 0, 0}, {from + milsToBase(100), to, 0, 0}});
    // The column at x = 150 is crossed by all three lines, so each has to find a row of its own
    // there.
    const int32_t row = pcb::pixelY(canvas(), 0), column = pcb::pixelX(canvas(), milsToBase(150));
    const auto ink = [&](int32_t y) { return view->image().pixel(column, y) != rgb(canvas().background); };
    EXPECT_TRUE(ink(row));
    EXPECT_TRUE(ink(row - 4)) << "the second line 4 pixels to one side";
    EXPECT_TRUE(ink(row + 4)) << "the third on the other side";
    // The empty rows between show three separate lines and not one thick one.
    EXPECT_FALSE(ink(row - 2));
    EXPECT_FALSE(ink(row + 2));
    // At x = -150 the third line has not begun, so the row it was moved to must be empty there.
    EXPECT_FALSE(view->image().pixel(pcb::pixelX(canvas(), -milsToBase(150)), row + 4) != rgb(canvas().background))
        << "only the overlapping part moves";
}

TEST_F(PaintersTest, PlacementShowsComponentsWithAPlaceCircleAsTheirCircle) {
    const int32_t pad = addPadstack("P", boarddb::ThruShapeSquare, milsToBase(20), milsToBase(20), milsToBase(20),
                                    milsToBase(20));
    const int comp = addComponent("U1", milsToBase(100), milsToBase(100), {{pad, 0, 0}});
    paint();
    EXPECT_TRUE(inkAt(110, 110)) << "the pad outside placement";
    // Opening the view recomputes the clusters; the radius is given after it.
    setField(static_cast<uint8_t*>(CompGetPtr(comp)), boarddb::CompRec::clusterRadius, milsToBase(150));
    host->window().mode = pcb::ModePlaceReconnect;
    paint();
    // The circle's rightmost point is at 100 + 150 = 250 mils. The second probe allows for the
    // line falling on the neighbouring pixel.
    EXPECT_TRUE(inkAt(250, 100) || inkAt(249, 100)) << "the circle";
    EXPECT_FALSE(inkAt(110, 110)) << "no pad";
}

TEST_F(PaintersTest, AMoveRepaintsOnlyTheWorkingSet) {
    const int32_t pad = addPadstack("P", boarddb::ThruShapeSquare, milsToBase(20), milsToBase(20), milsToBase(20),
                                    milsToBase(20));
    const int comp = addComponent("U1", -milsToBase(200), 0, {{pad, 0, 0}});
    paint();
    const uint32_t padColour = rgb(canvas().pads[1]);
    ASSERT_TRUE(holds(at(-200, 0), padColour));
    ASSERT_FALSE(inkAt(200, 0));
    // The move is held in an edit level: the changed copy of the record goes there, and PaintAlt
    // works from it. No full paint follows, so the checks below see only what PaintAlt erased and
    // drew.
    AltPush();
    uint8_t rec[boarddb::CompRec::size];
    CompGet(comp, rec);
    setField(rec, boarddb::CompRec::x, milsToBase(200));
    AltPut(boarddb::DbKind::Comp, comp, 0, rec);
    pcb::UWindowDC(1);
    pcb::PaintAlt();
    EXPECT_FALSE(inkAt(-200, 0)) << "erased at its old place";
    EXPECT_TRUE(holds(at(200, 0), padColour)) << "drawn at its new place";
    // Closes the level so that it is not left open for the teardown.
    AltPop(0);
}

// Route mode's preview goes through the drawing the installer hands it: the copy is drawn in
// exclusive-or fashion, and drawing it again at the end of the attempt leaves the view as it was.
TEST_F(PaintersTest, TheRoutePreviewIsDrawnAndErasedThroughTheInstalledHook) {
    // The hooks and the preview are shared by the whole program. A destructor puts them back even
    // when a failing ASSERT leaves the test early, so later tests do not find them switched on.
    struct HooksOff {
        ~HooksOff() {
            pcb::installDrawRouteHooks(false);
            pcb::routePreview() = {};
        }
    } off;
    const int32_t pad = addPadstack("P", boarddb::ThruShapeRound, milsToBase(10), milsToBase(10), milsToBase(10),
                                    milsToBase(10));
    const int comp = addComponent("U1", 0, 0, {{pad, -milsToBase(300), 0}, {pad, milsToBase(300), 0}});
    paint();
    // Not in the view yet: only the preview draws it.
    const int id = addConnection(net, {{-milsToBase(300), 0, 1, milsToBase(20)}, {milsToBase(300), 0, 0, 0}},
                                 {comp, 1}, {comp, 2});
    // A connection has a varying number of corners, so the buffer takes the largest record.
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    ConnGet(id, conn.data());
    host->window().drawingEnabled = 1;
    pcb::UWindowDC(1);
    pcb::installDrawRouteHooks();
    pcb::routePreview().option = true;
    // Shows that the connection is not in the picture yet; otherwise the exclusive-or drawing
    // would remove the ink instead of adding it.
    ASSERT_FALSE(inkAt(100, 0));
    pcb::RoutePreviewShow(conn.data());
    EXPECT_TRUE(pcb::routePreview().drawn);
    EXPECT_TRUE(inkAt(100, 0));
    // Drawing the same copy a second time flips the same pixels back, so the record must not
    // change between showing and erasing.
    pcb::RoutePreviewErase();
    EXPECT_FALSE(inkAt(100, 0));

    // The working set after an edit: drawn while its level is open; once the level is installed
    // (an undo in route mode) there is none left to draw, and the view is drawn again instead.
    const int repaints = host->repaints;
    pcb::routeModeHooks().paintWorkingSet();
    EXPECT_EQ(host->repaints, repaints + 1);
    AltPush();
    // The unchanged connection is enough here: it is missing from the picture, so ink at (100, 0)
    // proves that the working set was drawn.
    AltPut(boarddb::DbKind::Conn, id, 0, conn.data());
    pcb::routeModeHooks().paintWorkingSet();
    EXPECT_EQ(host->repaints, repaints + 1);
    EXPECT_TRUE(inkAt(100, 0));
    AltPop(0);

    pcb::installDrawRouteHooks(false);
    pcb::RoutePreviewShow(conn.data());
    EXPECT_FALSE(pcb::routePreview().drawn) << "without the hook there is nothing to draw with";
}

} // namespace
} // namespace pcbdraw
