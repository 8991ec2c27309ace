/*
 * Writes alias files with an aliasMapper opened for "w" and reads them back with another opened
 * for "r", checking that schematic names come back as netlist names. The writer is closed before
 * the reader opens the same file. The first two tests share the small file made in SetUp, and the
 * others write their own in a temporary directory.
 */
#include "capture/netlist/alias_mapper.h"
#include "capture/netlist/net_naming.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

class AliasMapper : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can count on an open
    // mapper. The file puts OUT on node 5, IN on node 7 and the device Q1 across both.
    void SetUp() override {
        aliasMapper writer;
        ASSERT_TRUE(writer.openAliasFile((dir / "design.als").string(), "w"));
        writer.addNodeAlias("OUT", "5");
        writer.addNodeAlias("IN", "7");
        writer.addDevice("X_Q1", "", "Q1", {"1", "2"}, {"5", "7"});
        writer.closeAliasFile();
        ASSERT_TRUE(mapper.openAliasFile((dir / "design.als").string(), "r"));
    }
    // Declared before the mapper and so destroyed after it: the mapper is gone before its
    // directory is.
    tsn::test::TempDir dir;
    aliasMapper mapper;
};

TEST_F(AliasMapper, ExpressionsBecomeNetlistNames) {
    struct {
        const char* expression;
        int status;
        const char* out;
    } cases[] = {
        {"V(OUT)", 0, "V([5])"},
        {"  V(OUT, IN)", 0, "V([5],[7])"},
        {"VDB(OUT)", 0, "VDB([5])"},
        {"V(Q1)", 0, "V(X_Q1)"},        // not a net: the device
        {"V(NOPE)", 2407, "V([??])"},
        {"VB(Q1)", 0, "VB(X_Q1)"},      // a device terminal
        {"VB(Q1,IN)", 2407, "VB(X_Q1)"},
        {"IB(Q1)", 0, "IB(X_Q1)"},
        {"IB(Q9)", 2404, ""},
        {"V(OUT", 2414, ""},
        {"VOUT)", 2414, ""},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so an empty expectation shows that statuses 2404 and 2414
        // come without text. Status 2407 still leaves some: VB(Q1,IN) gives VB(X_Q1), without its
        // second name.
        std::string out;
        EXPECT_EQ(mapper.mapExpression(c.expression, out), c.status) << c.expression;
        EXPECT_EQ(out, c.out) << c.expression;
    }
}

TEST_F(AliasMapper, LookupsAnswerNoneWithoutAnAlias) {
    EXPECT_EQ(mapper.mapNodeName("OUT"), "5");
    EXPECT_EQ(mapper.mapAliasName("Q1"), "X_Q1");
    EXPECT_EQ(mapper.mapNameToBuffer("OUT", 10), "5");
    EXPECT_FALSE(mapper.mapNameToBuffer("MISSING", 10).has_value());
    mapper.closeAliasFile();
    EXPECT_FALSE(mapper.hasInterface());
    EXPECT_FALSE(mapper.mapNodeName("OUT").has_value()) << "a closed mapper answers nothing";
    mapper.addNodeAlias("A", "1"); // ignored
    std::string out;
    // This expression maps with status 0 while the file is open. After the close it gets the
    // answer of the unknown device Q9.
    EXPECT_EQ(mapper.mapExpression("IB(Q1)", out), 2404);
}

TEST(NetAliases, EveryNameOfANetGetsItsNode) {
    tsn::test::TempDir dir;
    auto file = (dir / "nets.als").string();
    {
        aliasMapper writer;
        ASSERT_TRUE(writer.openAliasFile(file, "w"));
        flatNet n;
        n.addGlobalName("VCC");
        n.addLabel("X1.VDD");
        n.addLabel("$$P001");
        // Fixes the net's name before its aliases are written. VCC is a usable global name, so the
        // default passed here is not taken and VCC becomes the node.
        n.outputName("unused");
        writeAliases(n, writer, false, false);
        flatNet ground;
        ground.addGlobalName("0");
        ground.outputName("unused");
        writeAliases(ground, writer, false, false);
        writer.closeAliasFile();
    }
    aliasMapper reader;
    ASSERT_TRUE(reader.openAliasFile(file, "r"));
    EXPECT_EQ(reader.mapNodeName("VCC"), "VCC");
    EXPECT_EQ(reader.mapNodeName("X1.VDD"), "VCC");
    EXPECT_FALSE(reader.mapNodeName("$$P001").has_value()) << "names of the signal-integrity interface";
    EXPECT_FALSE(reader.mapNodeName("0").has_value());
}

// A subcircuit whose lines name its interface nodes otherwise than its pins (a global form, a
// label of the net): inside its block they are written as the pins, so that each instance's
// names inside reach the nodes its pins meet outside.
TEST(SubcircuitAliases, InterfaceNodesOfEachInstanceAreTheNodesItsPinsMeet) {
    tsn::test::TempDir dir;
    const std::string file = (dir / "blocks.als").string();
    {
        aliasMapper writer;
        ASSERT_TRUE(writer.openAliasFile(file, "w"));
        writer.addDevice("X_X1", "blk", "X1", {"IN", "OUT"}, {"A", "B"});
        writer.addDevice("X_X2", "blk", "X2", {"IN", "OUT"}, {"B", "C"});
        // The second list gives, pin by pin, the names used inside the block: $G_IN stands for IN
        // and DATA for OUT. X2.DATA is therefore pin OUT of X2, which meets C outside. MID is in
        // neither list and stays local, as X_X1.MID or X_X2.MID.
        writer.beginSubcircuit("blk", {"IN", "OUT"}, {"$G_IN", "DATA"});
        writer.writeLine("R_R1    R1(1=$G_IN 2=MID )");
        writer.addDevice("R_R2", "", "R2", {"1", "2"}, {"MID", "DATA"});
        writer.addNodeAlias("IN", "$G_IN");
        writer.addNodeAlias("DATA", "DATA");
        writer.addNodeAlias("MID", "MID");
        writer.endSubcircuit();
        writer.addNodeAlias("VCC", "$G_VCC"); // after the block: a global node again
        writer.closeAliasFile();
    }
    aliasMapper reader;
    ASSERT_TRUE(reader.openAliasFile(file, "r"));
    const struct {
        const char* name;
        const char* node;
    } cases[] = {{"X1.IN", "A"},         {"X2.IN", "B"},   {"X2.DATA", "C"}, {"X1.MID", "X_X1.MID"},
                 {"X2.MID", "X_X2.MID"}, {"X1.R1:1", "A"}, {"X2.R2:2", "C"}, {"VCC", "$G_VCC"}};
    for (const auto& c : cases) {
        // A colon marks a pin name, which has its own lookup. X1.R1:1 lies on $G_IN, so on pin IN
        // of X1, so on A.
        const bool pin = std::string(c.name).find(':') != std::string::npos;
        EXPECT_EQ(pin ? reader.mapPinName(c.name) : reader.mapNodeName(c.name), c.node) << c.name;
    }
    EXPECT_EQ(reader.mapAliasName("X2.R1"), "X_X2.R_R1");
}

} // namespace
} // namespace capture
