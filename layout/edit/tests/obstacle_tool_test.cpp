// The obstacle tool through the engine window's gestures: picks inside areas, new obstacles,
// drags, turns, mirrors, layers, copies and deletions, each one undoable level, and the
// refusals that leave the obstacle as it was.
#include "edit_fixture.h"

#include "pcb/edit/art_mode.h"
#include "pcb/edit/obstacle_tool.h"
#include "pcb/edit/vertex_tool.h"

#include "boarddb/obstacle_outline.h"

namespace edittest {
namespace {

using namespace boarddb;
using pcb::tool::Obstacle;

struct ObstacleToolTest : EditFixture {
    void SetUp() override {
        EditFixture::SetUp();
        newDesign(2);
        makeView();
        tool(Obstacle);
    }
    // Holds an obstacle as a static selection (follow flag off).
    void select(int32_t x, int32_t y) {
        host->window().operationActive = 0;
        click(x, y);
    }
    int heldObstacle() {
        for (const auto& e : pcb::edit::entries())
            if (e.view.kind == DbKind::Obs && (e.view.flags & pcb::edit::EntrySelected))
                return e.view.id;
        return 0;
    }
};

const std::vector<Point> square = {
    {-20000, -20000}, {-20000, 20000}, {20000, 20000}, {20000, -20000}, {-20000, -20000}};

TEST_F(ObstacleToolTest, AClickInsideACopperAreaPicksItAndInsideAKeepoutNothing) {
    const int copper = addObstacle(ObsKindCopper, 1, square);
    const int keepout = addObstacle(
        ObsKindViaKeepout, 1, {{-3000, -3000}, {-3000, 3000}, {3000, 3000}, {3000, -3000}, {-3000, -3000}});
    select(0, 0); // 3000 from the keep-out's edge, 20000 from the copper's
    EXPECT_EQ(heldObstacle(), copper);
    escape();
    EXPECT_EQ(depth(), 0);
    // Deleting the copper area leaves the keep-out, which a click inside does not pick.
    select(0, 0);
    command(31210);
    EXPECT_EQ(designHeader().obsCount, 1);
    // With the tools taking turns, a click that picks nothing is left to the other tools.
    pcb::preferences().AUTOTOOL = 1;
    select(0, 0);
    EXPECT_EQ(heldObstacle(), 0);
    EXPECT_EQ(depth(), 0);
    (void)keepout;
}

// A shape tool of one kind (Copper Pour, Copper, the keep-outs, Copper Void) draws its kind where
// its clicks fall: corners clicked on the board outline's edge and inside it, with Auto Select
// on, make a shape of the tool's kind, and the outline keeps its corners.
TEST_F(ObstacleToolTest, AShapeToolOfOneKindDrawsItsShapeOnTheOutlineAndLeavesTheOutline) {
    const int outline = addObstacle(ObsKindBoardOutline, 0, square);
    pcb::preferences().AUTOTOOL = 1;
    for (const uint8_t kind :
         {ObsKindCopperPour, ObsKindCopper, ObsKindTraceKeepout, ObsKindViaKeepout, ObsKindCopperVoid}) {
        SCOPED_TRACE(int(kind));
        pcb::obstacleToolState().toolKind = kind;
        const int before = designHeader().obsCount;
        for (const Point& p :
             std::vector<Point>{{-20000, 0}, {0, 0}, {0, 20000}, {-20000, 20000}, {-20000, 0}})
            click(p.x, p.y);
        escape();
        EXPECT_EQ(depth(), 0);
        ASSERT_EQ(designHeader().obsCount, before + 1) << "a new shape";
        EXPECT_EQ(getField(obstacle(before + 1).data(), ObsRec::obsKind), kind);
        EXPECT_EQ(cornersOf(obstacle(outline)), square) << "the outline as it was";
    }
    pcb::obstacleToolState().toolKind = -1;
}

TEST_F(ObstacleToolTest, TheFirstObstacleOfABoardWithoutOutlineIsTheOutline) {
    command(31208); // a new obstacle, drawn corner by corner
    for (const Point p : {Point{0, 0}, Point{0, 10000}, Point{20000, 10000}})
        click(p.x, p.y);
    command(30268);
    ASSERT_EQ(depth(), 0);
    ASSERT_EQ(designHeader().obsCount, 1);
    const Bytes o = obstacle(1);
    EXPECT_EQ(getField(o.data(), ObsRec::obsKind), ObsKindBoardOutline);
    EXPECT_EQ(getField(o.data(), ObsRec::layer), 0);
    EXPECT_EQ(getField(o.data(), ObsRec::width), int32_t(0.05 / designHeader().inchesPerBase + 0.4999));
    // Three corners and the elbow away from them close the outline.
    const std::vector<Point> c = cornersOf(o);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c.front(), c.back());
    EXPECT_EQ(c[3], (Point{20000, 0}));
    // One undo takes the outline away.
    undo();
    EXPECT_EQ(designHeader().obsCount, 0);
}

TEST_F(ObstacleToolTest, ANewObstacleTakesNoSettingsFromAnotherDesignsObstacle) {
    const auto draw = [this] {
        command(31208);
        for (const Point p : {Point{0, 0}, Point{0, 10000}, Point{20000, 10000}})
            click(p.x, p.y);
        command(30268);
    };
    draw();
    ASSERT_EQ(designHeader().obsCount, 1);
    click(40000, 40000); // a pick: the tool remembers the outline as its template
    newDesign(2, "other.qel");
    makeView();
    tool(Obstacle);
    addObstacle(ObsKindBoardOutline, 0, square, 500);
    draw();
    ASSERT_EQ(designHeader().obsCount, 2);
    EXPECT_EQ(getField(obstacle(2).data(), ObsRec::obsKind), ObsKindFreeTrace)
        << "not a second outline copied from obstacle 1 as if it were the other design's template";
}

// A design holding the most obstacles it can: a new obstacle, a copy and a dimension are refused
// with a message, and the design is as it was.
TEST_F(ObstacleToolTest, ADesignFullOfObstaclesRefusesNewOnesAndKeepsWhatItHas) {
    addObstacle(ObsKindBoardOutline, 0, square, 500);
    while (designHeader().obsCount < pcb::edit::kMostOfAKind)
        addObstacle(ObsKindDetail, 1, {{30000, 30000}, {30000 + designHeader().obsCount, 31000}});
    const auto refused = [this](const char* what) {
        EXPECT_EQ(designHeader().obsCount, pcb::edit::kMostOfAKind) << what;
        EXPECT_NE(pcb::edit::lastRefusal().find("the most obstacles"), std::string::npos) << what;
        EXPECT_EQ(depth(), 0) << what;
        pcb::edit::lastRefusal().clear();
    };
    command(31208);
    for (const Point p : {Point{0, 0}, Point{0, 10000}, Point{20000, 10000}})
        click(p.x, p.y);
    command(30268);
    refused("a new obstacle");

    select(-20000, 0); // on the outline's edge
    ASSERT_EQ(heldObstacle(), 1);
    command(31208);
    escape();
    refused("a copy");

    tool(pcb::tool::Dimension);
    command(31208);
    click(0, 0);
    moveTo(10000, 0);
    click(10000, 0);
    refused("a dimension");
    EXPECT_EQ(designHeader().textCount, 0);
}

TEST_F(ObstacleToolTest, TurningOneRectangleKeepsItsCentreAndTwoTheirLowerLeft) {
    const int a = addObstacle(ObsKindDetail, 1, {{0, 0}, {0, 2000}, {6000, 2000}, {6000, 0}, {0, 0}});
    select(3000, 0);
    command(30224);
    click(-30000, -30000);
    const std::vector<Point> turned = cornersOf(obstacle(a));
    int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    for (const Point& p : turned) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
        maxY = std::max(maxY, p.y);
    }
    EXPECT_EQ((Point{(minX + maxX) / 2, (minY + maxY) / 2}), (Point{3000, 1000}));
    EXPECT_EQ(maxX - minX, 2000);
    EXPECT_EQ(maxY - minY, 6000);

    const int b = addObstacle(
        ObsKindDetail, 1, {{10000, 10000}, {10000, 12000}, {14000, 12000}, {14000, 10000}, {10000, 10000}});
    host->window().operationActive = 0;
    // A box over both selects both.
    drag({-1000, -5000}, {15000, 13000});
    ASSERT_EQ(depth(), 1);
    command(30224);
    click(-30000, -30000);
    int32_t lx = INT32_MAX, ly = INT32_MAX;
    for (int id : {a, b})
        for (const Point& p : cornersOf(obstacle(id)))
            lx = std::min(lx, p.x), ly = std::min(ly, p.y);
    EXPECT_EQ((Point{lx, ly}), (Point{2000, -2000})) << "the lower left of both stays";
}

TEST_F(ObstacleToolTest, APourToLayerZeroIsRefusedAndStaysAsItWas) {
    const int pour = addObstacle(ObsKindCopperPour, 1, square);
    const Bytes before = obstacle(pour);
    select(-20000, 0);
    ASSERT_EQ(heldObstacle(), pour);
    pcb::edit::lastRefusal().clear();
    command(30640); // layer 0
    EXPECT_NE(pcb::edit::lastRefusal().find("copper layer"), std::string::npos) << pcb::edit::lastRefusal();
    EXPECT_EQ(depth(), 0) << "the edit is dropped";
    EXPECT_EQ(obstacle(pour), before);
    // A layer that exists is taken.
    select(-20000, 0);
    command(30642);
    EXPECT_EQ(getField(obstacle(pour).data(), ObsRec::layer), 2);
}

TEST_F(ObstacleToolTest, ADragMovesByThePointerAndAMoveOutOfTheWorkspaceIsRefused) {
    const int a = addObstacle(ObsKindDetail, 1, {{0, 0}, {0, 2000}, {6000, 2000}});
    select(0, 1000);
    // A press on the held obstacle and a drag: it follows, and the release drops it.
    drag({0, 1000}, {3000, 5000});
    click(-40000, -40000);
    EXPECT_EQ(cornersOf(obstacle(a)), (std::vector<Point>{{3000, 4000}, {3000, 6000}, {9000, 6000}}));
    undo();
    EXPECT_EQ(cornersOf(obstacle(a)), (std::vector<Point>{{0, 0}, {0, 2000}, {6000, 2000}}));

    const int32_t far = 1073740000;
    const int b = addObstacle(ObsKindDetail, 1, {{far, 0}, {far, 2000}});
    pcb::ZoomTo(far, 0, 100000, 100000);
    select(far, 1000);
    ASSERT_EQ(heldObstacle(), b);
    drag({far, 1000}, {far + 5000, 1000});
    EXPECT_NE(host->status.find("workspace"), std::string::npos) << host->status;
    click(far - 40000, -40000);
    EXPECT_EQ(cornersOf(obstacle(b)), (std::vector<Point>{{far, 0}, {far, 2000}}));
}

TEST_F(ObstacleToolTest, ACopyFollowsThePointerAndADeletionIsOneUndo) {
    addObstacle(ObsKindDetail, 1, {{0, 0}, {0, 2000}, {6000, 2000}});
    select(0, 1000);
    command(31208);
    moveTo(10000, 1000);
    click(10000, 1000);
    ASSERT_EQ(designHeader().obsCount, 2);
    EXPECT_EQ(cornersOf(obstacle(2)), (std::vector<Point>{{10000, 0}, {10000, 2000}, {16000, 2000}}));
    EXPECT_EQ(cornersOf(obstacle(1)), (std::vector<Point>{{0, 0}, {0, 2000}, {6000, 2000}}));
    EXPECT_NE(getField(obstacle(2).data(), ObsRec::name), getField(obstacle(1).data(), ObsRec::name));

    select(10000, 1000);
    command(31210);
    EXPECT_EQ(designHeader().obsCount, 1);
    undo();
    EXPECT_EQ(designHeader().obsCount, 2);
}

} // namespace
} // namespace edittest
