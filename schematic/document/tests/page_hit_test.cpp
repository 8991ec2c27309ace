// Hit testing, selection and search on the bundled preamp example and on small drawn pages.

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/hit_record.h"
#include "capture/page.h"
#include "capture/recording_draw_env.h"
#include "capture/schematic.h"
#include "capture/segment.h"

#include "copper_fixture.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <filesystem>

namespace capture {
namespace {

namespace fs = std::filesystem;

// Works on page 1 of a temporary copy of the preamp example, with the grid fixed at 10. The ids
// and coordinates in the tests, such as copper 7 for the wire IN, belong to that drawing and must
// follow it if the example changes.
class PreampPage : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& e : fs::directory_iterator(tsn::test::projectDir() / "examples" / "preamp"))
            fs::copy_file(e.path(), work.path() / e.path().filename());
        ASSERT_EQ(design.load((work / "preamp.sch").string().c_str()), 0);
        ASSERT_EQ(design.loadPage(1, &pg, 0), 0);
        savedGrid = cfg::GRIDSIZE.value;
        cfg::GRIDSIZE.value = 10;
    }
    // Also runs when SetUp stopped at a failed load. The grid has not been saved then, and
    // savedGrid's initial value of 10 is written.
    void TearDown() override { cfg::GRIDSIZE.value = savedGrid; }

    // Segments are compared by the id of the copper they belong to, other items by their own. A
    // null item or a segment without owner gives 0, so a failed search shows up as a wrong id and
    // not as a crash.
    uint32_t ownerId(const schitem* item) const {
        if (auto* s = dynamic_cast<const segment*>(item))
            return s->owner ? s->owner->id : 0;
        return item ? item->id : 0;
    }
    std::string refdes(const schitem* item) const {
        const char* v = item && item->attrs ? item->attrs->valueOfKind(akREFDES) : nullptr;
        return v ? v : "";
    }
    // A search's criteria; the test keeps the attribute, which the list only points to.
    std::unique_ptr<attrList> criteria(const char* name, const char* value) {
        auto list = std::make_unique<attrList>();
        criteriaValues.push_back(std::make_unique<attribute>(name, value));
        list->append(criteriaValues.back().get());
        return list;
    }
    // Owns the attributes that the criteria lists point to. As a member it outlives the lists,
    // which are locals of the test bodies.
    std::vector<std::unique_ptr<attribute>> criteriaValues;

    // Declared before design, so the directory is removed only after the design is destroyed.
    tsn::test::TempDir work{"capture-hit-"};
    schematic design;
    page* pg = nullptr;
    int savedGrid = 10;
};

TEST_F(PreampPage, PointsFindTheWireTheLabelOrNothing) {
    hitRecord hit;
    schitem* onWire = pg->findItemAt({270, 101}, &hit);
    ASSERT_NE(onWire, nullptr);
    EXPECT_EQ(ownerId(onWire), 11u);
    EXPECT_EQ(hit.distance, 1);
    EXPECT_EQ(pg->findItemAt({270, 104}), nullptr) << "a wire is hit within 2 units only";

    EXPECT_EQ(pg->findItemAt({800, 40}), nullptr);

    recordingDrawenv env;
    currentDrawenv scope(&env);
    schitem* holder = nullptr;
    attribute* label = pg->findAttributeAt({152, 95}, &holder, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->name(), "LABEL");
    EXPECT_EQ(label->value(), "IN");
    EXPECT_EQ(ownerId(holder), 7u);

    std::vector<page::connectionHit> all;
    schitem* target = nullptr;
    int targetPin = -1;
    // The result is 0 even though a target is filled in: two candidates tie, so neither is the
    // single answer. The list receives both, while target and pin hold C1 and its pin 0.
    EXPECT_EQ(pg->findConnectionTargetAt({200, 100}, 3, 1 | 2 | 4 | 8, &target, &targetPin, &all), 0)
        << "C1's pin and the wire IN meet there, equally near";
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(refdes(target), "C1");
    EXPECT_EQ(targetPin, 0);
}

TEST_F(PreampPage, SearchFindsDesignatorsValuesAndNetNames) {
    auto byRefdes = criteria("REFDES", "R2");
    list2p found;
    EXPECT_EQ(pg->findMatching(byRefdes.get(), &found, nullptr, 1), 1);
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(static_cast<schitem*>(found.head->item)->id, 4u);

    auto byValue = criteria("VALUE", "100k");
    EXPECT_EQ(pg->findMatching(byValue.get(), nullptr, nullptr, 1), 2);
    // Starting from a null cursor, each call moves on to the next match and returns 0 after the
    // last. The walk visits R1, then R2.
    schitem* cursor = nullptr;
    std::vector<std::string> order;
    while (pg->findMatching(byValue.get(), nullptr, &cursor, 0))
        order.push_back(refdes(cursor));
    EXPECT_EQ(order, (std::vector<std::string>{"R1", "R2"}));
    EXPECT_EQ(refdes(cursor), "R2") << "a failed next leaves the cursor";

    auto byNet = criteria("LABEL", "IN");
    list2p segments;
    // Counts segments, not nets: the wire IN is one copper drawn as two segments, so one label
    // gives 2.
    EXPECT_EQ(pg->findMatching(byNet.get(), &segments, nullptr, 1), 2);
    for (list2pNode* n = segments.head; n; n = n->next)
        EXPECT_EQ(ownerId(static_cast<schitem*>(n->item)), 7u);

    // A pin is addressed by designator and pin name. R6 has no pin 9, which gives null.
    EXPECT_EQ(ownerId(pg->findCopperAtPin("R6", "1")), 7u);
    EXPECT_EQ(pg->findCopperAtPin("R6", "9"), nullptr);
}

TEST_F(PreampPage, SelectAllLeavesTheTitleBlockAndBoxesSelectWhatTheyHold) {
    list2p all;
    int count = pg->selectAll(all);
    EXPECT_EQ(count, all.count());
    for (list2pNode* n = all.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->item);
        // Of the four lowest flag bits, exactly the first must be set; higher bits are left free.
        EXPECT_EQ(item->flags & 0xFu, 1u);
        const symdef* sym = item->getSymbol();
        const char* name = sym ? sym->getName() : nullptr;
        EXPECT_STRNE(name ? name : "", "TITLE");
    }
    list2p boxed;
    // The returned 1 is not the length of the list, which holds at least the two segments counted
    // below.
    EXPECT_EQ(pg->selectInBox({90, 90, 210, 210}, boxed), 1);
    std::vector<uint32_t> owners;
    for (list2pNode* n = boxed.head; n; n = n->next)
        owners.push_back(ownerId(static_cast<schitem*>(n->item)));
    EXPECT_EQ(std::count(owners.begin(), owners.end(), 7u), 2) << "both segments of the wire IN";

    zpoint nearest{};
    // The point lies 3 units off the wire, beyond the 2 within which findItemAt hits one, and the
    // segment is still found. The nearest point is the foot on the wire, at y 100.
    schitem* s = pg->nearestSegmentAt({150, 103}, &nearest);
    EXPECT_EQ(ownerId(s), 7u);
    EXPECT_EQ(nearest.y, 100);
}

} // namespace
} // namespace capture
