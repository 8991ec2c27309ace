// Free vias through the ECO. A free via is a component of its own that connections end on; the
// merge pairs components by name and would drop it, and the reconnection would not see the
// copper it joins. So every free via on a net becomes a via corner of the connections that
// ended on it (each such end moves to a pad of the net, joined to the via by an unrouted
// segment), and after the merge it is put back as a free via tied to its net.
#include "eco_free_vias.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>
#include <unordered_map>

namespace ecoeditor {
namespace {

using boarddb::ConnEnd;
using boarddb::element;
using boarddb::getField;
using boarddb::setField;

constexpr int32_t FreeViaPin = 1; // a free via's footprint has one pad

// Returns a copy of the component's record, so callers can keep it or change it without touching
// the board until they put it back.
std::vector<uint8_t> viaCompRecord(int32_t id) {
    std::vector<uint8_t> rec(boarddb::CompRec::size);
    CompGet(id, rec.data());
    return rec;
}

// The masks passed around here, such as FrViaMaskBoth, are tested directly against these bits; a
// nonzero overlap marks the component as via-like for that mask.
uint16_t viaKind(int32_t comp) {
    return getField(viaCompRecord(comp).data(), boarddb::CompRec::kindFlags);
}

// A pad of the net at the end of one of its connections, not of a via-like component and not
// `other`; the end corner gives its position. False when the net has none.
struct ViaNetPad {
    int32_t comp = 0, pin = 0, x = 0, y = 0;
};
// Walks the net's connections in list order, From end before To end, and stops at the first end
// that qualifies. It reads the stored records into its own buffer, so a caller's edits that are
// not yet put back are not seen. That is why a pad already chosen for the same connection has to
// be passed as `other`.
bool findViaNetPad(int32_t net, int32_t mask, const ViaNetPad* other, ViaNetPad& out) {
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    for (int32_t c = ConnNetFirst(net); c > 0; c = ConnNetNext(c)) {
        ConnGet(c, conn.data());
        const int32_t n = getField(conn.data(), boarddb::ConnRec::cornerCount);
        for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int32_t comp = getField(conn.data(), boarddb::ConnRec::comp(end));
            const int32_t pin = getField(conn.data(), boarddb::ConnRec::pin(end));
            // An end without a component has no pad to offer, and a connection without corners has
            // no position to give. An end on another via-like component would only move the
            // problem to a via that is converted too.
            if (comp <= 0 || n < 1 || (viaKind(comp) & mask) != 0)
                continue;
            // Only the same pin of the same component is refused, so another pin of that component
            // is still a valid answer.
            if (other && other->comp == comp && other->pin == pin)
                continue;
            // Corner 0 belongs to the From end and corner n - 1 to the To end; with a single
            // corner both are the same one.
            const uint8_t* corner = element(conn.data(), boarddb::ConnRec::corners, end == ConnEnd::From ? 0 : n - 1);
            out = {comp, pin, getField(corner, boarddb::ConnCorner::x), getField(corner, boarddb::ConnCorner::y)};
            return true;
        }
    }
    return false;
}

// Puts the via's padstack and its origin mark on a corner.
void markViaCorner(uint8_t* corner, int32_t via) {
    // The corner's via number is the padstack of the footprint's only pad. A component without a
    // footprint gives 0, which means no via on the corner, though the origin flag is still set.
    const int32_t footprint = getField(viaCompRecord(via).data(), boarddb::CompRec::footprint);
    setField(corner, boarddb::ConnCorner::via, uint8_t(footprint > 0 ? SymGetThru(footprint, FreeViaPin) : 0));
    // The test point value 0x3000 contains the free via bit 0x1000, so clearing with the 0x3000
    // mask later catches both origins. The flag is ORed in, and whatever other flags the corner
    // has stay.
    const uint16_t origin = (viaKind(via) & boarddb::CompKindTestPoint) ? CornerFromTestPoint : CornerFromFreeVia;
    setField(corner, boarddb::ConnCorner::flags, uint16_t(getField(corner, boarddb::ConnCorner::flags) | origin));
}

// EcoEditor's own conversion: the ends of connections on via-like components move to pads of
// the net. A via whose ends could not all move (a net without another pad, a connection at its
// corner limit) stays a component.
void convertFreeViasOwn(int32_t mask) {
    DbRec h{};
    DbGet(&h);
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    for (int32_t net = 1; net <= h.netCount; ++net) {
        for (int32_t c = ConnNetFirst(net); c > 0; c = ConnNetNext(c)) {
            ConnGet(c, conn.data());
            int32_t n = getField(conn.data(), boarddb::ConnRec::cornerCount);
            bool changed = false;
            // Filled when the From end moves, and then used to keep the To end off the same pad.
            ViaNetPad first;
            bool haveFirst = false;
            const int32_t from = getField(conn.data(), boarddb::ConnRec::fromComp);
            // Moving an end adds a corner, so the connection needs a free place, and findViaNetPad
            // is asked last because it walks the net. When one of the tests fails, the end stays
            // on the via, and the via then keeps its component.
            if (from > 0 && (viaKind(from) & mask) && n >= 1 && n < boarddb::ConnRec::maxCorners &&
                findViaNetPad(net, mask, nullptr, first)) {
                haveFirst = true;
                uint8_t* corners = element(conn.data(), boarddb::ConnRec::corners, 0);
                // Shifts the whole path up by one to free corner 0. For example V, A, B with n = 3
                // becomes P, V, A, B with n = 4, where V is the via's position and P the pad's.
                // The ranges overlap, hence memmove.
                std::memmove(corners + boarddb::ConnCorner::size, corners, size_t(n) * boarddb::ConnCorner::size);
                ++n;
                // Zeroing leaves layer 0 on the new corner, which makes the segment from the pad
                // to the via unrouted. A corner's layer belongs to the segment that starts there.
                std::memset(corners, 0, boarddb::ConnCorner::size);
                setField(corners, boarddb::ConnCorner::x, first.x);
                setField(corners, boarddb::ConnCorner::y, first.y);
                // The old first corner is at index 1 after the shift, so its width is read from
                // there.
                setField(corners, boarddb::ConnCorner::width,
                         getField(element(conn.data(), boarddb::ConnRec::corners, 1), boarddb::ConnCorner::width));
                markViaCorner(element(conn.data(), boarddb::ConnRec::corners, 1), from);
                setField(conn.data(), boarddb::ConnRec::fromComp, int16_t(first.comp));
                setField(conn.data(), boarddb::ConnRec::fromPin, int16_t(first.pin));
                setField(conn.data(), boarddb::ConnRec::cornerCount, int16_t(n));
                changed = true;
            }
            const int32_t to = getField(conn.data(), boarddb::ConnRec::toComp);
            ViaNetPad second;
            // n already counts the corner added at the From end. A connection at maxCorners - 1
            // with both ends on vias therefore moves its From end only.
            if (to > 0 && (viaKind(to) & mask) && n >= 1 && n < boarddb::ConnRec::maxCorners &&
                findViaNetPad(net, mask, haveFirst ? &first : nullptr, second)) {
                // Index n is the first place past the path, so nothing shifts here: A, V with n =
                // 2 becomes A, V, P with n = 3.
                uint8_t* last = element(conn.data(), boarddb::ConnRec::corners, n);
                std::memset(last, 0, boarddb::ConnCorner::size);
                setField(last, boarddb::ConnCorner::x, second.x);
                setField(last, boarddb::ConnCorner::y, second.y);
                uint8_t* atVia = element(conn.data(), boarddb::ConnRec::corners, n - 1);
                // The via's corner was the last one and now starts the segment to the pad, so its
                // layer has to be 0 to make that segment unrouted.
                setField(atVia, boarddb::ConnCorner::layer, uint8_t(0));
                markViaCorner(atVia, to);
                setField(conn.data(), boarddb::ConnRec::toComp, int16_t(second.comp));
                setField(conn.data(), boarddb::ConnRec::toPin, int16_t(second.pin));
                setField(conn.data(), boarddb::ConnRec::cornerCount, int16_t(n + 1));
                changed = true;
            }
            // The record goes back once, after both ends are settled; untouched connections are
            // not rewritten.
            if (changed)
                ConnPut(c, conn.data());
        }
    }
}

// Gives the net an entry belongs to after the merge, or 0 when it has none. Net ids may have
// changed through deletions, so the saved id is used directly only in the modes that delete no
// nets. Otherwise the way back leads through the B net that EcoNoteFreeViaNets stored, which has
// to run while the saved ids still hold.
int32_t entryNetNow(const EcoJobState& job, const FreeViaEntry& e) {
    if (e.net <= 0)
        return 0;
    if (job.sw.noDeletions || job.sw.textObstacleMode || job.sw.attributeMode)
        return e.net; // no net was deleted
    return e.bNet > 0 ? job.maps.nets.a(e.bNet) : 0;
}

// A connection of two corners from a pad of the net to the via, so that the via is on the net.
void tieViaToNet(int32_t via, int32_t net, int32_t x, int32_t y) {
    // The net's first connection serves as the model for the new one. A net without connections
    // offers no pad, and the via then stays without a tie.
    const int32_t first = ConnNetFirst(net);
    if (first <= 0)
        return;
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    ConnGet(first, conn.data());
    const int32_t n = getField(conn.data(), boarddb::ConnRec::cornerCount);
    if (n < 1)
        return;
    std::vector<uint8_t> stub(size_t(boarddb::ConnRec::bufferSize), 0);
    // Copies just the part of the record ahead of the corners, which brings the net and both ends
    // along. The corners stay zero, so the tie is unrouted and has no width.
    std::copy(conn.begin(), conn.begin() + boarddb::ConnRec::sizeFor(0), stub.begin());
    setField(stub.data(), boarddb::ConnRec::cornerCount, int16_t(2));
    uint8_t* c0 = element(stub.data(), boarddb::ConnRec::corners, 0);
    uint8_t* c1 = element(stub.data(), boarddb::ConnRec::corners, 1);
    // The end with a component is kept, From by preference, and the via takes the other. With a
    // From pad at (100, 200) and a via at (500, 200), the tie runs from corner 0 at (100, 200) to
    // corner 1 at (500, 200).
    const bool keepFrom = getField(conn.data(), boarddb::ConnRec::fromComp) > 0;
    const uint8_t* kept = element(conn.data(), boarddb::ConnRec::corners, keepFrom ? 0 : n - 1);
    uint8_t* padCorner = keepFrom ? c0 : c1;
    uint8_t* viaCorner = keepFrom ? c1 : c0;
    setField(padCorner, boarddb::ConnCorner::x, getField(kept, boarddb::ConnCorner::x));
    setField(padCorner, boarddb::ConnCorner::y, getField(kept, boarddb::ConnCorner::y));
    setField(viaCorner, boarddb::ConnCorner::x, x);
    setField(viaCorner, boarddb::ConnCorner::y, y);
    const ConnEnd viaEnd = keepFrom ? ConnEnd::To : ConnEnd::From;
    setField(stub.data(), boarddb::ConnRec::comp(viaEnd), int16_t(via));
    setField(stub.data(), boarddb::ConnRec::pin(viaEnd), int16_t(FreeViaPin));
    ConnPut(ConnCreate(), stub.data());
}

// The layer of the outer pads both padstacks define: 1, else 2, else 0.
uint8_t commonOuterLayer(int32_t a, int32_t b) {
    // Layer 1 wins when both padstacks have a shape there, even if both also have one on layer 2.
    // With one padstack defined on layer 1 only and the other on layer 2 only, the result is 0, as
    // it is for a missing padstack.
    std::vector<uint8_t> pa(boarddb::ThruRec::size), pb(boarddb::ThruRec::size);
    if (a <= 0 || b <= 0)
        return 0;
    ThruGet(a, pa.data());
    ThruGet(b, pb.data());
    for (const int32_t layer : {1, 2}) {
        const auto defined = [layer](const std::vector<uint8_t>& p) {
            return getField(element(p.data(), boarddb::ThruRec::pads, layer), boarddb::ThruPad::shape) != 0;
        };
        if (defined(pa) && defined(pb))
            return uint8_t(layer);
    }
    return 0;
}

// Takes the first positive value in the order minimum, normal, maximum. With minimum 0, width 10
// and maximum 20 the result is 10; a net with no width set gets 1, so a routed segment never has
// width 0.
int32_t fanoutNetWidth(int32_t net) {
    uint8_t rec[boarddb::NetRec::size];
    NetGet(net, rec);
    for (const auto field : {boarddb::NetRec::minWidth, boarddb::NetRec::width, boarddb::NetRec::maxWidth})
        if (getField(rec, field) > 0)
            return getField(rec, field);
    return 1;
}

// The via leaves every other net and joins `net` at the pad `padComp`.`padPin`, whose end
// corner `padCorner` is at the via.
void moveViaIntoPadNet(int32_t via, int32_t net, int32_t padComp, int32_t padPin, const uint8_t* padCorner) {
    // The state flag is dropped because the steps below change which nets reach the via. The
    // record is read and put back before any connection is deleted or created, so no outdated
    // connection count is written.
    DbRec h{};
    DbGet(&h);
    h.stateWord &= ~DbStateFreeViaNetsValid;
    DbPut(&h);
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    // Ids run without gaps from 1 to the count, so a deletion can move other connections to new
    // ids. Going downward, the ids still to be visited are not affected.
    for (int32_t c = h.connCount; c >= 1; --c) {
        ConnGet(c, conn.data());
        if (getField(conn.data(), boarddb::ConnRec::net) == net)
            continue;
        const bool fromVia = getField(conn.data(), boarddb::ConnRec::fromComp) == via;
        const bool toVia = getField(conn.data(), boarddb::ConnRec::toComp) == via;
        if (!fromVia && !toVia)
            continue;
        const int32_t n = getField(conn.data(), boarddb::ConnRec::cornerCount);
        // With both ends on the via, or fewer than two corners, no other end is left to hold the
        // connection.
        if ((fromVia && toVia) || n < 2) {
            ConnDelete(c);
            continue;
        }
        // The connection keeps only its other end.
        const ConnEnd viaEnd = fromVia ? ConnEnd::From : ConnEnd::To;
        const ConnEnd otherEnd = fromVia ? ConnEnd::To : ConnEnd::From;
        // Both ends now name the same pad, and the corner that was at the via moves to that pad's
        // position. For corners at (500, 200), (300, 200), (100, 200) with the via at the From
        // end, the first corner becomes (100, 200) and the middle one stays.
        setField(conn.data(), boarddb::ConnRec::comp(viaEnd), getField(conn.data(), boarddb::ConnRec::comp(otherEnd)));
        setField(conn.data(), boarddb::ConnRec::pin(viaEnd), getField(conn.data(), boarddb::ConnRec::pin(otherEnd)));
        uint8_t* corner = element(conn.data(), boarddb::ConnRec::corners, fromVia ? 0 : n - 1);
        const uint8_t* other = element(conn.data(), boarddb::ConnRec::corners, fromVia ? n - 1 : 0);
        setField(corner, boarddb::ConnCorner::x, getField(other, boarddb::ConnCorner::x));
        setField(corner, boarddb::ConnCorner::y, getField(other, boarddb::ConnCorner::y));
        setField(corner, boarddb::ConnCorner::layer, uint8_t(0));
        setField(corner, boarddb::ConnCorner::width, int32_t(0));
        ConnPut(c, conn.data());
    }
    // Built from zero rather than from an existing connection, since the pad, the via and the net
    // are all known here.
    std::vector<uint8_t> tie(size_t(boarddb::ConnRec::bufferSize), 0);
    setField(tie.data(), boarddb::ConnRec::fromComp, int16_t(padComp));
    setField(tie.data(), boarddb::ConnRec::fromPin, int16_t(padPin));
    setField(tie.data(), boarddb::ConnRec::toComp, int16_t(via));
    setField(tie.data(), boarddb::ConnRec::toPin, int16_t(FreeViaPin));
    setField(tie.data(), boarddb::ConnRec::net, int16_t(net));
    setField(tie.data(), boarddb::ConnRec::cornerCount, int16_t(2));
    // The padstack of the pad's pin is needed to find a layer on which pad and via can meet.
    const int32_t pinPadstack = [&] {
        std::vector<uint8_t> comp = viaCompRecord(padComp);
        uint8_t pad[boarddb::SymPad::size];
        SymGetPad(comp.data(), padPin, pad);
        return int32_t(getField(pad, boarddb::SymPad::padstack));
    }();
    for (int32_t i = 0; i < 2; ++i) {
        uint8_t* c = element(tie.data(), boarddb::ConnRec::corners, i);
        // Both corners copy the pad's end corner, so the tie has no length: pad and via are at the
        // same point.
        std::memcpy(c, padCorner, boarddb::ConnCorner::size);
        setField(c, boarddb::ConnCorner::layer, uint8_t(0));
    }
    uint8_t* c0 = element(tie.data(), boarddb::ConnRec::corners, 0);
    // Corner 0 carries the layer and width of the only segment. When the two padstacks share no
    // outer layer it gets 0, and the tie stays unrouted.
    setField(c0, boarddb::ConnCorner::layer, commonOuterLayer(FrViaGetPinPadstack(via), pinPadstack));
    setField(c0, boarddb::ConnCorner::width, fanoutNetWidth(net));
    ConnPut(ConnCreate(), tie.data());
}

} // namespace

int32_t EcoFreeViasToRegular(EcoJobState& job) {
    // With dbViaConversion only test points are entered in the table and restored later; otherwise
    // free vias and test points both are.
    const int32_t mask = job.sw.dbViaConversion ? FrViaMaskTestPoint : FrViaMaskBoth;
    FreeViaTable& table = job.freeVias;
    table.entries.clear();
    FrViaSetupDatabase();
    DbRec h{};
    DbGet(&h);
    for (int32_t id = 1; id <= h.compCount; ++id) {
        if (!FrViaIsFreeVia(id, mask))
            continue;
        const int32_t net = FrViaGetNetId(id);
        // A via without a net gets no entry, as there would be no net to tie it to afterwards.
        if (net <= 0)
            continue;
        FreeViaEntry e;
        // The whole record is saved before the conversion, because the component may be deleted
        // below and is rebuilt from this copy.
        e.rec = viaCompRecord(id);
        e.x = getField(e.rec.data(), boarddb::CompRec::x);
        e.y = getField(e.rec.data(), boarddb::CompRec::y);
        e.padstack = FrViaGetPinPadstack(id);
        e.net = net;
        table.entries.push_back(std::move(e));
    }
    if (job.sw.dbViaConversion) {
        // Test points are flagged so that EcoViasBackToFree can find their corners again. Free
        // vias are converted with flag 0 and so remain via corners after the merge.
        FrViaConvertAllFreeToConn(FrViaMaskTestPoint, CornerFromTestPoint, 0);
        FrViaConvertAllFreeToConn(FrViaMaskFreeVia, 0, 0);
    } else {
        convertFreeViasOwn(FrViaMaskBoth);
    }
    // Vias no connection ends on any more leave the board until they are restored; a via
    // that still carries connections stays as it is.
    std::unordered_map<int32_t, size_t> entryOfUid;
    // Vias are matched to entries by uid, since component ids can change as components are
    // deleted. A uid of 0 identifies nothing and is left out; for a repeated uid, emplace keeps
    // the first entry.
    for (size_t i = 0; i < table.entries.size(); ++i)
        if (const int32_t uid = getField(table.entries[i].rec.data(), boarddb::CompRec::uid); uid != 0)
            entryOfUid.emplace(uid, i);
    // The count is read again after the conversion, and the loop runs downward so that CompDelete
    // cannot shift an id not yet visited.
    DbGet(&h);
    for (int32_t id = h.compCount; id >= 1; --id) {
        if (!FrViaIsFreeVia(id, mask))
            continue;
        const std::vector<uint8_t> rec = viaCompRecord(id);
        FreeViaEntry* entry = nullptr;
        if (const auto found = entryOfUid.find(getField(rec.data(), boarddb::CompRec::uid)); found != entryOfUid.end()) {
            entry = &table.entries[found->second];
        } else {
            const int32_t x = getField(rec.data(), boarddb::CompRec::x), y = getField(rec.data(), boarddb::CompRec::y);
            // Without a uid, position and padstack have to identify the via. Entries already
            // marked as standing are passed over, so a second via at the same point can take the
            // next entry.
            for (FreeViaEntry& e : table.entries)
                if (!e.standing && getField(e.rec.data(), boarddb::CompRec::uid) == 0 && e.x == x && e.y == y &&
                    e.padstack == FrViaGetPinPadstack(id)) {
                    entry = &e;
                    break;
                }
        }
        if (!entry || entry->standing)
            continue;
        // A standing entry is skipped by EcoRestoreFreeVias, which would otherwise put a second
        // via on top of the one still here.
        if (ConnCompFirst(id) > 0)
            entry->standing = true;
        else
            CompDelete(id);
    }
    return 1;
}

void EcoNoteFreeViaNets(EcoJobState& job) {
    // Looks up with the net id saved before the merge, so it must run after EcoFreeViasToRegular
    // has filled the table and before net ids change.
    for (FreeViaEntry& e : job.freeVias.entries)
        e.bNet = job.maps.nets.b(e.net);
}

void EcoRestoreFreeVias(EcoJobState& job) {
    FrViaSetupDatabase();
    std::set<std::tuple<int32_t, int32_t, int32_t>> placed;
    for (FreeViaEntry& e : job.freeVias.entries) {
        // The net is checked before the position is recorded in `placed`. An entry whose net is
        // gone therefore does not keep a later one from standing at the same point.
        const int32_t net = entryNetNow(job, e);
        if (e.standing || net <= 0)
            continue;
        // Two vias of one padstack at one point: the first stands for both.
        if (!placed.insert({e.x, e.y, e.padstack}).second)
            continue;
        std::vector<uint8_t> rec = e.rec;
        // The footprint is looked up afresh from the padstack instead of taking the saved id; the
        // rest of the record returns as it was.
        setField(rec.data(), boarddb::CompRec::footprint, int16_t(FrViaGetFootprint(e.padstack)));
        const int32_t id = FrViaCreate();
        FrViaPut(id, rec.data());
        // Comes after FrViaPut, because the new connection refers to the via by its id.
        tieViaToNet(id, net, e.x, e.y);
        e.restored = true;
    }
    // Runs last and with the 0x3000 mask, which also matches corners flagged 0x1000, so the copper
    // is not held by both a via corner and a free via.
    EcoViasBackToFree(CornerFromTestPoint);
}

void EcoViasBackToFree(uint16_t mask) {
    DbRec h{};
    DbGet(&h);
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, conn.data());
        const int32_t n = std::min<int32_t>(getField(conn.data(), boarddb::ConnRec::cornerCount), boarddb::ConnRec::maxCorners);
        bool changed = false;
        for (int32_t i = 0; i < n; ++i) {
            uint8_t* c = element(conn.data(), boarddb::ConnRec::corners, i);
            const uint16_t f = getField(c, boarddb::ConnCorner::flags);
            // One matching bit is enough, and a corner without a via keeps its flags.
            if (getField(c, boarddb::ConnCorner::via) == 0 || (f & mask) == 0)
                continue;
            setField(c, boarddb::ConnCorner::via, uint8_t(0));
            // Flags 0x3004 with mask 0x3000 become 0x0004. The corner itself stays in the path;
            // only its via and origin are removed.
            setField(c, boarddb::ConnCorner::flags, uint16_t(f & ~mask));
            changed = true;
        }
        if (changed)
            ConnStore(id, conn.data());
    }
}

void EcoMoveFanoutVias(EcoJobState& job) {
    if (job.sw.dbViaConversion)
        return;
    DbRec h{};
    DbGet(&h);
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    // The connections (in id order) whose first or last corner lies at each point; built again
    // after a via moved, which changes connections.
    std::unordered_map<uint64_t, std::vector<int32_t>> endsAt;
    bool indexStale = true;
    // Packs x into the upper and y into the lower half. The cast of y to 32 bits matters for
    // negative values: (1, -1) gives 0x00000001FFFFFFFF, whereas a sign-extended y would overwrite
    // the x half.
    const auto pointKey = [](int32_t x, int32_t y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); };
    for (int32_t via = 1; via <= h.compCount; ++via) {
        if (!FrViaIsFreeVia(via, FrViaMaskBoth))
            continue;
        const int32_t viaNet = FrViaGetNetId(via);
        if (viaNet <= 0)
            continue;
        // Rebuilding is put off until a via with a net needs the index, so several moves in a row
        // cost no rebuild for vias skipped above.
        if (indexStale) {
            endsAt.clear();
            DbRec now{};
            DbGet(&now);
            for (int32_t c = 1; c <= now.connCount; ++c) {
                ConnGet(c, conn.data());
                const int32_t n = getField(conn.data(), boarddb::ConnRec::cornerCount);
                if (n < 1)
                    continue;
                const uint8_t* first = element(conn.data(), boarddb::ConnRec::corners, 0);
                const uint8_t* last = element(conn.data(), boarddb::ConnRec::corners, n - 1);
                const uint64_t a = pointKey(getField(first, boarddb::ConnCorner::x), getField(first, boarddb::ConnCorner::y));
                const uint64_t b = pointKey(getField(last, boarddb::ConnCorner::x), getField(last, boarddb::ConnCorner::y));
                endsAt[a].push_back(c);
                // A connection that starts and ends at the same point is listed there once.
                if (b != a)
                    endsAt[b].push_back(c);
            }
            indexStale = false;
        }
        const std::vector<uint8_t> rec = viaCompRecord(via);
        const int32_t x = getField(rec.data(), boarddb::CompRec::x), y = getField(rec.data(), boarddb::CompRec::y);
        const auto ends = endsAt.find(pointKey(x, y));
        if (ends == endsAt.end())
            continue;
        for (const int32_t c : ends->second) {
            ConnGet(c, conn.data());
            const int32_t net = getField(conn.data(), boarddb::ConnRec::net);
            const int32_t n = getField(conn.data(), boarddb::ConnRec::cornerCount);
            // Connections of the via's own net are passed over; the search is for another net that
            // ends at this point.
            if (net == viaNet || net <= 0 || n < 1)
                continue;
            int32_t padComp = 0, padPin = 0;
            const uint8_t* at = nullptr;
            // When both ends lie at the via, the From end is taken.
            for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
                const uint8_t* corner = element(conn.data(), boarddb::ConnRec::corners, end == ConnEnd::From ? 0 : n - 1);
                if (getField(corner, boarddb::ConnCorner::x) != x || getField(corner, boarddb::ConnCorner::y) != y)
                    continue;
                padComp = getField(conn.data(), boarddb::ConnRec::comp(end));
                padPin = getField(conn.data(), boarddb::ConnRec::pin(end));
                at = corner;
                break;
            }
            // The end must be on a real pad: not open, not this via and not another via-like
            // component.
            if (at && padComp > 0 && padComp != via && !FrViaIsFreeVia(padComp, FrViaMaskBoth)) {
                uint8_t padCorner[boarddb::ConnCorner::size];
                std::memcpy(padCorner, at, sizeof padCorner);
                moveViaIntoPadNet(via, net, padComp, padPin, padCorner);
                indexStale = true;
            }
            // The first connection of another net decides, whether or not the via moved. After a
            // move this also ends the use of a list that no longer matches the board.
            break;
        }
    }
}

} // namespace ecoeditor
