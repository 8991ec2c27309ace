// The component tool's commands on held parts beyond moving them: a copy that follows the
// pointer (of a turned bottom-side part too), the placer on the held parts, the alternate
// footprint and the properties through the program's hooks; a flip of a turned part is a true
// mirror image; a pointer out of the workspace does not hold the drag up.
#include "place_session.h"

#include "pcb/placement/interactive/comp_drag.h"
#include "pcb/placement/interactive/held_commands.h"
#include "pcb/placement/interactive/place_queue.h"
#include "pcb/placement/interactive/placement_dialogs.h"
#include "pcb/placement/interactive/placement_hooks.h"

#include "pcb/pour_fill.h"
#include "pcb/preferences.h"

#include "boarddb/connections.h"
#include "boarddb/conn_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/union_access.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"

#include <cstdlib>
#include <map>
#include <utility>

namespace placetest {
namespace {

using Pads = std::vector<std::pair<int32_t, int32_t>>;

// The pad centres of a component in board coordinates, pad 1 first.
Pads padsOf(int32_t id) {
    uint8_t c[CompRec::size], head[SymRec::storedHeadSize] = {}, pad[SymPad::size];
    CompGet(id, c);
    SymGetHeader(getField(c, CompRec::footprint), head);
    Pads out;
    for (int i = 1, n = getField(head, SymRec::padCount); i <= n; ++i) {
        // Pads are numbered from 1, so pad i ends up at index i - 1. The call takes the component
        // record and gives the pad where the part stands, with its turn and side applied.
        SymGetPad(c, i, pad);
        out.emplace_back(getField(pad, SymPad::x), getField(pad, SymPad::y));
    }
    return out;
}

// The pads about the component's origin.
Pads relativePads(int32_t id) {
    // Taking the origin away lets two parts be compared wherever they stand, while a difference in
    // turn or side still shows.
    const Placed p = placedOf(id);
    Pads out = padsOf(id);
    for (auto& [x, y] : out)
        x -= p.x, y -= p.y;
    return out;
}

std::string footprintName(int32_t id) {
    uint8_t c[CompRec::size], head[SymRec::storedHeadSize] = {};
    CompGet(id, c);
    SymGetHeader(getField(c, CompRec::footprint), head);
    return NameStr(getField(head, SymRec::name));
}

// Drives the component tool through host commands: a part is picked up, a command is given while
// it is held, and a second Pick drops it or Cancel lets it go. Results are read from the stored
// records after the drop, since the held state lives in an edit level.
class HeldCommands : public PlaceSession {
protected:
    void TearDown() override {
        // The hooks outlive a test, and some of the lambdas put there refer to its local
        // variables. They are cleared before the session closes so that no later call reaches a
        // variable that is gone.
        pcb::place::placementHooks() = {};
        PlaceSession::TearDown();
    }
    void hold(int32_t id) {
        // The pointer is put on the part's grip before the Pick, since the pick takes what is
        // under it. An ASSERT that fails here leaves only this helper, and the calling test goes
        // on.
        const auto [gx, gy] = grip(id);
        host->window().snapX = gx, host->window().snapY = gy;
        ASSERT_EQ(host->command(pcb::cmd::Pick), 1) << host->lastMessage();
    }
    // R1 on the board, turned a quarter and flipped to the bottom.
    int32_t turnedBottomPart() {
        const int32_t r1 = comp("R1");
        dragTo(r1, boardX(700), boardY(1150));
        hold(r1);
        // The turn comes before the flip. The flip reverses the sense of rotation, so the quarter
        // turn of 5400 is stored as 21600 - 5400 = 16200.
        host->command(30224);
        host->command(30150);
        host->command(pcb::cmd::Pick);
        EXPECT_EQ(placedOf(r1).rotation, 16200) << "a quarter turn, seen from below";
        EXPECT_TRUE(placedOf(r1).state & CompStateMirrored);
        return r1;
    }
};

TEST_F(HeldCommands, AFlipOfATurnedPartIsTheMirrorImageOfItsPads) {
    openFlow();
    const int32_t r1 = comp("R1");
    dragTo(r1, boardX(700), boardY(1150));
    hold(r1);
    host->command(30224);
    // The part is dropped before its pads are read, because padsOf() looks at the stored record
    // and would not see a turn that is still held.
    host->command(pcb::cmd::Pick);
    const Pads before = padsOf(r1);
    hold(r1);
    host->command(30150);
    host->command(pcb::cmd::Pick);
    const Pads after = padsOf(r1);
    ASSERT_EQ(after.size(), before.size());
    // With a single pad the comparison of mirror lines below would hold for any flip.
    ASSERT_GE(before.size(), 2u);
    // Mirrored about one vertical line: every pad keeps its y, and x + x' is the same for all.
    const int64_t axis2 = int64_t(before[0].first) + after[0].first;
    // axis2 is twice the x of the mirror line. Pads at 100 and 140 mirrored about 150 land at 200
    // and 160, and both pairs add up to 300.
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].second, before[i].second) << "pad " << i + 1;
        EXPECT_EQ(int64_t(before[i].first) + after[i].first, axis2) << "pad " << i + 1;
    }
}

TEST_F(HeldCommands, AFlipTurnsThePartOverAboutItsWholeBodyWithTheObstaclesItOwns) {
    openFlow();
    const int32_t r1 = comp("R1");
    dragTo(r1, boardX(700), boardY(1150));
    uint8_t c[CompRec::size];
    CompGet(r1, c);
    CompIsOffBoard(c);
    const DbBox pads = getBox(c, CompRec::extents);
    // An outline of its own around its pads (and the one it has), reaching far to the right
    // (kept in the part's frame).
    const int32_t reach = mils(300);
    const Placed at = placedOf(r1);
    // The outline below is brought into the part's frame by subtracting the origin alone, which is
    // right only for a part that is not turned.
    ASSERT_EQ(at.rotation, 0);
    // The outline reaches one step to the left and three to the right, so its middle lies one
    // reach to the right of the pads' middle. A flip about the pads alone would therefore put the
    // origin somewhere else.
    const int32_t left = pads.left - reach - at.x, right = pads.right + 3 * reach - at.x;
    ownedOutline(r1, {left, right, right, left},
                 {pads.bottom - at.y, pads.bottom - at.y, pads.top - at.y, pads.top - at.y});
    const int64_t centre = int64_t(at.x) + left + (int64_t(right) - left) / 2;
    const int32_t x = at.x;
    hold(r1);
    host->command(30150);
    host->command(pcb::cmd::Pick);
    ASSERT_TRUE(placedOf(r1).state & CompStateMirrored);
    // Mirroring sends the origin as far beyond the line as it was before it: with the line at 250,
    // an origin at 100 goes to 400.
    EXPECT_EQ(placedOf(r1).x, 2 * centre - x) << "mirrored about the middle of pads and outline";
}

TEST_F(HeldCommands, ACopyOfATurnedBottomPartFollowsThePointerAndLandsAsTheSamePart) {
    openFlow();
    const int32_t r1 = turnedBottomPart();
    const Placed source = placedOf(r1);
    const Pads shape = relativePads(r1);
    const int parts = pcb::edit::header().compCount;
    const int footprints = pcb::edit::header().footprintCount;
    hold(r1);
    ASSERT_EQ(host->command(31208), 1);
    EXPECT_EQ(pcb::engine().toolCallback, pcb::place::compDragCallback) << "the copy follows the pointer";
    pointer(boardX(1300), boardY(900));
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(AltGetDepth(), 0);
    ASSERT_EQ(pcb::edit::header().compCount, parts + 1);
    // A new component gets the next id after the last, so the copy is found without knowing the
    // name it was given.
    const int32_t copy = parts + 1;
    uint8_t c[CompRec::size];
    CompGet(copy, c);
    const std::string name = NameStr(getField(c, CompRec::name));
    EXPECT_EQ(CompFind(name.c_str()), copy);
    EXPECT_NE(name, "R1");
    EXPECT_EQ(name.substr(0, 1), "R");
    // Compares the end of the footprint's name, one character longer than the part's own name for
    // the underscore. A copy called R6 needs a footprint name ending in "_R6".
    EXPECT_EQ(footprintName(copy).substr(footprintName(copy).size() - name.size() - 1), "_" + name);
    const Placed landed = placedOf(copy);
    EXPECT_EQ(landed.rotation, source.rotation);
    EXPECT_TRUE(landed.state & CompStateMirrored);
    // Compared about the origins, because the copy was dropped elsewhere. A turn or flip applied
    // twice on the way would change the offsets.
    EXPECT_EQ(relativePads(copy), shape) << "the copy's pads stand about its origin as the source's";
    EXPECT_EQ(placedOf(r1).x, source.x) << "the source stays";
    EXPECT_EQ(placedOf(r1).y, source.y);
    EXPECT_EQ(pcb::edit::header().footprintCount, footprints + 1);
    // One undo step takes the copy away.
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(CompFind(name.c_str()), 0);
    EXPECT_GT(CompFind("R1"), 0);
}

// Every footprint of the design by name, in id order.
std::vector<std::string> footprintList() {
    // The names are kept in id order, so two equal lists mean that the numbering is unchanged as
    // well as the set of footprints.
    std::vector<std::string> out;
    uint8_t head[SymRec::storedHeadSize] = {};
    for (int32_t id = 1, n = pcb::edit::header().footprintCount; id <= n; ++id) {
        SymGetHeader(id, head);
        out.push_back(NameStr(getField(head, SymRec::name)));
    }
    return out;
}

// A component's pads about its origin with the padstack each stands on (the side its copper is on).
struct PadSides {
    // Pad positions alone do not tell which side the copper is on, so the padstack names are kept
    // beside them. The defaulted comparison needs both to match.
    Pads at;
    std::vector<std::string> stacks;
    bool operator==(const PadSides&) const = default;
};

PadSides padSidesOf(int32_t id) {
    uint8_t c[CompRec::size], head[SymRec::storedHeadSize] = {}, pad[SymPad::size], thru[ThruRec::size];
    CompGet(id, c);
    SymGetHeader(getField(c, CompRec::footprint), head);
    // The padstacks are added in pad order, so at[i] and stacks[i] describe the same pad.
    PadSides out{relativePads(id), {}};
    for (int i = 1, n = getField(head, SymRec::padCount); i <= n; ++i) {
        SymGetPad(c, i, pad);
        ThruGet(getField(pad, SymPad::padstack), thru);
        out.stacks.push_back(NameStr(getField(thru, ThruRec::name)));
    }
    return out;
}

TEST_F(HeldCommands, ACopiedBottomPartsFootprintGoesAndComesBackWithItThroughUndoAndRedo) {
    openFlow();
    const int32_t r1 = turnedBottomPart();
    const PadSides source = padSidesOf(r1);
    const std::vector<std::string> before = footprintList();
    const int parts = pcb::edit::header().compCount;
    hold(r1);
    ASSERT_EQ(host->command(31208), 1);
    pointer(boardX(1300), boardY(900));
    host->command(pcb::cmd::Pick);
    ASSERT_EQ(AltGetDepth(), 0);
    ASSERT_EQ(pcb::edit::header().compCount, parts + 1);
    const int32_t copy = parts + 1;
    uint8_t made[CompRec::size];
    CompGet(copy, made);
    const std::string name = NameStr(getField(made, CompRec::name));
    // The list right after the drop is what a redo has to bring back, just as the list from before
    // is what an undo has to bring back.
    const std::vector<std::string> dropped = footprintList();
    ASSERT_EQ(dropped.size(), before.size() + 1);
    EXPECT_EQ(padSidesOf(copy), source) << "the copy lands as the part it copies";
    // Round 0 undoes the copy and redoes it; round 1 undoes it again and stops. The second undo
    // shows that the redo restored a complete step, footprint included, that can be taken back
    // once more.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        host->command(pcb::cmd::Undo);
        EXPECT_EQ(CompFind(name.c_str()), 0);
        EXPECT_EQ(footprintList(), before) << "the copy's footprint goes with it";
        EXPECT_EQ(padSidesOf(r1), source);
        if (round == 1)
            break;
        host->command(pcb::cmd::Undo); // the undone step given again
        // The redo must give the part its old id too, not only its name.
        ASSERT_EQ(CompFind(name.c_str()), copy);
        EXPECT_EQ(footprintList(), dropped);
        EXPECT_EQ(padSidesOf(copy), source) << "a redo does not turn the copy's pads over";
        EXPECT_TRUE(placedOf(copy).state & CompStateMirrored);
        EXPECT_EQ(padSidesOf(r1), source);
    }
}

TEST_F(HeldCommands, CopiesInARowEachStayAndEscapeDropsOnlyTheOneHeld) {
    openFlow();
    const int32_t r2 = comp("R2");
    dragTo(r2, boardX(600), boardY(600));
    const int parts = pcb::edit::header().compCount;
    const int footprints = pcb::edit::header().footprintCount;
    hold(r2);
    host->command(31208);
    pointer(boardX(800), boardY(600));
    // Giving the copy command while a copy is held drops that copy where the pointer is and starts
    // another from it.
    host->command(31208); // the first copy stays at (800, 600), a second follows
    EXPECT_EQ(pcb::engine().toolCallback, pcb::place::compDragCallback) << host->lastMessage();
    pointer(boardX(1000), boardY(600));
    // Cancel throws away only the open edit level. The first copy was already stored by its drop,
    // so the count stays one above the start.
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(AltGetDepth(), 0);
    ASSERT_EQ(pcb::edit::header().compCount, parts + 1) << host->lastMessage();
    EXPECT_EQ(placedOf(parts + 1).x, boardX(800));
    // The copy let go with Escape leaves no footprint of its own behind.
    EXPECT_EQ(pcb::edit::header().footprintCount, footprints + 1);
    // Nothing held: the message, nothing made.
    host->command(31208);
    EXPECT_TRUE(said("Select one or more components first.")) << host->status;
    EXPECT_EQ(pcb::edit::header().compCount, parts + 1);
}

TEST_F(HeldCommands, FromTheMenusWithNothingHeldACommandOnTheHeldPartsPicksNothing) {
    openFlow();
    const int32_t r1 = comp("R1");
    const auto [gx, gy] = grip(r1);
    host->window().snapX = gx, host->window().snapY = gy;
    // The hook answers whether the command came from a menu. If it did, the pointer was left
    // behind on its way there, and the part under it must not be taken as the designer's choice.
    pcb::place::placementHooks().secondEntry = [] { return true; };
    host->command(34504); // Lock
    EXPECT_TRUE(said("Select one or more components first.")) << host->status;
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_FALSE(placedOf(r1).state & CompStateLocked) << "the part under a pointer left for the menu";
    // From the view the part at the pointer is taken and locked.
    pcb::place::placementHooks().secondEntry = [] { return false; };
    host->command(34504);
    EXPECT_TRUE(placedOf(r1).state & CompStateLocked) << host->lastMessage();
}

// The length of the unrouted connections of a net (Manhattan, corner to corner).
int64_t ratsnestLength(int32_t net) {
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    int64_t sum = 0;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        ConnGet(id, c.data());
        // A connection with n corners has n - 1 segments, so the loop stops one corner before the
        // end.
        for (int i = 0, n = getField(c.data(), ConnRec::cornerCount); i + 1 < n; ++i) {
            const uint8_t* a = element(c.data(), ConnRec::corners, i);
            const uint8_t* b = element(c.data(), ConnRec::corners, i + 1);
            // The layer of a segment's first corner decides whether it counts, with 0 meaning
            // unrouted. An unrouted segment from (0, 0) to (30, 40) adds 70.
            if (getField(a, ConnCorner::layer) == 0)
                sum += std::llabs(int64_t(getField(a, ConnCorner::x)) - getField(b, ConnCorner::x)) +
                       std::llabs(int64_t(getField(a, ConnCorner::y)) - getField(b, ConnCorner::y));
        }
    }
    return sum;
}

TEST_F(HeldCommands, OutsidePlacementModeReconnectWhileHeldGivesTheShortestRatsnestAfterTheDropInItsUndoStep) {
    openFlow();
    // A part in the middle of a chain of its net (two connections of one net at one pin), and
    // the pin at the far end of the chain from it.
    int32_t middle = 0, pin = 0, net = 0;
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    for (int32_t id = 1, n = pcb::edit::header().compCount; id <= n && !middle; ++id) {
        // Counts the connections that arrive at each pin of this component. The second one at the
        // same pin shows that a chain runs through it, and component, pin and net are recorded
        // together so that they always match.
        std::map<int, int> perPin;
        for (int32_t k = ConnCompFirst(id); k > 0; k = ConnCompNext(id, k)) {
            ConnGet(k, c.data());
            // The component can be at either end of the connection, so the pin is read from the
            // end that names it.
            const int p = getField(c.data(), ConnRec::fromComp) == id ? getField(c.data(), ConnRec::fromPin)
                                                                      : getField(c.data(), ConnRec::toPin);
            if (++perPin[p] == 2)
                middle = id, pin = p, net = getField(c.data(), ConnRec::net);
        }
    }
    ASSERT_GT(middle, 0);
    // The pin of the net farthest from the middle's pin: the part goes beside it, so that the
    // chain through it is no longer the shortest way to join the net.
    uint8_t m[CompRec::size], pad[SymPad::size];
    CompGet(middle, m);
    SymGetPad(m, pin, pad);
    const int64_t px = getField(pad, SymPad::x), py = getField(pad, SymPad::y);
    // Starting at -1 lets even a distance of zero replace it, so the first end that is looked at
    // already sets a valid point.
    int64_t farX = px, farY = py, best = -1;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        ConnGet(id, c.data());
        // Only the first and last corners are looked at, because these are where a connection
        // meets its pins; corners between them are bends.
        for (const int end : {0, getField(c.data(), ConnRec::cornerCount) - 1}) {
            const uint8_t* k = element(c.data(), ConnRec::corners, end);
            const int64_t d = std::llabs(getField(k, ConnCorner::x) - px) + std::llabs(getField(k, ConnCorner::y) - py);
            if (d > best)
                best = d, farX = getField(k, ConnCorner::x), farY = getField(k, ConnCorner::y);
        }
    }
    // Artwork mode: the drop is not judged by the routing rules (the parts stand beside the board).
    host->window().mode = pcb::ModeArtwork;
    host->window().tool = pcb::tool::Component;
    // Reconnection at every drop off: only the command asks for it.
    struct Restore {
        // Switches the preference off and remembers its old value in one step. The destructor puts
        // it back even when a failed ASSERT leaves the test early, which matters because
        // preferences are shared between tests.
        int32_t was = std::exchange(pcb::preferences().INSTANTANEOUS_RECONN_MODE, 0);
        ~Restore() { pcb::preferences().INSTANTANEOUS_RECONN_MODE = was; }
    } restore;
    const int64_t before = ratsnestLength(net);
    const int32_t g = pcb::edit::header().placeGrid[1];
    int64_t lengths[2] = {};
    // The first pass drops the part without the command and gives the length to beat. Its undo
    // brings back the starting state, so the second pass differs only by the reconnect command.
    for (const bool reconnect : {false, true}) {
        SCOPED_TRACE(reconnect);
        // The first place beside the far pin that the drop accepts.
        bool dropped = false;
        // Tries places further and further below the far pin, 10 grid steps at a time. A refused
        // drop leaves its edit level open and is cancelled, so each try has to pick the part
        // afresh and give the reconnect command again.
        for (int step = 10; step <= 200 && !dropped; step += 10) {
            const auto [gx, gy] = grip(middle);
            host->window().snapX = gx, host->window().snapY = gy;
            ASSERT_EQ(host->command(pcb::cmd::Pick), 1);
            if (reconnect)
                host->command(30368);
            // The pointer moves by the distance between the pins, not to the far pin itself. With
            // the grip at (100, 100), the pin at (110, 100) and the far pin at (500, 300), it goes
            // to x 490, which brings the pin to x 500, below the far one.
            pointer(int32_t(gx + (farX - px)), int32_t(gy + (farY - py) - step * g));
            host->command(pcb::cmd::Pick);
            dropped = AltGetDepth() == 0;
            if (!dropped)
                host->command(pcb::cmd::Cancel);
        }
        ASSERT_TRUE(dropped) << host->lastMessage();
        lengths[reconnect] = ratsnestLength(net);
        host->command(pcb::cmd::Undo);
        // The length returns to its old value after a single undo, so the new links belong to the
        // same step as the move.
        EXPECT_EQ(ratsnestLength(net), before) << "one undo step";
    }
    EXPECT_LT(lengths[1], lengths[0]) << "the net rejoined by its shortest links from where the part stands";
}

TEST_F(HeldCommands, ThePlacerPlacesTheHeldPartsOnTheBoardAsOneUndoStep) {
    openFlow();
    const int32_t r1 = comp("R1"), r2 = comp("R2"), c1 = comp("C1");
    const Placed was1 = placedOf(r1), was2 = placedOf(r2), wasC = placedOf(c1);
    hold(r1);
    const auto [gx, gy] = grip(r2);
    host->window().snapX = gx, host->window().snapY = gy;
    host->command(pcb::cmd::PickAdd);
    ASSERT_EQ(host->command(30158), 1);
    EXPECT_EQ(AltGetDepth(), 0);
    // No tool callback is left, so the placer has ended the drag as well as stored the parts.
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    // The board outline's box.
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    // The limits start inside out, so the first corner sets all four. If no board outline were
    // found they would stay that way, and the check of the parts below would fail instead of
    // passing by chance.
    int64_t l = INT64_MAX, b = INT64_MAX, r = INT64_MIN, t = INT64_MIN;
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        // The chain can hold other kinds of obstacle, which must not widen the box.
        if (getField(o.data(), ObsRec::obsKind) != ObsKindBoardOutline)
            continue;
        for (int i = 0; i < getField(o.data(), ObsRec::cornerCount); ++i) {
            const uint8_t* k = element(o.data(), ObsRec::corners, i);
            l = std::min<int64_t>(l, getField(k, ObsCorner::x)), r = std::max<int64_t>(r, getField(k, ObsCorner::x));
            b = std::min<int64_t>(b, getField(k, ObsCorner::y)), t = std::max<int64_t>(t, getField(k, ObsCorner::y));
        }
    }
    for (const int32_t id : {r1, r2}) {
        const Placed p = placedOf(id);
        // This looks only at the part's origin against the outline's box. Clearance from the edge
        // and from the other part is left to placeCheck() below.
        EXPECT_TRUE(p.x >= l && p.x <= r && p.y >= b && p.y <= t) << id << " at " << p.x << "," << p.y;
        EXPECT_FALSE(p.state & CompStateUnplaced);
    }
    const std::set<std::string> check = placeCheck();
    EXPECT_FALSE(check.count("R1") || check.count("R2")) << "placed clear of each other and of the edge";
    EXPECT_EQ(placedOf(c1).x, wasC.x) << "a part not held stays";
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(std::pair(placedOf(r1).x, placedOf(r1).y), std::pair(was1.x, was1.y));
    EXPECT_EQ(std::pair(placedOf(r2).x, placedOf(r2).y), std::pair(was2.x, was2.y));
    // Nothing held: the message.
    host->command(30158);
    EXPECT_TRUE(said("Select one or more components first.")) << host->status;
}

TEST_F(HeldCommands, AnAlternateFootprintChosenIsKeptByTheDropAndNotByCancelOrEscape) {
    openFlow();
    const int32_t r1 = comp("R1");
    std::vector<std::string> changedTo;
    // The program's hooks: two alternates; the change marks the held part in the open level.
    pcb::place::placementHooks().alternateFootprints = [](int& shown) {
        // Preselects the second name, so a dialog accepted without a change gives RES500.
        shown = 1;
        return std::vector<std::string>{"RES400", "RES500"};
    };
    pcb::place::placementHooks().changeFootprint = [&](const std::string& name) {
        changedTo.push_back(name);
        uint8_t c[CompRec::size];
        // Reads and writes the copy of R1 in the open edit level, not the stored record. That is
        // why Cancel loses the change and a drop keeps it.
        AltGet(DbKind::Comp, CompFind("R1"), c);
        setField(c, CompRec::group, int16_t(42));
        AltPut(DbKind::Comp, CompFind("R1"), 0, c);
        return true;
    };
    // Reads the stored record, so the mark of 42 is seen only once the drop has been made.
    auto group = [&] {
        uint8_t c[CompRec::size];
        CompGet(r1, c);
        return getField(c, CompRec::group);
    };
    const int16_t before = group();
    auto& dialogs = pcb::scriptedEditDialogHost();
    // Cancelled: nothing asked of the change.
    hold(r1);
    dialogs.cancelAll = true;
    host->command(30176);
    dialogs.cancelAll = false;
    EXPECT_TRUE(changedTo.empty());
    // Chosen as offered, then Escape: the old footprint stays.
    host->command(30176);
    // The cancelled dialog before this added nothing, so exactly one name is expected here.
    ASSERT_EQ(changedTo, std::vector<std::string>{"RES500"});
    EXPECT_EQ(pcb::engine().toolCallback, pcb::place::compDragCallback) << "still held";
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(group(), before);
    // Chosen (the other one), then dropped: kept, one undo step.
    hold(r1);
    // This script answers the next dialog by choosing entry 0, RES400. It differs from the
    // preselected one, so the name passed on must come from the choice.
    dialogs.scripts.push_back([](pcb::EditForm& f) { f.at(pcb::place::altfpctl::Footprint).chosen = 0; });
    host->command(30176);
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(changedTo.back(), "RES400");
    EXPECT_EQ(group(), 42);
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(group(), before);
    // No hooks (a program without the components pane): a message, nothing changed.
    pcb::place::placementHooks() = {};
    hold(r1);
    host->command(30176);
    EXPECT_TRUE(said("cannot be chosen here")) << host->status;
    host->command(pcb::cmd::Cancel);
}

TEST_F(HeldCommands, ThePropertiesOfHeldPartsRunThroughTheProgramsDialog) {
    openFlow();
    const int32_t r1 = comp("R1");
    hold(r1);
    host->command(30204);
    EXPECT_TRUE(said("cannot be opened here")) << host->status;
    EXPECT_EQ(pcb::engine().toolCallback, pcb::place::compDragCallback) << "still held";
    std::vector<int> asked;
    pcb::place::placementHooks().componentProperties = [&](int command) {
        asked.push_back(command);
        return 1;
    };
    // The hook is handed the number of the command that called for it, so the dialog can tell the
    // commands apart.
    host->command(30038);
    EXPECT_EQ(asked, std::vector<int>{30038});
    host->command(pcb::cmd::Cancel);
}

TEST_F(HeldCommands, APointerOutOfTheWorkspaceIsSaidOnceWithoutHoldingTheDragUp) {
    openFlow();
    const int32_t r1 = comp("R1");
    hold(r1);
    host->busyTitle.clear();
    const int beeps = host->beeps;
    // Five different positions just below the 32-bit limit of 2147483647, each of them a real
    // move. Only the first may beep, hence the count of exactly one more below.
    for (int i = 1; i <= 5; ++i)
        pointer(2147480000 - i * 1000, grip(r1).second);
    const auto prompt = [&] { return std::string(host->window().textBlock->prompt.data()); };
    EXPECT_NE(prompt().find("leave the workspace"), std::string::npos) << prompt();
    EXPECT_EQ(host->beeps, beeps + 1);
    EXPECT_TRUE(host->busyTitle.empty()) << "no timed box spins while the pointer moves";
    // Back inside: the prompt names the part again, and the drop is taken.
    pointer(boardX(500), boardY(500));
    EXPECT_NE(prompt().find("R1"), std::string::npos) << prompt();
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(AltGetDepth(), 0);
}


// The ids the working set holds.
std::vector<int32_t> heldIds() {
    std::vector<int32_t> out;
    // Slots of the working set count from 1 up to and including the maximum. Entries of other
    // kinds and those marked as deleted are passed over.
    for (int32_t at = 1; at <= AltGetMax(); ++at) {
        AltView v{};
        if (GetAltView(at, &v) && v.kind == DbKind::Comp && !(v.flags & kAltViewDelete))
            out.push_back(v.id);
    }
    return out;
}

TEST_F(HeldCommands, TheQueueChoiceTakesThePartTheDesignerChose) {
    openFlow();
    auto& dialogs = pcb::scriptedEditDialogHost();
    std::string offered;
    dialogs.scripts.push_back([&](pcb::EditForm& f) {
        auto& c = f.at(pcb::place::queuectl::Component);
        // A failed ASSERT leaves only this script. The name then stays empty, and the check after
        // the command stops the test.
        ASSERT_GE(c.choices.size(), 3u);
        c.chosen = 2;
        offered = c.choices[2];
    });
    host->window().snapX = boardX(1000), host->window().snapY = boardY(750);
    host->command(30168);
    ASSERT_FALSE(offered.empty());
    ASSERT_EQ(heldIds(), std::vector<int32_t>{CompFind(offered.c_str())});
    EXPECT_EQ(pcb::engine().toolCallback, pcb::place::compDragCallback);
    host->command(pcb::cmd::Cancel);
    // Cancelled: nothing taken.
    dialogs.cancelAll = true;
    host->command(30168);
    dialogs.cancelAll = false;
    EXPECT_EQ(AltGetDepth(), 0);
}

TEST_F(HeldCommands, AnEmptyQueueOffersToRecycleThroughTheFilter) {
    openFlow();
    // Puts every part of the flow on the board, clear of the others, so that nothing is left in
    // the queue. The map hands them out by name, so C1 is dragged first and not J1.
    const std::map<std::string, std::pair<int, int>> plan = {
        {"J1", {300, 750}},  {"R1", {700, 1150}}, {"R2", {1200, 1150}}, {"C1", {1700, 1150}},
        {"R3", {1200, 750}}, {"R4", {1700, 750}}, {"R5", {1200, 350}},  {"C2", {1700, 350}}};
    for (const auto& [name, at] : plan)
        dragTo(comp(name.c_str()), boardX(at.first), boardY(at.second));
    // Declined: nothing held.
    host->answers = {0};
    host->command(34442);
    EXPECT_TRUE(said("All selected components are placed.  Recycle?")) << host->lastMessage();
    EXPECT_EQ(AltGetDepth(), 0);
    // Recycled: the filter chooses R4, which stands on the board and stays; the pointer goes to it.
    host->answers = {1};
    pcb::scriptedEditDialogHost().scripts.push_back(
        [](pcb::EditForm& f) { f.at(pcb::place::filterctl::RefDes).text = "R4"; });
    host->command(34442);
    ASSERT_EQ(heldIds(), std::vector<int32_t>{comp("R4")}) << host->lastMessage();
    // For a part already on the board the pointer jumps to the part instead of the part to the
    // pointer, so a drop without a move leaves it in place.
    EXPECT_EQ(pcb::edit::pointerRaw().x, placedOf(comp("R4")).x);
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(placedOf(comp("R4")).x, boardX(1700)) << "a placed part stays where it is";
}

TEST_F(HeldCommands, ADropOntoAPourDropsItsFillSoTheNextDrawingFillsAroundThePart) {
    openFlow();
    // A solid pour over the board's lower left on the top layer, filled.
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    const int32_t pour = UnionCreate(DbKind::Obs);
    DbDefault(DbKind::Obs, o.data(), pour);
    setField(o.data(), ObsRec::name, int32_t(NameCreate("GNDPOUR")));
    setField(o.data(), ObsRec::obsKind, uint8_t(ObsKindCopperPour));
    setField(o.data(), ObsRec::layer, uint8_t(1));
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    setField(o.data(), ObsRec::width, mils(10));
    setField(o.data(), ObsRec::clearance, mils(12));
    setField(o.data(), ObsRec::fillStyle, pcb::PourStyleSolid);
    // The outline is closed by repeating its first corner, so a square takes five entries and the
    // corner count includes the repeat.
    const std::vector<std::pair<int32_t, int32_t>> corners = {{boardX(100), boardY(100)}, {boardX(100), boardY(900)},
                                                              {boardX(900), boardY(900)}, {boardX(900), boardY(100)},
                                                              {boardX(100), boardY(100)}};
    setField(o.data(), ObsRec::cornerCount, int16_t(corners.size()));
    for (size_t k = 0; k < corners.size(); ++k) {
        uint8_t* c = element(o.data(), ObsRec::corners, int32_t(k));
        setField(c, ObsCorner::x, corners[k].first);
        setField(c, ObsCorner::y, corners[k].second);
    }
    // The bounding box is worked out from the corners, so this has to follow the last change to
    // them and come before the record is stored.
    ObsCalcMinMax(o.data());
    UnionPut(DbKind::Obs, pour, o.data());
    // The record is read back because the fill is looked up by the uid it holds once stored.
    UnionGet(DbKind::Obs, pour, o.data());
    const int32_t key = getField(o.data(), ObsRec::uid);
    int interrupted = 0;
    ASSERT_EQ(pcb::drawfillzone(o.data(), &interrupted), 0);
    // Without a fill in the cache here, the null expected after the drag would prove nothing.
    ASSERT_NE(pcb::PourCacheFind(key), nullptr) << "filled";
    // A part dragged onto the pour: its fill is stale and goes.
    dragTo(comp("R3"), boardX(500), boardY(500));
    // R3 was dropped at (500, 500), inside the square from 100 to 900. The fill made before that
    // must be gone, so that the next drawing makes a new one.
    EXPECT_EQ(pcb::PourCacheFind(key), nullptr) << "the fill still has no hole for R3's pads";
}

TEST_F(HeldCommands, WithSelectNextOnAPickOrAnAddedPickTakesTheNearestPart) {
    openFlow();
    auto& prefs = pcb::preferences();
    const auto saved = std::pair(prefs.SELECTION_FILTER, prefs.BESTDISTANCE);
    // Both preferences are shared with the other tests and are put back by hand on the last line.
    // The loop uses only EXPECT, which does not leave the test early, so that line is reached even
    // after a failure.
    prefs.SELECTION_FILTER = 1, prefs.BESTDISTANCE = 1;
    for (const int command : {int(pcb::cmd::Pick), int(pcb::cmd::PickAdd)}) {
        const int32_t r2 = comp("R2");
        const auto [gx, gy] = grip(r2);
        // The pointer stands 5 mils beside the grip, so the part has to be found as the nearest
        // one. PickAdd runs with nothing held and must take it just as Pick does.
        host->window().snapX = gx + mils(5), host->window().snapY = gy;
        host->command(command);
        EXPECT_EQ(heldIds(), std::vector<int32_t>{r2}) << command;
        host->command(pcb::cmd::Cancel);
    }
    prefs.SELECTION_FILTER = saved.first, prefs.BESTDISTANCE = saved.second;
}

} // namespace
} // namespace placetest
