// The footprint library index: a footprint that board A lacks comes from the first library of
// the INI section LIBRARY that holds it, and a too-long entry is a warning, not an error.
#include "ecoeditor/eco_job.h"

#include "library_index.h"

#include "asciixchg/ascii_job.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/sym_rec.h"
#include "eco_test_support.h"
#include "toolshell/tool_shell.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using tsn::test::readFile;

// The x of the footprint's second pad in the active design, 0 when it is missing.
int32_t secondPadX(const char* footprint) {
    // SymFind gives 0 for an unknown name. The tests use the pad's x as a mark that tells which
    // library a footprint came from.
    const int32_t id = SymFind(footprint);
    if (id <= 0)
        return 0;
    // A footprint record varies in length with its pads, so the buffer has the size of the largest
    // one.
    std::vector<uint8_t> fp(size_t{boarddb::SymRec::bufferSize});
    SymGet(id, fp.data());
    return boarddb::getField(boarddb::element(fp.data(), boarddb::SymRec::pads, 1), boarddb::SymPad::x);
}

// Makes boards and libraries from the template, each in the test's own folder. A library here is
// an ordinary design file saved under another extension.
class LibraryIndexTest : public ::testing::Test {
protected:
    LibraryIndexTest() {
        ecotest::bindHeadlessToolShell();
    }

    // The template saved under `path` after `change` ran on it.
    template <class Change> void templateCopy(const fs::path& path, Change change) {
        // The change is applied to the design in memory and saved under the new path, so the
        // template file itself is not written. The design is deleted afterwards, which lets the
        // next copy start from the unchanged template.
        ASSERT_EQ(DbLoad(ECO_TEMPLATE, DbLoadDesign), 1);
        change();
        ASSERT_EQ(DbSave(path.string().c_str(), DbSaveDesign), 1);
        DeleteActiveDatabase();
    }

    // A library whose CK05 has its second pad at x.
    void libraryWithCk05At(const fs::path& path, int32_t x) {
        templateCopy(path, [&] {
            const int32_t id = SymFind("CK05");
            ASSERT_GT(id, 0);
            std::vector<uint8_t> fp(size_t{boarddb::SymRec::bufferSize});
            SymGet(id, fp.data());
            // One coordinate differs and the rest of the footprint is written back as read, so
            // libraries made this way can be told apart by this x alone.
            boarddb::setField(boarddb::element(fp.data(), boarddb::SymRec::pads, 1), boarddb::SymPad::x, x);
            SymPut(id, fp.data());
        });
    }

    tsn::test::TempDir work{"ecoeditor-libs-"};
};

TEST_F(LibraryIndexTest, AFootprintComesFromTheFirstLibraryThatHoldsIt) {
    // zeta is listed before alpha in the INI section, against the alphabet. A result of 7777
    // therefore shows that list order decides; sorting by name would give 8888.
    libraryWithCk05At(work / "zeta.llb", 7777);
    libraryWithCk05At(work / "alpha.llb", 8888);
    // The footprint has to be absent from board A, or the job would have no reason to turn to a
    // library.
    templateCopy(work / "board.qel", [] {
        SymDelete(SymFind("CK05"));
        ASSERT_EQ(SymFind("CK05"), 0);
    });
    const auto mnl = asciixchg::convertAsciiNetlist(
        {(tsn::test::projectDir() / "examples/amplifier/amplifier.asc").string(), (work / "amp.mnl").string(), ""});
    ASSERT_EQ(mnl.result, 1);

    // A key of 260 characters triggers the warning, and the entry after it names a file that does
    // not exist. Neither may keep the job from reaching the two real libraries.
    const std::string longKey(260, 'k');
    const ecotest::TestHome home(work / "home", "[LIBRARY]\n" + longKey + "=" + (work / "nowhere.llb").string() +
                                                  "\nmissing=nowhere.llb\nzeta=" + (work / "zeta.llb").string() +
                                                  "\nalpha=" + (work / "alpha.llb").string() + "\n");
    ecoeditor::EcoSwitches sw;
    sw.batch = true;
    const auto r = ecoeditor::runEcoJob(
        {(work / "board.qel").string(), "&FILE", (work / "amp.mnl").string(), (work / "out.qel").string(), ""}, sw);
    ASSERT_EQ(r.result, 1) << readFile(r.errorPath);
    // The warning appears in both files but is not counted, so the board is still saved.
    EXPECT_EQ(r.errors, 0);
    const std::string warning =
        "***WARNING***, the path to this library is too long and cannot be used reliably:\n " + longKey + "\n";
    EXPECT_NE(readFile(r.reportPath).find(warning), std::string::npos);
    EXPECT_NE(readFile(r.errorPath).find(warning), std::string::npos);
    EXPECT_NE(readFile(r.reportPath).find("Adding footprint CK05\n"), std::string::npos);

    ASSERT_EQ(DbLoad((work / "out.qel").string().c_str(), DbLoadDesign), 1);
    EXPECT_EQ(secondPadX("CK05"), 7777);
    DeleteActiveDatabase();
}

// Tests the index without a job: two.llb keeps the template's footprints, one.llb has a changed
// CK05, and both hold RES400.
TEST_F(LibraryIndexTest, FindsNamesInAnyLetterCaseInListOrder) {
    libraryWithCk05At(work / "one.llb", 1);
    templateCopy(work / "two.llb", [] {});
    ASSERT_EQ(DbLoad(ECO_TEMPLATE, DbLoadDesign), 1);
    // build() has to open the libraries, so the active design is noted here and must be the same
    // afterwards.
    const uint8_t design = GetActiveDatabase();
    ecoeditor::EcoReport report;
    ecoeditor::LibraryIndex index;
    index.build({{"two", (work / "two.llb").string()}, {"one", (work / "one.llb").string()}, {"gone", "gone.llb"}},
                report);
    // The missing gone.llb is left out and the others keep the order of the list, not that in
    // which they were made.
    EXPECT_EQ(index.files(), (std::vector<std::string>{(work / "two.llb").string(), (work / "one.llb").string()}));
    EXPECT_EQ(index.find("ck05"), (work / "two.llb").string());
    EXPECT_EQ(index.find("RES400"), (work / "two.llb").string());
    // The start of a name is not a match: CK0 does not find CK05.
    EXPECT_EQ(index.find("CK0"), "");
    EXPECT_EQ(report.errors(), 0);
    // A library that cannot be opened is passed over without a line in the report.
    EXPECT_EQ(report.reportText(), "");
    EXPECT_EQ(GetActiveDatabase(), design);
    DeleteActiveDatabase();
}

} // namespace
