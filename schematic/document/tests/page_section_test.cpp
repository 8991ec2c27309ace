/*
 * Reads and writes the text section of a page: a header line, then keyword subsections of item
 * lines. Most tests pass a text to loadText(), look at the page and the return code, and give the
 * page to writeSection() to compare the result. Failures show in the return code, in the codes
 * collected by the schematic's message log, and in the writer's refusal of a page that was not
 * read whole. The later tests deal with index entries that locate sections in a shared file, with
 * temporary page files and with saves that fail.
 */
#include "capture/annotation.h"
#include "capture/attr_list.h"
#include "capture/block_strings.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/gprim.h"
#include "capture/jconn_array.h"
#include "capture/junction.h"
#include "capture/page_section.h"
#include "capture/part.h"
#include "platform/atomic_file.h"

#include "section_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace capture {
namespace {

using test::addSymbol;
using test::sectionFixture;

// The subsections stand in the writer's order, and each keyword is written even when nothing
// follows it. In the header the second number is read as the page's header number and the third as
// its width; the last token holds the unit and size letters.
const char* const kEmptySection =
    "*page 1 0 0 0 iB\n@ports\n@parts\n@conn\n@junction\n@attributes\n@graphics\n";

class DocumentPageSection : public ::testing::Test, protected sectionFixture {
protected:
    // The part is handed to the page, so the tests do not delete what they get back from here.
    part* placePart(const char* name, symdef* sym, int32_t x, int32_t y, uint32_t id) {
        auto* p = new part(name, sym, "h", x, y, id, pg);
        p->addToPage(pg, nullptr);
        return p;
    }
    // Drops any messages left from building the fixture, so the log checks see only what the test
    // itself causes.
    void SetUp() override { sch.getMessageLog()->records.clear(); }
};

TEST_F(DocumentPageSection, AnEmptyPageIsItsHeaderAndSevenKeywords) {
    EXPECT_EQ(writeSection(*pg), kEmptySection);
    readPage back = loadText(kEmptySection);
    EXPECT_EQ(back.rc, 0) << logText();
    // The whole value is compared, not one bit: a sound read leaves neither readProblems nor
    // modified set.
    EXPECT_EQ(back.pg->stateFlags, pageflag::readIn);
    EXPECT_EQ(writeSection(*back.pg), kEmptySection);
}

// Every kind of item the model has, written by hand into its subsection, reads, validates, and
// writes back to lines that read back to the same lines. A kind that lands later adds a row.
TEST_F(DocumentPageSection, EveryItemKindReadsBackToTheSameLines) {
    sch.nextItemId = 100; // the counter of the schematic's header, above every id of the page
    struct row {
        const char* kind;
        const char* subsection;
        const char* lines;
        uint32_t id; // 0: the row adds no item with an id
    };
    // The lines are already in the writer's form, because each row is later searched for word for
    // word in the written section. The wire runs from 0, 300 to 100, 300 and the bus from 100, 300
    // to 100, 400, so the junction row names the two at the point they share.
    const row rows[] = {
        {"part", "@parts",
         "part 3 7400 40 60 d\na 0 u 13 0 0 0 hln 100 VALUE=fast\na 0 s 9 0 0 0 hln 100 PKGREF=U4\n", 3},
        {"annotation", "@parts", "part 4 TITLEBLK 0 0 U\na 0 u 13 0 0 0 hln 100 NOTE=a=b\n", 4},
        {"graphic: box", "@graphics", "r 5 r 0 0 0 30 40\n", 5},
        {"graphic: circle", "@graphics", "c 6 c 0 100 200 15\n", 6},
        {"graphic: arc", "@graphics", "a 7 a 0 10 0 0 -10 -10 0 \n", 7},
        {"graphic: line", "@graphics", "v 8 v 0 1 2\n3 4\n5 6\n;\n", 8},
        {"marker", "@parts",
         "part 10 PROBE 20 30 h\na 0 s 0 0 0 0 hln 100 MARKERTYPE=CURRENT\na 0 s 0 0 0 0 hln 100 "
         "PROBEVAR=I(R1)\n"
         "a 0 ar 3 0 0 0 hln 100 LABEL=M1\n",
         10},
        {"view point", "@parts", "part 11 VIEW 50 60 h\na 0 s 0 0 0 0 hln 100 PROBEVAR=\n", 11},
        {"block", "@parts",
         "block 12 blocksym12 100 100 h\na 0 a 13 0 0 0 hln 100 PKGREF=HB1\na 0 ap 9 0 0 0 hln 100 "
         "REFDES=HB1\n"
         "*symbol blocksym12\nd \n@type p\n@attributes\n@views\na 0 u 13 0 0 0 hln 100 DEFAULT=child.sch\n"
         "@pins\np 2 2 25 hlb 100 IN l 0 20 h\na 0 s 13 0 0 0 hln 100 ERC=i\na 0 s 13 0 0 0 hln 100 FLOAT=n\n"
         "@graphics 40 40 0 0 10\nr 0 0 0 40 40\n*end blocksym\n",
         12},
        {"graphic: text box", "@graphics", "t 13 t 5 10 20 90 60 0 9\nab\r\ncd ef\n", 13},
        {"page attribute", "@attributes", "a 0 u 13 0 0 0 hln 100 REVISION=B 2\n", 0},
        {"wire", "@conn", "w 10\ns 0 300 100 300 11\n", 10},
        {"bus", "@conn", "b 12\ns 100 300 100 400 13\n", 12},
        {"junction", "@junction", "j 100 300\n+ w 10\n+ b 12\n", 0},
        {"port", "@ports", "port 14 OFFPAGE 500 500 h\n", 14},
    };
    // Item lines refer to symbols by name, so these must be known before the read. The type letter
    // of the symbol settles the kind of item: e for the marker, o for the port, v for the view
    // point.
    addSymbol(symbols, "PROBE", 'e', {"1"}, {});
    addSymbol(symbols, "OFFPAGE", 'o', {"1"}, {});
    addSymbol(symbols, "VIEW", 'v', {"1"}, {});
    // Every row brings its own keyword line, so @parts and @graphics occur several times in the
    // text.
    std::string text = "*page 1 0 0 0 iB\n";
    for (const row& r : rows)
        text += std::string(r.subsection) + "\n" + r.lines;

    readPage first = loadText(text);
    ASSERT_EQ(first.rc, 0) << logText();
    EXPECT_TRUE(first.pg->validate(nullptr));
    for (const row& r : rows) {
        if (r.id == 0)
            continue;
        const schitem* item = first.pg->findItemById(r.id);
        ASSERT_NE(item, nullptr) << r.kind;
        EXPECT_EQ(item->stamp, first.pg->undoLevel) << r.kind << ": items read are stamped";
    }
    // The text has B 2, so finding b 2 shows that the value is compared without regard to case.
    EXPECT_NE(first.pg->findAttribute("REVISION", "b 2"), nullptr);
    auto* p = static_cast<part*>(first.pg->findItemById(3));
    // The orientation letter d at the end of the part line is held as this rotation.
    EXPECT_EQ(p->rotation, 2700);
    EXPECT_EQ(test::valueOf(p->attrs, akPKGREF), "U4");
    // GATETYPE stands nowhere in the text; it can only have come from the symbol.
    EXPECT_EQ(test::valueOf(p->attrs, akGATETYPE), "NAND") << "symbol attributes are merged in";

    const std::string written = writeSection(*first.pg);
    for (const row& r : rows)
        EXPECT_NE(written.find(r.lines), std::string::npos) << r.kind << "\n" << written;
    // The rows were not in the writer's order, so the first writing may differ from the input as a
    // whole. The second must equal the first exactly.
    readPage second = loadText(written);
    ASSERT_EQ(second.rc, 0) << logText();
    EXPECT_EQ(writeSection(*second.pg), written);
    EXPECT_TRUE(takeLogCodes().empty());
}

// A page written by hand, every item kind joined as a drawing would join them: a resistor and a
// block on a labelled wire, a port on a wire, a bus pin on a bus, and loose graphics. It reads,
// its junctions bind the items and pins they name, it validates, and it writes back unchanged
// (the lines stand in the writer's order: parts and blocks, then annotations).
TEST_F(DocumentPageSection, AHandWrittenConnectedPageReadsJoinsValidatesAndWritesBackUnchanged) {
    sch.nextItemId = 100; // the counter of the schematic's header, above every id of the page
    addSymbol(symbols, "OFFPAGE", 'o', {"1"}, {});
    // The one pin of this symbol is a bus pin with four members, D[0] to D[3], which are numbered
    // 0 to 3 in the junction entries checked below.
    addSymbol(symbols, "BP", 's', {"D[0-3]"}, {});
    // The joins depend on the geometry. The block stands at 100, -20 and its pin IN at 0, 20
    // within it, which gives 100, 0, the far end of wire 10. The resistor at 0, 0 has its pin 2 at
    // 10, 0, the near end. Moving an item without its wire and junction lines breaks the position
    // checks.
    const std::string text =
        "*page 1 0 0 0 iB\n"
        "@ports\n"
        "port 15 OFFPAGE 0 50 h\n"
        "@parts\n"
        "part 3 R 0 0 h\na 0 s 9 0 0 0 hln 100 PKGREF=R1\na 0 ap 9 0 0 0 hln 100 REFDES=R1\n"
        "part 22 BP 200 200 h\na 0 s 13 0 0 0 hln 100 PKGREF=\n"
        "block 12 blocksym12 100 -20 h\na 0 a 13 0 0 0 hln 100 PKGREF=HB1\na 0 ap 9 0 0 0 hln 100 "
        "REFDES=HB1\n"
        "*symbol blocksym12\nd \n@type p\n@attributes\n@views\na 0 u 13 0 0 0 hln 100 DEFAULT=child.sch\n"
        "@pins\np 2 2 25 hlb 100 IN l 0 20 h\na 0 s 13 0 0 0 hln 100 ERC=i\na 0 s 13 0 0 0 hln 100 FLOAT=n\n"
        "@graphics 40 40 0 0 10\nr 0 0 0 40 40\n*end blocksym\n"
        "part 4 TITLEBLK 600 600 h\na 0 u 13 0 0 0 hln 100 NOTE=rev A\n"
        "@conn\n"
        "w 10\na 0 sr 0:3 0 0 0 hln 100 LABEL=NET1\ns 10 0 100 0 11\na 0 sr 3 0 50 -2 hcn 100 LABEL=NET1\n"
        "w 16\ns 0 50 100 50 17\n"
        "b 23\na 0 sr 0:3 0 0 0 hln 100 LABEL=D[0-3]\ns 200 200 200 300 24\n"
        "a 0 sr 3 0 202 250 hln 100 LABEL=D[0-3]\n"
        "@junction\n"
        "j 10 0\n+ p 3 2\n+ w 10\n"
        "j 100 0\n+ p 12 IN\n+ w 10\n"
        "j 0 50\n+ s 15\n+ w 16\n"
        "j 200 200\n+ P 22 D[0-3]\n D[0]\n D[1]\n D[2]\n D[3]\n+ b 23\n D[0]\n D[1]\n D[2]\n D[3]\n"
        "@attributes\n"
        "a 0 u 13 0 0 0 hln 100 REVISION=B 2\n"
        "@graphics\n"
        "r 30 r 0 400 400 430 440\n"
        "t 31 t 5 10 20 90 60 0 9\nab\r\ncd ef\n";

    readPage r = loadText(text);
    ASSERT_EQ(r.rc, 0) << logText();
    // Discards what the read may have reported, so that the next take() holds only the findings of
    // validate().
    civReport::take();
    EXPECT_TRUE(r.pg->validate(nullptr));
    EXPECT_TRUE(civReport::take().empty());

    // Each junction holds the items it names and the pins (and bus members) at its point.
    struct join {
        uint32_t partId;
        int32_t pin;
        uint32_t farId;
        std::vector<int32_t> members; // the part side's members; empty: -1 for a single pin
    };
    // Pins are given by index here and by name in the text: pin 2 of part 3 is index 1. The far id
    // is that of the wire or bus on the other side of the junction.
    const join joins[] = {
        {3, 1, 10, {}},
        {12, 0, 10, {}},
        {15, 0, 16, {}},
        {22, 0, 23, {0, 1, 2, 3}},
    };
    for (const join& j : joins) {
        SCOPED_TRACE(j.partId);
        // Parts, blocks and ports are all handled through this common base; the cast gives null
        // for an item that is not one.
        auto* item = dynamic_cast<epart*>(r.pg->findItemById(j.partId));
        ASSERT_NE(item, nullptr);
        const std::vector<junction*> held = item->junctionList();
        ASSERT_EQ(held.size(), 1u);
        ASSERT_NE(held[0]->otherItem(item), nullptr);
        EXPECT_EQ(held[0]->otherItem(item)->id, j.farId);
        int side = -1;
        EXPECT_EQ(held[0]->isAtPin(item, j.pin, &side), 1);
        ASSERT_GE(side, 0);
        // isAtPin() has stored in side which half of the junction belongs to this item, so the
        // entries read here are the item's and not the wire's.
        const junctionSide& mine = held[0]->conn[side];
        std::vector<int32_t> members;
        for (int k = 0; k < mine.entryCount(); ++k)
            members.push_back(mine.entries()->entry(k)->member);
        // A single pin still has one entry, whose member is -1; it is not an empty list.
        EXPECT_EQ(members, j.members.empty() ? std::vector<int32_t>{-1} : j.members);
        zpoint at;
        // The pin's place is worked out from the item and must agree with the point written on the
        // junction line.
        ASSERT_EQ(item->pinPosition(j.pin, &at), 0);
        EXPECT_EQ(at, held[0]->position);
        // The far side holds the same junction.
        const jnlist* far = held[0]->otherItem(item)->getJunctionsConst();
        ASSERT_NE(far, nullptr);
        EXPECT_TRUE(far->contains(held[0]));
    }
    auto* w = r.pg->findItemById(10)->getCopper();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->junctionList().size(), 2u) << "the wire holds the resistor's and the block's junctions";

    EXPECT_EQ(writeSection(*r.pg), text);
    EXPECT_TRUE(takeLogCodes().empty()) << logText();
}

TEST_F(DocumentPageSection, OnlyVisibleItemsAreWritten) {
    part* kept = placePart("R", resistor, 0, 0, 1);
    part* gone = placePart("R", resistor, 20, 0, 2);
    {
        // The inner scope ends the transaction before the section is written, so the writer sees
        // the page with the deletion finished.
        pageTransaction del(pg);
        ASSERT_NE(pg->deleteItem(gone), nullptr);
        del.setCommit();
    }
    const std::string text = writeSection(*pg);
    EXPECT_NE(text.find("part 1 R"), std::string::npos);
    EXPECT_EQ(text.find("part 2 R"), std::string::npos) << "deleted items and their twins are left out";
    (void)kept;
}

TEST_F(DocumentPageSection, TheHeaderTokenGivesUnitAndSize) {
    struct row {
        const char* token;
        int unit;
        int size;
    };
    // Each letter falls back on its own. In iQ the size is unknown and becomes A while the unit
    // stays; in xB the unit becomes i while B stays. A missing size is A too. X is a size of its
    // own, and lower case letters are kept as written, as mc and ix show.
    const row rows[] = {{"iB", 'i', 'B'}, {"mc", 'm', 'c'}, {"iQ", 'i', 'A'}, {"i", 'i', 'A'},
                        {"xB", 'i', 'B'}, {"mX", 'm', 'X'}, {"ix", 'i', 'x'}};
    for (const row& r : rows) {
        // The header claims page 7, but the text is loaded as page 3 and that number wins. The 5
        // is kept separately as the header number.
        readPage back = loadText(std::string("*page 7 5 900 600 ") + r.token + "\n@parts\n", 3);
        EXPECT_EQ(back.rc, 0) << r.token << logText();
        EXPECT_EQ(back.pg->unit, r.unit) << r.token;
        EXPECT_EQ(back.pg->sizeCode, r.size) << r.token;
        EXPECT_EQ(back.pg->headerNumber, 5);
        EXPECT_EQ(back.pg->width, 900);
        EXPECT_EQ(back.pg->pageNumber(), 3) << "the entry's number stays, whatever the header says";
    }
}

TEST_F(DocumentPageSection, SubsectionsComeInAnyOrderAndRepeat) {
    // Keywords are matched without regard to case and the rest of their line is ignored. Comments
    // and empty lines may stand between items, though not directly after the header, which the
    // next test shows.
    const std::string text = "*page 1 0 0 0 iB\n"
                             "@graphics\n"
                             "@PARTS and anything after the keyword\n"
                             "part 1 R 0 0 h\n"
                             "@attributes\n"
                             "@parts\n"
                             "# a comment line is skipped inside the section\n"
                             "part 2 R 10 0 h\n"
                             "\n"
                             "part 3 R 20 0 h\n";
    readPage back = loadText(text);
    ASSERT_EQ(back.rc, 0) << logText();
    partiter it(&back.pg->parts);
    std::vector<uint32_t> ids;
    for (schitem* item = it.first(1); item; item = it.next(1))
        ids.push_back(item->id);
    // Items keep the order of the text across repeated subsections.
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(DocumentPageSection, DamagedSectionsGiveTheirErrorAndLeaveThePageEmpty) {
    // No item kind goes with this type letter, so a part line naming the symbol cannot be turned
    // into an item.
    addSymbol(symbols, "ODD", 'z', {}, {});
    struct row {
        const char* name;
        std::string text;
        int code;
    };
    const std::string header = "*page 1 0 0 0 iB\n";
    // Several rows put a good part line ahead of the bad one; only there does a count of 0 show
    // that items already read are thrown away again. The coordinate 2000000000 still fits a 32-bit
    // integer, so it is the drawable range that refuses it and not the number parser.
    const row rows[] = {
        {"header without numbers", "*pages are here\n", pageerr::invalidFormat},
        {"no header", "@parts\npart 1 R 0 0 h\n", pageerr::invalidFormat},
        {"short header", "*page 1 0 0\n", pageerr::invalidFormat},
        {"comment right after the header", header + "# note\n@parts\n", pageerr::invalidFormat},
        {"empty line right after the header", header + "\n@parts\n", pageerr::invalidFormat},
        {"unknown keyword", header + "@parts\npart 1 R 0 0 h\n@wires\n", pageerr::invalidFormat},
        {"short part line", header + "@parts\npart 5 R 0 0\n", pageerr::invalidPartFormat},
        {"part id not a number", header + "@parts\npart five R 0 0 h\n", pageerr::invalidPartFormat},
        {"unknown symbol type", header + "@parts\npart 1 R 0 0 h\npart 5 ODD 0 0 h\n",
         pageerr::invalidPartFormat},
        {"coordinate beyond the drawable range", header + "@parts\npart 5 R 2000000000 0 h\n",
         pageerr::invalidPartFormat},
        {"block record cut before its symbol", header + "@parts\nblock 5 B 0 0 h\n",
         blockerr::invalidBlockFormat},
        {"graphic line too short", header + "@graphics\nl\n", pageerr::invalidFormat},
    };
    for (const row& r : rows) {
        readPage back = loadText(r.text);
        EXPECT_EQ(back.rc, r.code) << r.name;
        EXPECT_TRUE(back.pg->stateFlags & pageflag::readProblems) << r.name;
        EXPECT_EQ(back.pg->parts.count(), 0) << r.name << ": a failed read empties the page";
        EXPECT_FALSE(takeLogCodes().empty()) << r.name << ": the failure is reported";
        int rc = 0;
        EXPECT_EQ(writeSection(*back.pg, &rc), "") << r.name;
        // Writing the emptied page as if it were sound would replace the damaged text with
        // nothing, hence the separate code.
        EXPECT_EQ(rc, pageerr::unreadPage)
            << r.name << ": an unread page is never written in its text's place";
    }
}

TEST_F(DocumentPageSection, AMissingSymbolReadsAsUnknownAndBlocksTheSave) {
    // Without a placeholder symbol the read fails.
    readPage none = loadText("*page 1 0 0 0 iB\n@parts\npart 1 GONE 30 40 h\n");
    EXPECT_EQ(none.rc, pageerr::noUnknownSymbol);
    // One missing symbol leaves three records here: the symbol itself, then the lack of a
    // placeholder, recorded twice.
    EXPECT_EQ(takeLogCodes(), (std::vector<int>{pageerr::cannotFindSymbol, pageerr::noUnknownSymbol,
                                                pageerr::noUnknownSymbol}));

    // With a symbol of this name present, the reader can stand it in for the missing one and go on
    // to the next line.
    addSymbol(symbols, "UNKNOWN", 's', {}, {});
    readPage back = loadText("*page 1 0 0 0 iB\n@parts\npart 1 GONE 30 40 h\npart 2 R 0 0 h\n");
    EXPECT_EQ(back.rc, pageerr::symbolsMissing);
    EXPECT_TRUE(back.pg->stateFlags & pageflag::readProblems);
    // Putting in the placeholder is not an edit, so the page does not count as changed.
    EXPECT_FALSE(back.pg->stateFlags & pageflag::modified);
    EXPECT_EQ(takeLogCodes(), std::vector<int>{pageerr::cannotFindSymbol});
    ASSERT_EQ(back.pg->parts.count(), 2) << "the page keeps every item";
    auto* gone = static_cast<part*>(back.pg->findItemById(1));
    EXPECT_STREQ(gone->getSymbol()->name(), "UNKNOWN");
    EXPECT_STREQ(gone->symbolName, "GONE") << "the item keeps the name written in the file";

    int rc = 0;
    EXPECT_EQ(writeSection(*back.pg, &rc), "");
    EXPECT_EQ(rc, pageerr::unknownSymbols);
    // remove() only takes the item out of the list; the part still has to be deleted by hand. The
    // writer judges the page by the parts it holds at the time, so the earlier read result no
    // longer blocks it.
    back.pg->parts.remove(gone);
    delete gone;
    const std::string text = writeSection(*back.pg, &rc);
    EXPECT_EQ(rc, 0) << "once the unknown part is gone the page saves";
    EXPECT_EQ(text.find("GONE"), std::string::npos);
}

// A graphics line its shape refuses is reported with the shape's own words.
TEST_F(DocumentPageSection, ABadGraphicsLineIsReportedWithItsShapesMessage) {
    // The box needs four coordinates after the 0, as in the r 5 line further up, and this line has
    // three.
    readPage back = loadText("*page 1 0 0 0 iB\n@graphics\ng 1 r 0 1 2 3\n");
    EXPECT_NE(back.rc, 0);
    ASSERT_FALSE(sch.getMessageLog()->records.empty());
    // The shape's record is the first in the log, ahead of any the page adds for the same line.
    const logRecord& r = sch.getMessageLog()->records.front();
    EXPECT_EQ(r.code, errInvalidRectangle);
    EXPECT_EQ(r.text.rfind("Invalid rectangle data", 0), 0u) << r.text;
}

TEST_F(DocumentPageSection, APortLineWhosePartSymbolIsAPartBecomesAPart) {
    readPage back = loadText("*page 1 0 0 0 iB\n@ports\nport 1 R 0 0 h\n");
    // The return code and the log differ on purpose of the check: the caller gets symbolsMissing,
    // while the record names the changed type.
    EXPECT_EQ(back.rc, pageerr::symbolsMissing) << "a changed type is answered as missing symbols";
    EXPECT_EQ(back.pg->parts.count(), 1);
    EXPECT_EQ(back.pg->ports.count(), 0);
    ASSERT_EQ(sch.getMessageLog()->records.size(), 1u);
    EXPECT_EQ(sch.getMessageLog()->records[0].code, pageerr::symbolTypesChanged);
    EXPECT_NE(sch.getMessageLog()->records[0].text.find(
                  "Symbol 'R' referenced by port '' changed from a port to part."),
              std::string::npos)
        << logText();
}

TEST_F(DocumentPageSection, AnAnnotationWithoutIdDrawsTheNextFreeOne) {
    // An id of 0 stands for none: the annotation takes 40 from the counter, which moves on to 41.
    sch.nextItemId = 40;
    readPage back = loadText("*page 1 0 0 0 iB\n@parts\npart 0 TITLEBLK 0 0 h\n");
    ASSERT_EQ(back.rc, 0) << logText();
    EXPECT_NE(back.pg->findItemById(40), nullptr);
    EXPECT_EQ(sch.nextItemId, 41u);
}

TEST_F(DocumentPageSection, ABadOrRepeatedAttributeLineIsReportedAndTheRestOfThePageStays) {
    const std::string longName(100, 'N');
    // Three lines are refused: one that ends after its third field, one with a name of 100
    // characters, and the second REFDES of the same part. Each leaves one record, and the read
    // still answers 0.
    const std::string text = "*page 1 0 0 0 iB\n@parts\n"
                             "part 5 R 0 0 h\n"
                             "a 0 s 13\n"
                             "a 0 u 13 0 0 0 hln 100 " +
                             longName +
                             "=x\n"
                             "a 0 s 9 0 0 0 hln 100 REFDES=R1\n"
                             "a 0 s 9 0 0 0 hln 100 REFDES=R2\n"
                             "a 0 u 13 0 0 0 hln 100 VALUE=10k\n"
                             "part 6 R 10 0 h\n";
    readPage back = loadText(text);
    EXPECT_EQ(back.rc, 0) << logText();
    ASSERT_EQ(back.pg->parts.count(), 2) << "the next part is read too";
    auto* first = static_cast<part*>(back.pg->findItemById(5));
    EXPECT_EQ(test::valueOf(first->attrs, akREFDES), "R1") << "the first REFDES read is kept";
    EXPECT_NE(first->findOwnAttribute("VALUE"), nullptr) << "lines after a bad one are read";
    EXPECT_EQ(takeLogCodes(), std::vector<int>(3, pageerr::invalidFormat));

    // The designator stays the same through read and write cycles.
    std::string written = writeSection(*back.pg);
    for (int cycle = 0; cycle < 2; ++cycle) {
        readPage again = loadText(written);
        ASSERT_EQ(again.rc, 0) << logText();
        const std::string rewritten = writeSection(*again.pg);
        EXPECT_EQ(rewritten, written) << "cycle " << cycle;
        written = rewritten;
    }
}

// Readers and writers take lines up to one length. The reader kept a line of 1023 characters
// whole while the writer refused it, silently, so a page that opened could never be saved;
// and a longer line written elsewhere was read cut, its value lost with the rest of the page.
TEST_F(DocumentPageSection, LinesUpToTheReadersLengthRoundTripAndLongerOnesAreRefusedAndReported) {
    const std::string prefix = "a 0 u 13 0 0 0 hln 100 VALUE=";
    const std::string head = "*page 1 0 0 0 iB\n@ports\n@parts\npart 5 R 0 0 h\n";
    // These are lines the writer puts out for the two parts anyway, in its own order, so the whole
    // text can be compared and not just the long line.
    const std::string tail = "a 0 s 9 0 0 0 hln 100 REFDES=R1\na 0 s 13 0 0 0 hln 100 PKGREF=R1\n"
                             "part 6 R 10 0 h\na 0 s 13 0 0 0 hln 100 PKGREF=R?\n"
                             "@conn\n@junction\n@attributes\n@graphics\n";
    // The lengths sit just below, on and just above the limit, with one far beyond it.
    for (const size_t length : {kLongestFileLine - 1, kLongestFileLine, kLongestFileLine + 1, size_t{3000}}) {
        SCOPED_TRACE(length);
        // The limit is for the whole line without its newline. The prefix takes 29 characters, so
        // a line of 3000 has a value of 2971.
        const std::string line = prefix + std::string(length - prefix.size(), 'v');
        const std::string text = head + line + "\n" + tail;
        readPage back = loadText(text);
        if (length <= kLongestFileLine) {
            EXPECT_EQ(back.rc, 0) << logText();
            EXPECT_EQ(back.pg->parts.count(), 2);
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing both long texts.
            EXPECT_TRUE(writeSection(*back.pg) == text) << "written back whole";
            EXPECT_TRUE(takeLogCodes().empty());
            continue;
        }
        // Unlike a short or repeated attribute line, which is dropped while the page stays, an
        // overlong one fails the whole read.
        EXPECT_EQ(back.rc, errAttributeFormat) << "the page is refused, not read cut";
        EXPECT_NE(back.pg->stateFlags & pageflag::unread, 0u) << "so a save keeps its text as it is";
        EXPECT_EQ(takeLogCodes(), std::vector<int>{pageerr::invalidFormat});
        int rc = 0;
        EXPECT_EQ(writeSection(*back.pg, &rc), "");
        EXPECT_NE(rc, 0);
    }

    // A value that makes its line too long is refused by the writer, and the refusal is reported.
    readPage back = loadText(head + prefix + "x\n" + tail);
    ASSERT_EQ(back.rc, 0) << logText();
    auto* first = static_cast<part*>(back.pg->findItemById(5));
    // The value alone is as long as a line may be, so its prefix takes the line over the limit.
    // Setting it is accepted; the writer is what refuses it.
    first->findOwnAttribute("VALUE")->setValue(std::string(kLongestFileLine, 'w').c_str());
    int rc = 0;
    writeSection(*back.pg, &rc);
    EXPECT_EQ(rc, errAttributeFormat);
    EXPECT_EQ(takeLogCodes(), std::vector<int>{pageerr::invalidFormat});
}

// A section cut short, or with a byte damaged, either reads to a page that writes back to a text
// that reads to itself again, or is refused and writes nothing; a page a failed read emptied is
// always refused.
TEST_F(DocumentPageSection, EveryCutOrDamagedByteReadsOrIsRefusedCleanly) {
    const std::string text = "*page 1 0 0 0 iB\n@ports\n@parts\n"
                             "part 3 7400 40 60 d\na 0 u 13 0 0 0 hln 100 VALUE=fast\n"
                             "part 4 TITLEBLK 0 0 U\n@conn\n@junction\n"
                             "@attributes\na 0 u 13 0 0 0 hln 100 REVISION=B\n"
                             "@graphics\nr 5 r 0 0 0 30 40\nv 8 v 0 1 2\n3 4\n;\n";
    // The readers decide on a line's first character and its fields: cut and damage each line
    // at its first byte and in its middle.
    std::vector<size_t> positions;
    // The text must end in a newline: without one, find() gives npos, end + 1 wraps to 0 and the
    // loop starts over.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        // For the header line, 0 to 16, this gives 0 and 8; for @ports, 17 to 23, it gives 17 and
        // 20. On a line of one character both are the same, and the check below keeps only the
        // first.
        for (size_t at : {start, (start + end) / 2})
            if (at < end && (positions.empty() || positions.back() < at))
                positions.push_back(at);
        start = end + 1;
    }
    std::vector<std::string> variants;
    // The first position is 0, so the first variant is an empty text.
    for (size_t at : positions)
        variants.push_back(text.substr(0, at));
    for (size_t at : positions)
        for (char c : {'\n', '*', '@', '9'}) {
            // Overwrites one byte and keeps the length. A newline splits the line, and the other
            // characters can turn it into a header, a keyword or a number.
            std::string damaged = text;
            damaged[at] = c;
            variants.push_back(damaged);
        }
    // The last three variants overrun something: an attribute line of more than 3000 characters,
    // an id of twenty digits that no 64-bit integer can hold, and a symbol name of 300 characters.
    variants.push_back(text + "a 0 u 13 0 0 0 hln 100 LONG=" + std::string(3000, 'x') + "\n");
    variants.push_back("*page 1 0 0 0 iB\n@parts\npart 99999999999999999999 R 0 0 h\n");
    variants.push_back("*page 1 0 0 0 iB\n@parts\npart 1 " + std::string(300, 'R') + " 0 0 h\n");

    for (const std::string& v : variants) {
        readPage back = loadText(v);
        int rc = 0;
        const std::string written = writeSection(*back.pg, &rc);
        // Empties the log between variants, so messages do not pile up from one to the next.
        takeLogCodes();
        // A read that failed emptied the page, which then no longer stands for the text (an
        // empty text has none to stand for).
        const bool emptied = back.rc != 0 && back.rc != pageerr::symbolsMissing &&
                             back.rc != pageerr::invalidEndOfPage && back.rc != pageerr::invalidPageOffset &&
                             back.rc != pageerr::noTempPageFile;
        // Reads as an implication: if the page was emptied, the write must have failed. The codes
        // excepted above are allowed either outcome.
        EXPECT_TRUE(!emptied || rc != 0) << "an emptied page is written (" << back.rc << "):\n" << v;
        if (rc != 0) {
            EXPECT_EQ(written, "") << "a refused page writes nothing:\n" << v;
            continue;
        }
        readPage again = loadText(written);
        EXPECT_EQ(again.rc, 0) << v << "\n--- written ---\n" << written << logText();
        // The comparison is with the first writing and not with the variant, whose damage may have
        // been dropped or put into the writer's form.
        EXPECT_EQ(writeSection(*again.pg), written) << v;
        takeLogCodes();
    }
}

TEST_F(DocumentPageSection, WhereASectionMayEnd) {
    const std::string section = "*page 1 0 0 0 iB\n@parts\npart 1 R 0 0 h\n";
    const std::string next = "*page 2 0 0 0 iB\n@parts\n";
    // One page: only the end of the file ends it.
    readPage alone = loadText(section + next, 1, 0, static_cast<int32_t>(section.size()));
    // The section was read to its end before the wrong ending was noticed, so its part is still
    // there.
    EXPECT_EQ(alone.rc, pageerr::invalidEndOfPage);
    EXPECT_EQ(alone.pg->parts.count(), 1);

    // Only the number of pages in the schematic changes here; the same text and index entry now
    // read without error.
    sch.addPage();
    readPage first = loadText(section + next, 1, 0, static_cast<int32_t>(section.size()));
    EXPECT_EQ(first.rc, 0) << "in a schematic of several pages the next header ends it";
    readPage second =
        loadText(section + next, 2, static_cast<int32_t>(section.size()), static_cast<int32_t>(next.size()));
    EXPECT_EQ(second.rc, 0) << logText();

    // An index entry that is off by a byte.
    readPage shifted = loadText(section + next, 1, 0, static_cast<int32_t>(section.size()) - 1);
    // One byte less cuts off the section's last newline, so the entry no longer ends where the
    // next header begins.
    EXPECT_EQ(shifted.rc, pageerr::invalidPageOffset);

    // A null line stands for the end of the file. The keyword is matched without regard to case
    // but must be complete, and without a schematic the answer is 0.
    EXPECT_EQ(isEndOfPage(&sch, nullptr), 1);
    EXPECT_EQ(isEndOfPage(&sch, "*PAGE 3"), 1);
    EXPECT_EQ(isEndOfPage(&sch, "*pag"), 0);
    EXPECT_EQ(isEndOfPage(nullptr, "*page 3"), 0);
}

TEST_F(DocumentPageSection, AnIndexEntryOutsideItsFileIsRefused) {
    struct row {
        int32_t offset;
        int32_t length;
    };
    const std::string text = kEmptySection;
    const int32_t size = static_cast<int32_t>(text.size());
    // The entries run past the end, start before the file, have a negative length, or start
    // exactly at the end. In the last one 2147483000 + 1000 is more than a 32-bit integer holds,
    // so a wrapped sum must not make it look as if it fits.
    for (const row& r : {row{0, size + 1}, row{-1, 10}, row{0, -5}, row{size, 1}, row{2147483000, 1000}}) {
        readPage back = loadText(text, 1, r.offset, r.length);
        EXPECT_EQ(back.rc, pageerr::invalidPageOffset) << r.offset << " " << r.length;
        int rc = 0;
        writeSection(*back.pg, &rc);
        EXPECT_EQ(rc, pageerr::unreadPage);
    }
    readPage empty = loadText(text, 1, 0, 0);
    // An entry of length 0 is not taken as out of range; it has its own code.
    EXPECT_EQ(empty.rc, pageerr::noTempPageFile);
}

TEST_F(DocumentPageSection, ADamagedPageLeavesTheOtherPagesReadable) {
    const std::string damaged = "*page 1 0 0 0 iB\n@parts\npart 1 R 0 0 h\n@bogus\n";
    const std::string good = "*page 2 0 0 0 iB\n@parts\npart 7 R 0 0 h\n";
    sch.addPage();
    readPage first = loadText(damaged + good, 1, 0, static_cast<int32_t>(damaged.size()));
    EXPECT_EQ(first.rc, pageerr::invalidFormat);
    // The second page is found through its own offset and length, so the point where the first
    // read gave up does not matter.
    readPage second =
        loadText(damaged + good, 2, static_cast<int32_t>(damaged.size()), static_cast<int32_t>(good.size()));
    EXPECT_EQ(second.rc, 0) << logText();
    EXPECT_NE(second.pg->findItemById(7), nullptr);
}

TEST_F(DocumentPageSection, TheHeaderScanMeasuresEachSection) {
    const std::string one = "*page 1 0 0 0 iB\n@parts\npart 1 R 0 0 h\n";
    const std::string two = "# comment\n*page 2 0 0 0 iB 8.0.1\n@parts\n";
    const std::string path = freshPath();
    // The first line is 12 bytes long with its newline, which is the offset expected for page 1.
    tsn::test::writeFile(path, "header line\n" + one + two);
    zfile in(path, "r");
    sch.addPage();
    int number = -1;
    int32_t offset = -1, length = -1;
    ASSERT_EQ(readPageHeaderAt(&sch, in, &number, &offset, &length), 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(offset, 12);
    // A section reaches up to the next *page line, so the comment ahead of page 2 belongs to page
    // 1: 39 + 10 = 49 bytes. Page 2 then starts at 12 + 49 = 61.
    EXPECT_EQ(length, static_cast<int32_t>(one.size() + std::string("# comment\n").size()));
    ASSERT_EQ(readPageHeaderAt(&sch, in, &number, &offset, &length), 0);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(offset, static_cast<int32_t>(12 + one.size() + 10));
    EXPECT_EQ(length, static_cast<int32_t>(two.size() - 10));
    // Each call goes on from where the last one left the file. Running out of headers is not an
    // error: the call answers 0 and the page number 0 tells the caller to stop.
    ASSERT_EQ(readPageHeaderAt(&sch, in, &number, &offset, &length), 0);
    EXPECT_EQ(number, 0) << "no further header";
    EXPECT_EQ(length, 0);
}

TEST_F(DocumentPageSection, AParkedPageLivesInItsOwnTemporaryFile) {
    placePart("R", resistor, 0, 0, 1);
    // Taken before the page is parked, as the text the temporary file must match.
    const std::string inFile = writeSection(*pg);
    pageLoc* entry = pg->location;
    ASSERT_NE(entry, nullptr);
    // With both marks cleared, the design can only count as modified because of the parked page.
    sch.headerModified = 0;
    sch.stateBits = 0;
    // Without a target file the page goes into a temporary file of its own, which holds nothing
    // else; hence the offset of 0 below.
    ASSERT_EQ(pg->write(nullptr, nullptr), 0);
    EXPECT_EQ(pg->stateFlags, pageflag::parked);
    EXPECT_EQ(sch.isModified(), 1) << "a page whose text lies outside the file needs the design saved";
    EXPECT_EQ(entry->ownsFile(), 1);
    EXPECT_EQ(entry->offset, 0);
    EXPECT_EQ(entry->length, static_cast<int32_t>(inFile.size()));
    // The path is copied into a string because it is needed after the entry that owns the file is
    // gone.
    const std::string parkedPath = entry->getFile()->getPath().nativePath().string();
    EXPECT_EQ(tsn::test::readFile(parkedPath), inFile);

    // The entry reads the page back from its file.
    auto again = std::make_unique<page>(&sch, entry);
    // The entry takes over the new page and gives back a plain pointer to it. The fixture's pg is
    // not used after this point.
    page* reread = entry->adoptPage(std::move(again));
    EXPECT_EQ(reread->load(), 0) << logText();
    EXPECT_NE(reread->findItemById(1), nullptr);

    sch.pageIndex.clear();
    sch.pages.clear();
    EXPECT_FALSE(std::filesystem::exists(parkedPath)) << "deleting the entries deletes their page files";
}

TEST_F(DocumentPageSection, AFailedSaveLeavesTheOldFile) {
    placePart("R", resistor, 0, 0, 1);
    const std::string old = "*page 1 0 0 0 iB\n@parts\npart 9 R 0 0 h\n";
    for (platform::AtomicWriteStep step :
         {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Flush,
          platform::AtomicWriteStep::Rename}) {
        const std::string path = freshPath();
        tsn::test::writeFile(path, old);
        {
            // Declared before the file, so the fault is still in force when the file is closed and
            // destroyed.
            platform::AtomicWriteFault fault(step);
            zfile out(path, "w+b");
            int32_t length = 0;
            const int written = pg->write(&out, &length);
            const int closed = out.close();
            // Where the failure comes to light depends on the step, in the write or only on
            // closing, so a caller has to check both.
            EXPECT_TRUE(written != 0 || closed != 0) << static_cast<int>(step) << ": the failure is reported";
        }
        // Read after the inner scope, when the file object is gone and can no longer alter what is
        // on disk.
        EXPECT_EQ(tsn::test::readFile(path), old) << static_cast<int>(step);
    }
    const std::string path = freshPath();
    tsn::test::writeFile(path, old);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    {
        zfile out(path, "w+b");
        int32_t length = 0;
        EXPECT_NE(pg->write(&out, &length), 0) << "a read-only file refuses the save";
    }
    EXPECT_EQ(tsn::test::readFile(path), old);
}

TEST_F(DocumentPageSection, AnInstanceEditWritesNothingAndSucceeds) {
    placePart("R", resistor, 0, 0, 1);
    sch.instanceEdit = 1;
    // Starts at -1, so the 0 below has to come from the writer.
    int rc = -1;
    EXPECT_EQ(writeSection(*pg, &rc), "");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(pg->stateFlags, pageflag::readIn);
}

TEST_F(DocumentPageSection, TheQuickScanReadsOnlyPartsAndPorts) {
    const std::string text = "*page 1 0 0 0 iB\n@graphics\nl 9 whatever this is\n@parts\npart 1 R 0 0 h\n"
                             "@conn\nnot read\n";
    const std::string path = freshPath();
    tsn::test::writeFile(path, text);
    zfile in(path, "r");
    // Declared after the file it shares, so the entry is destroyed first and does not outlive it.
    pageLoc entry(1, 0, static_cast<int32_t>(text.size()), "");
    entry.setSharedFile(&in);
    page* scan = entry.adoptPage(std::make_unique<page>(&sch, &entry));
    // Success shows that the lines under @graphics and @conn are passed over without being parsed.
    EXPECT_EQ(scan->loadPartsAndPorts(), 0) << logText();
    // The scan succeeds, yet the page is flagged readProblems and not readIn, since it holds only
    // some of its items.
    EXPECT_EQ(scan->stateFlags, pageflag::readProblems);
    EXPECT_EQ(scan->parts.count(), 1);
    EXPECT_EQ(scan->graphics.count(), 0);
}

} // namespace
} // namespace capture
