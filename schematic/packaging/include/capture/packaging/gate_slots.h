#pragma once
// Gate slots: the free gates of the devices that packaging has opened so far. A slot is a copy of
// the flat part that opened the device, standing for one gate that no part has taken yet: its
// "gate" entry names the free gate, its "pkgref" entry the device's designator and its GATETYPE
// slot the gate type of that gate.

#include "capture/netlist/flat_part.h"

#include <list>
#include <memory>
#include <optional>
#include <string>

namespace capture {

// Oldest first: parts without a gate fill free gates in the order the devices opened them.
using gateSlotList = std::list<std::unique_ptr<flatPart>>;

// The fixed attribute slots of a packaged flat part, in the flattener's order.
namespace pkslot {
inline constexpr int component = 0;
inline constexpr int pkgref = 1;
inline constexpr int gate = 2;
inline constexpr int pkgtype = 3;
inline constexpr int gatetype = 4;
inline constexpr int symref = 5; // the REFDES template of the part's symbol ("U?")
inline constexpr int refdes = 6; // the designator as displayed, for messages
inline constexpr int count = 7;
} // namespace pkslot

// Flags of matchGateSlot.
namespace slotmatch {
inline constexpr int takeGate = 1;    // the part takes the slot's gate (its own GATE is not compared)
inline constexpr int takeRefdes = 2;  // the part takes the slot's designator (its PKGREF is not compared)
} // namespace slotmatch

// The value of a fixed slot; empty when the part has no such slot or no value.
std::string slotValue(const flatPart& part, int slot);
void setSlotValue(flatPart& part, int slot, const std::string& value);
// The entries packaging keeps in a part's name/value list (names compared ignoring case).
std::optional<std::string> packagingEntry(const flatPart& part, const std::string& name);
void setPackagingEntry(flatPart& part, const std::string& name, const std::string& value);

// Reports a packaging message with the part's REFDES at its place (netlist log).
void reportPackagingProblem(const flatPart& part, int code);

// The gate of a part (its GATE slot, else its "gate" entry) and its designator (its PKGREF slot,
// else its "pkgref" entry).
std::string partGate(const flatPart& part);
std::string partDesignator(const flatPart& part);

// The number of gates of the part's package; 0 without a package definition.
int packageGateCount(const flatPart& part);

// Appends one slot for every other gate of the device that the part opens: 0, 2422 (a package of
// several gate types and a part without GATETYPE) or 2424 (the part's gate stands under another
// gate type than its GATETYPE). Gate types whose gates cannot be listed are reported (2424) and
// skipped. Reports go to the netlist log at the part's place.
int openGateSlots(flatPart& part, gateSlotList& slots);

// Whether a part fits a slot: same COMPONENT, PKGTYPE and GATETYPE, the same nets on every shared
// pin, and, unless the flags say the part takes them, the same gate and designator. A fitting part
// takes what the flags name. Two package definitions are reported as a warning (2523); the part
// still fits. 0 when it fits, 1 otherwise.
int matchGateSlot(const flatPart& slot, flatPart& part, int flags);

// Finds the first slot the part fits (taking what the flags name) and removes it; true when found.
bool takeGateSlot(gateSlotList& slots, flatPart& part, int flags);

} // namespace capture
