/*
 * Checks how a part answers for its pins: the name shown for a pin, finding a pin by point or
 * name, bus ranges, attributes held by the pin, and the drag image. The tests build a symbol, bind
 * a part to it and ask the part, so an answer may come from the pin definition, from the part's
 * own attributes or from the pin instance. Where drawing matters, a recording environment is made
 * current first and its list of calls is cleared just before the step under test.
 */
#include "capture/display_layer.h"
#include "capture/part.h"
#include "capture/pin_inst.h"
#include "capture/recording_draw_env.h"

#include "item_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace capture {
namespace {

using test::addSymbol;
using test::itemFixture;

class ModelItemsPins : public ::testing::Test, protected itemFixture {};

TEST_F(ModelItemsPins, DisplayNamePrefersTheSwappedNumberThenThePartsPinAttribute) {
    symdef* sym = addSymbol(symbols, "IC", 's', {"IN", "OUT"}, {{akREFDES, "U?"}});
    sym->pinDefAt(0)->attrs.append(new attribute(akPIN, "7", 13));
    part p("IC", sym);
    EXPECT_STREQ(p.pinDisplayName(0), "7") << "the pin definition's PIN value";
    EXPECT_EQ(p.pinDisplayName(1), nullptr);

    // The attribute is keyed by the pin's name, not by its index: "pin(IN)" speaks for pin 0
    // because that pin's definition is called IN.
    p.attrs->append(new attribute("pin(IN)", ""));
    EXPECT_STREQ(p.pinDisplayName(0), "7") << "an empty pin attribute is ignored";
    p.findOwnAttribute("pin(IN)")->setValue("12");
    EXPECT_STREQ(p.pinDisplayName(0), "12");

    // Three sources now compete for pin 0: the instance's "3" wins over the part's "12", which in
    // turn won over the definition's "7".
    p.pinAt(0)->setPinNumber("3");
    EXPECT_STREQ(p.pinDisplayName(0), "3") << "a placed part shows its packaged number first";
    EXPECT_EQ(p.pinDisplayName(5), nullptr);
}

TEST_F(ModelItemsPins, StarPinsNameTheirRange) {
    symdef* sym = addSymbol(symbols, "BUSPART", 's', {"*CLK", "*A4", "D"}, {});
    part p("BUSPART", sym);
    char buffer[32];
    // "*CLK" carries no digit and comes back as "CLK0", while "*A4" keeps its own number. A name
    // without the star, such as "D", gives null.
    ASSERT_NE(p.pinRange(0, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "CLK0");
    ASSERT_NE(p.pinRange(1, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "A4");
    EXPECT_EQ(p.pinRange(2, buffer, sizeof buffer), nullptr);
}

TEST_F(ModelItemsPins, PinsAreFoundByPointAndNameButNotWhenImplicit) {
    symdef* sym = addSymbol(symbols, "GATE", 's', {"A", "VCC"}, {});
    sym->pinDefAt(1)->implicit = true;
    part p("GATE", sym);
    p.moveBy(zpoint{100, 50});
    int index = -1;
    EXPECT_EQ(p.pinAtPoint(zpoint{100, 50}, &index), p.pinAt(0));
    EXPECT_EQ(index, 0);
    // Both calls ask about the same point: pinAtPoint passes over the implicit pin there, while
    // hasPinAt still counts it.
    EXPECT_EQ(p.pinAtPoint(zpoint{110, 50}, &index), nullptr) << "implicit pins take no connections";
    EXPECT_EQ(p.hasPinAt(110, 50), 1);
    EXPECT_EQ(p.findPin("vcc"), p.pinAt(1));
    int flag = 0;
    EXPECT_STREQ(p.getPinName(1, &flag), "VCC");
    EXPECT_EQ(flag, 1);
}

TEST_F(ModelItemsPins, TurningFitsOnlyWhenTheBoxStaysOnThePage) {
    part p("R", resistor); // 40 x 20 body at the origin
    // The box spans 0..40 by 0..20, so a quarter turn either way gives one axis a negative range.
    // An offset of 100 on both axes keeps the smallest coordinate at 60 or more.
    EXPECT_EQ(p.rotateFits(nullptr, nullptr), 0) << "a quarter turn about the origin leaves the page";
    const zpoint offset{100, 100};
    EXPECT_EQ(p.rotateFits(nullptr, &offset), 1);
    EXPECT_EQ(p.mirrorFits(nullptr, nullptr), 0);
    EXPECT_EQ(p.mirrorFits(nullptr, &offset), 1);
    part unbound("X", nullptr);
    EXPECT_EQ(unbound.rotateFits(nullptr, nullptr), 1);
}

TEST_F(ModelItemsPins, ProgrammableLogicPartsAreKnownByImplementationOrView) {
    symdef* plain = addSymbol(symbols, "PAL", 's', {}, {{akIMPL, "ZELVO"}});
    symdef* viewed = addSymbol(symbols, "PLD", 's', {}, {});
    viewed->setDefaultView("logic.dsl");
    viewed->setView("SIM", "model.sch");
    part byImpl("PAL", plain), byView("PLD", viewed);
    EXPECT_EQ(byImpl.isPldPart("ZELVO", nullptr), 1);
    EXPECT_EQ(byImpl.isPldPart("OTHER", nullptr), 0);
    // This symbol has no implementation attribute, so the answer rests on the view's file: a null
    // view name looks at DEFAULT, which is logic.dsl, whereas SIM names model.sch and gives 0.
    EXPECT_EQ(byView.isPldPart("ZELVO", nullptr), 1) << "the DEFAULT view names a DSL file";
    EXPECT_EQ(byView.isPldPart("ZELVO", "SIM"), 0);
}

TEST_F(ModelItemsPins, PinAttributeSlotsWorkOnThePinInstance) {
    recordingDrawenv env;
    currentDrawenv scope(&env);
    part* p = new part("R", resistor, "h", 100, 50, 7, pg);
    p->addToPage(pg, nullptr);
    attribute plain("NOTE", "abc");
    attribute voltage("V", "5");
    voltage.savedValueLayer = voltage.valueLayer = 33;
    p->setPinAttribute(0, plain);
    p->setPinAttribute(0, voltage);
    pinInst* pin = p->pinAt(0);
    attribute* note = pin->findByName("NOTE");
    attribute* volts = pin->findByName("V");
    ASSERT_NE(note, nullptr);
    ASSERT_NE(volts, nullptr);

    const zpoint before = note->origin;
    // The two numbers are offsets, not a target position, in spite of the method's name.
    p->pinMoveAttributeTo(pin, note, 5, -3);
    EXPECT_EQ(note->origin, (zpoint{before.x + 5, before.y - 3}));

    // The return value tells the two cases apart: the hidden attribute is handed back with its
    // value layer set to 0, the plain one yields null. After that the test looks NOTE up by name
    // and no longer touches the old pointer.
    EXPECT_EQ(p->pinRemoveAttribute(pin, volts, pg, 0), volts) << "a simulation result is only hidden";
    EXPECT_EQ(volts->valueLayer, 0);
    EXPECT_EQ(p->pinRemoveAttribute(pin, note, pg, 0), nullptr);
    EXPECT_EQ(pin->findByName("NOTE"), nullptr);

    // Drops what was recorded so far, so that the first invalidation found below does not stem
    // from the set-up above.
    env.clear();
    p->invalidateExtent();
    zbox extent;
    p->getExtent(&extent);
    extent.normalize();
    extent.inflate(3);
    // The symbol's extent measures its texts first, so the invalidation need not be the first call.
    const std::vector<std::string> invalidations = env.callsStartingWith("invalidate");
    ASSERT_FALSE(invalidations.empty());
    EXPECT_EQ(invalidations.front(), "invalidate " + std::to_string(extent.x1) + " " +
                                         std::to_string(extent.y1) + " " + std::to_string(extent.x2) + " " +
                                         std::to_string(extent.y2));
}

TEST_F(ModelItemsPins, PinUnderAPointFollowsTheTurnAndMirrorOfThePart) {
    for (const char* orientation : {"h", "v", "u", "d", "H", "V", "U", "D"}) {
        part p("R", resistor, orientation, 200, 100, 3, nullptr);
        p.updatePinPoints();
        for (int i = 0; i < p.pinCount(); ++i) {
            const pinInst* pin = p.pinAtConst(i);
            schitem* item = nullptr;
            pindef* found = nullptr;
            // The probe is one unit off the pin on both axes, within the tolerance of 2, so it
            // needs the pin points that updatePinPoints has just worked out for this orientation.
            EXPECT_EQ(p.hitTestPins(zpoint{pin->x + 1, pin->y - 1}, 2, &item, &found, 1, nullptr, nullptr), 1)
                << orientation << " pin " << i;
            EXPECT_EQ(found, resistor->pinDefAt(i)) << orientation << " pin " << i;
            EXPECT_EQ(item, &p);
            EXPECT_EQ(p.hitTestPins(zpoint{pin->x, pin->y}, 2, &item, &found, 0, nullptr, nullptr), 0)
                << "the flag 0 asks for nothing";
        }
        schitem* item = nullptr;
        pindef* found = nullptr;
        EXPECT_EQ(p.hitTestPins(zpoint{0, 0}, 2, &item, &found, 1, nullptr, nullptr), 0) << orientation;
    }
}

// A part's drag image: selected, its symbol in the selection colour; at rest, the colour of the
// symbols' layer; monochrome, only the inverted box.
TEST_F(ModelItemsPins, DragImageDrawsTheSymbolOnItsTypeLayer) {
    const colorref selection = layerTable::instance().getLayer(LAYER_SELECTION).info.LineColor;
    const colorref symbolsColour = layerTable::instance().getLayer(LAYER_SYMBOLS).info.LineColor;
    ASSERT_NE(selection, symbolsColour);
    recordingDrawenv env;
    currentDrawenv scope(&env);
    part* p = new part("R", resistor, "h", 100, 50, 7, pg);
    p->addToPage(pg, nullptr);
    const struct {
        int flag;
        bool monochrome;
        colorref colour;
    } cases[] = {{1, false, selection}, {0, false, symbolsColour}, {1, true, 0}};
    for (const auto& c : cases) {
        env.monochrome = c.monochrome;
        env.clear();
        p->drawDragImageFor(c.flag);
        const std::vector<std::string> colours = env.callsStartingWith("color ");
        if (c.monochrome) {
            // The message is evaluated only when the check fails, that is when there is a colour,
            // so front() is never called on an empty list.
            EXPECT_TRUE(colours.empty()) << colours.front();
            EXPECT_FALSE(env.callsStartingWith("rect").empty());
            continue;
        }
        ASSERT_FALSE(colours.empty()) << c.flag;
        EXPECT_EQ(colours.front(), "color " + std::to_string(c.colour)) << c.flag;
    }
}

} // namespace
} // namespace capture
