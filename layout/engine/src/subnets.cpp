/*
 * Tracks which pins and pieces of copper are joined, by giving each a subnet number and merging
 * numbers as joins are found. SubnetNew hands out numbers, SubnetMerge unites their sets, and
 * SubnetRoot gives the name a set currently goes by. Pins are entered in a slot table on first
 * use, with position, net and layer mask, and their stored subnet is brought up to date when
 * looked up. The same shared tables cache the padstack layer masks behind ThruConnectsLev, which
 * need ThruLevInit whenever layers or padstacks change.
 */
#include "pcb/subnets.h"

#include "pcb/messages.h"

#include "engine_internal.h"

#include "boarddb/comp_rec.h"
#include "boarddb/connections.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace pcb {

namespace {

using namespace boarddb;

// Subnet numbers are stored in 16 bits and 0 means none, which leaves 65535 usable values.
constexpr int32_t kMaxSubnets = 65535;
constexpr int16_t kNonPlated = 0x2;

// A set of joined subnets under its root's name. Merging moves the smaller set's members
// into the larger one, which then takes the name the merge gives, so roots stay flat (one
// look-up) and a merge costs the size of the smaller set.
struct SubnetSet {
    uint16_t name = 0;
    std::vector<uint16_t> members;
};

struct Tables {
    std::vector<uint32_t> setOf; // entry s - 1: the set that holds s
    // Sets emptied by a merge stay in place, because setOf refers to sets by index.
    std::vector<SubnetSet> sets;
    std::vector<SubnetPinSlot> pins;
    std::unordered_map<int32_t, int32_t> pinIndex; // key -> slot
    std::array<int32_t, 33> masks{};               // padstack layer masks, 0 not computed
    // During a full marking: the net of the first connection ending at each pin.
    std::unordered_map<int32_t, int16_t> firstNets;
    bool firstNetsKnown = false;
    int32_t drillLayer = 0;
};

Tables& tables() {
    static Tables t;
    return t;
}

// Packs the pin into the high half and the component into the low half: component 5, pin 2 gives
// 131077. The casts to 16 bits stop a sign extension from spilling into the other half.
int32_t pinKey(int32_t comp, int32_t pin) {
    return int32_t(uint32_t(uint16_t(pin)) << 16 | uint16_t(comp));
}

void outOfMemory(int location) {
    char text[96];
    std::snprintf(text, sizeof text, "Out of Memory allocating subnets at( %d ).\n", location);
    UMessageInfo(text);
}

// The net of the first connection, in record order, that ends at the pin.
int32_t firstConnectionNet(int32_t comp, int32_t pin) {
    // Both ways must agree on which connection comes first: the prepared map when a full marking
    // has built it, otherwise a search through ConnFind. A pin without a connection gives net 0.
    const Tables& t = tables();
    if (t.firstNetsKnown) {
        const auto it = t.firstNets.find(pinKey(comp, pin));
        return it == t.firstNets.end() ? 0 : it->second;
    }
    const int32_t conn = ConnFind(comp, pin, 0);
    if (conn <= 0)
        return 0;
    return getField(ConnGetPtr(conn), ConnRec::net);
}

// Checks the component, its footprint and the pin number before taking a subnet, so a rejected pin
// uses up no number. Returns the new subnet, or 0 on failure. Callers first make sure the pin has
// no slot yet, since a second one would hide the first in the index.
int32_t registerPin(int32_t comp, int32_t pin, int32_t net, int location) {
    const DbRec h = detail::designHeader();
    if (comp <= 0 || pin <= 0 || comp > h.compCount)
        return 0;
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    const int16_t fp = getField(c, CompRec::footprint);
    if (fp < 1 || fp > h.footprintCount || pin > SymPads(fp))
        return 0;
    const int32_t s = SubnetNew();
    if (s == 0) {
        outOfMemory(location);
        return 0;
    }
    uint8_t pad[SymPad::size];
    SymGetPadFromAlt(c, pin, pad);
    SubnetPinSlot slot;
    slot.key = pinKey(comp, pin);
    slot.subnet = uint16_t(s);
    slot.net = int16_t(net);
    slot.x = getField(pad, SymPad::x);
    slot.y = getField(pad, SymPad::y);
    slot.layerMask = PadstackLayerMask(getField(pad, SymPad::padstack));
    Tables& t = tables();
    // The size before push_back is the index the new slot will get, so this line must come first.
    t.pinIndex[slot.key] = int32_t(t.pins.size());
    t.pins.push_back(slot);
    return s;
}

// Whether the padstack has a pad on the drill layer (layer 0's definition when the design names
// no layer "DRL").
bool hasDrillPad(int32_t padstack, int32_t drillLayer) {
    if (drillLayer < 0 || drillLayer >= ThruRec::layerSlots)
        return false;
    uint8_t r[ThruRec::size];
    ThruGet(padstack, r);
    return getField(element(r, ThruRec::pads, drillLayer), ThruPad::shape) != ThruShapeNone;
}

} // namespace

// Numbers run upward from 1, and each new one starts as the sole member and name of its own set.
// Returns 0 when the numbers are used up.
int32_t SubnetNew() {
    Tables& t = tables();
    if (t.setOf.size() >= size_t(kMaxSubnets)) {
        outOfMemory(1156);
        return 0;
    }
    const auto s = uint16_t(t.setOf.size() + 1);
    t.setOf.push_back(uint32_t(t.sets.size()));
    t.sets.push_back({s, {s}});
    return s;
}

int32_t SubnetCount() {
    return int32_t(tables().setOf.size());
}

// Two look-ups, however many merges came before: the set holding s, then its name. Unknown numbers
// give 0.
int32_t SubnetRoot(int32_t s) {
    const Tables& t = tables();
    if (s <= 0 || s > int32_t(t.setOf.size()))
        return 0;
    return t.sets[t.setOf[size_t(s) - 1]].name;
}

// Unites the sets holding the two numbers and names the result newRoot. Numbers out of range, or
// already in one set, change nothing.
void SubnetAliasReplace(int32_t oldRoot, int32_t newRoot) {
    Tables& t = tables();
    const auto n = int32_t(t.setOf.size());
    if (oldRoot <= 0 || newRoot <= 0 || oldRoot > n || newRoot > n)
        return;
    uint32_t from = t.setOf[size_t(oldRoot) - 1], to = t.setOf[size_t(newRoot) - 1];
    if (from == to)
        return;
    // The smaller set is the one moved, whichever side it came from; the name is assigned
    // separately at the end. Replacing 1 by 4 with sets {1, 2, 3} and {4} moves 4 across, yet the
    // joined set is called 4.
    if (t.sets[from].members.size() > t.sets[to].members.size())
        std::swap(from, to);
    for (uint16_t m : t.sets[from].members)
        t.setOf[size_t(m) - 1] = to;
    auto& target = t.sets[to].members;
    target.insert(target.end(), t.sets[from].members.begin(), t.sets[from].members.end());
    t.sets[from].members = {};
    t.sets[to].name = uint16_t(newRoot);
}

// A zero or too large number acts as "no subnet", and the other argument comes back as given, not
// as its root. Otherwise the joined set keeps the root of a.
int32_t SubnetMerge(int32_t a, int32_t b) {
    const int32_t count = SubnetCount();
    if (a == 0 || a > count)
        return b;
    if (b == 0 || b > count)
        return a;
    const int32_t g = SubnetRoot(a), h = SubnetRoot(b);
    SubnetAliasReplace(h, g);
    return g;
}

int32_t SubnetPinFind(int32_t comp, int32_t pin) {
    const auto& index = tables().pinIndex;
    const auto it = index.find(pinKey(comp, pin));
    return it == index.end() ? -1 : it->second;
}

int32_t SubnetPinCount() {
    return int32_t(tables().pins.size());
}

// An invalid slot throws from at(). The reference lasts only until another pin is registered,
// since that may move the vector.
const SubnetPinSlot& SubnetPinAt(int32_t slot) {
    return tables().pins.at(size_t(slot));
}

// For a pin already present the net argument is ignored and the current root is returned.
int32_t SubnetPinAdd(int32_t, int32_t comp, int32_t pin, int32_t net) {
    if (comp <= 0 || pin <= 0)
        return 0;
    if (const int32_t slot = SubnetPinFind(comp, pin); slot >= 0)
        return SubnetRoot(tables().pins[size_t(slot)].subnet);
    return registerPin(comp, pin, net, 1359);
}

// Registers an unknown pin on demand, with the net of its first connection. On failure it returns
// 0 and leaves x and y untouched.
int32_t SubnetOfPin(int32_t comp, int32_t pin, int32_t* x, int32_t* y) {
    int32_t slot = SubnetPinFind(comp, pin);
    if (slot < 0) {
        if (registerPin(comp, pin, firstConnectionNet(comp, pin), 1415) == 0)
            return 0;
        slot = SubnetPinFind(comp, pin);
    }
    SubnetPinSlot& s = tables().pins[size_t(slot)];
    // Storing the root back makes the slot show the current name after merges that happened since
    // the last look-up.
    s.subnet = uint16_t(SubnetRoot(s.subnet));
    if (x)
        *x = s.x;
    if (y)
        *y = s.y;
    return s.subnet;
}

// Detaches a known pin from its set by giving it a fresh number. The old number stays in its set,
// so whatever else was joined there remains joined.
int32_t PinSubnetNew(int32_t comp, int32_t pin) {
    const int32_t slot = SubnetPinFind(comp, pin);
    if (slot < 0)
        return registerPin(comp, pin, firstConnectionNet(comp, pin), 1607);
    const int32_t s = SubnetNew();
    if (s == 0) {
        outOfMemory(1607);
        return 0;
    }
    tables().pins[size_t(slot)].subnet = uint16_t(s);
    return s;
}

// Unlike SubnetOfPin, an unknown pin is not registered but gives 0.
int32_t SubnetPinRoot(int32_t comp, int32_t pin) {
    const int32_t slot = SubnetPinFind(comp, pin);
    if (slot < 0)
        return 0;
    SubnetPinSlot& s = tables().pins[size_t(slot)];
    s.subnet = uint16_t(SubnetRoot(s.subnet));
    return s.subnet;
}

// Stores the root rather than the number passed. Returns -1 if the pin has no slot; an unknown
// subnet stores and returns 0.
int32_t SubnetPinSet(int32_t comp, int32_t pin, int32_t subnet) {
    const int32_t slot = SubnetPinFind(comp, pin);
    if (slot < 0)
        return -1;
    const int32_t root = SubnetRoot(subnet);
    tables().pins[size_t(slot)].subnet = uint16_t(root);
    return root;
}

int32_t SubnetPinNet(int32_t comp, int32_t pin) {
    const int32_t slot = SubnetPinFind(comp, pin);
    return slot < 0 ? 0 : tables().pins[size_t(slot)].net;
}

// Layer 1 maps to bit 0 and layer 3 to the value 4. Layers beyond the design or beyond 32 have no
// bit and give 0.
int32_t LevBit(int32_t layer) {
    const DbRec h = detail::designHeader();
    return layer >= 1 && layer <= h.layerCount && layer <= 32 ? int32_t(1u << (layer - 1)) : 0;
}

// Must run after layer or padstack changes, or ThruConnectsLev goes on answering from old masks.
void ThruLevInit() {
    Tables& t = tables();
    t.masks.fill(0);
    t.drillLayer = LevFind("DRL");
}

// One bit per layer on which the padstack is defined: layers 1 and 3 give 5.
int32_t PadstackLayerMask(int32_t padstack) {
    const DbRec h = detail::designHeader();
    if (padstack < 1 || padstack > h.padstackCount)
        return 0;
    int32_t mask = 0;
    for (int32_t l = 1; l <= h.layerCount && l <= 32; ++l)
        if (ThruIsDefined(padstack, l))
            mask |= int32_t(1u << (l - 1));
    return mask;
}

int32_t PadstackIsNonPlated(int32_t padstack) {
    if (padstack < 1 || padstack > detail::designHeader().padstackCount)
        return 0;
    uint8_t r[ThruRec::size];
    ThruGet(padstack, r);
    return (getField(r, ThruRec::flags) & kNonPlated) ? 1 : 0;
}

int32_t ThruConnectsLev(int32_t p, int32_t a, int32_t b) {
    if (p <= 0 || p > detail::designHeader().padstackCount)
        return 0;
    Tables& t = tables();
    int32_t mask = p <= 32 ? t.masks[size_t(p)] : 0;
    // Zero means not computed. A mask is cached only after the drill and plating checks have
    // passed, so a cached one may skip them. Padstacks above 32 have no entry and are worked out
    // on each call.
    if (mask == 0) {
        if (!hasDrillPad(p, t.drillLayer) || PadstackIsNonPlated(p))
            return 0;
        mask = PadstackLayerMask(p);
        if (p <= 32)
            t.masks[size_t(p)] = mask;
    }
    return ((LevBit(a) | LevBit(b)) & mask) != 0 ? 1 : 0;
}

// True when the two padstacks have some layer in common and the first one is also defined on the
// given layer.
int32_t ThruConnectsLevIfShared(int32_t padstack, int32_t otherPadstack, int32_t layer) {
    return (PadstackLayerMask(padstack) & PadstackLayerMask(otherPadstack)) != 0 &&
           (PadstackLayerMask(padstack) & LevBit(layer)) != 0;
}

int32_t ThruIsTestPoint(int32_t padstack) {
    if (padstack < 1 || padstack > detail::designHeader().padstackCount)
        return 0;
    uint8_t r[ThruRec::size];
    ThruGet(padstack, r);
    return (getField(r, ThruRec::flags) & ThruFlagTestPoint) ? 1 : 0;
}

// Takes a snapshot of each pin's first net so that a full marking avoids a search per pin. It does
// not follow later connection changes and has to be rebuilt or dropped after them.
void SubnetFirstNetsKnow(bool know) {
    Tables& t = tables();
    t.firstNets.clear();
    t.firstNetsKnown = false;
    if (!know)
        return;
    const DbRec h = detail::designHeader();
    for (int32_t c = 1; c <= h.connCount; ++c) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(c));
        const auto net = int16_t(getField(r, ConnRec::net));
        // emplace leaves an existing entry alone, so going through the records in order keeps the
        // first connection's net for each pin.
        t.firstNets.emplace(pinKey(getField(r, ConnRec::fromComp), getField(r, ConnRec::fromPin)), net);
        t.firstNets.emplace(pinKey(getField(r, ConnRec::toComp), getField(r, ConnRec::toPin)), net);
    }
    t.firstNetsKnown = true;
}

// Drops subnets, pins and the first-net snapshot, and starts numbering from 1 again. The masks and
// drill layer are carried over, so ThruConnectsLev works on without another ThruLevInit.
void SubnetTablesFree() {
    Tables& t = tables();
    const auto masks = t.masks;
    const int32_t drill = t.drillLayer;
    t = Tables();
    t.masks = masks;
    t.drillLayer = drill;
}

} // namespace pcb
