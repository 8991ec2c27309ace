// The layer table written into a design: a generated board whose inner layers are reordered
// keeps every record on its physical layer, as an independent reader of the saved files sees
// it; freed and new layers lose and take pads as the rules say.
#include "stackup_fixture.h"

#include "stackup/layer_stack_editor.h"
#include "stackup/logical_layer_table.h"
#include "stackup/stackup_host.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"
#include "boarddb/units.h"
#include "gridcontrols/label.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace stackup;
using namespace stackuptest;
using namespace boarddb;

// A board on TOP, BOT, planes GND and PWR and inner layers IN1..IN3 with records on every
// copper layer: tracks, obstacles, texts, error markers, nets with their layer masks and
// per-layer attributes, padstacks, strategy values and colours.
void generate(uint64_t seed) {
    // Two planes and three inner layers put TOP and BOT on 1 and 2, the planes on 3 and 4 and the
    // inner signals on 5 to 7. The signal list leaves out 3 and 4 for that reason.
    newDesign("GEN", 2, 3);
    // The engine's sequence is fixed by the C++ standard and is reduced with a plain remainder, so
    // a seed gives the same choices on each platform. Adding or moving a draw changes every choice
    // after it.
    std::mt19937_64 rng(seed);
    const int32_t copper[] = {1, 2, 3, 4, 5, 6, 7};
    const int32_t signal[] = {1, 2, 5, 6, 7};
    const auto any = [&](const auto& list) { return list[rng() % std::size(list)]; };
    for (int i = 0; i < 12; ++i) {
        const int32_t conn = addTrack(any(signal));
        (void)conn;
    }
    for (int i = 0; i < 10; ++i) {
        // The buffer starts zeroed, so the first corner stays at 0,0 and only the second needs a
        // position.
        std::vector<uint8_t> o(ObsRec::bufferSize);
        setField(o.data(), ObsRec::obsKind, ObsKindFreeTrace);
        setField(o.data(), ObsRec::layer, uint8_t(any(copper)));
        setField(o.data(), ObsRec::width, 300);
        setField(o.data(), ObsRec::net, ObsRec::noNet);
        setField(o.data(), ObsRec::cornerCount, int16_t(2));
        setField(element(o.data(), ObsRec::corners, 1), ObsCorner::x, 6000 + i * 600);
        ObsPut(ObsCreate(), o.data());
        uint8_t t[TextRec::size] = {};
        const int32_t tid = TextCreate();
        DbDefault(DbKind::Text, t, tid);
        setField(t, TextRec::layer, uint8_t(any(copper)));
        setField(t, TextRec::height, 3000);
        std::snprintf(reinterpret_cast<char*>(bytesAt(t, TextRec::text)), TextRec::text.size, "T%d", i);
        TextPut(tid, t);
        uint8_t e[ErrorRec::size] = {};
        setField(e, ErrorRec::x, 600 * i);
        setField(e, ErrorRec::errorType, uint8_t(1 + i % 5));
        setField(e, ErrorRec::layer, uint8_t(any(copper)));
        DbErrorPut(DbErrorCreate(), e);
    }
    // The header is read after the tracks are made, so that netCount includes the nets addTrack
    // created.
    DbRec h;
    DbGet(&h);
    for (int32_t net = 1; net <= h.netCount; ++net) {
        uint8_t n[NetRec::size];
        NetGet(net, n);
        uint32_t mask = 0;
        // Layer numbers start at 1 and mask bits at 0: layer 5 sets bit 4, which is 0x10.
        // Renumbering therefore has to move mask bits as well as the layer fields.
        for (int32_t lev : signal)
            if (rng() % 2)
                mask |= 1u << (lev - 1);
        setField(n, NetRec::layerMask, int32_t(mask));
        NetPut(net, n);
        uint8_t a[AttrRec::size] = {};
        setField(a, AttrRec::majorKind, uint8_t(DbKind::Net));
        setField(a, AttrRec::majorId, int16_t(net));
        setField(a, AttrRec::key, net % 2 ? AttrKeyNetLayer12 : AttrKeyNetLayerWidth);
        // Odd nets get 3 + 1 = 4, the second plane. Even nets get a random signal layer, and only
        // they draw from the generator here.
        setField(a, AttrRec::minorId, int16_t(net % 2 ? 3 + net % 2 : any(signal)));
        setField(a, AttrRec::number, net % 2 ? 1 : 480 + net);
        AttrPut(a);
    }
    for (int i = 0; i < 4; ++i) {
        std::vector<uint8_t> thru(ThruRec::size);
        setField(thru.data(), ThruRec::name, int32_t(NameCreate(("PS" + std::to_string(i)).c_str())));
        // The outer layers 1 and 2 get a pad in each padstack, while an inner layer gets one on a
        // coin flip, so padstacks with gaps are covered too.
        for (int32_t lev : copper)
            if (lev <= 2 || rng() % 2) {
                uint8_t* pad = element(thru.data(), ThruRec::pads, lev);
                // The size tells layer and padstack apart: layer 5 of padstack 2 gives 600 + 300 +
                // 12 = 912. The layer step of 60 is larger than the greatest padstack share of 18,
                // so a pad that lands on the wrong layer shows up in the listing.
                const int32_t size = 600 + 60 * lev + 6 * i;
                setBox(pad, ThruPad::extents, {size, size, size, size});
                setField(pad, ThruPad::shape, ThruShapeRound);
            }
        ThruPut(ThruCreate(), thru.data());
    }
    // SfGet and SfPut take no index; the strategy is chosen through the header, so the header is
    // written before each pass reads and fills its record.
    for (int pass = 0; pass < 9; ++pass) {
        h.strategyIndex = uint8_t(pass);
        DbPut(&h);
        uint8_t sf[SfRec::size];
        SfGet(sf);
        for (int32_t lev : signal)
            for (RecArray t :
                 {SfRec::layerEnabled, SfRec::layerDirections, SfRec::layerCosts, SfRec::layerBottlenecks})
                sf[t.at(lev)] = uint8_t(rng() % 100);
        SfPut(sf);
    }
    // The index goes back to 0, so the design is not saved with the last pass still selected.
    h.strategyIndex = 0;
    DbPut(&h);
    for (int i = 0; i < 4; ++i) {
        const int32_t id = DbColorCreate();
        uint8_t rule[ColorRec::size];
        DbDefault(DbKind::Color, rule, id);
        setField(rule, ColorRec::objectClass, uint8_t(2 + i));
        setField(rule, ColorRec::layer, uint8_t(any(copper)));
        DbColorPut(id, rule);
    }
}

std::string layerListing(const std::filesystem::path& file) {
    // The saved file is read by a separate Python script, not through the database calls under
    // test, so a mistake shared by writing and reading cannot hide itself. The check is an EXPECT
    // because a fatal assertion cannot be used in a function that returns a value.
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "layer_records.py").string(), file.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

// The board is saved before and after the edit and the two listings must be equal. IN3 moves from
// number 7 to 3 on the way, so the comparison works only because the listing does not depend on
// the raw layer numbers.
TEST(LayerRenumbering, ReorderedLayersKeepEveryRecordOnItsPhysicalLayer) {
    TSN_REQUIRE_PYTHON("struct");
    tsn::test::TempDir dir("renumber-");
    for (uint64_t seed : {1u, 2u, 3u}) {
        generate(seed);
        ASSERT_EQ(DbSave((dir / "before.qel").c_str(), DbSaveDesign), 1);
        ScriptedStackupHost host;
        std::vector<std::string> stack;
        ASSERT_TRUE(runEditorOnce(host, [&](CLayerStackEditor& e) {
            // TOP, GND, PWR, IN1, IN2, IN3, BOT: IN3 goes up under TOP, then GND down twice.
            e.OnShiftLayerPos(10, 2);
            // With IN3 now at index 2, GND has been pushed to index 4. The selection follows the
            // moved layer, so the second call moves GND again and leaves it between IN1 and IN2.
            e.view().selectedIndex = 4;
            e.OnMovedn();
            e.OnMovedn();
            stack = stackOf(e);
            return true;
        }));
        EXPECT_EQ(stack, (std::vector<std::string>{"3:TOP", "1:Core", "4:IN3", "2:Prepeg", "6:PWR", "1:Core",
                                                   "4:IN1", "2:Prepeg", "6:GND", "1:Core", "4:IN2",
                                                   "2:Prepeg", "5:BOT"}));
        // TOP and BOT keep 1 and 2, and the inner copper is numbered from 3 downwards through the
        // stack: IN3 is 3, PWR 4, IN1 5, GND 6 and IN2 7.
        EXPECT_EQ(layerNick(3), "IN3");
        EXPECT_EQ(layerNick(6), "GND");
        ASSERT_EQ(DbSave((dir / "after.qel").c_str(), DbSaveDesign), 1);
        const std::string before = layerListing(dir / "before.qel"), after = layerListing(dir / "after.qel");
        // Two empty or nearly empty listings would also be equal, so the first must have more than
        // 100 lines for the comparison to mean something.
        EXPECT_GT(std::count(before.begin(), before.end(), '\n'), 100) << before;
        EXPECT_EQ(after, before) << "seed " << seed;
    }
}

// A padstack with pads on the given layers, each a little larger than the one before.
int32_t padstackOn(std::initializer_list<int32_t> layers) {
    std::vector<uint8_t> thru(ThruRec::size);
    for (int32_t lev : layers) {
        uint8_t* pad = element(thru.data(), ThruRec::pads, lev);
        // The layer number is part of the size, so a copied pad reveals its source: 1005 can only
        // come from layer 5.
        setBox(pad, ThruPad::extents, {1000 + lev, 1000 + lev, 1000 + lev, 1000 + lev});
        setField(pad, ThruPad::shape, ThruShapeRound);
    }
    const int32_t id = ThruCreate();
    ThruPut(id, thru.data());
    return id;
}

// Reads the padstack into the caller's buffer and returns a pointer into it. The pointer is good
// only until the buffer is filled again, so a pad has to be checked before the next call with the
// same buffer.
const uint8_t* padOf(std::vector<uint8_t>& thru, int32_t id, int32_t lev) {
    ThruGet(id, thru.data());
    return element(thru.data(), ThruRec::pads, lev);
}

// Two designs are edited in turn. The first deletes an inner layer and checks the pads of the
// freed and the remaining layer; the second inserts a plane and checks which pad it was given.
TEST(LayerRenumbering, FreedLayersLoseTheirPadsAndNewPlanesTakeTheNearestSignalPads) {
    std::vector<uint8_t> thru(ThruRec::size);
    newDesign("FREED", 0, 2);
    // Layers 5 and 6 are IN1 and IN2 in this design, so the first padstack has a pad on the layer
    // about to go and the second has no inner pads.
    const int32_t freedStack = padstackOn({1, 2, 5, 6});
    const int32_t noInner = padstackOn({1, 2});
    ScriptedStackupHost host;
    BoxRecorder boxes;
    boxes.answers = {int(platform::MbResult::Yes)};
    ASSERT_TRUE(runEditorOnce(host, [](CLayerStackEditor& e) {
        e.view().selectedIndex = 4; // IN2 goes
        e.OnDeleteLayer();
        return true;
    }));
    // The freed layer is looked up by nickname because the edit may have given it another number.
    const int32_t freed = LevNickFind("IN2");
    EXPECT_EQ(layerFlags(freed), LevFlagNoReference20);
    EXPECT_EQ(getField(padOf(thru, freedStack, freed), ThruPad::shape), ThruShapeNone);
    // IN1 was layer 5 and is now 3, the first number after TOP and BOT.
    EXPECT_EQ(getField(padOf(thru, noInner, 3), ThruPad::shape), ThruShapeNone)
        << "IN1 was copper already: a padstack without a pad there keeps none";

    newDesign("NEWPLANE", 0, 1);
    const int32_t through = padstackOn({1, 2, 5});
    ASSERT_TRUE(runEditorOnce(host, [](CLayerStackEditor& e) {
        e.view().selectedIndex = 2; // a plane below IN1
        e.OnAddPlane();
        return true;
    }));
    // TOP, IN1 (3), the new plane (4), BOT.
    ASSERT_EQ(layerNick(4), "GND") << "the first unused layer after the copper ones";
    EXPECT_EQ(layerFlags(4), LevFlagPlane);
    const uint8_t* plane = padOf(thru, through, 4);
    EXPECT_EQ(getField(plane, ThruPad::shape), ThruShapeRound);
    // The base of 1005 shows that the pad came from IN1 and not from TOP (1001) or BOT (1002). The
    // five units are converted from the design's display unit, which newDesign sets to mils.
    EXPECT_EQ(getField(plane, ThruPad::extent(0)), 1005 + UiUnitsToBase("5", 0))
        << "IN1's pad (layer 5 before) and five units more";
    uint8_t lev[LevRec::size];
    LevGet(4, lev);
    EXPECT_STREQ(NameStr(NameId(getField(lev, LevRec::libraryName))), "PLANE");
}

// Nicknames are written straight into the layer records, so the table meets spellings that
// newDesign does not produce: lower-case bot and top, and a layer 25 called FAB.
TEST(LayerRenumbering, TheTableFindsItsTopAndBottomAndAddsTheFabColour) {
    newDesign("NAMES", 0, 0);
    uint8_t r[LevRec::size];
    LevGet(2, r);
    setField(r, LevRec::nickname, int32_t(NameCreate("bot")));
    LevPut(2, r);
    LevGet(1, r);
    setField(r, LevRec::nickname, int32_t(NameCreate("top")));
    LevPut(1, r);
    LevGet(25, r);
    setField(r, LevRec::nickname, int32_t(NameCreate("FAB")));
    LevPut(25, r);
    LogicalLayerTable table;
    table.load(GetActiveDatabase());
    EXPECT_EQ(table.find("bot")->kind, KindBottomCopper) << "BOT in any case is the bottom layer";
    EXPECT_EQ(table.find("top")->kind, KindInnerSignal) << "only TOP in capitals is the top layer";
    std::vector<int16_t> numbers;
    for (const LogicalLayer& e : table.entries())
        numbers.push_back(e.newNumber);
    // Sorted numbers must match their position plus one, which catches gaps and duplicates alike:
    // 1, 2, 2, 4 would fail at the third place.
    std::sort(numbers.begin(), numbers.end());
    for (size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], int16_t(i + 1))
            << "without a TOP layer the layers still take the numbers 1..26";
    // The table is applied twice on purpose: the second pass must find the colour rule of the
    // first and not add another.
    table.apply(GetActiveDatabase());
    table.apply(GetActiveDatabase());
    // The header is read after both passes, so colourCount covers a rule that apply added.
    DbRec h;
    DbGet(&h);
    int fabColours = 0;
    for (int32_t id = 1; id <= h.colourCount; ++id) {
        uint8_t rule[ColorRec::size];
        DbColorGet(id, rule);
        fabColours += getField(rule, ColorRec::layer) == 25 ? 1 : 0;
    }
    EXPECT_EQ(fabColours, 1);
}

} // namespace
