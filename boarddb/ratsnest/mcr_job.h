// The one job of the minimum-connection engine: the net being reconnected, its trees, fronts,
// links, pad table and subnets, and the helpers every step of the engine shares. The job is
// process-wide and not re-entrant, like the rest of the library.
#pragma once

#include "mcr_frontier.h"
#include "mcr_object.h"
#include "mcr_tree.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace boarddb::rats {

// A doubly linked list of fronts, new fronts at the head.
struct FrontList {
    McrFront* head = nullptr;
    void pushHead(McrFront* f);
    void unlink(McrFront* f);
};

// One pad of the job's pad table.
struct PadEntry {
    int16_t comp, pin;
    int32_t x, y;
    uint32_t layers;
    uint32_t subnet, baseSubnet;
};

// Subnet classes. subnetFind is one array read; a union relabels the smaller class and keeps
// the representative the first argument's class had, and each class knows its pad entries,
// (through the object lists of its subnet numbers) its route objects and, while the minimum
// connections run, its candidate fronts.
class Subnets {
public:
    void reset();
    // A new subnet number; 0 when the counter would wrap.
    uint32_t issue();
    uint32_t find(uint32_t s) const;
    uint32_t unite(uint32_t a, uint32_t b);
    // The pad entries of the class that s belongs to.
    int32_t padCount(uint32_t s) const;
    void countPad(uint32_t s);
    // Records that o now carries its subnet number.
    void noteObject(McrObj* o);
    // Calls visit once for every live object whose subnet lies in the class of s.
    template <class F> void forEachObject(uint32_t s, F&& visit);
    uint32_t issued() const { return counter_; }
    // The candidate fronts of the class that s belongs to (s valid); a union merges them.
    ClassFrontier& frontier(uint32_t s) { return frontier_[classOf_[s]]; }
    // Empties every class's fronts.
    void clearFrontiers();

private:
    bool valid(uint32_t s) const { return s != 0 && !(s & McrSubnetNone) && s <= counter_; }
    // By subnet number (index 0 unused).
    std::vector<uint32_t> classOf_;
    std::vector<uint32_t> nextInClass_;
    std::vector<int32_t> objectHead_;
    // By class id (the subnet number that founded the class).
    std::vector<uint32_t> rep_, first_, last_, size_;
    std::vector<int32_t> pads_;
    std::vector<ClassFrontier> frontier_;
    struct MemberNode {
        McrObj* obj;
        int32_t next;
    };
    std::vector<MemberNode> nodes_;
    uint32_t counter_ = 0;
    int32_t visitStamp_ = 0;
};

struct McrJob {
    bool open = false;
    int32_t net = 0;
    std::array<uint8_t, 44> netRec{};
    int32_t netWidth = 1; // first non-zero of the net's widths at bytes 20, 16, 24; else 1
    uint8_t netMode = 0;  // the net's reconnect-mode byte
    int32_t drillLayer = 0;
    int64_t layerPenalty = 0;
    McrTree main, padVia;
    intptr_t owner = 0;
    McrObj* lastPad = nullptr;
    std::vector<McrObj*> eclSources, eclTerminators; // in the order added; read newest first
    FrontList mainFronts, secondFronts, thirdFronts;
    McrFront* freeFronts = nullptr;
    McrLink* pending = nullptr;
    McrLink* freeLinks = nullptr;
    int32_t splitTol = 0, endTol = 0, cutRefusal = 0;
    int32_t splitStamp = 0;
    McrObj* splitWork = nullptr;
    std::vector<PadEntry> pads;
    std::unordered_map<uint32_t, int32_t> padIndexOf; // (comp, pin) -> pad entry
    // The pads the main tree holds, by (comp, pin): a pad added again is found among its own,
    // not among every object at its point.
    std::unordered_map<uint32_t, std::vector<McrObj*>> padObjectsOf;
    Subnets subnets;
    int32_t collectStamp = 0;
    double inchesPerBase = 0;
};

// Switches that live across jobs.
struct McrSwitches {
    bool altMode = false;
    int32_t nextAltId = 0;
    bool redundantVias = true;
    bool viasToFree = false;
    int32_t debugNet = 0;
    bool full = false; // a record was not written: the design holds all the connections it may
};

// The most connections a design holds.
inline constexpr int32_t kMaxDesignConns = 32000;

McrJob& job();
McrSwitches& switches();

// Opens a job over the rectangle (xMax and yMax inside it); false when memory ran out.
bool openJob(int32_t net, int64_t xMin, int64_t yMin, int64_t xMax, int64_t yMax);

inline constexpr uint32_t McrAllLayers = 0xFFFFFFFFu;
inline constexpr uint32_t McrNoConnection = 0;

// Fatal out-of-memory report of the engine, with the number of the allocation site.
[[noreturn]] void mcrOutOfMemory(int32_t site);

// Lengths in thousandths and ten-thousandths of an inch, in the design's base units.
int32_t mcrMils(double v);
int32_t mcrTenthMils(double v);

// Copper of a padstack over the routing and plane layers, and its size (the smaller of the
// largest horizontal and vertical extents); the drill radius on the drill layer.
uint32_t padMask(int32_t padstack);
// The layers a pin's pad joins copper on: its padstack's copper, or every routing layer when the
// padstack has none (never given pads, pads only on other layers, or no such padstack), so
// that the pin still takes part in its net's ratsnest.
uint32_t pinMask(int32_t padstack);
// Forgets the padstack copper learnt so far (padstacks may have changed since).
void forgetPadCopper();
int32_t padSize(int32_t padstack);
int32_t drillRadius(int32_t padstack);
bool padstackIsFreeable(int32_t padstack); // padstack flag bit 0 clear
bool padstackAbsorbs(int32_t padstack);    // padstack flag bit 0 set

uint32_t layerMaskOf(uint32_t layer);
int32_t lowestLayer(uint32_t mask);

// Front and link services.
McrFront* takeFront(int32_t site);
void freeFront(McrFront* f);
void emptyFronts(FrontList& list);
uint8_t mcrTouch(const McrFront& f, const McrObj* o);
// The point of an object at an end kind.
void pointAt(const McrObj* o, uint8_t kind, int32_t& x, int32_t& y);
// Spawns a front on o, entered at t, from the current front f (may be null); null when dedupe
// found a front already there.
McrFront* spawnFront(FrontList& list, McrFront* f, McrObj* o, uint8_t t, bool dedupe);
// Puts the front on o at the end kind, with o's reach, layers and pad entry.
void placeFront(McrFront* f, McrObj* o, uint8_t endKind);
void addLink(McrFront* f, McrObj* o, uint8_t t, bool clearTips);
void markRoot(McrObj* o);
int32_t widthOf(const McrObj* o);
void setSubnet(McrObj* o, uint32_t s);
// A new object with o's fields (not in any tree or list yet).
McrObj* copyObject(const McrObj* o, int32_t site);
// Takes an object out of both trees and releases it.
void removeObject(McrObj* o);
uint32_t cornerFlagsOf(const McrObj* o);
// A temporary front at a point (no object), taken from the free list.
McrFront* temporaryFront(int32_t x, int32_t y, int32_t reach, uint32_t layers, int32_t site);

// The pad entry of (comp, pin), -1 when none.
int32_t padEntryOf(int32_t comp, int32_t pin);
// The key of a point in the engine's maps by point.
inline uint64_t pointKey(int32_t x, int32_t y) {
    return (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
}
// The key of (comp, pin) in the job's pad maps.
inline uint32_t padKey(int32_t comp, int32_t pin) {
    return (uint32_t(uint16_t(comp)) << 16) | uint16_t(pin);
}
uint32_t padSubnet(int32_t comp, int32_t pin, int32_t x, int32_t y, uint32_t layers);

// Writing records (connection records from route chains).
void writePendingLinks();
void writeLinkRecord(const McrLink& link);
// Appends o and its parents to the record by the corner-building rules; the last object
// appended (the chain's root), or null when the record would grow beyond its corner limit.
McrObj* appendChain(uint8_t* record, int32_t id, McrObj* o);
// Stores a record the engine made under id n (database or edit store).
void storeRecord(int32_t id, uint8_t* record);
int32_t newRecordId();

// Splitting and via merging.
void splitInsert(McrObj* o);
void splitAtCentre(McrObj* o);
bool mergeVia(McrObj* v, int32_t width, int32_t layer);
bool isDuplicate(McrObj* o, McrObj** existing);

// The daisy chain of a net flagged for it.
void eclReconnect();
void addPadEdge(McrObj* a, McrObj* b, bool carried);

template <class F> void Subnets::forEachObject(uint32_t s, F&& visit) {
    if (!valid(s))
        return;
    const uint32_t c = classOf_[s];
    ++visitStamp_;
    for (uint32_t n = first_[c]; n != 0; n = nextInClass_[n]) {
        for (int32_t i = objectHead_[n]; i >= 0; i = nodes_[size_t(i)].next) {
            McrObj* o = nodes_[size_t(i)].obj;
            if (!isLive(o) || o->subnet != n || o->classStamp == visitStamp_)
                continue;
            o->classStamp = visitStamp_;
            visit(o);
        }
    }
}

} // namespace boarddb::rats
