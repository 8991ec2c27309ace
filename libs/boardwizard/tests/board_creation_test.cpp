// Boards made from the design data: the saved file read back by BoardDb and by a reader that
// knows nothing of the suite, DXF outlines checked against shapely, and what failures leave.
#include "wizard_fixture.h"

#include "boardwizard/board_creation.h"
#include "boardwizard/design_data.h"
#include "boardwizard/technology.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/design_files.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"
#include "boarddb/units.h"
#include "platform/paths.h"

#include <fstream>
#include <sstream>

namespace wizardtest {
namespace {

using namespace boardwizard;
using namespace boarddb;

// Records the outside steps instead of taking them.
struct RecordingServices : BoardCreationServices {
    std::vector<std::string> steps;
    int dxfResult = -1; // -1: the real DXF exchange
    int assignResult = 1;
    int importDxf(const std::string& board, const std::string& dxf) override {
        steps.push_back("dxf");
        return dxfResult < 0 ? BoardCreationServices::importDxf(board, dxf) : dxfResult;
    }
    int assignFootprints(const std::string&) override {
        steps.push_back("assign");
        return assignResult;
    }
    bool runEcoEditor(const std::vector<std::string>& arguments) override {
        std::string s = "eco";
        for (const std::string& a : arguments)
            s += " " + a;
        steps.push_back(s);
        return true;
    }
    bool openInLayoutEditor(const std::string& board) override {
        steps.push_back("open " + board);
        return true;
    }
};

class BoardCreation : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        data = std::make_unique<CPCBDesignData>(0, nullptr);
        data->outputPath = (dir.path() / "new.qel").string();
    }
    void TearDown() override {
        data.reset();
        WizardTest::TearDown();
    }
    // The saved board loaded as the active design.
    void loadBoard() { ASSERT_EQ(DbLoad(data->outputPath.c_str(), DbLoadDesign), 1); }
    std::unique_ptr<CPCBDesignData> data;
    RecordingServices services;
};

struct Placed {
    int32_t x, y;
};

std::map<std::string, Placed> placedComponents() {
    std::map<std::string, Placed> out;
    DbRec h;
    DbGet(&h);
    for (int32_t id = 1; id <= h.compCount; ++id) {
        uint8_t c[CompRec::size];
        CompGet(id, c);
        out[NameStr(NameId(getField(c, CompRec::name)))] = {getField(c, CompRec::x), getField(c, CompRec::y)};
    }
    return out;
}

TEST_F(BoardCreation, AWizardDrawnBoardHasItsSizeHolesOriginAndRules) {
    data->technology = Standard2Layer;
    data->sizeX = 300000; // 5 by 3 inches
    data->sizeY = 180000;
    data->origin = 0;
    data->holes[3].enabled = 0;
    data->holes[1].diameter = 6780; // 0.113 inch: TOOL_110
    ASSERT_TRUE(data->SelectDatabase());
    // The shipped template brings the footprints of every tool of both unit sets.
    for (const char* tool : {"TOOL_110", "TOOL_120", "TOOL_125", "TOOL_156", "TOOL_275", "TOOL_310", "TOOL_320",
                             "TOOL_400"})
        EXPECT_NE(SymFind(tool), 0) << tool;
    const auto before = obstaclesOf(ObsKindBoardOutline);
    ASSERT_EQ(before.size(), 1u);
    std::string path;
    ASSERT_EQ(CreateBoard(*data, path, services), BoardCreated);
    EXPECT_EQ(path, data->outputPath);
    EXPECT_EQ(services.steps, std::vector<std::string>{"open " + path});

    loadBoard();
    const auto outline = obstaclesOf(ObsKindBoardOutline);
    ASSERT_EQ(outline.size(), 1u);
    int32_t left = INT32_MAX, bottom = INT32_MAX, right = INT32_MIN, top = INT32_MIN;
    for (const auto& [x, y] : outline[0]) {
        left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y),
        top = std::max(top, y);
    }
    EXPECT_EQ(right - left, 300000);
    EXPECT_EQ(top - bottom, 180000);
    const auto comps = placedComponents();
    ASSERT_EQ(comps.size(), 3u);
    EXPECT_EQ(comps.at("MOUNTING_HOLE_LOWER_LEFT").x, left + 9900);
    EXPECT_EQ(comps.at("MOUNTING_HOLE_LOWER_LEFT").y, bottom + 9900);
    EXPECT_EQ(comps.at("MOUNTING_HOLE_LOWER_RIGHT").x, right - (6600 + 3390));
    EXPECT_EQ(comps.at("MOUNTING_HOLE_UPPER_LEFT").y, top - 9900);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.datumX, left);
    EXPECT_EQ(h.datumY, bottom);
    EXPECT_EQ(h.displayUnit, DisplayMils);
    EXPECT_EQ(h.displayGrid[0], 6000) << "the template's display grid of 100 mils";
    EXPECT_EQ(h.displayGrid[1], 6000);
    // The 2-layer preset: 0.008 inch traces, 0.007 inch spacing.
    EXPECT_EQ(getField(h.defaultNet, NetRec::width), 480);
    uint8_t lev[LevRec::size];
    LevGet(1, lev);
    EXPECT_EQ(getField(lev, LevRec::length(0)), 420);
    DeleteActiveDatabase();

    // The file as a reader of the record layouts alone sees it.
    const std::string records = decodeBoard(path);
    EXPECT_EQ(records.find("FAILED"), std::string::npos) << records;
    for (const char* name :
         {"Comp MOUNTING_HOLE_LOWER_LEFT", "Comp MOUNTING_HOLE_LOWER_RIGHT", "Sym TOOL_110"})
        EXPECT_NE(records.find(name), std::string::npos) << name << "\n" << records;

    // The batch rule check finds nothing on the new board.
    fs::copy_file(path, dir.path() / "check.qel");
    const auto check = tsn::test::runTool({DRC_PROGRAM, (dir.path() / "check.qel").string()});
    EXPECT_NE(check.output.find(": 0 error markers"), std::string::npos) << check.output;
}

// The suite's own EcoEditor step, on a stand-in program that ends as the real one does: 0 when
// it merged the netlist, 1 when it did not.
TEST_F(BoardCreation, AnEcoEditorThatMergesNothingIsAnErrorNotANewBoard) {
    struct suiteEcoEditor : RecordingServices {
        bool runEcoEditor(const std::vector<std::string>& arguments) override {
            return BoardCreationServices::runEcoEditor(arguments);
        }
    } suite;
    suite.programFolder = dir.path() / "bin";
    fs::create_directories(suite.programFolder);
    data->netlistPath = (dir.path() / "design.mnl").string();
    data->hasNetlist = 1;
    for (const auto& [status, result] :
         {std::pair{0, int(BoardCreated)}, std::pair{1, int(OpenWithNetlistError)}}) {
        SCOPED_TRACE(status);
        const fs::path program = suite.programFolder / "EcoEditor";
        tsn::test::writeFile(program, "#!/bin/sh\nexit " + std::to_string(status) + "\n");
        fs::permissions(program, fs::perms::owner_all);
        suite.steps.clear();
        std::string path;
        EXPECT_EQ(CreateBoard(*data, path, suite), result);
        // NimbPCB opens only a board that holds the design.
        EXPECT_EQ(suite.steps.back() == "open " + path, status == 0);
    }
}

TEST_F(BoardCreation, TheNetlistGoesThroughFootprintsAndEcoEditorBeforeTheBoardOpens) {
    data->netlistPath = (dir.path() / "design.mnl").string();
    data->hasNetlist = 1;
    std::string path;
    EXPECT_EQ(CreateBoard(*data, path, services), BoardCreated);
    EXPECT_EQ(services.steps,
              (std::vector<std::string>{"assign",
                                        "eco -k " + path + " " + path + " " + data->netlistPath + " " + path,
                                        "open " + path}));
    services.steps.clear();
    services.assignResult = 0;
    EXPECT_EQ(CreateBoard(*data, path, services), FootprintConflictFailed);
    EXPECT_TRUE(fs::exists(path)) << "the board stays, without the netlist";
    // Called from NimbPCB, which opens the board itself, with its own design active again.
    services.steps.clear();
    services.assignResult = 1;
    data->calledFromLayoutEditor = 1;
    CreateDatabase("host design");
    const uint8_t host = GetActiveDatabase();
    EXPECT_EQ(CreateBoard(*data, path, services), BoardCreated);
    EXPECT_EQ(services.steps.size(), 2u);
    EXPECT_EQ(GetActiveDatabase(), host);
    data->outputPath = (dir.path() / "missing" / "x.qel").string();
    EXPECT_EQ(CreateBoard(*data, path, services), DatabaseSavingError);
    EXPECT_EQ(GetActiveDatabase(), host);
    DeleteActiveDatabase();
}

TEST_F(BoardCreation, AnOutlineDrawnLaterLeavesNoObstacles) {
    data->formFactorType = 2;
    std::string path;
    ASSERT_EQ(CreateBoard(*data, path, services), BoardCreated);
    loadBoard();
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.obsCount, 0);
    DeleteActiveDatabase();
}

// The DXF exchange finds its technology file (the 2-layer template's layers, without objects)
// and its mapping in the current folder.
void dxfSupportFiles(const fs::path& here) {
    const std::string from = (platform::installRoot() / "Tessarine/1.1/Templates/standard2.tch").string();
    ASSERT_EQ(DbLoad(from.c_str(), DbLoadDesign), 1);
    DbRec h;
    DbGet(&h);
    for (int32_t id = h.obsCount; id >= 1; --id)
        ObsDelete(id);
    ASSERT_EQ(DbSave((here / "default.tch").c_str(), DbSaveDesign), 1);
    DeleteActiveDatabase();
    fs::copy_file(tsn::test::projectDir() / "data/Tessarine/1.1/qeldxf.ini", here / "qeldxf.ini",
                  fs::copy_options::overwrite_existing);
}

std::string runOutlineCheck(const std::vector<std::string>& args) {
    std::vector<std::string> argv{tsn::test::pythonProgram(),
                                  (tsn::test::sourceDir() / "outline_check.py").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = tsn::test::runTool(argv);
    return r.exitCode == 0 ? r.output : "FAILED " + r.output;
}

TEST_F(BoardCreation, ARandomDxfOutlineArrivesAsShapelyDrawsIt) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    dxfSupportFiles(dir.path());
    data->formFactorType = 1;
    const unsigned seed = unsigned(::testing::UnitTest::GetInstance()->random_seed());
    for (unsigned round = 0; round < 5; ++round) {
        const std::string s = std::to_string(seed * 7 + round);
        SCOPED_TRACE("seed " + s);
        data->dxfPath = (dir.path() / ("outline" + s + ".dxf")).string();
        ASSERT_EQ(runOutlineCheck({data->dxfPath, s}).rfind("FAILED", 0), std::string::npos);
        std::string path;
        ASSERT_EQ(CreateBoard(*data, path, services), BoardCreated) << boxes.size();
        loadBoard();
        const auto outlines = obstaclesOf(ObsKindBoardOutline);
        DeleteActiveDatabase();
        ASSERT_EQ(outlines.size(), 1u);
        std::ostringstream corners;
        for (const auto& [x, y] : outlines[0])
            corners << x << " " << y << "\n";
        tsn::test::writeFile(dir.path() / "corners.txt", corners.str());
        std::istringstream answer(runOutlineCheck({data->dxfPath, (dir.path() / "corners.txt").string()}));
        double difference = -1, rounding = 0;
        answer >> difference >> rounding;
        ASSERT_GE(difference, 0) << answer.str();
        EXPECT_LE(difference, rounding) << "the outline differs from the drawing:\n" << corners.str();
    }
}

TEST_F(BoardCreation, BadInputCreatesNothing) {
    dxfSupportFiles(dir.path());
    std::string path;
    data->formFactorType = 1;
    for (const auto& [what, text] :
         {std::pair{"damaged", std::string("0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\nOUTLINE\n10\nnan\n")},
          std::pair{"no outline", std::string("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n")},
          std::pair{"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22)}}) {
        SCOPED_TRACE(what);
        data->dxfPath = (dir.path() / "bad.dxf").string();
        tsn::test::writeFile(data->dxfPath, text);
        EXPECT_EQ(CreateBoard(*data, path, services), ImportDxfError);
        EXPECT_FALSE(fs::exists(data->outputPath));
    }
    data->dxfPath = (dir.path() / "none.dxf").string();
    EXPECT_EQ(CreateBoard(*data, path, services), ImportDxfError);
    EXPECT_FALSE(fs::exists(data->outputPath));
    // A technology whose template could not be loaded.
    data->formFactorType = 0;
    data->databaseNames[1].clear();
    data->technology = Standard2Layer;
    EXPECT_EQ(CreateBoard(*data, path, services), TemplateMissing);
    EXPECT_FALSE(fs::exists(data->outputPath));
    // A board larger than the workspace.
    data->technology = FullFeature;
    data->sizeX = INT32_MAX;
    EXPECT_EQ(CreateBoard(*data, path, services), WorkspaceExceeded);
    EXPECT_FALSE(fs::exists(data->outputPath));
    EXPECT_TRUE(services.steps.empty() ||
                services.steps == std::vector<std::string>(services.steps.size(), "dxf"));
}

TEST_F(BoardCreation, NearestToolAndItsTie) {
    for (const auto& [diameter, tool] :
         {std::pair{6780, 0}, {6900, 0}, {6901, 1}, {7350, 1}, {9000, 3}, {0, 0}})
        EXPECT_EQ(nearestTool(*data, diameter), tool) << diameter;
}

} // namespace
} // namespace wizardtest
