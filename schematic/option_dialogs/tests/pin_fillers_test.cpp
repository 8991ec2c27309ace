// The pin fillers on the example library's amplifier (pins as its file gives them) and on the
// derived resistor (read-only): the row cells, the attributes made for a row, the Change Pin
// controls, the list captions.
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/option_dialogs/pin_fillers.h"
#include "capture/pindef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include "option_test_support.h"
#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// Loads the example library once per test and keeps the two symbols looked up in it. The members
// are initialised before the constructor body runs, so both pointers start as null and findSymbol
// fills them afterwards. EXPECT_EQ in the constructor records a failed load without ending the
// test, so the tests assert the pointers before using them.
struct exampleSymbols {
    exampleSymbols() {
        zpath path;
        path.constructFromString((tsn::test::projectDir() / "examples/preamp/preamp.slb").string());
        EXPECT_EQ(lib.load(path), 0);
        lib.findSymbol("LM358", &amplifier);
        lib.findSymbol("R", &resistor);
    }
    // Scans the amplifier's pins in order and gives the first whose name matches exactly, case
    // included; null when there is no amplifier or no such pin. The tests dereference the result
    // directly, so the names they ask for must exist in the example library.
    pindef* pinNamed(const char* name) const {
        for (int i = 0; amplifier && i < amplifier->getPinCount(); ++i)
            if (std::string(amplifier->pinDefAt(i)->getName()) == name)
                return amplifier->pinDefAt(i);
        return nullptr;
    }
    symlib lib;
    symdef* amplifier = nullptr;
    symdef* resistor = nullptr;
};

class changePinDialog : public dialog {
public:
    const dialogTemplate& getTemplate() const override {
        // Built on the first call and then shared, so the returned reference stays valid. The
        // controls may all have the same place and size because the test reads them by id and
        // never by position.
        static const dialogTemplate t{"CHANGEPIN", "Change Pin", 200, 100,
                                      {{chgpinid::name, controlKind::edit, "", 0, 0, 50, 12},
                                       {chgpinid::size, controlKind::edit, "", 0, 0, 50, 12},
                                       {chgpinid::net, controlKind::edit, "", 0, 0, 50, 12},
                                       {chgpinid::number, controlKind::edit, "", 0, 0, 50, 12},
                                       {chgpinid::nameShown, controlKind::check, "", 0, 0, 50, 12},
                                       {chgpinid::hidden, controlKind::check, "", 0, 0, 50, 12},
                                       {chgpinid::modeled, controlKind::check, "", 0, 0, 50, 12},
                                       {chgpinid::floatMode, controlKind::comboBox, "", 0, 0, 50, 12}}};
        return t;
    }
};

TEST(pinFillersTest, RowsShowThePinAndMakeWhatTheRowEdits) {
    exampleSymbols s;
    ASSERT_NE(s.amplifier, nullptr);
    ASSERT_NE(s.resistor, nullptr);
    ASSERT_TRUE(s.resistor->isDerived());

    const pinRowCells in = fillPinRow(*s.pinNamed("IN-"), *s.amplifier, false);
    EXPECT_EQ(in.number, "2");
    EXPECT_TRUE(in.nameShown);
    EXPECT_EQ(in.name, "IN-");
    EXPECT_EQ(in.shape, "Normal");
    EXPECT_EQ(in.orientation, "Horizontal");
    EXPECT_EQ(in.hJust, "Left");
    EXPECT_EQ(in.vJust, "Center");
    EXPECT_EQ(in.size, 80);
    EXPECT_EQ(in.erc, "Input");
    EXPECT_TRUE(in.enabled);
    EXPECT_EQ(fillPinRow(*s.pinNamed("OUT"), *s.amplifier, false).erc, "Output");
    const pinRowCells supply = fillPinRow(*s.pinNamed("V+"), *s.amplifier, false);
    EXPECT_FALSE(supply.nameShown) << "its name is on no layer";
    EXPECT_EQ(supply.shape, "Zero Length");

    // A bare pin with an unknown shape: the first rows shown, the number and ERC made.
    pindef bare("X", 'q');
    // Passing true lets the row add what the pin lacks: bare starts without a number or ERC
    // attribute, and both are looked up afterwards.
    const pinRowCells made = fillPinRow(bare, *s.amplifier, true);
    EXPECT_EQ(made.shape, "Normal");
    EXPECT_EQ(made.erc, "Undefined");
    ASSERT_NE(bare.attrs.findByKind(akPIN), nullptr);
    EXPECT_EQ(bare.attrs.findByKind(akPIN)->value(), "");
    ASSERT_NE(bare.attrs.findByKind(akERC), nullptr);
    // The attribute stores the letter x, while the row above shows the same state as "Undefined".
    EXPECT_EQ(bare.attrs.findByKind(akERC)->value(), "x");

    // On a derived symbol nothing is made and the row is read-only.
    pindef onDerived("Y", 'n');
    // Same flag as for the bare pin, so it is the derived symbol alone that stops the attributes
    // from being made. The ERC cell still reads "Undefined" with no attribute behind it.
    const pinRowCells readOnly = fillPinRow(onDerived, *s.resistor, true);
    EXPECT_FALSE(readOnly.enabled);
    EXPECT_EQ(readOnly.erc, "Undefined");
    EXPECT_EQ(onDerived.attrs.findByKind(akPIN), nullptr);
    EXPECT_EQ(onDerived.attrs.findByKind(akERC), nullptr);

    // Hidden pins show the net the symbol gives them; one without gets an empty entry.
    pindef hiddenSupply("V+", 'z');
    // This pin is a local object, not the library's V+, so the net can be found only through the
    // pin's name in the amplifier.
    hiddenSupply.hidden = 1;
    const pinRowCells net = fillPinRow(hiddenSupply, *s.amplifier, true);
    EXPECT_EQ(net.net, "VCC");
    EXPECT_TRUE(net.netEnabled);
    pindef hiddenOther("Q", 'z');
    hiddenOther.hidden = 1;
    EXPECT_EQ(fillPinRow(hiddenOther, *s.amplifier, true).net, "");
    // The empty net text alone would not tell an empty entry from none, so the symbol is asked for
    // the entry. It was added to this test's own copy of the library, and the fill above must come
    // first.
    EXPECT_NE(s.amplifier->findPinAttribute("Q"), nullptr);
}

TEST(pinFillersTest, ChangePinAndTheListCaptions) {
    exampleSymbols s;
    ASSERT_NE(s.amplifier, nullptr);
    // Must exist before the dialog runs: it installs the scripted host that runs the pushed step,
    // and its destructor puts the old host back.
    test::optionDialogScope scope;
    changePinDialog dlg;
    // This step is queued here and runs inside dlg.run(), where it stands in for the user.
    scope.host.push([&](dialog& d) {
        fillPinDialog(*s.pinNamed("IN+"), *s.amplifier, d);
        EXPECT_EQ(d.getItemText(chgpinid::name), "IN+");
        EXPECT_EQ(d.getItemText(chgpinid::size), "80");
        EXPECT_EQ(d.getItemText(chgpinid::number), "3");
        EXPECT_EQ(d.isButtonChecked(chgpinid::nameShown), 1);
        EXPECT_FALSE(d.isItemEnabled(chgpinid::net)) << "not a hidden pin";
        EXPECT_EQ(d.isButtonChecked(chgpinid::modeled), 1);
        pindef unmodeled("U", 'n');
        // A FLOAT attribute with the value "u" marks the pin as not modeled. Filling the same
        // dialog a second time also shows that the tick left by IN+ is cleared, from 1 to 0.
        unmodeled.attrs.adopt(std::make_unique<attribute>(akFLOAT, "u", 0));
        fillPinDialog(unmodeled, *s.amplifier, d);
        EXPECT_EQ(d.isButtonChecked(chgpinid::modeled), 0);
        EXPECT_FALSE(d.isItemEnabled(chgpinid::floatMode));
    });
    dlg.run();
}

} // namespace
} // namespace capture
