// The band along the edges of each obstacle that a track of another net must keep clear of
// (copper, trace keep-outs, free tracks, details, the board outline) in which a track of the
// routed net would break the spacing rule. The maze marks an obstacle by its own outline and
// inside only, so without the band the search runs a path through the cells beside it, the
// clearance check refuses the path, and the attempts of the connection go on such paths.
#include "pcb/route/route_goal.h"

#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/maze_marking.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_mode.h"
#include "map_rows.h"
#include "obstacle_kinds.h"
#include "router_internal.h"

#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace route_detail;

namespace {

// An obstacle's edges as the clearance test reads them, kept across connections by router
// object index: obstacles move only through a mapping, which forgets the entry.
struct ObstacleEdges {
    bool known = false;
    int16_t id = 0, owner = 0;
    bool banded = false;
    int layer = 0;
    int32_t half = 0; // half the outline's width
    int32_t box[4] = {};
    std::vector<Seg> edges;
};
std::vector<ObstacleEdges> kept;

// The obstacles' places in the object list, found once for the list as it stands: a search
// reads them for every connection, and most of the list is pads and connections.
std::vector<int> obstacles;
int obstaclesOfCount = -1;

const std::vector<int>& obstacleIndexes() {
    if (obstaclesOfCount != urObjCount()) {
        obstacles.clear();
        for (int i = 2; i <= urObjCount(); ++i)
            if (urObj(i).kind == ObjObstacle)
                obstacles.push_back(i);
        obstaclesOfCount = urObjCount();
    }
    return obstacles;
}

const ObstacleEdges& edgesOf(int i) {
    if (kept.size() <= size_t(i))
        kept.resize(size_t(i) + 1);
    ObstacleEdges& e = kept[size_t(i)];
    const UrObj& u = urObj(i);
    if (e.known && e.id == u.id && e.owner == u.aux)
        return e;
    e = ObstacleEdges{};
    e.known = true;
    e.id = u.id;
    e.owner = u.aux;
    static std::vector<uint8_t> o(ObsRec::bufferSize);
    ObsGetAbs(u.id, u.aux < 0 ? -u.aux : u.aux, o.data());
    const ObstacleKind& kind = obstacleKind(getField(o.data(), ObsRec::obsKind));
    e.banded = kind.banded;
    if (!e.banded)
        return e;
    if (getField(o.data(), ObsRec::flags) & 0x6)
        ObsToPoly(o.data());
    e.layer = getField(o.data(), ObsRec::layer);
    e.half = getField(o.data(), ObsRec::width) / 2;
    const int n = std::min<int>(getField(o.data(), ObsRec::cornerCount), ObsRec::maxCorners);
    e.box[0] = e.box[1] = INT32_MAX, e.box[2] = e.box[3] = INT32_MIN;
    for (int k = 0; k < n; ++k) {
        const uint8_t* c = element(o.data(), ObsRec::corners, k);
        const int32_t x = getField(c, ObsCorner::x), y = getField(c, ObsCorner::y);
        e.box[0] = std::min(e.box[0], x), e.box[1] = std::min(e.box[1], y);
        e.box[2] = std::max(e.box[2], x), e.box[3] = std::max(e.box[3], y);
        if (k + 1 < n) {
            const uint8_t* d = element(o.data(), ObsRec::corners, k + 1);
            e.edges.push_back({x, y, getField(d, ObsCorner::x), getField(d, ObsCorner::y)});
        }
    }
    // An area's outline is closed (as its mapping closes it).
    if (!kind.line && e.edges.size() >= 2 && (e.edges.back().x2 != e.edges.front().x1 || e.edges.back().y2 != e.edges.front().y1))
        e.edges.push_back({e.edges.back().x2, e.edges.back().y2, e.edges.front().x1, e.edges.front().y1});
    return e;
}

} // namespace

void route_detail::ObstacleBandsForget(int objIndex) {
    if (objIndex <= 0) {
        for (ObstacleEdges& e : kept)
            e.known = false;
        obstaclesOfCount = -1;
    } else if (size_t(objIndex) < kept.size()) {
        kept[size_t(objIndex)].known = false;
    }
}

int ObstacleBandBlock(const int32_t box[4], int32_t halfWidth) {
    const MzGoal& g = mzGoal();
    const MazeGeometry& geo = mazeGeometry();
    if (geo.grid <= 0 || geo.halfGrid <= 0 || g.objIndex < 1 || g.objIndex > urObjCount())
        return 0;
    const int net = routedNet();
    const MapRows map;
    int blocked = 0;
    for (const int i : obstacleIndexes()) {
        const UrObj& u = urObj(i);
        if (u.kind != ObjObstacle || (net > 0 && u.net == net))
            continue;
        const ObstacleEdges& e = edgesOf(i);
        if (!e.banded || e.edges.empty())
            continue;
        for (int layer = 1; layer <= layerCount(); ++layer) {
            if (!layerRoutable(layer) || (e.layer != 0 && e.layer != layer))
                continue;
            // A track keeps the spacing when its centre is at least this far from the edge's
            // copper (the outline's own width included).
            const double reach = double(halfWidth) + e.half + GoalSpacing(layer, ClassTrack, i, ClassTrack, g.objIndex);
            const int32_t grow = int32_t(std::ceil(reach));
            if (e.box[2] + grow < box[0] || e.box[0] - grow > box[2] || e.box[3] + grow < box[1] || e.box[1] - grow > box[3])
                continue;
            const long plane = map.open() ? map.planeOffset(layer) : -1;
            for (const Seg& s : e.edges) {
                // The cells near the edge, within the box and the routable area.
                const int x1 = std::max({cellX(std::max(std::min(s.x1, s.x2) - grow, box[0])), kBorderCells, 0});
                const int x2 = std::min(cellX(std::min(std::max(s.x1, s.x2) + grow, box[2])) + 1, 2 * geo.W - kBorderCells);
                const int y1 = std::max({cellY(std::max(std::min(s.y1, s.y2) - grow, box[1])), kBorderCells, 0});
                const int y2 = std::min(cellY(std::min(std::max(s.y1, s.y2) + grow, box[3])) + 1, 2 * geo.H - kBorderCells);
                for (int y = y1; y <= y2; ++y)
                    for (int x = x1; x <= x2; ++x) {
                        if (pointSegDist(boardX(x), boardY(y), s) >= reach)
                            continue;
                        uint8_t* c = plane >= 0 ? map.run(x, y, plane, 1) : nullptr;
                        if (!c)
                            c = mazeCellPtr(x, y, layer);
                        // Only free cells: the routed net's own copper stays enterable.
                        if (c && (*c & 0x1F) == kCellFree && !(*c & kUseOwn)) {
                            *c = uint8_t((*c & kUseMask) | kCellMark27);
                            ++blocked;
                        }
                    }
            }
        }
    }
    return blocked;
}

} // namespace pcb
