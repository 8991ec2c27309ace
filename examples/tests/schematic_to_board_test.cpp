// The flow from schematic to board, headless: the bundled two-level schematic is packaged and
// written as a layout netlist, AsciiXchg makes it a binary netlist, EcoEditor merges that into
// the template board, and the board holds the schematic's parts and exactly its flat nets.
#include "schematic_flow.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/sym_rec.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using boarddb::getField;

std::string flowName(int32_t id) {
    const char* s = id ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

struct boardNets {
    std::vector<std::string> components;                 // "NAME FOOTPRINT", sorted
    std::map<std::string, std::set<std::string>> pins;  // net name -> "COMP.PAD"
};

// Loads the board in this process: its components and, for each net, the pads its connections
// join.
boardNets loadFlowBoard(const fs::path& path) {
    static const bool bound = DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "examples_flow_tests") == 1;
    EXPECT_TRUE(bound);
    boardNets out;
    if (DbLoad(path.c_str(), DbLoadDesign) != 1) {
        ADD_FAILURE() << "cannot load " << path;
        return out;
    }
    DbRec h{};
    DbGet(&h);
    uint8_t comp[boarddb::CompRec::size];
    std::vector<uint8_t> fp(size_t{boarddb::SymRec::bufferSize});
    auto footprintOf = [&](int32_t id) {
        CompGet(id, comp);
        return getField(comp, boarddb::CompRec::footprint);
    };
    for (int32_t id = 1; id <= h.compCount; ++id) {
        const int32_t f = footprintOf(id);
        std::string footprint = "(none)";
        if (f > 0) {
            // A placed component holds its own copy of the library footprint.
            SymGetHeader(f, fp.data());
            if (const int16_t original = getField(fp.data(), boarddb::SymRec::original); original > 0)
                SymGetHeader(original, fp.data());
            footprint = flowName(getField(fp.data(), boarddb::SymRec::name));
        }
        out.components.push_back(flowName(getField(comp, boarddb::CompRec::name)) + " " + footprint);
    }
    std::sort(out.components.begin(), out.components.end());
    auto padText = [&](int32_t compId, int32_t pad) {
        const int32_t f = footprintOf(compId);
        const std::string name = flowName(getField(comp, boarddb::CompRec::name));
        const auto* padRecord = static_cast<const uint8_t*>(SymGetPadPtr(f, pad));
        return name + "." + (padRecord ? flowName(getField(padRecord, boarddb::SymPad::pinName)) : "?");
    };
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    uint8_t net[boarddb::NetRec::size];
    for (int32_t id = 1; id <= h.netCount; ++id) {
        NetGet(id, net);
        std::set<std::string>& pins = out.pins[flowName(getField(net, boarddb::NetRec::name))];
        for (int32_t c = ConnNetFirst(id); c > 0; c = ConnNetNext(c)) {
            ConnGet(c, conn.data());
            for (auto end : {boarddb::ConnEnd::From, boarddb::ConnEnd::To})
                if (const int32_t endComp = getField(conn.data(), boarddb::ConnRec::comp(end)); endComp > 0)
                    pins.insert(padText(endComp, getField(conn.data(), boarddb::ConnRec::pin(end))));
        }
    }
    DeleteActiveDatabase();
    return out;
}

fs::path copyTwoLevelExample(const fs::path& into) {
    for (const auto& e : fs::directory_iterator(tsn::test::projectDir() / "examples" / "twolevel"))
        fs::copy_file(e.path(), into / e.path().filename());
    return into / "top.sch";
}

tsn::test::ToolResult runFlowProgram(const fs::path& work, const char* program, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"env", "--chdir=" + work.string(), program};
    argv.insert(argv.end(), args.begin(), args.end());
    return tsn::test::runTool(argv);
}

constexpr int64_t kFlowTime = 1700000000;

TEST(SchematicToBoard, TheBoardHoldsTheSchematicsPartsAndFlatNets) {
    tsn::test::TempDir work("schematic-to-board-");
    const fs::path top = copyTwoLevelExample(work.path());
    const walkthrough::schematicNetlist run = walkthrough::writeSchematicNetlist(top, kFlowTime);
    ASSERT_EQ(run.openStatus, 0);
    EXPECT_EQ(run.packageStatus, 0);
    // The connector names no footprint: the netlist warns and uses its part name (CONN2).
    EXPECT_EQ(run.netlistStatus, 2453);
    EXPECT_NE(std::find(run.messages.begin(), run.messages.end(),
                        "2490 J1 has no footprint (PKGTYPE) defined.  Defaulting to CONN2."),
              run.messages.end());
    // Each instance of the block has designators of its own.
    EXPECT_EQ(run.parts, (std::vector<std::string>{"J1 CONN2 -", "R1 R RC05", "R2 R RC05", "C1 C CK05", "R3 R RC05",
                                                   "R4 R RC05", "C2 C CK05", "R5 R RC05"}));
    ASSERT_TRUE(fs::exists(run.netlistFile));
    // The cross-reference file of the packaged parts stands beside the schematic.
    EXPECT_NE(tsn::test::readFile(work / "top.xrf").find("\tR3:\tR\tRC05\n"), std::string::npos)
        << tsn::test::readFile(work / "top.xrf");

    const auto ascii = runFlowProgram(work.path(), ASCIIXCHG_PROGRAM, {"-b", "top.asc", "top.mnl", "top.log"});
    ASSERT_EQ(ascii.exitCode, 0) << ascii.output << tsn::test::readFile(work / "top.log");
    fs::copy_file(ECO_TEMPLATE, work / "board.qel");
    const auto eco = runFlowProgram(work.path(), ECOEDITOR_PROGRAM, {"-b", "-k", "board.qel", "&FILE", "top.mnl", "board.qel"});
    ASSERT_EQ(eco.exitCode, 0) << eco.output << tsn::test::readFile(work / "board.LIS");

    const boardNets board = loadFlowBoard(work / "board.qel");
    EXPECT_EQ(board.components, (std::vector<std::string>{"C1 CK05", "C2 CK05", "J1 CONN2", "R1 RC05", "R2 RC05",
                                                          "R3 RC05", "R4 RC05", "R5 RC05"}));
    // The board's nets hold exactly the pins of the schematic's flat nets.
    std::vector<std::vector<std::string>> boardMembers;
    for (const auto& [name, pins] : board.pins)
        boardMembers.emplace_back(pins.begin(), pins.end());
    std::sort(boardMembers.begin(), boardMembers.end());
    EXPECT_EQ(boardMembers, run.nets);
    EXPECT_EQ(board.pins.size(), 6u);
    // Their names are the schematic's, the hierarchy separator written as '_'.
    std::set<std::string> names;
    for (std::string name : run.netNames) {
        std::replace(name.begin(), name.end(), '.', '_');
        names.insert(name);
    }
    std::set<std::string> boardNames;
    for (const auto& [name, pins] : board.pins)
        boardNames.insert(name);
    EXPECT_EQ(boardNames, names);
}

TEST(SchematicToBoard, TheNetlistOfTheSameDesignIsTheSameEveryTime) {
    tsn::test::TempDir first("schematic-netlist-1-"), second("schematic-netlist-2-");
    const auto a = walkthrough::writeSchematicNetlist(copyTwoLevelExample(first.path()), kFlowTime);
    const auto b = walkthrough::writeSchematicNetlist(copyTwoLevelExample(second.path()), kFlowTime);
    ASSERT_TRUE(fs::exists(a.netlistFile));
    EXPECT_EQ(tsn::test::readFile(a.netlistFile), tsn::test::readFile(b.netlistFile));
    // A second run over the packaged design writes the same file again.
    const std::string once = tsn::test::readFile(a.netlistFile);
    const auto again = walkthrough::writeSchematicNetlist(first.path() / "top.sch", kFlowTime);
    EXPECT_EQ(again.netlistStatus, a.netlistStatus);
    EXPECT_EQ(tsn::test::readFile(again.netlistFile), once);
}

} // namespace
