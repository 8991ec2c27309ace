// The backward ECO translator on a design held in memory: what is applied and what is listed
// for manual work, the results report, the board-link record that keeps a change from being
// offered twice, the preview's answers, and damaged files.
#include "capture/backannotate/backward_eco_translator.h"
#include "capture/design_document.h"
#include "capture/message_log.h"
#include "capture/rev_record.h"
#include "capture/target_attr.h"
#include "capture/zfile.h"
#include "item_fixture.h"
#include "tsn_test/support.h"
#include "xref_fixture.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

// Runs backward ECO records through the "wendaro" translator and checks what reaches the design,
// the report and the revision record. run() puts the backward header in front of the records,
// writes them to board.eco and runs the holder on that file. The design's path lies in the
// temporary directory, so the report appears there as design.blg. Runs within one test share the
// design and the directory, so a later run sees the revision record and report of an earlier one.
// The preview callback and the message box sink outlive a test, so TearDown resets both.
class BackwardEco : public ::testing::Test {
protected:
    void SetUp() override {
        xrf = test::addFixtureXref(fx.sch);
        ASSERT_NE(xrf, nullptr);
        fx.sch.filePath = (dir / "design.sch").string();
        boxes = platform::setMessageBoxSink(
            [](const platform::MessageBoxRequest&) { return platform::MbResult::Ok; });
    }
    void TearDown() override {
        platform::setMessageBoxSink(boxes);
        setEcoPreview(nullptr);
    }
    int run(const std::string& records, int* regenerate = nullptr) {
        const auto path = dir / "board.eco";
        tsn::test::writeFile(path, "*Ferrisol backwardECO\n" + records);
        zfile file(path.string(), "r");
        return ecoTranslatorHolder(fx.sch, &file, "wendaro").run(regenerate);
    }
    std::vector<std::string> targets() const { return test::targetTexts(fx.sch); }
    // A report that was not written reads as an empty text, which is how the tests check that a
    // run left none.
    std::string report() const { return tsn::test::tryReadFile(dir / "design.blg").value_or(""); }

    test::itemFixture fx;
    xrfFile* xrf = nullptr;
    tsn::test::TempDir dir{"capture-backward-eco-"};
    platform::MessageBoxSink boxes;
};

// The time 100 on the group and its records is what the revision record holds after a run. Of
// these changes only the rename is applied automatically.
const char* const kGroup = "\n*ECOgroupheader 100\n0\n"
                           "*refrename 100\nR1 R7\n"
                           "*pinswap 100\nU1.1 U2.4\n"       // across parts: by hand
                           "*delcomp 100\nU9\n"              // deletions: by hand
                           "*addattrtocomp 100\nU9 TOL=1%\n" // names nothing the schematic holds
                           "*addnet 100\nN5\n";

TEST_F(BackwardEco, AppliesWhatItCanListsTheRestAndRemembersTheRun) {
    // Starts at -1, so the 0 expected below shows that the run stored an answer.
    int regenerate = -1;
    EXPECT_EQ(run(kGroup, &regenerate), 0);
    EXPECT_EQ(regenerate, 0); // changes are left for manual work
    const auto t = targets();
    EXPECT_NE(std::find(t.begin(), t.end(), "1;4:|PKGREF=R7"), t.end()) << testing::PrintToString(t);
    const std::string r = report();
    EXPECT_EQ(r.rfind("*Ferrisol Backward ECO Report\n", 0), 0u) << r;
    EXPECT_NE(r.find("Beginning of automatic changes.\n        Rename component with ref R1 to R7.\n"),
              std::string::npos)
        << r;
    for (const char* manual : {"Delete component with ref U9.", "Swap pin U1.1 and U2.4.",
                               "Add the attribute TOL=1% to the component with ref U9.", "Add a net N5."})
        EXPECT_NE(r.find(manual), std::string::npos) << manual << "\n" << r;
    // The record is found under the upper-case name although run() passes the format in lower
    // case.
    const revRecord* link = fx.sch.revisions.find('b', "WENDARO");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->secondTime, 100);
    EXPECT_TRUE(fx.sch.isModified());

    // The same file again: its group is older than the last run and nothing is offered.
    EXPECT_EQ(run(kGroup), ecomsg::nothingFound);
    // The refused second run leaves the first run's report as it was and does not replace it with
    // an empty one.
    EXPECT_EQ(report(), r);
}

TEST_F(BackwardEco, EverythingAutomaticAsksForANewNetlist) {
    int regenerate = 0;
    // The first record finds R1 although it is written r1. The second already uses the new name
    // R3, so it depends on the rename before it; both end up on key 1;4:. With nothing left for
    // manual work, a new netlist is asked for.
    EXPECT_EQ(run("*refrename 100\nr1 R3\n*changecompattrval 100\nR3 VALUE=10K\n", &regenerate), 0);
    EXPECT_EQ(regenerate, 1);
    const auto t = targets();
    EXPECT_NE(std::find(t.begin(), t.end(), "1;4:|VALUE=10K"), t.end()) << testing::PrintToString(t);
}

TEST_F(BackwardEco, PreviewAnswers) {
    setEcoPreview([](frsimECOReader&, std::vector<ecoObj*>&) { return ecoPreviewAnswer::cancelled; });
    EXPECT_EQ(run(kGroup), ecomsg::nothingFound);
    EXPECT_TRUE(targets().empty());
    EXPECT_EQ(report(), "");
    // A cancelled run must leave no record. Otherwise the same group would count as already
    // handled, and the next run in this test would return nothingFound.
    EXPECT_EQ(fx.sch.revisions.find('b', "WENDARO"), nullptr);

    // The rename deselected in the preview's lists is discarded, not applied.
    setEcoPreview(previewWithList([](ecoPreviewList& list) {
        // The list holds only the swap and the rename, with the swap first although the file has
        // the rename first. Index 1 below is therefore the rename.
        EXPECT_EQ(
            list.texts(ecoPreviewList::changes),
            (std::vector<std::string>{"Swap pin U1.1 and U2.4.", "Rename component with ref R1 to R7."}));
        list.select(ecoPreviewList::changes, 1, false);
        return 1;
    }));
    // The run still succeeds with its only automatic change deselected: it returns 0 and writes a
    // report, unlike a cancelled preview.
    EXPECT_EQ(run(kGroup), 0);
    EXPECT_TRUE(targets().empty());
    EXPECT_NE(report().find("Beginning of discarded changes.\n        Rename component with ref R1 to R7.\n"),
              std::string::npos)
        << report();
}

TEST_F(BackwardEco, ThePreviewDialogDeselectsARename) {
    scriptedDialogHost dialogs;
    dialogHost* old = setDialogHost(&dialogs);
    useEcoPreviewDialog();
    // The script stands in for the user and has to be queued before the run, because the dialog is
    // opened from inside it.
    dialogs.push([](dialog& d) {
        EXPECT_EQ(d.title(), "Back Annotate Preview");
        EXPECT_EQ(
            d.controls().at(ecodlg::changeList).items,
            (std::vector<std::string>{"Swap pin U1.1 and U2.4.", "Rename component with ref R1 to R7."}));
        d.listSetSelected(ecodlg::changeList, 1, false);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(run(kGroup), 0);
    // The checks inside the script run only if the dialog is shown, so this count keeps them from
    // being skipped unnoticed.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(targets().empty());
    EXPECT_NE(report().find("Beginning of discarded changes.\n        Rename component with ref R1 to R7.\n"),
              std::string::npos)
        << report();
    // The scripted host is a local object, so the earlier host has to be back in place before the
    // test ends.
    setDialogHost(old);
}

// Discarding everything counts as a finished run: it returns 0, writes a report and stores the
// revision record. Cancelling does none of these.
TEST_F(BackwardEco, DiscardAllRecordsTheRunAndChangesNothing) {
    setEcoPreview([](frsimECOReader&, std::vector<ecoObj*>&) { return ecoPreviewAnswer::discardAll; });
    EXPECT_EQ(run(kGroup), 0);
    EXPECT_TRUE(targets().empty());
    EXPECT_NE(report().find("Beginning of discarded changes."), std::string::npos);
    EXPECT_NE(fx.sch.revisions.find('b', "WENDARO"), nullptr);
}

TEST_F(BackwardEco, DamagedFilesChangeNothing) {
    // The first three texts open with a valid rename of R1. That no target is recorded for it
    // shows that damage further on in a file also holds back the good records before it.
    const struct {
        const char* what;
        std::string text;
        int result;
    } cases[] = {
        {"cut in a record", "*refrename 100\nR1 R7\n*pinswap 100\nU1.1\n", ecoerr::noNewRef},
        {"cut after a keyword", "*refrename 100\nR1 R7\n*delcomp 100\n", ecoerr::noRef},
        {"unknown record", "*refrename 100\nR1 R7\n*frobnicate 100\nX\n", ecoerr::invalidCommand},
        {"overlong name", "*refrename 100\nR1 " + std::string(120, 'R') + "\n", ecoerr::nameTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.text), c.result);
        EXPECT_TRUE(targets().empty());
        EXPECT_EQ(report(), "");
        EXPECT_FALSE(fx.sch.getMessageLog()->records.empty());
        // Emptied so that the next case has to produce a message of its own.
        fx.sch.getMessageLog()->records.clear();
    }
    // A forward file is not a backward one.
    const auto path = dir / "board.eco";
    // Written directly because run() would put the backward header in front. The wrong header
    // gives the general syntaxError, not one of the ecoerr codes used for damaged records.
    tsn::test::writeFile(path, "*Ferrisol forwardECO\n*refrename 100\nR1 R7\n");
    zfile file(path.string(), "r");
    EXPECT_EQ(ecoTranslatorHolder(fx.sch, &file, "WENDARO").run(nullptr), ecomsg::syntaxError);
    EXPECT_TRUE(targets().empty());
}

} // namespace
} // namespace capture
