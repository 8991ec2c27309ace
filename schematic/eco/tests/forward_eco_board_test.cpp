// Forward ECOs through the board: the changes between the netlist a board was made from and the
// edited design's netlist are written as a forward ECO file; the board's side reads it, carries
// it into the board's netlist, and AsciiXchg and EcoEditor merge that into the board. The board
// then holds the same component and net records as a new board made from the edited netlist.
#include "board_netlist.h"
#include "capture/eco/eco_kinds.h"
#include "capture/eco/forward_eco.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace capture {
namespace {

namespace fs = std::filesystem;

// The board's components and nets, from its records.
ecoNetlist loadBoard(const fs::path& path) {
    static const bool bound =
        DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "capture_eco_board_tests") == 1;
    EXPECT_TRUE(bound);
    if (DbLoad(path.c_str(), DbLoadDesign) != 1) {
        ADD_FAILURE() << "cannot load " << path;
        return {};
    }
    ecoNetlist out = ecotest::activeBoardNetlist();
    DeleteActiveDatabase();
    return out;
}

} // namespace

// Shown when two netlists differ.
void PrintTo(const ecoNetlist& n, std::ostream* os) {
    for (const auto& [ref, p] : n.parts)
        *os << "\n  " << ref << " " << p.compType << " " << p.footprint;
    for (const auto& [name, pins] : n.nets) {
        *os << "\n  net " << name << ":";
        for (const auto& pin : pins)
            *os << " " << pin;
    }
}

namespace {

class ForwardEcoBoard : public ::testing::Test {
protected:
    void SetUp() override {
        original = tsn::test::readFile(tsn::test::projectDir() / "examples/amplifier/amplifier.asc");
    }

    tsn::test::ToolResult run(const char* program, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"env", "--chdir=" + work.path().string(), program};
        argv.insert(argv.end(), args.begin(), args.end());
        return tsn::test::runTool(argv);
    }
    // The netlist text merged into BOARD (a copy of the template when it does not exist yet).
    void merge(const std::string& name, const std::string& text, const std::string& board,
               const std::string& switches = "") {
        if (!fs::exists(work / board))
            fs::copy_file(ECO_TEMPLATE, work / board);
        tsn::test::writeFile(work / (name + ".asc"), text);
        auto a = run(ASCIIXCHG_PROGRAM, {"-b", name + ".asc", name + ".mnl", name + ".log"});
        ASSERT_EQ(a.exitCode, 0) << a.output << tsn::test::readFile(work / (name + ".log"));
        std::vector<std::string> args = {"-b", "-k"};
        if (!switches.empty())
            args.push_back(switches);
        args.insert(args.end(), {board, "&FILE", name + ".mnl", board});
        auto e = run(ECOEDITOR_PROGRAM, args);
        ASSERT_EQ(e.exitCode, 0) << e.output;
    }
    static std::string edit(std::string text, const std::string& from, const std::string& to) {
        auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    }
    // Schematic-side: the forward ECO file of the change from BEFORE to AFTER.
    int writeEcoFile(const std::string& before, const std::string& after, uint32_t time) {
        ecoNetlistText a, b;
        EXPECT_EQ(a.parse(before), 0);
        EXPECT_EQ(b.parse(after), 0);
        frsimECOWriter w(time);
        int changes = writeForwardChanges(a.netlist(), b.netlist(), w);
        EXPECT_EQ(w.openFile((work / "design.eco").string(), "a"), 0);
        EXPECT_EQ(w.write(forwardEcoHeader), 0);
        w.closeFile();
        return changes;
    }
    // Board-side: the ECO file read (only what is newer than SINCE) and carried into the netlist.
    int applyEcoFile(ecoNetlistText& board, uint32_t since, std::string* error = nullptr,
                     std::string* switches = nullptr) {
        frsimECOReader r;
        EXPECT_EQ(r.openFile((work / "design.eco").string(), "rt"), 0);
        int result = r.read("forwardECO", since);
        r.closeFile();
        if (result)
            return result;
        r.mergeAll();
        r.reorder();
        result = board.apply(r);
        if (switches)
            *switches = ecoEditorSwitches(r);
        if (error)
            *error = board.error();
        return result;
    }

    tsn::test::TempDir work{"forward-eco-"};
    std::string original;
};

TEST_F(ForwardEcoBoard, TheBoardEqualsANewBoardOfTheEditedDesign) {
    merge("first", original, "board.qel");
    // The designer adds R4 between OUT and EMITTER, renames COLLECTOR, deletes R2 and gives C1
    // another footprint.
    std::string edited = edit(original, "C1 \"CAP\" SYMBOL=3", "C1 \"CAP\" SYMBOL=1");
    edited = edit(edited, "R2 \"RES\" SYMBOL=1 PACKAGE=\"RES\" VALUE=\"4.7K\"\n", "");
    edited = edit(edited, "Q1 \"2N3904\"", "R4 \"RES\" SYMBOL=1 PACKAGE=\"RES\" VALUE=\"1K\"\nQ1 \"2N3904\"");
    edited = edit(edited, "*NET \"VCC\" W: 20 MIN: 12\nR2.1\n", "");
    edited = edit(edited, "*NET \"COLLECTOR\" W: 12\nR2.2 Q1.C C1.1", "*NET \"COLL\" W: 12\nQ1.C C1.1");
    edited = edit(edited, "R3.1 Q1.E", "R3.1 Q1.E R4.2");
    edited = edit(edited, "*NET \"OUT\" W: 12\nC1.2", "*NET \"OUT\" W: 12\nC1.2 R4.1");

    EXPECT_GT(writeEcoFile(original, edited, 1000), 0);
    const std::string ecoText = tsn::test::readFile(work / "design.eco");
    for (const char* record :
         {"*delcomp 1000\nR2\n", "*addcomp 1000\nRES RES400 R4\n", "*netrename 1000\nCOLLECTOR COLL\n",
          "*footprintchange 1000\nC1 RES400\n", "*addpintonet 1000\nOUT R4.1\n"})
        EXPECT_NE(ecoText.find(record), std::string::npos) << record << "\n" << ecoText;

    ecoNetlistText board;
    ASSERT_EQ(board.parse(original), 0);
    std::string switches;
    ASSERT_EQ(applyEcoFile(board, 0, nullptr, &switches), 0) << board.error();
    EXPECT_EQ(switches, "-v"); // the footprint change
    ecoNetlistText fresh;
    ASSERT_EQ(fresh.parse(edited), 0);
    EXPECT_EQ(board.netlist(), fresh.netlist());

    merge("changed", board.text(), "board.qel", switches);
    merge("fresh", edited, "new.qel");
    const ecoNetlist changed = loadBoard(work / "board.qel"), made = loadBoard(work / "new.qel");
    EXPECT_EQ(changed, made);
    EXPECT_EQ(changed.parts.count("R2"), 0u);
    EXPECT_EQ(changed.parts.at("C1").footprint, "RES400");
    EXPECT_EQ(changed.nets.count("COLL"), 1u);
    EXPECT_EQ(changed.nets.at("OUT"), (std::set<std::string>{"C1.2", "R4.1"}));

    // The same design again writes an empty change set: a group header and nothing else.
    EXPECT_EQ(writeEcoFile(edited, edited, 2000), 0);
    frsimECOReader again;
    ASSERT_EQ(again.openFile((work / "design.eco").string(), "rt"), 0);
    ASSERT_EQ(again.read("forwardECO", 1000), 0);
    EXPECT_EQ(again.countChanges(), 0);
    EXPECT_EQ(again.lastTimeStamp(), 2000);
}

TEST_F(ForwardEcoBoard, ChangesTheBoardCannotTakeChangeNothing) {
    struct damaged {
        const char* file;
        int result;
        const char* reason;
    };
    const damaged cases[] = {
        {"*delcomp 5\nU99\n", ecoerr::cannotApply, "no component U99"},
        {"*addcomp 5\nRES NOSUCH R9\n", ecoerr::cannotApply, "no footprint NOSUCH"},
        {"*addcomp 5\nRES RES400 R1\n", ecoerr::cannotApply, "already on the board"},
        {"*delpinfromnet 5\nIN R1.7\n", ecoerr::cannotApply, "not on net"},
        {"*netrename 5\nBASE IN\n", ecoerr::cannotApply, "already on the board"},
        {"*addattrtocomp 5\nR1 TOL=1%\n", ecoerr::cannotApply, "not carried"},
        // A change that applies, then one that does not: neither reaches the netlist.
        {"*refrename 5\nR1 R10\n*delcomp 5\nQ7\n", ecoerr::cannotApply, "no component Q7"},
        {"*refrename 5\nR1\n", ecoerr::noNewRef, ""},
        {"*footprintchange 5\n", ecoerr::noRef, ""},
        {"*refrename 5\nR1 "
         "R01234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567"
         "89\n",
         ecoerr::nameTooLong, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        tsn::test::writeFile(work / "design.eco", std::string(forwardEcoHeader) + c.file);
        ecoNetlistText board;
        ASSERT_EQ(board.parse(original), 0);
        const std::string before = board.text();
        std::string error;
        EXPECT_EQ(applyEcoFile(board, 0, &error), c.result);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(board.text(), before);
    }
}

} // namespace
} // namespace capture
