/*
 * Checks how items and parts handle their attributes: replacing and restoring them, matching,
 * editing, hiding, and telling their own from those shared with a symbol. The last group rests on
 * pointer identity: a shared attribute is the very object in the symbol's list, while an own one
 * belongs to the item. Items built without a symbol start with an empty list, so the tests can
 * count on positions and names. Tests that need dialogs swap callbacks in the table from
 * installedItemDialogs(), which outlives a test and is therefore copied first and put back.
 * Turning, moving and hit ranking are covered as well.
 */
#include "capture/annotation.h"
#include "capture/hit_record.h"
#include "capture/item_dialogs.h"
#include "capture/part.h"
#include "capture/pin_inst.h"
#include "capture/target_attr.h"

#include "item_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace capture {
namespace {

using test::itemFixture;
using test::valueOf;

// GoogleTest builds a new object for each test, so a change to a symbol or page here can't reach
// another test. Protected inheritance is enough, as the TEST_F bodies are derived classes and can
// use sch, pg and resistor directly.
class ModelItemsItemAttributes : public ::testing::Test, protected itemFixture {};

TEST_F(ModelItemsItemAttributes, TargetAttributesReplaceAndRestoreThePlainOne) {
    annotation item(nullptr, nullptr, nullptr, 0, 0, 1);
    item.attrs->append(new attribute("VALUE", "plain"));
    auto* first = new targetAttr("1;1:", "VALUE", "t1");
    auto* second = new targetAttr("1;1:", "VALUE", "t2");
    // The first target attribute pushes the plain VALUE into savedAttrs. The second pushes out
    // only the first target, which is marked superseded; the saved entry must still read "plain",
    // not "t1".
    item.setAttribute(first);
    item.setAttribute(second);
    EXPECT_EQ(item.findOwnAttribute("VALUE"), second);
    EXPECT_EQ(first->superseded, 1);
    attribute* saved = item.savedAttrs ? item.savedAttrs->findByName("VALUE") : nullptr;
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->value(), "plain");

    item.removeTargetAttributes();
    ASSERT_NE(item.findOwnAttribute("VALUE"), nullptr);
    EXPECT_EQ(item.findOwnAttribute("VALUE")->value(), "plain");
    // Neither replacing nor removing a target attribute frees it, so both are still the test's to
    // delete.
    delete first;
    delete second;
}

TEST_F(ModelItemsItemAttributes, KeepingTargetsMakesTheirValuesPlainAttributes) {
    annotation item(nullptr, nullptr, nullptr, 0, 0, 1);
    item.attrs->append(new attribute("VALUE", "plain"));
    auto* target = new targetAttr("1;1:", "VALUE", "instance");
    item.setAttribute(target);
    item.keepTargetAttributes();
    attribute* kept = item.findOwnAttribute("VALUE");
    ASSERT_NE(kept, nullptr);
    // The kept attribute is a new plain object that takes over the value "instance"; the target
    // object itself leaves the list and is deleted below.
    EXPECT_NE(kept, target);
    EXPECT_FALSE(kept->isTargetAttr());
    EXPECT_EQ(kept->value(), "instance");
    EXPECT_EQ(item.savedAttrs, nullptr) << "the replaced original is gone with the saved list";
    delete target;
}

TEST_F(ModelItemsItemAttributes, TargetBelowThePartWaitsInItsChildTargets) {
    part p("R", resistor);
    // This path runs on past "1;5:" into child.sch, so it concerns something below the part and
    // must not show up as the part's own VALUE. The second path ends at "1;5:" and does apply to
    // the part.
    auto* deeper = new targetAttr("1;5:\"child.sch\";1;7:", "VALUE", "1k");
    auto* own = new targetAttr("1;5:", "VALUE", "2k");
    p.setAttribute(deeper);
    EXPECT_EQ(p.findOwnAttribute("VALUE"), nullptr);
    ASSERT_NE(p.childTargets, nullptr);
    EXPECT_EQ(p.childTargets->indexOf(deeper), 0);
    p.setAttribute(own);
    EXPECT_EQ(p.findOwnAttribute("VALUE"), own);
    // Detached before the delete, so that the part's list holds no freed pointer when p is
    // destroyed at the end of the test.
    p.attrs->detach(own);
    delete own;
    delete deeper;
}

TEST_F(ModelItemsItemAttributes, MatchingNeedsEveryPatternUnlessAPinNumberMatchesFirst) {
    part* p = new part("SW", swapper);
    // The PINNO rows compare against the pin numbers 3, 5 and 7 of package SW, so the part needs
    // its package definition and its pin swaps applied before any matching.
    p->addToPage(pg, nullptr);
    genericLibList libraries;
    sch.gatherPackageLibraries(libraries);
    p->package = p->findPackageDef(&libraries, nullptr);
    p->applyPinSwaps(0);
    p->attrs->append(new attribute("VALUE", "10k"));

    struct row {
        std::vector<std::pair<const char*, const char*>> patterns;
        int matches;
    };
    // Patterns are tried in order. With PINNO 5 first, the pin match decides at once and MISSING
    // is not reached; with MISSING first, that failure ends the test with 0. An empty list
    // matches, "1*" fits "10k", and 9 is no pin of the package.
    const row rows[] = {
        {{}, 1},
        {{{"VALUE", "1*"}}, 1},
        {{{"value", "2*"}}, 0},
        {{{"PINNO", "5"}, {"MISSING", "x"}}, 1},
        {{{"MISSING", "x"}, {"PINNO", "5"}}, 0},
        {{{"PINNO", "9"}}, 0},
    };
    for (const row& r : rows) {
        attrList patterns;
        for (auto& [name, value] : r.patterns)
            patterns.append(new attribute(name, value));
        list2p found;
        EXPECT_EQ(p->matchAttributes(&patterns, &found), r.matches) << r.patterns.size();
        EXPECT_EQ(found.count(), r.matches);
        patterns.deleteAllExcept(0);
    }

    attrList none;
    // An empty pattern list matched in the first row, so the 0 here can come only from the
    // selected state.
    p->setDragState(dragstate::selected);
    EXPECT_EQ(p->matchAttributes(&none, nullptr), 0) << "selected items are left out";
}

TEST_F(ModelItemsItemAttributes, HitRankingComparesRankThenItemThenEdgeDistance) {
    annotation item(nullptr, nullptr, nullptr, 0, 0, 1);
    hitRecord a, b;
    a.distance = b.distance = 1;
    a.shapeDistance = b.shapeDistance = 2;
    a.edgeDistance = b.edgeDistance = 3;
    a.centerDistance = 0;
    b.centerDistance = 99;
    EXPECT_EQ(item.compareHits(&a, &b), 0) << "centre distances do not count";
    // Equal on the first two distances, the hits are now decided by the edge: 3 against 4 puts a
    // first, hence -1.
    b.edgeDistance = 4;
    EXPECT_EQ(item.compareHits(&a, &b), -1);
    // The shape distance is compared before the edge distance, so b wins with 1 against 2 although
    // a is still nearer by its edge.
    b.shapeDistance = 1;
    EXPECT_EQ(item.compareHits(&a, &b), 1);
    b.distance = 0;
    EXPECT_EQ(item.compareHits(&b, &a), -1);
}

TEST_F(ModelItemsItemAttributes, SimulationValuesAreHiddenInsteadOfRemoved) {
    annotation item(nullptr, nullptr, nullptr, 0, 0, 1);
    auto* voltage = new attribute("V", "1.5");
    voltage->setLayers(33, 0);
    item.attrs->append(voltage);
    // The qualified name calls the schitem implementation directly, past any override in
    // annotation. Getting the same pointer back means the attribute stayed in the list.
    EXPECT_EQ(item.schitem::removeAttribute(voltage, pg, 0), voltage);
    EXPECT_EQ(item.attrs->indexOf(voltage), 0);
    EXPECT_EQ(voltage->valueLayer, 0);
}

TEST_F(ModelItemsItemAttributes, APartsNewAttributeIsItsOwnBesideTheSymbolsShared) {
    part p("R", resistor);
    ASSERT_NE(p.attrs->lastShared(), nullptr) << "the symbol's attributes stand shared in front";
    auto* added = new attribute("GAIN", "10");
    p.setAttribute(added);
    EXPECT_TRUE(p.attrs->owns(added)) << "freed with the part, not taken for a symbol's";
    EXPECT_FALSE(p.attrs->isShared(added));
    EXPECT_EQ(p.findOwnAttribute("GAIN"), added);

    // Without a symbol there is no shared entry to mark where the own ones begin, yet the new
    // attribute must still count as owned.
    part bare("R", nullptr);
    auto* first = new attribute("GAIN", "20");
    bare.setAttribute(first);
    EXPECT_TRUE(bare.attrs->owns(first)) << "also on a part with nothing shared";
}

TEST_F(ModelItemsItemAttributes, RemovingAPartsAttributeFallsBackToTheSymbols) {
    auto* p = new part("R", resistor);
    p->addToPage(pg, nullptr);
    auto* own = new attribute(akREFDES, "R9", 13);
    // The symbol's REFDES is taken out of the list but not deleted, since it belongs to resistor.
    // That leaves "R9" as the only REFDES the part has.
    attribute* shared = p->attrs->findByKind(akREFDES);
    p->attrs->detach(shared);
    p->attrs->append(own);
    EXPECT_EQ(p->removeAttribute(own, pg, 0), own) << "a part's REFDES stays";

    annotation a("R", resistor);
    auto* ownRefdes = new attribute(akREFDES, "R9", 13);
    a.attrs->detach(a.attrs->findByKind(akREFDES));
    a.attrs->append(ownRefdes);
    // Unlike the part, an annotation gives the attribute up: the symbol's own object returns to
    // the list, and the removed one is left to the test to delete.
    attribute* back = a.removeAttribute(ownRefdes, pg, 0);
    EXPECT_EQ(back, resistor->attrs.findByKind(akREFDES));
    EXPECT_EQ(a.attrs->findByKind(akREFDES), back);
    delete ownRefdes;
}

TEST_F(ModelItemsItemAttributes, EditingAFileAttributeAddsATextExtension) {
    itemDialogs& dialogs = installedItemDialogs();
    const itemDialogs saved = dialogs;
    // The stub confirms without touching the attribute, so any change of value comes from
    // editAttribute itself.
    dialogs.editAttribute = [](attribute*&, schitem*, schematic*, pageStore*) { return kDialogOk; };
    struct row {
        const char* value;
        const char* expected;
    };
    // Only a dot in the last path component counts as an extension: "d.x/notes" still gets ".txt",
    // while "notes.md" is left alone.
    for (const row& r :
         {row{"notes", "notes.txt"}, row{"notes.md", "notes.md"}, row{"d.x/notes", "d.x/notes.txt"}}) {
        annotation item(nullptr, nullptr, nullptr, 0, 0, 1);
        auto* file = new attribute("FILE", r.value);
        item.attrs->append(file);
        attribute* ref = file;
        int consumed = -1;
        EXPECT_EQ(item.editAttribute(&ref, &consumed, &sch, pg, 0), 1);
        EXPECT_EQ(item.findOwnAttribute("FILE")->value(), r.expected);
    }
    dialogs = saved;

    annotation locked(nullptr, nullptr, nullptr, 0, 0, 1);
    auto* fixed = new attribute(akREFDES, "R1", 13);
    locked.attrs->append(fixed);
    attribute* ref = fixed;
    int consumed = -1;
    EXPECT_EQ(locked.editAttribute(&ref, &consumed, &sch, pg, 0), 0) << "REFDES is not editable";
}

TEST_F(ModelItemsItemAttributes, TurningAndMirroringFollowTheOrientationRules) {
    part p("R", resistor);
    // Angles are in tenths of a degree and wrap from 2700 to 0. After mirroring, the same call
    // counts downwards, so the first turn from 0 gives 2700.
    for (int expected : {900, 1800, 2700, 0}) {
        p.rotate90(nullptr);
        EXPECT_EQ(p.rotation, expected);
    }
    p.mirror(nullptr);
    for (int expected : {2700, 1800, 900, 0}) {
        p.rotate90(nullptr);
        EXPECT_EQ(p.rotation, expected);
    }
    const zpoint pivot{100, 0};
    p.position = {90, 0};
    // Reflecting x = 90 about 100 gives 2 * 100 - 90 = 110. This second mirroring also cancels the
    // first, so the flag is back at 0.
    p.mirror(&pivot);
    EXPECT_EQ(p.position.x, 110);
    EXPECT_EQ(p.mirrored, 0);
}

TEST_F(ModelItemsItemAttributes, PinsFollowThePartWhenItMoves) {
    part p("R", resistor);
    zpoint before;
    ASSERT_EQ(p.pinPosition(1, &before), 0);
    // Moving the part must carry its pin positions and bounding box along, as both are read back
    // here without any further update call.
    p.moveBy(zpoint{10, 0});
    EXPECT_EQ(p.pinAtConst(1)->x, before.x + 10);
    EXPECT_EQ(p.pinAtConst(1)->y, before.y);
    EXPECT_EQ(p.box.x1, 10);
    EXPECT_EQ(p.pinPosition(-1, &before), -1);
    part noPins("SWX", nullptr);
    EXPECT_EQ(noPins.pinAt(0), nullptr);
}

// The list dialog of these tests: drops VALUE and adds NOTE=new.
int editListDroppingValue(schitem*, pageStore*, attrList& list, const char*) {
    list.detach(list.findByName("VALUE"));
    list.append(new attribute("NOTE", "new"));
    return kDialogOk;
}

TEST_F(ModelItemsItemAttributes, ListDialogLeavesExactlyTheEditedAttributes) {
    itemDialogs& dialogs = installedItemDialogs();
    const itemDialogs saved = dialogs;
    dialogs.editAttributeList = editListDroppingValue;
    auto* a = new annotation("R", resistor);
    a->addToPage(pg, nullptr);
    auto* p = new part("R", resistor);
    p->addToPage(pg, nullptr);
    for (schitem* item : {static_cast<schitem*>(a), static_cast<schitem*>(p)}) {
        item->attrs->append(new attribute("VALUE", "10k"));
        EXPECT_EQ(item->editAttributes(&sch, pg, 0), 1);
        EXPECT_EQ(item->findOwnAttribute("VALUE"), nullptr);
        ASSERT_NE(item->findOwnAttribute("NOTE"), nullptr);
        // Compares pointers, not values: a copy of the symbol's REFDES in the list would fail.
        EXPECT_EQ(item->attrs->findByKind(akREFDES), resistor->attrs.findByKind(akREFDES))
            << "the symbol's attributes stay shared";
    }
    dialogs = saved;
    EXPECT_EQ(a->editAttributes(&sch, pg, 0), 0) << "Cancel without a dialog";
}

TEST_F(ModelItemsItemAttributes, ChangingASharedValueMakesAnOwnCopy) {
    annotation a("R", resistor);
    attribute edited(akREFDES, "R5", 13);
    // The edited attribute only supplies kind and value. The item puts an own copy in place of the
    // shared REFDES, so other users of the symbol still see "R?". A repeat finds "R5" already
    // there and returns 0.
    EXPECT_EQ(a.changeAttributeValue(&edited, 0, 0), 1);
    EXPECT_EQ(valueOf(a.attrs, akREFDES), "R5");
    EXPECT_EQ(valueOf(&resistor->attrs, akREFDES), "R?") << "the symbol keeps its value";
    EXPECT_FALSE(a.attrs->findByKind(akREFDES)->flags & (afNotWritten | afFromSymbol))
        << "the changed value is the item's own and is written with it";
    EXPECT_EQ(a.changeAttributeValue(&edited, 0, 0), 0) << "nothing left to change";
}

TEST_F(ModelItemsItemAttributes, SimulationLayersAreShownCountedAndHiddenTogether) {
    annotation a(nullptr, nullptr, nullptr, 0, 0, 1);
    for (const char* name : {"V1", "V2"}) {
        auto* v = new attribute(name, "1V");
        v->setLayers(33, 0);
        a.attrs->append(v);
    }
    // Hides V2 only, giving a mixed state: both are counted, but showing the layer changes just
    // this one and returns 1. Hiding then changes both and returns 2.
    a.attrs->at(1)->hide();
    int state = -1;
    EXPECT_EQ(a.countLayerAttributes(33, &state), 2);
    EXPECT_EQ(state, 2) << "one shown, one hidden";
    EXPECT_EQ(a.showLayerAttributes(33, 1, 0, 0), 1);
    state = -1;
    a.countLayerAttributes(33, &state);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(a.showLayerAttributes(33, 0, 0, 0), 2);
    // Clearing empties the values but keeps the attributes, so V1 can still be found.
    a.clearAttributeValues();
    EXPECT_EQ(a.findOwnAttribute("V1")->value(), "");
}

} // namespace
} // namespace capture
