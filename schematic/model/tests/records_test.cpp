#include "capture/equivalent_nodes.h"
#include "capture/message_log.h"
#include "capture/named_items.h"
#include "capture/rev_record.h"
#include "capture/subckt_params.h"
#include "capture/translator_def.h"
#include "capture/zfile.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace capture {
namespace {

// Runs the test body with the local time zone set to UTC, and puts the old one back.
class utcZone {
public:
    utcZone() {
        const char* tz = std::getenv("TZ");
        if (tz)
            saved_ = tz;
        had_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~utcZone() {
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool had_ = false;
};

TEST(ModelRecordsRevision, LinesOfEveryKindAndTheirTimeText) {
    utcZone utc;
    struct row {
        revRecord record;
        const char* line;
    };
    const row rows[] = {
        {revRecord(1000000000, nullptr, 'c', 1, nullptr, 0), "c 101:08:09:01:46:40;1000000000\n"},
        {revRecord(5, "done", 'e', 0, nullptr, 0), "e 0 70:00:01:00:00:05;5 e done\n"},
        {revRecord(5, nullptr, 'b', 3, "WENDARO", 65),
         "b WENDARO 70:00:01:00:00:05;5 70:00:01:00:01:05;65 e 3 \n"},
        {revRecord(5, "ok", 'i', 12, "tool", 0), "i tool 70:00:01:00:00:05;5 e 12 ok\n"},
        {revRecord(5, nullptr, 'u', 0, nullptr, 0), "u ? 70:00:01:00:00:05;5 e 0 \n"},
        {revRecord(5, nullptr, 's', 2832, nullptr, 0), "s 2832 70:00:01:00:00:05;5 e \n"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.record.lineText(), r.line);
        // Every line reads back as the record it was written from.
        revRecord back;
        ASSERT_EQ(back.parseText(r.line), 0) << r.line;
        EXPECT_EQ(back.kind, r.record.kind);
        EXPECT_EQ(back.time, r.record.time);
        EXPECT_EQ(back.lineText(), r.line) << "read back and written again";
    }
}

TEST(ModelRecordsRevision, ReadingKindsSkipsAndShortLines) {
    revRecord fromR;
    ASSERT_EQ(fromR.parseText("r 0 xx;5 e done"), 0);
    EXPECT_EQ(fromR.kind, 'e');
    EXPECT_EQ(fromR.number, 0);
    EXPECT_EQ(fromR.time, 5);
    EXPECT_EQ(*fromR.text, "done");
    EXPECT_EQ(fromR.lineText().substr(0, 4), "e 0 ") << "kind e keeps its own letter when saved";

    revRecord unknown;
    EXPECT_EQ(unknown.parseText("x 1 2 3"), kRevLineSkipped);
    revRecord noSemicolon;
    ASSERT_EQ(noSemicolon.parseText("a 7 sometime e"), 0);
    EXPECT_EQ(noSemicolon.time, 0);

    const tsn::test::TempDir folder("capture-rev-");
    const std::string path = (folder / "status.txt").string();
    tsn::test::writeFile(path, "i\nn 4 yy;9 e\n");
    zfile in(path, "r");
    char line[256];
    ASSERT_NE(in.getLine(line, sizeof line), nullptr);
    messageLog log;
    revRecord shortLine;
    int status = 0;
    char* next = shortLine.readLine(in, line, sizeof line, &status, &log);
    EXPECT_EQ(status, errInvalidStatusLine);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].text, "Invalid status line i");
    ASSERT_NE(next, nullptr) << "reading goes on with the next line";
    revRecord following;
    following.readLine(in, next, sizeof line, &status, &log);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(following.number, 4);
}

TEST(ModelRecordsRevision, ListFindsByKindAndNameIgnoringCase) {
    revList list;
    list.add(std::make_unique<revRecord>(1, nullptr, 'i', 0, "ABC", 0));
    list.add(std::make_unique<revRecord>(1, nullptr, 'a', 0, "", 0));
    EXPECT_EQ(list.find('i', "abc"), list.records[0].get());
    EXPECT_EQ(list.find('i', "abd"), nullptr);
    EXPECT_EQ(list.find('a', nullptr), list.records[1].get());
    EXPECT_EQ(list.find('p', nullptr), nullptr);
}

TEST(ModelRecordsSubcircuit, ParametersOfSubparamPartsByBlock) {
    paramPart params{"X", {{"part", "subparam", 0}, {"gain", "10", 1}, {"unset", "3", 0}, {"empty", "", 1}}};
    paramPart byName{"SUBPARAM", {{"bias", "2V", 1}}};
    paramPart other{"R1", {{"gain", "99", 1}}};
    subcktParamMap map;
    map.buildFromParts("amp-1", {&params, &byName, &other});
    EXPECT_EQ(subcktParamMap::blockKey("amp-1"), "AMP_1");
    const subcktParamMap::paramMap* found = map.lookup("AMP-1");
    ASSERT_NE(found, nullptr) << "the key is the block name made an identifier, upper-cased";
    EXPECT_EQ(*found, (subcktParamMap::paramMap{{"BIAS", "2V"}, {"GAIN", "10"}}))
        << "unset and empty attributes and other parts are left out";
    EXPECT_EQ(map.lookup("other"), nullptr);
    map.buildFromParts("amp-1", {&other});
    EXPECT_EQ(map.lookup("amp-1"), nullptr) << "a rebuild without parameters drops the block";
}

TEST(ModelRecordsTranslator, ParseAndFormatTable) {
    struct row {
        const char* text;
        const char* formatted;
    };
    const row rows[] = {
        {"EXT:.net MAPFILE:fp.map REFPINSEP:1", "EXT:.net MAPFILE:fp.map REFPINSEP:1 "},
        {"EXT .net", "EXT:.net "},
        {"MAPFILE:C:\\maps\\a.map", "MAPFILE:C "},
        {"REFPINSEP:4", ""},
        {"REFPINSEP:3", "REFPINSEP:3 "},
        {"REFPINSEP:77 RDBEXT:.rdb", "RDBEXT:.rdb "},
        {"PAREX:.par RDBEXT:.rdb REFPINSEP:0 MAPFILE2:b MAPFILE1:a ECOEXT:.eco",
         "ECOEXT:.eco MAPFILE1:a MAPFILE2:b PAREX:.par REFPINSEP:0 RDBEXT:.rdb "},
        {"FOO:bar EXT:.a EXT:.b", "EXT:.b "},
        {"EXT:.net\tECOEXT:.eco\tREFPINSEP:2", "EXT:.net ECOEXT:.eco REFPINSEP:2 "},
        {"\tEXT:\t.net  \t RDBEXT:.rdb\r", "EXT:.net RDBEXT:.rdb "},
    };
    for (const row& r : rows) {
        translatorDef def("PADS");
        def.parse(r.text);
        EXPECT_EQ(def.formatText(), r.formatted) << r.text;
        translatorDef again("PADS");
        again.parse(def.formatText().c_str());
        EXPECT_EQ(again.formatText(), r.formatted) << "the formatted text parses back";
    }
    translatorDef sep;
    sep.parse("REFPINSEP:1");
    EXPECT_STREQ(sep.refPinSep, "/");
    EXPECT_EQ(sep.formatText(), "REFPINSEP:1 ");
}

TEST(ModelRecordsTranslator, SettersMapFilesAndFamilies) {
    translatorDef def("XILINX");
    def.parse("EXT:.net");
    def.setExt(".NET");
    EXPECT_EQ(def.changed, 0);
    def.setEcoExt(".eco");
    EXPECT_EQ(def.changed, 1);
    EXPECT_EQ(def.mapFile(3), nullptr);
    EXPECT_EQ(def.mapFile(0), nullptr);
    def.kind = 5;
    EXPECT_STREQ(def.familyName(), "XILINX");
    def.kind = 3;
    EXPECT_STREQ(def.familyName(), "PCB");
    def.kind = 2;
    EXPECT_STREQ(def.familyName(), "ZUDUZI");
    const translatorDef copy(def);
    EXPECT_EQ(copy.changed, 0);
    EXPECT_EQ(*copy.ecoExt, ".eco");
}

TEST(ModelRecordsNamed, PairListsCompareMergeWriteAndRead) {
    nameValueList a;
    a.append("UseTemplates", "YES");
    a.append("REFNUM", "3");
    nameValueList b;
    b.append("refnum", "3");
    b.append("usetemplates", "yes");
    EXPECT_EQ(a.compare(b), 0);
    b.append("Extra", "1");
    EXPECT_EQ(a.compare(b), -1);
    EXPECT_STREQ(a.findValue("refnum"), "3");
    EXPECT_EQ(a.findValue("none"), nullptr);

    const tsn::test::TempDir folder("capture-pairs-");
    const std::string path = (folder / "pairs.txt").string();
    {
        zfile out(path, "w");
        ASSERT_EQ(a.write(out), 0);
        out.printf("@end\n");
        ASSERT_EQ(out.close(), 0);
    }
    EXPECT_EQ(tsn::test::readFile(path), "a UseTemplates=YES\na REFNUM=3\n@end\n");

    tsn::test::writeFile(path, "a x y=1 2\na broken\na UseTemplates=YES\n@end\n");
    zfile in(path, "r");
    char line[256];
    ASSERT_NE(in.getLine(line, sizeof line), nullptr);
    nameValueList read;
    int malformed = 0;
    const char* rest = read.read(in, line, sizeof line, &malformed, 0);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(std::string(rest).substr(0, 4), "@end");
    EXPECT_EQ(malformed, 1);
    ASSERT_EQ(read.count(), 2);
    EXPECT_EQ(read.at(0)->name, "y");
    EXPECT_EQ(read.at(0)->value, "1 2");

    nameValueList inherited;
    inherited.append("A", "1", kPairInherited);
    zfile out2(path, "w");
    EXPECT_EQ(inherited.write(out2), 0);
}

TEST(ModelRecordsNamed, ItemListsKeepTheirOrder) {
    auto names = [](const itemList& l) {
        std::string s;
        for (int i = 0; i < l.count(); ++i)
            s += l.at(i)->name + ' ';
        return s;
    };
    sortedUniqueItemList unique;
    for (const char* n : {"C", "A", "B"}) {
        auto item = std::make_unique<namedItem>(n);
        EXPECT_EQ(unique.add(item), 1);
    }
    auto dup = std::make_unique<namedItem>("b");
    EXPECT_EQ(unique.add(dup), 0);
    EXPECT_NE(dup, nullptr) << "a refused item stays with the caller";
    EXPECT_EQ(names(unique), "A B C ");

    sortedItemList sorted;
    for (const char* n : {"A", "B", "C", "b"}) {
        auto item = std::make_unique<namedItem>(n);
        sorted.add(item);
    }
    EXPECT_EQ(names(sorted), "A b B C ");

    itemList plain;
    auto probe = std::make_unique<namedItem>("N1");
    namedItem* raw = probe.get();
    int added = 0;
    EXPECT_EQ(plain.find(probe, true, &added), raw);
    EXPECT_EQ(added, 1);
    auto again = std::make_unique<namedItem>("n1");
    EXPECT_EQ(plain.find(again, true, &added), raw);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(namedItem().name, "???");
}

TEST(ModelRecordsEquivalentNodes, GroupsGroundFirstAndOnlyOnce) {
    nodeRecord a, b, zero, x, y, z, plus;
    b.parent = &a;
    zero.parent = &a;
    y.parent = &x;
    std::map<std::string, nodeRecord*> table{{"A", &a}, {"B", &b}, {"0", &zero},   {"X", &x},
                                             {"Y", &y}, {"Z", &z}, {"+5V", &plus}, {"N", nullptr}};
    std::vector<std::string> groups;
    equivalentNodeGroups(table, groups);
    EXPECT_EQ(groups, (std::vector<std::string>{"0 A B", "X Y"}));
    equivalentNodeGroups(table, groups);
    EXPECT_TRUE(groups.empty()) << "every record is marked after the first call";

    nodeRecord p5, g;
    g.parent = &p5;
    std::map<std::string, nodeRecord*> ground{{"+5V", &p5}, {"0", &g}};
    equivalentNodeGroups(ground, groups);
    EXPECT_EQ(groups, (std::vector<std::string>{"0 +5V"}));

    nodeRecord loopA, loopB;
    loopA.parent = &loopB;
    loopB.parent = &loopA;
    std::map<std::string, nodeRecord*> looped{{"L1", &loopA}, {"L2", &loopB}};
    equivalentNodeGroups(looped, groups);
    EXPECT_LE(groups.size(), 1u) << "a looped chain of parents still ends";
}

} // namespace
} // namespace capture
