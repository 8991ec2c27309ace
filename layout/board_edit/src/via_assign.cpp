// A net's vias changed to one padstack; deleting every test point.
#include "pcb/board_edit/via_assign.h"

#include "conn_buffer.h"
#include "pcb/board_edit/component_edit.h"

#include "pcb/edit/edit_context.h"
#include "pcb/messages.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <set>

namespace pcb {

using namespace boardedit;
using boarddb::CompRec;
using boarddb::DbKind;
using boarddb::ThruRec;

namespace {

constexpr int16_t kTestPointPadstack = 0x1;

bool viaPadstack(int id) {
    DbRec h;
    DbGet(&h);
    return id >= 1 && id <= h.viaPadstackCount;
}

bool testPointKind(int padstack) {
    uint8_t r[ThruRec::size];
    ThruGet(padstack, r);
    return getField(r, ThruRec::flags) & kTestPointPadstack;
}

std::string padstackName(int padstack) {
    uint8_t r[ThruRec::size];
    ThruGet(padstack, r);
    return NameStr(getField(r, ThruRec::name));
}

bool sameKindOther(int via, int padstack, bool testPoint) {
    return via != 0 && via != padstack && viaPadstack(via) && testPointKind(via) == testPoint;
}

} // namespace

bool netUsesOtherVias(int net, int padstack) {
    if (!viaPadstack(padstack))
        return false;
    const bool tp = testPointKind(padstack);
    for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        const Conn c = readConn(id);
        for (int i = 0; i < c.count(); ++i)
            if (sameKindOther(c.via(i), padstack, tp))
                return true;
    }
    return false;
}

int viaReplace(int net, int padstack, bool ask) {
    if (!viaPadstack(padstack)) {
        edit::refuse("Padstack " + std::to_string(padstack) + " is not a via padstack of the design.");
        return -1;
    }
    const bool tp = testPointKind(padstack);
    uint8_t n[boarddb::NetRec::size];
    AltGet(DbKind::Net, net, n);
    const std::string netName = NameStr(getField(n, boarddb::NetRec::name));
    if (ask && !UAskYesNo(std::string("Do you want to replace the existing ") + (tp ? "test points" : "vias") + " on net " +
                          netName + " with " + (tp ? "test point " : "via ") + padstackName(padstack) + "?"))
        return -1;
    std::set<std::pair<int32_t, int32_t>> places;
    for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        Conn c = readConn(id);
        bool changed = false;
        for (int i = 0; i < c.count(); ++i)
            if (sameKindOther(c.via(i), padstack, tp)) {
                c.setVia(i, padstack);
                places.insert({c.x(i), c.y(i)});
                changed = true;
            }
        if (changed)
            putConn(c);
    }
    return int(places.size());
}

int testPointDeleteAll() {
    DbRec h;
    DbGet(&h);
    edit::popAll(0);
    AltPush();
    int n = 0;
    for (int id = 1; id <= h.compCount; ++id) {
        Record c = componentRecord(id);
        if (getField(c.data(), CompRec::kindFlags) & boarddb::CompKindTestPoint) {
            putFlagged(DbKind::Comp, id, c.data(), 0);
            ++n;
        }
    }
    if (n == 0) {
        AltPop(0);
        UStatusShow("The design has no test points.");
        return 0;
    }
    return compDeleteSelected(0) ? n : 0;
}

} // namespace pcb
