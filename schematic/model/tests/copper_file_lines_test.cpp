// The file lines of wires, buses, their segments and junctions with their "+" groups: read and
// written back equal, and the errors of bad lines.

#include "capture/item_strings.h"

#include <platform/atomic_file.h>

#include "copper_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace capture {
namespace {

using test::addSymbol;
using test::copperFixture;
using test::writeItemLines;

// The fixture is a protected base, so a test body uses its pages, folder and read and write
// helpers as its own members. GoogleTest builds a new object for each test, so pages and symbols
// don't carry over from one test to the next.
class ModelCopperFileLines : public ::testing::Test, protected copperFixture {
protected:
    void SetUp() override {
        registerItemStrings();
        // Drops reports left from before, so that a later count of pending reports covers this
        // test alone.
        civReport::take();
        // The pin names here are the ones the "+ P" lines use: D[0-3] is a pin four members wide,
        // and *Q stands in the row with the three-member bus.
        addSymbol(symbols, "BP", 'c', {"D[0-3]", "*Q"}, {});
        addSymbol(symbols, "OFFPAGE", 'o', {"P"}, {});
    }
};

TEST_F(ModelCopperFileLines, GroupsReadAndWriteBackEqual) {
    struct row {
        const char* what;
        const char* text;
    };
    // Each text must already be in the exact form and order the writer uses, since the comparison
    // is by character. In the second row segment 7 stands before segment 6 because it carries the
    // visible label.
    const row rows[] = {
        {"two wires joined at a point: a j line and one + w line per wire",
         "w 1\ns 0 0 100 0 2\nw 3\ns 100 0 100 100 4\nj 100 0\n+ w 1\n+ w 3\n"},
        {"the labeled segment comes first, the copper keeps its own hidden LABEL",
         "w 5\na 0 sr 0:3 0 0 0 hln 100 LABEL=CLK\ns 100 0 200 0 7\na 0 sr 3 0 150 -2 hcn 100 LABEL=CLK\n"
         "s 0 0 100 0 6\n"},
        {"a self-junction at a T of one wire",
         "w 8\ns 0 0 100 0 9\ns 100 0 200 0 10\ns 100 0 100 100 11\nj 100 0\n+ w 8\n+ w 8\n"},
        {"a bus pin of width 4 joined to a bus names four members on each side",
         "part 12 BP 0 0 h\na 0 s 13 0 0 0 hln 100 PKGREF=\nb 13\na 0 sr 0:3 0 0 0 hln 100 LABEL=D[0-3]\ns 0 "
         "0 0 100 14\n"
         "a 0 sr 3 0 2 50 hln 100 LABEL=D[0-3]\nj 0 0\n+ P 12 D[0-3]\n D[0]\n D[1]\n D[2]\n D[3]\n"
         "+ b 13\n D[0]\n D[1]\n D[2]\n D[3]\n"},
        {"a port joined to a wire",
         "port 15 OFFPAGE 0 50 h\nw 16\ns 0 50 100 50 17\nj 0 50\n+ s 15\n+ w 16\n"},
        {"a bus A,,B on a pin that takes any width: three members, the empty one a line of a blank",
         "part 18 BP 0 0 h\na 0 s 13 0 0 0 hln 100 PKGREF=\nb 19\na 0 sr 0:3 0 0 0 hln 100 LABEL=A,,B\ns 10 "
         "0 10 100 20\n"
         "a 0 sr 3 0 12 50 hln 100 LABEL=A,,B\nj 10 0\n+ P 18 *Q\n *Q\n *Q\n *Q\n"
         "+ b 19\n A\n \n B\n"},
    };
    for (const row& r : rows) {
        // A page for each row keeps its wires from meeting those of an earlier row at the same
        // coordinates. It has to be passed on to pageText, which would otherwise write the
        // fixture's own page.
        page* p = sch.addPage();
        EXPECT_EQ(readText(r.text, *p), 0) << r.what;
        EXPECT_EQ(pageText(p), r.text) << r.what;
    }
}

TEST_F(ModelCopperFileLines, BadLinesGiveTheirErrorNumbers) {
    const char* const longName = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                 "AAAAAAAAAAAAAAAAAAAAAAAAAA";
    struct row {
        const char* what;
        std::string text;
        int error;
    };
    // The rows fall in two groups. Some lines can't be read as they stand or come in the wrong
    // order; others read well but name something the page can't connect. A bus labeled D[0-1]
    // carries D[0] and D[1], so the member D[7] ends in invalidConnection, not in a format error.
    const row rows[] = {
        {"a wire line without a number", "w\ns 0 0 10 0 1\n", itemerr::invalidCopperFormat},
        {"a bus line without a number", "b x\n", itemerr::invalidCopperFormat},
        {"a segment line with four numbers", "w 1\ns 0 0 10 0\n", itemerr::invalidCopperFormat},
        {"a segment beyond the drawable range", "w 1\ns 0 0 2000000000 0 2\n", itemerr::invalidCopperFormat},
        {"a j line with one number", "j 5\n", itemerr::junctionFormat},
        {"a j line right after a j line", "w 1\ns 0 0 10 0 2\nj 0 0\nj 0 0\n+ w 1\n+ w 1\n",
         itemerr::oddJunction},
        {"an unknown connection letter", "w 1\ns 0 0 10 0 2\nj 0 0\n+ x 1\n+ w 1\n", itemerr::junctionFormat},
        {"a member name longer than the reader takes",
         std::string("b 1\ns 0 0 10 0 2\nj 0 0\n+ b 1\n ") + longName + "\n+ b 1\n", itemerr::junctionFormat},
        {"a junction cut off after its j line", "w 1\ns 0 0 10 0 2\nj 0 0\n", itemerr::oddJunction},
        {"a pin side without its pin name", "part 1 R 0 0 h\nw 2\ns 0 0 10 0 3\nj 0 0\n+ p 1\n+ w 2\n",
         itemerr::invalidConnection},
        {"a junction that names a missing wire", "w 1\ns 0 0 10 0 2\nj 0 0\n+ w 1\n+ w 9\n",
         itemerr::invalidConnection},
        {"a bus member the bus does not carry",
         "b 1\na 0 sr 0:3 0 0 0 hln 100 LABEL=D[0-1]\ns 0 0 10 0 2\nj 0 0\n+ b 1\n D[7]\n+ b 1\n D[0]\n",
         itemerr::invalidConnection},
    };
    for (const row& r : rows) {
        page* p = sch.addPage();
        EXPECT_EQ(readText(r.text, *p), r.error) << r.what;
    }
    // Bad input is answered by the error number alone; none of the rows may leave an internal
    // report behind.
    EXPECT_EQ(civReport::take().size(), 0u);
}

// Items read outside the page read took an attribute line past the line buffer cut to its
// first 995 characters of value, silently; the page read itself already refused such a page.
TEST_F(ModelCopperFileLines, EveryCutOfAPageReadsWithoutHarm) {
    // A part, a bus, a wire and three junctions, so that the cuts fall inside each of these kinds
    // of line and inside the member lists.
    const std::string text =
        "part 12 BP 0 0 h\nb 13\na 0 sr 0:3 0 0 0 hln 100 LABEL=D[0-3]\ns 0 0 0 100 14\n"
        "w 20\ns 0 100 100 100 21\ns 50 100 50 150 22\nj 0 0\n+ P 12 D[0-3]\n D[0]\n D[1]\n"
        " D[2]\n D[3]\n+ b 13\n D[0]\n D[1]\n D[2]\n D[3]\nj 50 100\n+ w 20\n+ w 20\n"
        "j 0 100\n+ b 13\n+ w 20\n";
    // The bound is inclusive: the last round reads the whole text.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        page* p = sch.addPage();
        const int err = readText(text.substr(0, cut), *p);
        // A cut may fail or succeed, as some end on a complete item. After a success the page must
        // still be writable, and not empty once the cut is past 20 characters: the part line takes
        // 17, so the part is in by then.
        if (err == 0) {
            EXPECT_FALSE(pageText(p).empty() && cut > 20) << cut;
        }
        // Takes this round's page off again, or over two hundred of them would pile up in the
        // schematic.
        sch.pages.pop_back();
    }
}

TEST_F(ModelCopperFileLines, AJunctionAtAPinThatMovedIsDroppedAndThePartReconnected) {
    page* p = sch.addPage();
    list2p fixups;
    const char* text =
        "part 1 R 0 0 h\na 0 s 13 0 0 0 hln 100 PKGREF=R?\nw 2\ns 10 0 100 0 3\nj 5 0\n+ p 1 2\n+ w 2\n";
    // The error is returned even though the connection is repaired. The junction was recorded at 5
    // 0, while pin 2 lies at 10 0, where the wire begins.
    EXPECT_EQ(readText(text, *p, &fixups), itemerr::invalidConnection);
    ASSERT_EQ(fixups.count(), 1);
    std::vector<int> codes;
    for (const logRecord& r : sch.getMessageLog()->records)
        codes.push_back(r.code);
    // The order counts too: first the report of the moved pin, then that of the reconnection.
    EXPECT_EQ(codes, (std::vector<int>{itemerr::pinMoved, itemerr::reconnecting}));
    EXPECT_EQ(
        pageText(p),
        "part 1 R 0 0 h\na 0 s 13 0 0 0 hln 100 PKGREF=R?\nw 2\ns 10 0 100 0 3\nj 10 0\n+ p 1 2\n+ w 2\n")
        << "the part joins the wire where its pin now lies";
}

// The reports named the symbol by its base name, which a symbol that is no derivation lacks:
// "pin 9 on symbol (null)".
TEST_F(ModelCopperFileLines, AJunctionsPinReportNamesThePinAndTheSymbol) {
    struct row {
        const char* junction;
        int code;
        const char* text;
    };
    // Pin 9 doesn't exist on the symbol. The other two rows both miss pin 2 at its place 10 0, yet
    // get different codes: pinMoved for 5 0 and pinRenamed for 0 0.
    const row rows[] = {
        {"j 10 0\n+ p 1 9\n+ w 2\n", itemerr::pinNotFound, "pin 9 on symbol R"},
        {"j 5 0\n+ p 1 2\n+ w 2\n", itemerr::pinMoved, "pin 2 on symbol R"},
        {"j 0 0\n+ p 1 2\n+ w 2\n", itemerr::pinRenamed, "pin 2 on symbol R"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.junction);
        // The log belongs to the schematic and is shared by the rows; without clearing it, front()
        // would return the report of the first row again.
        sch.getMessageLog()->records.clear();
        page* p = sch.addPage();
        list2p fixups;
        const std::string text = std::string("part 1 R 0 0 h\nw 2\ns 0 0 100 0 3\n") + r.junction;
        EXPECT_EQ(readText(text, *p, &fixups), itemerr::invalidConnection);
        ASSERT_FALSE(sch.getMessageLog()->records.empty());
        const logRecord& first = sch.getMessageLog()->records.front();
        EXPECT_EQ(first.code, r.code);
        EXPECT_NE(first.text.find(r.text), std::string::npos) << first.text;
    }
}

TEST_F(ModelCopperFileLines, AFailedSaveOfWiresAndJunctionsLeavesTheOldFile) {
    // The two wires meet at 100 0, and the labeled bus lies apart from them.
    drawWire({0, 0}, {100, 0});
    drawWire({100, 0}, {100, 100});
    drawBus({0, 200}, {100, 200})->labelWith("D[0-3]", pg, &sch);
    const std::string file = (folder / "kept.sch").string();
    tsn::test::writeFile(file, "old\n");
    using platform::AtomicWriteStep;
    for (auto step : {AtomicWriteStep::Create, AtomicWriteStep::Flush, AtomicWriteStep::Rename}) {
        // The fault lives for one round, so each step is tried by itself.
        platform::AtomicWriteFault fault(step);
        zfile out(file, "w");
        const int written = writeItemLines(*pg, out);
        const int closed = out.close();
        // Depending on the step, the failure may show while writing or only at close, so a caller
        // has to look at both results before it takes a save as done.
        EXPECT_TRUE(written != 0 || closed != 0) << static_cast<int>(step);
        EXPECT_EQ(tsn::test::readFile(file), "old\n") << static_cast<int>(step);
    }
}

TEST_F(ModelCopperFileLines, WritingAWireWithoutSegmentsIsRefused) {
    wire empty;
    zfile out((folder / "empty.sch").string(), "w");
    EXPECT_EQ(empty.writeLine(&out), itemerr::emptyCopper);
    bus none;
    EXPECT_EQ(none.writeLine(&out), itemerr::emptyCopper);
    // Refusing an item doesn't put the file in a failed state: it still closes without error after
    // both refusals.
    EXPECT_EQ(out.close(), 0);
}

} // namespace
} // namespace capture
