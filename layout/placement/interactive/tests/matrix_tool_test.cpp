// The matrix tool in a view over the flow's board: a matrix drawn by two corners and a sample
// cell, its lines moved, inserted and deleted, the whole matrix moved and deleted by a box, and
// matrix placement of held parts into its cells as one undo step.
#include "place_session.h"

#include "pcb/draw/board_view.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/engine_window.h"
#include "pcb/draw/view_paint.h"
#include "pcb/draw/zoom.h"
#include "pcb/placement/interactive/matrix_tool.h"
#include "pcb/placement/interactive/placement_hooks.h"

#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"

#include <vector>

namespace placetest {
namespace {

struct DrawnLines {
    std::vector<int32_t> xs, ys;
};

class MatrixToolSession : public PlaceSession {
protected:
    void TearDown() override {
        pcb::place::placementHooks() = {};
        view.reset();
        PlaceSession::TearDown();
    }
    void start() {
        openFlow();
        hideDisplayGrid();
        view = std::make_unique<pcb::ImageView>(1000, 1000, host->window());
        view->open();
        const DbRec h = pcb::edit::header();
        pcb::ZoomTo(int32_t((int64_t(h.visMinX) + h.visMaxX) / 2), int32_t((int64_t(h.visMinY) + h.visMaxY) / 2),
                    h.visMaxX - h.visMinX, h.visMaxY - h.visMinY);
        host->command(pcb::tool::RowColumn);
        ASSERT_EQ(host->window().tool, pcb::tool::RowColumn);
        grid = std::max(h.placeGrid[0], h.placeGrid[1]);
    }
    // On the place grid, as the pointer snaps.
    int32_t onGrid(int32_t v) const { return v - v % grid; }
    void moveTo(int32_t x, int32_t y) {
        view->view().pointer.cursorX = x;
        view->view().pointer.cursorY = y;
        pcb::UpdateCursor();
    }
    // A part picked with the component tool at its first pad and held.
    void pickPart(int32_t id) {
        const auto [gx, gy] = grip(id);
        click(gx, gy);
        ASSERT_NE(pcb::engine().toolCallback, nullptr) << host->lastMessage();
    }
    void press(int32_t x, int32_t y) {
        moveTo(x, y);
        pcb::inputState().buttonDrag = 1;
        view->view().pointer.pressX = host->window().snapX;
        view->view().pointer.pressY = host->window().snapY;
        pcb::WinGraph(pcb::cmd::ButtonDown);
    }
    void release() {
        pcb::EndButtonDrag(1);
        pcb::inputState().buttonDrag = 0;
    }
    void click(int32_t x, int32_t y) {
        press(x, y);
        release();
    }
    void drag(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        press(x1, y1);
        moveTo(int32_t((int64_t(x1) + x2) / 2), int32_t((int64_t(y1) + y2) / 2));
        moveTo(x2, y2);
        release();
    }
    DrawnLines linesOf(int32_t id) {
        std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
        ObsGet(id, o.data());
        EXPECT_EQ(getField(o.data(), ObsRec::obsKind), ObsKindPlacementMatrix);
        DrawnLines l;
        for (int i = 0; i < getField(o.data(), ObsRec::cornerCount); ++i) {
            const uint8_t* c = element(o.data(), ObsRec::corners, i);
            if (getField(c, ObsCorner::x) != ObsUnusedCoordinate)
                l.xs.push_back(getField(c, ObsCorner::x));
            if (getField(c, ObsCorner::y) != ObsUnusedCoordinate)
                l.ys.push_back(getField(c, ObsCorner::y));
        }
        return l;
    }
    int obstacles() { return pcb::edit::header().obsCount; }
    // The view drawn whole again (as any repaint of the window does); whether something is drawn
    // at (x, y) then.
    bool drawnAt(int32_t x, int32_t y) {
        view->paint();
        const pcb::EngineCanvas& c = view->view().canvas;
        return view->image().pixel(pcb::pixelX(c, x), pcb::pixelY(c, y)) != 0;
    }
    // A matrix from (x1, y1) to (x2, y2) with a sample cell of w by h at the upper right; its id.
    int32_t drawMatrix(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t h) {
        const int before = obstacles();
        click(x1, y1);
        EXPECT_EQ(pcb::engine().toolCallback, pcb::place::matrixCreateCallback);
        moveTo(x2, y2);
        click(x2, y2);
        moveTo(x2 - w, y2 - h);
        click(x2 - w, y2 - h);
        EXPECT_EQ(pcb::engine().toolCallback, nullptr);
        EXPECT_EQ(AltGetDepth(), 0);
        EXPECT_EQ(obstacles(), before + 1);
        return obstacles();
    }
    std::unique_ptr<pcb::ImageView> view;
    int32_t grid = 1;
};

TEST_F(MatrixToolSession, DrawnByTwoCornersAndASampleCellItsLinesFollowTheSample) {
    start();
    const int32_t x1 = onGrid(boardX(200)), y1 = onGrid(boardY(200));
    const int32_t w = 8 * grid, h = 6 * grid;
    const int32_t x2 = x1 + 4 * w, y2 = y1 + 3 * h;
    const int32_t id = drawMatrix(x1, y1, x2, y2, w, h);
    const DrawnLines l = linesOf(id);
    EXPECT_EQ(l.xs, (std::vector<int32_t>{x1, x1 + w, x1 + 2 * w, x1 + 3 * w, x2}));
    EXPECT_EQ(l.ys, (std::vector<int32_t>{y1, y1 + h, y1 + 2 * h, y2}));
    EXPECT_TRUE(said("4 columns and 3 rows")) << host->status;
    // Saved (its no-line marks are not coordinates out of reach) and read outside the suite.
    const std::string saved = (dir.path() / "matrix.qel").string();
    ASSERT_EQ(DbSave(saved.c_str(), DbSaveDesign), 1);
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(), (tsn::test::sourceDir() / "saved_matrices.py").string(),
                                       (tsn::test::projectDir() / "layout/edit/tests").string(), saved});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto line = [](const std::vector<int32_t>& v) {
        std::string out;
        for (const int32_t x : v)
            out += (out.empty() ? "" : " ") + std::to_string(x);
        return out + "\n";
    };
    EXPECT_EQ(r.output, line(l.xs) + line(l.ys));
    // The drawing is one undo step.
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(obstacles(), id - 1);
    // A repaint of the view while drawing keeps the gesture.
    click(x1, y1);
    moveTo(x2, y2);
    view->paint();
    EXPECT_EQ(pcb::engine().toolCallback, pcb::place::matrixCreateCallback);
    EXPECT_EQ(AltGetDepth(), 2);
    // Escape while drawing leaves nothing.
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(obstacles(), id - 1);
}

TEST_F(MatrixToolSession, WhileTheSampleCellIsChosenTheViewsRedrawCommandsShowTheGuessedLines) {
    start();
    const int32_t x1 = onGrid(boardX(200)), y1 = onGrid(boardY(200));
    const int32_t w = 8 * grid, h = 6 * grid;
    const int32_t x2 = x1 + 4 * w, y2 = y1 + 3 * h;
    click(x1, y1);
    moveTo(x2, y2);
    click(x2, y2);
    moveTo(x2 - w, y2 - h);
    ASSERT_EQ(pcb::engine().toolCallback, pcb::place::matrixCreateCallback);
    // A guessed column line and a guessed row line, away from the box's edges and each other.
    const int32_t colX = x1 + w, rowY = y1 + h, midX = x1 + w / 2, midY = y1 + h / 2;
    const pcb::EngineCanvas& c = view->view().canvas;
    const auto shown = [&](int32_t x, int32_t y) {
        return view->image().pixel(pcb::pixelX(c, x), pcb::pixelY(c, y)) != 0;
    };
    // The redraws blank the view first (the frame's Redraw runs the view command itself); the
    // grid's redraw and a grid change draw over what is there.
    for (const int command : {30324, 30340, -30324, 30326, int(pcb::cmd::GridChanged)}) {
        SCOPED_TRACE(command);
        if (command == -30324) {
            pcb::uigraph_sendCommand(30324);
            pcb::ViewCommand(30324);
        } else {
            pcb::WinGraph(command);
        }
        EXPECT_TRUE(shown(colX, midY)) << "a guessed column line";
        EXPECT_TRUE(shown(midX, rowY)) << "a guessed row line";
        EXPECT_EQ(pcb::engine().toolCallback, pcb::place::matrixCreateCallback) << "the gesture goes on";
        EXPECT_EQ(AltGetDepth(), 2);
    }
    click(x2 - w, y2 - h);
    EXPECT_EQ(linesOf(obstacles()).xs.size(), 5u);
}

TEST_F(MatrixToolSession, InsertedFromTheMenusAMatrixStartsWithNoCornerAndTheFirstClickGivesIt) {
    start();
    const int32_t x1 = onGrid(boardX(200)), y1 = onGrid(boardY(200));
    const int32_t w = 8 * grid, h = 6 * grid;
    const int32_t x2 = x1 + 4 * w, y2 = y1 + 3 * h;
    const int before = obstacles();
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu);
        pcb::place::placementHooks().secondEntry = [menu] { return menu; };
        moveTo(x1 - 5 * grid, y1 - 5 * grid); // where the pointer was left
        host->command(31208);
        ASSERT_EQ(pcb::engine().toolCallback, pcb::place::matrixCreateCallback);
        std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
        AltGet(DbKind::Obs, before + 1, o.data());
        EXPECT_EQ(getField(o.data(), ObsRec::cornerCount), menu ? 0 : 1);
        host->command(pcb::cmd::Cancel);
        EXPECT_EQ(obstacles(), before);
    }
    // From the menus: the first click gives the first corner, then the drawing goes on as usual.
    host->command(31208);
    moveTo(x1, y1);
    click(x1, y1);
    moveTo(x2, y2);
    click(x2, y2);
    moveTo(x2 - w, y2 - h);
    click(x2 - w, y2 - h);
    ASSERT_EQ(obstacles(), before + 1);
    const DrawnLines l = linesOf(before + 1);
    EXPECT_EQ(l.xs, (std::vector<int32_t>{x1, x1 + w, x1 + 2 * w, x1 + 3 * w, x2}));
    EXPECT_EQ(l.ys, (std::vector<int32_t>{y1, y1 + h, y1 + 2 * h, y2}));
}

TEST_F(MatrixToolSession, LinesMovedInsertedAndDeletedTheMatrixGoesWithItsSecondToLastColumn) {
    start();
    const int32_t x1 = onGrid(boardX(200)), y1 = onGrid(boardY(200));
    const int32_t w = 8 * grid, h = 6 * grid;
    const int32_t x2 = x1 + 4 * w, y2 = y1 + 3 * h;
    const int32_t id = drawMatrix(x1, y1, x2, y2, w, h);
    const int32_t midY = y1 + h / 2; // between two row lines, away from them
    // Column line 1 moved a grid step to the right.
    click(x1 + w, midY);
    ASSERT_EQ(pcb::engine().toolCallback, pcb::place::matrixLineCallback);
    moveTo(x1 + w + grid, midY);
    // A repaint of the view keeps the gesture and shows the line where it is dragged.
    EXPECT_TRUE(drawnAt(x1 + w + grid, y1 + 3 * h / 2));
    EXPECT_FALSE(drawnAt(x1 + w, y1 + 3 * h / 2));
    ASSERT_EQ(pcb::engine().toolCallback, pcb::place::matrixLineCallback);
    click(x1 + w + grid, midY);
    EXPECT_EQ(linesOf(id).xs, (std::vector<int32_t>{x1, x1 + w + grid, x1 + 2 * w, x1 + 3 * w, x2}));
    // A column line inserted half a cell in.
    click(x1 + 2 * w, midY);
    host->command(31208);
    moveTo(x1 + 2 * w + w / 2, midY);
    click(x1 + 2 * w + w / 2, midY);
    EXPECT_EQ(linesOf(id).xs.size(), 6u);
    EXPECT_EQ(linesOf(id).xs[3], x1 + 2 * w + w / 2);
    // A row line deleted: the others stay.
    click(x1 + w / 2, y1 + h);
    ASSERT_EQ(pcb::engine().toolCallback, pcb::place::matrixLineCallback);
    host->command(31210);
    EXPECT_EQ(linesOf(id).ys, (std::vector<int32_t>{y1, y1 + 2 * h, y2}));
    EXPECT_EQ(AltGetDepth(), 0);
    // Rows deleted down to one: the matrix goes.
    click(x1 + w / 2, y1 + 2 * h);
    host->command(31210);
    EXPECT_EQ(obstacles(), id);
    click(x1 + w / 2, y2);
    host->command(31210);
    EXPECT_EQ(obstacles(), id - 1);
}

TEST_F(MatrixToolSession, AWholeMatrixMovedByABoxThenDeleted) {
    start();
    const int32_t x1 = onGrid(boardX(200)), y1 = onGrid(boardY(200));
    const int32_t w = 8 * grid, h = 6 * grid;
    const int32_t x2 = x1 + 2 * w, y2 = y1 + 2 * h;
    const int32_t id = drawMatrix(x1, y1, x2, y2, w, h);
    const DrawnLines before = linesOf(id);
    drag(x1 - w / 2, y1 - h / 2, x1 + w / 2, y1 + h / 2);
    ASSERT_EQ(pcb::engine().toolCallback, pcb::place::matrixMoveCallback);
    const int32_t fromX = host->window().snapX, fromY = host->window().snapY;
    moveTo(fromX + 3 * grid, fromY - 2 * grid);
    click(fromX + 3 * grid, fromY - 2 * grid);
    const DrawnLines after = linesOf(id);
    ASSERT_EQ(after.xs.size(), before.xs.size());
    for (size_t i = 0; i < after.xs.size(); ++i)
        EXPECT_EQ(after.xs[i], before.xs[i] + 3 * grid);
    for (size_t i = 0; i < after.ys.size(); ++i)
        EXPECT_EQ(after.ys[i], before.ys[i] - 2 * grid);
    drag(x1 - w / 2, y1 - h / 2, x1 + w / 2, y1 + h / 2);
    ASSERT_EQ(pcb::engine().toolCallback, pcb::place::matrixMoveCallback);
    host->command(31210);
    EXPECT_EQ(obstacles(), id - 1);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
}

TEST_F(MatrixToolSession, WhileMovedTheUnchangedViewShowsTheMatrixWhereTheDesignHasIt) {
    start();
    const int32_t x1 = onGrid(boardX(200)), y1 = onGrid(boardY(200));
    const int32_t w = 8 * grid, h = 6 * grid;
    const int32_t x2 = x1 + 2 * w, y2 = y1 + 2 * h;
    const int32_t id = drawMatrix(x1, y1, x2, y2, w, h);
    const DrawnLines before = linesOf(id);
    ASSERT_FALSE(before.xs.empty());
    const int32_t step = 3 * grid;
    drag(x1 - w / 2, y1 - h / 2, x1 + w / 2, y1 + h / 2);
    ASSERT_EQ(pcb::engine().toolCallback, pcb::place::matrixMoveCallback);
    const int32_t fromX = host->window().snapX, fromY = host->window().snapY;
    moveTo(fromX + step, fromY);
    const auto column = [&](int32_t x) { return drawnAt(x, y1 + h / 2); };
    EXPECT_TRUE(column(before.xs[0] + step)) << "dragged";
    EXPECT_FALSE(column(before.xs[0]));
    host->command(31208);
    EXPECT_TRUE(column(before.xs[0])) << "unchanged: where the design has it";
    EXPECT_FALSE(column(before.xs[0] + step));
    host->command(31208);
    EXPECT_TRUE(column(before.xs[0] + step)) << "dragged again";
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(linesOf(id).xs, before.xs);
}

TEST_F(MatrixToolSession, HeldPartsPlacedIntoTheCellsAsOneUndoStep) {
    start();
    // Without a matrix: a message and nothing moved.
    const int32_t r1 = comp("R1");
    const Placed was = placedOf(r1);
    host->command(pcb::tool::Component);
    pickPart(r1);
    host->command(30170);
    EXPECT_TRUE(said("no placement matrix")) << host->lastMessage();
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(placedOf(r1).x, was.x);
    EXPECT_EQ(AltGetDepth(), 0);

    host->command(pcb::tool::RowColumn);
    const int32_t x1 = onGrid(boardX(200)), y1 = onGrid(boardY(200));
    const int32_t w = 40 * grid, h = 40 * grid;
    drawMatrix(x1, y1, x1 + 2 * w, y1 + 2 * h, w, h);
    host->command(pcb::tool::Component);
    pickPart(r1);
    host->command(30170);
    EXPECT_EQ(AltGetDepth(), 0);
    const Placed now = placedOf(r1);
    EXPECT_GE(now.x, x1);
    EXPECT_LE(now.x, x1 + 2 * w);
    EXPECT_GE(now.y, y1);
    EXPECT_LE(now.y, y1 + 2 * h);
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(placedOf(r1).x, was.x);
    EXPECT_EQ(placedOf(r1).y, was.y);
}

} // namespace
} // namespace placetest
