// The design view's commands over the board or an area, run as the ribbon runs them on a routed
// board with the program's subsystems in place: Unroute Board leaves no copper (the saved file
// read by an independent reader), Unroute Area only the area's, the marker deletions take the
// board's or the area's markers, none of them says "not available", and Check Design Rules'
// run verifies the board from either mode.
#include "shell_fixture.h"

#include "board_generator.h"
#include "saved_copper.h"

#include "pcb/shell/app.h"

#include "pcb/board_edit/verify_board.h"
#include "pcb/dialogs/design_rules.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/draw/canvas.h"
#include "pcb/file_commands.h"
#include "pcb/plot/drill_drawing.h"
#include "pcb/plot/pour_plot_services.h"
#include "pcb/preferences.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/thru_rec.h"

namespace pcbshell {
namespace {

using namespace boarddb;

class DesignAreaCommands : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        pcb::installSubsystems(true);
    }
    void TearDown() override {
        pcb::installSubsystems(false);
        ShellFixture::TearDown();
    }
    // A generated board with every connection routed, saved under `name` and opened.
    void openRoutedBoard(const std::string& name = "routed.qel") {
        openRoutedBoard(name, false);
        ASSERT_GT(routedSegments([](int32_t, int32_t) { return true; }), 0);
    }
    // With `drillDrawing` the board has a drill drawing layer on which every padstack drills a
    // 20-mil hole.
    void openRoutedBoard(const std::string& name, bool drillDrawing) {
        pcbgen::BoardShape shape;
        shape.components = 40;
        shape.seed = 7;
        shape.routedShare = 1;
        shape.gapShare = 0;
        pcbgen::newGeneratedBoard(shape);
        if (drillDrawing) {
            int32_t layer = LevFind("DRLDWG");
            if (layer == 0) {
                layer = LevCreate();
                uint8_t lev[LevRec::size];
                LevGet(layer, lev);
                setField(lev, LevRec::name, int32_t(NameCreate("DRLDWG")));
                LevPut(layer, lev);
            }
            std::vector<uint8_t> t(ThruRec::size);
            for (int32_t p = 1; p <= header().padstackCount; ++p) {
                ThruGet(p, t.data());
                uint8_t* pad = element(t.data(), ThruRec::pads, layer);
                setBox(pad, ThruPad::extents, {600, 600, 600, 600});
                setField(pad, ThruPad::shape, ThruShapeRound);
                ThruPut(p, t.data());
            }
        }
        const std::string path = (dir / name).string();
        ASSERT_EQ(pcb::BatchSave(path.c_str()), 1);
        DeleteActiveDatabase();
        ASSERT_EQ(open(path), 1) << lastBox();
    }
    // Routed segments of the design whose both ends satisfy `where`.
    template <typename Where> int routedSegments(Where where) {
        int n = 0;
        std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
        for (int id = 1; id <= header().connCount; ++id) {
            AltGet(DbKind::Conn, id, c.data());
            const int corners = getField(c.data(), ConnRec::cornerCount);
            for (int i = 0; i + 1 < corners; ++i) {
                const uint8_t* a = element(c.data(), ConnRec::corners, i);
                const uint8_t* b = element(c.data(), ConnRec::corners, i + 1);
                if (getField(a, ConnCorner::layer) != 0 &&
                    where(getField(a, ConnCorner::x), getField(a, ConnCorner::y)) &&
                    where(getField(b, ConnCorner::x), getField(b, ConnCorner::y)))
                    ++n;
            }
        }
        return n;
    }
    void marker(int32_t x, int32_t y) {
        uint8_t e[ErrorRec::size] = {};
        setField(e, ErrorRec::x, x);
        setField(e, ErrorRec::y, y);
        setField(e, ErrorRec::layer, uint8_t(1));
        setField(e, ErrorRec::errorType, uint8_t(1));
        ASSERT_EQ(DbErrorPut(DbErrorCreate(), e), 1);
    }
    // The drag box of the design view, as a designer's drag leaves it.
    void dragBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        pcb::EngineCommand bracket(design());
        pcb::WindowPointer& p = pcb::currentView()->pointer;
        p.pressX = x1, p.pressY = y1, p.boxX = x2, p.boxY = y2;
        p.boxShown = p.boxExists = 1;
    }
    bool boxShown() {
        pcb::EngineCommand bracket(design());
        return pcb::currentView()->pointer.boxShown != 0;
    }
    // The strategy's pass word of slot `slot`, pass `pass`.
    int16_t passWord(int slot, int pass, std::optional<int16_t> set = {}) {
        DbRec h = header();
        const uint8_t was = h.strategyIndex;
        h.strategyIndex = uint8_t(slot);
        DbPut(&h);
        uint8_t sf[SfRec::size] = {};
        SfGet(sf);
        if (set) {
            setField(element(sf, SfRec::passWords, pass), RecField<int16_t>{0}, *set);
            SfPut(sf);
        }
        const int16_t v = getField(element(sf, SfRec::passWords, pass), RecField<int16_t>{0});
        h.strategyIndex = was;
        DbPut(&h);
        return v;
    }
    void expectNoNotAvailable() {
        EXPECT_EQ(host.status.find("not available"), std::string::npos) << host.status;
    }
};

// Routed segments of a saved board, by an independent reader.
int savedRoutedSegments(const std::string& path) {
    return savedCopperAndMarkers(path).first;
}

TEST_F(DesignAreaCommands, UnrouteBoardLeavesNoCopperInEitherModeAndThePassesToBeRoutedAgain) {
    TSN_REQUIRE_PYTHON();
    for (const bool routeMode : {false, true}) {
        SCOPED_TRACE(routeMode ? "route mode" : "as opened");
        openRoutedBoard(routeMode ? "route.qel" : "artwork.qel");
        if (routeMode)
            design().engineCommand(pcb::cmd::RouteArtwork);
        ASSERT_EQ(design().engineWindow().mode, routeMode ? pcb::ModeRoute : pcb::ModeArtwork);
        const int toolBefore = design().engineWindow().tool;
        constexpr int16_t done = int16_t(pcb::kPassDone | pcb::kPassEnabled);
        passWord(0, 0, done);
        passWord(1, 0, done);
        passWord(1, 2, done);
        host.status.clear();
        EXPECT_TRUE(frame->frameState(32903).enabled);
        frame->runCommand(32903);
        expectNoNotAvailable();
        EXPECT_EQ(routedSegments([](int32_t, int32_t) { return true; }), 0);
        EXPECT_EQ(design().engineWindow().tool, toolBefore) << "the designer's tool comes back";
        EXPECT_FALSE(boxShown()) << "no box is left for a later Delete";
        EXPECT_EQ(passWord(0, 0), pcb::kPassEnabled) << "slot 0's first pass is to be routed again";
        EXPECT_EQ(passWord(1, 0), done) << "the other slots' first word keeps its mark";
        EXPECT_EQ(passWord(1, 2), pcb::kPassEnabled);
        ASSERT_EQ(doc().fileSave(), 1) << lastBox();
        EXPECT_EQ(savedRoutedSegments(LoadFilename), 0);
        DeleteActiveDatabase();
    }
}

TEST_F(DesignAreaCommands, UnrouteAreaTakesTheDraggedBoxOnly) {
    openRoutedBoard();
    const DbRec h = header();
    const int32_t midX = h.minX + (h.maxX - h.minX) / 2;
    const auto left = [&](int32_t x, int32_t) { return x < midX; };
    const auto right = [&](int32_t x, int32_t) { return x > midX; };
    const int rightBefore = routedSegments(right);
    ASSERT_GT(routedSegments(left), 0);
    ASSERT_GT(rightBefore, 0);
    dragBox(h.minX, h.minY, midX, h.maxY);
    frame->runCommand(32904);
    expectNoNotAvailable();
    EXPECT_EQ(routedSegments(left), 0);
    EXPECT_EQ(routedSegments(right), rightBefore);
}

TEST_F(DesignAreaCommands, MarkerDeletionsTakeTheBoardsOrTheAreasMarkers) {
    ASSERT_EQ(open(board()), 1);
    const auto setMarkers = [&] {
        while (header().errorCount > 0)
            DbErrorDelete(header().errorCount);
        marker(1000, 1000);
        marker(2000, 1000);
        marker(90000, 90000);
    };
    EXPECT_FALSE(frame->frameState(32975).enabled) << "nothing to delete without markers";
    int refills = 0;
    frame->setPane(pcb::Pane::Errors, [&](int message, int wParam, long) {
        refills += message == pcb::WM_COMMAND_MESSAGE && wParam == pcb::cmd::Refresh;
    });
    // Without a dragged box (and outside route mode, where it is the router's box), the area is the
    // visible window: markers far outside it stay.
    setMarkers();
    design().zoomToArea(1500, 1000, 4000, 4000);
    design().paint();
    frame->runCommand(32976);
    EXPECT_EQ(header().errorCount, 1);
    EXPECT_FALSE(boxShown());
    const struct Case {
        int id;
        int left; // markers left
    } cases[] = {{32975, 0}, {32976, 1}, {32880, 0}, {32881, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        setMarkers();
        ASSERT_TRUE(frame->frameState(c.id).enabled);
        dragBox(0, 0, 3000, 3000);
        refills = 0;
        host.status.clear();
        frame->runCommand(c.id);
        expectNoNotAvailable();
        EXPECT_EQ(header().errorCount, c.left);
        EXPECT_GE(refills, 1) << "the errors pane is told";
        EXPECT_EQ(AltGetDepth(), 0);
    }
}

TEST_F(DesignAreaCommands, CheckDesignRulesVerifiesTheBoardFromEitherMode) {
    openRoutedBoard();
    for (const bool routeMode : {false, true}) {
        SCOPED_TRACE(routeMode ? "route mode" : "as opened");
        if (routeMode)
            design().engineCommand(pcb::cmd::RouteArtwork);
        marker(1000, 1000); // an old marker: the verification clears it first
        host.dialogHost.scripts.push_back([](pcb::dialogs::LayoutDialog& d) {
            pcb::dialogs::press(d, pcb::dialogs::DrRunCheck);
            return pcb::dialogs::press(d, pcb::dialogs::IdCancel);
        });
        boxes.clear();
        frame->runCommand(32872);
        EXPECT_GT(header().errorCount, 0) << "the generated board's copper breaks its rules";
        EXPECT_EQ(lastBox(), pcb::verifyMessage(false, header().errorCount));
    }
}

// The program's outputs: File Save and Load of a .APP aperture list reach the photoplot
// outputs, and plots draw pours with the copper the pour engine fills.
TEST_F(DesignAreaCommands, TheApertureListIsSavedAndLoadedAndPlotsUseThePourEngine) {
    openRoutedBoard();
    std::string list = (dir / "routed.APP").string();
    ASSERT_NE(pcb::services().aperturesWriteList(list), pcb::EngineServices::NotAvailable);
    EXPECT_TRUE(std::filesystem::exists(list)) << list;
    EXPECT_EQ(pcb::services().aperturesReadList(list), 1);
    EXPECT_NE(dynamic_cast<pcb::PourPlotServices*>(&pcb::plotServices()), nullptr);
}

// A design opened in the program has its drill drawing: the chart on the drill drawing layer
// and a symbol for each drill size, which the screen and the plots draw at the holes.
int drillChartLines() {
    int lines = 0;
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int32_t id = 1; id <= header().obsCount; ++id) {
        ObsGet(id, o.data());
        lines += (getField(o.data(), ObsRec::flags) & pcb::DrillChartObstacleFlag) != 0;
    }
    return lines;
}

TEST_F(DesignAreaCommands, AnOpenedDesignHasItsDrillChartAndSymbols) {
    openRoutedBoard("drilled.qel", true);
    EXPECT_GT(drillChartLines(), 0);
    EXPECT_FALSE(pcb::DrdSymbolGet(600, 0).segments.empty());
    // File > New: the new design has its chart too, and nothing to save until it is edited.
    pcb::FileNew("");
    EXPECT_GT(drillChartLines(), 0);
    EXPECT_EQ(header().modified, 0);
}

} // namespace
} // namespace pcbshell
