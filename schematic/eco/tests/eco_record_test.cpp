// ECO records: every kind read from its field line, written back the same, described and
// compared; the read errors with their numbers; the pin list's short form and renames.
#include "capture/eco/eco_kinds.h"
#include "capture/zfile.h"
#include "eco_test_support.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using namespace ecotest;

struct kindCase {
    const char* record;  // keyword line and field line as in a file
    const char* written; // what the writer gives back for it (case as held)
    const char* described;
};

// One record of every kind: read, written back, described.
TEST(EcoRecords, EveryKindReadsWritesAndDescribes) {
    // Several inputs differ from what is written back: lower-case names and footprints come out in
    // capitals, the blanks around '=' in "R_VAL = 10K" disappear, and the pin line "u2 3" becomes
    // "U2.3". The line after "N5" must be skipped, because addnet takes no pins.
    const kindCase cases[] = {
        {"*refrename 7\nu1 U2\n", "*refrename 7\nU1 U2\n", "Rename component with ref U1 to U2."},
        {"*pinswap 7\nU1.3 U1.5\n", "*pinswap 7\nU1.3 U1.5\n", "Swap pin U1.3 and U1.5."},
        {"*gateswap 7\nU1.1 U2.4\n", "*gateswap 7\nU1.1 U2.4\n",
         "Swap gate on part U1 with pin# 1 and gate on part U2 with pin# 4."},
        {"*addcomp 7\n7400 dip14 U9\n", "*addcomp 7\n7400 DIP14 U9\n",
         "Add component 7400 in a DIP14 package and ref U9."},
        {"*delcomp 7\nR4\n", "*delcomp 7\nR4\n", "Delete component with ref R4."},
        {"*footprintchange 7\nU1 SO14\n", "*footprintchange 7\nU1 SO14\n",
         "Change packaging on the component with ref U1 to SO14."},
        {"*compchange 7\nU1 74HC00 SO14\n", "*compchange 7\nU1 74HC00 SO14\n",
         "Change component with ref U1 to 74HC00 in a SO14 package."},
        {"*addattrtocomp 7\nU1 TOL=5%\n", "*addattrtocomp 7\nU1 TOL=5%\n",
         "Add the attribute TOL=5% to the component with ref U1."},
        {"*delattrfromcomp 7\nU1 TOL\n", "*delattrfromcomp 7\nU1 TOL\n",
         "Delete the attribute TOL on the component with ref U1."},
        {"*changecompattrval 7\nU7 R_VAL = 10K\n", "*changecompattrval 7\nU7 R_VAL=10K\n",
         "Change the attribute R_VAL=10K on the component with ref U7."},
        {"*netrename 7\nN1 N2\nU1.1\nu2 3\n", "*netrename 7\nN1 N2\nU1.1\nU2.3\n",
         "Rename net N1 to N2(U1.1,U2.3)."},
        {"*addpintonet 7\nGND U4.7\nU4.7\n", "*addpintonet 7\nGND U4.7\nU4.7\n",
         "Add pin U4.7 to net GND(U4.7)."},
        {"*delpinfromnet 7\nGND U4.7\n", "*delpinfromnet 7\nGND U4.7\n", "Delete pin U4.7 from net GND."},
        {"*addattrtonet 7\nCLK W=10\nU1.1\n", "*addattrtonet 7\nCLK W=10\nU1.1\n",
         "Add attribute W=10 to net CLK(U1.1)."},
        {"*delattrfromnet 7\nCLK W\nU1.1\n", "*delattrfromnet 7\nCLK W\nU1.1\n",
         "Delete attribute W from net CLK(U1.1)."},
        {"*changenetattrval 7\nCLK W=12\n", "*changenetattrval 7\nCLK W=12\n",
         "Change attribute W=12 on net CLK."},
        {"*addnet 7\nN5\nnot a pin line\n", "*addnet 7\nN5\n", "Add a net N5."},
        {"*synchronized 7\n \n", "*synchronized 7\n \n", "Synchronized."},
    };
    tsn::test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        // The extra addnet 8 record gives each case a following keyword line at which its pin
        // lines must stop. Two objects in the list then show that the case produced exactly one
        // record and did not swallow the next.
        auto r = readEcoText(dir, std::string("*Ferrisol backwardECO\n") + c.record + "*addnet 8\nEND\n");
        ASSERT_EQ(r.result, 0);
        ASSERT_EQ(r.reader->ecoList().size(), 2u);
        ecoObj& e = *r.reader->ecoList().front();
        // This has to come before describe() and write(): the netrename case expects "U2.3" in
        // both, and the blank in its pin line turns into a dot only here.
        e.normalizePinList();
        EXPECT_EQ(describe(e), c.described);
        const auto out = dir / "out.eco";
        {
            zfile f(out.string(), "w");
            ASSERT_EQ(e.write(&f), 0);
            // The file is closed before it is read back, so that buffered output has reached it.
            f.close();
        }
        EXPECT_EQ(tsn::test::readFile(out), c.written);
        auto copy = e.clone();
        EXPECT_EQ(copy->compare(&e), 0);
        // compare() passes over the pin list, so a clone that lost its pins could still compare
        // equal; the description would show the loss.
        EXPECT_EQ(describe(*copy), c.described);
    }
}

// An error of 0 marks a record that must read without a message, and its line number is then not
// looked at.
struct errorCase {
    const char* record;
    int error;
    int line; // the line the message names
};

TEST(EcoRecords, MissingFieldsGiveTheirNumbersAndNameTheLine) {
    const errorCase cases[] = {
        {"*refrename 5\nU1\n", ecoerr::noNewRef, 5},
        {"*refrename\n", ecoerr::noTimeStamp, 4},
        {"\t\n*addnet 5\nX\n", 0, 0}, // a blank line is a comment
        {"*bogus 5\nU1\n", ecoerr::invalidCommand, 4},
        {"*pinswap 5\nU1.3\n", ecoerr::noNewRef, 5},
        {"*pinswap 5\nU1\n", ecoerr::noOldPin, 5},
        {"*addcomp 5\n7400 DIP14\n", ecoerr::noRef, 5},
        {"*footprintchange 5\nU1\n", ecoerr::noFootprint, 5},
        {"*changecompattrval 5\nU1 R_VAL\n", ecoerr::noAttrValue, 5},
        {"*addpintonet 5\nGND\n", ecoerr::noRef, 5},
        {"*addpintonet 5\nGND U4\n", ecoerr::noPin, 5},
        {"*netrename 5\n\n", ecoerr::noOldNet, 5},
        {"*delattrfromnet 5\nN1\n", ecoerr::noAttrName, 5},
        // A file cut after a keyword line: the record's first field is missing.
        {"*addnet 5\n", ecoerr::noNet, 4},
        {"*ECOgroupheader 5\n", ecoerr::noTimeStamp, 4},
    };
    tsn::test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto r = readEcoText(dir, std::string("*Ferrisol backwardECO\n*delcomp 4\nR1\n") + c.record);
        EXPECT_EQ(r.result, c.error);
        // A failing record leaves exactly one message, so reading does not go on to report
        // follow-up errors.
        ASSERT_EQ(r.reader->messages().size(), c.error ? 1u : 0u);
        if (!c.error)
            continue;
        const auto& m = r.reader->messages()[0];
        EXPECT_EQ(m.number, c.error);
        EXPECT_EQ(m.line, c.line);
        EXPECT_NE(m.text.find("Line #"), std::string::npos);
        EXPECT_NE(std::string(ecoMessageText(c.error)), "");
    }
}

TEST(EcoRecords, OverlongNamesAreRefusedNotCut) {
    tsn::test::TempDir dir;
    const std::string longName(100, 'R');
    auto r = readEcoText(dir, "*Ferrisol backwardECO\n*refrename 5\nU1 " + longName + "\n");
    EXPECT_EQ(r.result, ecoerr::nameTooLong);
    // The refused record is still the last one in the list, but its second name stays null and
    // holds no shortened text.
    EXPECT_EQ(r.reader->ecoList().back()->ref2(), nullptr);
    // Dropping one character leaves 99, the longest length accepted here, against 100 refused
    // above.
    auto ok = readEcoText(dir, "*Ferrisol backwardECO\n*refrename 5\nU1 " + longName.substr(1) + "\n");
    EXPECT_EQ(ok.result, 0);
}

TEST(EcoRecords, NullFieldsWriteNothingAndDescribeNothing) {
    // A rename without its new name can be constructed. Writing it returns 0 and puts nothing in
    // the file, so a caller cannot tell from the result that the record was left out.
    refRenameECO e(5, "U1", nullptr);
    tsn::test::TempDir dir;
    zfile f((dir / "x").string(), "w");
    EXPECT_EQ(e.write(&f), 0);
    f.close();
    EXPECT_EQ(tsn::test::readFile(dir / "x"), "");
    EXPECT_EQ(describe(e), "<null>");
    // Active flag and status belong to the single object: the clone starts again with 1 and 0,
    // whatever was set on the source.
    e.setActive(0);
    e.setStatus(1066);
    auto c = e.clone();
    EXPECT_EQ(c->active(), 1);
    EXPECT_EQ(c->status(), 0);
}

TEST(EcoRecords, NameCompareAndKeywordTable) {
    // Null counts as a name that sorts before any text, and two nulls are equal. Other names are
    // compared without regard to case.
    EXPECT_EQ(ecoNameCompare(nullptr, nullptr), 0);
    EXPECT_EQ(ecoNameCompare(nullptr, "a"), -1);
    EXPECT_EQ(ecoNameCompare("a", nullptr), 1);
    EXPECT_EQ(ecoNameCompare("abc", "ABC"), 0);
    EXPECT_LT(ecoNameCompare("abc", "abd"), 0);
    // The lookup ignores case, while ecoKeyword() returns the one mixed-case spelling used for
    // writing.
    EXPECT_EQ(ecoKindOf("*ECOGROUPHEADER"), ecokind::groupHeader);
    EXPECT_EQ(ecoKindOf("*nothing"), ecokind::none);
    EXPECT_STREQ(ecoKeyword(ecokind::groupHeader), "*ECOgroupheader");
    // Different kinds compare by code; the pin list takes no part.
    addPinToNetECO a(1, "N1", "U1.1", "U1", "1"), b(2, "n1", "U9.9", "u1", "1");
    // The two records also differ in stamp and in the case of their names, and neither makes them
    // unequal.
    EXPECT_EQ(a.compare(&b), 0);
    delCompECO d(1, "U1");
    // The result is the argument's kind code minus the object's own, so swapping the two turns the
    // sign round.
    EXPECT_EQ(a.compare(&d), ecokind::delComp - ecokind::addPinToNet);
}

TEST(NetPinList, SummaryNormaliseAndRenames) {
    EXPECT_EQ(netPinList("A.1,B.2").summary(100), "(A.1,B.2)");
    EXPECT_EQ(netPinList("E1,E2,E3,E4").summary(100), "(E1,E2,E3,E4)");
    EXPECT_EQ(netPinList("E1,E2,E3,E4,E5").summary(100), "(E1,E2,E3,E4,...)");
    EXPECT_EQ(netPinList("AB.1,CD.2,EF.3").summary(12), "(AB.1...)");
    EXPECT_EQ(netPinList().summary(100), "");

    netPinList blanks("U1 3,  U2.4");
    blanks.normalize(5);
    // Blanks are replaced one for one, so the two after the comma become two dots and are not
    // trimmed.
    EXPECT_STREQ(blanks.text(), "U1.3,..U2.4");
    netPinList drop("U1 3,U2.4,U3 1");
    // With stamp 0 an entry holding a blank is dropped instead of repaired, so only U2.4 is left.
    drop.normalize(0);
    EXPECT_STREQ(drop.text(), "U2.4");

    // Renames of one pass look at the list as it stood before the pass: no chaining.
    netPinList chain("U1.1,U2.2");
    // The snapshot stays "U1.1,U2.2" for key 20. The first call gives "U2.1,U2.2"; the second
    // finds U2 only in the snapshot's second entry and gives "U2.1,U3.2". Matching against the
    // current text would have made both U3.
    chain.renameRef("U1", "U2", 20);
    chain.renameRef("U2", "U3", 20);
    EXPECT_STREQ(chain.text(), "U2.1,U3.2");
    netPinList twice("U1.3");
    twice.renameRef("U1", "U10", 7);
    // The snapshot still says "U1.3", so the entry matches again, but the pin comes from the
    // current "U10.3" and the result is the same text.
    twice.renameRef("U1", "U10", 7);
    EXPECT_STREQ(twice.text(), "U10.3");
    // U1 is not a prefix of U10's entries.
    netPinList prefix("U10.1,U1.2");
    prefix.renameRef("U1", "R1", 3);
    EXPECT_STREQ(prefix.text(), "U10.1,R1.2");
}

TEST(NetPinList, LongDescriptionDropsTheSummaryThenCuts) {
    std::string pins;
    // Each entry is 30 letters plus ".1", so the four with their three commas make 131 characters.
    for (int i = 0; i < 4; ++i)
        pins += (i ? "," : "") + std::string(30, char('A' + i)) + ".1";
    // Even without pins this sentence needs 11 + 60 + 4 + 60 + 1 = 136 characters. The buffer
    // holds 131 and the closing null, so dropping the summary is not enough and the text is cut
    // too.
    netRenameECO e(1, std::string(60, 'N').c_str(), pins.c_str(), std::string(60, 'M').c_str());
    char buffer[132];
    ASSERT_TRUE(e.describe(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer).size(), 131u);
    EXPECT_EQ(std::string(buffer).find('('), std::string::npos);
    // Short net names leave room for part of the pin list, so the summary stays and ends in dots.
    netRenameECO shortOne(1, "N1", pins.c_str(), "N2");
    ASSERT_TRUE(shortOne.describe(buffer, sizeof buffer));
    EXPECT_NE(std::string(buffer).find("(AAAA"), std::string::npos);
    EXPECT_NE(std::string(buffer).find("...)."), std::string::npos);
}

} // namespace
} // namespace capture
