/*
 * Places parts on a page and carries target attributes between the design and the items they name.
 * The placement tests ask for a point and compare where the part lands, or which error comes back.
 * The target tests run both ways: from a target list onto the parts, and from what the parts show
 * back into the design's list. A path such as 1;7: names page 1 and item 7. The last two tests
 * rewrite paths and lists between calls, and each call must go by their state at that moment.
 */
#include "capture/annotation.h"
#include "capture/attr_list.h"
#include "capture/part.h"
#include "capture/target_attr.h"

#include "section_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace capture {
namespace {

class DocumentPagePlace : public ::testing::Test, protected test::sectionFixture {
protected:
    // Size B: 1520 x 970, pin spacing 10; the symbols' boxes are 40 x 20.
    void SetUp() override {
        pg->sizeCode = 'B';
        pg->unit = 'i';
    }
    // A part made here has no page and stays the test's until placePart() accepts it; placeAt()
    // below adds its part at the given point without looking for room.
    part* newPart(uint32_t id) { return new part("R", resistor, "h", 0, 0, id, nullptr); }
    part* placeAt(int32_t x, int32_t y, uint32_t id) {
        auto* p = new part("R", resistor, "h", x, y, id, pg);
        p->addToPage(pg, nullptr);
        return p;
    }
};

TEST_F(DocumentPagePlace, PartsFillRowsAndWrapAtTheEdgeAndTheTitleBlock) {
    (new annotation("TITLEBLK", titleBlock, "h", 1400, 800, 1))->addToPage(pg, nullptr);
    placeAt(300, 100, 2); // its box ends at y 120

    struct row {
        const char* name;
        zpoint request;
        int result;
        zpoint placedAt;
        int32_t nextX;
    };
    // A part that fits moves the next x on by its width and the spacing: 100 + 40 + 10 = 150. At x
    // 1500 the box would end at 1540, beyond 1520, so the row starts again at x 10, and y is the
    // end of the box above plus the spacing, 120 + 10 = 130. At 1380, 790 the box reaches 1420,
    // 810 and runs into the title block at 1400, 800.
    const row rows[] = {
        {"fits where asked", {100, 400}, 0, {100, 400}, 150},
        {"past the right edge: below the row", {1500, 100}, 0, {10, 130}, 60},
        {"on the title block: a new row", {1380, 790}, 0, {10, 10}, 60},
        {"no room below either", {1500, 960}, pageerr::pageFull, {}, 0},
    };
    // This box ends at y 980, so a row below it would begin at 990, past the page height of 970.
    // That leaves the last request with nowhere to go.
    placeAt(0, 960, 3);
    uint32_t id = 10;
    for (const row& r : rows) {
        part* p = newPart(id++);
        // placePart() changes the point it is given, so it gets a copy and the table stays
        // constant.
        zpoint at = r.request;
        const int before = pg->parts.count();
        EXPECT_EQ(pg->placePart(p, at, 10, 10), r.result) << r.name;
        if (r.result != 0) {
            EXPECT_EQ(pg->parts.count(), before) << r.name << ": the part is not added";
            // A refused part is still the caller's to delete; an accepted one is left to the page.
            delete p;
            continue;
        }
        EXPECT_EQ(p->position, r.placedAt) << r.name;
        EXPECT_EQ(at.x, r.nextX) << r.name << ": the position advances past the part";
        EXPECT_EQ(pg->findItemById(p->id), p);
        EXPECT_EQ(p->stamp, pg->undoLevel);
    }
}

TEST_F(DocumentPagePlace, PlacingAtAPinNeedsThePartAndThePin) {
    part* host = placeAt(100, 100, 1);
    host->attrs->append(new attribute(akREFDES, "R5", 13));
    // The part can live on the stack because both calls below fail before the page takes it.
    part item("R", resistor, "h", 0, 0, 2, nullptr);
    EXPECT_EQ(pg->placeAtPin(&item, "N1", "R6", "1"), pageerr::partNotFound);
    // The designator is matched without regard to case: r5 finds R5, and only the pin is then
    // missing.
    EXPECT_EQ(pg->placeAtPin(&item, "N1", "r5", "9"), pageerr::badPinOffset);
}

TEST_F(DocumentPagePlace, TargetsOfThePageReachTheirItems) {
    part* p = placeAt(0, 0, 7);
    list2p targets;
    // Of the four targets only this one can land: the others name page 2, name item 8 which the
    // page lacks, or are already consumed. The call still answers 0, so a target without an item
    // is no error.
    auto* here = new targetAttr("1;7:", "VALUE", "47k");
    auto* otherPage = new targetAttr("2;7:", "VALUE", "1k");
    auto* noItem = new targetAttr("1;8:", "VALUE", "2k");
    auto* used = new targetAttr("1;7:", "TOL", "5%");
    used->consumed = 1;
    for (attribute* a : {static_cast<attribute*>(here), static_cast<attribute*>(otherPage),
                         static_cast<attribute*>(noItem), static_cast<attribute*>(used)}) {
        sch.addPendingTargets({a});
        targets.append(a);
    }
    EXPECT_EQ(pg->applyTargetAttributes(targets), 0);
    EXPECT_EQ(p->attrs->valueOfName("VALUE"), std::string("47k"));
    EXPECT_EQ(p->attrs->valueOfName("TOL"), nullptr) << "a consumed target is not applied again";
    p->removeTargetAttributes();
}


// A page hands in what its items show again and again (every save); the design looks its lists
// up rather than walking them, and the look-up must follow changes made behind its back: a path
// rewritten in place, a value another step appended, a released value an undo brings back.
TEST_F(DocumentPagePlace, HandingInKeepsOneDesignValuePerTargetAsListsAndPathsChange) {
    part* p = placeAt(0, 0, 7);
    const auto designValue = [&](const char* path, const char* value) {
        auto* t = new targetAttr(path, "VALUE", value);
        t->flags |= targetflag::heldByDesign;
        sch.targets.append(t);
        return t;
    };
    // Made now, listed later: making a target attribute names its path.
    std::unique_ptr<targetAttr> later = std::make_unique<targetAttr>("1;7:", "VALUE", "10k");
    later->flags |= targetflag::heldByDesign;
    // ASSERT_EQ returns from the enclosing function, here only the lambda, which therefore must
    // return void. The old target attributes come off first, so the VALUE checked is the one just
    // applied.
    const auto show = [&](targetAttr* t) {
        p->removeTargetAttributes();
        list2p one;
        one.append(t);
        ASSERT_EQ(pg->applyTargetAttributes(one), 0);
        ASSERT_EQ(p->attrs->valueOfName("VALUE"), std::string(t->value()));
    };
    targetAttr* shown = designValue("1;7:", "47k");
    targetAttr* elsewhere = designValue("1;8:", "1k");
    show(shown);
    EXPECT_EQ(pg->handTargetsToSchematic(), 0);
    EXPECT_TRUE(sch.targets.contains(shown));
    EXPECT_TRUE(sch.targets.contains(elsewhere)) << "another target's value stays";

    // Now two listed values name VALUE of item 7. The one the part shows is kept and the other is
    // released, not deleted, so its pointer stays usable below.
    elsewhere->setTargetPath("1;7:");
    EXPECT_EQ(pg->handTargetsToSchematic(), 0);
    EXPECT_FALSE(sch.targets.contains(elsewhere)) << "a path rewritten in place makes a second value";
    EXPECT_TRUE(sch.isReleasedTarget(elsewhere));

    targetAttr* appended = later.release();
    sch.targets.append(appended);
    EXPECT_EQ(pg->handTargetsToSchematic(), 0);
    EXPECT_FALSE(sch.targets.contains(appended)) << "a value appended by another step is found";
    EXPECT_TRUE(sch.isReleasedTarget(appended));
    EXPECT_TRUE(sch.targets.contains(shown));

    // The part now shows a value that was released before. Handing in swaps the two: this one
    // returns to the list and the one shown earlier is released.
    show(appended);
    EXPECT_EQ(pg->handTargetsToSchematic(), 0);
    EXPECT_TRUE(sch.targets.contains(appended)) << "the value an item shows again comes back";
    EXPECT_FALSE(sch.isReleasedTarget(appended));
    EXPECT_FALSE(sch.targets.contains(shown));
    EXPECT_FALSE(sch.pendingTargets.contains(shown));
    EXPECT_TRUE(sch.isReleasedTarget(shown));
    p->removeTargetAttributes();
}


// The design hands each page the targets that name it, looked up by page: what the lists and the
// paths become between pages counts, and every other target is left with its cursor at the
// start, as a walk of the whole list leaves it.
TEST_F(DocumentPagePlace, TheDesignsTargetsReachEachPageAsListsAndPathsChange) {
    page* second = sch.addPage();
    ASSERT_NE(second, nullptr);
    part* here = placeAt(0, 0, 7);
    // Both pages have an item 7, so only the page number in the path tells the two parts apart.
    part* there = new part("R", resistor, "h", 0, 0, 7, second);
    there->addToPage(second, nullptr);
    part* later = placeAt(100, 0, 9);
    const auto designValue = [&](const char* path, const char* name, const char* value) {
        auto* t = new targetAttr(path, name, value);
        t->flags |= targetflag::heldByDesign;
        sch.targets.append(t);
        return t;
    };
    designValue("1;7:", "VALUE", "47k");
    targetAttr* moved = designValue("2;7:", "VALUE", "1k");
    const auto value = [](part* p, const char* name) {
        const char* v = p->attrs->valueOfName(name);
        // A missing attribute answers null, from which no std::string may be built; it becomes the
        // empty string.
        return std::string(v ? v : "");
    };
    EXPECT_EQ(sch.applyTargetsToPage(*pg), 0);
    EXPECT_EQ(sch.applyTargetsToPage(*second), 0);
    EXPECT_EQ(value(here, "VALUE"), "47k");
    EXPECT_EQ(value(there, "VALUE"), "1k");
    EXPECT_EQ(value(later, "VALUE"), "");

    // Made and moved off its start before the next look, listed after it.
    auto tolerance = std::make_unique<targetAttr>("2;7:", "TOL", "5%");
    tolerance->flags |= targetflag::heldByDesign;
    // Matching the prefix moves the target's cursor off the start, so the zero checked further
    // down can only come from applying the targets to the first page.
    ASSERT_TRUE(tolerance->matchPrefix("2;"));
    // The value leaves item 7 of page 2 for item 9 of page 1, the part called later, which had no
    // VALUE until now.
    moved->setTargetPath("1;9:");
    EXPECT_EQ(sch.applyTargetsToPage(*pg), 0);
    EXPECT_EQ(value(later, "VALUE"), "1k") << "a path rewritten in place names another page";

    targetAttr* listedLate = tolerance.release();
    sch.targets.append(listedLate);
    EXPECT_EQ(sch.applyTargetsToPage(*pg), 0);
    EXPECT_EQ(listedLate->cursor(), 0u) << "a target of another page is left at its start";
    EXPECT_EQ(sch.applyTargetsToPage(*second), 0);
    EXPECT_EQ(value(there, "TOL"), "5%") << "a target another step listed is found";

    // The prefix of page 1 matches and moves the cursor; applying page 2, which this target does
    // not name, has to reset it.
    ASSERT_TRUE(moved->matchPrefix("1;"));
    EXPECT_EQ(sch.applyTargetsToPage(*second), 0);
    EXPECT_EQ(moved->cursor(), 0u) << "a cursor moved since the last look is put back";
    for (part* p : {here, there, later})
        p->removeTargetAttributes();
}

} // namespace
} // namespace capture
