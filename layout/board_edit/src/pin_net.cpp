// Putting pins on nets and taking them off, inside the caller's edit level.
#include "pcb/board_edit/pin_net.h"

#include "conn_buffer.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <climits>
#include <cstdlib>
#include <optional>

namespace pcb {

using namespace boardedit;
using boarddb::CompRec;
using boarddb::DbKind;
using boarddb::SymPad;

// Puts a pin on a net or takes it off by editing connection records in the edit level the caller
// has open. NetConnectPin reuses a connection where it can and otherwise adds one; NetRemovePin
// joins the connections that met at the pin, so the rest of the net stays linked. The delete and
// marked flags carry state between the two: both together mean a detached stub, which a later
// connect can bring back. The position and distance helpers tell which end of a connection is
// nearest.
bool pinPosition(int comp, int pin, int32_t& x, int32_t& y) {
    DbRec h;
    DbGet(&h);
    // A part the open level is adding counts as the design's.
    const bool adding = comp > h.compCount && AltGetDepth() > 0 && AltFind(DbKind::Comp, comp) != 0;
    if (comp < 1 || (comp > h.compCount && !adding) || pin < 1)
        return false;
    std::vector<uint8_t> c(UnionBufferSize);
    if (AltGetDepth() > 0)
        AltGet(DbKind::Comp, comp, c.data());
    else
        CompGet(comp, c.data());
    const int fp = getField(c.data(), CompRec::footprint);
    if (fp < 1 || fp > h.footprintCount)
        return false;
    // A footprint being edited in the level may have another number of pads than the stored one,
    // so its level version is counted when there is one.
    const int pads = AltGetDepth() > 0 && AltFind(DbKind::Sym, fp) ? SymPadsFromAlt(fp) : SymPads(fp);
    if (pin > pads)
        return false;
    uint8_t pad[SymPad::size];
    SymGetPadFromAlt(c.data(), pin, pad);
    x = getField(pad, SymPad::x);
    y = getField(pad, SymPad::y);
    return true;
}

// Measures along x plus y to the nearer connected end and reverses the record in place if that is
// the to end. With ends at (0,0) and (100,0) and the point (90,5) the distances are 95 and 15, so
// it is reversed and 15 returned. newLineFrom relies on this turn. INT32_MAX means no end could be
// measured.
int32_t ConnNearestEndDistance(void* record, int32_t x, int32_t y) {
    Conn view;
    const auto* r = static_cast<const uint8_t*>(record);
    const int fromComp = getField(r, ConnRec::fromComp);
    if (fromComp < 1)
        return INT32_MAX;
    int32_t px = 0, py = 0;
    int64_t dFrom = INT32_MAX, dTo = INT32_MAX;
    if (pinPosition(fromComp, getField(r, ConnRec::fromPin), px, py))
        dFrom = std::llabs(int64_t(px) - x) + std::llabs(int64_t(py) - y);
    const int toComp = getField(r, ConnRec::toComp);
    if (toComp > 0 && pinPosition(toComp, getField(r, ConnRec::toPin), px, py))
        dTo = std::llabs(int64_t(px) - x) + std::llabs(int64_t(py) - y);
    if (toComp > 0 && dTo < dFrom) {
        ConnReverse(record);
        dFrom = dTo;
    }
    return int32_t(std::min<int64_t>(dFrom, INT32_MAX));
}

namespace {

bool deletedEntry(uint16_t f) {
    return (f & kAltViewDelete) != 0;
}
// Delete alone is a connection that is gone; delete with the mark is one kept for reattachment.
bool detachedStub(uint16_t f) {
    return (f & (kAltViewDelete | kMarked)) == (kAltViewDelete | kMarked);
}

// The pin takes the free end of `c`: the segment into it is unrouted. The entry is live again.
void attachAtFreeEnd(Conn c, int comp, int pin, int32_t px, int32_t py) {
    // After the turn the free end is the last corner, which the steps below assume.
    if (c.freeStart())
        c.reverse();
    c.setTo(comp, pin);
    const int n = c.count();
    if (n >= 2)
        c.setLayer(n - 2, 0);
    c.setLayer(n - 1, 0);
    c.setCornerFlags(n - 1, 0);
    c.moveCorner(n - 1, px, py);
    putConn(c, 0, kAltViewDelete | kMarked);
}

// A two-corner unrouted line from the from end of `model` to the pin.
void newLineFrom(const Conn& model, int comp, int pin, int32_t px, int32_t py) {
    // Copying the model keeps its net and its from end, so corner 0 stays at the pin nearest to
    // the new one and only corner 1 moves.
    Conn c = model;
    c.id = freeConnId();
    c.setTo(comp, pin);
    c.setCount(2);
    c.setFlags(0);
    c.unroute(0);
    c.unroute(1);
    c.moveCorner(1, px, py);
    setField(c.corner(1), ConnCorner::width, 0);
    putConn(c, kAltViewNew);
}

// Gives a net with nothing to connect to its first connection: it starts at the pin, has a free
// end and both corners lie on the pin.
void newSelfConnection(int comp, int pin, int net, int32_t px, int32_t py) {
    Conn c;
    c.id = freeConnId();
    c.setFrom(comp, pin);
    c.setTo(0, 0);
    setField(c.data(), ConnRec::net, int16_t(net));
    c.setCount(2);
    c.moveCorner(0, px, py);
    c.moveCorner(1, px, py);
    putConn(c, kAltViewNew);
}

} // namespace

// Takes the first that applies: the pin is already on the net, a live connection with a free end,
// a detached stub, a new line from the nearest connected pin, a connection of its own. Does
// nothing without an open level or a position for the pin.
void NetConnectPin(int comp, int pin, int net) {
    if (AltGetDepth() <= 0 || net < 1)
        return;
    int32_t px = 0, py = 0;
    if (!pinPosition(comp, pin, px, py))
        return;
    std::optional<Conn> best, stub;
    int32_t bestDistance = INT32_MAX;
    auto consider = [&](Conn c, uint16_t f) -> bool {
        if (detachedStub(f)) {
            // The first stub is only remembered, because a live connection found later takes
            // precedence.
            if (!stub && (c.freeStart() || c.freeEnd()))
                stub = c;
            return false;
        }
        if (deletedEntry(f) || c.net() != net)
            return false;
        if (c.touches(comp, pin))
            return true;
        if (c.freeStart() || c.freeEnd()) {
            attachAtFreeEnd(c, comp, pin, px, py);
            return true;
        }
        // May reverse c, so the copy is stored as best only after this call. On equal distances
        // the earlier one stays.
        const int32_t d = ConnNearestEndDistance(c.data(), px, py);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
        return false;
    };
    for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id))
        if (consider(readConn(id), entryFlags(DbKind::Conn, id)))
            return;
    DbRec h;
    DbGet(&h);
    const std::vector<int> level = levelIds(DbKind::Conn);
    // Connections added in the level have ids above connCount and are looked at separately, newest
    // first.
    for (auto it = level.rbegin(); it != level.rend(); ++it)
        if (*it > h.connCount && consider(readConn(*it), entryFlags(DbKind::Conn, *it)))
            return;
    if (stub) {
        attachAtFreeEnd(*stub, comp, pin, px, py);
        return;
    }
    if (best) {
        newLineFrom(*best, comp, pin, px, py);
        return;
    }
    newSelfConnection(comp, pin, net, px, py);
}

// Returns 0 when no live connection touches the pin, the net when all agree, and -1 when they
// differ, for example on nets 4 and 7.
int pinHeldNet(int comp, int pin) {
    int net = 0;
    auto look = [&](int id) {
        if (deletedEntry(entryFlags(DbKind::Conn, id)))
            return;
        const Conn c = readConn(id);
        if (!c.touches(comp, pin))
            return;
        if (net == 0)
            net = c.net();
        else if (net != c.net())
            net = -1;
    };
    for (int id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id))
        look(id);
    DbRec h;
    DbGet(&h);
    for (const int id : levelIds(DbKind::Conn))
        if (id > h.connCount)
            look(id);
    return net;
}

// ---- taking a pin off a net ----

namespace {

struct Removal {
    int comp, pin, net;
    bool live(int id) const {
        const uint16_t f = entryFlags(DbKind::Conn, id);
        const bool del = f & kAltViewDelete, mark = f & kMarked;
        // Live means neither flag or both. Delete alone is dropped and the mark alone is a
        // finished join, so neither is picked up again by atPin.
        return del == mark;
    }
    bool detached(int id) const { return detachedStub(entryFlags(DbKind::Conn, id)); }
    // The live connections of the level at the pin, in the level's order.
    std::vector<int> atPin() const {
        std::vector<int> ids;
        for (const int id : levelIds(DbKind::Conn))
            if (live(id)) {
                const Conn c = readConn(id);
                if (c.net() == net && c.touches(comp, pin))
                    ids.push_back(id);
            }
        return ids;
    }
};

void drop(Conn& c) {
    putConn(c, kAltViewDelete, kMarked);
}

} // namespace

// Works in three steps: bring the pin's connections into the level, join them pairwise until one
// is left, then drop or detach that one. Connections A-P, P-B and P-C become A-B and B-C. Returns
// 0 without an open level or when the records do not fit together.
int NetRemovePin(int comp, int pin, int net, int keepRoutes, int force) {
    if (AltGetDepth() <= 0)
        return 0;
    const Removal r{comp, pin, net};
    int m = 0, total = 0, dropped = 0;
    std::vector<int> ids;
    // The ids are collected before anything is edited, so the edits cannot disturb the walk along
    // the net.
    for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id))
        ids.push_back(id);
    DbRec h;
    DbGet(&h);
    for (const int id : levelIds(DbKind::Conn))
        if (id > h.connCount && readConn(id).net() == net && !deletedEntry(entryFlags(DbKind::Conn, id)))
            ids.push_back(id);
    for (const int id : ids) {
        Conn c = readConn(id);
        if (c.net() != net)
            return 0;
        ++total;
        if (!c.touches(comp, pin))
            continue;
        // atPin sees only entries of the level, so a touching connection is put there unchanged
        // first.
        if (!AltFind(DbKind::Conn, id))
            putConn(c);
        if (!r.live(id))
            continue;
        if (c.startsAt(comp, pin) && c.endsAt(comp, pin)) {
            drop(c);
            ++dropped;
        } else {
            ++m;
        }
    }
    bool firstJoin = true;
    while (m > 1) {
        const std::vector<int> at = r.atPin();
        if (at.size() < 2)
            return 0;
        Conn a = readConn(at[0]), b = readConn(at[1]);
        const bool bDetached = r.detached(at[1]);
        // a is turned to end at the pin and b to start there, so b's corners can follow a's.
        if (a.startsAt(comp, pin))
            a.reverse();
        if (b.endsAt(comp, pin))
            b.reverse();
        const int na = a.count(), nb = b.count();
        a.setTo(b.toComp(), b.toPin());
        const bool meet = a.x(na - 1) == b.x(0) && a.y(na - 1) == b.y(0);
        // A corner shared by both is stored once: 4 and 3 corners give 6 when they meet and 7 when
        // they do not.
        const int base = meet ? na - 1 : na;
        // Beyond maxCorners, or when routes are not kept, the join becomes a straight line from
        // a's start to b's far end.
        if (keepRoutes && base + nb <= ConnRec::maxCorners) {
            if (firstJoin && na >= 2)
                a.unroute(na - 2);
            if (!meet)
                a.unroute(na - 1);
            std::copy(b.corner(0), b.corner(nb - 1) + ConnCorner::size, a.corner(base));
            a.setCount(base + nb);
        } else {
            std::copy(b.corner(nb - 1), b.corner(nb - 1) + ConnCorner::size, a.corner(na - 1));
            a.straighten(0, na - 1);
        }
        a.mergeUnrouted();
        if (a.startsAt(comp, pin) && a.endsAt(comp, pin)) {
            drop(a);
            ++dropped;
        } else {
            // The mark without delete takes the join out of the live ones, so the next round pairs
            // b with the next connection.
            putConn(a, kMarked, kAltViewDelete);
        }
        b.straighten(0, bDetached ? 0 : nb - 1);
        putConn(b);
        firstJoin = false;
        --m;
    }
    if (m == 1) {
        const std::vector<int> at = r.atPin();
        if (at.empty())
            return 0;
        Conn c = readConn(at[0]);
        int k = 1;
        for (const int id : levelIds(DbKind::Conn)) {
            const uint16_t f = entryFlags(DbKind::Conn, id);
            // Counts the joins made above and clears their marks; k above 1 means the far end is
            // already linked through a join.
            if (id != c.id && (f & kMarked) && !(f & kAltViewDelete)) {
                ++k;
                Conn o = readConn(id);
                putFlagged(DbKind::Conn, id, o.data(), 0, kMarked);
            }
        }
        total -= dropped;
        if (c.startsAt(comp, pin))
            c.reverse();
        c.mergeUnrouted();
        const int n = c.count();
        // The leftover is dropped if forced, already replaced by a join, or free at its far end
        // too. If the net has others, it also goes when routes are not kept or it has fewer than 4
        // corners. The net's only connection otherwise remains as a stub.
        if (force || k > 1 || c.freeStart() || (!keepRoutes && total > 1) || (n < 4 && total > 1)) {
            drop(c);
        } else {
            c.setTo(0, 0);
            if (keepRoutes) {
                if (n >= 2)
                    c.setLayer(n - 2, 0);
                c.setLayer(n - 1, 0);
                c.setCornerFlags(n - 1, 0);
                // The free end is parked on the first corner, away from the pin that was removed.
                c.moveCorner(n - 1, c.x(0), c.y(0));
            } else {
                c.straighten(0, 0);
            }
            putConn(c, kAltViewDelete | kMarked);
        }
    } else {
        // Joined connections keep no marker once the pin is off the net.
        for (const int id : levelIds(DbKind::Conn)) {
            const uint16_t f = entryFlags(DbKind::Conn, id);
            if ((f & kMarked) && !(f & kAltViewDelete)) {
                Conn o = readConn(id);
                putFlagged(DbKind::Conn, id, o.data(), 0, kMarked);
            }
        }
    }
    return 1;
}

} // namespace pcb
