// Alias files read into the tables: parts, pins and nodes, device definitions expanded under
// their instances, and the reader's errors.

#include "alias_test_support.h"
#include "aliasserver/result_codes.h"

#include <functional>
#include <gtest/gtest.h>

namespace aliasserver::testing {
namespace {

// GoogleTest builds a new fixture for each test, so a test never sees another's files; several
// reads within one test share the folder.
class AliasServerFileTest : public ::testing::Test {
protected:
    ReadResult read(const std::string& text) { return readText(dir_, text); }
    tsn::test::TempDir dir_{"aliasserver-test-"};
};

TEST_F(AliasServerFileTest, PartLinesFillPartPinAndNodeTables) {
    // The same line form fills different tables. "X1 U1" gives a part and its pins, "_ _" gives a
    // node alias, and "_ U7" gives the pin "U7:1" but no part.
    auto [alias, code] = read(".ALIASES\nX1 U1(A=N1 B=N2)\n_    _(N5=N00123)\n_ U7(1=N3)\n.ENDALIASES\n");
    ASSERT_EQ(code, kNoError);
    EXPECT_EQ(translate(*alias, "U1", kPartTable), "X1");
    EXPECT_EQ(translate(*alias, "U1:A", kPinTable), "N1");
    EXPECT_EQ(translate(*alias, "N5", kNodeTable), "N00123");
    EXPECT_EQ(translate(*alias, "U7:1", kPinTable), "N3");
    EXPECT_EQ(translate(*alias, "U7", kPartTable), std::nullopt) << "an alias of _ adds no part";
}

TEST_F(AliasServerFileTest, PartsKeepOneAliasAndNamesIgnoreCase) {
    {
        // The second line repeats the part in other letter case with the same alias, so it adds
        // pin C instead of counting as a duplicate. Nodes differ from parts here: ABC may take N7
        // and then N8 without an error.
        auto [alias, code] = read("X1 U1(A=N1)\nx1 u1(C=N4)\n_ _(ABC=N7)\n_ _(abc=N8)\n");
        ASSERT_EQ(code, kNoError);
        EXPECT_EQ(translate(*alias, "U1:C", kPinTable), "N4");
        EXPECT_EQ(translate(*alias, "abc", kNodeTable), "N7") << "the first alias stays first";
        AliasResultList* names = nullptr;
        // The later alias N8 is not dropped, although translate answers with N7. The reverse
        // lookup still finds the node through it, in the spelling that was stored first.
        alias->namesOfAlias("N8", 1, &names);
        EXPECT_EQ(take(*alias, names), (std::vector<std::string>{"ABC"}));
    }
    // A second alias for a part stops the reading at that line; later lines are not read.
    auto [alias, code] = read("X1 U1(A=N1)\nX9 U1(C=N4)\nX2 U2(A=N1)\n");
    EXPECT_EQ(code, kDuplicateAlias);
    EXPECT_EQ(translate(*alias, "U1", kPartTable), "X1");
    EXPECT_EQ(translate(*alias, "U2", kPartTable), std::nullopt);
}

TEST_F(AliasServerFileTest, BadLinesStopTheReadingWithTheirCode) {
    struct Case {
        std::string text;
        int32_t code;
    };
    const Case cases[] = {
        {"X1 U1(A=N1)\nX2 U2(A)\nX3 U3(A=N1)\n", kInvalidLine},
        {"X1 U1(A=N1)\n_ _(N1)\nX3 U3(A=N1)\n", kInvalidLine},
        {"X1 U1(A=N1)\n_ _\nX3 U3(A=N1)\n", kInvalidLine},
        {"X1 U1(A=N1)\n_\nX3 U3(A=N1)\n", kInvalidLine},
        {"X1 U1(A=N1)\nSubckt_Alias\nX3 U3(A=N1)\n", kInvalidLine},
        {"X1 U1(A=N1)\nX3 U3(A=N1) instance_of NOWHERE\n", kInstanceWithoutDefinition},
        {"X1 U1(A=N1)\ninstance_of AMP\n", kInvalidLine},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        auto [alias, code] = read(c.text);
        // The capture begins and ends within one case, so a message logged by an earlier case
        // cannot satisfy the check below.
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_NE(log.find("read.als, line 2: "), std::string::npos) << log;
        EXPECT_EQ(translate(*alias, "U1", kPartTable), "X1") << c.text;
        EXPECT_EQ(translate(*alias, "U3", kPartTable), std::nullopt) << c.text;
    }
}

TEST_F(AliasServerFileTest, AReadErrorGivesCode13) {
    // A folder opens as a stream but cannot be read.
    AliasPtr alias = makeAlias();
    // On Linux fopen accepts a directory for reading and the first read then fails, so this
    // reaches the read error and not kCannotOpenFile.
    EXPECT_EQ(alias->openFile(dir_.path().c_str(), "r"), kCannotReadFile);
}

TEST_F(AliasServerFileTest, LinesJoinSplitAndEndAsWindowsFilesWriteThem) {
    // CR LF line ends, a "+" continuation, a physical line longer than 1022 characters (read as
    // two lines) and a last line without its line feed after an empty line.
    const std::string longComment = "*" + std::string(1021, 'c') + "*more";
    auto [alias, code] = read("X1 U1(A=N1\r\n+ B=N2)\r\n" + longComment + "\r\n\r\nX2 U2(A=N9)");
    ASSERT_EQ(code, kNoError);
    EXPECT_EQ(translate(*alias, "U1:B", kPinTable), "N2");
    EXPECT_EQ(translate(*alias, "U2:A", kPinTable), "N9");
}

// The instance stands before its definition, so the reader has to cope with a device it has not
// met yet. The body holds the kinds of node an expansion must tell apart: device pins (IN, OUT), a
// local node (MID), and the names "0" and "$G_VCC", which stay as they are at any depth. The blank
// before the closing bracket in the pin list must not add a pin.
const char* const kAmpFile = "X1 U1(IN=N1 OUT=N2) instance_of AMP\n"
                             "\n"
                             "Subckt_Alias AMP(IN OUT )\n"
                             "_ _(MID=MID)\n"
                             "X2 U2(1=IN 2=MID)\n"
                             "X3 U3(1=0 2=$G_VCC 3=OUT)\n"
                             "End_Subckt_Alias\n";

TEST_F(AliasServerFileTest, InstancesExpandTheirDeviceUnderPathPrefixes) {
    auto [alias, code] = read(kAmpFile);
    ASSERT_EQ(code, kNoError);
    EXPECT_EQ(translate(*alias, "U1", kPartTable), "X1");
    // Names and aliases grow separate paths: the name is prefixed with the instance's name, "U1.",
    // and the alias with the instance's alias, "X1.".
    EXPECT_EQ(translate(*alias, "U1.U2", kPartTable), "X1.X2");
    EXPECT_EQ(translate(*alias, "U1.U2:1", kPinTable), "N1") << "the body's IN is the instance's pin";
    // MID is no pin of AMP, so it stays local to the instance and takes the alias path. Without
    // the prefix, two instances of AMP would share one node.
    EXPECT_EQ(translate(*alias, "U1.U2:2", kPinTable), "X1.MID");
    EXPECT_EQ(translate(*alias, "U1.MID", kNodeTable), "X1.MID");
    EXPECT_EQ(translate(*alias, "U1.U3:1", kPinTable), "0");
    EXPECT_EQ(translate(*alias, "U1.U3:2", kPinTable), "$G_VCC");
    EXPECT_EQ(translate(*alias, "U1.U3:3", kPinTable), "N2");
}

TEST_F(AliasServerFileTest, NestedDevicesGrowThePathsOneLevelEach) {
    // "inner" refers to the definition INNER, so device names also match without regard to case.
    // OUTER is used before INNER is defined, which shows that a nested device may follow its user
    // too.
    auto [alias, code] = read("X1 U1(A=N1) instance_of OUTER\n"
                              "Subckt_Alias OUTER(A)\nX4 U4(P=A) instance_of inner\nEnd_Subckt_Alias\n"
                              "Subckt_Alias INNER(P)\nX5 U5(1=P 2=N5)\nEnd_Subckt_Alias\n"
                              "X6 U6(Q=N1)\n");
    ASSERT_EQ(code, kNoError);
    EXPECT_EQ(translate(*alias, "U1.U4.U5", kPartTable), "X1.X4.X5");
    // The pin is resolved through two levels: P of INNER is tied to A in OUTER, and A of OUTER is
    // tied to N1 at the top. N5 is no pin of INNER, so the next check expects the full alias path,
    // X1.X4.
    EXPECT_EQ(translate(*alias, "U1.U4.U5:1", kPinTable), "N1");
    EXPECT_EQ(translate(*alias, "U1.U4.U5:2", kPinTable), "X1.X4.N5");
    // Top-level lines after an expansion get no device pin substitution.
    EXPECT_EQ(translate(*alias, "U6:Q", kPinTable), "N1");
}

TEST_F(AliasServerFileTest, RecursionAndMissingEndsAreCaught) {
    {
        // AMP contains an instance of "amp". The cycle must be seen despite the different case, or
        // the expansion would not end.
        auto [alias, code] = read("X1 U1(A=N1) instance_of AMP\n"
                                  "Subckt_Alias AMP(A)\nX2 U2(A=A) instance_of amp\nEnd_Subckt_Alias\n");
        EXPECT_EQ(code, kRecursiveDefinition);
    }
    {
        // An unfinished last definition is fine while nothing instantiates it.
        auto [alias, code] = read("X1 U1(A=N1)\nSubckt_Alias AMP(A)\nX2 U2(A=A)\n");
        EXPECT_EQ(code, kNoError);
        EXPECT_EQ(translate(*alias, "U2", kPartTable), std::nullopt);
    }
    // The same unfinished definition now has an instance. Without its end line it does not count
    // as a definition, so the code is the one for a missing device and not kInvalidLine.
    auto [alias, code] = read("X1 U1(A=N1) instance_of AMP\nSubckt_Alias AMP(A)\nX2 U2(A=A)\n");
    EXPECT_EQ(code, kInstanceWithoutDefinition);
}

TEST_F(AliasServerFileTest, AVeryDeepChainOfDevicesIsRefusedNotOverflowed) {
    std::string text = "X0 U0(A=N1) instance_of D0\n";
    // D0 uses D1, D1 uses D2 and so on up to D1500. No device contains itself, so depth alone has
    // to cause the refusal, which shares its code with real recursion.
    for (int i = 0; i < 1500; ++i) {
        text += "Subckt_Alias D" + std::to_string(i) + "(A)\nX U(A=A) instance_of D" + std::to_string(i + 1) +
                "\nEnd_Subckt_Alias\n";
    }
    // The last device is complete and empty, so the chain has no missing definition that could end
    // the reading with another code.
    text += "Subckt_Alias D1500(A)\nEnd_Subckt_Alias\n";
    auto [alias, code] = read(text);
    EXPECT_EQ(code, kRecursiveDefinition);
}

TEST_F(AliasServerFileTest, CnValuesCarryTheirContext) {
    // The value on an instance becomes context for the parts inside its device and ends with them.
    // U1.U2 therefore gives TOP:c1:c2, while U7, read after the instance, gives TOP:c7 and not
    // TOP:c1:c7.
    auto [alias, code] = read("CN TOP\n"
                              "X1 U1(A=N1) CN c1 instance_of AMP\n"
                              "X7 U7(A=N1) CN c7\n"
                              "Subckt_Alias AMP(A)\nX2 U2(1=A) CN c2\nEnd_Subckt_Alias\n");
    ASSERT_EQ(code, kNoError);
    AliasString* text = nullptr;
    alias->partCN("U7", &text);
    EXPECT_EQ(take(*alias, text), "TOP:c7");
    alias->partCN("U1", &text);
    EXPECT_EQ(take(*alias, text), "TOP:c1");
    alias->partCN("U1.U2", &text);
    EXPECT_EQ(take(*alias, text), "TOP:c1:c2");
}

TEST_F(AliasServerFileTest, JoinedNodesAreReportedOnceAfterADefinition) {
    // These pairs make three groups: $G_1, N1 and A; B, C and N2; 0 and $G_2. The second has three
    // names but no "$", so it must be missing from the report.
    const std::string nodes = "_ _($G_1=N1)\n_ _(A=N1)\n_ _(B=N2)\n_ _(C=N2)\n_ _(0=$G_2)\n";
    {
        auto [alias, code] = read(nodes);
        ASSERT_EQ(code, kNoError);
        // The pointer starts at a real list because a null start could not tell an output left
        // alone from one that was set to null.
        AliasResultList sentinel;
        AliasResultList* list = &sentinel;
        EXPECT_EQ(alias->listJoinedNodes(&list), kNoError) << "no definition was read";
        EXPECT_EQ(list, &sentinel);
    }
    auto [alias, code] = read(nodes + "Subckt_Alias AMP(A)\nEnd_Subckt_Alias\n");
    ASSERT_EQ(code, kNoError);
    AliasResultList* list = nullptr;
    EXPECT_EQ(alias->listJoinedNodes(&list), kNoError);
    EXPECT_EQ(take(*alias, list), (std::vector<std::string>{"$G_1 A N1", "0 $G_2"}));
    // The first call marked the names as reported, so the second has nothing to give. It says so
    // with kNoMessage and a null list, unlike the case without a definition, which leaves the list
    // pointer alone.
    EXPECT_EQ(alias->listJoinedNodes(&list), kNoMessage);
    EXPECT_EQ(list, nullptr);
}

// Everything the writing operations produce reads back into the entries they were given.
TEST_F(AliasServerFileTest, AWrittenFileReadsBackEqual) {
    const std::string path = (dir_ / "round.als").string();
    const std::string longNode(60, 'n');
    {
        AliasPtr writer = makeAlias();
        ASSERT_EQ(writer->openFile(path.c_str(), "w"), kNoError);
        ASSERT_EQ(writer->writeLine("* netlist of " + std::string(200, 'x') + " " + std::string(20, 'y')),
                  kNoError);
        // The instance is written before its device, as the reader allows, and its last argument
        // holds a blank, which must survive the reading as part of one value.
        ASSERT_EQ(writer->addInstance("X1", "AMP", "U1", {"IN", "OUT"}, {"N1", longNode}, "my cell"),
                  kNoError);
        ASSERT_EQ(writer->addInstanceMap("R1", "", "R_1", {{"1", "N1"}, {"2", "0"}}, ""), kNoError);
        // Without an alias and a device this is written as a pin-only entry. Reading it back gives
        // the pin "J1:1" but no part, which is why J1 is absent from the part list below.
        ASSERT_EQ(writer->addInstance("", "", "J1", {"1"}, {"N9"}, ""), kNoError);
        ASSERT_EQ(writer->addNodeAlias("OUT", longNode), kNoError);
        ASSERT_EQ(writer->beginDevice("AMP", {"IN", "OUT"}), kNoError);
        ASSERT_EQ(writer->addInstance("X2", "", "U2", {"1", "2"}, {"IN", "MID"}, ""), kNoError);
        ASSERT_EQ(writer->addNodeAlias("MID", "MID"), kNoError);
        ASSERT_EQ(writer->endDevice(), kNoError);
        std::vector<std::string> pins, nodes;
        // The pairs P0=NODE_0 to P29=NODE_29 come to 10 * 9 + 20 * 11 = 310 characters before any
        // separators, enough to make the writer continue the line.
        for (int i = 0; i < 30; ++i) {
            pins.push_back("P" + std::to_string(i));
            nodes.push_back("NODE_" + std::to_string(i));
        }
        ASSERT_EQ(writer->addInstance("X9", "", "U9", pins, nodes, ""), kNoError);
        // Mode "w" puts the new file in place when it is closed, so the close has to come before
        // the file is read.
        ASSERT_EQ(writer->closeFile(1), kNoError);
    }
    EXPECT_NE(tsn::test::readFile(path).find("\n+"), std::string::npos) << "long lines were continued";

    AliasPtr alias = makeAlias();
    ASSERT_EQ(alias->openFile(path.c_str(), "r"), kNoError);
    EXPECT_EQ(listTable(*alias, kPartTable), (std::vector<std::string>{"R_1", "U1", "U1.U2", "U9"}));
    EXPECT_EQ(translate(*alias, "U1:OUT", kPinTable), longNode);
    EXPECT_EQ(translate(*alias, "U1.U2:1", kPinTable), "N1");
    EXPECT_EQ(translate(*alias, "U1.U2:2", kPinTable), "X1.MID");
    EXPECT_EQ(translate(*alias, "R_1:2", kPinTable), "0");
    EXPECT_EQ(translate(*alias, "J1:1", kPinTable), "N9");
    EXPECT_EQ(translate(*alias, "OUT", kNodeTable), longNode);
    EXPECT_EQ(translate(*alias, "U9:P29", kPinTable), "NODE_29");
    AliasString* cn = nullptr;
    alias->partCN("U1", &cn);
    EXPECT_EQ(take(*alias, cn), "my cell");
    int32_t number = 0;
    alias->nodeNumber("U9:P29", &number);
    // Pins are numbered from 1 in the order of the call, so P29 is the thirtieth. The count must
    // run on across continuation lines.
    EXPECT_EQ(number, 30);
}

// A line the library wrote once could not be read back (code 11) when a name or a word of it
// was longer than the reader's physical line. What can be continued is continued; what cannot
// is refused with nothing written.
TEST_F(AliasServerFileTest, WhatCannotBeReadBackIsNeverWritten) {
    const std::string path = (dir_ / "long.als").string();
    std::string words;
    // The words add up to 10 * 6 + 90 * 7 + 200 * 8 = 2290 characters, more than two physical
    // lines, but the blanks between them give the writer places to break.
    for (int i = 0; i < 300; ++i)
        words += " word" + std::to_string(i);
    const std::string name1000(1000, 'n');
    // This is the longest alias the writer takes; the table of refusals below tries the same alias
    // with one more character.
    const std::string alias1021(1021, 'a');
    {
        AliasPtr writer = makeAlias();
        ASSERT_EQ(writer->openFile(path.c_str(), "w"), kNoError);
        EXPECT_EQ(writer->writeLine("*" + words), kNoError);
        // Name and alias fit a physical line one by one but not together: 1000 and 1001 characters
        // with the "=" make 2002. The pair therefore has to be continued inside itself.
        EXPECT_EQ(writer->addNodeAlias(name1000, name1000 + "x"), kNoError);
        EXPECT_EQ(writer->addInstance(alias1021, "", "U1", {"1"}, {name1000}, ""), kNoError);
        struct Refused {
            const char* what;
            std::function<int32_t(IAlias&)> write;
        } refused[] = {
            {"a comment word", [](IAlias& a) { return a.writeLine("*" + std::string(1500, 'c')); }},
            {"a node name", [](IAlias& a) { return a.addNodeAlias(std::string(1500, 'n'), "N1"); }},
            {"an alias",
             [&](IAlias& a) { return a.addInstance(alias1021 + "a", "", "U2", {"1"}, {"N1"}, ""); }},
            {"a pin",
             [](IAlias& a) { return a.addInstance("X3", "", "U3", {std::string(1100, 'p')}, {"N1"}, ""); }},
            {"a CN value",
             [](IAlias& a) { return a.addInstance("X4", "", "U4", {"1"}, {"N1"}, std::string(1100, 'c')); }},
            {"a device pin", [](IAlias& a) { return a.beginDevice("AMP", {std::string(1100, 'p')}); }},
        };
        // The refusals run on a file that already holds good entries and is closed normally
        // afterwards, so a partly written line would spoil the reading below.
        for (const auto& r : refused)
            EXPECT_EQ(r.write(*writer), kInvalidArgument) << r.what;
        ASSERT_EQ(writer->closeFile(1), kNoError);
    }
    auto alias = makeAlias();
    ASSERT_EQ(alias->openFile(path.c_str(), "r"), kNoError);
    EXPECT_EQ(translate(*alias, name1000, kNodeTable), name1000 + "x");
    EXPECT_EQ(translate(*alias, "U1", kPartTable), alias1021);
    EXPECT_EQ(translate(*alias, "U1:1", kPinTable), name1000);
    // Nothing of the refused U2, U3 and U4 reached the file.
    EXPECT_EQ(listTable(*alias, kPartTable), std::vector<std::string>{"U1"});
}

// Seven levels of ten instances each would make ten million parts from a file of a few
// hundred bytes; the expansion stops at its budget with a clear error.
TEST_F(AliasServerFileTest, DeviceExpansionIsCappedInTotalSize) {
    std::string text = "X0 U0(A=N1) instance_of D0\n";
    for (int level = 0; level < 7; ++level) {
        text += "Subckt_Alias D" + std::to_string(level) + "(A)\n";
        // Levels 0 to 5 use the next device and level 6 uses none. One U0 would thus expand to 10
        // + 100 + ... + 10,000,000 = 11,111,110 parts. The chain is just seven levels deep, so the
        // limit met here is one of total size, not depth.
        for (int i = 0; i < 10; ++i)
            text += "X" + std::to_string(i) + " U" + std::to_string(i) + "(A=A B=N" + std::to_string(i) +
                    ")" + (level < 6 ? " instance_of D" + std::to_string(level + 1) : std::string()) + "\n";
        text += "End_Subckt_Alias\n";
    }
    // Keeps the input small, so that the error can come from the expansion and not from the length
    // of the file.
    ASSERT_LT(text.size(), 3000u);
    ::testing::internal::CaptureStderr();
    auto [alias, code] = read(text);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, kOutOfMemory);
    EXPECT_NE(log.find("device expansion exceeds its limit"), std::string::npos) << log;

    // Deep paths of long names count by their size, not only by their number.
    const std::string longName(1000, 'x');
    std::string deep = "X U(A=N1) instance_of D0\n";
    // The "+" lines keep each physical line under the reader's 1022 characters: the longest is
    // "+U", 1000 letters and "(A=A)", 1007 in all. Written in one piece, the entry would be split
    // in the middle of a name.
    for (int level = 0; level < 300; ++level)
        deep += "Subckt_Alias D" + std::to_string(level) + "(A)\nX" + longName + "\n+U" + longName +
                "(A=A)\n+instance_of D" + std::to_string(level + 1) + "\nEnd_Subckt_Alias\n";
    deep += "Subckt_Alias D300(A)\nEnd_Subckt_Alias\n";
    ::testing::internal::CaptureStderr();
    auto [deepAlias, deepCode] = read(deep);
    ::testing::internal::GetCapturedStderr();
    // The chain adds just 300 parts, but each level lengthens the path by 1002 characters. The sum
    // 1 + 2 + ... + 300 is 45,150, so the names alone would take about 45 million characters, and
    // the aliases as many again.
    EXPECT_EQ(deepCode, kOutOfMemory);
}

// The round trip would still pass if spacing or line breaks changed. This compares the exact text,
// so a change to the written layout needs the fixture changed with it. The calls' codes are not
// checked one by one, as a refused entry would show up as a difference.
TEST_F(AliasServerFileTest, WriterOutputMatchesTheGoldenFile) {
    const std::string path = (dir_ / "golden.als").string();
    AliasPtr writer = makeAlias();
    ASSERT_EQ(writer->openFile(path.c_str(), "w"), kNoError);
    writer->writeLine("* Alias file of the amplifier");
    writer->addInstance("X_U1", "AMP", "U1", {"IN", "OUT"}, {"N00001", "OUT"}, "c1");
    writer->addInstance("R_R1", "", "R1", {"1", "2"}, {"OUT", "0"}, "");
    writer->addNodeAlias("OUT", "N00002");
    writer->beginDevice("AMP", {"IN", "OUT"});
    writer->addInstance("Q_Q1", "", "Q1", {"B", "C", "E"}, {"IN", "OUT", "$G_GND"}, "");
    writer->endDevice();
    writer->closeFile(1);
    EXPECT_EQ(tsn::test::readFile(path),
              tsn::test::readFile(tsn::test::sourceDir() / "fixtures/amplifier.als"));
}

} // namespace
} // namespace aliasserver::testing
