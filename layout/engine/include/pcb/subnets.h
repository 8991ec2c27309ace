#pragma once
// The subnet table: connectivity as small integers, each standing for a set of copper pieces
// known to be joined. Joining two pieces merges their subnets; two things are connected when
// their subnets have the same root. The table also holds the index of component pins (their
// subnet, net, pad position and layer mask) and the cache of padstack layer masks that tells
// whether a via joins two layers.
//
// Roots are kept flat: every subnet's alias entry holds its root, so reading a root is one
// table access. A merge relabels the members of the root it absorbs (each root keeps its
// member list), and the pin index is hashed, so the tables stay fast on the largest boards.

#include <cstdint>

namespace pcb {

// The next subnet id, its own root; 0 (after the "Out of Memory allocating subnets" message)
// when 65535 exist.
int32_t SubnetNew();
int32_t SubnetCount();
// The root of s; 0 for 0 or an id above the count.
int32_t SubnetRoot(int32_t s);
// Joins b to a and returns their root, which is a's root; a or b of 0 or above the count
// gives the other.
int32_t SubnetMerge(int32_t a, int32_t b);
// Every alias entry equal to oldRoot becomes newRoot.
void SubnetAliasReplace(int32_t oldRoot, int32_t newRoot);

// The pin index.
int32_t SubnetPinFind(int32_t comp, int32_t pin); // slot, or -1
// Registers the pin when absent (a new subnet, the net given, the pad's position and layer
// mask); the pin's root. Component or pin 0 or below, or a pin its footprint lacks, gives 0.
int32_t SubnetPinAdd(int32_t conn, int32_t comp, int32_t pin, int32_t net);
// The pin's root and pad position, registering it (with the net of the first connection that
// ends on it) when absent.
int32_t SubnetOfPin(int32_t comp, int32_t pin, int32_t* x, int32_t* y);
// A registered pin gets a fresh subnet; any other is registered.
int32_t PinSubnetNew(int32_t comp, int32_t pin);
int32_t SubnetPinRoot(int32_t comp, int32_t pin); // 0 when absent
int32_t SubnetPinSet(int32_t comp, int32_t pin, int32_t s);
int32_t SubnetPinNet(int32_t comp, int32_t pin); // 0 when absent
int32_t SubnetPinCount();
struct SubnetPinSlot {
    int32_t key = 0; // pin << 16 | component; 0 a free slot
    uint16_t subnet = 0;
    int16_t net = 0;
    int32_t x = 0, y = 0;
    int32_t layerMask = 0;
};
const SubnetPinSlot& SubnetPinAt(int32_t slot);

// Padstacks and layers.
int32_t LevBit(int32_t layer);
void ThruLevInit();
int32_t PadstackLayerMask(int32_t padstack);
int32_t PadstackIsNonPlated(int32_t padstack);
// 1 when the padstack is drilled, plated and has copper on layer a or layer b.
int32_t ThruConnectsLev(int32_t padstack, int32_t a, int32_t b);
int32_t ThruConnectsLevIfShared(int32_t padstack, int32_t otherPadstack, int32_t layer);
int32_t ThruIsTestPoint(int32_t padstack);

// While a full marking runs, the net of each pin's first connection is looked up in a table
// built once (true) rather than searched per pin; false drops the table.
void SubnetFirstNetsKnow(bool know);
// Frees every table and zeroes the counters.
void SubnetTablesFree();

} // namespace pcb
