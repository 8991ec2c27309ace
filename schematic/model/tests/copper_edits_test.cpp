// Edits of wires and buses on a page: each leaves every item valid, and undo and redo bring
// back the page's lines as they were.

#include "copper_fixture.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <string>

namespace capture {
namespace {

using test::copperFixture;

// Tests draw a starting page, run one edit through editAndCheckUndo and then look at the result.
// The helper ends with a redo, so later checks see the edited page. Wires and parts are looked up
// again by place or id after an edit, since an edit may work on a new version of an item and leave
// older pointers behind.
class ModelCopperEdits : public ::testing::Test, protected copperFixture {
protected:
    void SetUp() override { civReport::take(); }

    // Runs the edit, checks the page, and checks that undo and redo give back the lines.
    void editAndCheckUndo(const std::function<void()>& change) {
        // The page's text is the snapshot, so undo and redo must restore everything that is
        // written out, ids included, and not just the shapes.
        const std::string before = pageText();
        // A failed ASSERT returns from this helper only; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(invalidReports().empty()) << "before the edit";
        edit(change);
        const std::string after = pageText();
        EXPECT_EQ(invalidReports(), std::vector<std::string>{}) << after;
        // The whole change must be one undo step: a single undo has to lead back to the first
        // text.
        ASSERT_EQ(pg->undo(), 1);
        EXPECT_EQ(pageText(), before) << "undo";
        EXPECT_EQ(invalidReports(), std::vector<std::string>{}) << "after undo";
        ASSERT_EQ(pg->redo(), 1);
        EXPECT_EQ(pageText(), after) << "redo";
        EXPECT_EQ(invalidReports(), std::vector<std::string>{}) << "after redo";
    }
};

TEST_F(ModelCopperEdits, WiresMeetingEndToEndBecomeOneWireWithoutADot) {
    // Drawn before the checked edit, this wire is part of the text that undo must give back.
    drawWire({0, 0}, {100, 0});
    editAndCheckUndo([&] { drawWire({100, 0}, {200, 0}); });
    const std::vector<copper*> wires = coppers(pg->wires);
    ASSERT_EQ(wires.size(), 1u);
    // The two pieces keep their own segments although they lie in one line; only the wire is
    // shared.
    EXPECT_EQ(wires[0]->liveSegmentCount(), 2);
    EXPECT_EQ(liveJunctions(), 0);
}

TEST_F(ModelCopperEdits, AWireEndingInsideAnotherSplitsItWithAVisibleDot) {
    drawWire({0, 0}, {200, 0});
    editAndCheckUndo([&] { drawWire({100, 0}, {100, 100}); });
    const std::vector<copper*> wires = coppers(pg->wires);
    ASSERT_EQ(wires.size(), 1u);
    // The old segment is cut at (100, 0) into two halves, and the new arm is the third.
    EXPECT_EQ(wires[0]->liveSegmentCount(), 3);
    junction* dot = wires[0]->junctionAt({100, 0});
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->hidden, 0);
}

TEST_F(ModelCopperEdits, RemovingOneArmOfATMergesTheOtherTwoAndDropsTheDot) {
    drawWire({0, 0}, {200, 0});
    drawWire({100, 0}, {100, 100});
    copper* w = copperAt(pg->wires, {100, 50});
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->liveSegmentCount(), 3);
    editAndCheckUndo([&] { ASSERT_TRUE(removeSegmentAt(pg->wires, {100, 50})); });
    const std::vector<copper*> wires = coppers(pg->wires);
    ASSERT_EQ(wires.size(), 1u);
    // With the arm gone, the halves (0, 0)-(100, 0) and (100, 0)-(200, 0) become a single segment
    // again, and nothing is left to hold a junction.
    EXPECT_EQ(wires[0]->liveSegmentCount(), 1) << pageText();
    EXPECT_EQ(liveJunctions(), 0);
}

TEST_F(ModelCopperEdits, RemovingTheMiddleOfAUSplitsTheWire) {
    drawWire({0, 0}, {0, 100});
    drawWire({0, 100}, {100, 100});
    drawWire({100, 100}, {100, 0});
    copper* w = copperAt(pg->wires, {50, 100});
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->liveSegmentCount(), 3);
    const uint32_t oldId = w->id;
    // Added before the edit, so the snapshot holds it and the split has an attribute to hand on.
    w->attrs->append(new attribute("NOTE", "keep"));
    editAndCheckUndo([&] { ASSERT_TRUE(removeSegmentAt(pg->wires, {50, 100})); });
    const std::vector<copper*> wires = coppers(pg->wires);
    ASSERT_EQ(wires.size(), 2u) << pageText();
    // The removed segment was drawn from (0, 100) to (100, 100), so the left leg touches its start
    // and the right leg its end. The left leg is the one split off under a new id.
    copper* fromStart = copperAt(pg->wires, {0, 50});
    copper* fromEnd = copperAt(pg->wires, {100, 50});
    ASSERT_NE(fromStart, fromEnd);
    EXPECT_EQ(fromEnd->id, oldId)
        << "the piece that was not reached from the removed segment's start keeps the id";
    EXPECT_NE(fromStart->id, oldId);
    EXPECT_EQ(test::valueOf(fromStart->attrs, -1), "");
    EXPECT_NE(fromStart->attrs->findByName("NOTE"), nullptr)
        << "the split-off wire takes the other attributes";
}

TEST_F(ModelCopperEdits, ASegmentBetweenTheMiddlesOfTwoWiresMergesAllThree) {
    drawWire({0, 0}, {200, 0});
    drawWire({0, 100}, {200, 100});
    editAndCheckUndo([&] { drawWire({100, 0}, {100, 100}); });
    const std::vector<copper*> wires = coppers(pg->wires);
    ASSERT_EQ(wires.size(), 1u) << pageText();
    // Each long wire is cut in two at x 100, which makes four segments, and the connecting one is
    // the fifth.
    EXPECT_EQ(wires[0]->liveSegmentCount(), 5);
    for (const zpoint p : {zpoint{100, 0}, zpoint{100, 100}}) {
        junction* dot = wires[0]->junctionAt(p);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->hidden, 0);
    }
}

TEST_F(ModelCopperEdits, MovingAPartWhosePinsSitOnWiresReconnectsItWhereItLands) {
    part* r = placePart(resistor, 100, 50); // pins at (100, 50) and (110, 50)
    drawWire({0, 50}, {100, 50});
    drawWire({110, 50}, {200, 50});
    ASSERT_EQ(liveJunctions(), 2);
    editAndCheckUndo([&] {
        // The edit works on the version of the part that belongs to it, so that undo still finds
        // the old state; r is used only to get there.
        auto* moved = static_cast<part*>(r->currentVersion(pg));
        ASSERT_NE(moved, nullptr);
        moved->moveByInPage(pg, zpoint{0, 50}, 0);
        pg->addPart(moved, nullptr, 1);
        // The move takes the pins to (100, 100) and (110, 100). This wire starts at the end of the
        // left wire and finishes on the first pin; the second pin lands on nothing, so one
        // junction is left.
        drawWire({100, 50}, {100, 100});
    });
    const std::string text = pageText();
    EXPECT_NE(text.find("j 100 100\n+ p "), std::string::npos)
        << "the pin where the part landed joins the new wire: " << text;
    EXPECT_EQ(liveJunctions(), 1) << "the wires the part left keep no junction: " << text;
}

TEST_F(ModelCopperEdits, ABusDrawnIntoAWiderOneJoinsItUnlessItHasItsOwnLabel) {
    busseg* wide = drawBus({0, 0}, {200, 0});
    // Only the two outer buses carry labels. The piece drawn later has none and touches both,
    // ending in the middle of this one and on the end of the other.
    wide->labelWith("D[0-7]", pg, &sch);
    ASSERT_EQ(invalidReports(), std::vector<std::string>{});
    busseg* labeled = drawBus({100, 100}, {100, 200});
    labeled->labelWith("D[0-3]", pg, &sch);
    ASSERT_EQ(coppers(pg->buses).size(), 2u);
    editAndCheckUndo([&] { drawBus({100, 0}, {100, 100}); });
    ASSERT_EQ(coppers(pg->buses).size(), 2u) << pageText();
    copper* joined = copperAt(pg->buses, {100, 50});
    ASSERT_NE(joined, nullptr);
    EXPECT_STREQ(joined->labelValue(), "D[0-7]") << "the unlabeled piece joins the wider bus";
    EXPECT_STREQ(copperAt(pg->buses, {100, 150})->labelValue(), "D[0-3]") << "the labeled one stays apart";
    // Two buses with different labels may touch without merging; a junction where they meet
    // records the connection.
    EXPECT_TRUE(joined->hasJunctionAt(copperAt(pg->buses, {100, 150}), pg, {100, 100}));
}

// A bus ending on a wire of an earlier edit made the wire's new version but never met it: the
// tap had no junction, and the page failed its check where a pin met both.
TEST_F(ModelCopperEdits, ABusEndingOnAnOlderWireJoinsIt) {
    // An edit of its own, so that the wire is already finished when the bus arrives.
    edit([&] { drawWire({0, 0}, {200, 0}); });
    editAndCheckUndo([&] { drawBus({100, 100}, {100, 0}); });
    copper* w = copperAt(pg->wires, {50, 0});
    copper* b = copperAt(pg->buses, {100, 50});
    ASSERT_NE(w, nullptr);
    ASSERT_NE(b, nullptr);
    // The bus ends inside the wire at (100, 0). The two stay separate items and are tied by a
    // junction.
    EXPECT_TRUE(b->hasJunctionAt(w, pg, {100, 0}));
}

TEST_F(ModelCopperEdits, RemovingOneArmOfATOnAPinLeavesACornerWithoutADot) {
    placePart(resistor, 100, 100); // pins at (100, 100) and (110, 100)
    edit([&] { drawWire({110, 100}, {110, 300}); });
    edit([&] { drawWire({150, 100}, {100, 100}); }); // through pin 2, ending on pin 1
    ASSERT_EQ(invalidReports(), std::vector<std::string>{});
    // Three arms meet on pin 2 at (110, 100): left to pin 1, right to (150, 100) and down. Taking
    // the right one leaves a corner on the pin. The test has no checks of its own after this, as
    // the helper's validity reports cover the result.
    editAndCheckUndo([&] { ASSERT_TRUE(removeSegmentAt(pg->wires, {130, 100})); });
}

TEST_F(ModelCopperEdits, APinJunctionOfAMergedWireMovesToTheSurvivorInThePartsList) {
    placePart(resistor, 200, 0); // pins at (200, 0) and (210, 0)
    drawWire({0, 0}, {100, 0});
    // The new piece meets the old wire at (100, 0) and pin 1 at (200, 0) in one step, so the pin's
    // junction has to end up on whichever wire survives the merge.
    editAndCheckUndo([&] { drawWire({100, 0}, {200, 0}); });
    const std::vector<copper*> wires = coppers(pg->wires);
    ASSERT_EQ(wires.size(), 1u);
    // The part was the first item placed and is found by id, which gives the version now on the
    // page.
    auto* live = static_cast<part*>(pg->findItemById(1));
    ASSERT_NE(live, nullptr);
    const std::vector<junction*> js = live->junctionList();
    ASSERT_EQ(js.size(), 1u);
    EXPECT_EQ(js[0]->position, (zpoint{200, 0}));
    EXPECT_EQ(js[0]->otherItem(live), wires[0]);
    // Both directions are checked: the part's junction leads to the wire, and the wire lists that
    // same junction.
    EXPECT_TRUE(wires[0]->hasJunction(js[0]));
}

TEST_F(ModelCopperEdits, DraggingAJunctionOffAPinDrawsAWireFromThePin) {
    part* r = placePart(resistor, 100, 0);
    drawWire({0, 0}, {100, 0});
    editAndCheckUndo([&] {
        auto* now = static_cast<part*>(r->currentVersion(pg));
        ASSERT_NE(now, nullptr);
        // The junction comes from the version being edited, because connectAt is called on that
        // version.
        const std::vector<junction*> js = now->junctionList();
        ASSERT_EQ(js.size(), 1u);
        // The junction at (100, 0) is dragged by (0, 50). The pin stays where it is, and the gap
        // is closed by a wire from it to (100, 50).
        now->connectAt({100, 0}, 0, 50, js[0], 0, pg);
    });
    copper* w = copperAt(pg->wires, {100, 25});
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->segmentAt({100, 50}), nullptr);
}

TEST_F(ModelCopperEdits, PartsWhosePinsTouchAreJoinedOnce) {
    part* left = placePart(resistor, 0, 0);   // pins at (0, 0) and (10, 0)
    part* right = placePart(resistor, 10, 0); // pins at (10, 0) and (20, 0)
    ASSERT_EQ(right->junctionList().size(), 1u);
    // Placing the second part already joined the shared point (10, 0). Another attempt from either
    // side must return 0 and add nothing, or the same pins would be tied twice.
    EXPECT_EQ(right->connectPinsTo(left, pg), 0) << "already joined";
    EXPECT_EQ(left->connectPinsTo(right, pg), 0) << "the same junction the other way round";
    EXPECT_EQ(liveJunctions(), 1);
    EXPECT_EQ(invalidReports(), std::vector<std::string>{});
}

TEST_F(ModelCopperEdits, LabelingAWireOrASegmentOfABusIsUndone) {
    drawWire({0, 0}, {100, 0});
    drawWire({100, 0}, {100, 100});
    auto labelAt = [&](pageItemList& list, zpoint p, const char* text) {
        // The segment found on the page is exchanged for its version in this edit before it is
        // labelled, which is what lets undo bring back the unlabelled one.
        auto* s = dynamic_cast<segment*>(copperAt(list, p)->segmentAt(p)->currentVersion(pg));
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->labelWith(text, pg, &sch), nullptr);
    };
    editAndCheckUndo([&] { labelAt(pg->wires, {50, 0}, "CLK"); });
    // The label was put on the horizontal segment but is read at the vertical one: a wire has one
    // label for all its segments.
    EXPECT_STREQ(copperAt(pg->wires, {100, 50})->labelValue(), "CLK");

    drawBus({0, 300}, {100, 300})->labelWith("D[0-3]", pg, &sch);
    // An unlabelled bus that continues a labelled one in line joins it, so the next step starts
    // from one bus with two segments.
    drawBus({100, 300}, {200, 300});
    ASSERT_EQ(coppers(pg->buses).size(), 1u);
    // Unlike a wire, a bus does not take the new label as a whole. Only the chosen half changes,
    // becomes a bus of its own and stays tied to the rest at (100, 300).
    editAndCheckUndo([&] { labelAt(pg->buses, {150, 300}, "A[0-3]"); });
    ASSERT_EQ(coppers(pg->buses).size(), 2u) << "the relabeled segment leaves its bus: " << pageText();
    copper* relabeled = copperAt(pg->buses, {150, 300});
    EXPECT_STREQ(relabeled->labelValue(), "A[0-3]");
    EXPECT_STREQ(copperAt(pg->buses, {50, 300})->labelValue(), "D[0-3]");
    EXPECT_TRUE(relabeled->hasJunctionAt(copperAt(pg->buses, {50, 300}), pg, {100, 300}));
}

TEST_F(ModelCopperEdits, DeletingAPortOrAWholeWireLeavesTwinsThatUndoTakesBack) {
    symdef* offPage = test::addSymbol(symbols, "OFFPAGE", 'o', {"P"}, {});
    part* r = placePart(resistor, 100, 0);
    drawWire({0, 0}, {100, 0});
    port* p = placePort(offPage, 0, 0, "CLK");
    // One junction ties the wire to the part's pin, the other ties it to the port.
    ASSERT_EQ(liveJunctions(), 2);
    // The item is deleted: its twin stands in for it, and what it touched lets go of it.
    auto deleteItem = [&](schitem* item) {
        ASSERT_NE(pg->deleteItem(item), nullptr);
        const jnlist* js = item->getJunctionsConst();
        // The walk goes over the deleted item's own list, while the call inside tells only the
        // item on the far side to let go. A junction without a far item is passed over.
        for (const list2pNode* n = js->items.head; n; n = n->next) {
            auto* j = static_cast<junction*>(n->item);
            if (schitem* far = j->otherItem(item))
                far->disconnectJunction(j, 1, pg);
        }
    };
    editAndCheckUndo([&] { deleteItem(p); });
    EXPECT_EQ(pageText().find("port "), std::string::npos);
    EXPECT_EQ(liveJunctions(), 1);
    // The wire is looked up inside the edit, after the port has gone, so the current one is
    // deleted.
    editAndCheckUndo([&] { deleteItem(copperAt(pg->wires, {50, 0})); });
    EXPECT_TRUE(coppers(pg->wires).empty());
    EXPECT_EQ(liveJunctions(), 0);
    EXPECT_TRUE(r->junctionList().size() <= 1u);
}

// Removing a wire's only segment took the wire with it beyond undo: after the undo there was
// no wire and no junction, for a lone wire as for one between two pins.
TEST_F(ModelCopperEdits, RemovingAWiresOnlySegmentIsUndone) {
    struct shape {
        const char* name;
        bool betweenPins;
    };
    // The lone wire has no junctions to restore. The other one runs from pin 2 of the left part at
    // (10, 0) to pin 1 of the right part at (300, 0), so both its ends must come back joined.
    for (const shape& c : {shape{"a lone free wire", false}, shape{"a wire between two pins", true}}) {
        SCOPED_TRACE(c.name);
        pg->clearItems();
        if (c.betweenPins) {
            placePart(resistor, 0, 0);   // pins at (0, 0) and (10, 0)
            placePart(resistor, 300, 0); // pins at (300, 0) and (310, 0)
        }
        drawWire({10, 0}, {300, 0});
        const int junctionsBefore = liveJunctions();
        EXPECT_EQ(junctionsBefore, c.betweenPins ? 2 : 0);
        const std::string before = pageText();
        {
            // The transaction is left without a commit, and its end at the closing brace must roll
            // the removal back. The comparison therefore has to stand outside the braces.
            pageTransaction failing(pg);
            failing.checkpoint();
            ASSERT_TRUE(removeSegmentAt(pg->wires, {200, 0}));
        }
        EXPECT_EQ(pageText(), before) << "a command that does not commit leaves the wire";
        EXPECT_EQ(liveJunctions(), junctionsBefore);
        editAndCheckUndo([&] { ASSERT_TRUE(removeSegmentAt(pg->wires, {200, 0})); });
        EXPECT_TRUE(coppers(pg->wires).empty());
        EXPECT_EQ(liveJunctions(), 0);
        // The helper left the page redone, with the wire gone. One more undo must bring back a
        // real wire with its junctions, not just equal text.
        ASSERT_EQ(pg->undo(), 1);
        EXPECT_EQ(coppers(pg->wires).size(), 1u);
        EXPECT_EQ(liveJunctions(), junctionsBefore);
    }
}

// Runs the work on a thread of a small stack, so that a walk that recursed once per segment
// would overflow it long before the end of a long wire. False when the thread cannot start.
bool runOnSmallStack(const std::function<void()>& work) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    // 1 << 20 bytes is one mebibyte, which leaves about 52 bytes a segment for a walk over 20000
    // of them.
    pthread_attr_setstacksize(&attr, 1 << 20);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create takes,
    // so the work itself travels through the argument.
    auto body = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    // Passing the address of the caller's function object is sound because the join below waits
    // for the thread before that object can go away. The const is cast away only to fit the void
    // pointer, and the body puts it back.
    const bool started = pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attr);
    // Without a started thread there is no valid handle to join.
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

TEST_F(ModelCopperEdits, ALongWireIsReadSplitUndoneAndExtendedWithoutDeepWalks) {
    // A staircase of segments meeting end to end, one wire.
    constexpr int kSegments = 20000;
    // The wire takes id 1 and the segments 2 to 20001, so the next free id set below is 20002.
    std::string text = "w 1\n";
    zpoint at{0, 0};
    for (int k = 0; k < kSegments; ++k) {
        // Even steps go right and odd steps go down, so no two neighbouring segments lie in one
        // line and none can be merged into a longer one.
        const zpoint next = k % 2 == 0 ? zpoint{at.x + 10, at.y} : zpoint{at.x, at.y + 10};
        text += "s " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(next.x) +
                " " + std::to_string(next.y) + " " + std::to_string(k + 2) + "\n";
        at = next;
    }
    const int middle = kSegments / 2; // an even index: a horizontal segment
    // Segment 10000 comes after 5000 steps right and 5000 down, so it starts at (50000, 50000),
    // and the cut point (50005, 50000) is its midpoint.
    const zpoint cut{middle / 2 * 10 + 5, middle / 2 * 10};

    sch.nextItemId = kSegments + 2; // the file header's next free id
    // The results are gathered on the small stack and judged after the join, back on the test's
    // own thread.
    int readError = -1;
    size_t wiresAfterCut = 0, wiresAfterUndo = 0;
    std::vector<std::string> reportsRead, reportsCut, reportsUndo, reportsExtension;
    int segmentsAfterExtension = 0;
    bool removed = false;
    ASSERT_TRUE(runOnSmallStack([&] {
        readError = readText(text, *pg);
        reportsRead = invalidReports();
        edit([&] { removed = removeSegmentAt(pg->wires, cut); });
        wiresAfterCut = coppers(pg->wires).size();
        reportsCut = invalidReports();
        pg->undo();
        wiresAfterUndo = coppers(pg->wires).size();
        reportsUndo = invalidReports();
        // The last step ends at (100000, 100000), going down. The new segment turns right from
        // there, so it adds one to the count that the undo restored.
        edit([&] { drawWire(at, {at.x + 10, at.y}); });
        segmentsAfterExtension = coppers(pg->wires).at(0)->liveSegmentCount();
        reportsExtension = invalidReports();
    }));
    EXPECT_EQ(readError, 0);
    EXPECT_EQ(reportsRead, std::vector<std::string>{});
    EXPECT_TRUE(removed);
    EXPECT_EQ(wiresAfterCut, 2u);
    EXPECT_EQ(reportsCut, std::vector<std::string>{});
    EXPECT_EQ(wiresAfterUndo, 1u);
    EXPECT_EQ(reportsUndo, std::vector<std::string>{});
    EXPECT_EQ(segmentsAfterExtension, kSegments + 1) << "a segment drawn from its end joins it";
    EXPECT_EQ(reportsExtension, std::vector<std::string>{});
}

// Simulation values on wires and pins are drawn as obsolete unless the design's results stand
// in the simulator's output file, ready to be read.
TEST_F(ModelCopperEdits, SimulationValuesAreObsoleteUnlessTheResultsWaitInTheOutputFile) {
    drawWire({0, 0}, {100, 0});
    part* r = placePart(resistor, 300, 300);
    copper* wire = coppers(pg->wires).at(0);
    // Both conditions are needed: an output file must be named, and the state must be located or
    // not found. An empty file name makes even located results obsolete, and a named file does not
    // help results that are only produced or out of date.
    struct resultCase {
        int state;
        const char* output;
        bool obsolete;
    } const cases[] = {
        {simResultsNone, "", true},
        {simResultsProduced, "run.out", true},
        {simResultsNotFound, "run.out", false},
        {simResultsLocated, "run.out", false},
        {simResultsLocated, "", true},
        {simResultsOutOfDate, "run.out", true},
    };
    for (const resultCase& c : cases) {
        sch.simResultState = c.state;
        sch.simOutputFile = c.output;
        // The wire and the part are asked separately, as each has its own method, and both must
        // agree with the table.
        EXPECT_EQ(wire->showsObsoleteResults() != 0, c.obsolete) << c.state << " " << c.output;
        EXPECT_EQ(r->showsObsoleteResults(), c.obsolete) << c.state << " " << c.output;
    }
    sch.simResultState = simResultsNone;
}

} // namespace
} // namespace capture
