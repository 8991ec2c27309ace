// Turning free vias back into via corners of connections: choosing the two connections to join
// at each free via, the join cycle over the edit level, and the drivers for one free via, the
// free vias along one connection, one net or the whole design.
#include "boarddb/free_vias.h"

#include "alt_entries.h"
#include "boarddb/comp_rec.h"
#include "boarddb/conn_edit.h"
#include "boarddb/memory.h"
#include "boarddb/connections.h"
#include "boarddb/record_kinds.h"
#include "conn_access.h"
#include "db_context.h"
#include "free_via_internal.h"
#include "free_via_state.h"
#include "ratsnest_hooks.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

int32_t bDontMergeConnViews = 0;

namespace boarddb::rec {
namespace {

// A net or the whole design is joined at most this many times more after a join loop broke off.
constexpr int32_t kMaxRepeats = 3;

// Two connections prepared for a join at a free via: c1 ends there, c2 starts there. A
// position of 0 marks a connection made up by the choice, with no entry of its own.
struct Chosen {
    int32_t pos1 = 0, pos2 = 0;
    std::vector<uint8_t> c1, c2;
};

bool touches(const void* r, int32_t n) {
    return getField(r, ConnRec::fromComp) == n || getField(r, ConnRec::toComp) == n;
}
bool oneEndAt(const void* r, int32_t n) {
    return (getField(r, ConnRec::fromComp) == n) != (getField(r, ConnRec::toComp) == n);
}
bool endsAtVia(const void* r, ConnEnd end, int32_t n) {
    return getField(r, ConnRec::comp(end)) == n && getField(r, ConnRec::pin(end)) == 1;
}
void orient(std::vector<uint8_t>& r, ConnEnd end, int32_t n) {
    if (getField(r.data(), ConnRec::comp(end)) != n)
        ConnReverse(r.data());
}
bool allUnrouted(const void* r) {
    return !connIsRouted(r);
}
std::vector<uint8_t> connBuffer(const std::vector<uint8_t>& rec) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    std::memcpy(r.data(), rec.data(), size_t(connBytes(rec.data())));
    return r;
}

// The connection entries of the level by the components at their ends, so that the join at
// one free via reads only the entries that reach it. An entry stays listed under every
// component it ever ended at; readers check the ends again.
class ConnEntriesAt {
public:
    void build() {
        at_.clear();
        std::vector<uint8_t> rec(UnionBufferSize);
        for (int32_t pos = 1, n = AltGetMax(); pos <= n; ++pos) {
            AltView view;
            GetAltView(pos, &view);
            if (view.kind != DbKind::Conn)
                continue;
            AltLoad(pos, &view, rec.data());
            note(pos, rec.data());
        }
    }
    void note(int32_t position, const void* r) {
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            std::vector<int32_t>& list = at_[getField(r, ConnRec::comp(end))];
            if (list.empty() || list.back() != position)
                list.push_back(position);
        }
    }
    // The entries that end at n, in the level's order; with `open`, only those not deleted and
    // not done.
    std::vector<AltItem> itemsAt(int32_t n, bool open = true) const {
        std::vector<AltItem> out;
        const auto it = at_.find(n);
        if (it == at_.end())
            return out;
        std::vector<int32_t> positions = it->second;
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        for (int32_t pos : positions) {
            AltView view;
            GetAltView(pos, &view);
            if (view.kind != DbKind::Conn || (view.flags & kAltViewDelete) ||
                (open && (view.flags & kAltViewDone)))
                continue;
            AltItem item = altItem(pos);
            if (touches(item.rec.data(), n))
                out.push_back(std::move(item));
        }
        return out;
    }

private:
    std::unordered_map<int32_t, std::vector<int32_t>> at_;
};

// The entry to take for a joint end at n: one whose `end` already lies at n comes first, so
// that joining keeps the direction the connections had.
const AltItem* pickAt(const std::vector<AltItem>& items, int32_t n, ConnEnd end,
                      bool (*fits)(const void*, int32_t), const AltItem* besides = nullptr,
                      bool (*also)(const void*, int32_t) = nullptr) {
    const AltItem* any = nullptr;
    for (const AltItem& item : items) {
        if (&item == besides || !fits(item.rec.data(), n) || (also && !also(item.rec.data(), n)))
            continue;
        if (getField(item.rec.data(), ConnRec::comp(end)) == n)
            return &item;
        if (!any)
            any = &item;
    }
    return any;
}

const FreeViaState::PadEnd& padEndOf(FreeViaState& s, int32_t net) {
    if (s.padEnd.net == net)
        return s.padEnd;
    s.padEnd = FreeViaState::PadEnd{};
    s.padEnd.net = net;
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
        for (int32_t c = ConnNetFirst(net); c != 0 && !s.padEnd.found; c = ConnNetNext(c)) {
            AltGet(DbKind::Conn, c, r.data());
            const int32_t comp = getField(r.data(), ConnRec::comp(end));
            if (comp < 1 || comp > dbHeader().compCount || FrViaIsFreeVia(comp, FrViaMaskBoth))
                continue;
            const int32_t at = end == ConnEnd::From ? 0 : connCorners(r.data()) - 1;
            s.padEnd = {net,
                        true,
                        int16_t(comp),
                        getField(r.data(), ConnRec::pin(end)),
                        cornerX(r.data(), at),
                        cornerY(r.data(), at)};
        }
    }
    return s.padEnd;
}

// The net of free via n, or nothing when no connection of a net reaches it: that of the first
// entry of the level that ends there, else the one FrViaGetNetId finds.
std::optional<int32_t> joinNet(const ConnEntriesAt& entries, int32_t n) {
    const std::vector<AltItem> at = entries.itemsAt(n, false);
    const int32_t net = !at.empty() ? getField(at.front().rec.data(), ConnRec::net)
                        : n >= 1 && n <= dbHeader().compCount ? FrViaGetNetId(n)
                                                              : 0;
    if (net < 1 || net > dbHeader().netCount)
        return std::nullopt;
    return net;
}

void anchorAt(std::vector<uint8_t>& r, ConnEnd end, const FreeViaState::PadEnd& pe) {
    setField(r.data(), ConnRec::comp(end), pe.comp);
    setField(r.data(), ConnRec::pin(end), pe.pin);
    const int32_t at = end == ConnEnd::From ? 0 : connCorners(r.data()) - 1;
    setCornerXY(r.data(), at, pe.x, pe.y);
    if (end == ConnEnd::From)
        cornerSet(r.data(), 0, ConnCorner::layer, uint8_t(0));
    else if (at >= 1)
        cornerSet(r.data(), at - 1, ConnCorner::layer, uint8_t(0));
}

// Prepares a chain of unrouted links between free vias: 1 when two connections were prepared
// and more remain at the via, 0 when there is nothing of that kind, -1 with nothing to work on.
int32_t filterOutUnrouted(FreeViaState& s, const ConnEntriesAt& entries, int32_t n, Chosen& ch) {
    const std::vector<AltItem> items = entries.itemsAt(n);
    if (items.empty())
        return -1;
    const auto net = joinNet(entries, n);
    if (!net)
        return -1;
    const FreeViaState::PadEnd& pe = padEndOf(s, *net);
    if (!pe.found)
        return 0;
    const auto unroutedLinkToVia = +[](const void* r, int32_t at) {
        const int32_t other = getField(r, ConnRec::fromComp) == at ? getField(r, ConnRec::toComp)
                                                                   : getField(r, ConnRec::fromComp);
        return allUnrouted(r) && FrViaIsFreeVia(other, FrViaMaskBoth) != 0;
    };
    const AltItem* first = pickAt(items, n, ConnEnd::To, oneEndAt, nullptr, unroutedLinkToVia);
    if (!first)
        return 0;
    const auto unrouted = +[](const void* r, int32_t) { return allUnrouted(r); };
    const AltItem* second = pickAt(items, n, ConnEnd::From, touches, first, unrouted);
    if (!second)
        return 0;
    ch = Chosen{first->position, second->position, connBuffer(first->rec), connBuffer(second->rec)};
    orient(ch.c1, ConnEnd::To, n);
    orient(ch.c2, ConnEnd::From, n);
    const int32_t far = getField(ch.c1.data(), ConnRec::fromComp);
    const std::vector<AltItem> atFar = entries.itemsAt(far);
    const bool third = std::any_of(atFar.begin(), atFar.end(), [&](const AltItem& item) {
        return item.position != first->position && item.position != second->position;
    });
    if (!third)
        return 0;
    anchorAt(ch.c1, ConnEnd::From, pe);
    return endsAtVia(ch.c1.data(), ConnEnd::To, n) && endsAtVia(ch.c2.data(), ConnEnd::From, n) ? 1 : 0;
}

// An unrouted connection between the record's two ends.
void reduceToEnds(std::vector<uint8_t>& r) {
    const int32_t n = connCorners(r.data());
    if (n >= 2)
        std::memcpy(connCornerAt(r.data(), 1), connCornerAt(r.data(), n - 1), ConnCorner::size);
    setConnCorners(r.data(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        cornerSet(r.data(), i, ConnCorner::via, uint8_t(0));
        cornerSet(r.data(), i, ConnCorner::layer, uint8_t(0));
        cornerSet(r.data(), i, ConnCorner::flags, uint16_t(0));
    }
}

void setLatched(std::vector<uint8_t>& r, bool on) {
    for (int32_t i = 0, n = connCorners(r.data()); i < n; ++i) {
        const uint16_t f = cornerFlagsOf(r.data(), i);
        cornerSet(r.data(), i, ConnCorner::flags,
                  uint16_t(on ? f | ConnCornerLatched : f & ~ConnCornerLatched));
    }
}

bool sameRoute(const void* a, const void* b) {
    for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
        if (getField(a, ConnRec::comp(end)) != getField(b, ConnRec::comp(end)) ||
            getField(a, ConnRec::pin(end)) != getField(b, ConnRec::pin(end)))
            return false;
    }
    const int32_t n = connCorners(a);
    if (n != connCorners(b))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        if (cornerX(a, i) != cornerX(b, i) || cornerY(a, i) != cornerY(b, i) ||
            cornerWidth(a, i) != cornerWidth(b, i) || cornerVia(a, i) != cornerVia(b, i) ||
            cornerLayer(a, i) != cornerLayer(b, i))
            return false;
    }
    return true;
}

// Whether joining c1 and c2 at the via fits the records: merged, they share the corner at the
// via; kept apart, each gains one corner.
bool joinFits(const void* c1, const void* c2) {
    const int32_t n1 = connCorners(c1), n2 = connCorners(c2);
    return bDontMergeConnViews == 0 ? n1 + n2 - 1 <= ConnRec::maxCorners
                                    : n1 + 1 <= ConnRec::maxCorners && n2 + 1 <= ConnRec::maxCorners;
}

// With reconnection, a leading stretch that c2 shares with c1 before it goes on unrouted is cut
// from c2, which keeps its first corner.
void trimShared(std::vector<uint8_t>& c1, std::vector<uint8_t>& c2, int32_t n) {
    ConnReverse(c1.data());
    int32_t shared = 0;
    const int32_t limit = std::min(connCorners(c1.data()), connCorners(c2.data()));
    while (shared < limit && cornerX(c1.data(), shared) == cornerX(c2.data(), shared) &&
           cornerY(c1.data(), shared) == cornerY(c2.data(), shared))
        ++shared;
    if (shared >= 2 && shared < connCorners(c2.data()) && cornerLayer(c2.data(), shared - 1) == 0)
        ConnCrnDelete(c2.data(), 1, shared - 1);
    orient(c1, ConnEnd::To, n);
}

// Chooses the two connections to join at n among all connection entries: 1 when more remain at
// the via after this join, 0 for its last join, -1 when nothing can be joined.
int32_t findConnsToFrVia(FreeViaState& s, const ConnEntriesAt& entries, int32_t n, const void* comp,
                         int32_t cornerFlags, int32_t reconnect, Chosen& ch) {
    std::vector<AltItem> items = entries.itemsAt(n);
    if (items.empty())
        return -1;
    const auto net = joinNet(entries, n);
    if (!net)
        return -1;
    const FreeViaState::PadEnd& pe = padEndOf(s, *net);
    const AltItem* first = pickAt(items, n, ConnEnd::To, oneEndAt);
    if (!first) {
        // Only connections from the via back to itself are left.
        for (const AltItem& item : items) {
            if (getField(item.rec.data(), ConnRec::fromComp) == n &&
                getField(item.rec.data(), ConnRec::toComp) == n)
                altMark(item.position, kAltViewDelete);
        }
        return -1;
    }
    ch = Chosen{first->position, 0, connBuffer(first->rec), {}};
    orient(ch.c1, ConnEnd::To, n);
    std::vector<int32_t> duplicates;
    for (const AltItem& item : items) {
        if (&item == first || !touches(item.rec.data(), n))
            continue;
        std::vector<uint8_t> other = connBuffer(item.rec);
        orient(other, ConnEnd::To, n);
        if (sameRoute(other.data(), ch.c1.data()))
            duplicates.push_back(item.position);
    }
    for (int32_t pos : duplicates)
        altMark(pos, kAltViewDelete);
    std::erase_if(items, [&](const AltItem& item) {
        return std::find(duplicates.begin(), duplicates.end(), item.position) != duplicates.end();
    });
    first = nullptr;
    for (const AltItem& item : items)
        if (item.position == ch.pos1)
            first = &item;
    const AltItem* second = pickAt(items, n, ConnEnd::From, touches, first);
    int32_t result = 0;
    if (!second) {
        // A via with a single connection: the route returns to its start unrouted.
        ch.c2 = ch.c1;
        reduceToEnds(ch.c2);
        orient(ch.c2, ConnEnd::From, n);
        if (connCorners(ch.c1.data()) > ConnRec::maxCorners)
            reduceToEnds(ch.c1);
        setLatched(ch.c1, true);
        setLatched(ch.c2, true);
    } else {
        ch.pos2 = second->position;
        ch.c2 = connBuffer(second->rec);
        orient(ch.c2, ConnEnd::From, n);
        if (reconnect == 1)
            trimShared(ch.c1, ch.c2, n);
        const bool third = std::any_of(items.begin(), items.end(), [&](const AltItem& item) {
            return &item != first && &item != second && touches(item.rec.data(), n);
        });
        result = third ? 1 : 0;
        // A join that would pass the corner limit is refused: both routes stay as they are.
        if (!joinFits(ch.c1.data(), ch.c2.data()))
            return -1;
        setLatched(ch.c1, false);
        setLatched(ch.c2, false);
    }
    if (result == 0 && endsAtVia(ch.c2.data(), ConnEnd::To, n) && endsAtVia(ch.c2.data(), ConnEnd::From, n)) {
        if (!pe.found) {
            std::vector<uint8_t> joined(ConnRec::bufferSize);
            if (FrViaConvertFreeViaToConn(n, comp, ch.c1.data(), ch.c2.data(), joined.data(), cornerFlags)) {
                ch.c1 = joined;
                ch.c2 = joined;
                ConnReverse(ch.c2.data());
            }
        } else if (connCorners(ch.c2.data()) < ConnRec::maxCorners) {
            // Combining to avoid a loop: the second connection ends at the net's pad instead.
            const int32_t last = connCorners(ch.c2.data()) - 1;
            std::memmove(connCornerAt(ch.c2.data(), last + 1), connCornerAt(ch.c2.data(), last),
                         ConnCorner::size);
            setConnCorners(ch.c2.data(), last + 2);
            anchorAt(ch.c2, ConnEnd::To, pe);
        }
    }
    if (!endsAtVia(ch.c1.data(), ConnEnd::To, n) || !endsAtVia(ch.c2.data(), ConnEnd::From, n))
        return -1;
    return result;
}

void clearDoneMarks() {
    for (int32_t pos = 1, n = AltGetMax(); pos <= n; ++pos) {
        AltView view;
        GetAltView(pos, &view);
        if (view.flags & kAltViewDone)
            altMark(pos, 0, kAltViewDone);
    }
}

// Connections of the database attached to the free vias the level holds join the level.
void takeAttachedConnections() {
    for (const AltItem& via : altItems(DbKind::Comp)) {
        const int32_t id = via.view.id;
        if (via.deleted() || via.has(kAltViewDone) || id < 1 || id > dbHeader().compCount)
            continue;
        for (int32_t c = FrViaConnFirst(id); c != 0; c = FrViaConnNext(id, c)) {
            if (AltFind(DbKind::Conn, c) != 0)
                continue;
            std::vector<uint8_t> r(ConnRec::bufferSize);
            AltGet(DbKind::Conn, c, r.data());
            AltPut(DbKind::Conn, c, 0, r.data());
        }
    }
}

void storeJoin(FreeViaState& s, ConnEntriesAt& entries, Chosen& ch, const std::vector<uint8_t>& joined,
               int32_t result) {
    if (bDontMergeConnViews) {
        for (auto [pos, rec] : {std::pair{ch.pos1, &ch.c1}, std::pair{ch.pos2, &ch.c2}}) {
            if (pos == 0) {
                entries.note(altPutMarked(DbKind::Conn, s.nextConn++, rec->data(), kAltViewNew), rec->data());
                continue;
            }
            AltItem item = altItem(pos);
            item.rec = *rec;
            altWrite(item);
            entries.note(pos, rec->data());
        }
        return;
    }
    entries.note(altPutMarked(DbKind::Conn, s.nextConn++, joined.data(), kAltViewNew), joined.data());
    altMark(ch.pos1, kAltViewDelete);
    if (result == 0 && ch.pos2 != 0)
        altMark(ch.pos2, kAltViewDelete);
}

int32_t cycleAltFreeToConn(FreeViaState& s, int32_t kindMask, int32_t cornerFlags, int32_t reconnect) {
    s.padEnd = FreeViaState::PadEnd{};
    takeAttachedConnections();
    ConnEntriesAt entries;
    entries.build();
    int32_t joins = 0;
    bool byUnroutedChains = true;
    std::vector<uint8_t> joined(ConnRec::bufferSize);
    for (const AltItem& listed : altItems(DbKind::Comp)) {
        AltItem via = altItem(listed.position);
        const int32_t n = via.view.id;
        if (via.deleted() || via.has(kAltViewDone))
            continue;
        if (!(getField(via.rec.data(), CompRec::kindFlags) & kindMask)) {
            altMark(via.position, kAltViewDone);
            continue;
        }
        const int32_t tries = int32_t(entries.itemsAt(n, false).size());
        bool finished = false;
        for (int32_t t = 0; t < tries && !finished; ++t) {
            Chosen ch;
            int32_t r = -1;
            if (byUnroutedChains) {
                r = filterOutUnrouted(s, entries, n, ch);
                byUnroutedChains = r == 1;
            }
            if (!byUnroutedChains)
                r = findConnsToFrVia(s, entries, n, via.rec.data(), cornerFlags, reconnect, ch);
            if (r < 0) {
                altMark(via.position, kAltViewDone);
                finished = true;
                break;
            }
            const int32_t n1 = connCorners(ch.c1.data()), n2 = connCorners(ch.c2.data());
            if (n1 < 0 || n1 > ConnRec::maxCorners || n2 < 0 || n2 > ConnRec::maxCorners) {
                altMark(via.position, kAltViewDone);
                finished = true;
                break;
            }
            if (!FrViaConvertFreeViaToConn(n, via.rec.data(), ch.c1.data(), ch.c2.data(), joined.data(),
                                           cornerFlags)) {
                altMark(via.position, kAltViewDone, kAltViewDelete);
                finished = true;
                break;
            }
            altMark(via.position, kAltViewDelete);
            ++joins;
            storeJoin(s, entries, ch, joined, r);
            finished = r == 0;
        }
        if (!finished) {
            altMark(via.position, kAltViewDone, kAltViewDelete);
            s.loopBroken = true;
        }
    }
    clearDoneMarks();
    return joins;
}

// Collects the free vias that join connection `start` to the routed connections beyond them.
void walkChain(int32_t start, int32_t kindMask) {
    std::vector<std::pair<int32_t, bool>> todo{{start, true}};
    std::vector<uint8_t> r(ConnRec::bufferSize);
    while (!todo.empty()) {
        const auto [c, first] = todo.back();
        todo.pop_back();
        if (c < 1 || c > dbHeader().connCount)
            fatal(5230678, c);
        AltGet(DbKind::Conn, c, r.data());
        const bool unrouted = [&] {
            for (int32_t i = 0, n = connCorners(r.data()); i + 1 < n; ++i)
                if (cornerLayer(r.data(), i) == 0)
                    return true;
            return false;
        }();
        if (!first && unrouted)
            continue;
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            if (end == ConnEnd::To && unrouted)
                continue;
            const int32_t comp = getField(r.data(), ConnRec::comp(end));
            if (comp < 1 || comp > dbHeader().compCount || !FrViaIsFreeVia(comp, kindMask) ||
                AltFind(DbKind::Comp, comp) != 0)
                continue;
            uint8_t rec[CompRec::size];
            AltGet(DbKind::Comp, comp, rec);
            AltPut(DbKind::Comp, comp, 0, rec);
            for (int32_t next = FrViaConnFirst(comp); next != 0; next = FrViaConnNext(comp, next)) {
                if (next != c)
                    todo.emplace_back(next, false);
            }
        }
    }
}

void takeFreeVia(int32_t id) {
    uint8_t rec[CompRec::size];
    AltGet(DbKind::Comp, id, rec);
    AltPut(DbKind::Comp, id, 0, rec);
}

enum class ToConnScope { FreeVia, Connection, Net, All };

int32_t firstLiveConnNet() {
    for (const AltItem& item : altItems(DbKind::Conn)) {
        if (!item.deleted())
            return getField(item.rec.data(), ConnRec::net);
    }
    return 0;
}

// Recomputes the ratsnest of each net in a level of its own, kept when the ratsnest did something.
bool reconnectNets(const std::vector<int32_t>& nets) {
    bool any = false;
    for (int32_t net : nets) {
        if (net < 1 || net > dbHeader().netCount)
            continue;
        AltPush();
        const bool done = reconnAltNet(net) != 0;
        AltPop(done ? 1 : 0);
        any = any || done;
    }
    return any;
}

int32_t convertToConnOnce(ToConnScope scope, int32_t arg, int32_t kindMask, int32_t cornerFlags,
                          int32_t reconnect) {
    FreeViaState& s = freeViaState(5230121);
    ConversionEdit edit(s, ConversionEdit::Direction::ToConnections);
    switch (scope) {
    case ToConnScope::FreeVia:
        takeFreeVia(arg);
        break;
    case ToConnScope::Connection:
        walkChain(arg, kindMask);
        break;
    case ToConnScope::Net:
        for (int32_t c = ConnNetFirst(arg); c != 0; c = ConnNetNext(c)) {
            std::vector<uint8_t> r(ConnRec::bufferSize);
            AltGet(DbKind::Conn, c, r.data());
            for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
                const int32_t comp = getField(r.data(), ConnRec::comp(end));
                if (comp >= 1 && comp <= dbHeader().compCount && FrViaIsFreeVia(comp, kindMask) &&
                    AltFind(DbKind::Comp, comp) == 0)
                    takeFreeVia(comp);
            }
        }
        break;
    case ToConnScope::All:
        for (int32_t id = dbHeader().compCount; id >= 1; --id) {
            if (FrViaIsFreeVia(id, kindMask))
                takeFreeVia(id);
        }
        break;
    }
    if (edit.owned() && AltGetMax() == 0) {
        edit.finish(false);
        return 0;
    }
    const int32_t joins = cycleAltFreeToConn(s, kindMask, cornerFlags, reconnect);
    if (!edit.owned())
        return joins;
    bool reconnected = false;
    if (reconnect == 1) {
        std::vector<int32_t> nets;
        if (scope == ToConnScope::Net)
            nets.push_back(arg);
        else if (scope == ToConnScope::All)
            for (int32_t net = 1; net <= dbHeader().netCount; ++net)
                nets.push_back(net);
        else
            nets.push_back(firstLiveConnNet());
        reconnected = reconnectNets(nets);
    }
    // An edit that changed nothing is not kept, so that it does not take the place of the
    // last undo step.
    edit.finish(joins > 0 || reconnected);
    return joins;
}

int32_t convertToConnRepeating(ToConnScope scope, int32_t arg, int32_t kindMask, int32_t cornerFlags,
                               int32_t reconnect) {
    FreeViaState& s = freeViaState(5230121);
    int32_t total = 0;
    for (int32_t round = 0; round <= kMaxRepeats; ++round) {
        s.loopBroken = false;
        const int32_t joins = convertToConnOnce(scope, arg, kindMask, cornerFlags, reconnect);
        total += joins;
        if (!s.loopBroken || joins <= 0)
            break;
    }
    s.loopBroken = false;
    return total;
}

} // namespace

BOARDDB_API int32_t FrViaConvertCompleteFreeToConn(int32_t id, int32_t kindMask, int32_t cornerFlags,
                                                   int32_t reconnect) {
    freeViaState(5230121);
    if (id < 1 || id > dbHeader().compCount)
        fatal(5230126, id);
    if (!FrViaIsFreeVia(id, kindMask))
        return -1;
    return convertToConnOnce(ToConnScope::FreeVia, id, kindMask, cornerFlags, reconnect);
}

BOARDDB_API int32_t FrViaConvertCompleteConnToConn(int32_t conn, int32_t kindMask, int32_t cornerFlags,
                                                   int32_t reconnect) {
    freeViaState(5230121);
    if (conn < 1 || conn > dbHeader().connCount)
        fatal(5230111, conn);
    return convertToConnOnce(ToConnScope::Connection, conn, kindMask, cornerFlags, reconnect);
}

BOARDDB_API int32_t FrViaConvertNetFreeToConn(int32_t net, int32_t kindMask, int32_t cornerFlags,
                                              int32_t reconnect) {
    freeViaState(5230121);
    if (net < 1 || net > dbHeader().netCount)
        fatal(5230116, net);
    return convertToConnRepeating(ToConnScope::Net, net, kindMask, cornerFlags, reconnect);
}

BOARDDB_API int32_t FrViaConvertAllFreeToConn(int32_t kindMask, int32_t cornerFlags, int32_t reconnect) {
    return convertToConnRepeating(ToConnScope::All, 0, kindMask, cornerFlags, reconnect);
}

} // namespace boarddb::rec
