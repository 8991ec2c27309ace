// Distances from points, segments and rectangles to the pads of placed components, by shape and
// with pads turned by other than quarter turns.
#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "records_fixture.h"

namespace records_test {
namespace {

// A padstack with one pad on layer 1 of the shape and half sizes; no copper elsewhere.
int32_t padstackOnLayer1(const char* name, uint8_t shape, int32_t halfWidth, int32_t halfHeight) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r, ThruRec::name, int32_t(NameCreate(name)));
    uint8_t* pad = elementOf(r, ThruRec::pads, 1);
    setBox(pad, ThruPad::extents, {halfWidth, halfHeight, halfWidth, halfHeight});
    setField(pad, ThruPad::shape, shape);
    const int32_t id = ThruCreate();
    ThruPut(id, r.data());
    return id;
}

// A component with one pad of the padstack, placed at (x, y) and turned.
int32_t placedPad(const char* name, int32_t padstack, int32_t x, int32_t y, int32_t rotation) {
    auto fp = footprint(name, {{0, 0}}, padstack);
    const int32_t sym = SymCreate();
    SymPut(sym, fp.data());
    auto c = component(name, sym, x, y, rotation);
    const int32_t id = CompCreate();
    CompPut(id, c.data());
    return id;
}

} // namespace

using PadDistances = RecordsDb;

TEST_F(PadDistances, ByShape) {
    const int32_t round = placedPad("ROUND", padstackOnLayer1("R60", ThruShapeRound, 30, 30), 0, 0, 0);
    const int32_t square = placedPad("SQUARE", padstackOnLayer1("S100", ThruShapeSquare, 50, 50), 0, 0, 0);
    const int32_t oblong = placedPad("OBLONG", padstackOnLayer1("O100", ThruShapeOblong, 50, 20), 0, 0, 0);
    const struct {
        const char* what;
        int32_t comp;
        int32_t point, segment, rectangle;
        int32_t px, py;
        int32_t a[4], r[4];
    } cases[] = {
        {"round: from its origin less half its width",
         round,
         20,
         20,
         20,
         50,
         0,
         {50, -100, 50, 100},
         {50, -5, 60, 5}},
        {"square: on its edge", square, 0, 0, 0, 50, 0, {50, -100, 50, 100}, {50, -5, 60, 5}},
        {"square: 10 outside", square, 10, 10, 10, 60, 0, {60, -100, 60, 100}, {60, -5, 80, 5}},
        {"oblong: 10 beyond its round end", oblong, 10, 10, 10, 60, 0, {60, -100, 60, 100}, {60, -5, 80, 5}},
        {"oblong: beside its straight side", oblong, 5, 5, 5, 0, 25, {-200, 25, 200, 25}, {-5, 25, 5, 40}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DistPntPad(c.comp, 1, 1, c.px, c.py), c.point) << c.what;
        EXPECT_EQ(DistSegPad(c.comp, 1, 1, c.a[0], c.a[1], c.a[2], c.a[3]), c.segment) << c.what;
        EXPECT_EQ(DistRectPad(c.comp, 1, 1, c.r[0], c.r[1], c.r[2], c.r[3]), c.rectangle) << c.what;
    }
    // A layer without copper on the pad keeps everything clear of it.
    EXPECT_EQ(DistPntPad(round, 1, 2, 0, 0), DistNoPad);
    EXPECT_EQ(DistSegPad(square, 1, 2, 0, 0, 1, 1), DistNoPad);
    EXPECT_EQ(DistRectPad(oblong, 1, 2, 0, 0, 1, 1), DistNoPad);
}

TEST_F(PadDistances, TurnedPads) {
    // 100 x 40 centred at (1000, 1000), turned by 45 degrees.
    const int32_t rect =
        placedPad("RECT", padstackOnLayer1("B100", ThruShapeRectangle, 50, 20), 1000, 1000, 2700);
    EXPECT_EQ(DistPntPad(rect, 1, 1, 1000, 1000), 0);
    // (1000, 1100) turns back to (1070, 1070), 54 from the corner (1050, 1020).
    EXPECT_EQ(DistPntPad(rect, 1, 1, 1000, 1100), 54);
    EXPECT_EQ(DistSegPad(rect, 1, 1, 900, 900, 1100, 1100), 0);
    EXPECT_EQ(DistRectPad(rect, 1, 1, 990, 990, 1010, 1010), 0);

    const int32_t oblong =
        placedPad("OVAL", padstackOnLayer1("O100", ThruShapeOblong, 50, 20), 1000, 1000, 2700);
    EXPECT_EQ(DistPntPad(oblong, 1, 1, 1000, 1000), 0);
    // 10 beyond a round end along the turned long axis (60 from the centre).
    EXPECT_NEAR(DistPntPad(oblong, 1, 1, 1042, 1042), 10, 1);
    // A segment across the turned oblong: measured as its rectangle.
    EXPECT_EQ(DistSegPad(oblong, 1, 1, 1100, 900, 900, 1100), 0);
}

} // namespace records_test
