// The "Jumpers" dialog: no jumper layer gives the message and no dialog; the five jumper types
// and the directions reach the jumper layer in one level, a length 0 and a footprint "-" stand
// for none; a refused length writes nothing; Cancel discards the level it opened.
#include "dialogs_fixture.h"

#include "pcb/board_edit/jumpers.h"
#include "pcb/dialogs/jumper_setup.h"
#include "pcb/dialogs/print_plot.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

namespace {

using namespace pcb::dialogs;
using namespace boarddb;

class JumperSetupTest : public dialogstest::BoardFixture {
protected:
    static int16_t layerFlags(int layer) {
        uint8_t r[LevRec::size] = {};
        LevGet(layer, r);
        return getField(r, LevRec::flags);
    }
    static void setLayerFlags(int layer, int16_t flags) {
        uint8_t r[LevRec::size] = {};
        LevGet(layer, r);
        setField(r, LevRec::flags, flags);
        LevPut(layer, r);
    }
    // The stored jumper type n of a layer: {length, footprint name}; {-1, ""} when none.
    static std::pair<int32_t, std::string> jumperType(int layer, int n) {
        uint8_t a[AttrRec::size] = {};
        if (!AttrGet(AttrKeyJumperLength, DbKind::Lev, layer, n, a))
            return {-1, ""};
        const int32_t name = getField(a, AttrRec::text);
        return {getField(a, AttrRec::number), name ? NameStr(NameId(name)) : ""};
    }
    int run(ScriptedLayoutDialogHost::Script script) {
        host.scripts.push_back(std::move(script));
        return JumperSetupRun(host);
    }
    ScriptedLayoutDialogHost host;
};

TEST_F(JumperSetupTest, WithoutAJumperLayerTheDesignerIsToldAndNoDialogOpens) {
    DbRec h{};
    DbGet(&h);
    for (int l = 1; l <= h.layerCount; ++l)
        ASSERT_FALSE(layerFlags(l) & LevFlagJumper) << l;
    EXPECT_EQ(run([](LayoutDialog& d) { return press(d, IdOk); }), -1);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Please designate a jumper layer, then continue setup."});
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(AltGetDepth(), 0);
}

TEST_F(JumperSetupTest, TypesAndDirectionsReachTheJumperLayerAndARefusedLengthWritesNothing) {
    const int layer = 2;
    setLayerFlags(layer, int16_t(layerFlags(layer) | LevFlagJumper));
    pcb::jumperPrefix().clear();
    // A refused length, then Cancel: nothing written, the level discarded.
    EXPECT_EQ(run([](LayoutDialog& d) {
                  EXPECT_EQ(d.controls.text(JpPrefix), "W");
                  d.controls.setText(jumperLengthControl(0), "100");
                  d.controls.setText(jumperLengthControl(3), "long");
                  EXPECT_EQ(press(d, IdOk), 0);
                  d.controls.setText(jumperLengthControl(3), "-5");
                  EXPECT_EQ(press(d, IdOk), 0);
                  return press(d, IdCancel);
              }),
              0);
    EXPECT_EQ(host.messages, (std::vector<std::string>{dialogText(57297), dialogText(57297)}));
    EXPECT_EQ(jumperType(layer, 1).first, -1);
    EXPECT_EQ(AltGetDepth(), 0);

    EXPECT_EQ(run([](LayoutDialog& d) {
                  d.controls.setText(JpPrefix, "");
                  d.controls[JpDirections].selected = 2; // vertical only
                  d.controls.setText(jumperLengthControl(0), "100");
                  d.controls.setText(jumperFootprintControl(0), "jmp100");
                  d.controls.setText(jumperLengthControl(1), "0");
                  d.controls.setText(jumperFootprintControl(1), "-");
                  d.controls.setText(jumperLengthControl(4), "250");
                  return press(d, IdOk);
              }),
              1);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(pcb::jumperPrefix(), "W");
    EXPECT_EQ(layerFlags(layer) & 0x300, 0x100);
    EXPECT_EQ(jumperType(layer, 1), (std::pair<int32_t, std::string>{UiUnitsToBase("100", 0), "JMP100"}));
    // Length 0 and no footprint: disabled (the store keeps no attribute without a value).
    EXPECT_LE(jumperType(layer, 2).first, 0);
    EXPECT_EQ(jumperType(layer, 2).second, "");
    EXPECT_EQ(jumperType(layer, 5).first, UiUnitsToBase("250", 0));
    // Shown again as stored; a new prefix is kept.
    EXPECT_EQ(run([](LayoutDialog& d) {
                  EXPECT_EQ(d.controls.at(JpDirections).selected, 2);
                  EXPECT_EQ(d.controls.text(jumperFootprintControl(0)), "JMP100");
                  EXPECT_EQ(d.controls.text(jumperFootprintControl(1)), "-");
                  d.controls.setText(JpPrefix, "JP");
                  return press(d, IdOk);
              }),
              1);
    EXPECT_EQ(pcb::jumperPrefix(), "JP");
    EXPECT_EQ(jumperType(layer, 1).first, UiUnitsToBase("100", 0));
}

} // namespace
