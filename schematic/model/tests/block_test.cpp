/*
 * Checks a block on a schematic page: names and hits, pins on the outline, resizing, rotation,
 * conversion to a part symbol, the text record, undo copies, dragging and descending into the
 * child sheet. Most tests start from newBlock, which enters a block straight into the page's part
 * list, then change it through its own methods and compare pinRows, a text form that joins each
 * pin's definition with its placed instance. The record tests write text to a temporary folder and
 * pass it through readBlockRecord, which expects the first line to be read already. A recording
 * draw environment is current during each fixture test, so text widths do not depend on a real
 * display.
 */
#include "capture/block.h"
#include "capture/block_strings.h"
#include "capture/error_reporter.h"
#include "capture/lib_messages.h"
#include "capture/pin_entry.h"
#include "capture/pin_inst.h"
#include "capture/pindef.h"
#include "capture/recording_draw_env.h"
#include "capture/rubber_band.h"
#include "capture/symdef.h"
#include "capture/zfile.h"
#include "capture/zrect.h"

#include "item_fixture.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace capture {
namespace {

class ModelItemsBlock : public ::testing::Test, protected test::itemFixture {
protected:
    void SetUp() override { previous_ = drawenv::setCurrent(&env); }
    // The former environment goes back before env is destroyed with the fixture, so the current
    // pointer does not outlive its object.
    void TearDown() override { drawenv::setCurrent(previous_); }
    // With an itemId of 0, setId is not called; tests that expect a numbered name such as
    // blocksym9 pass an id or call setId themselves.
    block* newBlock(uint32_t itemId = 0) {
        auto* b = new block();
        if (itemId)
            b->setId(itemId, nullptr);
        // The block does not pass through addToPage here, so its page pointer is set by hand.
        b->pg = pg;
        pg->parts.append(b);
        return b;
    }
    // Reads one "block" record as the page section does and enters the block in the page's
    // parts; the next line, or null with the error set.
    char* readBlockRecord(zfile& in, char* line, int size, int* error) {
        unsigned long itemId = 0;
        // The buffers are one character longer than the widths in the scan format, 100 and 7,
        // which leaves room for the terminating zero.
        char name[101] = {0};
        char orientation[8] = {0};
        int x = 0;
        int y = 0;
        *error = 0;
        // All five fields must convert. "block 23 blocksym23 200 150 h" gives id 23, the name, the
        // place (200, 150) and the orientation "h"; a line cut after 150 converts only four and is
        // refused.
        if (std::sscanf(line, "block %lu %100s %d %d %7s", &itemId, name, &x, &y, orientation) != 5) {
            *error = -1;
            return nullptr;
        }
        auto b = std::make_unique<block>(name, orientation, x, y, static_cast<uint32_t>(itemId), pg);
        char* next = b->readLineWithSymbol(nullptr, &in, line, size, error);
        // The page's list takes the block over only after a clean read. On an error the unique_ptr
        // destroys the half-read block and the list stays as it was.
        if (*error == 0)
            pg->parts.append(b.release());
        return next;
    }
    // Gives one row per pin, such as "P1 i 0,20 h". Name, kind and orientation come from the
    // symbol's definition and the place from the instance at the same index, so a row is also
    // wrong when the two lists fall out of step.
    static std::vector<std::string> pinRows(const block& b) {
        std::vector<std::string> out;
        for (int i = 0; i < b.pinCount(); ++i) {
            const pindef* d = b.getSymbol()->pinDefAt(i);
            const pinInst* p = b.pinAtConst(i);
            out.push_back(std::string(d->getName()) + " " + d->getErcType() + " " + std::to_string(p->x) +
                          "," + std::to_string(p->y) + " " + d->orientation);
        }
        return out;
    }

    recordingDrawenv env; // 6 units a character, 10 a line
    drawenv* previous_ = nullptr;
};

TEST_F(ModelItemsBlock, NewBlocksNamesLabelsAndHits) {
    block* b = newBlock();
    zbox box;
    b->getBounds(&box);
    EXPECT_EQ(box, (zbox{0, 0, 40, 100}));
    ASSERT_NE(b->outline(), nullptr);
    EXPECT_EQ(test::valueOf(b->attrs, akPKGREF), "HB?");
    EXPECT_EQ(test::valueOf(b->attrs, akREFDES), "HB?");

    b->setId(7, nullptr);
    EXPECT_STREQ(b->symbolName, "blocksym7");
    EXPECT_EQ(std::string(b->getSymbol()->name()), "blocksym7");
    // A second id renames the symbol but not the block's own symbolName, so the two names differ
    // from here on.
    b->setId(8, nullptr);
    EXPECT_EQ(std::string(b->getSymbol()->name()), "blocksym8");
    EXPECT_STREQ(b->symbolName, "blocksym7") << "a name once given stays";

    b->setRefdes("HB3");
    char label[32];
    EXPECT_STREQ(b->getLabel(label, sizeof label), "Block HB3");
    // The point lies 3 units right of the edge at x 40, so a tolerance of 3 just reaches the block
    // and one of 2 does not.
    EXPECT_EQ(b->hitTest({43, 50}, 3, nullptr, nullptr), b);
    EXPECT_EQ(b->hitTest({43, 50}, 2, nullptr, nullptr), nullptr);
    b->setFlag(itemflag::removed);
    // The point is well inside the outline, so the removed flag must be what hides the block.
    EXPECT_EQ(b->hitTest({20, 50}, 3, nullptr, nullptr), nullptr);
}

TEST_F(ModelItemsBlock, PinsAddedOnTheOutlineGetNamesKindsAndPlaces) {
    block* b = newBlock();
    b->addBlockPinAt(0, 20);
    b->addBlockPinAt(0, 40);
    b->addBlockPinAt(40, 60);
    // A second pin at the same place is not added: five calls leave four pins, and the pin on the
    // top edge becomes P4, not P5.
    b->addBlockPinAt(40, 60);
    b->addBlockPinAt(20, 0);
    // The edge decides kind and orientation: left gives an input with h, right an output with u,
    // top an input with d.
    EXPECT_EQ(pinRows(*b),
              (std::vector<std::string>{"P1 i 0,20 h", "P2 i 0,40 h", "P3 o 40,60 u", "P4 i 20,0 d"}));
    const pindef* left = b->getSymbol()->pinDefAt(1);
    // A left pin's name starts 2 units inside the edge and half a line of 10 below the pin, at (2,
    // 45).
    EXPECT_EQ(left->nameText.origin, (zpoint{2, 40 + 10 / 2}));
    EXPECT_EQ(left->nameText.hJust, 'l');
    const pindef* top = b->getSymbol()->pinDefAt(3);
    EXPECT_EQ(top->nameText.origin, (zpoint{20, 0}));
    EXPECT_EQ(top->nameText.hJust, 'c');
    EXPECT_EQ(top->nameText.vJust, 't');

    // With four pins the fifth would be called P5, so giving that name to another pin forces a
    // clash. The name P3, free again after the change, is not reused.
    b->getSymbol()->pinDefAt(2)->nameText.setString("P5");
    b->addBlockPinAt(40, 80);
    EXPECT_EQ(b->getSymbol()->pinDefAt(4)->getName(), std::string("P6")) << "P5 is taken, so the next is P6";
}

// Inputs go down the left side and outputs down the right, each sorted by name without regard to
// case, 20 units apart from y 20. Bidirectional pins are split with the odd one on the right: five
// give two left and three right, one gives none left. The height is the lowest pin's y plus 20.
TEST_F(ModelItemsBlock, PinLayoutsFromTheChildsInterface) {
    struct row {
        const char* what;
        std::vector<pinEntry> entries;
        std::vector<std::string> pins;
        int32_t height;
    };
    // In the expected rows any x other than 0 only means the right side; the loop below replaces
    // it with the width the layout chose.
    const row rows[] = {
        {"inputs and an output",
         {{"Y", 'o'}, {"b", 'i'}, {"A", 'i'}},
         {"A i 0,20 h", "b i 0,40 h", "Y o 30,20 u"},
         60},
        {"one of each",
         {{"IO", 'b'}, {"Q", 'o'}, {"D", 'i'}},
         {"D i 0,20 h", "Q o 30,20 u", "IO b 36,60 u"},
         80},
        {"five bidirectional",
         {{"e", 'b'}, {"C", 'b'}, {"a", 'b'}, {"D", 'b'}, {"B", 'b'}},
         {"a b 0,20 h", "B b 0,40 h", "C b 30,20 u", "D b 30,40 u", "e b 30,60 u"},
         80},
        {"passive only", {{"X", 'p'}, {"W", 'p'}}, {"W p 31,20 u", "X p 31,40 u"}, 60},
    };
    for (const row& r : rows) {
        block* b = newBlock();
        b->layoutPins(r.entries);
        std::vector<std::string> got = pinRows(*b);
        // The width follows the widest names; compare the right side's x by the outline.
        const int32_t w = b->getSymbol()->width;
        std::vector<std::string> expected;
        // The row is copied because its x is rewritten. In "Y o 30,20 u" the comma is at index 6
        // and the blank before it at 3, so the text between them is "30"; with a width of 50 the
        // row becomes "Y o 50,20 u". This works as long as no name in the table holds a comma.
        for (std::string p : r.pins) {
            const size_t comma = p.find(',');
            const size_t blank = p.rfind(' ', comma);
            const std::string x = p.substr(blank + 1, comma - blank - 1);
            if (x != "0")
                p = p.substr(0, blank + 1) + std::to_string(w) + p.substr(comma);
            expected.push_back(p);
        }
        EXPECT_EQ(got, expected) << r.what;
        EXPECT_EQ(b->getSymbol()->height, r.height) << r.what;
        EXPECT_EQ(w % 10, 0) << r.what;
    }
}

// The layout sorts with this comparison, so it must be a strict weak order over every kind
// letter (those outside i, o and b included) and names that differ only in case.
TEST(ModelBlockPinEntries, ComparisonIsAStrictOrderForEveryKind) {
    // The kinds '\0' and '\xff' are there for the ends of the char range: where char is signed,
    // '\xff' is a negative value.
    const std::vector<pinEntry> entries = {
        {"A", 'i'}, {"a", 'i'}, {"B", 'i'}, {"A", 'o'}, {"z", 'o'}, {"A", 'b'}, {"A", 'p'},
        {"a", 'p'}, {"A", 'x'}, {"A", '?'}, {"", 'i'},  {"", 'x'},  {"A", '\0'}, {"A", '\xff'},
    };
    // A comparison may return any positive or negative number, so only signs can be compared
    // between the two directions.
    const auto sign = [](int c) { return (c > 0) - (c < 0); };
    for (const pinEntry& a : entries) {
        EXPECT_EQ(comparePinEntries(a, a), 0) << a.name << a.kind;
        for (const pinEntry& b : entries) {
            const int ab = sign(comparePinEntries(a, b));
            EXPECT_EQ(ab, -sign(comparePinEntries(b, a))) << a.name << a.kind << " " << b.name << b.kind;
            // Names that differ only in case still need a tie-break: "A" and "a" of kind i may
            // sort next to each other but must not compare equal.
            if (ab == 0) {
                EXPECT_TRUE(a.name == b.name && a.kind == b.kind) << "only equal entries compare equal";
            }
            for (const pinEntry& c : entries) {
                // Transitivity is tried over every triple of the 14 entries, 2744 in all;
                // std::sort has undefined behaviour with an order that breaks it.
                if (ab < 0 && comparePinEntries(b, c) < 0) {
                    EXPECT_LT(comparePinEntries(a, c), 0) << a.name << a.kind << " " << c.name << c.kind;
                }
            }
        }
    }
    // Inputs, outputs and bidirectional pins first; then every other kind grouped by its letter.
    std::vector<pinEntry> sorted = {{"q", 'p'}, {"b", 'o'}, {"r", 'x'}, {"c", 'b'}, {"d", 'i'}, {"a", 'p'}};
    std::sort(sorted.begin(), sorted.end(),
              [](const pinEntry& a, const pinEntry& b) { return comparePinEntries(a, b) < 0; });
    std::string order;
    for (const pinEntry& e : sorted)
        order += e.name;
    // d is the input, b the output and c the bidirectional pin; then come a and q of kind p, and r
    // of kind x.
    EXPECT_EQ(order, "dbcaqr");
}

TEST_F(ModelItemsBlock, OutlineDragsAreRefusedOverPinsAndBelowThirtyUnits) {
    block* b = newBlock();
    const zrect outline(0, 0, 40, 100, LAYER_SYMBOLS);
    // A width of 25 is under the limit of thirty and 35 is over it, with the height left at 100 in
    // both.
    EXPECT_EQ(b->resizeBlock({25, 100}, &outline), 0);
    EXPECT_EQ(b->resizeBlock({35, 100}, &outline), 1);
    b->addBlockPinAt(40, 50);
    // Both sides of the 35 by 40 outline are long enough, so only the pin at y 50, now below the
    // new bottom edge, can cause the refusal.
    EXPECT_EQ(b->resizeBlock({35, 40}, &outline), 0) << "the corner may not pass the pin on the right edge";
}

// Pins on the right edge follow it from 40 to 60, while left and top pins stay unless the new
// outline no longer reaches them.
TEST_F(ModelItemsBlock, NewOutlinesKeepThePinsOnTheirEdges) {
    block* b = newBlock();
    b->addBlockPinAt(40, 20);
    b->addBlockPinAt(0, 20);
    b->addBlockPinAt(20, 0);
    const zrect wider(0, 0, 60, 100, LAYER_SYMBOLS);
    b->setBlockBox(&wider, nullptr);
    EXPECT_EQ(pinRows(*b), (std::vector<std::string>{"P1 o 60,20 u", "P2 i 0,20 h", "P3 i 20,0 d"}));
    EXPECT_EQ(b->outline()->corner2, (zpoint{60, 100}));
    const zrect narrower(0, 0, 10, 100, LAYER_SYMBOLS);
    // The top pin at x 20 would lie outside a width of 10, so it is pulled in to the corner. The
    // minimum width that resizeBlock applies to drags does not hold here.
    b->setBlockBox(&narrower, nullptr);
    EXPECT_EQ(pinRows(*b)[2], "P3 i 10,0 d");
    EXPECT_EQ(b->getSymbol()->pinDefAt(2)->pos, (zpoint{10, 0})) << "the definition moves with its instance";
}

// The box is 40 by 60. At 900 and 2700 the symbol lies on its side, so width and height change
// places; pos moves to another corner of the box with each rotation, and mirroring swaps its x
// between 10 and 50 but leaves y alone.
TEST_F(ModelItemsBlock, OutlinePlacementFollowsRotationAndMirror) {
    struct row {
        int32_t rotation;
        int mirrored;
        zpoint pos;
        int32_t w;
        int32_t h;
    };
    const row rows[] = {{0, 0, {10, 20}, 40, 60},    {0, 1, {50, 20}, 40, 60},    {900, 0, {10, 80}, 60, 40},
                        {900, 1, {50, 80}, 60, 40},  {1800, 0, {50, 80}, 40, 60}, {1800, 1, {10, 80}, 40, 60},
                        {2700, 0, {50, 20}, 60, 40}, {2700, 1, {10, 20}, 60, 40}};
    block* b = newBlock();
    for (const row& r : rows) {
        // Both fields are set for every row, so the one block can be reused without a row
        // inheriting the last one's orientation.
        b->rotation = r.rotation;
        b->mirrored = r.mirrored;
        zpoint pos;
        int32_t w = 0, h = 0;
        b->outlineToSymbolFrame({10, 20, 50, 80}, pos, w, h);
        EXPECT_EQ(pos, r.pos) << r.rotation << " " << r.mirrored;
        EXPECT_EQ(w, r.w) << r.rotation;
        EXPECT_EQ(h, r.h) << r.rotation;
    }
}

TEST_F(ModelItemsBlock, RemovingPinsAndForeignPins) {
    block* b = newBlock();
    for (int y : {20, 40, 60})
        b->addBlockPinAt(0, y);
    block* other = newBlock();
    other->addBlockPinAt(0, 20);
    // The other block's pin has the same name and place as this block's first pin. It is still
    // refused, so the definition is matched by identity.
    EXPECT_EQ(b->removeBlockPin(other->getSymbol()->pinDefAt(0), pg), blockerr::badPinOffset);
    pindef* first = b->getSymbol()->pinDefAt(0);
    // Removal does not delete the definition, so the test takes ownership of it.
    const std::unique_ptr<pindef> kept(first);
    EXPECT_EQ(b->removeBlockPin(first, pg), 0);
    // The remaining pins move down one index but keep their names.
    EXPECT_EQ(pinRows(*b), (std::vector<std::string>{"P2 i 0,40 h", "P3 i 0,60 h"}));
    EXPECT_TRUE(pg->stateFlags & pageflag::modified);
}

// The body loses 10 units on each side, from 0-40 to 10-30, while the left pin stays at x 0. The
// bottom edge rises from 100 to 90 because a pin sits on it; the top edge has none and stays at 0.
TEST_F(ModelItemsBlock, ConversionToAPartSymbolNarrowsTheBody) {
    block* b = newBlock();
    b->addBlockPinAt(0, 20);
    b->addBlockPinAt(20, 100);
    std::unique_ptr<symdef> made;
    EXPECT_EQ(b->buildSymbol(made), 1);
    ASSERT_NE(made, nullptr);
    const auto* body = dynamic_cast<zrect*>(made->graphics.front().get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->corner1, (zpoint{10, 0}));
    EXPECT_EQ(body->corner2, (zpoint{30, 90})) << "a bottom pin lifts the bottom edge";
    EXPECT_EQ(made->pinDefAt(0)->pos, (zpoint{0, 20}));
    EXPECT_EQ(made->pinDefAt(0)->shape, 'n');
    EXPECT_EQ(made->pinDefAt(1)->orientation, 'v');
    EXPECT_EQ(b->outline()->corner1, (zpoint{0, 0})) << "the block itself is not changed";
}

TEST_F(ModelItemsBlock, RecordRoundTripsWithItsSymbolAndAttributes) {
    block* b = newBlock(23);
    b->moveBy({200, 150});
    b->layoutPins({{"IN", 'i'}, {"OUT", 'o'}, {"D[0:3]", 'b'}});
    b->setRefdes("HB4");
    b->getSymbol()->setDefaultView("child.sch");
    b->attrs->adopt(std::make_unique<attribute>("COST", "12"));
    const tsn::test::TempDir folder("capture-block-");
    const std::string path = (folder / "page.txt").string();
    {
        zfile out(path, "w");
        ASSERT_EQ(b->writeLine(&out), 0);
        // This line belongs to no block. It shows that the reader stops right after the record and
        // hands back the first line it did not use.
        out.printf("j 1 2\n");
        ASSERT_EQ(out.close(), 0);
    }
    const std::string text = tsn::test::readFile(path);
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // check.
    EXPECT_EQ(text.rfind("block 23 blocksym23 200 150 h\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n*symbol blocksym23\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n*end blocksym\nj 1 2\n"), std::string::npos) << text;

    zfile in(path, "r");
    char line[1024];
    ASSERT_NE(in.getLine(line, sizeof line), nullptr);
    int error = 0;
    char* next = readBlockRecord(in, line, sizeof line, &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next, "j 1 2");
    // readBlockRecord appends at the end, so the tail is the block just read and not the one that
    // was written.
    auto* back = dynamic_cast<block*>(static_cast<schitem*>(pg->parts.items.tail->item));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id, 23u);
    EXPECT_EQ(back->position, (zpoint{200, 150}));
    EXPECT_EQ(pinRows(*back), pinRows(*b));
    EXPECT_EQ(back->outline()->corner2, b->outline()->corner2);
    EXPECT_EQ(test::valueOf(back->attrs, akREFDES), "HB4");
    EXPECT_EQ(test::valueOf(back->attrs, akPKGREF), "HB4");
    EXPECT_STREQ(back->attrs->valueOfName("COST"), "12");
    EXPECT_STREQ(back->getSymbol()->defaultView(), "child.sch");
    zbox before, after;
    b->getBounds(&before);
    back->getBounds(&after);
    EXPECT_EQ(after, before);

    // Cut anywhere before its end line, the record is damaged: the read ends with an error.
    const size_t endLine = text.find("*end blocksym");
    // Lengths start at 1 so that there is a first line to get. Short cuts fail in the header scan,
    // longer ones in the symbol reader.
    for (size_t n = 1; n < endLine; ++n) {
        tsn::test::writeFile(path, text.substr(0, n));
        zfile cut(path, "r");
        ASSERT_NE(cut.getLine(line, sizeof line), nullptr);
        error = 0;
        readBlockRecord(cut, line, sizeof line, &error);
        EXPECT_NE(error, 0) << "cut to " << n << " bytes";
    }
}

TEST_F(ModelItemsBlock, DamagedRecordsEndWithAnError) {
    // The text stops before its end line, so that each row can add its own ending or damage.
    const std::string good = "block 5 blocksym5 0 0 h\n*symbol blocksym5\nd\n@type p\n@attributes\n@pins\n"
                             "@graphics 40 100 0 0 10\nr 0 0 0 40 100\n";
    struct row {
        const char* what;
        std::string text;
        int error;
    };
    // The codes tell two failures apart: a missing symbol header gives symbolRecordBad, while
    // damage after the header, or a file that ends too early, gives invalidBlockFormat.
    const row rows[] = {
        {"another line after the symbol", good + "*end other\n", blockerr::invalidBlockFormat},
        {"the file ends in the symbol", good, blockerr::invalidBlockFormat},
        {"a damaged pin line", "block 5 blocksym5 0 0 h\n*symbol blocksym5\nd\n@pins\np 1 2\n*end blocksym\n",
         blockerr::invalidBlockFormat},
        {"a damaged graphics line", good + "r 0 0\n*end blocksym\n", blockerr::invalidBlockFormat},
        {"a symbol without its header", "block 5 blocksym5 0 0 h\n*end blocksym\n", libmsg::symbolRecordBad},
        {"the file ends before the symbol", "block 5 blocksym5 0 0 h\na 0 u 13 0 0 0 hln 100 COST=1\n",
         blockerr::invalidBlockFormat},
    };
    const tsn::test::TempDir folder("capture-block-");
    for (const row& r : rows) {
        const std::string path = (folder / "bad.txt").string();
        tsn::test::writeFile(path, r.text);
        zfile in(path, "r");
        char line[1024];
        ASSERT_NE(in.getLine(line, sizeof line), nullptr);
        int error = 0;
        readBlockRecord(in, line, sizeof line, &error);
        EXPECT_EQ(error, r.error) << r.what;
    }
}

// A copy that shared the symbol would change along with the original and make undo useless. The
// copy's pin instances must therefore point at its own definitions, and its REFDES must be the
// same object as the one in its own symbol.
TEST_F(ModelItemsBlock, UndoCopiesAndClonesOwnTheirSymbols) {
    block* b = newBlock(9);
    b->addBlockPinAt(0, 20);
    std::unique_ptr<schitem> copy(b->makeUndoCopy(pg));
    ASSERT_NE(copy, nullptr);
    auto* c = static_cast<block*>(copy.get());
    EXPECT_NE(c->getSymbol(), b->getSymbol());
    EXPECT_EQ(std::string(c->getSymbol()->name()), "blocksym9");
    EXPECT_EQ(pinRows(*c), pinRows(*b));
    EXPECT_EQ(c->pinAtConst(0)->def, c->getSymbol()->pinDefAt(0));
    const attribute* refdes = c->attrs->findByKind(akREFDES);
    ASSERT_NE(refdes, nullptr);
    EXPECT_EQ(c->getSymbol()->attrs.findByKind(akREFDES), refdes)
        << "the shared REFDES is the copy's own symbol's";
    // Without a page no undo copy is made.
    EXPECT_EQ(b->makeUndoCopy(nullptr), nullptr);

    std::unique_ptr<schitem> clone(b->clone());
    auto* k = static_cast<block*>(clone.get());
    EXPECT_NE(k->getSymbol(), b->getSymbol());
    EXPECT_EQ(pinRows(*k), pinRows(*b));
}

TEST_F(ModelItemsBlock, RubberBandsOfADraggedBlock) {
    block* b = newBlock();
    b->addBlockPinAt(0, 20);
    b->addBlockPinAt(40, 60);
    b->setDragState(dragstate::selected);
    rbBaseObj drag;
    // The drag takes the bottom right corner, so the right edge stretches: the pin at (40, 60)
    // lies on it and the one at (0, 20) does not.
    const zpoint corner{40, 100};
    b->makeRubberBands(drag, &corner);
    ASSERT_EQ(drag.objects().size(), 3u);
    int following = 0;
    for (const auto& o : drag.objects())
        if (auto* p = dynamic_cast<rbPin*>(o.get()); p && (p->flags & 1))
            ++following;
    EXPECT_EQ(following, 1) << "only the pin on the stretched edge follows";
}

TEST_F(ModelItemsBlock, ABlockWithoutViewsIsSetUpWhenDescended) {
    // The services are shared by the whole program. The reference changes them in place, so the
    // saved copy has to be put back at the end; the checks in between are EXPECTs, which do not
    // leave the test early.
    blockServices& services = installedBlockServices();
    const blockServices saved = services;
    // Takes the place of the set-up dialog: it fills in the file name and answers OK, which
    // descend then stores as the block's default view.
    services.setUp = [](blockSetup& record, const std::vector<std::string>&) {
        record.fileName = "lower.sch";
        return kDialogOk;
    };
    block* b = newBlock();
    std::string path;
    std::string view;
    EXPECT_EQ(b->descend(path, &sch, nullptr, view), 0);
    EXPECT_EQ(view, "DEFAULT");
    EXPECT_EQ(zpath(path).fileNameExt(), "lower.sch");
    EXPECT_STREQ(b->getSymbol()->defaultView(), "lower.sch");
    services.setUp = nullptr;
    // The first block has a view by now, so a fresh one is needed to reach the case where no
    // set-up is available.
    block* cancelled = newBlock();
    EXPECT_EQ(cancelled->descend(path, &sch, nullptr, view), blockerr::noViews);
    services = saved;
}

} // namespace
} // namespace capture
