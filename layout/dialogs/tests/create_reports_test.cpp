// "Create Reports": the boxes and the custom list choose the REPORTS entries that run; saved
// with default names in the design's folder the files are there afterwards; the folder browser
// is offered only for default names outside the design's folder; Cancel runs nothing.
#include "dialogs_fixture.h"

#include "pcb/dialogs/create_reports.h"
#include "pcb/reports/report_framework.h"

#include <filesystem>

namespace {

using namespace pcb::dialogs;
namespace fs = std::filesystem;

class CreateReportsTest : public dialogstest::BoardFixture {
protected:
    // The board is opened by the base SetUp first, because dir and board() are used here. The base
    // points the program ini at dir / NimbPCB.ini without writing a file there itself, so this
    // copy supplies one.
    void SetUp() override {
        BoardFixture::SetUp();
        fs::copy_file(tsn::test::projectDir() / "data/Tessarine/1.1/NimbPCB.ini", dir / "NimbPCB.ini",
                      fs::copy_options::overwrite_existing);
        pcb::reports::setReportDesignPath(board().string());
        // The settings live outside the fixture, so a folder chosen by one test would still be set
        // in the next without this reset.
        pcb::reports::reportSettings() = {};
    }
    void TearDown() override {
        pcb::reports::setReportDesignPath({});
        BoardFixture::TearDown();
    }
    ScriptedLayoutDialogHost host;
};

TEST_F(CreateReportsTest, TheChosenReportsAreWrittenBesideTheDesign) {
    host.scripts.push_back([](LayoutDialog& d) { return press(d, IdCancel); });
    // A cancelled dialog gives -1, which stays distinct from a run count; the second run below
    // gives 2 for its two boxes.
    EXPECT_EQ(RunCreateReports(host), -1);
    host.scripts.push_back([](LayoutDialog& d) {
        auto& dialog = static_cast<CCreateReportsDlg&>(d);
        TableModel& custom = *dialog.table(CrCustom);
        EXPECT_GE(custom.rowCount(), 1);
        EXPECT_EQ(custom.cell(0, 0).rfind("Pick and Place", 0), 0u) << custom.cell(0, 0);
        EXPECT_FALSE(d.controls.enabled(CrBrowse));
        click(d, standardReportControls()[0]); // Parts
        click(d, standardReportControls()[15]); // Statistics
        click(d, CrSaveToFile, {CrView, CrSaveToFile});
        // Browse goes from off to on with this click and off again with the next: a folder can be
        // picked only while default names are used away from the design.
        click(d, CrDefaultNames);
        EXPECT_TRUE(d.controls.enabled(CrBrowse)) << "default names outside the design's folder";
        click(d, CrDesignFolder);
        EXPECT_FALSE(d.controls.enabled(CrBrowse));
        return press(d, IdOk);
    });
    EXPECT_EQ(RunCreateReports(host), 2);
    const auto& written = pcb::reports::reportRunLog().written;
    ASSERT_EQ(written.size(), 2u);
    for (const std::string& file : written) {
        EXPECT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(fs::path(file).parent_path(), board().parent_path()) << "beside the design";
    }
    // The first file written belongs to the first box clicked, control 0.
    EXPECT_NE(tsn::test::readFile(written[0]).find("R1"), std::string::npos) << "the parts report lists R1";
}

TEST_F(CreateReportsTest, TheBrowsedFolderBecomesTheReportFolder) {
    // This is the host's answer to the folder browser; the test does not create the folder.
    host.folders = {(dir / "out").string()};
    host.scripts.push_back([](LayoutDialog& d) {
        click(d, CrSaveToFile, {CrView, CrSaveToFile});
        click(d, CrDefaultNames);
        press(d, CrBrowse);
        return press(d, IdCancel);
    });
    RunCreateReports(host);
    // The browsed folder is kept although the dialog was then cancelled.
    EXPECT_EQ(pcb::reports::reportSettings().folder, (dir / "out").string());
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].rfind("Select the folder", 0), 0u);
}

} // namespace
