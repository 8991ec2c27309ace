// The stackup in the design: a stackup edited and saved reads back equal, and the stored
// record's odd cases (protection kinds, foils, layers added later, unknown layers, paste pads).
#include "stackup_fixture.h"

#include "stackup/layer_stack_editor.h"
#include "stackup/side_dialogs.h"
#include "stackup/stackup_host.h"

#include "boarddb/database.h"
#include "boarddb/ext_rec.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/stackup.h"
#include "boarddb/stackup_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"
#include "boarddb/units.h"

#include <gtest/gtest.h>

namespace {

using namespace stackup;
using namespace stackuptest;
using boarddb::getField;

// The stored texts of the active design's stackup.
std::vector<std::string> storedStackup() {
    // Sized for the largest record, since the stored one varies with its number of texts. A design
    // without a stackup gives an empty list.
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    if (getStackRecFromDB(GetActiveDatabase(), r.data()) != 1)
        return {};
    std::vector<std::string> texts;
    // The record holds name ids, not characters, so each text is looked up in the name table.
    for (int32_t i = 0; i < getField(r.data(), boarddb::ExtNames::count); ++i)
        texts.emplace_back(
            NameStr(NameId(getField(r.data(), boarddb::fieldAt<int32_t>(boarddb::ExtNames::names, i)))));
    return texts;
}

// Writes the record by hand, so a test can store texts that do not match the design's layers.
void storeStackup(const std::vector<std::string>& texts) {
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    const int32_t n = int32_t(texts.size());
    boarddb::setField(r.data(), boarddb::ExtRec::type, boarddb::StackupExtType);
    // The length is the offset just past the last name: for five texts, that of the entry with
    // index 5, which takes in the header and ids 0 to 4.
    boarddb::setField(r.data(), boarddb::ExtRec::length, uint16_t(boarddb::ExtNames::names.at(n)));
    boarddb::setField(r.data(), boarddb::ExtRec::key, boarddb::StackupExtKey);
    boarddb::setField(r.data(), boarddb::ExtNames::count, n);
    for (int32_t i = 0; i < n; ++i)
        boarddb::setField(r.data(), boarddb::fieldAt<int32_t>(boarddb::ExtNames::names, i),
                          int32_t(NameCreate(texts[size_t(i)].c_str())));
    PutExtendedRecord(r.data());
}

// What an editor shows of a design without changing it.
struct Opened {
    std::vector<std::string> stack;
    std::vector<_STACKCOMP_PROP> props;
    bool foilTop = false, foilBottom = false, maskTop = false, pasteTop = false, silkTop = false;
    int32_t via = 0, technology = 0, tolerance = 0;
    float impedance = 0, topFoil = 0, topWeight = 0;
};

// Everything is copied out inside the script, which returns false so that opening the design saves
// nothing.
Opened openAndLook() {
    ScriptedStackupHost host;
    Opened o;
    runEditorOnce(host, [&](CLayerStackEditor& e) {
        o.stack = stackOf(e);
        for (const auto& c : e.stackComp())
            o.props.push_back(c->properties());
        EditorControls& c = e.dialogControls();
        o.foilTop = c.foilTop;
        o.foilBottom = c.foilBottom;
        o.maskTop = c.maskTop.checked;
        o.pasteTop = c.pasteTop.checked;
        o.silkTop = c.silkTop.checked();
        o.via = c.viaProtection.selectedCommand();
        o.technology = c.technology.selectedCommand();
        o.tolerance = e.tolerance();
        o.impedance = e.desiredImpedance();
        o.topFoil = e.topFoilThickness();
        o.topWeight = e.topFoilWeight();
        return false;
    });
    return o;
}

// Gives SIZE_MAX for a nick that is not in the stack, so a caller that adds one to the result must
// know the nick is there.
size_t indexOf(const CLayerStackEditor& e, const std::string& nick) {
    for (size_t i = 0; i < e.stackComp().size(); ++i)
        if (e.stackComp()[i]->nickName() == nick)
            return i;
    return SIZE_MAX;
}

TEST(StackupStorage, ADesignWithoutAStackupShowsItsCopperLayersInOrder) {
    newDesign("PLAIN", 2, 0);
    const Opened o = openAndLook();
    EXPECT_EQ(o.stack,
              (std::vector<std::string>{"3:TOP", "1:Core", "6:GND", "2:Prepeg", "6:PWR", "1:Core", "5:BOT"}));
    EXPECT_EQ(o.via, ViaNone);
    EXPECT_EQ(o.technology, TechnologyCores);
    EXPECT_TRUE(storedStackup().empty()) << "looking writes nothing";
}

TEST(StackupStorage, AnEditedStackupIsReadBackEqual) {
    newDesign("ROUND", 2, 1);
    ScriptedStackupHost host;
    // Each kind of dialog has its own queue, so only the order within one queue matters, not the
    // order in which these are filled.
    host.propertyScripts.push_back([](CPropSetup& d) {
        d.dielectricMaterial = "Dry Film";
        d.thicknessField.setText("8");
        d.constantField.setText("4.2");
        return true;
    });
    host.platingScripts.push_back([](CFoilProp& d) {
        d.thicknessField.setText("1.4");
        d.weightField.setText("0.5");
        return true;
    });
    host.advancedScripts.push_back([](CAdvOption& d) {
        d.toleranceField.setText("10");
        d.impedanceField.setText("50");
        return true;
    });
    std::vector<std::string> edited;
    std::vector<_STACKCOMP_PROP> editedProps;
    ASSERT_TRUE(runEditorOnce(host, [&](CLayerStackEditor& e) {
        EditorControls& c = e.dialogControls();
        // The handler acts on the checkbox state it finds, so the state is set before the handler
        // is called. The same holds for the groups that follow.
        c.maskTop.checked = true;
        e.OnCbSmt();
        c.maskBottom.checked = true;
        c.maskBottom.material = MaterialWet;
        e.OnCbSmb();
        c.pasteTop.checked = true;
        e.OnCbSpt();
        c.silkTop.click();
        e.OnCbSst();
        c.silkBottom.click();
        e.OnCbSsb();
        c.viaProtection.choose(ViaTent);
        e.OnViaProtectionChanged();
        c.foilTop = true;
        e.OnCbTopfoil();
        // The plating dialog opened here also sets the top foil's values: 1.4 and 0.5 are stored
        // for the top, while the unchecked bottom foil is stored as zeros.
        e.OnBotFoilProp();
        e.OnClickAdvanced();
        // Found by nick because the silkscreen, paste and mask above have moved TOP down to 3. One
        // further is the prepreg at 4, whose properties the first script changes.
        e.view().selectedIndex = int32_t(indexOf(e, "TOP") + 1);
        e.OnClickProperties();
        edited = stackOf(e);
        for (const auto& comp : e.stackComp())
            editedProps.push_back(comp->properties());
        return true;
    }));
    EXPECT_EQ(edited,
              (std::vector<std::string>{"11:SST", "9:SPT", "7:SMT", "3:TOP", "2:Prepeg", "6:GND", "1:Core",
                                        "6:PWR", "2:Prepeg", "4:IN1", "1:Core", "5:BOT", "8:SMB", "12:SSB"}))
        << "with the top foil on the dielectrics start with a prepreg";
    // The extra text is the header in front of the components: 14 components give 15 texts.
    ASSERT_EQ(storedStackup().size(), edited.size() + 1);
    // The header carries, among others, the board thickness 17.4, the impedance 50, the tolerance
    // 10 and the top foil's thickness and weight.
    EXPECT_EQ(storedStackup()[0], "0,17.400000,50.000000,10,1.400000,0.50,0.000000,0.00,4,0");

    const Opened o = openAndLook();
    EXPECT_EQ(o.stack, edited);
    ASSERT_EQ(o.props.size(), editedProps.size());
    for (size_t i = 0; i < editedProps.size(); ++i) {
        // Silkscreens and pastes keep only what their texts hold.
        EXPECT_EQ(storageText(o.props[i]), storageText(editedProps[i])) << i;
    }
    // Position 4 is the prepreg under TOP and 12 is the bottom mask SMB, counted in the list
    // expected above.
    EXPECT_EQ(o.props[4].material, "Dry Film");
    EXPECT_FLOAT_EQ(o.props[4].thickness, 8);
    EXPECT_FLOAT_EQ(o.props[4].thirdValue, 4.2f);
    EXPECT_EQ(o.props[12].material, "Wet");
    EXPECT_EQ(o.via, ViaCap) << "every protection but None is stored as one value, read as Cap";
    EXPECT_TRUE(o.foilTop);
    EXPECT_TRUE(o.maskTop && o.pasteTop && o.silkTop);
    EXPECT_EQ(o.tolerance, 10);
    EXPECT_FLOAT_EQ(o.impedance, 50);
    EXPECT_FLOAT_EQ(o.topFoil, 1.4f);
}

TEST(StackupStorage, AnUncheckedFoilIsStoredAsNone) {
    newDesign("FOIL", 0, 0);
    ScriptedStackupHost host;
    host.platingScripts.push_back([](CFoilProp& d) {
        d.thicknessField.setText("2");
        return true;
    });
    // The foil is switched on so that its thickness of 2 can be set, then off again. The entered
    // value must not reach the stored header.
    ASSERT_TRUE(runEditorOnce(host, [](CLayerStackEditor& e) {
        e.dialogControls().foilTop = true;
        e.OnCbTopfoil();
        e.OnBotFoilProp();
        e.dialogControls().foilTop = false;
        e.OnCbTopfoil();
        EXPECT_FALSE(e.dialogControls().platingEnabled);
        EXPECT_EQ(e.stackComp()[1]->kind(), KindCore) << "both foils off: the first dielectric is a core";
        return true;
    }));
    // These 40 characters run from the leading 0 into the bottom foil's thickness, so both the top
    // foil's thickness and its weight are seen to be zero.
    EXPECT_EQ(storedStackup()[0].substr(0, 40), "0,3.000000,0.000000,0,0.000000,0.00,0.00");
    EXPECT_FALSE(openAndLook().foilTop);
}

TEST(StackupStorage, ALayerAddedAfterTheSaveComesJustAboveTheBottomLayer) {
    newDesign("LATER", 0, 1);
    ScriptedStackupHost host;
    // Saved first, so that the stored stackup knows only IN1 between the outer layers.
    ASSERT_TRUE(runEditorOnce(host, [](CLayerStackEditor&) { return true; }));
    uint8_t r[boarddb::LevRec::size];
    LevGet(6, r);
    // Switches IN2 on in the layer table directly, behind the stored stackup's back. The editor
    // has to notice the difference when it opens, and the added dielectric continues the Core and
    // Prepeg alternation.
    boarddb::setField(r, boarddb::LevRec::flags, boarddb::LevFlagRouting);
    LevPut(6, r);
    EXPECT_EQ(openAndLook().stack,
              (std::vector<std::string>{"3:TOP", "1:Core", "4:IN1", "2:Prepeg", "4:IN2", "1:Core", "5:BOT"}));
}

TEST(StackupStorage, CopperTextsOfUnknownLayersGiveWayToTheLayerTable) {
    newDesign("UNKNOWN", 0, 1);
    // In a component text the first field is the kind and the second the nick. XTOP, the empty
    // nick and NOPE match no layer of the design, so the kinds 3, 4 and 5 alone do not save these
    // texts.
    storeStackup({"0,3.0,0,0,0,0,0,0,0,0", "3,XTOP,Copper,1.000000,0.000000,0",
                  "1,Core,FR-4,7.000000,4.000000,0.000000", "4,,Copper,1.000000,0.000000,0",
                  "5,NOPE,Copper,1.000000,0.000000,0"});
    EXPECT_EQ(openAndLook().stack,
              (std::vector<std::string>{"3:TOP", "1:Core", "4:IN1", "2:Prepeg", "5:BOT"}));
}

// The second save changes nothing in the editor and must give the same pad. Sizing from the
// previous paste pad would add the oversize again each time.
TEST(StackupStorage, PastePadsAreSizedFromTheCopperPadsAtEverySave) {
    newDesign("PASTE", 0, 0);
    const int32_t id = ThruCreate();
    std::vector<uint8_t> thru(boarddb::ThruRec::size);
    // The pads are indexed by layer number, and 1 is the top copper layer.
    uint8_t* top = boarddb::element(thru.data(), boarddb::ThruRec::pads, 1);
    boarddb::setBox(top, boarddb::ThruPad::extents, {1800, 1800, 1800, 1800});
    boarddb::setField(top, boarddb::ThruPad::shape, boarddb::ThruShapeRound);
    const int32_t spt = LevNickFind("SPT");
    uint8_t* paste = boarddb::element(thru.data(), boarddb::ThruRec::pads, spt);
    // Starts at 1000, different from the copper pad's 1800, so a save that leaves the paste pad
    // alone is noticed.
    boarddb::setBox(paste, boarddb::ThruPad::extents, {1000, 1000, 1000, 1000});
    boarddb::setField(paste, boarddb::ThruPad::shape, boarddb::ThruShapeRound);
    ThruPut(id, thru.data());
    for (int round = 0; round < 2; ++round) {
        ScriptedStackupHost host;
        ASSERT_TRUE(runEditorOnce(host, [&](CLayerStackEditor& e) {
            if (round == 0) {
                PasteGroup& g = e.dialogControls().pasteTop;
                // The oversize is for the whole pad, while an extent covers one side from the
                // centre. Entering 4 therefore adds 2 to each extent, giving 1800 plus 2 units in
                // both rounds.
                g.oversize.setText("4");
                g.checked = true;
                e.OnCbSpt();
            }
            return true;
        }));
        ThruGet(id, thru.data());
        const uint8_t* pad = boarddb::element(thru.data(), boarddb::ThruRec::pads, spt);
        EXPECT_EQ(getField(pad, boarddb::ThruPad::extent(0)), 1800 + UiUnitsToBase("2", 0))
            << "save " << round;
    }
}

} // namespace
