/*
 * Exercises a page item that wraps one graphic, a rectangle or a text box: writing it as a line of
 * text, reading it back, hit testing, moving it and deleting it inside a page transaction. The
 * round trips go through a temporary file that is closed before it is opened again.
 */
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/sch_graph.h"
#include "capture/textbox.h"
#include "capture/zfile.h"
#include "capture/zrect.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <string>

namespace capture {
namespace {

std::string graphicTestFile(const tsn::test::TempDir& folder, const char* suffix) {
    return (folder / (std::string("graphic") + suffix)).string();
}

TEST(ModelItemsGraphic, RectangleLineCarriesTheItemIdAndReadsBack) {
    schGraph item(zrect(0, 0, 30, 40, 34));
    item.id = 12;
    const tsn::test::TempDir folder("capture-graphic-");
    const std::string file = graphicTestFile(folder, ".sch");
    {
        zfile out(file, "w");
        ASSERT_EQ(item.writeLine(&out), 0);
        ASSERT_EQ(out.close(), 0);
    }
    const std::string text = tsn::test::readFile(file);
    // Only the start of the line is compared: the item's id 12 comes before the rectangle's own
    // record.
    EXPECT_EQ(text.rfind("r 12 r 0 0 0 30 40", 0), 0u) << text;

    zfile in(file, "r");
    char line[256];
    int err = 0;
    ASSERT_NE(in.getLine(line, sizeof line, &err), nullptr);
    schGraph back;
    // Starting at -1 proves that the reader itself set the 0 checked below.
    int status = -1;
    back.readLine(&in, line, sizeof line, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(back.id, 12u);
    zbox box;
    back.getBounds(&box);
    EXPECT_EQ(box, (zbox{0, 0, 30, 40}));
}

TEST(ModelItemsGraphic, RemovedItemIsNotHitAndMovesKeepTheSize) {
    schGraph item(zrect(0, 0, 30, 40, 34));
    // The point is on the left edge, halfway down. After the move by (5, 5) the same spot is (5,
    // 25), so the miss at the end comes from the removed flag and not from the position.
    EXPECT_EQ(item.hitTest(zpoint{0, 20}, 2, nullptr, nullptr), &item);
    item.moveBy(zpoint{5, 5});
    zbox box;
    item.getBounds(&box);
    EXPECT_EQ(box, (zbox{5, 5, 35, 45}));
    item.setFlag(itemflag::removed);
    EXPECT_EQ(item.hitTest(zpoint{5, 25}, 2, nullptr, nullptr), nullptr);
}

TEST(ModelItemsGraphic, DeletedTwinIsMarkedAndFoundAgainInTheTransaction) {
    page pg;
    auto* item = new schGraph(zrect(0, 0, 10, 10, 34));
    item->id = 7;
    ASSERT_EQ(item->addToPage(&pg, nullptr), 0);
    EXPECT_EQ(item->id, 7u) << "an item with an id keeps it";

    pageTransaction del(&pg);
    schitem* twin = pg.deleteItem(item);
    ASSERT_NE(twin, nullptr);
    EXPECT_TRUE(twin->hasFlag(itemflag::deletedTwin));
    EXPECT_EQ(pg.deletedTwinOf(item), twin);
    pageItemListIter walk(&pg.graphics);
    // With 1 the walk finds nothing to stop at; with 0 it also shows entries marked as deleted and
    // meets the twin first.
    EXPECT_EQ(walk.first(1), nullptr) << "the twin is skipped and the item is deleted";
    EXPECT_EQ(walk.first(0), twin);
    del.setCommit();
}

TEST(ModelItemsGraphic, ItemWithoutGraphicWritesNothing) {
    schGraph empty;
    EXPECT_EQ(empty.writeLine(nullptr), 0);
    // Four different values, so that a box written to by mistake would show.
    zbox box{1, 2, 3, 4};
    empty.getBounds(&box);
    EXPECT_EQ(box, (zbox{1, 2, 3, 4}));
}

TEST(ModelItemsGraphic, TextBoxItemsAndOlderTextLinesReadBack) {
    const zbox rect{10, 20, 90, 60};
    schGraph item(textbox("line one\r\nline two", &rect, 5));
    item.id = 31;
    const tsn::test::TempDir folder("capture-graphic-");
    const std::string file = graphicTestFile(folder, ".sch");
    {
        zfile out(file, "w");
        ASSERT_EQ(item.writeLine(&out), 0);
        // A text record of the older form is added by hand behind the item's own, to be read from
        // the same file.
        out.printf("s 32 s 5 100 200 hlt 100 old text\n");
        out.printf("@end\n");
        ASSERT_EQ(out.close(), 0);
    }
    zfile in(file, "r");
    char line[256];
    ASSERT_NE(in.getLine(line, sizeof line), nullptr);
    // The 18 is the length of the contents with both characters of the line break counted: 8 + 2 +
    // 8.
    EXPECT_EQ(std::string(line).rfind("t 31 t 5 10 20 90 60 0 18", 0), 0u) << line;
    schGraph back;
    int status = -1;
    char* next = back.readLine(&in, line, sizeof line, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(back.id, 31u);
    ASSERT_NE(back.getGraphic(), nullptr);
    EXPECT_EQ(static_cast<textbox*>(back.getGraphic())->contents, "line one\r\nline two");
    EXPECT_EQ(back.position, (zpoint{10, 20}));

    ASSERT_NE(next, nullptr);
    schGraph older;
    // The first reader has already fetched the line after its record, so that line is passed on
    // here; fetching another would lose the start of this item.
    next = older.readLine(&in, next, sizeof line, &status);
    EXPECT_EQ(status, 0);
    ASSERT_NE(older.getGraphic(), nullptr);
    // The older 's' record comes back as a text box, which is what makes the cast below valid.
    EXPECT_EQ(older.getGraphic()->kindLetter(), 't');
    EXPECT_EQ(static_cast<textbox*>(older.getGraphic())->contents, "old text");
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next, "@end");
}

} // namespace
} // namespace capture
