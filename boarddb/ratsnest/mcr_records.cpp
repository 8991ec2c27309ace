// Connection records from route chains: where copper of two subnets meets, the two chains of
// route objects (each running from the meeting point back to its pad) become one record from
// pad to pad; and every record the engine makes is stored here.
#include "boarddb/conn_edit.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"
#include "corner_write.h"
#include "long_route.h"
#include "mcr_job.h"
#include "ratsnest_errors.h"
#include "records/db_context.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace boarddb::rats {
namespace {

int32_t cornerCount(const uint8_t* r) {
    return getField(r, ConnRec::cornerCount);
}

uint8_t* corner(uint8_t* r, int32_t i) {
    return element(r, ConnRec::corners, i);
}

bool lastCornerAt(uint8_t* r, int32_t x, int32_t y) {
    const int32_t n = cornerCount(r);
    return n > 0 && getField(corner(r, n - 1), ConnCorner::x) == x &&
           getField(corner(r, n - 1), ConnCorner::y) == y;
}

// Appends a corner to a route buffer (longRouteBuffer); false when it is full.
bool appendCorner(uint8_t* r, int32_t x, int32_t y, int32_t width, uint8_t layer, uint16_t flags) {
    const int32_t n = cornerCount(r);
    if (n >= kLongRouteCorners)
        return false;
    writeConnCorner(r, n, x, y, width, layer, flags);
    setField(r, ConnRec::cornerCount, int16_t(n + 1));
    return true;
}

void takeObjectLook(uint8_t* c, const McrObj* o) {
    setField(c, ConnCorner::width, o->width);
    setField(c, ConnCorner::layer, uint8_t(lowestLayer(o->layers)));
    setField(c, ConnCorner::flags, uint16_t(cornerFlagsOf(o)));
}

// Whether the object was entered at the end that the link's end kind names: its copper then
// lies behind the meeting point and the chain goes on from its parent.
bool enteredAt(const McrObj* o, uint8_t end) {
    return (end == McrAtEnd1 && (o->flags & McrEnteredEnd1)) ||
           (end == McrAtEnd2 && (o->flags & McrEnteredEnd2));
}

bool chainIsDeadCopper(const McrObj* o) {
    for (int32_t guard = 0; o && guard < 1 << 20; o = o->parent, ++guard)
        if (o->layers != 0 && !(o->flags & McrFrozen))
            return false;
    return true;
}

McrObj* rootOf(McrObj* o) {
    for (int32_t guard = 0; o && o->parent && guard < 1 << 20; ++guard)
        o = o->parent;
    return o;
}

bool isPadRoot(const McrObj* o) {
    return o && o->kind == McrKind::Pad && !o->parent;
}

void setEnd(uint8_t* r, ConnEnd end, const McrObj* root) {
    const McrJob& j = job();
    int16_t comp = 0, pin = 0;
    if (root->padIndex >= 0 && size_t(root->padIndex) < j.pads.size()) {
        comp = j.pads[size_t(root->padIndex)].comp;
        pin = j.pads[size_t(root->padIndex)].pin;
    }
    setField(r, ConnRec::comp(end), comp);
    setField(r, ConnRec::pin(end), pin);
}

bool bothEndsInOneBase(const uint8_t* r) {
    const McrJob& j = job();
    const int32_t a = padEntryOf(getField(r, ConnRec::fromComp), getField(r, ConnRec::fromPin));
    const int32_t b = padEntryOf(getField(r, ConnRec::toComp), getField(r, ConnRec::toPin));
    return a >= 0 && b >= 0 && j.pads[size_t(a)].baseSubnet == j.pads[size_t(b)].baseSubnet;
}

// A chain too long for even a route buffer: an unrouted record from root pad to root pad keeps
// the pads joined.
void writeRootToRoot(uint8_t* r, McrObj* sourceRoot, McrObj* targetRoot) {
    setField(r, ConnRec::cornerCount, 0);
    setField(r, ConnRec::flags, 0);
    appendCorner(r, sourceRoot->cx, sourceRoot->cy, 0, 0, 0);
    appendCorner(r, targetRoot->cx, targetRoot->cy, 0, 0, 0);
    setEnd(r, ConnEnd::From, sourceRoot);
    setEnd(r, ConnEnd::To, targetRoot);
}

std::vector<uint8_t>& recordBuffer() {
    static std::vector<uint8_t> buffer = longRouteBuffer();
    return buffer;
}

int32_t g_walkStamp = 0;

} // namespace

McrObj* appendChain(uint8_t* r, int32_t id, McrObj* o) {
    McrObj* last = nullptr;
    const int32_t stamp = ++g_walkStamp;
    for (McrObj* cur = o; cur; cur = cur->parent) {
        // A chain that comes back on itself has no root pad.
        if (cur->walkStamp == stamp)
            return nullptr;
        cur->walkStamp = stamp;
        cur->connId = uint32_t(id);
        const uint16_t flags = uint16_t(cornerFlagsOf(cur));
        if (cur->kind == McrKind::Pad) {
            if (!lastCornerAt(r, cur->cx, cur->cy) && !appendCorner(r, cur->cx, cur->cy, 0, 0, flags))
                return nullptr;
        } else if (cur->kind == McrKind::Via) {
            if (cornerCount(r) > 0) {
                if (!lastCornerAt(r, cur->cx, cur->cy) && !appendCorner(r, cur->cx, cur->cy, 0, 0, 0))
                    return nullptr;
                uint8_t* c = corner(r, cornerCount(r) - 1);
                setField(c, ConnCorner::via, uint8_t(cur->padstack));
                setField(c, ConnCorner::flags, flags);
            }
        } else if (isTrack(cur)) {
            const bool atEnd2 = cur->flags & McrEnteredEnd2;
            const int32_t fx = atEnd2 ? cur->x1 : cur->x2, fy = atEnd2 ? cur->y1 : cur->y2;
            const int32_t ex = atEnd2 ? cur->x2 : cur->x1, ey = atEnd2 ? cur->y2 : cur->y1;
            if (!lastCornerAt(r, fx, fy) && !appendCorner(r, fx, fy, 0, 0, 0))
                return nullptr;
            takeObjectLook(corner(r, cornerCount(r) - 1), cur);
            const uint8_t layer = uint8_t(lowestLayer(cur->layers));
            if (cur->kind == McrKind::Arc) {
                setField(r, ConnRec::flags, uint16_t(getField(r, ConnRec::flags) | ConnFlagArcs));
                if (!appendCorner(r, cur->cx, cur->cy, cur->width, layer, ConnCornerArcCentre))
                    return nullptr;
            }
            if (!appendCorner(r, ex, ey, cur->width, layer, flags))
                return nullptr;
        }
        last = cur;
    }
    return last;
}

int32_t newRecordId() {
    McrSwitches& sw = switches();
    if (sw.altMode)
        return sw.nextAltId++;
    if (rec::dbHeader().connCount >= kMaxDesignConns) {
        sw.full = true;
        return 0;
    }
    return ConnCreate();
}

void writeLinkRecord(const McrLink& link) {
    McrObj* s = link.source;
    McrObj* o = link.target;
    if (!s || !o || (chainIsDeadCopper(s) && chainIsDeadCopper(o)))
        return;
    uint8_t* r = recordBuffer().data();
    std::memset(r, 0, ConnRec::headerSize);
    const int32_t id = newRecordId();
    appendCorner(r, link.x, link.y, s->width, uint8_t(lowestLayer(s->layers)), uint16_t(cornerFlagsOf(s)));
    // An object met at the end it was entered by lies behind the meeting point: the record goes
    // on from its parent. It keeps no record id, since this record does not carry its copper,
    // so that the pads left without a connection still see it (step 9).
    McrObj* from = s;
    if (enteredAt(s, link.sourceEnd))
        from = s->parent;
    // A chain that does not fit the record leaves the two root pads to an unrouted record.
    bool tooLong = false;
    McrObj* sourceRoot = from ? appendChain(r, id, from) : nullptr;
    if (!sourceRoot) {
        tooLong = from && isPadRoot(rootOf(from));
        if (!tooLong)
            engineFault(EngineFault::SourceChain);
    } else if (sourceRoot->kind != McrKind::Pad) {
        engineFault(EngineFault::SourceChain);
    }
    McrObj* to = o;
    McrObj* targetRoot = nullptr;
    bool freeVia = false;
    if (!tooLong) {
        if (sourceRoot->flags & McrFreeViaPad) {
            markRoot(o);
            freeVia = true;
        }
        setEnd(r, ConnEnd::To, sourceRoot);
        ConnReverse(r);
        takeObjectLook(corner(r, cornerCount(r) - 1), o);
        if (enteredAt(o, link.targetTouch))
            to = o->parent;
        targetRoot = to ? appendChain(r, id, to) : nullptr;
        if (!targetRoot) {
            tooLong = to && isPadRoot(rootOf(to));
            if (!tooLong)
                engineFault(EngineFault::TargetChain);
        } else if (targetRoot->kind != McrKind::Pad) {
            engineFault(EngineFault::TargetChain);
        }
    }
    if (tooLong) {
        McrObj* tr = rootOf(to ? to : o);
        if (!isPadRoot(tr))
            engineFault(EngineFault::TargetChain);
        writeRootToRoot(r, rootOf(from), tr);
    } else {
        if (targetRoot->flags & McrFreeViaPad) {
            markRoot(s);
            freeVia = true;
        }
        setEnd(r, ConnEnd::To, targetRoot);
        if (cornerCount(r) < 2) {
            if (!freeVia) {
                setField(corner(r, 0), ConnCorner::layer, 0);
                setField(corner(r, 0), ConnCorner::width, 0);
            }
            appendCorner(r, targetRoot->cx, targetRoot->cy, 0, 0, 0);
        }
        if (freeVia && cornerCount(r) == 2) {
            const uint8_t* c0 = corner(r, 0);
            const uint8_t* c1 = corner(r, 1);
            if (std::llabs(int64_t(getField(c0, ConnCorner::x)) - getField(c1, ConnCorner::x)) <= 1 &&
                std::llabs(int64_t(getField(c0, ConnCorner::y)) - getField(c1, ConnCorner::y)) <= 1)
                setField(corner(r, 0), ConnCorner::layer,
                         uint8_t(lowestLayer(sourceRoot->layers & targetRoot->layers)));
        }
    }
    setField(r, ConnRec::net, int16_t(job().net));
    storeRecord(id, r);
}

namespace {

void storeOne(int32_t id, uint8_t* r) {
    if (id == 0)
        return; // the design is full: the driver puts the net back as it was
    McrJob& j = job();
    McrSwitches& sw = switches();
    const int32_t n = cornerCount(r);
    if (sw.redundantVias) {
        for (int32_t k = 1; k + 1 < n; ++k) {
            uint8_t* c = corner(r, k);
            const uint8_t* before = corner(r, k - 1);
            const int32_t via = getField(c, ConnCorner::via);
            const uint16_t locks = ConnCornerLocked | ConnCornerLatched;
            if (via != 0 && padstackIsFreeable(via) &&
                getField(c, ConnCorner::layer) == getField(before, ConnCorner::layer) &&
                !(getField(before, ConnCorner::flags) & locks) && !(getField(c, ConnCorner::flags) & locks)) {
                setField(c, ConnCorner::flags, uint16_t(getField(c, ConnCorner::flags) | 0x1000));
                sw.viasToFree = true;
            }
        }
    }
    bool unrouted = false, locked = false;
    for (int32_t k = 0; k + 1 < n; ++k) {
        uint8_t* c = corner(r, k);
        const uint8_t* next = corner(r, k + 1);
        if (getField(c, ConnCorner::layer) == 0) {
            setField(c, ConnCorner::width, 0);
            unrouted = true;
        } else if (std::llabs(int64_t(getField(c, ConnCorner::x)) - getField(next, ConnCorner::x)) <= 1 &&
                   std::llabs(int64_t(getField(c, ConnCorner::y)) - getField(next, ConnCorner::y)) <= 1) {
            setField(c, ConnCorner::width, j.netWidth);
        }
        locked = locked || (getField(c, ConnCorner::flags) & ConnCornerLocked);
    }
    if (!unrouted && locked)
        for (int32_t k = 0; k + 1 < n; ++k)
            setField(corner(r, k), ConnCorner::flags,
                     uint16_t(getField(corner(r, k), ConnCorner::flags) | ConnCornerLocked));
    // No track leaves the last corner.
    if (n >= 1) {
        setField(corner(r, n - 1), ConnCorner::width, 0);
        setField(corner(r, n - 1), ConnCorner::layer, 0);
    }
    const bool oneBase = bothEndsInOneBase(r);
    if (sw.altMode) {
        const int32_t position = AltPut(DbKind::Conn, id, 0, r);
        AltView view;
        GetAltView(position, &view);
        view.flags = uint16_t(view.flags | kAltViewNew);
        if (oneBase)
            setField(r, ConnRec::flags, uint16_t(getField(r, ConnRec::flags) | ConnFlagUnstored));
        AltStore(&view, r);
        return;
    }
    ConnPut(id, r);
    if (oneBase && id <= rec::dbHeader().connCount)
        if (auto* stored = static_cast<uint8_t*>(ConnSubnetPtr(id)))
            setField(stored, ConnRec::flags, uint16_t(getField(stored, ConnRec::flags) | ConnFlagUnstored));
}

} // namespace

void storeRecord(int32_t id, uint8_t* r) {
    // A route longer than one record is kept whole in several, each from pad to pad.
    bool first = true;
    cutAtRecordLimit(r, [&](uint8_t* piece) {
        storeOne(first ? id : newRecordId(), piece);
        first = false;
    });
}

void writePendingLinks() {
    McrJob& j = job();
    while (McrLink* l = j.pending) {
        j.pending = l->next;
        writeLinkRecord(*l);
        l->next = j.freeLinks;
        j.freeLinks = l;
    }
}

} // namespace boarddb::rats
