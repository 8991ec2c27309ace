/*
 * Tests analysisSet along the path its data takes: section lines are read and written back,
 * set-ups are edited through a dialog host, and the set is turned into simulator commands. The
 * section tests lean on round trips, so reader and writer check each other. The command tests
 * compare exact text and share a fixture whose alias file turns design names into netlist names,
 * V1 into V_V1 for instance. Failures are judged by the codes left in the message log as well as
 * by the returned status.
 */
#include "capture/simulation/analysis_set.h"

#include "capture/message_log.h"
#include "capture/netlist/alias_mapper.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <sstream>

namespace capture {
namespace {

// Keeps the order and the repeats, so a comparison with an expected list also fails when a message
// is reported twice.
std::vector<int> codesOf(const messageLog& log) {
    std::vector<int> codes;
    for (const logRecord& r : log.records)
        codes.push_back(r.code);
    return codes;
}

TEST(AnalysisSection, EverySetupWrittenReadsBackEqual) {
    analysisSet set;
    set.ac = {true, 1, 3, 1, {"20", "1", "1meg", "V(OUT)", "V1", "5"}};
    set.dc.present = true;
    set.dc.primary = {1, 3, 0, {"V1", "", "", "", "", "", "", "1 2 5"}};
    set.dc.nested = {1, 1, 3, {"", "RES", "RMOD", "R", "0.9", "1.1", "5", ""}};
    set.tran = {true, 1, 1, 1, 1, {"1us", "1ms", "0", "10ns", "1k", "V(OUT) V(IN)", "9"}};
    // The empty texts between filled ones must keep their places, or "2.5" and what follows would
    // read back one field too early.
    set.mc = {true, {1, 1, 3, 4, 1, 3, 1, 2, 0, 1}, {"10", "V(OUT)", "1m", "", "2.5", "7", "3", "", "R1 R2"}};
    set.saveBias.present = true;
    set.saveBias.number = {1, 1, 0, 1, 1};
    set.saveBias.text[1] = "dc.bias";
    set.saveBias.text[16] = "1ms";
    set.loadBias = {true, 1, "old bias.txt"};
    set.options.present = true;
    set.options.flag[3] = 1;
    set.options.value[25] = "1e-4";
    set.options.set[25] = true;
    set.param = {true, {1, 2, 4, {"RVAL", "", "", "", "1k", "10k", "5", ""}}};
    set.temp = {true, 1, "0 27 85"};
    set.tf = {true, 1, "V(OUT)", "V1"};
    set.op = {true, 0};
    set.viewer = {true, 1, 2, 0, 0, 1, 1};
    set.sens = {true, 1, "V(OUT) I(R1)"};
    // A name with a blank checks the quoting: written bare, "my models.lib" would read back as two
    // words.
    set.incl.libraries = {"my models.lib", "b.lib"};
    set.incl.includes = {"extra.inc"};
    set.impl = {true, 1, 2, 3, {"5ns", "VDD", "VSS"}};
    set.optParam = {true, 1};
    set.fpga = {true, 3, "chip.net"};

    messageLog log;
    analysisSet read;
    EXPECT_EQ(read.readLines(set.sectionLines(), &log), 0);
    // The message after << is evaluated when the check fails, so records[0] is not touched while
    // the log is empty.
    EXPECT_TRUE(log.records.empty()) << log.records[0].text;
    EXPECT_TRUE(read == set);
    // Comparing the written lines as well catches a difference that reaches the section but that
    // operator== might not show.
    EXPECT_EQ(read.sectionLines(), set.sectionLines());
}

// The output variable "V(A B)" was read as one word, written without quotes and read back as
// two; a word that was only a line end vanished on the next read the same way.
TEST(AnalysisSection, TransferFunctionWordsSurviveAWriteAndARead) {
    // An empty quoted word holds its place, so V1 stays the source. A bare carriage return counts
    // as blank, so in ".TF 1 \r V1" the V1 moves up to be the output. The row with 0 shows that a
    // disabled set-up keeps its words.
    struct tfCase {
        std::string line;
        std::string output, source;
    } const cases[] = {
        {".TF 1 \"V(A B)\" V1", "V(A B)", "V1"},
        {".TF 1 V(OUT) \"V 2\"", "V(OUT)", "V 2"},
        {".TF 1 \"\" V1", "", "V1"},
        {".TF 1 \r V1", "V1", ""},
        {".TF 1 V(OUT) \r", "V(OUT)", ""},
        {".TF 0 V(OUT) V1", "V(OUT)", "V1"},
    };
    for (const tfCase& c : cases) {
        SCOPED_TRACE(c.line);
        messageLog log;
        analysisSet read;
        ASSERT_EQ(read.readLines({c.line}, &log), 0);
        EXPECT_EQ(read.tf.output, c.output);
        EXPECT_EQ(read.tf.source, c.source);
        // The section is read line by line, so a line end inside a written line would split it on
        // the next read.
        const std::vector<std::string> written = read.sectionLines();
        for (const std::string& l : written)
            EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << "a line end inside a line: " << l;
        analysisSet again;
        ASSERT_EQ(again.readLines(written, &log), 0);
        EXPECT_EQ(again.tf.output, c.output) << written[0];
        EXPECT_EQ(again.tf.source, c.source) << written[0];
        // The second write must equal the first; otherwise a design would change each time it is
        // opened and saved.
        EXPECT_EQ(again.sectionLines(), written);
    }
}

TEST(AnalysisSection, DefaultsWriteNothingAndKeepTheirValues) {
    analysisSet set;
    EXPECT_TRUE(set.sectionLines().empty());
    analysisSet read;
    messageLog log;
    // The "+ c.lib" line continues the second .LIB, so its name joins the same list, after b.lib.
    EXPECT_EQ(read.readLines({".TEMP 1 ", ".LIB a.lib", ".LIB b.lib", "+ c.lib"}, &log), 0);
    EXPECT_EQ(read.temp.list, "27"); // an empty list keeps the default
    EXPECT_EQ(read.incl.libraries, (std::vector<std::string>{"a.lib", "b.lib", "c.lib"}));
}

TEST(AnalysisSection, MalformedLinesAreReportedAndReadingGoesOn) {
    struct {
        // The codes are expected in order and in number. A bad set-up takes its continuation with
        // it: "+9 x" after the bad .AC gives no second message, and ".WHAT 1" with "junk" gives
        // one between them. For .MC, eight numbers are too few and nine are enough.
        std::vector<std::string> lines;
        std::vector<int> codes;
    } cases[] = {
        {{".ac 1 1 0"}, {ancode::badAc}}, // the dispatcher ignores case, the set-up does not
        {{".MC 1 2 1 1 0 1 0 1"}, {ancode::badMc}},
        {{".MC 1 2 1 1 0 1 0 1 1"}, {}},
        {{".AC 1 1 0", "+9 x", ".OP 0 "}, {ancode::badAc}},
        {{".TRAN 1 0 0", ".OP 0 "}, {ancode::badTran}},
        {{".WHAT 1", "junk", ".OP 0 "}, {ancode::improperSection}},
        {{".opt_param 1"}, {}},
        {{".inc x.inc"}, {ancode::badIncl}},
        {{".XILINX 1", "+1 file"}, {ancode::badXilinx}},
    };
    for (const auto& c : cases) {
        analysisSet set;
        messageLog log;
        set.readLines(c.lines, &log);
        EXPECT_EQ(codesOf(log), c.codes) << c.lines[0];
        for (const logRecord& r : log.records)
            EXPECT_NE(r.text.find("line = \""), std::string::npos) << r.text;
        // The default set has its bias point on, so a 0 here can come only from the .OP line after
        // the bad one.
        if (c.lines.back() == ".OP 0 ") {
            EXPECT_EQ(set.op.enabled, 0) << c.lines[0] << ": reading resumes at the next set-up";
        }
    }
    // ".opt_param" and ".OPTIONS" begin with the same letters in any case, so the optimizer line
    // must not be taken for the options set-up.
    analysisSet optimizer;
    messageLog log;
    optimizer.readLines({".opt_param 1"}, &log);
    EXPECT_EQ(optimizer.optParam.enabled, 1);
    EXPECT_FALSE(optimizer.options.present);
}

// A host that edits the copy it is shown and answers OK, or answers Cancel.
struct scriptedDialogs : analysisDialogHost {
    bool ok = true;
    std::vector<int> shown;
    // Edits the transient and the AC set-up whatever index is asked for. That lets the tests see
    // whether an edit outside the requested set-up leaks into the set.
    bool runSetupDialog(int index, analysisSet& copy) override {
        shown.push_back(index);
        copy.tran.text[1] = "2ms";
        copy.ac.enabled = 1;
        return ok;
    }
};

TEST(AnalysisSection, DialogsEditACopyAndOkKeepsOnlyTheirSetup) {
    analysisSet set;
    scriptedDialogs host;
    // The result is 1 when the edit is taken, and 0 after Cancel or when OK brings no change.
    EXPECT_EQ(set.editAnalysis(analysisSet::kTran, host), 1);
    EXPECT_EQ(set.tran.text[1], "2ms");
    EXPECT_TRUE(set.tran.present);
    EXPECT_EQ(set.ac.enabled, 0); // another set-up of the copy is not taken
    EXPECT_TRUE(set.changed);

    analysisSet cancelled;
    host.ok = false;
    EXPECT_EQ(cancelled.editAnalysis(analysisSet::kTran, host), 0);
    EXPECT_TRUE(cancelled == analysisSet{});
    // Both flags are checked by themselves, so the test does not depend on operator== looking at
    // them.
    EXPECT_FALSE(cancelled.tran.present || cancelled.changed);

    host.ok = true;
    // The host touches no viewer field, so for kViewer the copy comes back equal although the
    // answer is OK.
    analysisSet viewer; // OK without a change leaves the viewer set-up as it was
    EXPECT_EQ(viewer.editAnalysis(analysisSet::kViewer, host), 0);
    EXPECT_FALSE(viewer.viewer.present);
    // With the number of dialogs noted first, the check below shows that kOptParam was handled
    // without calling the host.
    const size_t asked = host.shown.size();
    EXPECT_EQ(viewer.editAnalysis(analysisSet::kOptParam, host), 1); // no dialog
    EXPECT_EQ(host.shown.size(), asked);
}

// An alias file that knows the devices V1 and R1 and the nodes IN and OUT.
class AnalysisCommands : public ::testing::Test {
protected:
    // The file is written by one mapper and closed before the other opens it for reading, so the
    // tests work from what a real alias file holds. The expected commands depend on these lines:
    // V_V1 is the netlist name of V1.
    void SetUp() override {
        const std::string file = (dir.path() / "design.als").string();
        aliasMapper writer;
        ASSERT_TRUE(writer.openAliasFile(file, "w"));
        writer.writeLine("V_V1    V1(P=IN N=0 )");
        writer.writeLine("R_R1    R1(1=IN 2=OUT )");
        writer.addNodeAlias("IN", "IN");
        writer.addNodeAlias("OUT", "OUT");
        writer.closeAliasFile();
        ASSERT_TRUE(aliases.openAliasFile(file, "r"));
    }
    // Messages go to the fixture's log, which is not cleared here; a test that makes several calls
    // and looks at the log must clear it in between.
    std::string commands(const analysisSet& set, int* status = nullptr) {
        std::string out;
        const int rc = set.writeNetlistCommands(out, aliases, &log);
        if (status)
            *status = rc;
        return out;
    }

    // Declared before aliases and so destroyed after it: the directory is still there when the
    // mapper that opened a file in it goes away.
    tsn::test::TempDir dir;
    aliasMapper aliases;
    messageLog log;
};

TEST_F(AnalysisCommands, TheDefaultSetupsWriteOnlyTheBiasPoint) { EXPECT_EQ(commands(analysisSet{}), ".OP \n"); }

// Each row changes a default set whose bias point is off, so the output is that set-up's command
// alone. In the transient row the empty delay is written as 0, because the ceiling after it would
// otherwise take its place. The two library names differ in capitals alone and give one .LIB line.
TEST_F(AnalysisCommands, CommandsOfEachSetup) {
    struct {
        const char* what;
        std::function<void(analysisSet&)> set;
        const char* out;
    } cases[] = {
        {"ac", [](analysisSet& s) { s.ac.enabled = 1, s.ac.sweepType = 3; }, ".ac DEC 101 10 1.00K\n"},
        {"noise without interval",
         [](analysisSet& s) { s.ac.enabled = 1, s.ac.noiseEnabled = 1, s.ac.text[3] = "V(OUT)", s.ac.text[4] = "V1"; },
         ".ac LIN 101 10 1.00K\n.noise V([OUT]) V_V1\n"},
        {"dc list", [](analysisSet& s) { s.dc.primary = {1, 3, 0, {"V1", "", "", "", "", "", "", "1 2"}}; },
         ".DC  V_V1 LIST \n+ 1 2\n"},
        {"dc nested temperature",
         [](analysisSet& s) {
             // The second number picks the sweep word: 0 is LIN here and 3 was LIST in the row
             // above, whereas sweepType 3 of the AC set-up gives DEC.
             s.dc.primary = {1, 0, 0, {"V1", "", "", "", "0", "5", "1", ""}};
             s.dc.nested = {1, 1, 1, {"", "", "", "", "0", "100", "10", ""}};
         },
         ".DC LIN V_V1 0 5 1 \n+ OCT TEMP 0 100 10 \n"},
        {"transient with a ceiling and no delay",
         [](analysisSet& s) { s.tran.enabled = 1, s.tran.detailedBias = 1, s.tran.skipBias = 1, s.tran.text[3] = "1ns"; },
         ".tran/OP 0ns 1000ns 0 1ns SKIPBP\n"},
        {"worst case with list only",
         [](analysisSet& s) { s.mc.number = {1, 1, 2, 2, 0, 1, 0, 1, 2, 1}, s.mc.text[1] = "V(OUT)"; },
         ".WCASE DC V([OUT]) MAX\n+  LIST VARY DEV LOW\n"},
        {"monte carlo list without output",
         [](analysisSet& s) { s.mc.number = {1, 2, 1, 1, 1, 1, 0, 1, 1, 0}, s.mc.text = {"5", "V(OUT)"}; },
         ".MC 5 AC V([OUT]) YMAX\n"},
        {"options", [](analysisSet& s) { s.options.set[0] = true, s.options.flag[1] = 1; },
         ".OPTIONS ABSTOL=1pA\n.OPTIONS EXPAND\n"},
        {"transfer function", [](analysisSet& s) { s.tf = {true, 1, "V(OUT)", "V1"}; }, ".TF V([OUT]) V_V1\n"},
        {"libraries", [](analysisSet& s) { s.addIncludeFile("a b.lib", 0), s.addIncludeFile("A B.LIB", 0); },
         ".LIB \"a b.lib\"\n"},
    };
    for (const auto& c : cases) {
        analysisSet set;
        set.op.enabled = 0;
        c.set(set);
        // Starts at a value that no row expects, so the check fails unless the call stores its
        // status.
        int status = -1;
        EXPECT_EQ(commands(set, &status), c.out) << c.what;
        EXPECT_EQ(status, 0) << c.what;
    }
}

TEST_F(AnalysisCommands, LongLinesContinueAndBadValuesAreReported) {
    analysisSet set;
    set.op.enabled = 0;
    set.ac.enabled = 1;
    set.ac.text = {std::string(30, '1'), std::string(30, '2'), "3", "", "", ""};
    // 8 + 30 + 1 + 30 + 2 makes 71 characters, which fit on one line. With 45 digits in each
    // number the second would end at 99, so it moves to a continuation line, and "\n+ " replaces
    // the blank between them.
    EXPECT_EQ(commands(set), ".ac LIN " + std::string(30, '1') + " " + std::string(30, '2') + " 3\n");
    set.ac.text[0] = std::string(45, '1');
    set.ac.text[1] = std::string(45, '2');
    EXPECT_EQ(commands(set), ".ac LIN " + std::string(45, '1') + "\n+ " + std::string(45, '2') + " 3\n");

    // A text that is no number gives the same code as an empty one. The 79 digits are a single
    // word, which cannot be broken, and V9 is not in the alias file.
    struct {
        const char* what;
        std::function<void(analysisSet&)> set;
        int code;
    } bad[] = {
        {"missing final time", [](analysisSet& s) { s.tran.enabled = 1, s.tran.text[1].clear(); }, ancode::missingField},
        {"not a number", [](analysisSet& s) { s.tran.enabled = 1, s.tran.text[1] = "soon"; }, ancode::missingField},
        {"dc step not a number",
         [](analysisSet& s) { s.dc.primary = {1, 0, 0, {"V1", "", "", "", "0", "5", "x", ""}}; }, ancode::missingField},
        {"too long", [](analysisSet& s) { s.ac.enabled = 1, s.ac.text[0] = std::string(79, '1'); }, ancode::lineTooLong},
        {"unknown source", [](analysisSet& s) { s.tf = {true, 1, "V(OUT)", "V9"}; }, ancode::noSource},
    };
    for (const auto& c : bad) {
        analysisSet s;
        s.op.enabled = 0;
        c.set(s);
        // The log belongs to the fixture, so the codes of earlier rows would otherwise be counted
        // in this one.
        log.records.clear();
        int status = 0;
        commands(s, &status);
        EXPECT_EQ(status, c.code) << c.what;
        EXPECT_EQ(codesOf(log), std::vector<int>{c.code}) << c.what;
    }
}

// A library of a long path is cut as the netlist's own include lines are: lines of 132
// characters, the name closed by a quote at each cut and opened again after "+ ".
TEST_F(AnalysisCommands, LongLibraryPathsAreCutLikeTheNetlistsIncludeLines) {
    // The path has 1 + 150 + 1 + 148 + 4 = 304 characters and no blank, so it can be cut only
    // inside the name. After .LIB the three lines carry 125, 128 and 51 of them.
    const std::string path = "/" + std::string(150, 'p') + "/" + std::string(148, 'q') + ".lib";
    // Pointers to members run the same checks over the three lists, so each kind of library line
    // is held to the same cutting.
    for (auto list : {&includeSetup::includes, &includeSetup::libraries, &includeSetup::stimulusLibraries}) {
        analysisSet set;
        set.op.enabled = 0;
        (set.incl.*list).push_back(path);
        const std::string out = commands(set);
        std::istringstream lines(out);
        std::string line, name;
        int count = 0;
        while (std::getline(lines, line)) {
            ++count;
            EXPECT_LE(line.size(), 132u) << line;
            EXPECT_EQ(line.rfind(count == 1 ? "." : "+ \"", 0), 0u) << line;
            // Takes what stands between the first and the last quote of each line. Put together,
            // the pieces must give the path again, which shows that no character is lost or
            // doubled at a cut.
            name += line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1);
        }
        EXPECT_EQ(count, 3) << out;
        EXPECT_EQ(name, path);
    }
}

TEST_F(AnalysisCommands, SensitivityReportsTheWholeListOnce) {
    analysisSet set;
    set.op.enabled = 0;
    set.sens = {true, 1, "V(OUT) V(NOPE)"};
    int status = 0;
    const std::string out = commands(set, &status);
    EXPECT_NE(status, 0);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_NE(log.records[0].text.find("\"V(OUT) V(NOPE)\""), std::string::npos);
    EXPECT_EQ(out.rfind(".sens V([OUT]) V([??])", 0), 0u) << out;
}

TEST(DataCollection, MasksAndCommands) {
    struct {
        int csdf, mask, legacy;
        const char* command;
    } cases[] = {
        {0, 0, 1, ".ULVIC V(*) I(*) W(*) D(*) NOISE(*) \n"},
        {0, 0, 0, ".ULVIC V(alias(*)) I(alias(*)) W(alias(*)) D(alias(*)) NOISE(alias(*)) \n"},
        {1, 2, 1, ""}, // none in every category, in the text format too
        {0, 1, 1, ""}, // at markers only
    };
    // With mask 0 the legacy flag chooses between plain and alias(*) wildcards; masks 1 and 2 must
    // give no command at all, even with the legacy flag set.
    for (const auto& c : cases) {
        analysisSet set;
        set.viewer.csdf = c.csdf, set.viewer.collectionMask = c.mask, set.viewer.legacyCollection = c.legacy;
        EXPECT_EQ(set.dataCollectionCommand(), c.command) << c.mask;
    }
}

} // namespace
} // namespace capture
