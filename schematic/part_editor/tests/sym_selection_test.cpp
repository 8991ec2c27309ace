// The part editor selection: a pin carries its texts, the context menu follows what is
// selected, align hands on the smallest reference point.
#include "capture/part_editor/sym_selection.h"

#include "capture/attribute.h"
#include "capture/display_layer.h"
#include "capture/pindef.h"
#include "capture/polyline.h"
#include "capture/symdef.h"
#include "capture/text.h"
#include "capture/zrect.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

// Builds one small symbol with a pin, two graphics and two attributes, on which most of the tests
// fill a symSelection through its add calls and then query it or act through it. The pointers are
// borrowed from items handed to sym, so they are good only while the fixture lives and the item
// has not been deleted from the symbol. A test that changes the symbol therefore builds a fixture
// of its own.
struct fixture {
    fixture() {
        pin = sym.appendPinDef(std::make_unique<pindef>("A", 'n', "1"));
        // No line here adds this attribute: it comes with the pin, and the lookup gives null when
        // it is absent.
        pinNumber = pin->attrs.findByName("PIN");
        shape = sym.addGraphic(std::make_unique<zrect>(0, 0, 20, 20, LAYER_SYMBOLS));
        label = sym.addGraphic(std::make_unique<text>("LBL"));
        refdes = sym.addAttribute(new attribute("REFDES", "U?"));
        part = sym.addAttribute(new attribute("PART", "X"));
    }
    symdef sym{"S"};
    pindef* pin;
    attribute* pinNumber;
    gprim* shape;
    gprim* label;
    attribute* refdes;
    attribute* part;
};

TEST(symSelection, APinCarriesItsTextsAndTheyCannotBeSelectedBesideIt) {
    fixture f;
    symSelection s;
    ASSERT_NE(f.pinNumber, nullptr);
    s.addText(f.pinNumber, f.pin);
    EXPECT_TRUE(s.isPinTextSelected(f.pin));
    // Adding the pin absorbs its number, selected just before, so the count stays 1 instead of
    // becoming 2.
    s.addPin(f.pin);
    EXPECT_EQ(s.count(), 1);
    EXPECT_FALSE(s.isPinTextSelected(f.pin));
    // With the pin selected, neither its number nor its name is taken as a separate item.
    s.addText(f.pinNumber, f.pin);
    s.addGraphic(&f.pin->nameText, f.pin);
    EXPECT_EQ(s.count(), 1);
    s.addPin(f.pin);
    EXPECT_EQ(s.count(), 1);
}

TEST(symSelection, TheContextMenuFollowsTheKindsSelected) {
    fixture f;
    struct row {
        const char* id;
        std::function<void(symSelection&)> fill;
        int menu;
    };
    const row cases[] = {
        {"nothing", [](symSelection&) {}, symmenu::nothing},
        {"a pin", [&](symSelection& s) { s.addPin(f.pin); }, symmenu::pins},
        {"two symbol texts", [&](symSelection& s) { s.addText(f.refdes), s.addText(f.part); }, symmenu::attributes},
        {"a shape", [&](symSelection& s) { s.addGraphic(f.shape); }, symmenu::shapes},
        {"a pin's text", [&](symSelection& s) { s.addText(f.pinNumber, f.pin); }, symmenu::pinTexts},
        {"a pin attribute and a graphic",
         [&](symSelection& s) { s.addText(f.pinNumber, f.pin), s.addGraphic(f.shape); }, symmenu::mixedWithPinTexts},
        {"a pin and a shape", [&](symSelection& s) { s.addPin(f.pin), s.addGraphic(f.shape); }, symmenu::mixed},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh selection for each row keeps one row's items from changing the next row's menu.
        symSelection s;
        c.fill(s);
        EXPECT_EQ(s.contextMenuId(), c.menu);
    }
}

TEST(symSelection, AlignHandsOnTheSmallestReferencePointAndMovesEveryItemToIt) {
    symdef sym("S");
    symSelection s;
    // The smallest x (10) and the smallest y (5) belong to different lines, so each axis has to be
    // searched separately.
    for (const zpoint p : {zpoint{30, 5}, zpoint{10, 40}, zpoint{20, 20}}) {
        auto line = std::make_unique<polyline>(LAYER_SYMBOLS);
        line->addVertex(p);
        line->addVertex({p.x + 5, p.y});
        s.addGraphic(sym.addGraphic(std::move(line)));
    }
    zpoint target;
    ASSERT_TRUE(s.alignTarget('h', false, target));
    // The smallest of 30, 10 and 20; the axis not being aligned is left at 0.
    EXPECT_EQ(target, (zpoint{10, 0}));
    ASSERT_TRUE(s.alignTarget('v', false, target));
    EXPECT_EQ(target, (zpoint{0, 5}));
    s.align('h', zpoint{10, 0});
    for (const auto& g : sym.graphics) {
        zpoint r;
        g->getRefPoint(r);
        EXPECT_EQ(r.x, 10);
    }
    // A derived symbol aligns its texts only: with none selected there is nothing to align.
    EXPECT_FALSE(s.alignTarget('h', true, target));
}

TEST(symSelection, DeletingTakesTheItemsOutButLeavesAPinsNumber) {
    fixture f;
    symSelection s;
    s.addGraphic(f.shape);
    s.addText(f.refdes);
    s.addText(f.pinNumber, f.pin);
    // Three items are selected but two are counted, because the pin's number is skipped.
    EXPECT_EQ(s.deleteFromSymbol(f.sym, false), 2);
    EXPECT_EQ(f.sym.graphics.size(), 1u);
    EXPECT_EQ(f.sym.attrs.findByName("REFDES"), nullptr);
    EXPECT_NE(f.pin->attrs.findByName("PIN"), nullptr);
    // The number that stayed in the symbol is dropped from the selection too.
    EXPECT_TRUE(s.empty());
}

TEST(symSelection, TheClipboardPastesCopiesAtAnOffsetAndSelectsThem) {
    fixture f;
    symSelection s;
    s.addPin(f.pin);
    s.addGraphic(f.shape);
    symClipboard clip;
    clip.copyFrom(s, false);
    EXPECT_EQ(clip.pasteInto(f.sym, s, zpoint{0, 30}, false), 2);
    EXPECT_EQ(f.sym.pins.size(), 2u);
    EXPECT_EQ(f.sym.pins[1]->pos, (zpoint{f.pin->pos.x, f.pin->pos.y + 30}));
    // The two copies replace the two originals in the selection; adding to them would give 4.
    EXPECT_EQ(s.count(), 2);
    EXPECT_TRUE(s.containsPin(f.sym.pins[1].get()));
}

} // namespace
} // namespace capture
