// The EcoEditor job in this process: names as the command line gives them, error counts, and a
// save that fails.
#include "ecoeditor/eco_job.h"

#include "footprint_map.h"

#include "asciixchg/ascii_job.h"
#include "asciixchg/record_stream.h"
#include "boarddb/comp_rec.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/ext_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/union_access.h"
#include "platform/atomic_file.h"
#include "eco_test_support.h"
#include "toolshell/tool_shell.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using ecoeditor::EcoJobFiles;
using ecoeditor::EcoJobResult;
using tsn::test::readFile;

// Gives each test a private copy of the template as board A, in a subfolder of its own. Netlists
// and outputs go to the folder above it, so a test can tell names resolved beside board A from
// names in the work folder.
class EcoJobTest : public ::testing::Test {
protected:
    EcoJobTest() {
        ecotest::bindHeadlessToolShell();
        fs::create_directories(work / "boards");
        fs::copy_file(ECO_TEMPLATE, work / "boards" / "board.qel");
    }

    // The amplifier's netlist, changed by the replacements, as NAME.mnl in the work folder.
    std::string netlist(const std::string& name, const std::vector<std::pair<std::string, std::string>>& edits = {}) {
        // Edits the text netlist before it is converted, so the changed file B is still one that
        // the converter itself wrote.
        std::string text = readFile(tsn::test::projectDir() / "examples/amplifier/amplifier.asc");
        // The edits run in order and each changes the first match only. The text to replace must
        // occur: find() would otherwise give npos, and replace() throws for that position.
        for (const auto& [from, to] : edits)
            text.replace(text.find(from), from.size(), to);
        tsn::test::writeFile(work / (name + ".asc"), text);
        const auto r = asciixchg::convertAsciiNetlist(
            {(work / (name + ".asc")).string(), (work / (name + ".mnl")).string(), ""});
        // A failed conversion is recorded but does not stop the caller, because a function that
        // returns a string cannot use ASSERT.
        EXPECT_EQ(r.result, 1);
        return (work / (name + ".mnl")).string();
    }

    // Sets the batch switch and leaves the others at their defaults; a test that needs more
    // switches calls runEcoJob itself.
    EcoJobResult run(const EcoJobFiles& files) {
        ecoeditor::EcoSwitches sw;
        sw.batch = true;
        return ecoeditor::runEcoJob(files, sw);
    }

    std::string boardA() const { return (work / "boards" / "board.qel").string(); }

    tsn::test::TempDir work{"ecoeditor-job-"};
};

// Checks how the job completes short names: &FILE becomes board A's path without its extension,
// &PATH its folder, and a missing extension is filled in by the role of the file.
TEST_F(EcoJobTest, FileAndPathStandForBoardAAndItsFolder) {
    const std::string mnl = netlist("amplifier");
    // The copy beside board A is what &PATH/amplifier has to find. The original stays in the work
    // folder, so the FILE-B line of the report shows which of the two was read.
    fs::copy_file(mnl, work / "boards" / "amplifier.mnl");
    const EcoJobResult r = run({boardA(), "&FILE", "&PATH/amplifier", (work / "merged").string(), ""});
    ASSERT_EQ(r.result, 1) << r.message;
    EXPECT_EQ(r.reportPath, (work / "boards" / "board.LIS").string());
    EXPECT_EQ(r.errorPath, (work / "boards" / "board.ERR").string());
    EXPECT_EQ(r.outputPath, (work / "merged.qel").string());
    EXPECT_NE(readFile(r.reportPath).find("FILE-B: " + (work / "boards" / "amplifier.mnl").string() + "\n"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(work / "merged.qel"));
}

// Two footprints are renamed to names that cannot be found, which gives two errors. The count must
// agree in the result, the message and both files, and no board may be saved.
TEST_F(EcoJobTest, ErrorCountsInTheReportAndTheBox) {
    const std::string before = readFile(boardA());
    const std::string mnl = netlist("two", {{"\"CK05\"", "\"CK99\""}, {"\"TO92\"", "\"TO99\""}});
    const EcoJobResult r = run({boardA(), "&FILE", mnl, (work / "out.qel").string(), ""});
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.errors, 2);
    EXPECT_EQ(r.message, "Unable to complete ECO because of 2 errors.  Unable to save file.");
    // ends_with also checks that nothing follows the count. In the report the closing lines come
    // after *EOF*.
    EXPECT_TRUE(readFile(r.reportPath).ends_with("*EOF*\nUnable to complete ECO due to errors\n2 errors found\n"))
        << readFile(r.reportPath);
    EXPECT_TRUE(readFile(r.errorPath).ends_with("Unable to complete ECO due to errors\n2 errors found\n"));
    EXPECT_EQ(readFile(boardA()), before);
    EXPECT_FALSE(fs::exists(work / "out.qel"));
}

// Makes the write of the output board fail and checks that the file already under that name keeps
// its old content.
TEST_F(EcoJobTest, AFailedSaveWritesNothingAndSaysSo) {
    const std::string mnl = netlist("amplifier");
    const std::string before = readFile(boardA());
    tsn::test::writeFile(work / "out.qel", "old output");
    // Declared outside the block so that the fault object is gone before the checks run, while the
    // result remains.
    EcoJobResult r;
    {
        // The report and error files are written twice each before the board.
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Write, 4);
        // Two files written twice make 4 writes that must pass before the fault strikes the board.
        // If the job wrote another file before the board, the number above would have to grow with
        // it, or the fault would hit the wrong file.
        r = run({boardA(), "&FILE", mnl, (work / "out.qel").string(), ""});
    }
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.message, "Cannot write output binary file");
    EXPECT_EQ(readFile(work / "out.qel"), "old output");
    EXPECT_EQ(readFile(boardA()), before);
}

// In each case one file is missing and the others named exist, so the message can come from that
// file alone: board A, then the netlist, then the footprint map.
TEST_F(EcoJobTest, MissingFilesEndTheJobWithTheirBox) {
    const std::string mnl = netlist("amplifier");
    struct Case {
        EcoJobFiles files;
        // Compared as a whole, so spacing counts too, such as the two blanks in the map file's
        // message.
        std::string message;
    } cases[] = {
        {{(work / "nothere.qel").string(), "&FILE", mnl, "", ""}, "Cannot load file A " + (work / "nothere.qel").string() + "."},
        {{boardA(), "&FILE", (work / "nothere.mnl").string(), "", ""}, "Unable to open: " + (work / "nothere.mnl").string()},
        {{boardA(), "&FILE", mnl, "", (work / "nomap.txt").string()}, "Cannot load file  " + (work / "nomap.txt").string() + "."},
    };
    for (const Case& c : cases) {
        const EcoJobResult r = run(c.files);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.message, c.message);
    }
}

} // namespace

namespace {

// Looks names up in a table of entries of the form footprint~^library, without a file or a
// database.
TEST(FootprintMapTable, EntriesMatchWholeNames) {
    // DIP14 stands before dip1 so that a match by prefix would give DIP1 the wrong library. SO8
    // has one entry without the separator and one with nothing after it; TO92 has two, of which
    // the first must win.
    const std::vector<std::string> table = {"DIP14~^LIB_DIP14", "dip1~^LIB_DIP1", "SO8", "SO8~^", "TO92~^LIB_TO92_A",
                                            "TO92~^LIB_TO92_B"};
    // An empty library means no mapping. DIP is merely the start of two entries and finds nothing,
    // while to92 matches TO92 because letter case is ignored.
    const struct {
        const char* footprint;
        const char* library;
    } cases[] = {{"DIP1", "LIB_DIP1"}, {"DIP14", "LIB_DIP14"}, {"DIP", ""}, {"SO8", ""}, {"to92", "LIB_TO92_A"}};
    for (const auto& c : cases)
        EXPECT_EQ(ecoeditor::footprintFromMapTable(table, c.footprint), c.library) << c.footprint;
}

} // namespace

namespace {

TEST_F(EcoJobTest, TheFootprintMapTableIsReadFromItsFile) {
    // A map file made through BoardDb: one extended record of type 31, key 99, with the entries.
    const std::vector<std::string> entries = {"DIP14~^LIB_DIP14", "TO92~^TO92"};
    // The map file is a design file of its own, so the record is built in a separate database that
    // is active until it has been saved.
    CreateDatabase("MAPFILE");
    DbInit();
    // The offset of entry 2 is the end of a record with entries 0 and 1, so this is the exact size
    // for two names.
    std::vector<uint8_t> rec(size_t(boarddb::ExtNames::names.at(int32_t(entries.size()))), 0);
    boarddb::setField(rec.data(), boarddb::ExtRec::type, uint16_t(ecoeditor::MapRecordType));
    boarddb::setField(rec.data(), boarddb::ExtRec::length, uint16_t(rec.size()));
    boarddb::setField(rec.data(), boarddb::ExtRec::key, ecoeditor::MapRecordKey);
    boarddb::setField(rec.data(), boarddb::ExtNames::count, int32_t(entries.size()));
    // The record holds name ids, not text. NameCreate has to run while the map's database is
    // active, since that is the one saved with the record.
    for (size_t i = 0; i < entries.size(); ++i)
        boarddb::setField(rec.data(), boarddb::fieldAt<int32_t>(boarddb::ExtNames::names, int32_t(i)),
                          int32_t(NameCreate(entries[i].c_str())));
    PutExtendedRecord(rec.data());
    const std::string path = (work / "map.qel").string();
    ASSERT_EQ(DbSave(path.c_str(), DbSaveDesign), 1);
    // Removed from memory so that load() below has to get the table from the file.
    DeleteActiveDatabase();

    // The map is read while the working board is the active design, and it stays active.
    CreateDatabase("WORKING");
    DbInit();
    ecoeditor::FootprintMap map;
    ASSERT_TRUE(map.load(path));
    EXPECT_EQ(map.table(), entries);
    // Loading the map opens another design, so the name of the active one is read back to show
    // that the working board was made active again.
    char name[80] = {};
    GetActiveDatabaseName(name);
    EXPECT_STREQ(name, "WORKING");
    DeleteActiveDatabase();
}

} // namespace

namespace {

// The width of the net in the saved board, in its base units.
int32_t netWidthInBoard(const std::string& board, const char* net) {
    // Loads the saved board beside a database of its own and removes both before it returns.
    CreateDatabase("PROBE");
    DbInit();
    // Kept because DbLoad makes the loaded board the active one; the probe has to be selected
    // again before it can be deleted.
    const uint8_t probe = GetActiveDatabase();
    // Returned when the board cannot be loaded; a real width is not negative.
    int32_t width = -1;
    if (DbLoad(board.c_str(), DbLoadDesign) == 1) {
        uint8_t rec[boarddb::NetRec::size];
        NetGet(NetFind(net), rec);
        width = boarddb::getField(rec, boarddb::NetRec::width);
        DeleteActiveDatabase();
    }
    SetActiveDatabase(probe);
    DeleteActiveDatabase();
    return width;
}

// Merges the same netlist in two resolutions and expects the same net width in both saved boards.
TEST_F(EcoJobTest, ANetlistInOtherBaseUnitsIsScaledToTheBoards) {
    const std::string same = netlist("same");
    // Only the unit lines change: USER doubles from 60 to 120 and INCH halves from 1/60000 to
    // 1/120000. Without scaling, a width of 1200 base units in the first file would arrive as 2400
    // from the second.
    const std::string finer =
        netlist("finer", {{"*USER 60\n*INCH 0.00001666666666666667", "*USER 120\n*INCH 0.000008333333333333333"}});
    // The second name differs between the two runs, so the second job does not overwrite the
    // report of the first.
    ASSERT_EQ(run({boardA(), (work / "same").string(), same, (work / "same.qel").string(), ""}).result, 1);
    ASSERT_EQ(run({boardA(), (work / "finer").string(), finer, (work / "finer.qel").string(), ""}).result, 1);
    const int32_t width = netWidthInBoard((work / "same.qel").string(), "VCC");
    // Rules out -1 from a board that did not load, which would otherwise make the two widths
    // equal.
    EXPECT_GT(width, 0);
    EXPECT_EQ(netWidthInBoard((work / "finer.qel").string(), "VCC"), width);
}

} // namespace

namespace {

// A binary netlist of the design header and the given names and record, written with
// AsciiXchg's record stream.
void writeCraftedNetlist(const std::string& path, size_t names, boarddb::DbRecordKind kind, size_t recordSize) {
    // The database serves to supply a valid design header through DbGet; the netlist itself is put
    // together record by record.
    CreateDatabase("CRAFT");
    DbInit();
    DbRec header{};
    DbGet(&header);
    // No layer records are written to the stream, so the header must not announce any.
    header.layerCount = 0;
    asciixchg::RecordStream stream;
    stream.header();
    stream.record(boarddb::DbRecordKind::Db, &header);
    for (size_t i = 0; i < names; ++i)
        stream.name("N" + std::to_string(i));
    // record() gets a pointer without a length, so the buffer has to be as large as the kind
    // requires; the caller passes the matching size.
    std::vector<uint8_t> rec(recordSize, 0);
    stream.record(kind, rec.data());
    stream.end();
    EXPECT_TRUE(asciixchg::saveBinaryNetlist(path, stream).ok);
    DeleteActiveDatabase();
}

// Names stand before the record that uses them, and each kind expects a fixed number: 4 for a
// component, 1 for a net. The cases give one too many, one too few, and 6404, one above the limit
// of 6403 waiting names.
TEST_F(EcoJobTest, NameCountsThatDoNotFitFailTheJobAndLeaveBoardA) {
    const struct {
        size_t names;
        boarddb::DbRecordKind kind;
        size_t size;
        const char* line;
    } cases[] = {
        {5, boarddb::DbRecordKind::Comp, boarddb::CompRec::size, "ERROR: FILE-B component record with 5 names, expected 4\n"},
        {0, boarddb::DbRecordKind::Net, boarddb::NetRec::size, "ERROR: FILE-B net record with 0 names, expected 1\n"},
        {6404, boarddb::DbRecordKind::Net, boarddb::NetRec::size, "ERROR: FILE-B has more than 6403 names before one record\n"},
    };
    const std::string before = readFile(boardA());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string mnl = (work / "crafted.mnl").string();
        writeCraftedNetlist(mnl, c.names, c.kind, c.size);
        const EcoJobResult r = run({boardA(), "&FILE", mnl, (work / "out.qel").string(), ""});
        EXPECT_EQ(r.result, 0);
        // The exact line is looked for, so the job has to fail for the name count and not for the
        // otherwise blank record.
        EXPECT_NE(readFile(r.errorPath).find(c.line), std::string::npos) << readFile(r.errorPath);
        EXPECT_EQ(readFile(boardA()), before);
        EXPECT_FALSE(fs::exists(work / "out.qel"));
    }
}

} // namespace

namespace {

// In this mode the fourth file name receives the list of footprints instead of a board, and
// unresolved footprints do not make the job fail.
TEST_F(EcoJobTest, FootprintListModeListsTheUnresolvedAndWritesNoBoard) {
    const std::string mnl = netlist("list", {{"\"CK05\"", "\"CK99\""}});
    const std::string before = readFile(boardA());
    // Built here because run() does not set footprintList.
    ecoeditor::EcoSwitches sw;
    sw.batch = true;
    sw.footprintList = true;
    const EcoJobResult r =
        ecoeditor::runEcoJob({boardA(), "&FILE", mnl, (work / "unresolved.txt").string(), ""}, sw);
    EXPECT_EQ(r.result, 1);
    // The template is not loaded in this mode, so every footprint is unresolved: each name once,
    // with its package's pin count.
    EXPECT_EQ(readFile(work / "unresolved.txt"), "RES400 2\nTO92 3\nCK99 2\n");
    EXPECT_EQ(readFile(boardA()), before);
    // The iterator does not enter subfolders, so board A in boards/ is not met; a .qel found here
    // could only have been written by the job.
    for (const auto& entry : fs::directory_iterator(work.path()))
        EXPECT_NE(entry.path().extension(), ".qel") << entry.path();
}

} // namespace
