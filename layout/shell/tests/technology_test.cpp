// The board technology queries against an independent reading of the saved design (Python over
// the byte layouts), on generated boards of random seeds; the rules of the via classification
// and the side texts on hand-made cases; the hole size of a board of the shipped template.
#include "shell_fixture.h"

#include "pcb/shell/app.h"
#include "pcb/shell/technology.h"

#include "pcb/dialogs/analyze_design.h"

#include "board_generator.h"

#include "boarddb/design_files.h"
#include "boarddb/layers.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>

namespace pcbshell {
namespace {

using TechnologyTest = ShellFixture;

std::string ourFigures() {
    double height = 0, area = 0, width = 0;
    int several = 0, found = 0;
    pcb::boardOutlineSize(height, area, width, several);
    const double net = pcb::minimumNetWidth(found);
    const bool netFound = found;
    const double spacing = pcb::minimumLayerSpacing(found);
    char line[512];
    const auto value = [](double v, bool there) {
        char b[64];
        std::snprintf(b, sizeof b, "%.6f", v);
        return there ? std::string(b) : std::string("none");
    };
    std::snprintf(line, sizeof line, "%.6f %.6f %d %d %s %s %s", width, height,
                  several ? 2 : (width > 0 ? 1 : 0), pcb::copperLayerCount(), value(net, netFound).c_str(),
                  value(spacing, found != 0).c_str(), pcb::componentSides().c_str());
    return line;
}

TEST_F(TechnologyTest, TheFiguresOfRandomBoardsAgreeWithAnIndependentReadingOfTheirFiles) {
    TSN_REQUIRE_PYTHON("struct");
    std::mt19937 random(20240611);
    for (int round = 0; round < 4; ++round) {
        const auto seed = random();
        SCOPED_TRACE(seed);
        pcbgen::newGeneratedBoard({.components = int32_t(40 + random() % 200), .seed = seed});
        const std::string file = (dir / ("board" + std::to_string(round) + ".qel")).string();
        ASSERT_EQ(DbSave(file.c_str(), DbSaveDesign), 1);
        const auto r =
            tsn::test::runTool({tsn::test::pythonProgram(),
                                (tsn::test::sourceDir() / "technology_reference.py").string(), file});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::string expected = r.output;
        while (!expected.empty() && expected.back() == '\n')
            expected.pop_back();
        // The outline count is compared as none, one or several.
        std::istringstream parts(expected);
        std::vector<std::string> fields((std::istream_iterator<std::string>(parts)), {});
        ASSERT_GE(fields.size(), 7u);
        if (std::stoi(fields[2]) > 1)
            fields[2] = "2";
        std::string normalised;
        for (const std::string& f : fields)
            normalised += (normalised.empty() ? "" : " ") + f;
        EXPECT_EQ(ourFigures(), normalised);
        DeleteActiveDatabase();
    }
}

TEST_F(TechnologyTest, AnEmptyDesignGivesTheSentinels) {
    CreateDatabase("empty.qel");
    DbInit();
    LevCreate();
    LevCreate();
    int found = 1;
    EXPECT_EQ(pcb::minimumDrillSize(found), pcb::NothingFound);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(pcb::padSizeOnLayer(0, 1), pcb::NoPad);
    int advanced = 1;
    EXPECT_EQ(pcb::viaTechnologies(advanced), "None");
    EXPECT_EQ(advanced, 0);
    EXPECT_EQ(pcb::componentSides(), "None");
    std::string mask, legend;
    pcb::maskAndLegendSides(mask, legend, 1, 0, -1, -1);
    EXPECT_EQ(mask, "Top") << "overrides replace what the stackup says";
    EXPECT_EQ(legend, "None");
    pcb::maskAndLegendSides(mask, legend, 1, 1, 0, 1);
    EXPECT_EQ(mask, "Two Sides");
    EXPECT_EQ(legend, "Bottom");
    DeleteActiveDatabase();
}

TEST_F(TechnologyTest, ViasAreClassifiedByTheirPadsAndSize) {
    const pcbgen::Board b = pcbgen::newGeneratedBoard({.components = 60, .seed = 3});
    int through = 0, blind = 0, micro = 0;
    // The undrilled via lacks a pad on the drill layer: it counts as nothing.
    pcb::classifyVia(int16_t(b.undrilledVia), int16_t(b.drillLayer), {1, 2}, through, blind, micro);
    EXPECT_EQ(through + blind + micro, 0);
    pcb::classifyVia(int16_t(b.viaPadstack), int16_t(b.drillLayer), {1, 2}, through, blind, micro);
    EXPECT_EQ(through, 1);
    EXPECT_EQ(blind, 0);
    int advanced = 0;
    const std::string text = pcb::viaTechnologies(advanced);
    EXPECT_EQ(text.rfind("Through Holes", 0), 0u) << text;
    DeleteActiveDatabase();
}

// The flow's board comes from the shipped two-layer template and its parts drill 0.060 in: opened
// as the program opens it (the drill chart filled from its holes), Analyze Design finds that hole
// size and the board passes the hole row of the standard two-layer technology.
TEST_F(TechnologyTest, ABoardOfTheTwoLayerTemplatePassesTheMinimumHoleOfItsTechnology) {
    pcb::installSubsystems(true);
    struct Uninstall {
        ~Uninstall() { pcb::installSubsystems(false); }
    } uninstall;
    ASSERT_EQ(open(board()), 1) << lastBox();
    int fromTable = 0;
    EXPECT_NEAR(pcb::minimumDrillSize(fromTable), 0.060, 1e-9);
    EXPECT_EQ(fromTable, 1) << "the drill chart has the parts' holes";
    std::vector<pcb::ordering::AnalysisRow> rows;
    host.dialogHost.scripts.push_back([&](pcb::dialogs::LayoutDialog& d) {
        auto& a = static_cast<pcb::dialogs::CAnalyzeDesignDlg&>(d);
        rows = static_cast<pcb::dialogs::AnalysisTable*>(a.table(pcb::dialogs::AdRows))->rows;
        return pcb::dialogs::ResultOk;
    });
    EXPECT_EQ(frame->runCommand(33018), 1) << "Analyze Design";
    const auto hole = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.label == "Min Hole Size"; });
    ASSERT_NE(hole, rows.end());
    EXPECT_EQ(hole->value, "0.0600 in");
    EXPECT_TRUE(hole->pass) << hole->description;
}

} // namespace
} // namespace pcbshell
