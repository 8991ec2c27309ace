// Shape vertex editing through the obstacle tool's gestures: drawing a shape corner by corner,
// moving an existing corner, inserting and deleting corners, arcs and circles, the question
// before an incomplete shape goes, and the refusals that leave the outline as it was.
#include "edit_fixture.h"

#include "pcb/edit/shape_geometry.h"
#include "pcb/edit/vertex_tool.h"

namespace edittest {
namespace {

using namespace boarddb;
using pcb::tool::Obstacle;

struct VertexToolTest : EditFixture {
    void SetUp() override {
        EditFixture::SetUp();
        newDesign(2);
        makeView();
        pcb::preferences().ANYANGLEROUTING = 1;
        tool(Obstacle);
        // A board outline exists, so new obstacles are free traces on the current layer.
        addObstacle(ObsKindBoardOutline, 0,
                    {{-40000, -40000}, {-40000, 40000}, {40000, 40000}, {40000, -40000}, {-40000, -40000}});
    }
    // The obstacle tool holds `id`'s corner nearest the point for vertex editing (follow flag on).
    void grab(int32_t x, int32_t y) {
        host->window().operationActive = 1;
        click(x, y);
        ASSERT_EQ(depth(), 2) << "the vertex call-back holds the shape and its drag";
    }
    std::vector<Point> held() {
        Bytes o = pcb::edit::load(1);
        return cornersOf(o);
    }
};

TEST_F(VertexToolTest, ClicksDrawAShapeAndTheFinishClosesIt) {
    command(31208);
    for (const Point p : {Point{0, 0}, Point{0, 10000}, Point{10000, 10000}, Point{8000, 2000}})
        click(p.x, p.y);
    command(30268);
    ASSERT_EQ(depth(), 0);
    const int id = designHeader().obsCount;
    EXPECT_EQ(getField(obstacle(id).data(), ObsRec::obsKind), ObsKindFreeTrace);
    EXPECT_EQ(cornersOf(obstacle(id)),
              (std::vector<Point>{{0, 0}, {0, 10000}, {10000, 10000}, {8000, 2000}, {8000, 0}, {0, 0}}))
        << "the elbow away from the other corners closes it";
}

TEST_F(VertexToolTest, AnExistingCornerFollowsThePointerAndUndoTakesItBack) {
    const int id = addObstacle(ObsKindCopper, 1, {{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}, {0, 0}});
    grab(10000, 10000);
    moveTo(14000, 12000);
    click(14000, 12000);
    escape();
    ASSERT_EQ(depth(), 0);
    const std::vector<Point> c = cornersOf(obstacle(id));
    EXPECT_NE(std::find(c.begin(), c.end(), Point{14000, 12000}), c.end());
    EXPECT_EQ(std::find(c.begin(), c.end(), Point{10000, 10000}), c.end());
    undo();
    EXPECT_EQ(cornersOf(obstacle(id)),
              (std::vector<Point>{{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}, {0, 0}}));
}

TEST_F(VertexToolTest, RefusalsLeaveTheOutlineAsItWas) {
    const std::vector<Point> box{{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}, {0, 0}};
    const int id = addObstacle(ObsKindDetail, 1, box);
    grab(0, 10000);
    pcb::edit::lastRefusal().clear();
    // The corner taken lies on (0, 10000); a click without a move would put a twin on it.
    click(0, 10000);
    click(0, 10000);
    EXPECT_NE(pcb::edit::lastRefusal().find("neighbour"), std::string::npos) << pcb::edit::lastRefusal();
    escape();
    EXPECT_EQ(cornersOf(obstacle(id)), box);

    // A new shape of two corners cannot be finished.
    command(31208);
    click(0, 20000);
    pcb::edit::lastRefusal().clear();
    command(30268);
    EXPECT_FALSE(pcb::edit::lastRefusal().empty());
    EXPECT_EQ(depth(), 2) << "still in edit";
    escape();
    EXPECT_EQ(depth(), 0);
    EXPECT_EQ(designHeader().obsCount, 2) << "the unfinished shape is dropped";
}

TEST_F(VertexToolTest, DeletingACornerOfATriangleDeletesTheShapeAsOneUndo) {
    const int before = addObstacle(ObsKindDetail, 1, {{0, 0}, {0, 10000}, {10000, 0}, {0, 0}});
    grab(0, 10000);
    command(31210);
    EXPECT_EQ(depth(), 0);
    EXPECT_EQ(designHeader().obsCount, before - 1);
    undo();
    EXPECT_EQ(designHeader().obsCount, before);
}

TEST_F(VertexToolTest, InsertingAndDeletingCornersKeepsAClosedOutlineClosed) {
    const int id = addObstacle(ObsKindDetail, 1, {{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}, {0, 0}});
    grab(10000, 10000);
    command(31208); // a corner inserted after the current one
    moveTo(12000, 5000);
    click(12000, 5000);
    escape();
    std::vector<Point> c = cornersOf(obstacle(id));
    EXPECT_EQ(c.size(), 6u);
    EXPECT_EQ(c.front(), c.back());
    grab(0, 0);
    command(31210); // corner 0 goes, the closing corner follows the new corner 0
    escape();
    c = cornersOf(obstacle(id));
    EXPECT_EQ(c.size(), 5u);
    EXPECT_EQ(c.front(), c.back());
    EXPECT_EQ(std::find(c.begin(), c.end(), Point{0, 0}), c.end());
}

TEST_F(VertexToolTest, ATwoCornerShapeDraggedInArcModeBecomesACircle) {
    command(31208);
    click(5000, 5000); // corners 0 and 1 at the point
    command(30232);    // arc mode
    moveTo(8000, 5000);
    click(8000, 5000); // an arc shape is finished by a click
    ASSERT_EQ(depth(), 0);
    const Bytes o = obstacle(designHeader().obsCount);
    EXPECT_TRUE(pcb::shape::isCircle(o.data()));
    EXPECT_EQ(pcb::shape::circleRadius(o.data()), 3000);
    EXPECT_EQ(pcb::shape::circleCentre(o.data()), (Point{5000, 5000}));
}

TEST_F(VertexToolTest, AFinishThatLeavesTooFewCornersAsksAndNoKeepsEditing) {
    command(31208);
    click(0, 0);
    moveTo(0, 0);
    click(0, 0); // refused: on its neighbour
    moveTo(5000, 0);
    click(5000, 0);
    moveTo(0, 0);
    click(0, 0);
    // Three corners of which two meet: after the reduction only a line is left.
    host->answers = {0};
    command(30268);
    EXPECT_GE(depth(), 1) << "No keeps the shape in edit";
    EXPECT_TRUE(pcb::edit::callbackIs(pcb::vertexToolCallback));
    host->answers = {1};
    command(30268);
    EXPECT_EQ(depth(), 0);
    EXPECT_EQ(designHeader().obsCount, 1) << "Yes drops the new shape";
}

TEST_F(VertexToolTest, AnOutlineOf999CornersTakesNoMore) {
    std::vector<Point> many;
    for (int i = 0; i < pcb::shape::MaxCorners; ++i)
        many.push_back({i * 20, (i % 2) * 20});
    const int id = addObstacle(ObsKindDetail, 1, many);
    grab(0, 0);
    pcb::edit::lastRefusal().clear();
    command(31208);
    EXPECT_NE(pcb::edit::lastRefusal().find("999"), std::string::npos) << pcb::edit::lastRefusal();
    moveTo(0, -3000);
    click(0, -3000);
    EXPECT_NE(pcb::edit::lastRefusal().find("999"), std::string::npos) << pcb::edit::lastRefusal();
    escape();
    EXPECT_EQ(cornersOf(obstacle(id)).size(), size_t(pcb::shape::MaxCorners));
}

// The Board Outline tool resizes: a press on an edge moves it parallel, on a corner between a
// horizontal and a vertical edge it carries both edges, on any other corner that corner alone;
// the release drops it. Other shape tools keep the press a box.
TEST_F(VertexToolTest, TheBoardOutlineToolResizesTheOutlineByItsEdgesAndCorners) {
    const int rect = 1; // SetUp's outline: (-40000, -40000) to (40000, 40000)
    const int cut = addObstacle(ObsKindBoardOutline, 0,
                                {{100000, 0}, {100000, 40000}, {140000, 40000}, {140000, 20000}, {120000, 0}, {100000, 0}});
    struct Case {
        const char* what;
        int id;
        Point from, to;
        std::vector<Point> after;
    } cases[] = {
        {"a corner carries both its edges", rect, {-40000, 40000}, {-50000, 45000},
         {{-50000, -40000}, {-50000, 45000}, {40000, 45000}, {40000, -40000}, {-50000, -40000}}},
        {"an edge moves parallel", rect, {0, -40000}, {3000, -52000},
         {{-50000, -52000}, {-50000, 45000}, {40000, 45000}, {40000, -52000}, {-50000, -52000}}},
        {"a corner by a slanted edge moves alone", cut, {140000, 20000}, {145000, 15000},
         {{100000, 0}, {100000, 40000}, {140000, 40000}, {145000, 15000}, {120000, 0}, {100000, 0}}},
    };
    pcb::obstacleToolState().toolKind = ObsKindBoardOutline;
    for (const Case& c : cases) {
        host->window().operationActive = 1;
        drag(c.from, c.to);
        EXPECT_EQ(depth(), 0) << c.what << ": the release drops the outline";
        EXPECT_EQ(cornersOf(obstacle(c.id)), c.after) << c.what;
    }
    pcb::obstacleToolState().toolKind = -1;
    const std::vector<Point> was = cornersOf(obstacle(rect));
    host->window().operationActive = 1;
    drag({-50000, 45000}, {-60000, 50000});
    escape();
    EXPECT_EQ(cornersOf(obstacle(rect)), was) << "another shape tool's press draws a box";
}

} // namespace
} // namespace edittest
