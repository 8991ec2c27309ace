// Routed connection ends onto their pads: a pad that moved (a component placed from B, or a
// footprint whose pad changed) leaves the end corners of its routed connections behind.
#include "eco_connection_ends.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/sym_rec.h"

#include <vector>

namespace ecoeditor {

using boarddb::ConnEnd;
using boarddb::element;
using boarddb::getField;
using boarddb::setField;

PadPoint EcoPadPosition(int32_t comp, int32_t pad) {
    uint8_t rec[boarddb::CompRec::size];
    CompGet(comp, rec);
    // The pad is asked for with the component's record and not with its footprint, so the answer
    // takes in where the component is placed. The caller must pass a component that exists.
    uint8_t padRec[boarddb::SymPad::size];
    SymGetPad(rec, pad, padRec);
    return {getField(padRec, boarddb::SymPad::x), getField(padRec, boarddb::SymPad::y)};
}

int32_t EcoSnapConnectionEnds() {
    DbRec h{};
    DbGet(&h);
    int32_t moved = 0;
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, conn.data());
        const int32_t n = getField(conn.data(), boarddb::ConnRec::cornerCount);
        // One corner makes no segment, and a count above the maximum would lead past the end of
        // the buffer.
        if (n < 2 || n > boarddb::ConnRec::maxCorners)
            continue;
        bool changed = false;
        for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int32_t comp = getField(conn.data(), boarddb::ConnRec::comp(end));
            const int32_t pin = getField(conn.data(), boarddb::ConnRec::pin(end));
            // The segment that leaves this end: the first, or the last.
            const uint8_t* segment = element(conn.data(), boarddb::ConnRec::corners, end == ConnEnd::From ? 0 : n - 2);
            // A segment's layer is kept in the corner it starts from, and 0 means unrouted. With
            // five corners the last segment is read at corner 3, while the corner to move is 4.
            // With two corners both ends read corner 0.
            if (comp <= 0 || comp > h.compCount || pin <= 0 || getField(segment, boarddb::ConnCorner::layer) == 0)
                continue;
            const PadPoint at = EcoPadPosition(comp, pin);
            uint8_t* corner = element(conn.data(), boarddb::ConnRec::corners, end == ConnEnd::From ? 0 : n - 1);
            // An end already on its pad changes nothing, so such a connection is neither stored
            // nor counted.
            if (getField(corner, boarddb::ConnCorner::x) == at.x && getField(corner, boarddb::ConnCorner::y) == at.y)
                continue;
            setField(corner, boarddb::ConnCorner::x, at.x);
            setField(corner, boarddb::ConnCorner::y, at.y);
            changed = true;
        }
        if (changed) {
            // Both ends are corrected in the buffer first, so a connection is stored and counted
            // once even when both moved.
            ConnStore(id, conn.data());
            ++moved;
        }
    }
    return moved;
}

} // namespace ecoeditor
