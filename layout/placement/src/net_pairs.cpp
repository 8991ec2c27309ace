// The net pair store.
#include "pcb/placement/net_pairs.h"

#include "pcb/placement/reconnect.h"
#include "placer_internal.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/sym_rec.h"

#include <cmath>

namespace pcb::placement {

using namespace boarddb;

namespace {

// Keeps a list of pin-to-pin pairs per net, derived from the connection records, and serves it by
// net, component, pin or gate. One file-wide store holds everything: PairInit fills it, PairClose
// empties it, and the lookups build it on first use. PairSelect flags the nets that cross the edge
// of a selection and copies their lists; PairDrag, PairUpdate and PairSelection need that call
// first. A rebuild resets the whole store, so the selection is lost with it.
struct Store {
    bool built = false;
    std::vector<std::optional<PairList>> table; // by net
    // Copies of the crossing nets' lists, indexed like table. PairDrag may shift these copies
    // while the lists in table stay as they were.
    std::vector<std::optional<PairList>> selected;
    bool hasSelection = false;
    std::vector<uint8_t> selection;
};

Store store;

// PairNetList returns a reference, so its answer for a net out of range must outlive the call.
const std::optional<PairList> noList;

void ensure() {
    if (!store.built)
        PairInit();
}

struct End {
    int16_t comp = 0, pin = 0;
    int32_t x = NoPosition, y = NoPosition;
    bool free() const { return comp == 0 && pin == 0; }
};

enum class EndState { None, NotPlaced, Clustered, Placed };

// Resolves one end of a connection. On None and NotPlaced neither end nor master is written, so
// the caller has to pass them in with their defaults.
EndState endOf(int16_t comp, int16_t pin, End& end, int16_t& master) {
    if (comp <= 0 || comp > designHeader().compCount)
        return EndState::None;
    const CompBuf c = altComp(comp);
    if (!compPlaced(c.data()))
        return EndState::NotPlaced;
    master = compCluster(c.data());
    if (master != 0) {
        // A clustered part is represented by its master: component number of the master, pin 0,
        // master's origin. If the master number lies above the component count, the position comes
        // from the part's own record.
        const CompBuf m = master <= designHeader().compCount ? altComp(master) : c;
        end = {master, 0, getField(m.data(), CompRec::x), getField(m.data(), CompRec::y)};
        return EndState::Clustered;
    }
    const int16_t fp = getField(c.data(), CompRec::footprint);
    end = {comp, pin, getField(c.data(), CompRec::x), getField(c.data(), CompRec::y)};
    // A pin outside 1 to the pad count keeps the component origin as its position.
    if (fp > 0 && pin >= 1 && pin <= SymPadsFromAlt(fp)) {
        uint8_t pad[SymPad::size];
        SymGetPadFromAlt(c.data(), pin, pad);
        end.x = getField(pad, SymPad::x), end.y = getField(pad, SymPad::y);
    }
    return EndState::Placed;
}

// Drops the pair silently once MaxPairs is reached, so a collected list may be incomplete.
void append(PairList& list, const Pair& p) {
    if (int(list.pairs.size()) < MaxPairs)
        list.pairs.push_back(p);
}

// Gives 0, 1 or 2. Exactly 1 means that the pair crosses the edge of the selection; a free end has
// component 0 and counts as unselected.
int selectedEnds(const Pair& p) {
    auto sel = [](int16_t c) {
        return c > 0 && size_t(c) < store.selection.size() && store.selection[size_t(c)];
    };
    return int(sel(p.fromComp)) + int(sel(p.toComp));
}

uint8_t netStyle(int32_t net) {
    uint8_t r[NetRec::size];
    NetGet(net, r);
    return getField(r, NetRec::style);
}

} // namespace

void PairInit() {
    PairClose();
    const int32_t nets = designHeader().netCount;
    store.table.assign(size_t(nets) + 1, std::nullopt);
    uint8_t nr[NetRec::size];
    for (int32_t net = 1; net <= nets; ++net) {
        NetGet(net, nr);
        const uint16_t netFlags = getField(nr, NetRec::flags);
        if (netFlags & NetFlagDisabled) {
            // A disabled net gets a list that is present but empty, unlike a net without pairs,
            // whose slot stays nullopt.
            store.table[size_t(net)] = PairList{1, {}};
            continue;
        }
        PairList list;
        list.flags = int16_t(netFlags);
        bool overflow = false;
        for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
            // A net with exactly MaxPairs connections still fits. One further record sets
            // overflow, and the net then gets no list at all rather than a truncated one.
            if (int(list.pairs.size()) >= MaxPairs) {
                overflow = true;
                break;
            }
            const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
            End from, to;
            int16_t fromMaster = 0, toMaster = 0;
            const EndState fs =
                endOf(getField(r, ConnRec::fromComp), getField(r, ConnRec::fromPin), from, fromMaster);
            if (fs != EndState::Placed && fs != EndState::Clustered)
                from = End{};
            const int16_t toComp = getField(r, ConnRec::toComp);
            const EndState ts = endOf(toComp, getField(r, ConnRec::toPin), to, toMaster);
            if (toComp != 0) {
                // The far part has no position, so the pair shrinks to a point at the near end
                // with component and pin 0. With neither end placed there is nothing to show.
                if (ts == EndState::NotPlaced || ts == EndState::None) {
                    if (from.free())
                        continue;
                    to = {0, 0, from.x, from.y};
                } else if (ts == EndState::Clustered && toMaster == from.comp) {
                    continue;
                }
            } else {
                // A connection without a second component keeps NoPosition at its far end, in
                // contrast to the unplaced part above.
                if (from.free())
                    continue;
                to = End{};
            }
            Pair p;
            p.fromComp = from.comp, p.fromPin = from.pin, p.fromX = from.x, p.fromY = from.y;
            p.toComp = to.comp, p.toPin = to.pin, p.toX = to.x, p.toY = to.y;
            p.net = int16_t(net);
            p.flags = int16_t(getField(r, ConnRec::flags));
            list.pairs.push_back(p);
        }
        if (!overflow && !list.pairs.empty())
            store.table[size_t(net)] = std::move(list);
    }
    store.built = true;
}

void PairClose() {
    store = Store{};
}

// The reference points into the store and becomes invalid when PairInit or PairClose runs.
const std::optional<PairList>& PairNetList(int32_t net) {
    ensure();
    return net >= 1 && size_t(net) < store.table.size() ? store.table[size_t(net)] : noList;
}

void PairCollect(int32_t comp, PairList& list, bool bothEnds) {
    ensure();
    list.pairs.clear();
    for (const auto& l : store.table) {
        if (!l)
            continue;
        for (const Pair& p : l->pairs) {
            if (p.fromComp == comp)
                append(list, p);
            // Deliberately no else: with bothEnds set, a pair that joins the component to itself
            // is listed twice.
            if (bothEnds && p.toComp == comp)
                append(list, p);
        }
    }
}

void PairPinCollect(int32_t comp, int32_t pin, PairList& list) {
    ensure();
    list.pairs.clear();
    for (const auto& l : store.table)
        if (l)
            for (const Pair& p : l->pairs)
                if ((p.fromComp == comp && p.fromPin == pin) || (p.toComp == comp && p.toPin == pin))
                    append(list, p);
}

// Collects pin by pin over the gate that holds the given pin, so a pair between two pins of that
// gate appears once for either pin. The list is empty if the package or pin is out of range or the
// pin has no gate.
void PairGateCollect(int32_t comp, int32_t pin, PairList& list) {
    ensure();
    list.pairs.clear();
    const CompBuf c = altComp(comp);
    const int16_t package = getField(c.data(), CompRec::package);
    if (package <= 0 || package > designHeader().packageCount)
        return;
    const int32_t pins = PackPads(package);
    if (pin < 1 || pin > pins)
        return;
    uint8_t entry[PackPin::size];
    PackGetPad(package, pin, entry);
    const int32_t gate = getField(entry, PackPin::gateName);
    if (gate == 0)
        return;
    for (int32_t p = 1; p <= pins; ++p) {
        PackGetPad(package, p, entry);
        if (getField(entry, PackPin::gateName) != gate)
            continue;
        for (const auto& l : store.table)
            if (l)
                for (const Pair& q : l->pairs)
                    if ((q.fromComp == comp && q.fromPin == p) || (q.toComp == comp && q.toPin == p))
                        append(list, q);
    }
}

// Returns the number of crossing nets. Flags are set and cleared on the lists in table, so marks
// of an earlier selection do not linger.
int PairSelect(const std::vector<uint8_t>& selection) {
    ensure();
    store.selection = selection;
    store.hasSelection = true;
    store.selected.assign(store.table.size(), std::nullopt);
    int crossing = 0;
    for (size_t net = 1; net < store.table.size(); ++net) {
        std::optional<PairList>& l = store.table[net];
        if (!l)
            continue;
        bool crosses = false;
        for (const Pair& p : l->pairs)
            crosses = crosses || selectedEnds(p) == 1;
        if (crosses) {
            // The flag goes in before the copy is taken, because PairDrag tests it on the copy.
            l->flags = int16_t(l->flags | PairListCrossing);
            store.selected[net] = *l;
            ++crossing;
        } else {
            l->flags = int16_t(l->flags & ~PairListCrossing);
        }
    }
    return crossing;
}

// Moves just the ends that sit on selected components; the other ends stay, which stretches the
// pair.
void PairShift(PairList& list, int32_t dx, int32_t dy) {
    auto sel = [](int16_t c) {
        return c > 0 && size_t(c) < store.selection.size() && store.selection[size_t(c)];
    };
    for (Pair& p : list.pairs) {
        if (sel(p.fromComp))
            p.fromX += dx, p.fromY += dy;
        if (sel(p.toComp))
            p.toX += dx, p.toY += dy;
    }
}

// Fills list with the pairs to draw during a drag. The offset dx, dy goes to createPair, while
// moveX, moveY is added to the stored copy and accumulates from call to call.
void PairDrag(int32_t dx, int32_t dy, int32_t moveX, int32_t moveY, bool allPairs, PairList& list) {
    if (!store.hasSelection)
        placerFault(3607810, 669);
    if (store.selected.empty())
        placerFault(3607820, 670);
    list.pairs.clear();
    PairList scratch;
    for (size_t net = 1; net < store.selected.size(); ++net) {
        std::optional<PairList>& sel = store.selected[net];
        if (!sel || !(sel->flags & PairListCrossing))
            continue;
        const PairList* used = &*sel;
        // Nets with this style bit keep their pairing and are merely shifted. For the others
        // createPair supplies a new pairing, and the stored copy serves when it yields none.
        if (netStyle(int32_t(net)) & 0x1) {
            PairShift(*sel, moveX, moveY);
        } else {
            createPair(int32_t(net), dx, dy, scratch);
            if (!scratch.pairs.empty())
                used = &scratch;
        }
        if (int(used->pairs.size()) >= MaxPairs)
            continue;
        for (const Pair& p : used->pairs) {
            if (int(list.pairs.size()) >= MaxPairs)
                break;
            // Without allPairs, pairs that lie wholly inside or wholly outside the selection are
            // left out.
            if (allPairs || selectedEnds(p) == 1)
                list.pairs.push_back(p);
        }
    }
    // Rubber bands of clustered parts fan out around their master, so that each stays visible.
    bool clustered = false;
    for (size_t c = 1; c < store.selection.size() && !clustered; ++c)
        clustered = store.selection[c] && compCluster(altComp(int32_t(c)).data()) != 0;
    if (!clustered || list.pairs.empty())
        return;
    const double radius = 0.15 / designHeader().inchesPerBase;
    // A full turn is 21600 units, so four pairs get the angles 0, 5400, 10800 and 16200. The sum
    // stays a double to keep truncation from building up.
    const double step = 21600.0 / double(list.pairs.size());
    double angle = 0;
    auto sel = [](int16_t c) {
        return c > 0 && size_t(c) < store.selection.size() && store.selection[size_t(c)];
    };
    for (Pair& p : list.pairs) {
        const int32_t a = int32_t(angle);
        angle += step;
        int32_t* x = nullptr;
        int32_t* y = nullptr;
        int16_t comp = 0;
        if (sel(p.fromComp))
            x = &p.fromX, y = &p.fromY, comp = p.fromComp;
        else if (sel(p.toComp))
            x = &p.toX, y = &p.toY, comp = p.toComp;
        // The angle has already advanced, so a pair skipped here leaves a gap in the fan.
        if (!x || compCluster(altComp(comp).data()) == 0)
            continue;
        *x += int32_t(std::trunc(radius * DbSin(a)));
        *y += int32_t(std::trunc(radius * DbCos(a)));
    }
}

// Works on the lists in table, not on the copies that PairDrag shifts. Nets with style bit 0x1 are
// passed over.
void PairUpdate() {
    if (!store.hasSelection)
        placerFault(3607610, 886);
    if (!store.built)
        placerFault(3607620, 887);
    for (size_t net = 1; net < store.table.size(); ++net) {
        std::optional<PairList>& l = store.table[net];
        if (!l || !(l->flags & PairListCrossing))
            continue;
        trace("PairUpdate: updating net %d", int(net));
        if (!(netStyle(int32_t(net)) & 0x1))
            ReconnPair(&*l, int32_t(net));
    }
}

// Null until PairSelect has run. The pointer leads into the store, so later PairSelect or PairInit
// calls change what it shows.
const std::vector<std::optional<PairList>>* PairSelectedTable() {
    return store.hasSelection ? &store.selected : nullptr;
}

const std::vector<uint8_t>& PairSelection() {
    if (!store.hasSelection)
        placerFault(3607910, 929);
    return store.selection;
}

const std::vector<uint8_t>* PairSelectionOrNone() {
    return store.hasSelection ? &store.selection : nullptr;
}

} // namespace pcb::placement
