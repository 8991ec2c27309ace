// The end pads of the connection being routed drawn highlighted.
#include "pcb/route/interactive/net_highlight.h"

#include "route_tool_internal.h"

namespace pcb {

using namespace boarddb;
using namespace rtool;

void NetHighlight(const uint8_t* conn, int on) {
    if (!conn)
        return;
    const int mode = on ? 5 : 1;
    const int from = getField(conn, ConnRec::fromComp), to = getField(conn, ConnRec::toComp);
    if (from > 0)
        paintPad(from, getField(conn, ConnRec::fromPin), mode);
    if (to > 0)
        paintPad(to, getField(conn, ConnRec::toPin), mode);
}

} // namespace pcb
