#include "pcb/shove/shove.h"

#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"

#include "pcb/messages.h"
#include "shove_internal.h"

#include "boarddb/conn_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace pcb {

using namespace boarddb;

namespace {

std::string lastMessage;
bool hookInstalled = false;

void shoveRefuse(const std::string& text) {
    lastMessage = text;
    UStatusBeepTimed(2, text);
}

int32_t srX(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::x); }
int32_t srY(const uint8_t* c, int i) { return getField(corner(c, i), ConnCorner::y); }

// The shove as the router's installation runs it: the goal connection may not be pushed by the
// pushes it starts.
int shoveHook(uint8_t* path) {
    const int goal = mzGoal().objIndex;
    if (!goal)
        return 1;
    ShoveCtx& sc = shoveCtx();
    const int32_t rip = sc.ripSwitch;
    const uint16_t options = sc.attemptOptions;
    pushFramesAlloc();
    sc.ripSwitch = rip;
    // The attempt's option word (a fast pass's bits, loop prevention) joins the caller's for
    // this shove; the caller's own word is left as it was.
    struct Options {
        ShoveCtx& sc;
        uint16_t own;
        ~Options() { sc.attemptOptions = own; }
    } ownOptions{sc, options};
    sc.attemptOptions = uint16_t(options | routeSwitches().optionBits);
    sc.padsMovable = (sc.attemptOptions & 0x0020) ? 0 : 1; // the attempt may hold pads immovable
    struct Immovable {
        int obj;
        uint8_t saved;
        ~Immovable() { urObj(obj).flags = saved; }
    } immovable{goal, urObj(goal).flags};
    urObj(goal).flags |= kObjNoRip;
    int r = ClearAllVias(path);
    if (r)
        r = ShoveSegmentsRebuild(path, goal);
    if (r && routeSwitches().jumperLayers) {
        r = ClearAllJumpers(path);
        shove_detail::putGoalPath(path);
    }
    return r;
}

// One side of a stretch of the path cleared; when connections alone cannot make the room and
// the design lets the shove move components or obstacles, the push is tried once more with them.
bool pushSide(int32_t position, int32_t from, int32_t to, int layer, int32_t halfWidth, int goal, int dir,
              int orientation) {
    ShoveCtx& sc = shoveCtx();
    if (!(MzPush(position, from, to, ClassTrack, layer, halfWidth, goal, dir, orientation) & 0xFFFF))
        return true;
    const uint16_t options = route_detail::header().flags;
    const bool comps = (options & kDesignPushComponents) && !sc.pushComponents;
    const bool obstacles = (options & kDesignPushObstacles) && !sc.pushObstacles;
    if (sc.restricted || (!comps && !obstacles))
        return false;
    const int32_t savedComps = sc.pushComponents, savedObstacles = sc.pushObstacles;
    sc.pushComponents = sc.pushComponents || comps;
    sc.pushObstacles = sc.pushObstacles || obstacles;
    const bool ok = !(MzPush(position, from, to, ClassTrack, layer, halfWidth, goal, dir, orientation) & 0xFFFF);
    sc.pushComponents = savedComps;
    sc.pushObstacles = savedObstacles;
    return ok;
}

// A slanted segment is cleared sample by sample: every fine step along it, a sample that is not
// clear pushes what is near it away on both sides across x.
bool clearSlanted(const Seg& s, int layer, int32_t width, int goal) {
    ShoveCtx& sc = shoveCtx();
    sc.layer = uint8_t(layer);
    sc.width = width;
    const int32_t step = std::max(mazeGeometry().halfGrid, 1);
    const double len = std::hypot(double(s.x2) - s.x1, double(s.y2) - s.y1);
    const int samples = int(std::ceil(len / step));
    for (int k = 0; k <= samples; ++k) {
        const double t = samples ? double(k) / samples : 0;
        const int32_t x = int32_t(std::lround(s.x1 + t * (s.x2 - s.x1)));
        const int32_t y = int32_t(std::lround(s.y1 + t * (s.y2 - s.y1)));
        if (GatherIsEmpty(Seg{x, y, x, y}, ClassTrack, layer, width / 2, goal, 0))
            continue;
        for (const int dir : {1, -1})
            if (!pushSide(x, y, y, layer, width / 2, goal, dir, 0))
                return false;
    }
    return true;
}

} // namespace

const std::string& shoveMessage() { return lastMessage; }

namespace {

// The corridor of segment i of the path cleared for the goal: 1 when every push succeeded.
int clearSegment(const uint8_t* path, int i, int goal) {
    ShoveCtx& sc = shoveCtx();
    const uint8_t* a = corner(path, i);
    const int layer = getField(a, ConnCorner::layer);
    const int32_t x1 = srX(path, i), y1 = srY(path, i), x2 = srX(path, i + 1), y2 = srY(path, i + 1);
    if (!layer || (x1 == x2 && y1 == y2))
        return 1;
    if (x1 != x2 && y1 != y2)
        return clearSlanted(Seg{x1, y1, x2, y2}, layer, getField(a, ConnCorner::width), goal) ? 1 : 0;
    const int orientation = x1 == x2 ? 0 : 1;
    const int32_t position = orientation ? y1 : x1;
    const int32_t from = orientation ? std::min(x1, x2) : std::min(y1, y2);
    const int32_t to = orientation ? std::max(x1, x2) : std::max(y1, y2);
    sc.layer = uint8_t(layer);
    sc.width = getField(a, ConnCorner::width);
    for (const int dir : {1, -1})
        if (!pushSide(position, from, to, layer, sc.width / 2, goal, dir, orientation))
            return 0;
    return 1;
}

// Runs `clear` with the shove's preconditions: a routing grid, and the rip switch turned into
// the permission to rip for its duration.
template <class Clear> int withCorridorScope(Clear clear) {
    ShoveCtx& sc = shoveCtx();
    if (pushStep() <= 0) {
        shoveRefuse("The routing grid is 0: nothing can be shoved.");
        sc.failed = 1;
        return 0;
    }
    struct RipScope {
        ShoveCtx& sc;
        ~RipScope() { sc.ripAllowed = 0; }
    } ripScope{sc};
    sc.ripAllowed = sc.ripSwitch;
    if (clear())
        return 1;
    sc.failed = 1;
    return 0;
}

int segmentOk(const uint8_t* path, int i) { return path && i >= 0 && i + 1 < connCount(path); }

} // namespace

int ShoveSegmentsRebuild(uint8_t* path, int goal) {
    return withCorridorScope([&] {
        for (int i = 0; i + 1 < connCount(path); ++i) {
            if (clearSegment(path, i, goal))
                continue;
            // Something beside the segment cannot move: an orthogonal segment is rebuilt beside it,
            // a 45-degree one stitched from its samples where they stand.
            const bool slanted = srX(path, i) != srX(path, i + 1) && srY(path, i) != srY(path, i + 1);
            const int rebuilt = slanted ? clearDiagSeg(path, i, goal) : clearOrthoSeg(path, i, goal);
            if (!rebuilt)
                return false;
            shoveCtx().failed = 0;
            i += rebuilt - 1;
        }
        return true;
    });
}

int ShoveClearStraight(const uint8_t* path, int transposed, int i) {
    const int goal = mzGoal().objIndex;
    if (!segmentOk(path, i) || !goal)
        return 0;
    // The segment is cleared in board coordinates: a transposed path is turned back first.
    ConnBuffer seg;
    std::memcpy(seg.data(), path, size_t(ConnRec::sizeFor(0)));
    connSetCount(seg.data(), 2);
    for (int k = 0; k < 2; ++k) {
        std::memcpy(corner(seg.data(), k), corner(path, i + k), ConnCorner::size);
        if (transposed) {
            setField(corner(seg.data(), k), ConnCorner::x, srY(path, i + k));
            setField(corner(seg.data(), k), ConnCorner::y, srX(path, i + k));
        }
    }
    return withCorridorScope([&] { return clearSegment(seg.data(), 0, goal) == 1; });
}

int ShoveClearDiagonal(const uint8_t* path, int i) { return ShoveClearStraight(path, 0, i); }

int ShoveRoute(int32_t connId, const uint8_t* path) {
    lastMessage.clear();
    MzGoal& g = mzGoal();
    const MzGoal saved = g;
    int result = 0;
    const int depth = AltGetDepth();
    try {
        if (!urObjValid())
            UrObjValidate(0);
        const int obj = urObjValid() ? UrObjFindConn(connId) : 0;
        if (!obj) {
            shoveRefuse("The connection is not in the routing window: nothing was shoved.");
            return 0;
        }
        if (connCount(path) < 2 || connCount(path) > ConnRec::maxCorners) {
            shoveRefuse("The path has no segment or too many corners: nothing was shoved.");
            return 0;
        }
        g.connId = int16_t(connId);
        g.objIndex = uint16_t(obj);
        ConnBuffer work;
        std::memcpy(work.data(), path, size_t(ConnRec::sizeFor(connCount(path))));
        AltPush();
        setShoveHook(&shoveHook); // shoved whether or not the router's installation shoves
        result = ShovePath(work.data()) == 1 && RouteInstallCheck() == 1 ? 1 : 0;
        setShoveHook(hookInstalled ? &shoveHook : nullptr);
        if (!result && lastMessage.empty())
            shoveRefuse("The path could not be cleared: the board is unchanged.");
    } catch (const RouterError& e) {
        setShoveHook(hookInstalled ? &shoveHook : nullptr);
        shoveRefuse(std::string("The shove stopped: ") + e.what());
        result = 0;
    }
    while (AltGetDepth() > depth + 1) {
        AltMap();
        AltPop(0);
    }
    if (AltGetDepth() > depth) {
        if (!result)
            AltMap();
        AltPop(result);
    }
    const MzGoal after = g;
    g = saved;
    if (result) {
        // The connections ripped on the way stay listed for re-routing.
        g.hopCount = after.hopCount;
        std::copy(std::begin(after.hopObj), std::end(after.hopObj), std::begin(g.hopObj));
        std::copy(std::begin(after.hopSeg), std::end(after.hopSeg), std::begin(g.hopSeg));
    }
    return result;
}

void installShove(bool on) {
    pushFramesAlloc();
    hookInstalled = on;
    setShoveHook(on ? &shoveHook : nullptr);
}

} // namespace pcb
