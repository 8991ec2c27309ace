// Turning the via corners of connections into free vias, for one connection, one net or the
// whole design, as one edit of the layered edit store.
#include "boarddb/free_vias.h"

#include "alt_entries.h"
#include "boarddb/comp_rec.h"
#include "boarddb/connections.h"
#include "boarddb/record_kinds.h"
#include "conn_access.h"
#include "db_context.h"
#include "free_via_internal.h"
#include "free_via_state.h"

#include <algorithm>
#include <vector>

namespace boarddb::rec {
namespace {

bool hasVia(const void* r) {
    for (int32_t i = 0, n = connCorners(r); i < n; ++i) {
        if (cornerVia(r, i) != 0)
            return true;
    }
    return false;
}

// Puts the connection into the level unchanged when one of its corners has a via (r: a record
// buffer, reused from call to call).
bool takeWithVias(int32_t conn, std::vector<uint8_t>& r) {
    AltGet(DbKind::Conn, conn, r.data());
    if (!hasVia(r.data()))
        return false;
    AltPut(DbKind::Conn, conn, 0, r.data());
    return true;
}

// Splits every connection of the level at its qualifying vias; returns the number of splits.
int32_t cycleAltConnToFree(FreeViaState& s, int32_t kindMask, int32_t cornerMask) {
    int32_t splits = 0;
    std::vector<uint8_t> comp(CompRec::size), in(ConnRec::bufferSize), out1(ConnRec::bufferSize),
        out2(ConnRec::bufferSize);
    for (bool more = true; more;) {
        more = false;
        for (int32_t pos = 1; pos <= AltGetMax(); ++pos) {
            AltView view;
            GetAltView(pos, &view);
            if (view.kind != DbKind::Conn || (view.flags & (kAltViewDelete | kAltViewDone)))
                continue;
            AltLoad(pos, &view, in.data());
            const int32_t left = FrViaConvertConnViaToFree(s.nextComp, comp.data(), in.data(), out1.data(),
                                                           out2.data(), 0, kindMask, cornerMask);
            if (left < 0) {
                altMark(pos, kAltViewDone);
                continue;
            }
            view.flags |= kAltViewDelete;
            AltStore(&view, in.data());
            altPutMarked(DbKind::Comp, s.nextComp++, comp.data(), kAltViewNew, kAltViewDelete);
            altPutMarked(DbKind::Conn, s.nextConn++, out1.data(), kAltViewNew);
            altPutMarked(DbKind::Conn, s.nextConn++, out2.data(), kAltViewNew);
            ++splits;
            more = more || left > 0;
        }
    }
    // The done marks served this cycle only.
    for (int32_t pos = 1, n = AltGetMax(); pos <= n; ++pos) {
        AltView view;
        GetAltView(pos, &view);
        if (view.flags & kAltViewDone)
            altMark(pos, 0, kAltViewDone);
    }
    return splits;
}

enum class ToFreeScope { Connection, Net, All };

int32_t convertToFree(ToFreeScope scope, int32_t arg, int32_t kindMask, int32_t cornerMask) {
    FreeViaState& s = freeViaState(5230110);
    if (scope == ToFreeScope::Connection && (arg < 1 || arg > dbHeader().connCount))
        fatal(5230111, arg);
    if (scope == ToFreeScope::Net && (arg < 1 || arg > dbHeader().netCount))
        fatal(5230115, arg);
    ConversionEdit edit(s, ConversionEdit::Direction::ToFreeVias);
    bool found = false;
    // One record buffer for the whole scope: clearing one per connection cost more than the copy.
    std::vector<uint8_t> r(ConnRec::bufferSize);
    switch (scope) {
    case ToFreeScope::Connection:
        found = takeWithVias(arg, r);
        break;
    case ToFreeScope::Net:
        for (int32_t c = ConnNetFirst(arg); c != 0; c = ConnNetNext(c)) {
            AltGet(DbKind::Conn, c, r.data());
            AltPut(DbKind::Conn, c, 0, r.data());
            found = true;
        }
        break;
    case ToFreeScope::All:
        for (int32_t c = dbHeader().connCount; c >= 1; --c)
            found = takeWithVias(c, r) || found;
        break;
    }
    if (!found && AltGetMax() == 0) {
        edit.finish(false);
        return scope == ToFreeScope::Connection ? -1 : 0;
    }
    const int32_t splits = cycleAltConnToFree(s, kindMask, cornerMask);
    // A conversion that changed nothing leaves no empty edit behind for undo.
    edit.finish(splits > 0);
    return splits;
}

} // namespace

BOARDDB_API int32_t FrViaConvertCompleteConnToFree(int32_t conn, int32_t kindMask, int32_t cornerMask) {
    return convertToFree(ToFreeScope::Connection, conn, kindMask, cornerMask);
}

BOARDDB_API int32_t FrViaConvertNetConnToFree(int32_t net, int32_t kindMask, int32_t cornerMask) {
    return convertToFree(ToFreeScope::Net, net, kindMask, cornerMask);
}

BOARDDB_API int32_t FrViaConvertAllConnToFree(int32_t kindMask, int32_t cornerMask) {
    return convertToFree(ToFreeScope::All, 0, kindMask, cornerMask);
}

} // namespace boarddb::rec
