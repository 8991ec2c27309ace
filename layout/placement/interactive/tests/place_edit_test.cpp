// Placement edits on the held selection (rotate, flip, side by layer, fix and lock) and the
// placement rule check's verdicts on the result, judged by shapely on random placements; the
// refusals (the workspace, fixed and locked parts) and a drag interrupted by another command.
#include "place_session.h"

#include "pcb/board_edit/verify_board.h"
#include "pcb/placement/anneal.h"
#include "pcb/placement/interactive/comp_drag.h"
#include "pcb/placement/interactive/comp_swap.h"
#include "pcb/placement/interactive/selection_ops.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/ps_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/layers.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

namespace placetest {
namespace {

// The place outlines of every component (its footprint's and its own, both with corners about
// its origin), placed by its origin and quarter turns as the test computes them (not through the suite's own
// placement of obstacles), and the board outline: the input of place_verdicts.py.
std::string describeOutlines() {
    std::ostringstream out;
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        if (getField(o.data(), ObsRec::obsKind) != ObsKindBoardOutline)
            continue;
        out << "board";
        for (int i = 0; i < getField(o.data(), ObsRec::cornerCount); ++i) {
            const uint8_t* k = element(o.data(), ObsRec::corners, i);
            out << ' ' << getField(k, ObsCorner::x) << ' ' << getField(k, ObsCorner::y);
        }
        out << '\n';
    }
    for (int32_t comp = 1; comp <= h.compCount; ++comp) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        const int32_t x = getField(c, CompRec::x), y = getField(c, CompRec::y);
        // A part set aside as not placed stands nowhere on the board: the check passes it over.
        if (getField(c, CompRec::state) & CompStateUnplaced)
            continue;
        const int quarter = getField(c, CompRec::rotation) / 5400;
        const bool bottom = getField(c, CompRec::state) & CompStateMirrored;
        std::vector<int32_t> outlines;
        for (int32_t id = ObsSymFirst(getField(c, CompRec::footprint)); id > 0; id = ObsNext(id))
            outlines.push_back(id);
        for (int32_t id = ObsCompFirst(comp); id > 0; id = ObsNext(id))
            outlines.push_back(id);
        for (const int32_t id : outlines) {
            ObsGet(id, o.data());
            if (getField(o.data(), ObsRec::obsKind) != ObsKindComponentOutline)
                continue;
            out << "comp " << NameStr(getField(c, CompRec::name)) << (bottom ? " bottom" : " top");
            for (int i = 0; i < getField(o.data(), ObsRec::cornerCount); ++i) {
                const uint8_t* k = element(o.data(), ObsRec::corners, i);
                int64_t dx = getField(k, ObsCorner::x), dy = getField(k, ObsCorner::y);
                for (int q = 0; q < quarter; ++q)
                    std::tie(dx, dy) = std::pair(-dy, dx);
                out << ' ' << x + dx << ' ' << y + dy;
            }
            out << '\n';
        }
    }
    return out.str();
}

std::set<std::string> shapelyVerdicts(const std::filesystem::path& folder) {
    const auto file = folder / "outlines.txt";
    std::ofstream(file) << describeOutlines();
    const tsn::test::ToolResult r = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "place_verdicts.py").string(), file.string()});
    std::istringstream words(r.output);
    std::string word;
    std::set<std::string> out;
    words >> word;
    EXPECT_EQ(word, "conflicts") << r.output;
    while (words >> word)
        out.insert(word);
    return out;
}

std::string joined(const std::set<std::string>& names) {
    std::string s;
    for (const std::string& n : names)
        s += n + " ";
    return s;
}

TEST_F(PlaceSession, RotateAndFlipWhileHeldThenTheCheckNamesExactlyTheOverlapAndTheOffBoardPart) {
    TSN_REQUIRE_PYTHON("shapely");
    openFlow();
    const int32_t r1 = comp("R1"), r2 = comp("R2"), r3 = comp("R3"), c1 = comp("C1");
    dragTo(r1, boardX(700), boardY(1150));
    // R2 turned a quarter while held, dropped across R1: the two overlap.
    pickAndMove(r2, boardX(700), boardY(1150));
    host->command(30224);
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(placedOf(r2).rotation, 5400);
    // C1 flipped to the bottom side under R1: the sides do not meet.
    pickAndMove(c1, boardX(700), boardY(1150));
    host->command(30150);
    host->command(pcb::cmd::Pick);
    EXPECT_TRUE(placedOf(c1).state & CompStateMirrored);
    // R3 half off the board's right edge.
    dragTo(r3, boardX(1975), boardY(700));
    const std::set<std::string> check = placeCheck();
    EXPECT_EQ(joined(check), joined(shapelyVerdicts(dir.path())));
    for (const char* name : {"R1", "R2", "R3"})
        EXPECT_TRUE(check.count(name)) << name << " in " << joined(check);
    EXPECT_FALSE(check.count("C1"));
}

// The placement check command (30178, which Verify Board Design runs after the enabled checks)
// marks the parts that overlap anew: its clearing of the old markers is not the whole command.
TEST_F(PlaceSession, ThePlacementCheckCommandMarksThePartsThatOverlap) {
    openFlow();
    const int32_t r1 = comp("R1"), r2 = comp("R2");
    dragTo(r1, boardX(700), boardY(1150));
    pickAndMove(r2, boardX(700), boardY(1150));
    host->command(30224);
    host->command(pcb::cmd::Pick);
    const std::set<std::string> overlapping = placeCheck();
    ASSERT_TRUE(overlapping.count("R1") && overlapping.count("R2")) << joined(overlapping);
    ASSERT_EQ(host->command(30178), 1);
    EXPECT_EQ(joined(placeMarkers()), joined(overlapping));
    // Verify Board Design with the placement check counts them.
    pcb::verifyOptions() = {};
    pcb::verifyOptions().first = false; // the spacing sweep is route mode's idle step
    pcb::verifyOptions().second = true;
    const std::string verdict = pcb::VerifyBoardDesign();
    EXPECT_NE(verdict.find("errors found"), std::string::npos) << verdict;
    EXPECT_EQ(joined(placeMarkers()), joined(overlapping));
    // Parted again, the command takes their markers away (the parts beside the board keep
    // theirs).
    dragTo(r2, boardX(1300), boardY(700));
    host->command(30178);
    const std::set<std::string> after = placeMarkers();
    EXPECT_FALSE(after.count("R1") || after.count("R2")) << joined(after);
    EXPECT_TRUE(after.count("C1")) << joined(after);
}

TEST_F(PlaceSession, RandomPlacementsGetTheVerdictsShapelyGives) {
    TSN_REQUIRE_PYTHON("shapely");
    openFlow();
    std::mt19937 random(80);
    const char* names[] = {"J1", "R1", "R2", "R3", "R4", "R5", "C1", "C2"};
    for (int round = 0; round < 6; ++round) {
        for (const char* name : names) {
            // Anywhere on the board and a little beyond it, on the placement grid.
            const int32_t x = boardX(std::uniform_int_distribution<int>(-8, 88)(random) * 25);
            const int32_t y = boardY(std::uniform_int_distribution<int>(-8, 68)(random) * 25);
            pickAndMove(comp(name), x, y);
            for (int q = std::uniform_int_distribution<int>(0, 3)(random); q > 0; --q)
                host->command(30224);
            if (std::uniform_int_distribution<int>(0, 3)(random) == 0)
                host->command(30150);
            host->command(pcb::cmd::Pick);
            ASSERT_EQ(AltGetDepth(), 0) << name;
        }
        const std::set<std::string> check = placeCheck();
        EXPECT_EQ(joined(check), joined(shapelyVerdicts(dir.path()))) << "round " << round;
    }
}

TEST_F(PlaceSession, HeldPartsPlacedByThePlacerLandClearOfEachOtherAsShapelyJudges) {
    TSN_REQUIRE_PYTHON("shapely");
    openFlow();
    std::mt19937 random(30158);
    std::vector<std::string> names = {"J1", "R1", "R2", "R3", "R4", "R5", "C1", "C2"};
    for (int round = 0; round < 4; ++round) {
        // A random few of the parts held (wherever they stand now), then placed by the placer.
        std::shuffle(names.begin(), names.end(), random);
        const int count = std::uniform_int_distribution<int>(2, 4)(random);
        for (int k = 0; k < count; ++k) {
            uint8_t c[CompRec::size], pad[SymPad::size];
            CompGet(comp(names[size_t(k)].c_str()), c);
            SymGetPad(c, 1, pad);
            host->window().snapX = getField(pad, SymPad::x), host->window().snapY = getField(pad, SymPad::y);
            host->command(k == 0 ? pcb::cmd::Pick : pcb::cmd::PickAdd);
        }
        ASSERT_EQ(host->command(30158), 1);
        ASSERT_EQ(AltGetDepth(), 0) << "round " << round;
        const std::set<std::string> check = placeCheck();
        EXPECT_EQ(joined(check), joined(shapelyVerdicts(dir.path()))) << "round " << round;
        // A part the placer placed is neither off the board nor on another; one it found no
        // place for is named in its report.
        const auto& left = pcb::placement::lastPlacementReport().notPlaced;
        for (int k = 0; k < count; ++k) {
            if (std::find(left.begin(), left.end(), names[size_t(k)]) == left.end()) {
                EXPECT_FALSE(check.count(names[size_t(k)])) << names[size_t(k)] << " round " << round;
            }
        }
    }
}

TEST_F(PlaceSession, AQuarterTurnAboutTheLowerLeftCornerKeepsThatCorner) {
    openFlow();
    const int32_t r1 = comp("R1");
    dragTo(r1, boardX(700), boardY(1150));
    auto lowerLeft = [&] {
        uint8_t c[CompRec::size], pad[SymPad::size];
        CompGet(r1, c);
        std::pair<int32_t, int32_t> least{INT32_MAX, INT32_MAX};
        for (int i = 1; i <= SymPads(getField(c, CompRec::footprint)); ++i) {
            SymGetPad(c, i, pad);
            least.first = std::min(least.first, getField(pad, SymPad::x));
            least.second = std::min(least.second, getField(pad, SymPad::y));
        }
        return least;
    };
    const auto before = lowerLeft();
    const auto [gx, gy] = grip(r1);
    host->window().snapX = gx, host->window().snapY = gy;
    host->command(pcb::cmd::Pick);
    host->command(44014);
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(placedOf(r1).rotation, 5400);
    EXPECT_EQ(lowerLeft(), before);
}

TEST_F(PlaceSession, ADragOffTheWorkspaceIsRefusedAndNothingChanges) {
    openFlow();
    const int32_t r1 = comp("R1");
    const Placed was = placedOf(r1);
    const auto [gx, gy] = grip(r1);
    host->window().snapX = gx, host->window().snapY = gy;
    host->command(pcb::cmd::Pick);
    pointer(2147480000, gy);
    host->command(pcb::cmd::Pick);
    EXPECT_TRUE(said("leave the workspace")) << host->status;
    EXPECT_NE(pcb::engine().toolCallback, nullptr) << "the part stays held";
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(placedOf(r1).x, was.x);
    EXPECT_EQ(placedOf(r1).y, was.y);
}

TEST_F(PlaceSession, AFixedPartStaysAndALockedOneMovesOnlyWhenTheDesignerOverrides) {
    openFlow();
    const int32_t r1 = comp("R1"), r2 = comp("R2");
    for (const auto& [id, command] : {std::pair(r1, 30160), std::pair(r2, 34504)}) {
        const auto [gx, gy] = grip(id);
        host->window().snapX = gx, host->window().snapY = gy;
        host->command(pcb::cmd::Pick);
        host->command(command);
        ASSERT_EQ(AltGetDepth(), 0);
    }
    EXPECT_TRUE(placedOf(r1).state & CompStateFixed);
    EXPECT_TRUE(placedOf(r2).state & CompStateLocked);
    const Placed fixedWas = placedOf(r1);
    auto grab = [&](int32_t id) {
        const auto [gx, gy] = grip(id);
        host->window().snapX = gx, host->window().snapY = gy;
        return host->command(pcb::cmd::Pick);
    };
    grab(r1);
    EXPECT_TRUE(said("is fixed")) << host->status;
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    EXPECT_EQ(placedOf(r1).x, fixedWas.x);
    // The locked part asks; Cancel leaves it, OK moves it unlocked.
    host->answers = {0};
    grab(r2);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    host->answers = {1};
    grab(r2);
    ASSERT_NE(pcb::engine().toolCallback, nullptr);
    pointer(boardX(1200), boardY(1150));
    host->command(pcb::cmd::Pick);
    EXPECT_FALSE(placedOf(r2).state & CompStateLocked);
}

TEST_F(PlaceSession, APartOnTheBottomSideMovesWithItsPadsMirroredAndTheLayerCommandsChooseTheSide) {
    openFlow();
    const int32_t c1 = comp("C1");
    dragTo(c1, boardX(1000), boardY(700));
    const auto [tx, ty] = grip(c1);
    const int top = LevNickFind("TOP"), bottom = LevNickFind("BOT");
    ASSERT_GT(top, 0);
    ASSERT_GT(bottom, 0);
    host->window().snapX = tx, host->window().snapY = ty;
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(host->command(30640 + bottom), 1);
    host->command(pcb::cmd::Pick);
    ASSERT_TRUE(placedOf(c1).state & CompStateMirrored);
    const auto [bx, by] = grip(c1);
    EXPECT_EQ(by, ty);
    EXPECT_NE(bx, tx) << "pad 1 goes to the other side of the part";
    // Dragged while on the bottom, the part and its pads move by the step.
    dragTo(c1, boardX(1200), boardY(900));
    const auto [mx, my] = grip(c1);
    EXPECT_EQ(mx - bx, boardX(1200) - boardX(1000));
    EXPECT_EQ(my - by, boardY(900) - boardY(700));
    // The bottom layer again changes nothing; the top layer brings it back.
    const auto [hx, hy] = grip(c1);
    host->window().snapX = hx, host->window().snapY = hy;
    host->command(pcb::cmd::Pick);
    host->command(30640 + bottom);
    EXPECT_TRUE(placedOf(c1).state & CompStateMirrored);
    ASSERT_GT(AltGetDepth(), 0);
    host->command(30640 + top);
    host->command(pcb::cmd::Pick);
    EXPECT_FALSE(placedOf(c1).state & CompStateMirrored);
}

TEST_F(PlaceSession, ADragInterruptedByAnotherCommandPutsThePartBack) {
    openFlow();
    const int32_t r4 = comp("R4");
    const Placed was = placedOf(r4);
    for (const int interruption : {int(pcb::tool::Track), int(pcb::cmd::Undo), int(pcb::cmd::RouteArtwork)}) {
        if (host->window().mode != pcb::ModePlaceReconnect)
            host->command(pcb::cmd::PlaceMode);
        ASSERT_EQ(host->window().mode, pcb::ModePlaceReconnect);
        host->command(pcb::tool::Component);
        pickAndMove(r4, boardX(1500), boardY(500));
        host->command(interruption);
        EXPECT_EQ(pcb::engine().toolCallback == pcb::place::compDragCallback, false) << interruption;
        EXPECT_EQ(AltGetDepth(), 0) << interruption;
        EXPECT_EQ(placedOf(r4).x, was.x) << interruption;
        EXPECT_EQ(placedOf(r4).y, was.y) << interruption;
    }
}

} // namespace
} // namespace placetest

namespace placetest {
namespace {

TEST_F(PlaceSession, SwappedComponentsExchangeTheirPlacesWithSideAndRotation) {
    openFlow();
    const int32_t r1 = comp("R1"), r2 = comp("R2"), r3 = comp("R3");
    // R2 on the bottom side at 90 degrees.
    const auto [g2x, g2y] = grip(r2);
    host->window().snapX = g2x, host->window().snapY = g2y;
    host->command(pcb::cmd::Pick);
    host->command(30150);
    host->command(30224);
    host->command(pcb::cmd::Pick);
    const Placed a = placedOf(r1), b = placedOf(r2);
    ASSERT_TRUE(b.state & CompStateMirrored);
    ASSERT_EQ(b.rotation, 5400);
    // Both held (a pick, then an added pick), then the swap.
    const auto [g1x, g1y] = grip(r1);
    host->window().snapX = g1x, host->window().snapY = g1y;
    host->command(pcb::cmd::Pick);
    const auto [h2x, h2y] = grip(r2);
    host->window().snapX = h2x, host->window().snapY = h2y;
    host->command(pcb::cmd::PickAdd);
    host->command(30156);
    EXPECT_EQ(AltGetDepth(), 0);
    const Placed a2 = placedOf(r1), b2 = placedOf(r2);
    EXPECT_EQ(std::tuple(a2.x, a2.y, a2.rotation, bool(a2.state & CompStateMirrored)),
              std::tuple(b.x, b.y, b.rotation, true));
    EXPECT_EQ(std::tuple(b2.x, b2.y, b2.rotation, bool(b2.state & CompStateMirrored)),
              std::tuple(a.x, a.y, a.rotation, false));
    // One held: the swap tool waits for the partner's pick, also through a repaint of the view
    // (what a paint sends before and after it draws).
    const Placed c = placedOf(r3), r1Was = placedOf(r1);
    const auto [k1x, k1y] = grip(r1);
    host->window().snapX = k1x, host->window().snapY = k1y;
    host->command(pcb::cmd::Pick);
    // Carried on by the pointer, R1 still swaps from its place on the board.
    host->window().snapX = k1x + mils(200), host->window().snapY = k1y - mils(300);
    host->command(pcb::cmd::PointerMoved);
    {
        uint8_t held[CompRec::size];
        AltGet(DbKind::Comp, r1, held);
        EXPECT_NE(getField(held, CompRec::x), r1Was.x) << "R1 follows the pointer";
    }
    host->command(30156);
    ASSERT_EQ(pcb::engine().toolCallback, pcb::place::swapDrag);
    host->command(pcb::cmd::EraseTemp);
    host->command(pcb::cmd::RedrawTemp);
    ASSERT_EQ(pcb::engine().toolCallback, pcb::place::swapDrag) << "a repaint keeps the swap waiting";
    const auto [g3x, g3y] = grip(r3);
    host->window().snapX = g3x, host->window().snapY = g3y;
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(AltGetDepth(), 0);
    const Placed a3 = placedOf(r1), c3 = placedOf(r3);
    EXPECT_EQ(std::tuple(a3.x, a3.y, a3.rotation, bool(a3.state & CompStateMirrored)),
              std::tuple(c.x, c.y, c.rotation, bool(c.state & CompStateMirrored)));
    EXPECT_EQ(std::tuple(c3.x, c3.y, c3.rotation, bool(c3.state & CompStateMirrored)),
              std::tuple(r1Was.x, r1Was.y, r1Was.rotation, bool(r1Was.state & CompStateMirrored)));
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
}

} // namespace
} // namespace placetest

namespace placetest {
namespace {

TEST_F(PlaceSession, PlaceNextBringsTheQueuesFirstPartToThePointerAndAPlacedOneStays) {
    openFlow();
    // Every part stands off the board: the first of the queue comes to the pointer.
    host->window().snapX = boardX(1000), host->window().snapY = boardY(750);
    host->command(34442);
    ASSERT_EQ(pcb::engine().toolCallback, pcb::place::compDragCallback) << host->lastMessage();
    const std::vector<int32_t> held = [] {
        std::vector<int32_t> out;
        for (int32_t at = 1; at <= AltGetMax(); ++at) {
            AltView v{};
            if (GetAltView(at, &v) && v.kind == DbKind::Comp)
                out.push_back(v.id);
        }
        return out;
    }();
    ASSERT_EQ(held.size(), 1u);
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, held[0], c);
    EXPECT_EQ(std::pair(getField(c, CompRec::x), getField(c, CompRec::y)),
              std::pair(boardX(1000), boardY(750)));
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(placedOf(held[0]).x, boardX(1000));
    EXPECT_TRUE(placeCheck().count(NameStr(getField(c, CompRec::name))) == 0) << "dropped on the board";
}

} // namespace
} // namespace placetest

namespace placetest {
namespace {

TEST_F(PlaceSession, AHeldPartIsDeletedOnlyWhenConfirmedAndUndoBringsItBack) {
    openFlow();
    const int32_t r3 = comp("R3");
    const Placed was = placedOf(r3);
    const int parts = pcb::edit::header().compCount;
    pickAndMove(r3, boardX(500), boardY(500));
    // Cancelled: still held where the pointer took it, nothing deleted.
    host->answers = {0};
    host->command(31210);
    EXPECT_EQ(pcb::engine().toolCallback, pcb::place::compDragCallback);
    EXPECT_GT(AltGetDepth(), 0);
    EXPECT_GT(CompFind("R3"), 0);
    // Confirmed (and its pins leaving their nets confirmed): gone, one undo step.
    host->answers = {1, 1};
    host->command(31210);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    EXPECT_EQ(CompFind("R3"), 0) << host->lastMessage();
    EXPECT_EQ(pcb::edit::header().compCount, parts - 1);
    host->command(pcb::cmd::Undo);
    ASSERT_GT(CompFind("R3"), 0);
    const Placed back = placedOf(CompFind("R3"));
    EXPECT_EQ(std::pair(back.x, back.y), std::pair(was.x, was.y)) << "back where it stood before the drag";
}

} // namespace
} // namespace placetest

namespace placetest {
namespace {

TEST_F(PlaceSession, UnplacedPartsGoOffTheBoardUnroutedAndTheNextBatchRunsEveryPassAgain) {
    openFlow();
    const int32_t r1 = comp("R1");
    dragTo(r1, boardX(700), boardY(1150));
    ASSERT_EQ(placeCheck().count("R1"), 0u);
    // A placement pass marked done, as a finished batch leaves it.
    uint8_t ps[PsRec::size];
    PsGet(ps);
    uint8_t* flags = element(ps, PsRec::passFlags, 1);
    setField(flags, RecField<int16_t>{0}, int16_t(getField(flags, RecField<int16_t>{0}) | 0x3));
    PsPut(ps);
    // Nothing held: the message, nothing changes.
    EXPECT_EQ(pcb::place::UnplaceWorkingSet(), 0);
    EXPECT_NE(host->lastMessage().find("Select one or more components"), std::string::npos) << host->lastMessage();
    const auto [gx, gy] = grip(r1);
    host->window().snapX = gx, host->window().snapY = gy;
    ASSERT_EQ(host->command(pcb::cmd::Pick), 1);
    ASSERT_EQ(pcb::place::UnplaceWorkingSet(), 1) << host->lastMessage();
    EXPECT_EQ(AltGetDepth(), 0);
    uint8_t c[CompRec::size];
    CompGet(r1, c);
    EXPECT_NE(CompIsOffBoard(c), 0) << "R1 lies off the board";
    std::vector<uint8_t> conn(size_t{ConnRec::bufferSize});
    for (int32_t id = ConnCompFirst(r1); id > 0; id = ConnCompNext(r1, id)) {
        ConnGet(id, conn.data());
        EXPECT_EQ(getField(conn.data(), ConnRec::cornerCount), 2) << "unrouted";
    }
    PsGet(ps);
    EXPECT_EQ(getField(element(ps, PsRec::passFlags, 1), RecField<int16_t>{0}) & 0x2, 0) << "the pass runs again";
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(placedOf(r1).x, boardX(700)) << "undo puts it back on the board";
    // Unplace All takes every part on the board off it, and only those.
    dragTo(comp("R2"), boardX(1200), boardY(700));
    const Placed c2 = placedOf(comp("C2"));
    ASSERT_EQ(pcb::place::UnplaceAll(), 1) << host->lastMessage();
    for (const char* name : {"R1", "R2"}) {
        CompGet(comp(name), c);
        EXPECT_NE(CompIsOffBoard(c), 0) << name;
    }
    EXPECT_EQ(placedOf(comp("C2")).x, c2.x) << "a part beside the board stays";
    EXPECT_EQ(AltGetDepth(), 0);
}

} // namespace
} // namespace placetest
