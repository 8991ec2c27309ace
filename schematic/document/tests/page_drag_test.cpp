// Wires and buses joined as they are drawn, bus names handed to segments around a drag, and the
// stretched pieces of a dropped drag turned into segments, each undone to the page's lines.

#include "capture/page.h"
#include "capture/segment.h"

#include "copper_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace capture {
namespace {

using test::copperFixture;

// Tests use the inherited copperFixture to draw and the two helpers to change the page. A fatal
// assertion inside a helper ends only that helper, so the test body still runs on after it.
class PageDragSupport : public ::testing::Test, protected copperFixture {
protected:
    void SetUp() override { civReport::take(); }

    // Runs the edit, checks the page, and checks that undo gives back the lines exactly and
    // redo the edited ones.
    void editAndCheckUndo(const std::function<void()>& change) {
        const std::string before = pageText();
        edit(change);
        const std::string after = pageText();
        EXPECT_EQ(invalidReports(), std::vector<std::string>{}) << after;
        // A single undo has to take back the whole change. If the edit were split into two steps,
        // the text would still differ from the one taken before it.
        ASSERT_EQ(pg->undo(), 1);
        EXPECT_EQ(pageText(), before) << "undo";
        // The redo also leaves the page in its edited state, which is what callers look at
        // afterwards. Pointers collected during the edit, such as those in out, are read after
        // this round trip, so the items must outlive it.
        ASSERT_EQ(pg->redo(), 1);
        EXPECT_EQ(pageText(), after) << "redo";
    }

    // Applies the pieces in an edit and puts what they give back onto the page, as a drop does.
    int applyInEdit(std::vector<pageRubberBand> bands, std::vector<schitem*>* out = nullptr) {
        int answer = 0;
        editAndCheckUndo([&] {
            list2p result;
            answer = pg->applyRubberBands(bands, &result);
            list2p side;
            for (list2pNode* node = result.head; node; node = node->next) {
                auto* s = static_cast<schitem*>(node->item);
                if (out)
                    out->push_back(s);
                // An item flagged as removed is still reported through out, but it must not go
                // back onto the page.
                if (!s->hasFlag(itemflag::removed))
                    s->reinsertInPage(pg, &side);
            }
            // One side list gathers what the reinsertions give up. It is handed to the page while
            // the edit is still open, so that it belongs to the step that undo takes back.
            pg->keepAllDeleted(side);
        });
        return answer;
    }
};

TEST_F(PageDragSupport, DrawnPiecesJoinTheTouchingOnesOfTheirKind) {
    struct joinCase {
        const char* name;
        // The two stages are kept apart because only drawn runs inside the checked edit: undo must
        // return to the page that before left, not to an empty one.
        std::function<void(copperFixture&)> before;
        std::function<void(copperFixture&)> drawn;
        bool onBuses;
        size_t coppers;
        zpoint probe;       // a point on the copper the drawn piece ends in
        const char* label;  // its label, or null
        zpoint first;       // a point on the piece drawn first, whose copper survives
    };
    const std::vector<joinCase> cases = {
        {"two touching wires", [](copperFixture& f) { f.drawWire({0, 0}, {100, 0}); },
         [](copperFixture& f) { f.drawWire({100, 0}, {200, 0}); }, false, 1, {150, 0}, nullptr, {50, 0}},
        {"a wire touching nothing", [](copperFixture& f) { f.drawWire({0, 0}, {100, 0}); },
         [](copperFixture& f) { f.drawWire({0, 100}, {100, 100}); }, false, 2, {50, 100}, nullptr, {50, 100}},
        {"a wire drawn onto a labelled wire",
         [](copperFixture& f) { f.drawWire({0, 0}, {100, 0})->labelWith("CLK", f.pg, &f.sch); },
         [](copperFixture& f) { f.drawWire({50, 0}, {50, 100}); }, false, 1, {50, 50}, "CLK", {20, 0}},
        {"a labelled wire drawn onto an unlabelled one", [](copperFixture& f) { f.drawWire({0, 0}, {100, 0}); },
         [](copperFixture& f) { f.drawWire({100, 0}, {100, 100})->labelWith("EN", f.pg, &f.sch); }, false, 1,
         {100, 50}, "EN", {50, 0}},
        {"a bus drawn on from a named bus",
         [](copperFixture& f) { f.drawBus({0, 0}, {200, 0})->labelWith("D[0-7]", f.pg, &f.sch); },
         [](copperFixture& f) { f.drawBus({200, 0}, {300, 0}); }, true, 1, {250, 0}, "D[0-7]", {100, 0}},
        {"two buses with different names", [](copperFixture& f) {
             // These buses touch at (100, 0) but have different names, so two coppers are expected
             // and the drawn one keeps A[0-3].
             f.drawBus({0, 0}, {100, 0})->labelWith("D[0-7]", f.pg, &f.sch);
         },
         [](copperFixture& f) { f.drawBus({100, 0}, {100, 100})->labelWith("A[0-3]", f.pg, &f.sch); }, true, 2,
         {100, 50}, "A[0-3]", {100, 50}},
    };
    for (const joinCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh page for each case keeps copper of an earlier case from touching or being
        // counted in this one.
        copperFixture f;
        c.before(f);
        pageItemList& list = c.onBuses ? f.pg->buses : f.pg->wires;
        const std::string before = f.pageText();
        f.edit([&] { c.drawn(f); });
        EXPECT_EQ(f.coppers(list).size(), c.coppers) << f.pageText();
        copper* end = f.copperAt(list, c.probe);
        ASSERT_NE(end, nullptr);
        // Where the pieces join, first lies on the older piece, as (50, 0) does against the probe
        // (150, 0). In the two cases that stay apart, first is the probe itself, so the comparison
        // holds trivially and the count above is the real check.
        EXPECT_EQ(end, f.copperAt(list, c.first)) << "the copper drawn first survives";
        // A null label means that the label is not checked, not that the copper must have none.
        if (c.label) {
            EXPECT_STREQ(end->labelValue(), c.label);
        }
        EXPECT_EQ(f.invalidReports(), std::vector<std::string>{});
        ASSERT_EQ(f.pg->undo(), 1);
        EXPECT_EQ(f.pageText(), before);
    }
}

TEST_F(PageDragSupport, AWireTouchingNothingIsNotMerged) {
    wireseg* s = drawWire({0, 0}, {100, 0});
    drawWire({0, 50}, {100, 50});
    list2p deleted;
    // The merge works on a whole wire, so the segment's owner is passed. The wires run parallel,
    // 50 apart, and share no point, hence the null answer.
    EXPECT_EQ(pg->mergeWire(s->owner, &deleted), nullptr);
    EXPECT_EQ(coppers(pg->wires).size(), 2u);
}

TEST_F(PageDragSupport, BusNamesAreHandedToTheSegmentsAndTakenBack) {
    drawBus({0, 0}, {100, 0})->labelWith("D[0-3]", pg, &sch);
    drawBus({100, 0}, {100, 100});
    copper* b = copperAt(pg->buses, {50, 0});
    // Both pieces must already be one bus. Otherwise the loops below would miss the second
    // segment, which was drawn without a label and can get the name only from its bus.
    ASSERT_EQ(b, copperAt(pg->buses, {100, 50}));
    pg->applyBusLabels(1);
    for (segment* s : b->liveSegments())
        EXPECT_STREQ(s->getBusName(), "D[0-3]");
    pg->settleBusLabels();
    for (segment* s : b->liveSegments())
        EXPECT_EQ(s->getBusName(), nullptr);
    EXPECT_STREQ(b->labelValue(), "D[0-3]") << "the bus keeps its label";
}

TEST_F(PageDragSupport, AStretchedPieceBecomesASegmentOfItsWire) {
    drawWire({0, 0}, {100, 0});
    copper* w = copperAt(pg->wires, {50, 0});
    std::vector<schitem*> made;
    pageRubberBand stub;
    stub.start = {100, 0};
    stub.end = {100, 50};
    // The stub has an owner but no source segment, so a new segment is made for that wire. It
    // starts at the wire's end (100, 0) and therefore joins it, leaving one copper.
    stub.owner = w;
    stub.active = true;
    EXPECT_EQ(applyInEdit({stub}, &made), 0);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->dragState(), dragstate::selected);
    ASSERT_EQ(coppers(pg->wires).size(), 1u) << pageText();
    EXPECT_EQ(copperAt(pg->wires, {100, 25}), copperAt(pg->wires, {50, 0}));
}

TEST_F(PageDragSupport, AMovedSourceTakesThePieceEndsAndAZeroLengthOneIsDropped) {
    drawWire({0, 0}, {0, 100});
    auto* source = dynamic_cast<segment*>(copperAt(pg->wires, {0, 50})->segmentAt({0, 50}));
    ASSERT_NE(source, nullptr);
    pageRubberBand moved;
    moved.start = {0, 0};
    moved.end = {0, 150};
    moved.source = source;
    moved.owner = source->owner;
    pageRubberBand nothing;
    nothing.start = nothing.end = {300, 300};
    nothing.owner = source->owner;
    std::vector<schitem*> out;
    EXPECT_EQ(applyInEdit({moved, nothing}, &out), 1) << "the piece still meets its source at (0, 0)";
    ASSERT_EQ(out.size(), 1u) << "the zero-length piece makes no segment";
    EXPECT_EQ(out[0]->dragState(), dragstate::none) << "an inactive piece's source is deselected";
    // The source ended at (0, 100) before, so a hit at (0, 140) shows that it took the piece's new
    // end at (0, 150).
    ASSERT_NE(copperAt(pg->wires, {0, 140}), nullptr) << pageText();
    EXPECT_EQ(pageText().find("300 300"), std::string::npos);
}

TEST_F(PageDragSupport, AnInactiveSegmentSqueezedToNothingLeavesItsWire) {
    drawWire({0, 0}, {100, 0});
    drawWire({100, 0}, {100, 100});
    auto* source = dynamic_cast<segment*>(copperAt(pg->wires, {100, 50})->segmentAt({100, 50}));
    ASSERT_NE(source, nullptr);
    pageRubberBand squeezed;
    // Both ends fall on the corner the two segments share, so the vertical one shrinks from 100 to
    // zero length. Unlike a zero-length piece without a source, this one has an existing segment
    // to take off the page.
    squeezed.start = squeezed.end = {100, 0};
    squeezed.source = source;
    squeezed.owner = source->owner;
    std::vector<schitem*> out;
    EXPECT_EQ(applyInEdit({squeezed}, &out), 1);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(copperAt(pg->wires, {100, 50}), nullptr) << pageText();
    EXPECT_NE(copperAt(pg->wires, {50, 0}), nullptr);
}

TEST_F(PageDragSupport, ABusPieceGetsItsBusNameAndAPieceWithNoCopperIsRefused) {
    drawBus({0, 0}, {100, 0})->labelWith("D[0-3]", pg, &sch);
    copper* b = copperAt(pg->buses, {50, 0});
    pageRubberBand piece;
    piece.start = {100, 0};
    piece.end = {100, 80};
    piece.owner = b;
    piece.bus = true;
    piece.busName = "D[0-3]";
    // The piece is materialized directly instead of through applyInEdit, so that the name on the
    // new segment can be read before reinsertion joins it to the bus.
    edit([&] {
        list2p result;
        ASSERT_EQ(pg->materializeRubberBand(piece, &result), 0);
        ASSERT_EQ(result.count(), 1);
        EXPECT_STREQ(static_cast<segment*>(result.head->item)->getBusName(), "D[0-3]");
        list2p side;
        static_cast<schitem*>(result.head->item)->reinsertInPage(pg, &side);
        pg->keepAllDeleted(side);
    });
    ASSERT_EQ(coppers(pg->buses).size(), 1u) << pageText();
    EXPECT_EQ(copperAt(pg->buses, {100, 40}), copperAt(pg->buses, {50, 0}));

    const std::string before = pageText();
    pageRubberBand orphan;
    orphan.start = {500, 500};
    orphan.end = {600, 500};
    std::vector<pageRubberBand> bands{orphan};
    list2p result;
    // The orphan names neither owner nor source, so the answer is -1. The call stands outside an
    // edit because a refusal must leave both the result list and the page as they were.
    EXPECT_EQ(pg->applyRubberBands(bands, &result), -1);
    EXPECT_EQ(result.count(), 0);
    EXPECT_EQ(pageText(), before);
}

} // namespace
} // namespace capture
