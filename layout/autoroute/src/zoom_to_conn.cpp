/*
 * Moves the view to the router's maze window or to the connection being routed. Both go through an
 * optional hook; for a connection, the header's view fields are written instead when there is no
 * hook or it returns false.
 */
#include "pcb/autoroute/zoom_to_conn.h"

#include "autoroute_internal.h"

#include "pcb/engine_state.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"

#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {
ViewZoomHook zoomHook;

// The header's view request (centre, height, width) and its visible window around the centre.
void zoomHeader(int32_t x, int32_t y, int32_t width, int32_t height) {
    readHeader();
    DbRec& h = header();
    h.batchWindow[0] = x;
    h.batchWindow[1] = y;
    // Height is stored before width here, the reverse of the parameter order.
    h.batchWindow[2] = height;
    h.batchWindow[3] = width;
    h.visMinX = int32_t(int64_t(x) - width / 2);
    // The maximum is built from the minimum, so the window keeps its exact width when it is odd:
    // centre 100 and width 5 give 98 to 103.
    h.visMaxX = int32_t(int64_t(h.visMinX) + width);
    h.visMinY = int32_t(int64_t(y) - height / 2);
    h.visMaxY = int32_t(int64_t(h.visMinY) + height);
    DbPut(&h);
}
} // namespace

void setViewZoomHook(ViewZoomHook hook) { zoomHook = std::move(hook); }

void UrZoomToWindow() {
    if (!zoomHook)
        return;
    const MazeGeometry& geo = mazeGeometry();
    // A grid below 1 counts as 1, and the products are capped to fit 32 bits.
    const int64_t grid = std::max(geo.grid, 1);
    readHeader();
    zoomHook(header().batchWindow[0], header().batchWindow[1],
             int32_t(std::min<int64_t>(geo.W * grid, INT32_MAX)),
             int32_t(std::min<int64_t>(geo.H * grid, INT32_MAX)));
}

int UrZoomToConn() {
    MzGoal& g = mzGoal();
    if (g.connId == 0)
        routerFatal(53591);
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    const int n = ccount(c.data());
    if (n < 1)
        routerFatal(53591, g.connId);
    // The clamp needs at least one corner, hence the count test before it.
    const int a = std::clamp<int>(g.crn1Index, 0, n - 1), b = std::clamp<int>(g.crn2Index, 0, n - 1);
    const int32_t x = int32_t((int64_t(cx(c.data(), a)) + cx(c.data(), b)) / 2);
    const int32_t y = int32_t((int64_t(cy(c.data(), a)) + cy(c.data(), b)) / 2);
    readHeader();
    // The present window size is kept, at least 1 each way; only the centre moves.
    const int32_t width = int32_t(std::max<int64_t>(int64_t(header().visMaxX) - header().visMinX, 1));
    const int32_t height = int32_t(std::max<int64_t>(int64_t(header().visMaxY) - header().visMinY, 1));
    if (!zoomHook || !zoomHook(x, y, width, height))
        zoomHeader(x, y, width, height);
    // The pointer stays where it is on the screen: over the new centre of the view.
    if (EngineWindow* w = engine().currentWindow) {
        w->snapX = x;
        w->snapY = y;
    }
    const int16_t id = g.connId;
    // UrObjValidate runs with no goal connection set. The number is put back afterwards and the
    // object index looked up afresh, so the goal doesn't keep an index from before the call.
    g.connId = 0;
    UrObjValidate(0);
    g.connId = id;
    g.objIndex = uint16_t(UrObjFindConn(id));
    return g.objIndex;
}

} // namespace pcb
