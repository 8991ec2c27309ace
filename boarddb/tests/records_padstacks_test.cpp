/*
 * Checks what the padstack store makes of raw byte records: how a put rewrites pads, what the
 * readers and lookups then answer, and which bytes count in a comparison. Each test builds a
 * 756-byte record with setPad, stores it with ThruPut and queries it by id, so the expected values
 * describe the stored form and not just the input. Where layer roles matter, routingLayers runs
 * before the first put.
 */
#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/padstacks.h"
#include "records_fixture.h"

#include <array>
#include <functional>

namespace records_test {
namespace {

// A 12-byte header precedes 24-byte pad definitions that start at layer 0. Layer 1 therefore
// begins at byte 36, and 756 bytes hold layers 0 to 30.
size_t def(int32_t layer) {
    return 12 + 24 * size_t(layer);
}

// Writes the four extents and the shape byte (offset 20) only. Offsets 16 to 19 and 21 to 23 keep
// what the buffer held, which is zero in a new vector.
void setPad(std::vector<uint8_t>& t, int32_t layer, int shape, std::array<int32_t, 4> e) {
    for (size_t i = 0; i < 4; ++i)
        set32(t, def(layer) + 4 * i, e[i]);
    t[def(layer) + 20] = uint8_t(shape);
}

std::array<int32_t, 4> extents(const std::vector<uint8_t>& d) {
    return {get32(d, 0), get32(d, 4), get32(d, 8), get32(d, 12)};
}

// Layers 1..3 become routing layers; layer 1 also the padstacks' reference layer when asked.
void routingLayers(bool reference) {
    for (int32_t lev = 1; lev <= 3; ++lev) {
        std::vector<uint8_t> l(52);
        LevGet(lev, l.data());
        // The record is read first so that its other fields survive; the flag word at byte 48 is
        // replaced whole: 0x11 for layer 1 when it is the reference, otherwise 0x1.
        set16(l, 48, 0x1 | (reference && lev == 1 ? 0x10 : 0));
        LevPut(lev, l.data());
    }
}

} // namespace

using RecordsPadstacks = RecordsDb;

TEST_F(RecordsPadstacks, PutNormalisesShapesAndExtents) {
    struct Case {
        int shape;
        std::array<int32_t, 4> in;
        int storedShape;
        std::array<int32_t, 4> stored;
    };
    const Case cases[] = {
        {3, {10, 5, 30, 5}, 3, {10, 5, 30, 5}},     // oblong keeps any extents
        {1, {15, 15, 15, 15}, 1, {15, 15, 15, 15}}, // round with equal extents
        {4, {10, 0, 10, 10}, 0, {0, 0, 0, 0}},      // one extent 0: no pad
    };
    const int32_t id = ThruCreate();
    for (const Case& c : cases) {
        // A new zeroed record for each case, put under the same id, so only layer 1's pad differs
        // from one round to the next.
        std::vector<uint8_t> t(756);
        setPad(t, 1, c.shape, c.in);
        ThruPut(id, t.data());
        std::vector<uint8_t> d(24);
        ThruGetLevIgnore(id, 1, d.data());
        EXPECT_EQ(d[20], c.storedShape) << c.shape;
        EXPECT_EQ(extents(d), c.stored) << c.shape;
    }
}

TEST_F(RecordsPadstacks, ReferenceLayerEnlargesInnerPadsAndSquaresViaPads) {
    routingLayers(true);
    std::vector<uint8_t> via(756);
    setPad(via, 1, 1, {20, 20, 20, 20});
    setPad(via, 2, 4, {20, 10, 20, 10});
    ThruPut(1, via.data());
    std::vector<uint8_t> d(24);
    ThruGetLevIgnore(1, 2, d.data());
    EXPECT_EQ(d[20], 2) << "a via's rectangle off the reference layer becomes a square";
    EXPECT_EQ(extents(d), (std::array<int32_t, 4>{20, 20, 20, 20}));

    const int32_t id = ThruCreate();
    std::vector<uint8_t> t(756);
    setPad(t, 1, 1, {30, 30, 30, 30});
    setPad(t, 2, 1, {30, 30, 30, 30});
    setPad(t, 3, 1, {10, 10, 10, 10});
    ThruPut(id, t.data());
    // The two readers differ here: ThruGetLev answers with the reference layer's 30 although layer
    // 3 was put with 10, while ThruGetLevIgnore still finds the 10. The enlargement is thus
    // applied on reading, not to the stored extents.
    ThruGetLev(id, 3, d.data());
    EXPECT_EQ(extents(d), (std::array<int32_t, 4>{30, 30, 30, 30}));
    ThruGetLevIgnore(id, 3, d.data());
    EXPECT_EQ(extents(d), (std::array<int32_t, 4>{10, 10, 10, 10}));
    // The input left this flag byte zero, so the bit was set by the library.
    EXPECT_EQ(d[21] & 0x01, 0x01);
}

TEST_F(RecordsPadstacks, LayerRangeRadiusAndLookups) {
    routingLayers(false);
    const int32_t smd = ThruCreate();
    std::vector<uint8_t> t(756);
    set32(t, 0, 30001 + 0);
    // Four different extents, so that a change in their order shows in the radius checks below.
    setPad(t, 3, 3, {1, 2, 3, 4});
    ThruPut(smd, t.data());
    int32_t first = 0, last = 0;
    ThruGetLayerRange(smd, &first, &last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 3);
    const int32_t bare = ThruCreate();
    std::vector<uint8_t> none(756);
    ThruPut(bare, none.data());
    // Both outputs still hold 3 from the call above, so a sum of 0 cannot come from leaving them
    // untouched.
    ThruGetLayerRange(bare, &first, &last);
    EXPECT_EQ(first + last, 0);

    int32_t e[4];
    // 5400 moves each extent one slot on, from {1, 2, 3, 4} to {4, 1, 2, 3}; half of that, 2700,
    // yields the largest extent in all four slots.
    EXPECT_EQ(ThruGetRadius(smd, 3, 5400, e), 4);
    EXPECT_EQ((std::array<int32_t, 4>{e[0], e[1], e[2], e[3]}), (std::array<int32_t, 4>{4, 1, 2, 3}));
    ThruGetRadius(smd, 3, 2700, e);
    EXPECT_EQ((std::array<int32_t, 4>{e[0], e[1], e[2], e[3]}), (std::array<int32_t, 4>{4, 4, 4, 4}));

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
    std::vector<uint8_t> base(756);
    setPad(base, 1, 3, {10, 5, 30, 5});
    set16(base, def(1) + 22, 900);
    const int32_t id = ThruCreate();
    ThruPut(id, base.data());
    // The cases start from the record as stored, not as built, so each one's change is its only
    // difference from the database.
    std::vector<uint8_t> stored(756);
    ThruGet(id, stored.data());

    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        int32_t equal;
    } cases[] = {
        {"name and unique id", [](auto& t) { set32(t, 0, 12345), set32(t, 4, -77); }, 1},
        {"word at byte 10", [](auto& t) { set16(t, 10, 9); }, 1},
        {"layer 0",
         [](auto& t) {
             // A complete round pad, yet the records still count as equal: layer 0 takes no part
             // in the comparison.
             setPad(t, 0, 1, {50, 50, 50, 50});
         },
         1},
        {"extents of an undefined pad", [](auto& t) { set32(t, def(2), 44); }, 1},
        {"padstack flags", [](auto& t) { set16(t, 8, 0x4); }, 0},
        {"shape", [](auto& t) { t[def(1) + 20] = 4; }, 0},
        {"an extent", [](auto& t) { set32(t, def(1) + 8, 31); }, 0},
        {"further length", [](auto& t) { set32(t, def(1) + 16, 1); }, 0},
        {"pad flags", [](auto& t) { t[def(1) + 21] ^= 0x40; }, 0},
        {"pad rotation", [](auto& t) { set16(t, def(1) + 22, 0); }, 0},
        {"a pad on another layer",
         [](auto& t) {
             // Layer 2 had shape 0 in the stored record; defining it is enough to make the two
             // differ.
             setPad(t, 2, 1, {5, 5, 5, 5});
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
