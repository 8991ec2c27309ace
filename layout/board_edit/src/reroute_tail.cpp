// The rejoin of a connection's unrouted tail after a delete joined it across a pin.
#include "pcb/board_edit/component_edit.h"

#include "conn_buffer.h"

#include "pcb/route/interactive/conn_rejoin.h"
#include "pcb/route/route_mode.h"

#include "boarddb/conn_edit.h"
#include "boarddb/errors.h"
#include "boarddb/record_kinds.h"

namespace pcb {

using namespace boardedit;

int compRerouteTail(int conn, uint16_t tag) {
    const int depth = AltGetDepth();
    if (depth < 1) {
        ComErrExpect(64456);
        return 0;
    }
    Conn c = readConn(conn);
    const int n = c.count();
    if (n < 3)
        return 0;
    // The tail is the unrouted end: the connection is turned so that it comes last.
    const bool reversed = !c.segmentRouted(0);
    if (reversed) {
        c.reverse();
        if (c.segmentRouted(n - 2))
            return 0;
    }
    if (c.segmentRouted(n - 2))
        return 0;
    MzGoal& g = mzGoal();
    const MzGoal kept = g;
    g.connId = int16_t(conn);
    g.crn1Index = int16_t(n - 2);
    g.crn2Index = int16_t(n - 1);
    g.objIndex = tag;
    putConn(c);
    // The rejoin works in one level: the levels above the first go into it, and open again after.
    // It takes the net's other connections in, so that the tail can reach the nearest of them: the
    // level of a delete holds only the deleted parts' connections.
    while (AltGetDepth() > 1)
        AltPop(1);
    int rejoined = UrConnRejoin(0, 1);
    Conn now = readConn(conn);
    if (rejoined == 1 && now.toComp() == c.toComp() && now.toPin() == c.toPin()) {
        // The tail still goes where it went: the copper stays as the delete left it.
        now = c;
        rejoined = 0;
    }
    if (reversed)
        now.reverse();
    putConn(now);
    while (AltGetDepth() < depth)
        AltPush();
    g.connId = kept.connId;
    g.crn1Index = kept.crn1Index;
    g.crn2Index = kept.crn2Index;
    g.objIndex = kept.objIndex;
    return rejoined == 1 ? 1 : 0;
}

} // namespace pcb
