#include "capture/annotation.h"
#include "capture/basepart.h"
#include "capture/item_strings.h"
#include "capture/jconn_array.h"
#include "capture/message_log.h"
#include "capture/part.h"
#include "capture/zfile.h"

#include "item_fixture.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <string>
#include <utility>
#include <vector>

namespace capture {
namespace {

using test::addSymbol;
using test::itemFixture;

class ModelItemsPartFileLines : public ::testing::Test, protected itemFixture {
protected:
    tsn::test::TempDir folder{"capture-part-lines-"};
    std::string path(const char* suffix) const { return (folder / (std::string("page") + suffix)).string(); }
    static std::string slurp(const std::string& file) { return tsn::test::tryReadFile(file).value_or(""); }
    std::string writePage(const page& p, const char* suffix) {
        const std::string file = path(suffix);
        zfile out(file, "w");
        EXPECT_EQ(p.writePlacedItems(out), 0);
        EXPECT_EQ(out.close(), 0);
        return slurp(file);
    }
    // Reads every "part" record of a file into the page; the error of the first bad record.
    int readPage(const std::string& file, page& into) {
        zfile in(file, "r");
        char line[512];
        int err = 0;
        char* next = in.getLine(line, sizeof line, &err);
        while (next && err == 0)
            next = into.readPlacedItem(in, next, sizeof line, &err);
        return err;
    }
    int readText(const std::string& content, page& into) {
        const std::string file = path(".in");
        tsn::test::writeFile(file, content);
        return readPage(file, into);
    }
};

TEST_F(ModelItemsPartFileLines, JunctionSideLinesNameThePinOrItsBusMembers) {
    symdef* pins = addSymbol(symbols, "PINS", 's', {"A", "D[0:1]", "*Q", "VCC"}, {{akREFDES, "U?"}});
    pins->pinDefAt(3)->implicit = true;
    part p("PINS", pins, "h", 0, 0, 17, pg);
    struct row {
        std::vector<std::pair<int, int>> entries;
        const char* text;
        int result;
    };
    const row rows[] = {
        {{{0, -1}}, "+ p 17 A\n", 0},
        {{{3, -1}}, "+ i 17 VCC\n", 0},
        {{{1, 0}, {1, 1}}, "+ P 17 D[0:1]\n D[0]\n D[1]\n", 0},
        {{{2, 0}, {2, 1}}, "+ P 17 *Q\n *Q\n *Q\n", 0},
        {{{1, 0}, {1, -1}}, "+ P 17 D[0:1]\n D[0]\n", itemerr::dataCorruption},
        {{{1, 0}, {1, 5}}, "+ P 17 D[0:1]\n D[0]\n \n", itemerr::dataCorruption},
        {{{-1, -1}}, "", itemerr::badPinOffset},
        {{{9, -1}}, "", itemerr::badPinOffset},
        {{}, "", itemerr::badPinOffset},
    };
    int n = 0;
    for (const row& r : rows) {
        jconnArray side;
        for (auto [pin, member] : r.entries)
            side.appendEntry(pin, member);
        const std::string file = path((".j" + std::to_string(n++)).c_str());
        {
            zfile out(file, "w");
            EXPECT_EQ(p.writeExtraLines(&out, &side), r.result) << r.text;
            ASSERT_EQ(out.close(), 0);
        }
        EXPECT_EQ(slurp(file), r.text);
    }
}

TEST_F(ModelItemsPartFileLines, PartLineCarriesOrientationAndOnlyOwnAttributes) {
    part p("R", resistor, "V", 120, 80, 17, pg);
    p.attrs->append(new attribute("VALUE", "10k"));
    auto* t = new annotation("TITLEBLK", titleBlock, "h", 100, 200, 12);
    t->addToPage(pg, nullptr);
    p.addToPage(pg, nullptr);

    const std::string text = writePage(*pg, ".sch");
    EXPECT_NE(text.find("part 17 R 120 80 V\n"), std::string::npos) << text;
    EXPECT_NE(text.find("part 12 TITLEBLK 100 200 h\n"), std::string::npos) << text;
    EXPECT_NE(text.find("VALUE=10k"), std::string::npos);
    EXPECT_EQ(text.find("REFDES=R?"), std::string::npos) << "symbol attributes are shared, not written";
    pg->parts.remove(&p);
}

TEST_F(ModelItemsPartFileLines, PagesReadBackEqualWithSymbolAttributesMerged) {
    auto* p = new part("7400", nand);
    p->id = 3;
    p->rotation = 2700;
    p->moveBy(zpoint{40, 60});
    p->attrs->append(new attribute("VALUE", "fast"));
    p->setRefdes("U4");
    p->addToPage(pg, nullptr);
    auto* t = new annotation("TITLEBLK", titleBlock, "U", 0, 0, 4);
    t->attrs->append(new attribute("NOTE", "a=b"));
    t->addToPage(pg, nullptr);
    const std::string first = writePage(*pg, ".1.sch");

    page* copy = sch.addPage();
    ASSERT_EQ(readPage(path(".1.sch"), *copy), 0);
    EXPECT_EQ(writePage(*copy, ".2.sch"), first);

    auto* back = static_cast<part*>(copy->parts.items.head->item);
    EXPECT_EQ(back->rotation, 2700);
    EXPECT_EQ(test::valueOf(back->attrs, akPKGREF), "U4");
    EXPECT_EQ(test::valueOf(back->attrs, akGATETYPE), "NAND") << "symbol attributes are merged in";
    auto* note = static_cast<annotation*>(copy->annotations.items.head->item);
    EXPECT_EQ(note->mirrored, 1);
    EXPECT_EQ(test::valueOf(note->attrs, akPART), "TITLEBLK");
}

TEST_F(ModelItemsPartFileLines, BadRecordsGiveTheirErrorNumbers) {
    addSymbol(symbols, "ODD", 'z', {}, {});
    struct row {
        const char* text;
        int error;
    };
    const row rows[] = {
        {"part 5 R 0 0\n", itemerr::invalidPartFormat},
        {"part five R 0 0 h\n", itemerr::invalidPartFormat},
        {"part 5 NOSUCH 0 0 h\n", itemerr::cannotFindSymbol},
        {"part 5 ODD 0 0 h\n", itemerr::invalidPartFormat},
    };
    for (const row& r : rows) {
        page fresh(&sch, 9);
        EXPECT_EQ(readText(r.text, fresh), r.error) << r.text;
        EXPECT_EQ(fresh.parts.count(), 0) << r.text;
    }
}

TEST_F(ModelItemsPartFileLines, ABadOrRepeatedAttributeLineIsReportedAndTheRestOfThePageStays) {
    const std::string longName(100, 'N');
    const std::string text = "part 5 R 0 0 h\n"
                             "a 0 s 13\n"
                             "a 0 u 13 0 0 0 hln 100 " +
                             longName +
                             "=x\n"
                             "a 0 s 9 0 0 0 hln 100 REFDES=R1\n"
                             "a 0 s 9 0 0 0 hln 100 REFDES=R2\n"
                             "a 0 u 13 0 0 0 hln 100 VALUE=10k\n"
                             "part 6 R 10 0 h\n";
    page fresh(&sch, 9);
    EXPECT_EQ(readText(text, fresh), 0);
    ASSERT_EQ(fresh.parts.count(), 2) << "the next part is read too";
    auto* first = static_cast<part*>(fresh.findItemById(5));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(test::valueOf(first->attrs, akREFDES), "R1") << "the first REFDES read is kept";
    EXPECT_NE(first->findOwnAttribute("VALUE"), nullptr) << "lines after a bad one are read";
    const std::vector<logRecord>& log = sch.getMessageLog()->records;
    ASSERT_EQ(log.size(), 3u);
    for (const logRecord& r : log)
        EXPECT_EQ(r.code, itemerr::invalidFormat);
    EXPECT_NE(log[2].text.find("REFDES=R2"), std::string::npos) << log[2].text;

    // The designator stays the same through read and write cycles.
    std::string written = writePage(fresh, ".1.sch");
    for (int cycle = 0; cycle < 2; ++cycle) {
        page again(&sch, 9);
        ASSERT_EQ(readText(written, again), 0);
        EXPECT_EQ(test::valueOf(static_cast<part*>(again.findItemById(5))->attrs, akREFDES), "R1");
        const std::string rewritten = writePage(again, ".2.sch");
        EXPECT_EQ(rewritten, written) << "cycle " << cycle;
        written = rewritten;
    }
}

TEST_F(ModelItemsPartFileLines, RecordFollowedByTheNextRecordReadsNoAttributes) {
    page fresh(&sch, 9);
    ASSERT_EQ(readText("part 1 R 0 0 h\npart 2 R 10 0 h\n", fresh), 0);
    EXPECT_EQ(fresh.parts.count(), 2);
}

TEST_F(ModelItemsPartFileLines, WritingWithoutSymbolOrToAFileThatRefusesFails) {
    part orphan("GONE", nullptr, "h", 0, 0, 1, nullptr);
    EXPECT_EQ(orphan.writeLine(nullptr), itemerr::noSymbolDefinition);

    const std::string file = path(".ro");
    tsn::test::writeFile(file, "x\n");
    zfile readOnly(file, "r");
    part p("R", resistor, "h", 0, 0, 1, nullptr);
    EXPECT_NE(p.writeLine(&readOnly), 0);
    annotation a("TITLEBLK", titleBlock, "h", 0, 0, 2);
    EXPECT_NE(a.writeLine(&readOnly), 0);
}

TEST(ModelItemsOrientation, LettersReadAndWriteBothWays) {
    struct row {
        const char* text;
        int32_t rotation;
        int mirrored;
    };
    const row rows[] = {{"h", 0, 0},    {"v", 900, 0},  {"u", 1800, 0}, {"d", 2700, 0},
                        {"U", 1800, 1}, {"D", 2700, 1}, {"x", 0, 0},    {nullptr, 0, 0}};
    for (const row& r : rows) {
        int32_t rotation = -1;
        int mirrored = -1;
        parseOrientation(r.text, rotation, mirrored);
        EXPECT_EQ(rotation, r.rotation) << (r.text ? r.text : "null");
        EXPECT_EQ(mirrored, r.mirrored) << (r.text ? r.text : "null");
    }
    EXPECT_EQ(orientationLetter(2700, 1), 'D');
    EXPECT_EQ(orientationLetter(3600, 0), 'h');
    EXPECT_EQ(orientationLetter(450, 0), 'h');
}

} // namespace
} // namespace capture
