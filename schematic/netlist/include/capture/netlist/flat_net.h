#pragma once
// Flat nets: one electrical node of the flattened design. Flattening makes one per member pin and
// tracing merges them; a net collects the names wires, labels and connectors give it, its member
// references, the pin classes on it and its attributes.
//
// Ownership: the net list owns its nets; a member reference (netRef) is owned by whoever holds it
// (a member pin, a connector member) and a net only points at its members. The flattened design
// destroys its nets and its parts together.

#include "capture/netlist/flat_records.h"
#include "capture/netlist/net_name_index.h"
#include "capture/netlist/text_key_map.h"

#include <cstdint>
#include <list>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace capture {

namespace netflag {
inline constexpr int packagedPin = 0x1;   // a pin of a packaged part
inline constexpr int preferred = 0x2;     // a preferred name was given
inline constexpr int tiedHi = 0x4;        // "$D_HI"
inline constexpr int tiedLo = 0x8;        // "$D_LO"
inline constexpr int pldPins = 0x10;      // pins of programmable-logic parts
inline constexpr int merged = 0x40;       // merged into another net: dead
inline constexpr int noConnect = 0x80;    // reached a no-connect symbol, or reported unconnected
inline constexpr int fpgaPins = 0x100;    // pins of FPGA parts
inline constexpr int marker = 0x200;      // the marker net that opens a schematic's nets
inline constexpr int absorbed = 0x400;    // absorbed another net since the flag was last cleared
} // namespace netflag

// The net a member reference stands on. Merging a net into another only leaves a forward link
// in the merged net, so that a net of any size is absorbed in constant time; the link follows
// the forwards (and remembers where they end) whenever it is read.
class netLink {
public:
    netLink() = default;
    netLink(flatNet* n) : net_(n) {} // NOLINT: a link is set from a net pointer
    netLink& operator=(flatNet* n) {
        net_ = n;
        return *this;
    }
    flatNet* get() const;
    operator flatNet*() const { return get(); } // NOLINT: reads as the net it stands for
    flatNet* operator->() const { return get(); }
    flatNet& operator*() const { return *get(); }

private:
    mutable flatNet* net_ = nullptr;
};

// One member of a net: a member pin or a connector member holds one.
class netRef {
public:
    netLink net;
    // The attributes of the wires traced into this member, until the net collects them.
    std::unique_ptr<std::vector<flatAttr>> attributes;

    // "$D_HI", "$D_LO", the output name, or "???".
    std::string netName() const;
    // The net's generated-or-output name; "" without a net.
    std::string generatedName() const;
    // Notes the item on this reference's net, then merges the other reference's net into it.
    void absorbNet(netRef& other, int itemId, int pinIndex);
    void absorb(flatNet* other, int itemId, int pinIndex);
    void noteItem(int itemId, int pinIndex);
    int addGlobalName(const std::string& name);
    int addLabel(const std::string& name);
    // Copies a wire's attributes in, except hidden ones and LABEL; a name already there is kept.
    void copyAttributes(const std::vector<flatAttr>& wireAttributes);
};

class netList;

class flatNet {
public:
    struct pinEntry {
        std::string partName;
        std::string pinName;
        const flatPart* part = nullptr;
    };

    // What every walk of the nets reads first, whether a net is live and where a merged one
    // went, stands at the front: one cache line holds both.
    int flags = 0;
    flatNet* forward = nullptr; // the net this one was merged into
    std::optional<std::string> outputNameCache; // chosen once by outputName
    std::optional<std::string> preferredName;   // given by a connector or a writer (flag 2)
    std::vector<std::string> globalNames;       // connector, "ipin" and generated names
    std::vector<std::string> labels;            // wire and bus labels
    std::list<netRef*> members;
    std::vector<pinEntry> pinEntries;
    int minItemId = -1;
    int minPinIndex = 0;
    std::string path; // hierarchy path text of the net's scope
    uint16_t otherPins = 0, inputPins = 0, outputPins = 0, bidirPins = 0;
    std::vector<std::string> sortedPins; // "part:pin" of PLD pins, sorted ignoring case
    std::unique_ptr<std::vector<flatAttr>> attributes;
    // The order in which its list made it (the list's order); 0 for a net of no list.
    uint32_t serial = 0;

    bool isLive() const { return (flags & (netflag::merged | netflag::marker)) == 0; }

    // Name lists: a name holding ':' is not added (1); "$D_HI" and "$D_LO" set the tie flags
    // instead (global names only); a name already present (for labels: in either list) is not
    // added again (0). A new plain name (no '.') goes in front unless the first name starts with
    // '$'; names with a hierarchy path or a '$' prefix go behind.
    int addGlobalName(const std::string& name);
    int addLabel(const std::string& name);
    bool hasGlobalName(const std::string& name) const;
    bool hasLabel(const std::string& name) const;
    bool hasNames() const { return !globalNames.empty() || !labels.empty(); }

    // Merges the other net into this one; the other is marked merged and emptied.
    void absorb(flatNet& other);
    void noteItem(int itemId, int pinIndex);
    void setPath(const std::string& p) {
        if (p != path)
            path = p;
    }
    void setPreferredName(const std::string& name);

    // The name a netlist writes: chosen once and cached. usedDefault is set when the default was
    // taken.
    const std::string& outputName(const std::string& defaultName, bool* usedDefault = nullptr);
    std::string displayName() const;
    std::string storedName() const { return outputNameCache ? *outputNameCache : std::string("???"); }
    std::string generatedName() const;

    bool isBoundary() const;
    bool isPldBoundary() const { return (flags & netflag::pldPins) && isBoundary(); }
    int driveClass() const;

    void addSortedPin(const std::string& partName, const std::string& pinName);
    // Adds the pin unless the net holds it (part and pin names ignoring case); null when it
    // does. A net of many pins (a ground net) finds them through an index, not a search.
    const pinEntry* addPinEntry(const std::string& partName, const std::string& pinName, const flatPart* part);
    // Moves the member references' attributes to the net; a conflicting value is reported as a
    // warning (2455) and answered 2453.
    int collectAttributes();
    const flatAttr* attribute(const std::string& name) const;
    void addAttribute(const std::string& name, const std::string& value);

private:
    friend class netList;
    friend class netNameIndex;
    // Tells the list's name index that the names changed (or the net was merged away).
    void namesChanged();

    netList* list_ = nullptr;
    bool nameChangeNoted_ = false;

    // The pin entries indexed so far by part and pin (lower case), for a net of many pins; the
    // list only grows, and one that shrank is indexed anew.
    struct pinEntryIndex {
        textKeyMap<bool> keys;
        std::string key; // the entry being looked up
        size_t indexed = 0;
    };
    std::unique_ptr<pinEntryIndex> pinIndex_;
};

// The nets of a whole design, in creation order.
class netList {
public:
    using position = std::list<flatNet*>::iterator;

    flatNet* newNet();
    // A new net with one new member reference; the caller owns the reference.
    std::unique_ptr<netRef> newNetWithRef();
    // The first live net whose global names hold the name, else a new net with that global name.
    flatNet* findOrCreate(const std::string& name);
    position addMarker();
    int liveCount(position from) const;
    int liveCount() const { return liveCount(const_cast<netList*>(this)->nets_.begin()); }
    // Takes the merged nets out of the list (after `from` only, when given); they stay alive,
    // since member links may still pass through them.
    void purgeMerged();
    void purgeMergedAfter(position from);

    // Live iteration: the live nets from a position on, in list order.
    template <class F> void forEachLive(position from, F&& f) {
        for (auto it = from; it != nets_.end(); ++it)
            if ((*it)->isLive())
                f(**it);
    }
    template <class F> void forEachLive(F&& f) { forEachLive(nets_.begin(), std::forward<F>(f)); }
    template <class F> void forEachLive(F&& f) const {
        for (const auto& n : nets_)
            if (n->isLive())
                f(static_cast<const flatNet&>(*n));
    }
    position begin() { return nets_.begin(); }
    position end() { return nets_.end(); }
    size_t size() const { return nets_.size(); }

    // The names of the nets, looked up (see net_name_index.h).
    netNameIndex& names() { return names_; }
    // The live nets before the marker that absorbed another net (flag `absorbed`) since a join by
    // labels last took them, in list order; their flags are cleared. The marker must be the
    // list's last.
    std::vector<flatNet*> takeAbsorbedBefore(position marker);

    // The PLD nets sorted by their pin lists (filled by numberPldNets).
    std::vector<flatNet*> sortedPld;

private:
    // A new net, from the current block.
    flatNet* takeNet();
    void purgeMergedFrom(position first);

    // The nets themselves, made a block at a time (flattening makes one per pin and merges most
    // of them): a design's nets lie together, in the order they were made, and cost no
    // allocation each. Every net lives as long as the list.
    static constexpr size_t kNetsPerBlock = 256;
    std::vector<std::unique_ptr<flatNet[]>> blocks_;
    size_t usedInBlock_ = kNetsPerBlock;
    std::list<flatNet*> nets_;
    // Merged nets taken out of the list: kept until the list goes, since member links may still
    // pass through them.
    std::list<flatNet*> purged_;
    // Global names given by findOrCreate, ignoring case, to the net that took them; the net
    // that holds a name now is found through the merges.
    std::unordered_map<std::string, flatNet*> byGlobalName_;
    netNameIndex names_;
    uint32_t serials_ = 0;
    // The nets whose flag `absorbed` was set, before the last marker and after it (those move
    // before when a marker is added).
    friend class flatNet;
    void noteAbsorbed(flatNet* n);
    uint32_t lastMarker_ = 0;
    std::vector<flatNet*> absorbedBefore_, absorbedAfter_;
};

} // namespace capture
