#include "capture/annotation.h"
#include "capture/attr_list.h"
#include "capture/part.h"
#include "capture/target_attr.h"

#include "section_fixture.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

class DocumentPagePlace : public ::testing::Test, protected test::sectionFixture {
protected:
    // Size B: 1520 x 970, pin spacing 10; the symbols' boxes are 40 x 20.
    void SetUp() override {
        pg->sizeCode = 'B';
        pg->unit = 'i';
    }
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
    const row rows[] = {
        {"fits where asked", {100, 400}, 0, {100, 400}, 150},
        {"past the right edge: below the row", {1500, 100}, 0, {10, 130}, 60},
        {"on the title block: a new row", {1380, 790}, 0, {10, 10}, 60},
        {"no room below either", {1500, 960}, pageerr::pageFull, {}, 0},
    };
    placeAt(0, 960, 3);
    uint32_t id = 10;
    for (const row& r : rows) {
        part* p = newPart(id++);
        zpoint at = r.request;
        const int before = pg->parts.count();
        EXPECT_EQ(pg->placePart(p, at, 10, 10), r.result) << r.name;
        if (r.result != 0) {
            EXPECT_EQ(pg->parts.count(), before) << r.name << ": the part is not added";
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
    part item("R", resistor, "h", 0, 0, 2, nullptr);
    EXPECT_EQ(pg->placeAtPin(&item, "N1", "R6", "1"), pageerr::partNotFound);
    EXPECT_EQ(pg->placeAtPin(&item, "N1", "r5", "9"), pageerr::badPinOffset);
}

TEST_F(DocumentPagePlace, TargetsOfThePageReachTheirItems) {
    part* p = placeAt(0, 0, 7);
    list2p targets;
    auto* here = new targetAttr("1;7:", "VALUE", "47k");
    auto* otherPage = new targetAttr("2;7:", "VALUE", "1k");
    auto* noItem = new targetAttr("1;8:", "VALUE", "2k");
    auto* used = new targetAttr("1;7:", "TOL", "5%");
    used->consumed = 1;
    for (attribute* a : {static_cast<attribute*>(here), static_cast<attribute*>(otherPage),
                         static_cast<attribute*>(noItem), static_cast<attribute*>(used)}) {
        sch.addPendingTarget(a);
        targets.append(a);
    }
    EXPECT_EQ(pg->applyTargetAttributes(targets), 0);
    EXPECT_EQ(p->attrs->valueOfName("VALUE"), std::string("47k"));
    EXPECT_EQ(p->attrs->valueOfName("TOL"), nullptr) << "a consumed target is not applied again";
    p->removeTargetAttributes();
}

} // namespace
} // namespace capture
