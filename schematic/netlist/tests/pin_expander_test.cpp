/*
 * Checks how a flat part turns template text into netlist lines: pins into net names, pin maps,
 * node labels inside expressions, parameter lists, the default device call and the lines of logic
 * parts. The fixture builds part R1 by hand, without a schematic, with pins A and B and a
 * two-member group D, each pin on its own net. Expansion reads the part, its run settings and its
 * nets, so a test alters these first and then compares text, returned code and log.
 */
#include "capture/netlist/flat_part.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

class PinExpander : public ::testing::Test {
protected:
    void SetUp() override {
        netlistLog::instance().begin(&log);
        run.kind = 1;
        part.run = &run;
        part.kind = 1;
        part.attrs = {{"REFDES", std::string("R1")}};
        addPin("A", {"NA"});
        addPin("B", {"NB"});
        addPin("D[0-1]", {"D0N", "D1N"});
    }
    void TearDown() override { netlistLog::instance().clear(); }

    // One net name makes a single pin with no group name; more make a group whose members are the
    // first letter plus an index from 0, so D[0-1] gives D0 and D1. Group names must therefore
    // have one letter, and ranges start at 0.
    void addPin(const std::string& group, const std::vector<std::string>& netNames) {
        pinGroup g;
        if (netNames.size() > 1)
            g.groupName = group;
        for (size_t i = 0; i < netNames.size(); ++i) {
            memberPin m;
            m.name = netNames.size() > 1 ? group.substr(0, 1) + std::to_string(i) : group;
            m.ref = nets.newNetWithRef();
            m.ref->net->addGlobalName(netNames[i]);
            // The net has a global name by now, so this text does not show: the lines have NA, not
            // unused.
            m.ref->net->outputName("unused");
            g.members.push_back(std::move(m));
        }
        part.groups.push_back(std::move(g));
    }
    int expand(const std::string& text, std::string& line, std::string& pinMap) {
        std::string element, hier;
        return part.expandPinList(text, line, pinMap, &element, &hier, &lists, &nets);
    }

    messageLog log;
    flatRunSettings run;
    netList nets;
    flatPart part;
    flatPart::pinLists lists;
};

TEST_F(PinExpander, LinesPinMapsAndPadding) {
    // The wide gap follows the first word of each line; later words keep one blank. After '!' dots
    // become underscores, as in _a_b_c, while d.e without it stays. %*D writes the nets of all
    // members of D.
    struct {
        const char* text;
        const char* line;
        const char* pinMap;
    } cases[] = {
        {"R1 %A %B", "R1         NA NB", ""},
        {"R1 %A %B\nC2 %A", "R1         NA NB\nC2        NA", ""}, // seven blanks after a one-letter pin
        {"R_!X1.R1 %A %B", "R__X1_R1         NA NB", "R__X1_R1  X1.R1(A=NA B=NB )"},
        {"R1 %A 100%%", "R1         NA 100%", ""},
        {"U1 %#D0", "U1         2", ""},
        {"U1 %*D", "U1         D0N D1N", ""},
        {"Q1 !a.b.c d.e", "Q1         _a_b_c d.e", ""},
    };
    for (const auto& c : cases) {
        std::string line, pinMap;
        EXPECT_EQ(expand(c.text, line, pinMap), 0) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_EQ(pinMap, c.pinMap) << c.text;
    }
}

TEST_F(PinExpander, ErrorsNameThePartAndThePin) {
    std::string line, pinMap;
    EXPECT_EQ(expand("R1 %A %NOPE", line, pinMap), nlcode::noSuchPin);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].text, "Part R1: no such pin \"NOPE\"");

    log.records.clear();
    part.groups[0].members[0].ref->net->outputNameCache = "N(1)";
    EXPECT_EQ(expand("R1 %A", line, pinMap), nlcode::illegalNetName);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].text, "Part R1: has illegal Zuduzi net name 'N(1)'  ");

    log.records.clear();
    part.groups[0].members[0].ref->net->outputNameCache = "N[1]";
    EXPECT_EQ(expand("R1 %A", line, pinMap), 0);
    EXPECT_EQ(line, "R1         N1") << "brackets are dropped from node names";

    log.records.clear();
    EXPECT_EQ(expand("R1 {V(A) + 1", line, pinMap), nlcode::templateSyntax);
    EXPECT_EQ(log.records.back().text, "expression");
}

TEST_F(PinExpander, WorkingTextKeepsItsLimit) {
    std::string line, pinMap;
    // The text is 2 + 800 * 3 = 2402 characters, and since NA is as long as %A the output would be
    // about as long, past the 2048 checked below.
    std::string text = "R1";
    for (int i = 0; i < 800; ++i)
        text += " %A";
    EXPECT_EQ(expand(text, line, pinMap), nlcode::bufferOverflow);
    EXPECT_FALSE(log.records.empty());
    EXPECT_LT(line.size(), 2048u);
}

TEST_F(PinExpander, ExpressionsFindNetsByLabel) {
    nets.findOrCreate("X1.OUT")->outputName("N_OUT");
    // The path goes before the label, so OUT is found as X1.OUT and written X1_OUT; I(Q9) is
    // copied as it stands.
    part.path = "X1.";
    std::string out;
    EXPECT_EQ(part.translateExpression("V(OUT)*2 + I(Q9)", out, &nets, nullptr), 0);
    EXPECT_EQ(out, "V(X1_OUT)*2 + I(Q9)");
    EXPECT_EQ(part.translateExpression("V(OUT", out, &nets, nullptr), -1);
}

TEST_F(PinExpander, DefaultDeviceCallOfABlock) {
    std::string line;
    EXPECT_EQ(part.expandDefaultTemplate(line, "PARAMS: G=2", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(line, "X_R1          NA NB D0N D1N PARAMS: G=2");
}

TEST_F(PinExpander, ABlocksParameterListTakesTheValuesItGivesTheParametersOfItsChild) {
    // The file name without its extension, in capitals, picks the table: amp.sch reads AMP and
    // OTHER is ignored. The part's GAIN of 20 beats the table's 10.
    part.implementation = "/designs/amp.sch";
    part.attrs.push_back({"GAIN", std::string("20")});
    part.attrs.push_back({"BIAS", std::string("  ")});
    EXPECT_EQ(part.subcircuitParameterList(), "") << "no table: no list";
    run.subcircuitParameters["AMP"] = {{"GAIN", "10"}, {"BIAS", "1V"}, {"TRIM", "0"}};
    run.subcircuitParameters["OTHER"] = {{"X", "1"}};
    part.attrs.push_back({"TRIM", std::string("5")});
    EXPECT_EQ(part.subcircuitParameterList(), "PARAMS: GAIN=20 TRIM=5") << "a blank value is left out";
    // Only REFDES remains, so no value is given and even the word PARAMS: is left out.
    part.attrs.erase(part.attrs.begin() + 1, part.attrs.end());
    EXPECT_EQ(part.subcircuitParameterList(), "");

    // A template of the child's schematic reads the table's value when the part has none.
    part.schematicName = "amp";
    std::string out;
    EXPECT_EQ(part.expandTemplate("G=@GAIN", out, 256, nullptr, nullptr), 0);
    EXPECT_EQ(out, "G=10");
}

TEST_F(PinExpander, DeviceBlockLinesOfLogicParts) {
    part.flags |= partflag::pld;
    part.path = "X1.";
    for (auto& g : part.groups)
        for (auto& m : g.members)
            m.ref->net->flags |= netflag::pldPins;
    // A tied net is written as the constant $D_HI in place of its own name, so B loses NB while
    // the others keep theirs behind X$UPL.
    part.groups[1].members[0].ref->net->flags |= netflag::tiedHi;
    std::string line, hier;
    EXPECT_EQ(part.deviceBlockLine(line, false, nullptr, &hier, &lists), 0);
    EXPECT_EQ(line, "_UPL   X1.R1(A=X$UPL.NA B=$D_HI D0=X$UPL.D0N D1=X$UPL.D1N )");
    EXPECT_EQ(hier, "X1.R1");
    EXPECT_EQ(lists.pinNames.size(), 4u);

    part.groups[0].members[0].name = "A(1)";
    EXPECT_EQ(part.deviceBlockLine(line, false, nullptr, nullptr, nullptr), nlcode::illegalPinName);
}

// The name is changed in place and the result tells whether it was; 0 and the names starting with
// $g_ or $d_ stay.
TEST(GlobalNodeName, PrefixesUnlessSpecial) {
    struct {
        const char* in;
        const char* out;
        bool changed;
    } cases[] = {{"VCC", "$G_VCC", true}, {"0", "0", false}, {"$g_x", "$g_x", false}, {"$d_nc", "$d_nc", false}};
    for (const auto& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(globalNodeName(s), c.changed);
        EXPECT_EQ(s, c.out);
    }
}

} // namespace
} // namespace capture
