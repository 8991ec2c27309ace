#pragma once
// A designator group: the packaged parts that share one designator pattern ("U?", "R?", or a
// literal designator without number), the numbers of the pattern already in use, and the free
// gates of the devices opened so far. Packaging offers every part to the groups, then numbers
// each group: parts with a number claim their devices first, then parts with a given gate fill
// free gates or open devices, then parts without gate fill the remaining free gates in the order
// they were opened, and only then open devices of their own.

#include "capture/packaging/gate_slots.h"

#include <deque>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

namespace capture {

// The numbering settings ("Starting Designator", "Page Increment", "Level Increment").
struct packagingSettings {
    int refStart = 1;        // first number on the root schematic's first page
    int refPageStartInc = 0; // added per page after the first
    int refSchStartInc = 0;  // added per hierarchy level
    // Designators only: every part keeps the gate it has (none stays none) and only numbers are
    // given; a part with a gate may still join a device whose gate of that name is free.
    bool keepGates = false;
    // The values of the configuration keys refStart, refPageStartInc and refSchStartInc.
    static packagingSettings fromConfiguration();
};

// What reading a part's designator gives.
struct designatorReading {
    int code = 0;        // 0, 2430 (no number) or 2420 (unreadable)
    std::string pattern; // empty for an unreadable designator
    int number = 0;      // 0 when the part has no number
};

class refGroup {
public:
    // A group for the part's pattern, which takes the part.
    refGroup(int mode, flatPart& first, const packagingSettings& settings);
    refGroup(const refGroup&) = delete;
    refGroup& operator=(const refGroup&) = delete;

    // 0 when the group takes the part, 1 when it belongs to another group. Designator and gate
    // conflicts found here (2415, 2416) are reported and do not stop the run.
    int accept(int mode, flatPart& part);

    // Reads the part's designator from its PKGREF and SYMREF slots by mode (0 only unpackaged,
    // 1 all except user-assigned, 2 all) and caches the reading in its "pattern" and "refnum"
    // entries; a second reading answers from them. 2417 and 2419 are reported on the first.
    static designatorReading parseDesignator(int mode, flatPart& part);
    // The value of the leading digits of a number text; 0 without any, INT_MAX past it (a
    // designator of many digits cannot overflow).
    static int leadingNumber(const std::string& text);

    // Numbers the waiting parts, then the pending ones: the last error of the call, or 0.
    int numberFixedParts();
    int numberRemainingParts();

    // Gives the part the first free number from its start (settings, depth and page) and records
    // the designator in its "pkgref" entry; nothing in a group without numbers.
    void assignNumber(flatPart& part, int& number);
    // Makes the part the first gate of a new device and opens the others: 0 or the error
    // (2422, 1023, 1037, 2424), reported. Keeping gates, the part's own gate opens the device.
    int newDevice(flatPart& part);
    bool isNumberUsed(int n) const;
    void markNumberUsed(int n);

    const std::string& pattern() const { return pattern_; }
    bool hasNumbers() const { return hasNumbers_; }
    const std::vector<flatPart*>& doneParts() const { return done_; }
    const gateSlotList& gateSlots() const { return slots_; }

private:
    int startNumber(const flatPart& part) const;

    packagingSettings settings_;
    std::string pattern_;
    bool hasNumbers_ = true;
    std::vector<bool> used_;          // bit n-1 for number n; grows by doubling up to a limit
    std::set<int> usedBeyond_;        // used numbers past the limit (a hand-typed U4000000000)
    // For each start number, the number a search for a free one goes on from: every number from
    // the start up to it is used (numbers are never freed within a run), so numbering n parts
    // from one start costs n steps, not n squared.
    std::unordered_map<int, int> searchFrom_;
    std::vector<flatPart*> done_;     // settled
    std::deque<flatPart*> numbered_;  // waiting for numbering
    std::vector<flatPart*> pending_;  // need a number and a gate choice, or unreadable
    gateSlotList slots_;
};

} // namespace capture
