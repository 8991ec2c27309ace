#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/padstacks.h"
#include "records_fixture.h"

#include <functional>

namespace records_test {
namespace {

// The pad definition of a layer in a padstack record.
uint8_t* def(std::vector<uint8_t>& t, int32_t layer) {
    return elementOf(t, ThruRec::pads, layer);
}

void setPad(std::vector<uint8_t>& t, int32_t layer, uint8_t shape, DbBox e) {
    setBox(def(t, layer), ThruPad::extents, e);
    setField(def(t, layer), ThruPad::shape, shape);
}

DbBox extents(const std::vector<uint8_t>& d) {
    return getBox(d.data(), ThruPad::extents);
}

// Layers 1..3 become routing layers; layer 1 also the padstacks' reference layer when asked.
void routingLayers(bool reference) {
    for (int32_t lev = 1; lev <= 3; ++lev) {
        std::vector<uint8_t> l(LevRec::size);
        LevGet(lev, l.data());
        setField(l, LevRec::flags, LevFlagRouting | (reference && lev == 1 ? LevFlagReference : 0));
        LevPut(lev, l.data());
    }
}

} // namespace

using RecordsPadstacks = RecordsDb;

TEST_F(RecordsPadstacks, PutNormalisesShapesAndExtents) {
    struct Case {
        uint8_t shape;
        DbBox in;
        uint8_t storedShape;
        DbBox stored;
    };
    const Case cases[] = {
        {ThruShapeOblong, {10, 5, 30, 5}, ThruShapeOblong, {10, 5, 30, 5}},   // any extents
        {ThruShapeRound, {15, 15, 15, 15}, ThruShapeRound, {15, 15, 15, 15}}, // equal extents
        {ThruShapeRectangle, {10, 0, 10, 10}, ThruShapeNone, {0, 0, 0, 0}},   // one extent 0: no pad
    };
    const int32_t id = ThruCreate();
    for (const Case& c : cases) {
        std::vector<uint8_t> t(ThruRec::size);
        setPad(t, 1, c.shape, c.in);
        ThruPut(id, t.data());
        std::vector<uint8_t> d(ThruPad::size);
        ThruGetLevIgnore(id, 1, d.data());
        EXPECT_EQ(getField(d, ThruPad::shape), c.storedShape) << int(c.shape);
        EXPECT_EQ(extents(d), c.stored) << int(c.shape);
    }
}

TEST_F(RecordsPadstacks, ReferenceLayerEnlargesInnerPadsAndSquaresViaPads) {
    routingLayers(true);
    std::vector<uint8_t> via(ThruRec::size);
    setPad(via, 1, ThruShapeRound, {20, 20, 20, 20});
    setPad(via, 2, ThruShapeRectangle, {20, 10, 20, 10});
    ThruPut(1, via.data());
    std::vector<uint8_t> d(ThruPad::size);
    ThruGetLevIgnore(1, 2, d.data());
    EXPECT_EQ(getField(d, ThruPad::shape), ThruShapeSquare)
        << "a via's rectangle off the reference layer becomes a square";
    EXPECT_EQ(extents(d), (DbBox{20, 20, 20, 20}));

    const int32_t id = ThruCreate();
    std::vector<uint8_t> t(ThruRec::size);
    setPad(t, 1, ThruShapeRound, {30, 30, 30, 30});
    setPad(t, 2, ThruShapeRound, {30, 30, 30, 30});
    setPad(t, 3, ThruShapeRound, {10, 10, 10, 10});
    ThruPut(id, t.data());
    ThruGetLev(id, 3, d.data());
    EXPECT_EQ(extents(d), (DbBox{30, 30, 30, 30}));
    ThruGetLevIgnore(id, 3, d.data());
    EXPECT_EQ(extents(d), (DbBox{10, 10, 10, 10}));
    EXPECT_EQ(getField(d, ThruPad::flags) & ThruPadEnlarge, ThruPadEnlarge);
}

TEST_F(RecordsPadstacks, LayerRangeRadiusAndLookups) {
    routingLayers(false);
    const int32_t smd = ThruCreate();
    std::vector<uint8_t> t(ThruRec::size);
    setField(t, ThruRec::name, 30001 + 0);
    setPad(t, 3, ThruShapeOblong, {1, 2, 3, 4});
    ThruPut(smd, t.data());
    int32_t first = 0, last = 0;
    ThruGetLayerRange(smd, &first, &last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 3);
    const int32_t bare = ThruCreate();
    std::vector<uint8_t> none(ThruRec::size);
    ThruPut(bare, none.data());
    ThruGetLayerRange(bare, &first, &last);
    EXPECT_EQ(first + last, 0);

    int32_t e[4];
    EXPECT_EQ(ThruGetRadius(smd, 3, 5400, e), 4);
    EXPECT_EQ((DbBox{e[0], e[1], e[2], e[3]}), (DbBox{4, 1, 2, 3}));
    ThruGetRadius(smd, 3, 2700, e);
    EXPECT_EQ((DbBox{e[0], e[1], e[2], e[3]}), (DbBox{4, 4, 4, 4}));

    auto fp = footprint("SMD1", {{0, 0}}, smd);
    SymPut(SymCreate(), fp.data());
    auto c = component("U1", 1, 0, 0);
    CompPut(CompCreate(), c.data());
    EXPECT_EQ(ThruIsSMT(1, 1), 1);
    EXPECT_EQ(ThruIsSMT(0, 1), 0);

    auto named = roundPadstack("T1", 5, 2);
    const int32_t t1 = ThruCreate();
    ThruPut(t1, named.data());
    EXPECT_EQ(ThruFind("t1"), t1) << "the second pass ignores letter case";
    EXPECT_EQ(ThruFindSame(named.data()), t1);
}

TEST_F(RecordsPadstacks, CompareLooksAtFlagsAndTheDefinedPadsOnly) {
    std::vector<uint8_t> base(ThruRec::size);
    setPad(base, 1, ThruShapeOblong, {10, 5, 30, 5});
    setField(def(base, 1), ThruPad::rotation, 900);
    const int32_t id = ThruCreate();
    ThruPut(id, base.data());
    std::vector<uint8_t> stored(ThruRec::size);
    ThruGet(id, stored.data());

    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        int32_t equal;
    } cases[] = {
        {"name and unique id",
         [](auto& t) { setField(t, ThruRec::name, 12345), setField(t, ThruRec::uid, -77); }, 1},
        {"word at byte 10", [](auto& t) { setField(t, ThruRec::setting10, 9); }, 1},
        {"layer 0",
         [](auto& t) {
             setPad(t, 0, ThruShapeRound, {50, 50, 50, 50});
         },
         1},
        {"extents of an undefined pad", [](auto& t) { setField(def(t, 2), ThruPad::extent(0), 44); }, 1},
        {"padstack flags", [](auto& t) { setField(t, ThruRec::flags, 0x4); }, 0},
        {"shape", [](auto& t) { setField(def(t, 1), ThruPad::shape, ThruShapeRectangle); }, 0},
        {"an extent", [](auto& t) { setField(def(t, 1), ThruPad::extent(2), 31); }, 0},
        {"further length", [](auto& t) { setField(def(t, 1), ThruPad::further, 1); }, 0},
        {"pad flags",
         [](auto& t) {
             setField(def(t, 1), ThruPad::flags, getField(def(t, 1), ThruPad::flags) ^ ThruPadOff);
         },
         0},
        {"pad rotation", [](auto& t) { setField(def(t, 1), ThruPad::rotation, 0); }, 0},
        {"a pad on another layer",
         [](auto& t) {
             setPad(t, 2, ThruShapeRound, {5, 5, 5, 5});
         },
         0},
    };
    for (const auto& c : cases) {
        auto t = stored;
        c.change(t);
        EXPECT_EQ(ThruCompare(id, t.data()), c.equal) << c.what;
    }
    EXPECT_EQ(ThruFindSame(stored.data()), id);
    EXPECT_EQ(ThruFindSame(base.data()), id) << "the put completed the caller's record as it stored it";
}

} // namespace records_test
