#pragma once
// The editing tools' fixture: BoardDb bound once, a design opened through the headless engine
// host in artwork mode with editing installed, a view drawing into an image, and gestures that
// go through the engine window's own input code (a press, moves, a release: a click or a box;
// keys), so that the tools see the commands a designer's mouse makes.

#include "pcb/draw/board_view.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/engine_window.h"
#include "pcb/draw/zoom.h"
#include "pcb/edit/edit_context.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/edit/edit_services.h"
#include "pcb/engine_host.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/lang.h"
#include "boarddb/layers.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace edittest {

using pcb::edit::Point;
using Bytes = std::vector<uint8_t>;

inline void bindEditBoardDb() {
    static const bool bound = [] {
        static tsn::test::TempDir work("pcb-edit-work-");
        SetWorkFolder(work.path().c_str());
        ParseArgs("");
        LangInit("LAYOUT.CTL");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "edit tests") == 1;
    }();
    ASSERT_TRUE(bound);
}

inline DbRec designHeader() {
    DbRec h{};
    DbGet(&h);
    return h;
}

class EditFixture : public ::testing::Test {
protected:
    void SetUp() override {
        bindEditBoardDb();
        pcb::setProgramIniPath(dir.path() / "NimbPCB.ini");
        pcb::preferences() = pcb::Preferences{};
        pcb::preferences().AUTOTOOL = 0;
        pcb::preferences().MICROSOFT_STYLE = 1;
        pcb::preferences().LINE_WIDTH_DIMENSION = 0.01;
        pcb::preferences().TEXT_HEIGHT_DIMENSION = 0.075;
        pcb::preferences().OPEN_ARROW_DIMENSION = 1;
        pcb::preferences().RELATIVE_DIMENSION = 1;
        pcb::preferences().SNAPTO_GRID_DIMENSION = 1;
        pcb::preferences().SNAPTO_GRID_MEASURE = 1;
        host = std::make_unique<pcb::EngineHost>();
        pcb::installEditing(true);
        pcb::scriptedEditDialogHost() = pcb::ScriptedEditDialogHost{};
        pcb::inputState() = pcb::InputState{};
    }
    void TearDown() override {
        pcb::UCancelTool();
        pcb::edit::popAll(0);
        view.reset();
        pcb::installEditing(false);
        host.reset();
        pcb::setProgramIniPath({});
    }

    // A new design of `layers` layers with the generator's two via padstacks; grids of 10 units
    // and a visible window of 100000 units, so that the pick tolerance is 1000 (2000 for obstacles).
    void newDesign(int layers = 2, const char* name = "edit.qel") {
        CreateDatabase((dir.path() / name).string().c_str());
        DbRec h;
        DbGet(&h);
        h.viaPadstackCount = 2;
        h.padstackCount = 2;
        DbPut(&h);
        DbInit();
        for (int i = 0; i < layers; ++i)
            LevCreate();
        DbGet(&h);
        h.gridDiv = 10;
        h.placeGrid[0] = h.placeGrid[1] = 10;
        h.shapeGrid[0] = h.shapeGrid[1] = 10;
        h.displayGrid[0] = h.displayGrid[1] = 10;
        h.minX = h.minY = -50000;
        h.maxX = h.maxY = 50000;
        h.visMinX = h.visMinY = -50000;
        h.visMaxX = h.visMaxY = 50000;
        h.initialised = 1;
        DbPut(&h);
        startArtwork();
    }

    // Opens a copy of a board file.
    void openCopy(const std::string& from, const char* name = "board.qel") {
        const std::filesystem::path copy = dir.path() / name;
        std::filesystem::copy_file(from, copy, std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(host->open(copy.string()), 1) << host->lastMessage();
        startArtwork();
    }

    // Grids of 10 units, so that the tests' points are where they are put.
    void fineGrids() {
        DbRec h = designHeader();
        h.gridDiv = 10;
        h.placeGrid[0] = h.placeGrid[1] = h.shapeGrid[0] = h.shapeGrid[1] = h.displayGrid[0] =
            h.displayGrid[1] = 10;
        DbPut(&h);
    }

    void startArtwork() {
        host->window().mode = pcb::ModeArtwork;
        host->command(pcb::cmd::ModeStart);
    }

    // A view of 1000 x 1000 pixels over the design's visible window.
    pcb::ImageView& makeView() {
        // Views restore the one before them when they close: the old one goes first.
        view.reset();
        view = std::make_unique<pcb::ImageView>(1000, 1000, host->window());
        view->open();
        const DbRec h = designHeader();
        pcb::ZoomTo(int32_t((int64_t(h.visMinX) + h.visMaxX) / 2),
                    int32_t((int64_t(h.visMinY) + h.visMaxY) / 2), h.visMaxX - h.visMinX,
                    h.visMaxY - h.visMinY);
        return *view;
    }

    void tool(int t) { host->command(t); }
    int command(int c) { return host->command(c); }

    // The pointer to a board point (snapped on the window's grid), as a mouse move does.
    void moveTo(int32_t x, int32_t y) {
        if (view) {
            view->view().pointer.cursorX = x;
            view->view().pointer.cursorY = y;
            pcb::UpdateCursor();
        } else {
            pcb::edit::pointerSet({x, y});
            host->command(pcb::cmd::PointerMoved);
        }
    }
    void press(int32_t x, int32_t y) {
        moveTo(x, y);
        pcb::inputState().buttonDrag = 1;
        if (view) {
            view->view().pointer.pressX = host->window().snapX;
            view->view().pointer.pressY = host->window().snapY;
            view->view().pointer.boxExists = 0; // a press ends the last box, as in the window
        }
        pcb::WinGraph(pcb::cmd::ButtonDown);
    }
    void release() {
        if (view)
            pcb::EndButtonDrag(1);
        else
            host->command(pcb::cmd::Pick);
        pcb::inputState().buttonDrag = 0;
    }
    void click(int32_t x, int32_t y) {
        press(x, y);
        release();
    }
    void drag(Point from, Point to) {
        press(from.x, from.y);
        moveTo(int32_t((int64_t(from.x) + to.x) / 2), int32_t((int64_t(from.y) + to.y) / 2));
        moveTo(to.x, to.y);
        release();
    }
    void shiftClick(int32_t x, int32_t y) {
        moveTo(x, y);
        host->window().operationActive = 0;
        pcb::WinGraph(pcb::cmd::PickAdd);
    }
    void key(int k) { pcb::doKeyDown(k, false, false, false); }
    void escape() { host->command(pcb::cmd::Cancel); }
    void undo() { host->command(pcb::cmd::Undo); }

    int depth() const { return AltGetDepth(); }

    tsn::test::TempDir dir{"pcb-edit-"};
    std::unique_ptr<pcb::EngineHost> host;
    std::unique_ptr<pcb::ImageView> view;
};

// Records of the design (as stored).
inline Bytes obstacle(int id) {
    Bytes o(size_t{boarddb::ObsRec::bufferSize});
    ObsGet(id, o.data());
    return o;
}

inline std::vector<Point> cornersOf(const Bytes& o) {
    std::vector<Point> out;
    const int n = boarddb::getField(o.data(), boarddb::ObsRec::cornerCount);
    for (int i = 0; i < n; ++i) {
        const uint8_t* c = boarddb::element(o.data(), boarddb::ObsRec::corners, i);
        out.push_back(
            {boarddb::getField(c, boarddb::ObsCorner::x), boarddb::getField(c, boarddb::ObsCorner::y)});
    }
    return out;
}

// A board obstacle of a kind on a layer with the given corners, stored directly; its id.
int addObstacle(uint8_t kind, uint8_t layer, const std::vector<Point>& corners, int32_t width = 10,
                int16_t flags = 0);

// The python program run on a script given on stdin-less command line, with input; its output.
std::string runPython(const std::string& script, const std::string& input);

} // namespace edittest
