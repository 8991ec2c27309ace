// EcoEditor as other programs start it: the amplifier's netlist text through AsciiXchg into a
// binary netlist, merged into the template board; the merged board loaded back through BoardDb.
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/file_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/pack_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include "eco_program_harness.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using boarddb::getField;
using tsn::test::readFile;
using tsn::test::runTool;

struct BoardContents {
    std::map<std::string, std::string> footprintOf; // component -> library footprint name
    std::set<std::string> nets;
    int32_t connections = 0, unrouted = 0;
    std::string netlist; // the design attribute naming the netlist it was last updated from
};

// Loads the board in this process and lists what it holds.
BoardContents loadBoard(const fs::path& path) {
    static const bool bound = DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "ecoeditor_tests") == 1;
    EXPECT_TRUE(bound);
    BoardContents out;
    if (DbLoad(path.c_str(), DbLoadDesign) != 1) {
        ADD_FAILURE() << "cannot load " << path;
        return out;
    }
    DbRec h{};
    DbGet(&h);
    uint8_t comp[boarddb::CompRec::size];
    std::vector<uint8_t> fp(64072);
    for (int32_t id = 1; id <= h.compCount; ++id) {
        CompGet(id, comp);
        const int32_t f = getField(comp, boarddb::CompRec::footprint);
        std::string fpName = "(none)";
        if (f > 0) {
            // A placed component has its own copy of the library footprint it was given.
            SymGetHeader(f, fp.data());
            if (const int16_t original = getField(fp.data(), boarddb::SymRec::original); original > 0)
                SymGetHeader(original, fp.data());
            fpName = NameStr(NameId(getField(fp.data(), boarddb::SymRec::name)));
        }
        out.footprintOf[NameStr(NameId(getField(comp, boarddb::CompRec::name)))] = fpName;
    }
    uint8_t net[boarddb::NetRec::size];
    for (int32_t id = 1; id <= h.netCount; ++id) {
        NetGet(id, net);
        out.nets.insert(NameStr(NameId(getField(net, boarddb::NetRec::name))));
    }
    out.connections = h.connCount;
    uint8_t attr[boarddb::AttrRec::size] = {};
    if (AttrGet(13, 22, 0, 0, attr) == 1)
        out.netlist = NameStr(NameId(getField(attr, boarddb::AttrRec::text)));
    DeleteActiveDatabase();
    return out;
}

class EcoEditorProgram : public EcoProgramHarness {
protected:
    EcoEditorProgram() : EcoProgramHarness("ecoeditor-program-") {}
    void SetUp() override {
        writeNetlist("amplifier", readFile(tsn::test::projectDir() / "examples/amplifier/amplifier.asc"));
    }

    using EcoProgramHarness::eco;
    tsn::test::ToolResult eco(const std::string& board, const std::string& netlist,
                              const std::string& output) {
        return eco({}, board, netlist, output);
    }
};

TEST_F(EcoEditorProgram, AmplifierNetlistMergesIntoTheTemplate) {
    const auto r = eco("template.qel", "amplifier.mnl", "amplifier.qel");
    ASSERT_EQ(r.exitCode, 0) << r.output << lis("template.qel");
    const std::string report = lis("template.qel");
    for (const char* ref : {"R1", "R2", "R3", "Q1", "C1"})
        EXPECT_NE(report.find(std::string("Adding component ") + ref + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("*EOF*\nNo errors found\n"), std::string::npos) << report;
    EXPECT_TRUE(err("template.qel").ends_with("No errors found\n")) << err("template.qel");

    const BoardContents board = loadBoard(work / "amplifier.qel");
    EXPECT_EQ(board.footprintOf,
              (std::map<std::string, std::string>{
                  {"R1", "RES400"}, {"R2", "RES400"}, {"R3", "RES400"}, {"Q1", "TO92"}, {"C1", "CK05"}}));
    EXPECT_EQ(board.nets, (std::set<std::string>{"IN", "BASE", "VCC", "COLLECTOR", "EMITTER", "0", "OUT"}));
    // A complete ratsnest: each net of n pins joined by n - 1 lines (BASE 1, COLLECTOR 2, EMITTER 1).
    EXPECT_EQ(board.connections, 4);
    EXPECT_EQ(board.netlist, (work / "amplifier.mnl").string()) << "the full path, not the name as typed";
}

TEST_F(EcoEditorProgram, RunningAgainChangesNothingAndAChangedNetlistIsReported) {
    ASSERT_EQ(eco("template.qel", "amplifier.mnl", "amplifier.qel").exitCode, 0);
    const auto again = eco("amplifier.qel", "amplifier.mnl", "again.qel");
    ASSERT_EQ(again.exitCode, 0) << again.output << lis("amplifier.qel");
    EXPECT_NE(lis("amplifier.qel").find("no changes were made\n*EOF*\nNo errors found\n"), std::string::npos)
        << lis("amplifier.qel");

    // Q1's emitter moves from EMITTER to net 0.
    std::string text = readFile(tsn::test::projectDir() / "examples/amplifier/amplifier.asc");
    text.replace(text.find("R3.1 Q1.E"), 9, "R3.1");
    text.replace(text.find("*NET \"0\" W: 20\nR3.2"), 19, "*NET \"0\" W: 20\nR3.2 Q1.E");
    writeNetlist("changed", text);
    const auto changed = eco("again.qel", "changed.mnl", "changed.qel");
    ASSERT_EQ(changed.exitCode, 0) << changed.output << lis("again.qel");
    const std::string report = lis("again.qel");
    EXPECT_NE(report.find("Deleting Q1.E from net EMITTER\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Adding Q1.E to net 0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Deleting connection from "), std::string::npos) << report;
    EXPECT_EQ(loadBoard(work / "changed.qel").connections, 4);

    // C1 and its net OUT leave the design.
    text.erase(text.find("C1 \"CAP\""),
               text.find("\n", text.find("C1 \"CAP\"")) - text.find("C1 \"CAP\"") + 1);
    text.replace(text.find(" C1.1"), 5, "");
    text.erase(text.find("*NET \"OUT\""), std::string("*NET \"OUT\" W: 12\nC1.2\n").size());
    writeNetlist("smaller", text);
    const auto smaller = eco("changed.qel", "smaller.mnl", "smaller.qel");
    ASSERT_EQ(smaller.exitCode, 0) << smaller.output << lis("changed.qel");
    EXPECT_NE(lis("changed.qel").find("Deleting component C1\n"), std::string::npos) << lis("changed.qel");
    EXPECT_NE(lis("changed.qel").find("Deleting net OUT\n"), std::string::npos) << lis("changed.qel");
    const BoardContents board = loadBoard(work / "smaller.qel");
    EXPECT_EQ(board.footprintOf.count("C1"), 0u);
    EXPECT_EQ(board.footprintOf.size(), 4u);
    EXPECT_EQ(board.nets.count("OUT"), 0u);
    EXPECT_EQ(board.connections, 3); // COLLECTOR has two pins left
}

TEST_F(EcoEditorProgram, AFailedEcoLeavesBoardAAndWritesNoOutput) {
    struct Case {
        const char* what;
        std::string from, to;
        const char* line;
    } cases[] = {
        {"missing footprint", "*SYMBOL 3 \"CK05\"", "*SYMBOL 3 \"CK99\"",
         "ERROR: No footprint found for comp C1\n"},
        {"metric netlist", "*METRIC NO", "*METRIC YES",
         "Cannot load a metric netlist on top of an english board or template.\n"},
        {"nets differing only by case", "*NET \"0\"", "*NET \"in\"",
         "ERROR: Nets IN and in differ only in letter case\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = readFile(tsn::test::projectDir() / "examples/amplifier/amplifier.asc");
        text.replace(text.find(c.from), c.from.size(), c.to);
        writeNetlist("bad", text);
        const std::string before = readFile(work / "template.qel");
        const auto r = eco("template.qel", "bad.mnl", "out.qel");
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("Unable to complete ECO because of 1 error.  Unable to save file."),
                  std::string::npos)
            << r.output;
        EXPECT_NE(err("template.qel").find(c.line), std::string::npos) << err("template.qel");
        EXPECT_NE(lis("template.qel").find("1 error found\n"), std::string::npos);
        EXPECT_EQ(readFile(work / "template.qel"), before);
        EXPECT_FALSE(fs::exists(work / "out.qel"));
    }
}

TEST_F(EcoEditorProgram, ANetWiderThanTheWorkspaceFailsTheJob) {
    // The netlist's first net record (kind 11) made 2^31 - 8 base units wide, as a netlist
    // written by another program may have it.
    std::string mnl = readFile(work / "amplifier.mnl");
    for (size_t at = 0; at + 4 <= mnl.size();) {
        const int16_t kind = int16_t(uint8_t(mnl[at]) | uint8_t(mnl[at + 1]) << 8);
        const size_t length = size_t(uint8_t(mnl[at + 2]) | uint8_t(mnl[at + 3]) << 8);
        if (kind == int16_t(boarddb::DbKind::Net)) {
            boarddb::setField(reinterpret_cast<uint8_t*>(mnl.data() + at + 4), boarddb::NetRec::width,
                              2147483640);
            break;
        }
        at += 4 + length;
    }
    tsn::test::writeFile(work / "wide.mnl", mnl);
    const std::string before = readFile(work / "template.qel");
    const auto r = eco("template.qel", "wide.mnl", "out.qel");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(
        err("template.qel").find("ERROR: Net IN is 2147483640 base units wide, wider than the workspace"),
        std::string::npos)
        << err("template.qel");
    EXPECT_EQ(readFile(work / "template.qel"), before);
    EXPECT_FALSE(fs::exists(work / "out.qel"));
}

// The amplifier's library with COUNT resistors, the first four placed (R1, R3 and R4 on the
// bottom side), and NETS nets of two pins each (with 0, one net of every pin).
std::string largeNetlist(int32_t count, int32_t nets) {
    const std::string amplifier = readFile(tsn::test::projectDir() / "examples/amplifier/amplifier.asc");
    std::string text = amplifier.substr(0, amplifier.find("*COMP")) + "*COMP\n";
    for (int32_t i = 1; i <= count; ++i) {
        text += "R" + std::to_string(i) + " \"RES\" SYMBOL=1 PACKAGE=\"RES\"";
        if (i <= 4)
            text += " [" + std::to_string(1000 * i) + ", 1000]" + (i == 2 ? "" : " MIRRORED");
        text += "\n";
    }
    if (nets == 0) {
        text += "*NET \"ALL\" W: 12\n";
        for (int32_t i = 1; i <= count; ++i)
            text += "R" + std::to_string(i) + ".1 R" + std::to_string(i) + ".2\n";
    }
    for (int32_t n = 1; n <= nets; ++n)
        text += "*NET \"N" + std::to_string(n) + "\" W: 12\nR" + std::to_string((2 * n - 2) % count + 1) +
                ".1 R" + std::to_string((2 * n - 1) % count + 1) + ".2\n";
    return text + "*END\n";
}

// The x offset of the component's pad 1 from the component, on the merged board.
int32_t padOneOffset(const char* ref) {
    const int32_t id = CompFind(ref);
    uint8_t comp[boarddb::CompRec::size];
    CompGet(id, comp);
    uint8_t pad[boarddb::SymPad::size];
    SymGetPad(comp, 1, pad);
    return getField(pad, boarddb::SymPad::x) - getField(comp, boarddb::CompRec::x);
}

// More components than the footprint table has room for own copies: the components of one
// footprint on one side share a copy. Beyond the net table the ECO fails with the limit named.
TEST_F(EcoEditorProgram, LargeDesignsMergeWithinTheBoardsTables) {
    struct Case {
        int32_t components, nets;
        const char* error; // nullptr: the design merges
    } cases[] = {
        {4, 2, nullptr},
        {20000, 10000, nullptr},
        {20000, 15000, "ERROR: The merged design would hold 15000 nets; a board holds at most 10000\n"},
        {16001, 0, "ERROR: The merged design would hold 32001 connections; a board holds at most 32000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nets);
        writeNetlist("large", largeNetlist(c.components, c.nets));
        fs::remove(work / "large.qel");
        const auto r = eco("template.qel", "large.mnl", "large.qel");
        if (c.error) {
            EXPECT_EQ(r.exitCode, 1) << r.output;
            EXPECT_NE(err("template.qel").find(c.error), std::string::npos) << err("template.qel");
            EXPECT_FALSE(fs::exists(work / "large.qel"));
            continue;
        }
        ASSERT_EQ(r.exitCode, 0) << r.output << err("template.qel");
        ASSERT_EQ(DbLoad((work / "large.qel").c_str(), DbLoadDesign), 1);
        DbRec h{};
        DbGet(&h);
        EXPECT_EQ(h.compCount, c.components);
        EXPECT_EQ(h.netCount, c.nets);
        if (c.components > 1000) {
            EXPECT_LT(h.footprintCount, 20) << "one copy per footprint and side";
        }
        // Each side's copy is drawn for its side, however many components share it.
        const int32_t top = padOneOffset("R2");
        EXPECT_NE(top, 0);
        for (const char* bottom : {"R1", "R3", "R4"})
            EXPECT_EQ(padOneOffset(bottom), -top) << bottom;
        DeleteActiveDatabase();
    }
}

// A board as file B whose components each stand on a footprint of their own: each would take a
// copy too, and even one shared copy per footprint passes the footprint table. The ECO fails with
// the limit named, before anything is created; it never ends the process.
TEST_F(EcoEditorProgram, FootprintsPastTheTableFailTheJobWithTheLimitNamed) {
    ASSERT_EQ(DbLoad((work / "template.qel").c_str(), DbLoadDesign), 1);
    std::vector<uint8_t> sym(size_t(boarddb::SymRec::bufferSize), 0);
    SymGet(1, sym.data());
    for (int32_t i = 1; i <= 8000; ++i) {
        boarddb::setField(sym.data(), boarddb::SymRec::name,
                          int32_t(NameCreate(("FP" + std::to_string(i)).c_str())));
        boarddb::setField(sym.data(), boarddb::SymRec::uid, 0);
        const int32_t fp = SymCreate();
        SymPut(fp, sym.data());
        uint8_t comp[boarddb::CompRec::size] = {};
        boarddb::setField(comp, boarddb::CompRec::name,
                          int32_t(NameCreate(("U" + std::to_string(i)).c_str())));
        boarddb::setField(comp, boarddb::CompRec::x, 60000 + 6000 * (i % 100));
        boarddb::setField(comp, boarddb::CompRec::y, 60000 + 6000 * (i / 100));
        boarddb::setField(comp, boarddb::CompRec::footprint, int16_t(fp));
        CompPut(CompCreate(), comp);
    }
    ASSERT_EQ(DbSave((work / "many.qel").c_str(), DbSaveDesign), 1);
    DeleteActiveDatabase();
    const std::string before = readFile(work / "template.qel");

    const auto r = eco("template.qel", "many.qel", "out.qel");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(err("template.qel").find("footprints; a board holds at most 15750\n"), std::string::npos)
        << err("template.qel");
    EXPECT_EQ(readFile(work / "template.qel"), before);
    EXPECT_FALSE(fs::exists(work / "out.qel"));
}

// The template holds six footprints; CONN2 is the fifth. File B is the template with its first
// footprint named DIP8, which the board lacks: it must not be taken for the footprint that a
// look-up through BoardDb's ring of name buffers happens to leave behind (CONN2).
TEST_F(EcoEditorProgram, AFootprintTheBoardLacksIsAddedUnderItsName) {
    ASSERT_EQ(loadBoard(work / "template.qel").footprintOf.size(), 0u);
    ASSERT_EQ(DbLoad((work / "template.qel").c_str(), DbLoadDesign), 1);
    std::vector<uint8_t> sym(size_t(boarddb::SymRec::bufferSize), 0);
    SymGet(1, sym.data());
    boarddb::setField(sym.data(), boarddb::SymRec::name, int32_t(NameCreate("DIP8")));
    SymPut(1, sym.data());
    ASSERT_EQ(DbSave((work / "withdip.qel").c_str(), DbSaveDesign), 1);
    DeleteActiveDatabase();

    const auto r = eco("template.qel", "withdip.qel", "out.qel");
    ASSERT_EQ(r.exitCode, 0) << r.output << lis("template.qel");
    const std::string report = lis("template.qel");
    EXPECT_NE(report.find("Adding footprint DIP8\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("renamed"), std::string::npos) << report;
}

// The netlist with the first pin of its first package given a kind that no package may have.
std::string withRefusedPinKind(std::string mnl) {
    for (size_t at = 0; at + 4 <= mnl.size();) {
        const auto kind = int16_t(tsn::test::getU16(mnl.data(), at));
        const uint16_t length = tsn::test::getU16(mnl.data(), at + boarddb::DbRecordHeader::length.offset);
        if (kind == int16_t(boarddb::DbKind::Pack)) {
            const size_t pinKind = at + boarddb::DbRecordHeader::size +
                                   size_t(boarddb::PackRec::pins.at(0) + boarddb::PackPin::pinKind.offset);
            mnl[pinKind] = char(uint8_t(mnl[pinKind]) | boarddb::PackPinKindRefused);
            return mnl;
        }
        at += boarddb::DbRecordHeader::size + length;
    }
    ADD_FAILURE() << "the netlist has no package";
    return mnl;
}

// A damaged file B fails the job with an error line and its status, and board A stays as it was:
// a cut file, and a package that the board's package table would refuse.
TEST_F(EcoEditorProgram, DamagedNetlistFailsTheJob) {
    const std::string mnl = readFile(work / "amplifier.mnl");
    const std::string before = readFile(work / "template.qel");
    const struct {
        std::string file;
        const char* error;
    } cases[] = {
        {mnl.substr(0, mnl.size() / 2), "ERROR: "},
        {mnl.substr(0, mnl.size() - 10), "ERROR: "},
        {mnl.substr(0, 60), "ERROR: "},
        {withRefusedPinKind(mnl), "is damaged at pin 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        tsn::test::writeFile(work / "cut.mnl", c.file);
        const auto r = eco("template.qel", "cut.mnl", "out.qel");
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(err("template.qel").find(c.error), std::string::npos) << err("template.qel");
        EXPECT_EQ(readFile(work / "template.qel"), before);
        EXPECT_FALSE(fs::exists(work / "out.qel"));
    }
}

// The user attribute (key 19) of the net on the board, "" when it has none.
std::string netAttribute(const fs::path& board, const char* net) {
    std::string out;
    if (DbLoad(board.c_str(), DbLoadDesign) != 1) {
        ADD_FAILURE() << "cannot load " << board;
        return out;
    }
    uint8_t attr[boarddb::AttrRec::size] = {};
    if (AttrGet(boarddb::AttrKeyUser, int32_t(boarddb::DbKind::Net), NetFind(net), 1, attr) == 1)
        out = NameStr(NameId(getField(attr, boarddb::AttrRec::text)));
    DeleteActiveDatabase();
    return out;
}

// Pins given by pad number rather than by name: the pins of a *SEG net, and the connections of
// a board given as file B. Each case merges onto a board made from the same netlist.
TEST_F(EcoEditorProgram, PinsGivenByNumberJoinTheirNetsAndStayOnTheNextRun) {
    std::string text = readFile(tsn::test::projectDir() / "examples/amplifier/amplifier.asc");
    text.replace(text.find("*NET \"BASE\" W: 12\nR1.2 Q1.B"), 27, "*SEG \"BASE\" W: 12\nR1.2 Q1.2");
    writeNetlist("seg", text);
    const auto first = eco("template.qel", "seg.mnl", "seg.qel");
    ASSERT_EQ(first.exitCode, 0) << first.output << lis("template.qel");
    const BoardContents merged = loadBoard(work / "seg.qel");
    EXPECT_EQ(merged.nets.size(), 7u);
    EXPECT_EQ(merged.connections, 4) << "BASE joins R1.2 and Q1.B";

    // A copy of the board whose net BASE carries a user attribute, for attribute mode.
    fs::copy_file(work / "seg.qel", work / "copy.qel");
    ASSERT_EQ(DbLoad((work / "seg.qel").c_str(), DbLoadDesign), 1);
    uint8_t attr[boarddb::AttrRec::size] = {};
    boarddb::setField(attr, boarddb::AttrRec::key, boarddb::AttrKeyUser);
    boarddb::setField(attr, boarddb::AttrRec::majorKind, uint8_t(boarddb::DbKind::Net));
    boarddb::setField(attr, boarddb::AttrRec::majorId, int16_t(NetFind("BASE")));
    boarddb::setField(attr, boarddb::AttrRec::minorId, int16_t(1));
    boarddb::setField(attr, boarddb::AttrRec::text, int32_t(NameCreate("SHIELDED")));
    AttrPut(attr);
    ASSERT_EQ(DbSave((work / "attributed.qel").c_str(), DbSaveDesign), 1);
    DeleteActiveDatabase();

    struct Case {
        const char* what;
        const char* switches;
        const char* fileB;
        const char* reportHolds;
    } cases[] = {
        {"the same netlist again", "", "seg.mnl", "no changes were made\n*EOF*\nNo errors found\n"},
        {"the board itself as file B", "", "copy.qel", "no changes were made\n*EOF*\nNo errors found\n"},
        {"attribute mode", "-r", "attributed.qel", "Net BASE -- overriding attributes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = eco(c.switches, "seg.qel", c.fileB, "again.qel");
        ASSERT_EQ(r.exitCode, 0) << r.output << lis("seg.qel");
        const std::string report = lis("seg.qel");
        EXPECT_NE(report.find(c.reportHolds), std::string::npos) << report;
        EXPECT_EQ(report.find("Deleting"), std::string::npos) << report;
        const BoardContents again = loadBoard(work / "again.qel");
        EXPECT_EQ(again.nets, merged.nets);
        EXPECT_EQ(again.connections, merged.connections);
        if (c.switches[0]) {
            EXPECT_EQ(netAttribute(work / "again.qel", "BASE"), "SHIELDED");
        }
        fs::remove(work / "again.qel");
    }
}

} // namespace
