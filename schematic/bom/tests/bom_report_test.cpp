// The bill of materials: reading the netlist, grouping, matching, the column layout and the two
// written forms.

#include "capture/bom/bom_report.h"
#include "capture/error_reporter.h"

#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

namespace {

using capture::bomReport;
using capture::bomSettings;

std::string bomFixture(const char* name) { return (tsn::test::sourceDir() / "fixtures" / name).string(); }

// Settings without a description file.
bomSettings bomPlainSettings(const std::string& attributes = "@PKGTYPE,@VALUE") {
    bomSettings s;
    s.attributes = attributes;
    s.componentFile.clear();
    return s;
}

// Settings that find parts.cdf along the library path.
bomSettings bomFileSettings(const std::string& attributes) {
    bomSettings s;
    s.attributes = attributes;
    s.componentFile = "parts";
    s.libraryPath = "/nonexistent/folder;" + (tsn::test::sourceDir() / "fixtures").string();
    return s;
}

std::string bomRefs(const capture::bomItem& item) {
    std::string out;
    for (const auto& r : item.references)
        out += (out.empty() ? "" : " ") + r;
    return out;
}

std::string bomColumnsText(const capture::bomItem& item) {
    std::string out;
    for (const auto& c : item.columns)
        out += (out.empty() ? "" : " ") + c.name + "=" + c.value;
    return out;
}

TEST(BomReport, GroupsIdenticalPartsWithoutDescriptions) {
    bomReport report(bomPlainSettings());
    ASSERT_EQ(report.load(bomFixture("design.tmp"), "/work/design.sch"), 0);
    // Six records become five lines, since R2 and R10 share one.
    ASSERT_EQ(report.rawItems().size(), 6u);
    // Lines sorted by part number (the part name here); references in natural order.
    struct Expect {
        const char* mfg;
        const char* refs;
        const char* columns;
    } expected[] = {
        {"C", "C1", "PKGTYPE=CK05 VALUE=100nF"},
        {"LM324", "U1", "PKGTYPE=DIP14"},
        {"R", "R2 R10", "PKGTYPE=RC05 VALUE=10K"},
        {"R", "R3", "PKGTYPE=RC05 VALUE=10K"},
        {"TP", "TP1", ""}, // package NONE gives no PKGTYPE column
    };
    // Checked with ASSERT because the loop indexes items() by the expected count.
    ASSERT_EQ(report.items().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& item = report.items()[i];
        EXPECT_EQ(item.mfgId(), expected[i].mfg) << i;
        EXPECT_EQ(bomRefs(item), expected[i].refs) << i;
        EXPECT_EQ(bomColumnsText(item), expected[i].columns) << i;
        EXPECT_FALSE(item.matched);
    }
    // Pin attributes and attributes other than VALUE and TOLERANCE are not kept.
    EXPECT_EQ(report.rawItems()[0].attributes.size(), 1u);
    // R3 shows the same columns as the line before it but stays alone: a kept attribute can
    // separate lines even when no column shows it.
    EXPECT_EQ(report.items()[3].count(), 1u);
}

// The part numbers now come from the description file, and the order follows them: LM324 is sorted
// as OPA-324. A change that sorted before matching would fail here.
TEST(BomReport, MatchesDescriptionEntriesHoldingEveryAttributeOfTheLine) {
    bomReport report(bomFileSettings("Pkg @PKGTYPE,@VALUE,Tol @TOLERANCE,@DESC"));
    EXPECT_TRUE(report.descriptionsRead);
    ASSERT_EQ(report.load(bomFixture("design.tmp"), "t"), 0);
    struct Expect {
        const char* mfg;
        bool matched;
        const char* columns;
    } expected[] = {
        {"C", false, "PKGTYPE=CK05 VALUE=100nF"},           // the entry's VALUE differs
        {"OPA-324", true, "PKGTYPE=DIP14"},                 // no kept attributes: first entry
        {"RES-10K-1", true, "PKGTYPE=RC05 VALUE=10K TOLERANCE=1% DESC=Thick film, 0805, 1/8 W"},
        {"RES-10K-5", true, "PKGTYPE=RC05 VALUE=10K TOLERANCE=5%"}, // the entry holds more
        {"TP", false, ""},
    };
    ASSERT_EQ(report.items().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(report.items()[i].mfgId(), expected[i].mfg) << i;
        EXPECT_EQ(report.items()[i].matched, expected[i].matched) << i;
        EXPECT_EQ(bomColumnsText(report.items()[i]), expected[i].columns) << i;
    }
}

TEST(BomReport, TextReportAndDatabaseMatchGoldenFiles) {
    bomReport report(bomFileSettings("Pkg @PKGTYPE,@VALUE,Tol @TOLERANCE,@DESC"));
    ASSERT_EQ(report.load(bomFixture("design.tmp"), "/work/design.sch"), 0);
    // The fields give "Fri Dec  4 09:05:07 2026": years count from 1900 and months from 0. The
    // weekday is set by hand because strftime does not work it out from the date.
    std::tm when{};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 4;
    when.tm_wday = 5;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    std::string text = report.textReport(when);
    TSN_EXPECT_GOLDEN(text, "golden/bom_report.txt");
    // The header written before '@' shows in the report, the attribute name in the database.
    EXPECT_NE(text.find("Tol 1%"), std::string::npos);
    std::string db = report.databaseText();
    TSN_EXPECT_GOLDEN(db, "golden/bom_database.txt");
    // One line for each reference and column; R3 belongs to RES-10K-1, whose tolerance is 1%.
    EXPECT_NE(db.find("RES-10K-1,R3,TOLERANCE,1%;\n"), std::string::npos);
    EXPECT_NE(db.find("TP,TP1,,;\n"), std::string::npos);
}

// Formats an item built by hand, without netlist or settings, so the part number that matching
// would set is given directly.
TEST(BomReport, OutputLinesOfLongColumns) {
    capture::bomRawItem raw;
    raw.partName = "R";
    raw.reference = "R1";
    capture::bomItem item(raw);
    item.partNumber = "A-PART-NUMBER-LONGER-THAN-16";
    item.references = {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8"};
    // A null report makes formatLines put the attribute name, not a header, before each value.
    item.formatLines(nullptr);
    ASSERT_EQ(item.outputLines.size(), 2u);
    EXPECT_EQ(item.outputLines[0].substr(0, 24), "8       A-PART-NUMBER-LO");
    // The reference column starts at 8 + 16 + 32 = 56. Four references take 14 characters and a
    // fifth would need 18, so the line ends with ", " and is exactly 16 long.
    EXPECT_EQ(item.outputLines[0].substr(56), "R1, R2, R3, R4, ");
    // On the second line the count, part number and attribute columns are blank, 56 characters in
    // all.
    EXPECT_EQ(item.outputLines[1].substr(0, 56), std::string(" ") + std::string(55, ' '));
    EXPECT_EQ(item.outputLines[1].substr(56), "R5, R6, R7, R8  ");

    // A reference of 16 characters or more stands alone, cut; a long word fills its column.
    item.references = {"R1", "VERY_LONG_REFERENCE_NAME", "R3"};
    // "DESCshort words here then " has 26 characters, so the long word cannot join it. That word
    // fills the next line with 32 of its 40 characters, and the other 8 share the third line with
    // "tail".
    item.columns = {{"DESC", "short words here then " + std::string(40, 'x') + " tail"}};
    item.formatLines(nullptr);
    std::vector<std::pair<std::string, std::string>> cells;
    // Keeps just the attribute column (32 characters from 24) and the reference column (from 56),
    // so that both can be compared line by line.
    for (const auto& line : item.outputLines)
        cells.emplace_back(line.substr(24, 32), line.substr(56));
    std::vector<std::pair<std::string, std::string>> expected = {
        {"DESCshort words here then       ", "R1,             "},
        {std::string(32, 'x'), "VERY_LONG_REFERE"},
        {"xxxxxxxx tail                   ", "R3              "},
    };
    EXPECT_EQ(cells, expected);
}

// The settings name a description file that exists, yet it is not read: the empty column list
// makes readSettings return first. The load still works, as the constructor does not pass that
// failure on.
TEST(BomReport, EmptyAttributeListGivesNoColumnsAndNoLookup) {
    bomReport report(bomFileSettings(""));
    EXPECT_TRUE(report.columns().empty());
    EXPECT_FALSE(report.descriptionsRead);
    ASSERT_EQ(report.load(bomFixture("design.tmp"), "t"), 0);
    for (const auto& item : report.items()) {
        EXPECT_TRUE(item.columns.empty());
        EXPECT_EQ(item.mfgId(), item.partName);
    }
}

// The blanks before the first entry go, while the one in "Pkg: " stays, as it separates header and
// value in the report.
TEST(BomReport, ColumnListParsing) {
    struct Case {
        const char* text;
        int result;
        const char* columns; // header|name pairs
    } cases[] = {
        {"@PKGTYPE,@VALUE", 0, "|PKGTYPE |VALUE"},
        {" \tPkg: @PKGTYPE,Tol @TOLERANCE", 0, "Pkg: |PKGTYPE Tol |TOLERANCE"},
        {"", 1, ""},
        {"@VALUE,PKGTYPE", 1, ""},     // an entry without '@' empties the list
        {"@VALUE,Pkg@,@DESC", 0, "|VALUE"}, // an entry ending in '@' ends the list
    };
    // The text is streamed into each check so that a failure names its case.
    for (const auto& c : cases) {
        std::vector<capture::bomColumn> columns;
        EXPECT_EQ(capture::parseBomColumns(c.text, columns), c.result) << c.text;
        std::string got;
        for (const auto& col : columns)
            got += (got.empty() ? "" : " ") + col.header + "|" + col.name;
        EXPECT_EQ(got, c.columns) << c.text;
    }
}

// Result 1 refuses a file without a usable first line, 50 one with a damaged record: fewer than
// four fields, or an attribute without a name. Only the first three characters of the first line
// count, in any case, which is why "*WEN" passes.
TEST(BomReport, DamagedNetlistsAreRefused) {
    tsn::test::TempDir dir;
    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {"", 1},
        {"*PADS-PCB*\n*component R RC05 R1\n", 1},
        {"*Wendaro Netlist\n*component R RC05\n", 50},
        {"*Wendaro Netlist\n*component R RC05 R1\n@attribute =5\n", 50},
        {"*Wendaro Netlist\n*component R RC05 R1\n@attribute\n", 50},
        {"*WEN\n*component R RC05 R1\n@attribute VALUE\n", 0}, // a name without value
        {"*Wendaro\n  \t\n*component R RC05 R1\n \n@attribute VALUE=1\n\t\n", 0}, // lines of blanks
    };
    for (const auto& c : cases) {
        tsn::test::writeFile(dir / "n.tmp", c.text);
        // A new report for each case, so that netlistRead cannot carry over from the case before.
        bomReport report(bomPlainSettings());
        EXPECT_EQ(report.load((dir / "n.tmp").string(), "t"), c.result) << c.text;
        EXPECT_EQ(report.netlistRead, c.result == 0) << c.text;
    }
    bomReport report(bomPlainSettings());
    capture::errorReporter::takeLastShown();
    // A file that cannot be opened gives 1 like an unusable first line, but it also shows a
    // message, which is checked next.
    EXPECT_EQ(report.load((dir / "missing.tmp").string(), "t"), 1);
    EXPECT_NE(capture::errorReporter::takeLastShown().find("Unable to open layout netlist file: "), std::string::npos);
}

TEST(BomReport, LongNetlistLinesStayWhole) {
    // A value far past 99 characters stays one attribute; its tail is not read as a record.
    tsn::test::TempDir dir;
    // The value has 137 characters and ends in what would be a complete component record if the
    // line were split.
    std::string value = std::string(120, 'v') + " *component X Y Z";
    tsn::test::writeFile(dir / "n.tmp", "*Wendaro Netlist\n*component R RC05 R1\n@attribute VALUE=" + value +
                                            "\n*component R RC05 R2\n@attribute VALUE=" + value + "\n");
    bomReport report(bomPlainSettings("@VALUE"));
    ASSERT_EQ(report.load((dir / "n.tmp").string(), "t"), 0);
    // Both records have the same long value, so they form one line with two references. A tail
    // read as a record would add a line for part X.
    ASSERT_EQ(report.items().size(), 1u);
    EXPECT_EQ(report.items()[0].count(), 2u);
    EXPECT_EQ(report.items()[0].columns.at(0).value, value);
}

// The second line has only two fields, so reading stops there and CAP-1 on the third line is never
// stored.
TEST(BomReport, DamagedDescriptionFileKeepsEntriesReadBefore) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "d.cdf", "R,RC05,RES-1,VALUE,10K;\nR,RC05;\nC,CK05,CAP-1;\n");
    capture::errorReporter::takeLastShown();
    bomReport report(bomPlainSettings("@VALUE"));
    // Loaded straight into the finished report; the load of the netlist below does not touch the
    // descriptions.
    EXPECT_EQ(report.loadComponentFile((dir / "d.cdf").string()), capture::bomcode::descriptionsNotRead);
    EXPECT_NE(capture::errorReporter::takeLastShown().find("d.cdf"), std::string::npos);
    // The netlist has "10k" and the description "10K"; they match because values are compared
    // ignoring case.
    tsn::test::writeFile(dir / "n.tmp", "*Wendaro\n*component R RC05 R1\n@attribute VALUE=10k\n*component C CK05 C1\n");
    ASSERT_EQ(report.load((dir / "n.tmp").string(), "t"), 0);
    EXPECT_EQ(report.items()[0].mfgId(), "C");     // after the faulty line: not read
    EXPECT_EQ(report.items()[1].mfgId(), "RES-1"); // before it: kept
    // An attribute name without value is refused as well.
    tsn::test::writeFile(dir / "e.cdf", "R,RC05,RES-1,VALUE;\n");
    // Four fields need a comma and a value after them; here ';' follows the name at once.
    EXPECT_EQ(report.loadComponentFile((dir / "e.cdf").string()), capture::bomcode::descriptionsNotRead);
}

// A part name with blanks keeps the columns: the last two fields are the footprint and the
// reference designator, whatever the name holds.
TEST(BomReport, APartNameWithBlanksKeepsItsReferenceAndFootprint) {
    tsn::test::TempDir dir;
    // The two blanks inside the first part name must survive, and the tab before the footprint
    // separates like a blank. R2 comes before R1 in the file, so the expected "R1 R2" also shows
    // the sorting of references.
    tsn::test::writeFile(dir / "n.tmp", "*Wendaro\n*component CAP  NP 10u\tCK05 C1\n*component R RC05 R2\n"
                                        "*component R RC05 R1\n");
    bomReport report(bomPlainSettings());
    ASSERT_EQ(report.load((dir / "n.tmp").string(), "t"), 0);
    std::vector<std::string> lines;
    for (const capture::bomItem& item : report.items()) {
        std::string line = item.mfgId() + " x" + std::to_string(item.count());
        for (const auto& r : item.references)
            line += " " + r;
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"CAP  NP 10u x1 C1", "R x2 R1 R2"}));
}

TEST(BomReport, FailedSaveKeepsTheOldReport) {
    tsn::test::TempDir dir;
    bomSettings settings = bomPlainSettings();
    // Written in lower case to show that the output type is compared ignoring case; saveAs must
    // then write the database form.
    settings.outputType = "database";
    bomReport report(settings);
    ASSERT_EQ(report.load(bomFixture("design.tmp"), "t"), 0);
    auto target = (dir / "out.bom").string();
    ASSERT_EQ(report.saveAs(target), 0);
    EXPECT_EQ(tsn::test::readFile(target), report.databaseText());
    // Replaces the saved report by a known text, so that any change made by a failing save shows.
    tsn::test::writeFile(target, "old report\n");
    for (auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                      platform::AtomicWriteStep::Rename}) {
        // Makes one step of the atomic write fail while the object lives. Whichever step it is,
        // both ways of saving must return the error and leave the old file whole.
        platform::AtomicWriteFault fault(step);
        EXPECT_EQ(report.saveAs(target), capture::bomcode::reportNotWritten);
        EXPECT_EQ(report.writeText(target), capture::bomcode::reportNotWritten);
        EXPECT_EQ(tsn::test::readFile(target), "old report\n");
    }
}

} // namespace
