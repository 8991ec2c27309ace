// Copper of a net that reaches no pad: no connection can carry it, so each piece is kept as a
// free-trace obstacle made from a connection (flag 0x200, no net), in the database or, while
// the engine works in the edit store, as a new obstacle there.
#include "mcr_obstacles.h"

#include "boarddb/conn_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "mcr_job.h"
#include "records/db_context.h"

#include <vector>

namespace boarddb::rats {
namespace {

// The most obstacles a design holds before ObsCreate refuses another.
constexpr int32_t kMaxDesignObstacles = 31999;

void setCorner(uint8_t* r, int32_t i, int32_t x, int32_t y, int32_t width, uint8_t layer,
               int16_t flags = 0, uint8_t via = 0) {
    uint8_t* c = element(r, ObsRec::corners, i);
    setField(c, ObsCorner::x, x);
    setField(c, ObsCorner::y, y);
    setField(c, ObsCorner::width, width);
    setField(c, ObsCorner::via, via);
    setField(c, ObsCorner::layer, layer);
    setField(c, ObsCorner::flags, flags);
}

// The way an arc piece runs from end 1 round its centre to end 2. A piece of the engine lies
// in one quadrant or spans less than half a turn, so the shorter way round is the arc; a piece
// whose ends stand opposite each other keeps no direction.
int16_t arcDirection(const McrObj* o) {
    const double cross = double(int64_t(o->x1) - o->cx) * double(int64_t(o->y2) - o->cy) -
                         double(int64_t(o->y1) - o->cy) * double(int64_t(o->x2) - o->cx);
    if (cross > 0)
        return ObsCornerCounterClockwise;
    if (cross < 0)
        return ObsCornerClockwise;
    return 0;
}

// Fills the obstacle of one route object; false for an object that is no copper (no layer).
bool fillObstacle(uint8_t* r, const McrObj* o) {
    if (o->layers == 0)
        return false;
    const auto layer = uint8_t(lowestLayer(o->layers));
    setField(r, ObsRec::layer, layer);
    setField(r, ObsRec::obsKind, ObsKindFreeTrace);
    setField(r, ObsRec::net, int16_t(0));
    setField(r, ObsRec::width, o->width);
    int16_t flags = ObsFlagFromConnection;
    if (o->kind == McrKind::Segment) {
        setField(r, ObsRec::cornerCount, int16_t(2));
        setCorner(r, 0, o->x1, o->y1, o->width, layer);
        setCorner(r, 1, o->x2, o->y2, o->width, layer);
    } else if (o->kind == McrKind::Arc) {
        flags = int16_t(flags | ObsFlagArcs);
        setField(r, ObsRec::cornerCount, int16_t(3));
        setCorner(r, 0, o->x1, o->y1, o->width, layer);
        setCorner(r, 1, o->cx, o->cy, o->width, layer, int16_t(ConnCornerArcCentre | arcDirection(o)));
        setCorner(r, 2, o->x2, o->y2, o->width, layer);
    } else {
        setField(r, ObsRec::cornerCount, int16_t(1));
        setCorner(r, 0, o->cx, o->cy, o->width, layer, 0, uint8_t(o->padstack));
    }
    setField(r, ObsRec::flags, flags);
    return true;
}

// Obstacles the open edit level creates already: the design holds them after the install.
int32_t obstaclesCreatedInStore() {
    int32_t n = 0;
    for (int32_t p = 1, last = AltGetMax(); p <= last; ++p) {
        AltView view;
        if (GetAltView(p, &view) != 0 && view.kind == DbKind::Obs && (view.flags & kAltViewNew) &&
            !(view.flags & kAltViewDelete))
            ++n;
    }
    return n;
}

} // namespace

void writeCopperAsObstacles() {
    McrJob& j = job();
    const bool alt = switches().altMode;
    int32_t pending = alt ? obstaclesCreatedInStore() : 0;
    std::vector<uint8_t> r(static_cast<size_t>(ObsRec::bufferSize));
    j.main.scan(j.main.rect(), [&](McrObj* o) {
        if (!isLive(o))
            return 0;
        const int32_t count = rec::dbHeader().obsCount;
        if (count + pending > kMaxDesignObstacles)
            return 1;
        if (alt) {
            const int32_t id = count + AltGetMax();
            DbDefault(DbKind::Obs, r.data(), 1);
            if (!fillObstacle(r.data(), o))
                return 0;
            const int32_t position = AltPut(DbKind::Obs, id, 0, r.data());
            AltView view;
            AltLoad(position, &view, r.data());
            view.flags = uint16_t(view.flags | kAltViewNew);
            AltStore(&view, r.data());
            ++pending;
            return 0;
        }
        if (o->layers == 0)
            return 0;
        const int32_t id = ObsCreate();
        if (id == 0)
            return 1;
        ObsGet(id, r.data());
        fillObstacle(r.data(), o);
        ObsPut(id, r.data());
        return 0;
    });
}

} // namespace boarddb::rats
