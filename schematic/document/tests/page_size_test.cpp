/*
 * Checks page sizes at three levels: the functions that answer for a size code, the size a page
 * reports for itself, and the configuration keys both draw on. Upper-case codes carry unit i and
 * lower-case codes the metric unit m, with X and x as the user sizes. The keys are global, so a
 * size set on one page reaches the next new page, and a test that left them changed would upset
 * the others. The last tests cover the attributes a page derives from its code and the extent of
 * its contents.
 */
#include "capture/annotation.h"
#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/page.h"
#include "capture/page_size.h"
#include "capture/part.h"

#include "item_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace capture {
namespace {

// The keys that setSize and setPageSizeConfig change, put back after each test.
class DocumentPageSize : public ::testing::Test, protected test::itemFixture {
protected:
    // A test that changes another key has to list it here. The count 7 is repeated in both saved
    // arrays and both loops, so all of them grow together.
    cfgint* touched[7] = {&cfg::pageSize,       &cfg::pageSizeXUser,  &cfg::pageSizeYUser,
                          &cfg::pageSizeXUser0, &cfg::pageSizeYUser0, &cfg::pageSizeXA3,
                          &cfg::pintopinA3};
    int saved[7] = {};
    int savedModified[7] = {};
    void SetUp() override {
        for (int i = 0; i < 7; ++i) {
            saved[i] = touched[i]->value;
            // The modified mark is kept beside the value because setSize and setPageSizeConfig set
            // it and the tests clear it by hand.
            savedModified[i] = touched[i]->modified;
        }
    }
    void TearDown() override {
        for (int i = 0; i < 7; ++i) {
            touched[i]->value = saved[i];
            touched[i]->modified = savedModified[i];
        }
    }
};

TEST_F(DocumentPageSize, EveryCodeAnswersItsKeysAndName) {
    struct row {
        int code;
        int width, height, pinToPin, unit;
        const char* name;
    };
    // These figures come from the configuration keys, so the rows hold only while the keys have
    // their initial values. Row b, for example, would answer 20 instead of 10 if the change made
    // to pintopinA3 further down were not undone.
    const row rows[] = {
        {'A', 970, 720, 10, 'i', "A"},   {'B', 1520, 970, 10, 'i', "B"},  {'C', 2020, 1520, 10, 'i', "C"},
        {'D', 3220, 2020, 10, 'i', "D"}, {'E', 4220, 3220, 10, 'i', "E"}, {'X', 4220, 3220, 10, 'i', "User"},
        {'a', 256, 160, 10, 'm', "A4"},  {'b', 357, 256, 10, 'm', "A3"},  {'c', 505, 357, 10, 'm', "A2"},
        {'d', 715, 505, 10, 'm', "A1"},  {'e', 1010, 715, 10, 'm', "A0"}, {'x', 1189, 841, 10, 'm', "User"},
    };
    for (const row& r : rows) {
        // Starting at -1 makes an output that was never written fail the comparison.
        int w = -1, h = -1, pin = -1, unit = -1;
        EXPECT_EQ(pageSizeInfo(r.code, &w, &h, &pin, &unit), 0);
        EXPECT_EQ(w, r.width) << char(r.code);
        EXPECT_EQ(h, r.height) << char(r.code);
        EXPECT_EQ(pin, r.pinToPin) << char(r.code);
        EXPECT_EQ(unit, r.unit) << char(r.code);
        EXPECT_STREQ(pageSizeName(r.code), r.name);
        int error = 0;
        EXPECT_EQ(page::checkSizeCode(r.code, &error), r.code);
        EXPECT_EQ(error, 0);
    }
}

TEST_F(DocumentPageSize, UnknownCodesFallBackOrAreRefused) {
    // Starting from 4 tells an OR from an assignment: 4 | 1 is 5, while a plain assignment would
    // leave 1.
    int error = 4;
    EXPECT_EQ(page::checkSizeCode('Q', &error), 'A');
    EXPECT_EQ(error, 5) << "1 is ORed into the error word";
    error = 0;
    EXPECT_EQ(page::checkSizeCode(0x100 | 'a', &error), 'a') << "only the low byte counts";
    EXPECT_EQ(error, 0);

    int w = 7, h = 8;
    // The result is 0 for an unknown code too, so a caller can't detect one by it. Outputs that
    // aren't wanted may be null.
    EXPECT_EQ(pageSizeInfo('Q', &w, &h, nullptr, nullptr), 0);
    EXPECT_EQ(w, 7) << "an unknown code leaves the outputs alone";
    EXPECT_EQ(h, 8);
    EXPECT_EQ(pageSizeName('Q'), nullptr);

    pg->sizeCode = 'Q';
    // Here w and h still hold 7 and 8, so the zeros show that getSize, unlike pageSizeInfo, clears
    // its outputs for an unknown code.
    pg->getSize(&w, &h, nullptr, nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(DocumentPageSize, AUserSizePageReportsItsOwnSize) {
    cfg::pageSizeXUser.value = 5000;
    pg->sizeCode = 'X';
    pg->width = 1234;
    pg->height = 567;
    int w = 0, h = 0, code = 0, unit = 0;
    pg->getSize(&w, &h, &code, &unit);
    EXPECT_EQ(w, 1234);
    EXPECT_EQ(h, 567);
    EXPECT_EQ(code, 'X');
    EXPECT_EQ(unit, 'i');
    pageSizeInfo('X', &w, nullptr, nullptr, nullptr);
    EXPECT_EQ(w, 5000) << "the code's information is the keys, not a page's size";

    pg->sizeCode = 'C';
    pg->getSize(&w, &h, nullptr, nullptr);
    EXPECT_EQ(w, 2020) << "other codes take the configured size whatever the page holds";
}

TEST_F(DocumentPageSize, SettingAMetricUserSizeStoresItEverywhere) {
    // Gives the page the PAGESIZE attribute that setSize is expected to turn into "User".
    pg->initPageAttributes();
    cfg::pageSizeXUser0.modified = 0;
    pg->stateFlags = 0;
    pg->setSize(900, 600, 'x', 'm');
    EXPECT_EQ(pg->width, 900);
    EXPECT_EQ(pg->height, 600);
    EXPECT_EQ(pg->unit, 'm');
    EXPECT_EQ(cfg::pageSizeXUser0.value, 900);
    EXPECT_EQ(cfg::pageSizeYUser0.value, 600);
    EXPECT_EQ(cfg::pageSizeXUser0.modified, 1);
    EXPECT_EQ(test::valueOf(pg->pageAttrs.get(), akPAGESIZE), "User");
    EXPECT_EQ(cfg::pageSize.value, 'x') << "the last size chosen is the next new page's";
    EXPECT_TRUE(pg->stateFlags & pageflag::modified);

    // The new page takes its code x from cfg::pageSize and then its width 900 from pageSizeXUser0,
    // the metric user key.
    page next(&sch);
    EXPECT_EQ(next.sizeCode, 'x');
    EXPECT_EQ(next.width, 900) << "a new user-size page starts from the user keys";

    cfg::pageSizeXUser0.modified = 0;
    pg->setSize(900, 600, 'x', 'm');
    EXPECT_EQ(cfg::pageSizeXUser0.modified, 0) << "an unchanged key is not marked";
}

TEST_F(DocumentPageSize, EditingTheSizeTableMarksOnlyChangedKeys) {
    cfg::pageSizeXA3.modified = 0;
    cfg::pintopinA3.modified = 0;
    // Width and height are passed back unchanged, so only the pin spacing differs, 20 against 10.
    // That is also why pageSizeYA3 needs no place in the fixture's list.
    setPageSizeConfig('b', cfg::pageSizeXA3.value, cfg::pageSizeYA3.value, 20);
    EXPECT_EQ(cfg::pageSizeXA3.modified, 0);
    EXPECT_EQ(cfg::pintopinA3.modified, 1);
    int pin = 0;
    pageSizeInfo('b', nullptr, nullptr, &pin, nullptr);
    EXPECT_EQ(pin, 20);
}

TEST_F(DocumentPageSize, NewPageAttributesFollowTheSizeCode) {
    page* second = sch.addPage();
    // The code has to be set before initPageAttributes, which derives the size name, width and
    // unit from it. The fixture's own page is the first, hence number 2 and count 2.
    second->sizeCode = 'a';
    second->initPageAttributes();
    ASSERT_EQ(second->pageAttrs->count(), 4);
    EXPECT_TRUE(second->pageAttrs->at(0)->isKind(akPAGETITLE));
    EXPECT_EQ(test::valueOf(second->pageAttrs.get(), akPAGENO), "2");
    EXPECT_EQ(test::valueOf(second->pageAttrs.get(), akPAGESIZE), "A4");
    EXPECT_EQ(test::valueOf(second->pageAttrs.get(), akPAGECOUNT), "2");
    EXPECT_EQ(second->width, 256);
    EXPECT_EQ(second->unit, 'm');

    page orphan;
    orphan.initPageAttributes();
    EXPECT_EQ(test::valueOf(orphan.pageAttrs.get(), akPAGECOUNT), "") << "no schematic, no count";
}

TEST_F(DocumentPageSize, ExtentLeavesOutTitleBlockAndBorder) {
    symdef* border = test::addSymbol(symbols, "BORDER", 'b', {}, {});
    (new annotation("TITLEBLK", titleBlock, "h", 500, 500, 1))->addToPage(pg, nullptr);
    (new annotation("BORDER", border, "h", 0, 0, 2))->addToPage(pg, nullptr);
    int l = 0, t = 0, r = 0, b = 0;
    // With only a title block and a border on the page the result is 1; it becomes 0 once the part
    // gives it something to measure.
    EXPECT_EQ(pg->getItemExtent(&l, &t, &r, &b), 1) << "nothing to fit";
    EXPECT_EQ(pg->findTitleBlock()->id, 1u);

    auto* p = new part("R", resistor, "h", 100, 200, 3, pg);
    p->addToPage(pg, nullptr);
    EXPECT_EQ(pg->getItemExtent(&l, &t, &r, &b), 0);
    zbox box;
    p->getExtent(&box);
    // Puts the corners in order, since the page's extent is compared as left, top, right and
    // bottom.
    box.normalize();
    EXPECT_EQ(l, box.x1);
    EXPECT_EQ(t, box.y1);
    EXPECT_EQ(r, box.x2);
    EXPECT_EQ(b, box.y2);
}

} // namespace
} // namespace capture
