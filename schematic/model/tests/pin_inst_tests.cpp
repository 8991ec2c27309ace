#include "capture/pin_inst.h"
#include "capture/pindef.h"

#include "primitives_test_support.h"

#include <capture/error_reporter.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

class PinInstances : public testing::primitivesTest {
protected:
    // A pin at the symbol's origin, 30 long (a long pin), pointing to the body by the
    // direction letter.
    static std::unique_ptr<pindef> pin(char direction) {
        auto def = std::make_unique<pindef>("A1", 'r');
        def->orientation = direction;
        return def;
    }
    const zpoint symbolOrigin{0, 0};
    pinPlacement at{{100, 100}, &symbolOrigin, 0, false};
};

TEST_F(PinInstances, PinStyleChecksThePinsAndTheNameTextsOrientation) {
    struct row {
        char given, stored;
    };
    for (const row r : {row{'v', 'v'}, row{'d', 'd'}, row{'u', 'u'}, row{'x', 'h'}, row{'V', 'h'}}) {
        pindef def("CLK", 'l');
        def.setPinStyle('c', r.given, {20, -10}, 2, {25, -14}, r.given, 'r', 't', 80);
        EXPECT_EQ(def.orientation, r.stored) << r.given;
        EXPECT_EQ(def.nameText.orientation, r.stored) << r.given;
        EXPECT_EQ(def.shape, 'c');
        EXPECT_EQ(def.pos, (zpoint{20, -10}));
        EXPECT_EQ(def.nameText.origin, (zpoint{25, -14}));
        EXPECT_EQ(def.nameText.layer, 2);
        EXPECT_EQ(def.nameText.hJust, 'r');
        EXPECT_EQ(def.nameText.vJust, 't');
        EXPECT_EQ(def.nameText.size, 80);
        EXPECT_STREQ(def.getName(), "CLK") << "the name stays";
    }
}

TEST_F(PinInstances, BindingCopiesTheUsersPinAttributes) {
    auto def = pin('h');
    def->attrs.append(new attribute("PIN", "1"));
    def->attrs.append(new attribute("erc", "i"));
    def->attrs.append(new attribute("USER", "x"));
    pinInst p;
    p.bindToPin(def.get());
    ASSERT_NE(p.attributes(), nullptr);
    ASSERT_EQ(p.attributes()->count(), 1);
    EXPECT_STREQ(p.attributes()->at(0)->name(), "USER");
    EXPECT_NE(p.attributes()->at(0), def->attrs.at(2));
    EXPECT_STREQ(p.pinName(), "A1");
    EXPECT_STREQ(pinInst().pinName(), "");

    p.setPinNumber("A1");
    p.setPinNumber("a1");
    EXPECT_STREQ(p.pinNumber(), "A1");
    p.setPinNumber(nullptr);
    EXPECT_EQ(p.pinNumber(), nullptr);
}

TEST_F(PinInstances, AttributesArePlacedAtThePinsInnerEnd) {
    struct placeCase {
        char direction;
        char hJust, vJust;
        zpoint inner;
    } const cases[] = {
        {'u', 'l', 'n', {70, 100}},
        {'h', 'r', 'n', {130, 100}},
        {'v', 'l', 't', {100, 70}},
        {'d', 'l', 'n', {100, 130}},
    };
    for (const auto& c : cases) {
        auto def = pin(c.direction);
        pinInst p;
        p.bindToPin(def.get());
        p.x = 100;
        p.y = 100;
        attribute v("V", "5");
        p.setAttribute(v, at);
        attribute* placed = p.findByName("v");
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->hJust, c.hJust) << c.direction;
        EXPECT_EQ(placed->vJust, c.vJust) << c.direction;
        EXPECT_EQ(placed->origin, c.inner) << c.direction;
        attribute again("v", "6");
        p.setAttribute(again, at);
        EXPECT_EQ(p.attributes()->count(), 1);
        EXPECT_EQ(placed->value(), "6");
    }
}

TEST_F(PinInstances, SimulationResultsAreHiddenOthersDeleted) {
    pinInst p;
    attribute sim("VOLT", "1.2");
    sim.setLayers(LAYER_SIM_VOLTAGES, 0);
    attribute user("USER", "x");
    p.addAttributeCopy(sim);
    p.addAttributeCopy(user);
    attribute* s = p.findByName("VOLT");
    EXPECT_EQ(p.removeAttribute(s), 0);
    EXPECT_EQ(p.attributes()->count(), 2);
    EXPECT_EQ(s->valueLayer, 0);
    EXPECT_EQ(s->savedValueLayer, LAYER_SIM_VOLTAGES);
    p.removeAttribute(p.findByName("USER"));
    EXPECT_EQ(p.attributes()->count(), 1);

    int32_t state = -1;
    p.addAttributeCopy(sim);
    EXPECT_EQ(p.countLayerAttributes(LAYER_SIM_VOLTAGES, state), 2);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(p.showLayerAttributes(LAYER_SIM_VOLTAGES, true), 1);
    state = -1;
    p.countLayerAttributes(LAYER_SIM_VOLTAGES, state);
    EXPECT_EQ(state, 1);
}

TEST_F(PinInstances, SimulationValuesDrawWithTheSpareLayer) {
    pinInst p;
    attribute sim("VOLT", "1.2");
    sim.setLayers(LAYER_SIM_VOLTAGES, 0);
    p.addAttributeCopy(sim);
    attribute* s = p.findByName("VOLT");

    displayLayer spare = layerAt(LAYER_OBSOLETE_SIM_CURRENT);
    EXPECT_EQ(spare.info.FontName, layerAt(LAYER_SIM_VOLTAGES).info.FontName);
    p.drawAttribute(*s, at, nullptr, true);
    EXPECT_FALSE(layerTable::instance().isChanged(LAYER_OBSOLETE_SIM_CURRENT));
    // Drawn in the spare layer's colours: white text on its blue fill.
    EXPECT_EQ(env.callsStartingWith("text "),
              (std::vector<std::string>{"text \"1.2\" 0 0 100 ln 0 bg 16711680"}));
    EXPECT_EQ(env.callsStartingWith("color ").front(), "color 16777215");

    displayLayer voltages = layerAt(LAYER_SIM_VOLTAGES);
    voltages.info.FontName = "Courier";
    layerTable::instance().setLayer(LAYER_SIM_VOLTAGES, voltages);
    p.drawAttribute(*s, at, nullptr, true);
    EXPECT_TRUE(layerTable::instance().isChanged(LAYER_OBSOLETE_SIM_CURRENT));
    EXPECT_EQ(layerAt(LAYER_OBSOLETE_SIM_CURRENT).info.FontName, "Courier");
    EXPECT_EQ(s->valueLayer, LAYER_SIM_VOLTAGES);
    EXPECT_EQ(s->savedValueLayer, LAYER_SIM_VOLTAGES);
}

TEST_F(PinInstances, CopyAndAttributeHits) {
    auto def = pin('u');
    pinInst p;
    p.bindToPin(def.get());
    p.x = 100;
    p.y = 100;
    p.setPinNumber("7");
    attribute near("NEAR", "1");
    near.setLayers(13, 0);
    p.setAttribute(near, at);
    pinInst copy;
    copy.copyFrom(p);
    EXPECT_STREQ(copy.pinNumber(), "7");
    ASSERT_EQ(copy.attributes()->count(), 1);
    EXPECT_NE(copy.attributes()->at(0), p.attributes()->at(0));
    hitRecord hit;
    EXPECT_EQ(copy.findAttributeAt({72, 95}, &hit), copy.attributes()->at(0));
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(copy.findAttributeAt({0, 0}, &hit), nullptr);
    EXPECT_EQ(pinInst().findAttributeAt({72, 95}, &hit), nullptr);
}

TEST_F(PinInstances, NearestCentreWinsAmongOverlappingAttributes) {
    pinInst p;
    attribute wide("W", "XXXXXXXX"), narrow("N", "X");
    for (attribute* a : {&wide, &narrow})
        a->setLayers(13, 0);
    p.addAttributeCopy(wide);
    p.addAttributeCopy(narrow);
    hitRecord hit;
    attribute* found = p.findAttributeAt({2, -3}, &hit);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name(), "N");
    EXPECT_EQ(hit.distance, 0);
    EXPECT_LT(hit.shapeDistance, 5);
}

} // namespace
} // namespace capture
