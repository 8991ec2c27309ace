// The report framework: alignment, cutting and wrapping, report definitions and their limits,
// values in report units, the index sort, the natural name order, duplicate drill holes, the
// banner, the file dialogs' filter lists and the Create Reports dialog's rules.
#include "report_fixture.h"

#include "pcb/host.h"
#include "pcb/reports/report_framework.h"
#include "pcb/reports/report_settings.h"
#include "pcb/reports/report_writers.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_field.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <tuple>

namespace {

using namespace pcb::reports;
namespace fs = std::filesystem;

class Framework : public reporttest::ReportFixture {
protected:
    void addIni(const std::string& text) {
        std::ofstream(ini(), std::ios::app) << "\n" << text << "\n";
    }
    // The lines one definition column writes for a value.
    std::string lineOf(const ReportColumn& column, const std::string& value) {
        setReportColumns({ReportColumn{}, column});
        const std::string file = (dir / "line.txt").string();
        EXPECT_EQ(reportOpen(file, false, 10065), 1);
        RptLineReset();
        RptLIneFieldAdd(1, value);
        RptLineWrite();
        EXPECT_EQ(reportClose(), 1);
        return tsn::test::readFile(file);
    }
};

ReportColumn column(int width, int align, char pad = ' ') {
    ReportColumn c;
    c.width = int16_t(width);
    c.align = align;
    c.pad = pad;
    return c;
}

TEST_F(Framework, AlignsTextInItsColumn) {
    struct Case {
        int width, align;
        char pad;
        std::string text, expected;
    } cases[] = {
        {10, 0, ' ', "ABCD", "ABCD      "},
        {10, 2, '|', "ABCD", "   ABCD|  "}, // centred: ceil(6 / 2) blanks, the text, the pad
        {10, 1, '.', "ABCD", "     ABCD."},
        {5, 2, '|', "ABCD", " ABCD"},      // one short: a blank and the text, no pad
        {4, 0, ' ', "ABCDE", "ABCDE"},     // too long: left as it is
        {10, 4, ' ', "", "          "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RptFieldJustify(column(c.width, c.align, c.pad), c.text), c.expected) << c.text;
}

TEST_F(Framework, CutsOrWrapsLongValues) {
    loadSmallBoard();
    EXPECT_EQ(lineOf(column(10, 0), "ABCDEFGHIJKL"), "ABCDEFGH..\n");
    // Wrapped: pieces of width - 2 characters marked " >", the rest on the next line.
    EXPECT_EQ(lineOf(column(10, 3), "ABCDEFGHIJKL"), "ABCDEFGH >  \nIJKL      \n");
    EXPECT_EQ(lineOf(column(10, 0), "SHORT"), "SHORT     \n");
}

// DEFEXT names a file of the report folder: a folder in it is dropped, with a message.
TEST_F(Framework, KeepsReportFilesInTheReportFolder) {
    loadSmallBoard();
    addIni("[UP]\nKIND=STATISTICS\nDEFEXT=../../escaped\n[ABS]\nKIND=STATISTICS\nDEFEXT=" +
           (dir / "abs" / "elsewhere").string() +
           "\n[BACK]\nKIND=STATISTICS\nDEFEXT=..\\..\\back\n"
           "[DOTS]\nKIND=STATISTICS\nDEFEXT=..\n");
    for (const char* name : {"UP", "ABS", "BACK", "DOTS"})
        EXPECT_EQ(doOneReport(name, "Statistics"), 1) << name;
    for (const char* file : {"ESCAPED.TXT", "ELSEWHERE.TXT", "BACK.TXT", "DOTS.TXT"})
        EXPECT_TRUE(fs::exists(out() / file)) << file;
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "ESCAPED.TXT"));
    const auto& messages = reportRunLog().messages;
    EXPECT_EQ(
        std::count_if(messages.begin(), messages.end(),
                      [](const std::string& m) { return m.find("names a folder") != std::string::npos; }),
        4);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(reportRunLog().messages[0], "Report 'UP': DEFEXT '../../ESCAPED' names a folder; the report is "
                                          "written as 'ESCAPED' in the report folder.");
}

TEST_F(Framework, ReadsDefinitions) {
    loadSmallBoard();
    std::string many = "[WIDE]\nKIND=COMPLIST\n";
    std::string symattr;
    for (int i = 1; i <= 20; ++i)
        symattr += "A" + std::to_string(i) + "=" + std::to_string(20 + i) + "\n";
    const std::string fields[] = {"REFDES", "X", "Y", "XINSERT", "YINSERT", "ROT", "PARTNAME", "PACKAGE", "COMPSIDE",
                                  "UID", "FOOTPRINT", "GROUP", "CLUSTER", "MIRFOOTPRINT", "INSERTORDER"};
    for (const std::string& f : fields)
        many += "FIELD=" + f + " 4 L ' '\n";
    for (int i = 1; i <= 16; ++i)
        many += "ATTR=A" + std::to_string(i) + " 4 L ' '\n";
    std::string text = tsn::test::readFile(ini());
    text.insert(text.find("[SYMATTR]\n") + 10, symattr);
    tsn::test::writeFile(ini(), text);
    addIni("[DEF]\nKIND=complist\nDEFEXT=mine\nFIELD=REFDES 0 L ' '\nFIELD=VALUE 1 C '|' \"" + std::string(300, 'T') +
           "\"\nFIELD=X 12 R ' ' \"X\"\nFIELD=REFDES 7 R '*' \"REF\"\n"
           "[DEFAULTS]\nKIND=COMPLIST\nFIELD=REFDES 0 L ' '\n"
           "[EARLY]\nFIELD=REFDES 0 L ' '\nKIND=COMPLIST\n"
           "[NOCOLS]\nKIND=STATISTICS\n"
           "[NOKIND]\nDEFEXT=X\n" + many);

    // A FIELD line before the KIND line names no component field yet.
    EXPECT_EQ(doOneReport("EARLY", "Early"), 0);
    EXPECT_EQ(reportRunLog().messages.back(), "Unknown field 'REFDES' in report 'EARLY'");
    EXPECT_EQ(doOneReport("NOKIND", "No kind"), 0);
    EXPECT_EQ(reportRunLog().messages.back(), "Missing 'KIND' specifier in report 'NOKIND'. See NimbPCB.ini");

    EXPECT_EQ(doOneReport("NOCOLS", "Stats"), 1);
    EXPECT_EQ(reportLineWidth(), 120);

    // Width 0 takes the field's own width and title.
    EXPECT_EQ(doOneReport("DEFAULTS", "Defaults"), 1);
    ASSERT_EQ(reportColumnCount(), 1);
    EXPECT_EQ(reportColumns()[1].width, 10);
    EXPECT_EQ(reportColumns()[1].title, "REFDES");
    EXPECT_EQ(reportColumns()[1].align, 0);

    reportRunLog() = {};
    EXPECT_EQ(doOneReport("DEF", "Component list"), 1);
    EXPECT_EQ(currentReportTitle(), "COMPONENT LIST");
    EXPECT_TRUE(fs::exists(out() / "MINE.TXT")); // DEFEXT comes out in upper case
    const auto& cols = reportColumns();
    ASSERT_EQ(reportColumnCount(), 3);
    // A repeated field redefines its column in place, the columns after it stay; a width below
    // 3 is taken as 3 (with a message); a title is at most 255 characters.
    EXPECT_EQ(cols[1].code, 1);
    EXPECT_EQ(cols[1].width, 7);
    EXPECT_EQ(cols[1].pad, '*');
    EXPECT_EQ(cols[1].title, "REF");
    EXPECT_EQ(cols[2].code, 60);
    EXPECT_EQ(cols[2].width, 3);
    EXPECT_EQ(cols[2].title.size(), 255u);
    EXPECT_EQ(cols[3].code, 4);
    EXPECT_EQ(reportLineWidth(), 1 + 8 + 4 + 13);
    ASSERT_EQ(reportRunLog().messages.size(), 1u);
    EXPECT_NE(reportRunLog().messages[0].find("is taken as 3"), std::string::npos);

    // The 31st column is refused with a message; the 30 before it stay.
    reportRunLog() = {};
    EXPECT_EQ(doOneReport("WIDE", "Wide"), 1);
    EXPECT_EQ(reportColumnCount(), 30);
    EXPECT_EQ(reportColumns()[0].width, 0);
    ASSERT_EQ(reportRunLog().messages.size(), 1u);
    EXPECT_EQ(reportRunLog().messages[0], reportText(31129));
}

TEST_F(Framework, ParsesFieldLinesWithBounds) {
    struct Case {
        std::string line;
        std::string name;
        int width;
        std::string align, group, title;
    } cases[] = {
        {"REFDES 10 L ' ' \"REF DES\"", "REFDES", 10, "L", "' '", "REF DES"},
        {"REFDES", "REFDES", 0, "", "", ""},
        {"REFDES x L", "REFDES", 0, "", "", ""},           // no width: the rest stays empty
        {"VALUE 12 CW '|'", "VALUE", 12, "CW", "'|'", ""},  // no title
        {"VALUE 12 R '", "VALUE", 12, "R", "'", ""},        // a cut pad group
        {std::string(600, 'N') + " 5", std::string(255, 'N'), 5, "", "", ""},
    };
    for (const Case& c : cases) {
        const FieldLine f = parseFieldLine(c.line);
        EXPECT_EQ(f.name, c.name) << c.line;
        EXPECT_EQ(f.width, c.width) << c.line;
        EXPECT_EQ(f.align, c.align) << c.line;
        EXPECT_EQ(f.group, c.group) << c.line;
        EXPECT_EQ(f.title, c.title) << c.line;
    }
    EXPECT_EQ(RptJustifyCode("LW"), 3);
    EXPECT_EQ(RptJustifyCode("CW"), 5);
    EXPECT_EQ(RptJustifyCode("Right"), 1);
    EXPECT_EQ(RptJustifyCode(""), 0);
}

TEST_F(Framework, RefusesLongReportNames) {
    loadSmallBoard();
    addIni("[NINECHARS]\nKIND=STATISTICS\n[EIGHTCHR]\nKIND=STATISTICS\n");
    EXPECT_EQ(RptCreateReports({{"NINECHARS", "Nine"}, {"EIGHTCHR", "Eight"}}), 1);
    ASSERT_EQ(reportRunLog().messages.size(), 1u);
    EXPECT_EQ(reportRunLog().messages[0], "Report 'NINECHARS': name too long. See NimbPCB.ini. \nReport not generated");
    EXPECT_TRUE(fs::exists(out() / "EIGHTCHR.TXT"));
}

TEST_F(Framework, AsksForTheFileWithoutDefaultNames) {
    loadSmallBoard();
    reportSettings().defaultNames = false;
    Flags['b' - 'a'] = 0; // a designer's run asks
    pcb::headlessHost().fileAnswer = ""; // cancelled: the report is skipped without a message
    EXPECT_EQ(RptCreateReports({{"STATS", "Statistics"}}), 0);
    EXPECT_TRUE(reportRunLog().messages.empty());
    // The file chooser offers text files first, from the "name|pattern|..." list it reads.
    EXPECT_EQ(pcb::headlessHost().fileFilter, "Text File|*.TXT|All files|*.*");
    const fs::path chosen = dir / "chosen.txt";
    pcb::headlessHost().fileAnswer = chosen.string();
    EXPECT_EQ(RptCreateReports({{"STATS", "Statistics"}}), 1);
    EXPECT_TRUE(fs::exists(chosen));
    EXPECT_FALSE(fs::exists(out() / "STATS.TXT"));
    // A batch run asks nobody: the proposed name, in the current folder.
    Flags['b' - 'a'] = 1;
    pcb::headlessHost().fileFilter.clear();
    tsn::test::TempDir here("pcb-reports-here-", true);
    EXPECT_EQ(RptCreateReports({{"STATS", "Statistics"}}), 1);
    EXPECT_EQ(pcb::headlessHost().fileFilter, "");
    EXPECT_TRUE(fs::exists(here / "STATS.TXT"));
}

TEST_F(Framework, FormatsValuesInReportUnits) {
    loadSmallBoard(); // 60 base units to the mil
    struct Case {
        int units;
        int32_t value;
        std::string coord, length;
    } cases[] = {
        {1, 60, " 1.00 m", " 1 m"},
        {1, -600, " -10.00 m", "-10 m"},
        {2, 600, " 0.0100 in", " 0.0100 in"},
        {4, 60000, " 25.40 mm", " 25 mm"},
        {6, -123, " -123", "-123.000000"},
        {7, 6, "0.1 m", " 0 m"},
    };
    for (const Case& c : cases) {
        setReportUnits(c.units);
        EXPECT_EQ(RptCoordStr(c.value), c.coord) << c.units;
        EXPECT_EQ(RptLengthStr(c.value), c.length) << c.units;
    }
    EXPECT_FLOAT_EQ(RptMilsToUnits(1000, 4), 25.4f);
    EXPECT_FLOAT_EQ(RptMilsToUnits(1000, 2), 1.0f);
    EXPECT_FLOAT_EQ(RptMilsToUnits(1000, 1), 1000.0f);
}

TEST(ReportSort, SortsLikeTheStandardSort) {
    std::mt19937 rng(7);
    for (int n : {0, 1, 2, 3, 17, 500}) {
        std::vector<int32_t> values(static_cast<size_t>(n));
        for (int32_t& v : values)
            v = int32_t(rng() % 50);
        std::vector<int32_t> index(size_t(n) + 1);
        for (int i = 1; i <= n; ++i)
            index[size_t(i)] = i;
        RptSortIndex(index, n, [&](int32_t a, int32_t b) {
            return values[size_t(a - 1)] < values[size_t(b - 1)] ? -1 : values[size_t(a - 1)] > values[size_t(b - 1)];
        });
        std::vector<int32_t> sorted;
        for (int i = 1; i <= n; ++i)
            sorted.push_back(values[size_t(index[size_t(i)] - 1)]);
        std::vector<int32_t> expected = values;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << n;
    }
}

TEST(ReportSort, OrdersNamesNaturally) {
    struct Case {
        const char *a, *b;
        int sign;
    } cases[] = {
        {"R9", "R10", -1}, {"R12", "R13", -1}, {"R2", "R2", 0}, {"R19", "R100", 1}, // digits from the difference on
        {"C1", "R1", -1},  {"U1", "U1A", -1},  {"10", "9", 1},
    };
    for (const Case& c : cases) {
        const int r = NameNumCmp(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
}

DrillTable drillTable(const std::vector<std::pair<int32_t, std::vector<DrillHole>>>& padstacks) {
    DrillTable t;
    t.entries.resize(padstacks.size() + 1);
    for (size_t p = 0; p < padstacks.size(); ++p) {
        t.entries[p + 1].size = padstacks[p].first;
        t.entries[p + 1].holes = padstacks[p].second;
        for (DrillHole& h : t.entries[p + 1].holes)
            h.padstack = int32_t(p + 1);
    }
    return t;
}

TEST(DuplicateDrills, KeepsTheLargestDrillAtEachPlace) {
    // Three holes at one point, the largest in every position of the insertion order.
    for (const auto& sizes : {std::vector<int32_t>{20, 40, 30}, {40, 30, 20}, {30, 20, 40}}) {
        DrillTable t = drillTable({{sizes[0], {{5, 5}}}, {sizes[1], {{5, 5}}}, {sizes[2], {{5, 5}}}});
        EXPECT_EQ(RemoveDupDriPads(t), 2);
        for (size_t p = 1; p <= 3; ++p)
            EXPECT_EQ(t.entries[p].holes.size(), t.entries[p].size == 40 ? 1u : 0u);
    }
    // Between equal sizes the later hole stays; one unit apart is not the same place; (0, 0)
    // and (3, 5) share a hash bucket of the old index but are different places.
    DrillTable t = drillTable({{20, {{0, 0}, {1, 1}, {3, 5}}}, {20, {{1, 1}, {1, 2}}}});
    EXPECT_EQ(RemoveDupDriPads(t), 1);
    EXPECT_EQ(t.entries[1].holes.size(), 2u);
    EXPECT_EQ(t.entries[2].holes.size(), 2u);
    // Two holes of one padstack at one place: one stays.
    DrillTable same = drillTable({{35, {{7, 7}, {7, 7}}}});
    EXPECT_EQ(RemoveDupDriPads(same), 1);
    EXPECT_EQ(same.entries[1].holes.size(), 1u);
}

TEST(DuplicateDrills, AgreesWithAPlainCountOnRandomHoles) {
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::pair<int32_t, std::vector<DrillHole>>> padstacks;
        for (int p = 0; p < 6; ++p) {
            std::vector<DrillHole> holes(rng() % 12);
            for (DrillHole& h : holes)
                h = {int32_t(rng() % 5), int32_t(rng() % 5), 0};
            padstacks.push_back({int32_t(10 * (1 + rng() % 3)), holes});
        }
        // At each place the largest drill stays; between equals, the one inserted last.
        std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, size_t>> best; // place -> (size, order)
        std::vector<std::tuple<int32_t, int32_t, int32_t>> order;
        for (size_t p = 0; p < padstacks.size(); ++p)
            for (const DrillHole& h : padstacks[p].second) {
                auto& b = best[{h.x, h.y}];
                if (padstacks[p].first >= b.first)
                    b = {padstacks[p].first, order.size()};
                order.emplace_back(int32_t(p + 1), h.x, h.y);
            }
        std::multiset<std::tuple<int32_t, int32_t, int32_t>> expected, kept;
        for (const auto& [place, b] : best)
            expected.insert(order[b.second]);
        DrillTable t = drillTable(padstacks);
        EXPECT_EQ(RemoveDupDriPads(t), int(order.size() - expected.size()));
        for (size_t p = 1; p < t.entries.size(); ++p)
            for (const DrillHole& h : t.entries[p].holes)
                kept.insert({int32_t(p), h.x, h.y});
        EXPECT_EQ(kept, expected) << round;
    }
}

TEST_F(Framework, WritesTheBanner) {
    loadSmallBoard();
    setReportColumns({});
    const std::string file = (dir / "banner.txt").string();
    ASSERT_EQ(reportOpen(file, false, 10065), 1);
    RptBanner("TITLE", "text");
    RptCommentBanner("TITLE", "text");
    ASSERT_EQ(reportClose(), 1);
    const std::string box = "*****************************\n"
                            "*                           *\n"
                            "* TITLE                     *\n"
                            "*                           *\n"
                            "* text                      *\n"
                            "* Tue Nov 14 22:13:20 2023  *\n"
                            "*                           *\n"
                            "*****************************\n\n";
    std::string comment = box;
    for (size_t at = 0; at < comment.size(); at = comment.find('\n', at) + 1)
        comment[at] = at + 1 < comment.size() ? ';' : comment[at];
    EXPECT_EQ(tsn::test::readFile(file), box + comment);
}

// A net list narrower than the framework's net name column still names every net: the name is
// cut at the line's end, and the net's pins and counts stand on the lines under it.
TEST_F(Framework, ANarrowNetListNamesEveryNet) {
    loadSmallBoard();
    addIni("[NARROW]\nKIND=NETLIST\nDEFEXT=nar\nFIELD=NETNAME 8 L ' '\nFIELD=NETPINS 20 L ' '\n"
           "FIELD=CONNECTIONS 11 R ' '\n");
    ASSERT_EQ(doOneReport("NARROW", "Narrow"), 1);
    const int width = reportLineWidth();
    ASSERT_LT(width, 64);
    const std::string text = tsn::test::readFile(out() / "NAR.TXT");
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    DbRec h{};
    DbGet(&h);
    ASSERT_GT(h.netCount, 1);
    for (int32_t n = 1; n <= h.netCount; ++n) {
        const int32_t id = boarddb::getField(static_cast<const uint8_t*>(NetGetPtr(n)), boarddb::NetRec::name);
        const std::string name = std::string(NameStr(NameId(id))).substr(0, size_t(width));
        // The name's line is followed by the net's values, under the blank name column.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(name, 0) == 0 && (l.size() == name.size() || l[name.size()] == ' ');
        });
        ASSERT_NE(line, lines.end()) << name << "\n" << text;
        ASSERT_NE(line + 1, lines.end());
        EXPECT_EQ((line + 1)->rfind("         ", 0), 0u) << name << "\n" << text;
    }
}

TEST(ReportDialogs, TitlesTheFolderBrowserWithTheCurrentFolder) {
    // 40 characters whose last 21 hold one backslash, 15 from the end.
    const std::string folder = std::string(25, 'a') + "\\" + std::string(14, 'b');
    EXPECT_EQ(ReportFolderTitle(folder), "Select the folder where you want to save report(s)\n(Current folder is ..." +
                                             folder.substr(25) + ").");
    EXPECT_EQ(ReportFolderTitle("C:\\short"), "Select the folder where you want to save report(s)\n(Current folder is C:\\short).");
    // Forward slashes shorten the same way; a last name longer than the window shows its end.
    const std::string slashes = "/home/designer/projects/amplifier/reports";
    EXPECT_EQ(ReportFolderTitle(slashes), "Select the folder where you want to save report(s)\n(Current folder is "
                                          ".../amplifier/reports).");
    const std::string longName = "/home/" + std::string(30, 'n');
    EXPECT_EQ(ReportFolderTitle(longName), "Select the folder where you want to save report(s)\n(Current folder is ..." +
                                               std::string(21, 'n') + ").");
}

TEST_F(Framework, ChoosesReportsInTheDialog) {
    std::string customs = "[REPORTS]\n";
    const auto& standard = standardReportNames();
    for (const char* name : standard)
        customs += std::string(name) + "=" + name + "\n";
    for (int i = 1; i <= 70; ++i)
        customs += "CUST" + std::to_string(i) + "=Custom " + std::to_string(i) + "\n";
    customs += "[CUST1]\nDEFEXT=NETS\n";
    std::string text = tsn::test::readFile(ini());
    text.replace(text.find("[REPORTS]\n"), 10, "[OLDREPORTS]\n");
    tsn::test::writeFile(ini(), text + "\n" + customs);

    ReportDialogState d = RptSettingsDlgInit();
    ASSERT_EQ(d.custom.size(), 64u);
    EXPECT_EQ(d.custom[0].text, "Custom 1  (NETS)");
    EXPECT_EQ(d.custom[1].text, "Custom 2");
    d.viewReports = true;
    RptSettingsApplyRules(d);
    EXPECT_FALSE(d.browseEnabled || d.defaultNamesEnabled || d.designFolderEnabled || d.appendEnabled);
    d.viewReports = false;
    d.defaultNames = true;
    RptSettingsApplyRules(d);
    EXPECT_TRUE(d.browseEnabled && d.designFolderEnabled && d.appendEnabled);
    d.designFolder = true;
    RptSettingsApplyRules(d);
    EXPECT_FALSE(d.browseEnabled);

    d.checks[1] = d.checks[15] = true;
    d.custom[2].checked = true;
    const auto chosen = RptSettingsDlgOk(d);
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[0].first, "DRLAYLST");
    EXPECT_EQ(chosen[1].first, "STATS");
    EXPECT_EQ(chosen[2].first, "CUST3");
    // The choice is kept for the next opening; Save Settings writes CUSTOM as '0' and one
    // character per custom report.
    EXPECT_TRUE(RptSettingsDlgInit().custom[2].checked);
    ASSERT_TRUE(RptSettingsSave(d));
    const std::string saved = tsn::test::readFile(ini());
    EXPECT_NE(saved.find("CUSTOM=0001" + std::string(61, '0')), std::string::npos);
    EXPECT_NE(saved.find("Lev1_Lev2=1"), std::string::npos);
}

} // namespace
