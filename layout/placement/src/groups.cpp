// Memory and decoupler groups.
#include "pcb/placement/groups.h"

#include "pcb/placement/comp_table.h"
#include "placer_internal.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"

#include <map>

namespace pcb::placement {

using namespace boarddb;

namespace {

// Finds sets of alike parts and marks them as memory or decoupler groups, both in the placer's
// table and in the component records. GroupComponents makes two passes over the goal list with one
// GroupTable: the first gathers parts by package or pin count and keeps the groups memoryTest
// accepts, the second gathers parts of two or three pins that sit on the same nets. Marks from the
// first pass are written to the records at once, and the second pass relies on them to skip parts
// already grouped. PlaceInitGrouped runs this after a successful PlaceInit, unless the placer says
// it is done.
constexpr int MaxGroups = 248;
constexpr size_t MaxMembers = 500;

struct Group {
    bool live = false; // the slot holds a group
    int16_t pins = 0, package = 0, footprint = 0;
    std::vector<int16_t> members;
};

// Candidate groups of one pass. Slot 0 is a dummy, so the first real group is 1.
struct GroupTable {
    std::vector<Group> groups{Group{}}; // 1-based
    // Nets by component and pin, zeros included, as netOfPin walks a component's connections on
    // each call.
    std::map<std::pair<int32_t, int32_t>, int32_t> pinNets;

    int count() const { return int(groups.size()) - 1; }
    int32_t net(int32_t comp, int32_t pin) {
        const auto key = std::pair(comp, pin);
        const auto it = pinNets.find(key);
        if (it != pinNets.end())
            return it->second;
        return pinNets[key] = netOfPin(comp, pin);
    }
    // A new group with one member; false when the table is full.
    bool open(int32_t comp, int16_t pins, int16_t package, int16_t footprint) {
        // When the table is full the slot just added stays behind with live false, and later walks
        // skip it.
        groups.push_back(Group{});
        if (count() > MaxGroups)
            return false;
        Group& g = groups.back();
        g = Group{true, pins, package, footprint, {int16_t(comp)}};
        return true;
    }
};

// Returns 0 only when a new group was needed and the table is full; a part that is passed over
// also gives 1.
int putInPackGroupTable(GroupTable& t, int32_t comp) {
    const CompBuf c = altComp(comp);
    if (getField(c.data(), CompRec::group) > 0 || (compState(c.data()) & (CompLocked | CompFixed)))
        return 1;
    const int16_t pins = int16_t(compPinCount(c.data()));
    if (pins < 4)
        return 1;
    const int16_t package = getField(c.data(), CompRec::package);
    for (int g = 1; g <= t.count(); ++g) {
        Group& group = t.groups[size_t(g)];
        if (!group.live || group.members.size() >= MaxMembers)
            continue;
        // Either match is enough, and the group keeps its first member's values. After a part with
        // package 7 and 14 pins, both a 16-pin part with package 7 and a 14-pin part with package
        // 9 join it.
        if ((package > 0 && group.package == package) || group.pins == pins) {
            group.members.push_back(int16_t(comp));
            return 1;
        }
    }
    return t.open(comp, pins, package > 0 ? package : 0, 0) ? 1 : 0;
}

// Same return values as putInPackGroupTable.
int putInCapGroupTable(GroupTable& t, int32_t comp) {
    const CompBuf c = altComp(comp);
    if (getField(c.data(), CompRec::group) >= 1)
        return 1;
    const int16_t pins = int16_t(compPinCount(c.data()));
    if (pins != 2 && pins != 3)
        return 1;
    const int16_t package =
        getField(c.data(), CompRec::package) > 0 ? getField(c.data(), CompRec::package) : 0;
    // The footprint tells parts apart only when they have no package.
    const int16_t footprint = package > 0 ? 0 : getField(c.data(), CompRec::footprint);
    for (int g = 1; g <= t.count(); ++g) {
        Group& group = t.groups[size_t(g)];
        if (!group.live || group.members.size() >= MaxMembers || group.members.empty())
            continue;
        if ((package > 0 && group.package != package) || group.footprint != footprint)
            continue;
        bool agree = true;
        // Nets are compared pin by pin with the first member, so order counts: nets 5 and 9 do not
        // agree with 9 and 5. Pins without a net both give 0 and agree.
        for (int32_t j = 1; j <= pins && agree; ++j)
            agree = t.net(group.members.front(), j) == t.net(comp, j);
        if (agree) {
            group.members.push_back(int16_t(comp));
            return 1;
        }
    }
    return t.open(comp, pins, package, footprint) ? 1 : 0;
}

// Decides whether a candidate is a memory group: at least four members must remain after those
// with too few shared nets are dropped. Dropped members become 0 in the list, so callers have to
// skip zeros.
bool memoryTest(Group& g) {
    const PlacerState& s = placer();
    if (!g.live)
        return false;
    if (g.members.size() < 4) {
        g.live = false;
        return false;
    }
    // Counted over all members before any is dropped, so the outcome for one does not depend on
    // the order.
    std::map<int16_t, int> shared;
    for (const int16_t m : g.members)
        for (const int16_t net : s.table[size_t(m)].nets)
            ++shared[net];
    for (int16_t& m : g.members) {
        const CompEntry& e = s.table[size_t(m)];
        // One member already flagged as memory settles it: the group stands and the members after
        // it are not tested.
        if (e.flags & CompMemory)
            return true;
        const int n = int(e.nets.size());
        int j = 0;
        for (const int16_t net : e.nets)
            j += shared[net] >= 4;
        // The half rounds down: a part with 7 nets stays if 3 of them occur at least four times in
        // the group.
        if (j < n / 2)
            m = 0;
    }
    int remaining = 0;
    for (const int16_t m : g.members)
        remaining += m != 0;
    if (remaining > 3)
        return true;
    g.live = false;
    return false;
}

// Table entry and record are changed together so that they agree; the flag is added to the state
// bits already there.
void mark(int32_t comp, int16_t group, int16_t kind, uint16_t flag) {
    CompEntry& e = entry(comp);
    e.group = group;
    e.kind = kind;
    CompBuf c = altComp(comp);
    setField(c.data(), CompRec::group, group);
    setField(c.data(), CompRec::state, uint16_t(compState(c.data()) | flag));
    putComp(comp, c);
}

} // namespace

// Net of the first connection with either end on the pin, or 0 if there is none.
int32_t netOfPin(int32_t comp, int32_t pin) {
    for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
        if ((getField(r, ConnRec::fromComp) == comp && getField(r, ConnRec::fromPin) == pin) ||
            (getField(r, ConnRec::toComp) == comp && getField(r, ConnRec::toPin) == pin))
            return getField(r, ConnRec::net);
    }
    return 0;
}

void GroupComponents() {
    PlacerState& s = placer();
    plNetCompSets();
    GroupTable t;
    for (size_t i = 1; i < s.goal.size(); ++i)
        if (!putInPackGroupTable(t, s.goal[i]))
            break;
    // Numbering goes on from the highest group in use among parts that are neither locked nor
    // fixed.
    int16_t k = 0;
    for (const CompEntry& e : s.table)
        if (e.exists && e.cluster != -1 && !(e.flags & (CompLocked | CompFixed)))
            k = std::max(k, e.group);
    for (int g = 1; g <= t.count(); ++g) {
        if (!memoryTest(t.groups[size_t(g)]))
            continue;
        ++k;
        for (const int16_t m : t.groups[size_t(g)].members)
            if (m != 0)
                mark(m, k, KindMemory, CompMemory);
    }
    // Empties the table down to the dummy slot for the second pass.
    t.groups.assign(1, Group{});
    for (size_t i = 1; i < s.goal.size(); ++i)
        if (!putInCapGroupTable(t, s.goal[i]))
            break;
    for (int g = 1; g <= t.count(); ++g) {
        const Group& group = t.groups[size_t(g)];
        // Decouplers need at least five members, one more than a memory group.
        if (!group.live || group.members.size() <= 4)
            continue;
        ++k;
        for (const int16_t m : group.members)
            if (m != 0 && entry(m).exists)
                mark(m, k, KindDecoupler, CompDecoupler);
    }
    // Set even if no group was found, so PlaceInitGrouped does not search again while it holds.
    s.memOrDecoupler = true;
}

bool PlaceInitGrouped(const uint8_t* selection, int mode) {
    if (!PlaceInit(selection, mode)) {
        // A failed start is closed here, before the caller sees false.
        PlaceClose();
        return false;
    }
    if (!placer().memOrDecoupler)
        GroupComponents();
    return true;
}

} // namespace pcb::placement
