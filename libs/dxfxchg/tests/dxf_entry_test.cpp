// The two exports as a caller uses them: support files found in the current folder, a silent
// import, the dialogs answered by a host, and the run's log left in the current folder.
#include "dxfxchg/dxfxchg.h"

#include "dxf_entry.h"
#include "dxf_fixture.h"
#include "dxf_runtime.h"

#include "boarddb/database.h"
#include "boarddb/obs_rec.h"

#include "tsn_test/support.h"


namespace {

using namespace dxftest;
namespace fs = std::filesystem;

// A host that presses the default button of every dialog, after setting its fields.
class PressingHost : public dxfxchg::HeadlessDxfHost {
public:
    std::string dxfFile, outputFile;
    bool runDialog(dxfxchg::CdxfqelDialog& d) override {
        d.dxfFile = dxfFile;
        return true;
    }
    bool runDialog(dxfxchg::CqeldxfDialog& d) override {
        d.outputFile = outputFile;
        return true;
    }
};

class DxfEntryTest : public DxfDesignTest {};

TEST_F(DxfEntryTest, TheExportsFindTheirSupportFilesAndReportWhatHappened) {
    addObstacle(boarddb::ObsKindBoardOutline, 0, {{60000, 60000}, {120000, 60000}, {120000, 120000}, {60000, 60000}});
    tsn::test::TempDir dir("dxf-entry-", true);
    fs::copy_file(mappingFile(), dir.path() / "qeldxf.ini");
    writeTechnology(dir.path());
    fs::rename(dir.path() / "tech.tch", dir.path() / "default.tch");
    PressingHost host;
    dxfxchg::SetDxfDialogHost(&host);
    // The export dialog writes the drawing and shows the log.
    host.outputFile = (dir.path() / "board.dxf").string();
    QEL2DXF("board");
    EXPECT_TRUE(fs::exists(dir.path() / "board.dxf")) << host.lastLog;
    EXPECT_NE(host.lastLog.find("Translate time"), std::string::npos);
    // The log shown is the file it leaves in the current folder, named after the drawing.
    EXPECT_EQ(tsn::test::readFile(dir.path() / "board.err"), host.lastLog);
    // A silent import of it makes a new active design; the design before stays loaded.
    const uint8_t before = GetActiveDatabase();
    host.lastLog.clear();
    EXPECT_EQ(DXF2QEL("imported", (dir.path() / "board.dxf").c_str()), 1);
    EXPECT_NE(GetActiveDatabase(), before);
    EXPECT_TRUE(host.lastLog.empty());
    DeleteActiveDatabase();
    SetActiveDatabase(before);
    // The import dialog: Import gives the import's result, Cancel gives 0.
    host.dxfFile = (dir.path() / "none.dxf").string();
    EXPECT_EQ(DXF2QEL("imported", nullptr), 0);
    EXPECT_EQ(GetActiveDatabase(), before);
    dxfxchg::HeadlessDxfHost cancelling;
    dxfxchg::SetDxfDialogHost(&cancelling);
    EXPECT_EQ(DXF2QEL("imported", nullptr), 0);
    dxfxchg::SetDxfDialogHost(nullptr);
    EXPECT_EQ(dxfxchg::TempFilesOpen(), 0);
    // Nothing was written into the current folder but the drawing and the logs of the runs that
    // showed one: the export's, and the failed import's, named after its design (and BoardDb's own).
    EXPECT_NE(tsn::test::readFile(dir.path() / "imported.err").find("none.dxf"), std::string::npos);
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(e.path().filename() == "board.dxf" || e.path().filename() == "qeldxf.ini" ||
                    e.path().filename() == "default.tch" || e.path().filename() == "layout.log" ||
                    e.path().filename() == "board.err" || e.path().filename() == "imported.err")
            << e.path();
}

// The log goes to "qeldxf.err" when the drawing's own name cannot be had (an existing one the
// designer will not have replaced), and to a box when neither can be written.
TEST_F(DxfEntryTest, TheLogFallsBackToQeldxfErrThenToABox) {
    addObstacle(boarddb::ObsKindBoardOutline, 0, {{60000, 60000}, {120000, 60000}, {120000, 120000}, {60000, 60000}});
    tsn::test::TempDir dir("dxf-entry-log-", true);
    fs::copy_file(mappingFile(), dir.path() / "qeldxf.ini");
    tsn::test::writeFile(dir.path() / "board.err", "kept");
    PressingHost host;
    host.overwriteAnswer = 0;
    dxfxchg::SetDxfDialogHost(&host);
    dxfxchg::runtime().overwriteAllowed = false;
    host.outputFile = (dir.path() / "board.dxf").string();
    QEL2DXF("board");
    EXPECT_EQ(tsn::test::readFile(dir.path() / "board.err"), "kept");
    EXPECT_EQ(tsn::test::readFile(dir.path() / "qeldxf.err"), host.lastLog);
    EXPECT_NE(host.lastLog.find("Translate time"), std::string::npos);

    // Folders where both logs would go: neither can be written, whatever the answer.
    for (const char* name : {"board.err", "qeldxf.err"}) {
        fs::remove(dir.path() / name);
        fs::create_directory(dir.path() / name);
    }
    host.overwriteAnswer = 1;
    host.lastLog.clear();
    QEL2DXF("board");
    dxfxchg::SetDxfDialogHost(nullptr);
    EXPECT_TRUE(host.lastLog.empty());
    EXPECT_EQ(host.lastMessage, "Unable to open a file to write error messages.\n");
}

} // namespace
