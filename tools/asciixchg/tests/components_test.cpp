/*
 * Checks which component records the ASCII netlist reader writes for *COMP entries. The tests hand
 * directive text to convertBody, which runs a whole conversion, and then pick out the Comp
 * records. Text such as the designator is found in the names that precede a record, while
 * positions, angles and flags are read from its payload by field offset. Lengths and angles are
 * stored as 60ths, so the expected numbers are the input times 60.
 */
#include "netlist_fixture.h"
#include "netlist_records.h"

#include "boarddb/names.h"

namespace asciixchg::test {
namespace {

using boarddb::DbRecordKind;

using ComponentsTest = NetlistTest;

TEST_F(ComponentsTest, EntriesBecomeNumberedComponents) {
    // U2 has neither a position nor a rotation, and U3 has no position, so the entries also show
    // which fields stay at zero and which flags stay clear.
    const Conversion c = convertBody("*COMP U1 7400 [100, 200] ROT=90 U2 7400 LOCKED\n"
                                     "U3 \"74HC00\" ROT=90 [30] GROUP=4 NOROUTE MIRRORED FIXED KEY=");
    EXPECT_EQ(c.job.result, 1);
    const std::vector<NamedRecord> comps = c.of(DbRecordKind::Comp);
    // The assertion stops the test here when the count is wrong, because the lines below index
    // comps directly.
    ASSERT_EQ(comps.size(), 3u);
    // No VALUE= is given, so the part name stands in as the third name.
    EXPECT_EQ(comps[0].names, (std::vector<std::string>{"U1", "7400", "7400"}));
    // The field holds a name id and not text. NameStr can resolve it because convert() leaves its
    // own test database active.
    EXPECT_EQ(NameStr(NameId(field32(comps[0], CompRec::name.offset))),
              std::string("1"));                           // the component number
    EXPECT_EQ(field32(comps[0], CompRec::x.offset), 6000); // 100 mils
    EXPECT_EQ(field32(comps[0], CompRec::y.offset), 12000);
    EXPECT_EQ(field16(comps[0], CompRec::rotation.offset), 5400);
    EXPECT_EQ(field16(comps[0], CompRec::state.offset), rec::CompFlagPlaced);
    EXPECT_EQ(NameStr(NameId(field32(comps[1], CompRec::name.offset))), std::string("2"));
    EXPECT_EQ(field16(comps[1], CompRec::state.offset), rec::CompFlagLocked);
    EXPECT_EQ(field32(comps[1], CompRec::x.offset), 0); // no position
    EXPECT_EQ(comps[2].names[1], "74HC00");
    // ROT=90 [30] adds the bracketed number in 60ths of a degree: 90 * 60 + 30 = 5430.
    EXPECT_EQ(field16(comps[2], CompRec::rotation.offset), 5430);
    EXPECT_EQ(field16(comps[2], CompRec::group.offset), 4);
    // The equality also proves that the placed flag is absent, since U3 has no coordinates.
    EXPECT_EQ(field16(comps[2], CompRec::state.offset),
              rec::CompFlagNoRoute | rec::CompFlagMirrored | rec::CompFlagFixed | rec::CompFlagKey);
}

TEST_F(ComponentsTest, NameRecordsAreDesignatorPartValueFootprint) {
    // U1 names its footprint by number and its package by name, while C1 gives a footprint name
    // and a package number. Both forms must end in the same record layout.
    const Conversion c = convertBody("*SYMBOL 3 \"DIP14\"\n1 \"A\"\n"
                                     "*PACKAGE 1 \"DIP14\"\n1 \"A\" \"1\" 1 0\n"
                                     "*COMP U1 7400 SYMBOL=3 PACKAGE=\"DIP14\" VALUE=\"74LS00\"\n"
                                     "C1 CAP FOOTPRINT=\"CK05\" VALUE=100 PACK=7");
    EXPECT_EQ(c.job.result, 1);
    const std::vector<NamedRecord> comps = c.of(DbRecordKind::Comp);
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_EQ(comps[0].names, (std::vector<std::string>{"U1", "7400", "74LS00", "DIP14"}));
    EXPECT_EQ(field16(comps[0], CompRec::package.offset), 1); // the first *PACKAGE of the file
    EXPECT_EQ(comps[1].names, (std::vector<std::string>{"C1", "CAP", "100", "CK05"}));
    // A package given by number is stored as it stands: no package 7 is defined in this text, and
    // the job still succeeds.
    EXPECT_EQ(field16(comps[1], CompRec::package.offset), 7);
}

TEST_F(ComponentsTest, RangesAndDuplicates) {
    // The range runs backwards on purpose: R[3-1] must give R1, R2, R3 in rising order, and J[5] a
    // single part. The second *COMP repeats R2, which has to fail the job without losing the U1
    // that follows it.
    const Conversion c = convertBody("*COMP R[3-1] RES J[5] CONN\n*COMP R2 RES U1 7400");
    EXPECT_EQ(c.job.result, 0);
    const std::vector<NamedRecord> comps = c.of(DbRecordKind::Comp);
    std::vector<std::string> designators;
    for (const NamedRecord& r : comps)
        designators.push_back(r.names[0]);
    EXPECT_EQ(designators, (std::vector<std::string>{"R1", "R2", "R3", "J5", "U1"}));
    EXPECT_TRUE(c.reportedError("Duplicate reference designator: R2"));
}

TEST_F(ComponentsTest, ErrorsOfAnEntryOrOfTheWholeDirective) {
    struct Case {
        std::string body;
        std::string error;
        std::vector<std::string> written; // designators
    };
    // The first four errors concern a reference or a value and end the directive, so U2 is lost
    // with U1. In the others only U1 is dropped and reading resumes at U2. ROT=900 fails after
    // scaling, as 900 * 60 = 54000 does not fit a signed 16-bit field. "99999 IN" would be 99999 *
    // 60000 base units, beyond 32 bits.
    const Case cases[] = {
        {"*COMP U1 7400 PACKAGE=DIP U2 7400", "Bad Package reference", {}},
        {"*COMP U1 7400 PACKAGE=\"NONE\" U2 7400", "Undefined Package (NONE)", {}},
        {"*COMP U1 7400 VALUE=TEN U2 7400", "Bad Comp Value", {}},
        {"*COMP U1 7400 SYMBOL=9 U2 7400", "Footprint number 9", {}},
        {"*COMP U1 7400 ROT= U2 7400", "Missing rotation", {"U2"}},
        {"*COMP U1 7400 [10.5, 3] U2 7400", "Missing , between the coordinates", {"U2"}},
        {"*COMP U1 7400 ROT=900 U2 7400", "Number out of range: 54000", {"U2"}},
        {"*COMP U1 7400 [\"1 3/0 IN\", 3] U2 7400", "Unreadable coordinate \"1 3/0 IN\"", {"U2"}},
        {"*COMP U1 7400 [\"5 FOO\", 3] U2 7400", "Unreadable coordinate \"5 FOO\"", {"U2"}},
        {"*COMP U1 7400 [3, \"99999 IN\"] U2 7400", "Unreadable coordinate \"99999 IN\"", {"U2"}},
    };
    for (const Case& k : cases) {
        const Conversion c = convertBody(k.body);
        EXPECT_EQ(c.job.result, 0) << k.body;
        EXPECT_TRUE(c.reportedError(k.error)) << k.body;
        std::vector<std::string> designators;
        for (const NamedRecord& r : c.of(DbRecordKind::Comp))
            designators.push_back(r.names[0]);
        EXPECT_EQ(designators, k.written) << k.body;
    }
}

TEST_F(ComponentsTest, AnUnquotedValueEndsAtItsFirstLetter) {
    const Conversion c = convertBody("*COMP R1 RES VALUE=10K");
    const std::vector<NamedRecord> comps = c.of(DbRecordKind::Comp);
    // The leftover K counts as a designator, so one written part yields two records. Values that
    // mix digits and letters need quotes.
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_EQ(comps[0].names[2], "10");
    EXPECT_EQ(comps[1].names[0], "K"); // a new entry
}

TEST_F(ComponentsTest, QuotedCoordinatesCarryFractionsAndUnits) {
    const Conversion c = convertBody("*COMP U1 7400 [\"12.5 MIL\", \"-1 IN\"]");
    const std::vector<NamedRecord> comps = c.of(DbRecordKind::Comp);
    ASSERT_EQ(comps.size(), 1u);
    // The unit in the quotes sets the scale: 12.5 mil * 60 = 750, and -1 inch is -1000 mil, thus
    // -60000. Fractions are accepted in this form, while an unquoted 10.5 is an error.
    EXPECT_EQ(field32(comps[0], CompRec::x.offset), 750);
    EXPECT_EQ(field32(comps[0], CompRec::y.offset), -60000);
}

} // namespace
} // namespace asciixchg::test
