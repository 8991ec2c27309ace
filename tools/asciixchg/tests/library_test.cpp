/*
 * Checks the library parts of a netlist: *SYMBOL footprints, *PACKAGE pin tables and *PINMAP
 * entries. The names written before a record have a fixed order that depends on its pad or pin
 * count, so gaps in the numbering must be filled with defaults. Definitions with errors must
 * vanish entirely, their names included. padAt and pinAt turn a pad or pin number and a field
 * offset into a payload offset for the field readers.
 */
#include "netlist_fixture.h"
#include "netlist_records.h"

#include "boarddb/names.h"

namespace asciixchg::test {
namespace {

using boarddb::DbRecordKind;

// Pads count from 1 and the array from 0, so pad 2 is element 1. Pad 0 is not a valid argument.
size_t padAt(int32_t pad, size_t field) {
    return SymRec::pads.at(pad - 1) + field;
}
size_t pinAt(int32_t pin, size_t field) {
    return PackRec::pins.at(pin - 1) + field;
}

using LibraryTest = NetlistTest;

TEST_F(LibraryTest, FootprintWithItsPadNames) {
    // The component refers to footprint 3 by number, and its last name must come out as the
    // footprint's name, DIP14.
    const Conversion c = convertBody("*SYMBOL 3 \"DIP14\"\n1 \"A\"\n2 \"B\"\n*COMP U1 7400 SYMBOL=3");
    EXPECT_EQ(c.job.result, 1);
    const std::vector<NamedRecord> syms = c.of(DbRecordKind::Sym);
    ASSERT_EQ(syms.size(), 1u);
    EXPECT_EQ(syms[0].names, (std::vector<std::string>{"DIP14", "A", "B"}));
    EXPECT_EQ(field16(syms[0], SymRec::padCount.offset), 2);
    EXPECT_EQ(field8(syms[0], SymRec::flags.offset) & rec::SymFlagFromNetlist, rec::SymFlagFromNetlist);
    // The payload is sized by the pad count, with no room for unused pads.
    EXPECT_EQ(syms[0].payload.size(), size_t(SymRec::sizeFor(2)));
    // The text gives only pad names, so the position of a pad stays 0.
    EXPECT_EQ(field32(syms[0], padAt(2, SymPad::x.offset)), 0);
    EXPECT_EQ(c.of(DbRecordKind::Comp).at(0).names.back(), "DIP14");
}

TEST_F(LibraryTest, NameBeforeNumberIsFootprintZero) {
    // The number counts only in front of the name. The 7 after "SOT23" is passed over, and
    // SYMBOL=0 therefore finds this footprint.
    const Conversion c = convertBody("*SYMBOL \"SOT23\" 7\n1 \"G\"\n*COMP Q1 FET SYMBOL=0");
    EXPECT_EQ(c.job.result, 1);
    EXPECT_EQ(c.of(DbRecordKind::Comp).at(0).names.back(), "SOT23");
}

TEST_F(LibraryTest, PadsOutOfOrderOrWithGapsAreWrittenInFieldOrder) {
    // Pad 2 is not given: it keeps its default name, its number.
    const Conversion c = convertBody("*SYMBOL 1 \"GAPPY\"\n3 \"C\"\n1 \"A\"");
    const NamedRecord footprint = c.of(DbRecordKind::Sym).at(0);
    EXPECT_EQ(footprint.names, (std::vector<std::string>{"GAPPY", "A", "2", "C"}));
    EXPECT_EQ(field16(footprint, SymRec::padCount.offset), 3);
}

TEST_F(LibraryTest, PackageWithPinsGatesAndTypes) {
    // Pin 2 is written before pin 1 to show that names are sorted by pin number. A pin line holds
    // the number, gate name, pin name, gate group and pin group, then optional type words.
    const Conversion c = convertBody("*PACKAGE 12 \"NAND2\"\n"
                                     "2 \"A\" \"2\" 1 0\n"
                                     "1 \"A\" \"1\" 1 0 SOURCE GLOBAL\n"
                                     "*PACKAGE 4 \"GAPS\"\n1 \"A\" \"1\" 1 0\n3 \"B\" \"3\" 2 5 LOAD");
    EXPECT_EQ(c.job.result, 1);
    const std::vector<NamedRecord> packs = c.of(DbRecordKind::Pack);
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].names, (std::vector<std::string>{"NAND2", "A", "1", "A", "2"}));
    EXPECT_EQ(field16(packs[0], PackRec::pinCount.offset), 2);
    // Type words add up as bits, so SOURCE and GLOBAL both stay set.
    EXPECT_EQ(field8(packs[0], pinAt(1, PackPin::pinKind.offset)), rec::PinTypeSource | rec::PinTypeGlobal);
    EXPECT_EQ(field8(packs[0], pinAt(1, PackPin::gateGroup.offset)), 1);
    // Pin 2 of the second package is left out: 2 x 3 + 1 names all the same.
    EXPECT_EQ(packs[1].names.size(), 7u);
    EXPECT_EQ(packs[1].names[3], "");  // gate name of pin 2: the default
    EXPECT_EQ(packs[1].names[4], "2"); // pin name of pin 2: its number
    EXPECT_EQ(packs[1].names[5], "B");
    EXPECT_EQ(field16(packs[1], PackRec::pinCount.offset), 3);
    EXPECT_EQ(field16(packs[1], pinAt(3, PackPin::pinGroup.offset)), 5);
    EXPECT_EQ(field8(packs[1], pinAt(3, PackPin::pinKind.offset)), rec::PinTypeLoad);
}

TEST_F(LibraryTest, BrokenDefinitionsLeaveNothingBehind) {
    struct Case {
        std::string body;
        std::string error;
    };
    // The cases cover a repeated name, an unquoted name, numbers just past the limits (footprint
    // 16001, pin 0) and a directive without any argument.
    const Case cases[] = {
        {"*SYMBOL 1 \"A\" \"B\"", "Second footprint name after A"},
        {"*SYMBOL 1 \"X\"\n1 \"A\" \"B\"", "Second pin name after A"},
        {"*SYMBOL 1 \"X\"\n1 A", "Pad number or quoted pin name expected"},
        {"*SYMBOL 1 \"X\"\n3202 \"A\"", "Pad number 3202"},
        {"*SYMBOL 16001 \"X\"", "Footprint number 16001"},
        {"*SYMBOL ,", "*SYMBOL needs a number or a name"},
        {"*PACKAGE 1 \"P\"\n1 \"A\" 1 1 0", "Quoted pin name expected"},
        {"*PACKAGE 1 \"P\"\n0 \"A\" \"1\" 1 0", "Pin number 0 is outside"},
        {"*PACKAGE 1 \"P\" \"Q\"", "Second package name after P"},
    };
    // Raw stream records are counted here, because namedRecords folds Name records into the record
    // after them and would hide names left over from a dropped definition.
    for (const Case& k : cases) {
        const Conversion c = convertBody(k.body);
        EXPECT_EQ(c.job.result, 0) << k.body;
        EXPECT_TRUE(c.reportedError(k.error)) << k.body;
        // Header, design header, end: not even a Name record of the dropped definition.
        EXPECT_EQ(c.job.records.records().size(), 3u) << k.body;
    }
}

TEST_F(LibraryTest, PinMapEntries) {
    // The keys must come in this order. The second entry leaves out all but DBPIN= and gets UID 0
    // and empty names. The third has no DBPIN=, so it writes no record, yet it is not an error
    // either.
    const Conversion c = convertBody("*PINMAP DBUID= 7 DBPIN= \"U1.3\" ORIGINUID= \"X1\" ORIGINPIN= \"3\"\n"
                                     "*PINMAP DBPIN= \"U2.1\"\n"
                                     "*PINMAP ORIGINUID= \"out of order\"");
    EXPECT_EQ(c.job.result, 1);
    const std::vector<NamedRecord> entries = c.of(DbRecordKind::PinMap);
    ASSERT_EQ(entries.size(), 2u);
    // Three names are written in any case, so a reader of the record can rely on their positions.
    EXPECT_EQ(entries[0].names, (std::vector<std::string>{"U1.3", "X1", "3"}));
    EXPECT_EQ(field32(entries[0], PinMapRec::componentUid.offset), 7);
    EXPECT_EQ(entries[1].names, (std::vector<std::string>{"U2.1", "", ""}));
    EXPECT_EQ(field32(entries[1], PinMapRec::componentUid.offset), 0);
}

} // namespace
} // namespace asciixchg::test
