// Version-7 netlists: a netlist rewritten in the old record format (by a script that knows only
// the byte layouts) reads into the same store as its current twin, and damaged copies fail the
// job with an error line while board A stays as it was.
#include "ecoeditor/eco_job.h"

#include "eco_steps.h"

#include "asciixchg/ascii_job.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/file_rec.h"
#include "boarddb/libraries.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_files.h"
#include "eco_test_support.h"
#include "toolshell/tool_shell.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace fs = std::filesystem;
using tsn::test::readFile;

// Each test gets its own temporary folder with a copy of the template as board A and the amplifier
// netlist in the current format. The current netlist is the input that rewritten() hands to the
// script, so it has to exist before a test body runs.
class V7NetlistTest : public ::testing::Test {
protected:
    V7NetlistTest() {
        ecotest::bindHeadlessToolShell();
        fs::create_directories(work / "boards");
        fs::copy_file(ECO_TEMPLATE, work / "boards" / "board.qel");
        const std::string asc = (tsn::test::projectDir() / "examples/amplifier/amplifier.asc").string();
        const auto r = asciixchg::convertAsciiNetlist({asc, (work / "amplifier.mnl").string(), ""});
        // An ASSERT cannot be used in a constructor, so a failed conversion is recorded here and
        // the test body still runs.
        EXPECT_EQ(r.result, 1);
    }

    // The amplifier's netlist through the script, with its arguments; the new file's path.
    std::string rewritten(const std::string& name, std::vector<std::string> args) {
        // The script's positional arguments are the input netlist, then the file to write; the
        // switches follow them.
        std::vector<std::string> argv = {tsn::test::pythonProgram(),
                                         (tsn::test::sourceDir() / "v7_netlist.py").string(),
                                         (work / "amplifier.mnl").string(), (work / name).string()};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto r = tsn::test::runTool(argv);
        // The function returns a string, which rules out ASSERT; the script's output is shown when
        // its exit code is not 0.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return (work / name).string();
    }

    // File B read into a store over the working copy of board A (left active).
    ecoeditor::EcoJobState readIntoStore(const std::string& netlist) {
        // Needs a loaded design: the caller makes board A active first. DbOpenFile comes before
        // EcoReadFileB because the reader is given the job but no path or handle.
        ecoeditor::EcoJobState job;
        job.sw.batch = true;
        EXPECT_EQ(DbOpenFile(netlist.c_str(), 'r'), 1);
        EXPECT_EQ(ecoeditor::EcoReadFileB(job), 1) << job.report.errorText();
        return job;
    }

    std::string boardA() const { return (work / "boards" / "board.qel").string(); }

    // Built before the constructor body, which already creates folders and files in it.
    tsn::test::TempDir work{"ecoeditor-v7-"};
};

// Reads both twins over the same loaded board A, then compares the two stores part by part: `a`
// comes from the current file, `b` from the version-7 one.
TEST_F(V7NetlistTest, ReadsIntoTheSameStoreAsItsCurrentTwin) {
    const std::string current = rewritten("current.mnl", {"--current", "--extra"});
    // Both multipliers must lead to the store that the current twin gives, so `current` is made
    // once and `old` anew in each pass.
    for (const char* multiplier : {"0", "30"}) {
        SCOPED_TRACE(multiplier);
        const std::string old = rewritten("old.mnl", {"--extra", "--multiplier", multiplier});
        ASSERT_EQ(DbLoad(boardA().c_str(), DbLoadDesign), 1);
        // The design header is taken before and after the two reads: reading a version-7 file must
        // not change the version of the active board.
        DbRec before{};
        DbGet(&before);
        const ecoeditor::EcoJobState a = readIntoStore(current);
        const ecoeditor::EcoJobState b = readIntoStore(old);
        DbRec after{};
        DbGet(&after);
        EXPECT_EQ(after.versionMajor, before.versionMajor);
        EXPECT_EQ(after.versionMinor, before.versionMinor);

        EXPECT_EQ(b.b.footprints, a.b.footprints);
        EXPECT_EQ(b.b.packages, a.b.packages);
        EXPECT_EQ(b.b.nets, a.b.nets);
        EXPECT_EQ(b.b.obstacles, a.b.obstacles);
        EXPECT_EQ(b.b.attributes, a.b.attributes);
        // The sizes are asserted because the loop indexes both lists with the same i.
        ASSERT_EQ(b.b.components.size(), a.b.components.size());
        for (size_t i = 0; i < a.b.components.size(); ++i) {
            EXPECT_EQ(b.b.components[i].rec, a.b.components[i].rec) << i;
            EXPECT_EQ(b.b.components[i].footprintName, a.b.components[i].footprintName) << i;
        }
        ASSERT_EQ(b.b.connections.size(), a.b.connections.size());
        EXPECT_EQ(b.b.fullConnections, a.b.fullConnections);

        // The routed connection the script added: 10 and 20 mil on layers 1 and 2.
        const auto& routed = b.b.fullConnections.back();
        // element() works on raw bytes, so an empty record has to end the test before a corner is
        // looked up.
        ASSERT_FALSE(routed.empty());
        // Elements count from 0, so index 1 is the second corner. Its width of 20 mil is 20 * 60 =
        // 1200 base units.
        const uint8_t* second = boarddb::element(routed.data(), boarddb::ConnRec::corners, 1);
        EXPECT_EQ(boarddb::getField(second, boarddb::ConnCorner::width), 20 * 60);
        EXPECT_EQ(boarddb::getField(second, boarddb::ConnCorner::layer), 2);
        // The last obstacle of the store: a clearance of 5 * 60 = 300 base units, and an arc
        // direction flag on its second corner that must survive the conversion.
        const auto& obstacle = b.b.obstacles.back();
        EXPECT_EQ(boarddb::getField(obstacle.data(), boarddb::ObsRec::clearance), 5 * 60);
        EXPECT_EQ(boarddb::getField(boarddb::element(obstacle.data(), boarddb::ObsRec::corners, 1),
                                    boarddb::ObsCorner::flags),
                  boarddb::ObsCornerCounterClockwise);
        // Drops this pass's board A so that the next multiplier starts from a freshly loaded one.
        DeleteActiveDatabase();
    }
}

// Runs the whole job on an old netlist. The saved board must carry the current design version, not
// that of file B.
TEST_F(V7NetlistTest, MergesAndSavesACurrentBoard) {
    const std::string old = rewritten("old.mnl", {});
    ecoeditor::EcoSwitches sw;
    sw.batch = true;
    const auto r = ecoeditor::runEcoJob({boardA(), "&FILE", old, (work / "out.qel").string(), ""}, sw);
    ASSERT_EQ(r.result, 1) << readFile(r.errorPath);
    // Shows that components of the old netlist reached the merge; a job that skipped them could
    // also end with result 1.
    EXPECT_NE(readFile(r.reportPath).find("Adding component"), std::string::npos);
    int16_t major = 0, minor = 0;
    ASSERT_EQ(DbLoadVersion((work / "out.qel").string().c_str(), &major, &minor), 1);
    EXPECT_EQ(major, boarddb::DesignVersionMajor);
    EXPECT_EQ(minor, boarddb::DesignVersionMinor);
}

// The records of a record file: (offset of the prefix, kind, length).
struct V7FileRecord {
    size_t at;
    int16_t kind;
    // Counts the payload alone, without the four bytes of the prefix.
    uint16_t length;
};

// Steps from prefix to prefix: a record at 0 with length 10 puts the next one at 14. A tail
// shorter than a prefix ends the walk; whether the last payload is complete is not checked.
std::vector<V7FileRecord> v7FileRecords(const std::string& bytes) {
    std::vector<V7FileRecord> out;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        const V7FileRecord r{at, tsn::test::getI16(bytes.data(), at), tsn::test::getU16(bytes.data(), at + 2)};
        out.push_back(r);
        at += 4 + r.length;
    }
    return out;
}

// Builds four damaged files from one good one, each with a single defect, and runs the full job on
// each.
TEST_F(V7NetlistTest, DamagedCopiesFailTheJobAndLeaveBoardAAsItWas) {
    const std::string good = readFile(rewritten("old.mnl", {"--extra"}));
    const auto records = v7FileRecords(good);
    // Returns a copy of the first record of the kind. When there is none the test is marked failed
    // and goes on with a record of zeros.
    auto first = [&](int16_t kind) {
        for (const V7FileRecord& r : records)
            if (r.kind == kind)
                return r;
        ADD_FAILURE() << "no record of kind " << kind;
        return V7FileRecord{};
    };
    const V7FileRecord sym = first(8), conn = first(12);
    // The last record of kind 12 is the routed connection that --extra adds; the first one,
    // `conn`, is a pin reference. If the script wrote them in another order, the two connection
    // cases would damage the wrong records.
    const V7FileRecord routed = [&] {
        V7FileRecord last{};
        for (const V7FileRecord& r : records)
            if (r.kind == 12)
                last = r;
        return last;
    }();

    struct Case {
        const char* what;
        std::string bytes;
        const char* line;
    };
    std::vector<Case> cases;
    // Keeps the prefix and half the payload, so the prefix promises more bytes than the file has.
    // With a record at 100 of length 200, the file ends after byte 204.
    cases.push_back({"cut inside a footprint", good.substr(0, sym.at + 4 + sym.length / 2), "ERROR: "});
    {
        std::string b = good; // a pad more than the record holds
        // The pad count is at byte 8 of the payload. It goes up by one while the length in the
        // prefix stays, so the two disagree.
        tsn::test::putU16(b.data(), sym.at + 4 + 8, uint16_t(tsn::test::getU16(b.data(), sym.at + 4 + 8) + 1));
        cases.push_back({"footprint longer than its record", b, "ERROR: Cannot read FILE-B"});
    }
    {
        // A routed connection of 1001 twelve-byte corners: a length that matches, but more corners
        // than a current connection holds.
        std::string b = good.substr(0, routed.at);
        // The size is 36 + 12 * 1001 = 12048 bytes, which still fits the 16-bit length of the
        // prefix. The length is therefore consistent and the corner count is what must be refused.
        std::string rec(size_t(36 + 12 * 1001), '\0');
        // The fixed part comes from the real record and the corners stay zero; the count at byte
        // 34 is then overwritten.
        std::memcpy(rec.data(), good.data() + routed.at + 4, 36);
        tsn::test::putU16(rec.data(), 34, 1001);
        std::string prefix(4, '\0');
        tsn::test::putU16(prefix.data(), 0, 12);
        tsn::test::putU16(prefix.data(), 2, uint16_t(rec.size()));
        // The rest of the file follows unchanged, so the replaced record is the sole difference.
        b += prefix + rec + good.substr(routed.at + 4 + routed.length);
        cases.push_back({"too many corners", b, "ERROR: FILE-B holds a version-7 connection with 1001 corners\n"});
    }
    {
        std::string b = good; // a pin reference whose corner count runs past its record
        tsn::test::putU16(b.data(), conn.at + 4 + 34, 3);
        cases.push_back({"pin reference with corners it lacks", b, "ERROR: Cannot read FILE-B"});
    }

    const std::string before = readFile(boardA());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tsn::test::writeFile(work / "damaged.mnl", c.bytes);
        ecoeditor::EcoSwitches sw;
        sw.batch = true;
        const auto r = ecoeditor::runEcoJob(
            {boardA(), "&FILE", (work / "damaged.mnl").string(), (work / "out.qel").string(), ""}, sw);
        EXPECT_EQ(r.result, 0);
        // A lower bound, because one damaged record may lead to more than one error line.
        EXPECT_GE(r.errors, 1);
        EXPECT_NE(readFile(r.errorPath).find(c.line), std::string::npos) << readFile(r.errorPath);
        EXPECT_EQ(readFile(boardA()), before);
        // The cases share one output name, so a board written by any of them would be noticed
        // here.
        EXPECT_FALSE(fs::exists(work / "out.qel"));
    }
}

} // namespace
