// Designator groups: taking parts, numbering them and opening their devices.

#include "capture/packaging/ref_group.h"

#include "capture/cfg_keys.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/packaging/packaging_codes.h"
#include "capture/pkgdef.h"

#include <algorithm>
#include <climits>

namespace capture {

namespace {

// The number of block levels above the part: 0 on the root schematic.
int hierarchyDepth(const flatPart& part) {
    int depth = 0;
    for (const flatPart* p = part.parent; p && depth < INT_MAX; p = p->parent)
        ++depth;
    return depth;
}

// Numbers up to here live in the bit array; the few beyond it in a set, so that one designator
// with a huge number cannot make the array take gigabytes.
constexpr size_t kDenseNumberLimit = size_t{1} << 20;

} // namespace

// The values are given by position and must follow the order of the struct's members. keepGates is
// left at its default; assignDesignatorsOnly switches it on afterwards.
packagingSettings packagingSettings::fromConfiguration() {
    return {cfg::refStart.value, cfg::refPageStartInc.value, cfg::refSchStartInc.value};
}

// The pattern must be set before accept runs, because accept compares the part with it. An
// unreadable designator leaves the pattern empty, and packageFlatParts skips numbering such a
// group. accept reads the part again, now from its recorded entries, so a problem is logged once.
refGroup::refGroup(int mode, flatPart& first, const packagingSettings& settings) : settings_(settings) {
    const designatorReading reading = parseDesignator(mode, first);
    hasNumbers_ = reading.code != pkcode::noNumber;
    if (reading.code == 0 || reading.code == pkcode::noNumber)
        pattern_ = reading.pattern;
    used_.assign(hasNumbers_ ? 1024 : 0, false);
    accept(mode, first);
}

bool refGroup::isNumberUsed(int n) const {
    if (n <= 0 || !hasNumbers_)
        return false;
    const auto index = static_cast<size_t>(n);
    if (index > kDenseNumberLimit)
        return usedBeyond_.count(n) != 0;
    return index <= used_.size() && used_[index - 1];
}

void refGroup::markNumberUsed(int n) {
    if (n <= 0 || !hasNumbers_)
        return;
    const auto index = static_cast<size_t>(n);
    if (index > kDenseNumberLimit) {
        usedBeyond_.insert(n);
        return;
    }
    // Doubling from 1024 meets the dense limit exactly, so the array never passes 1048576 bits;
    // number 1025 grows it to 2048.
    size_t capacity = std::max<size_t>(used_.size(), 1024);
    while (capacity < index)
        capacity *= 2;
    if (capacity > used_.size())
        used_.resize(capacity, false);
    used_[index - 1] = true;
}

// Returns 1 to leave the part to another group and 0 once it is dealt with here, even if it was
// only reported as a duplicate. In a group with a pattern, parts with number and gate both settled
// go to done_, those with one of them still open to numbered_, and those lacking both to pending_.
int refGroup::accept(int mode, flatPart& part) {
    const designatorReading reading = parseDesignator(mode, part);
    bool numberless = false;
    bool used = false;
    if (!pattern_.empty() && reading.code == pkcode::noNumber) {
        if (hasNumbers_)
            return 1;
        numberless = true;
        // Without numbers the whole group shares one designator, so an earlier part of the group
        // already uses it.
        used = !done_.empty() || !numbered_.empty();
    }
    if (reading.code != 0 && reading.code != pkcode::noNumber) {
        if (!pattern_.empty())
            return 1;
        pending_.push_back(&part);
        return 0;
    }
    if (!sameName(pattern_, reading.pattern))
        return 1;
    if (pattern_.empty()) {
        // Designators that could not be read are held here and never numbered.
        pending_.push_back(&part);
        return 0;
    }

    const int gates = packageGateCount(part);
    const bool direct =
        settings_.keepGates || !part.packageDef || gates <= 1 || !slotValue(part, pkslot::gate).empty();
    const bool withNumber = reading.number != 0;
    if (withNumber)
        used = isNumberUsed(reading.number);
    else if (!numberless) {
        if (direct)
            numbered_.push_back(&part);
        else
            pending_.push_back(&part);
        return 0;
    }

    if (!direct) {
        // Known numbers go ahead of the parts lacking one, so numberFixedParts has opened their
        // devices before the others look for a free slot.
        numbered_.push_front(&part);
        return 0;
    }
    if (!used) {
        if (gates > 1)
            openGateSlots(part, slots_);
        done_.push_back(&part);
    } else if (gates <= 1) {
        reportPackagingProblem(part, pkcode::duplicateRefdes);
    } else if (takeGateSlot(slots_, part, 0)) {
        done_.push_back(&part);
    } else {
        reportPackagingProblem(part, pkcode::duplicateGate);
    }
    if (withNumber)
        markNumberUsed(reading.number);
    return 0;
}

// With a start of 1 and a level increment of 100, a part on page 1 one block down starts at 1 +
// 100 * 1 + 0 = 101. The upper clamp leaves room to count on from the start without overflow.
int refGroup::startNumber(const flatPart& part) const {
    const long long start = static_cast<long long>(settings_.refStart) +
                            static_cast<long long>(settings_.refSchStartInc) * hierarchyDepth(part) +
                            static_cast<long long>(settings_.refPageStartInc) * (part.page - 1);
    return static_cast<int>(std::clamp<long long>(start, 1, INT_MAX / 2));
}

void refGroup::assignNumber(flatPart& part, int& number) {
    number = 0;
    if (!hasNumbers_)
        return;
    const int start = startNumber(part);
    // A new entry is 0, so the first search begins at start. Numbers are never released, so later
    // searches from the same start can skip those already passed.
    int& from = searchFrom_[start];
    int n = std::max(start, from);
    while (isNumberUsed(n))
        ++n;
    markNumberUsed(n);
    from = n + 1;
    number = n;
    // Pattern U?A with number 12 gives U12A; R, which has no mark, gives R12.
    std::string designator = pattern_;
    const size_t mark = designator.find('?');
    if (mark == std::string::npos)
        designator += std::to_string(n);
    else
        designator.replace(mark, 1, std::to_string(n));
    setPackagingEntry(part, "pkgref", designator);
}

// Opens a fresh device for the part, normally on the first gate listed for its gate type. With
// keepGates the gate is left alone, and a package with two or more gate types needs the part to
// name one.
int refGroup::newDevice(flatPart& part) {
    const pkgdef* package = part.packageDef;
    if (!package)
        return 0;
    if (settings_.keepGates)
        return openGateSlots(part, slots_);
    const std::string gateType = slotValue(part, pkslot::gatetype);
    if (package->gateTypes().size() >= 2 && gateType.empty()) {
        reportPackagingProblem(part, pkcode::noGateType);
        return pkcode::noGateType;
    }
    std::vector<std::string> gates;
    const int listed = package->gatePins(package->gateTypes().size() == 1 ? nullptr : gateType.c_str(), gates);
    if (listed != 0) {
        reportPackagingProblem(part, listed);
        return listed;
    }
    setPackagingEntry(part, "GATE", gates.front());
    return openGateSlots(part, slots_);
}

int refGroup::numberFixedParts() {
    int result = 0;
    // Holds the latest number read, so a part without refnum follows the one before it; starting
    // at 1 keeps such parts at the head of the list from counting as numberless.
    int last = 1;
    bool numberless = false;
    for (flatPart* part : numbered_) {
        const std::string refnum = packagingEntry(*part, "refnum").value_or("");
        int number = 0;
        if (!refnum.empty()) {
            number = leadingNumber(refnum);
            last = number;
        }
        if (last == 0) {
            numberless = true;
            if (!done_.empty()) {
                reportPackagingProblem(*part, pkcode::duplicateRefdes);
                continue;
            }
        }
        if (number != 0 && isNumberUsed(number)) {
            // Take five parts stored as U1, without gates, on a four-gate package: the first opens
            // the device, three take the remaining gates, and the fifth is reported and makes
            // duplicateGate the result.
            if (!takeGateSlot(slots_, *part, slotmatch::takeGate)) {
                reportPackagingProblem(*part, pkcode::duplicateGate);
                result = pkcode::duplicateGate;
            }
        } else if (number != 0) {
            if (const int r = newDevice(*part))
                result = r;
            if (!numberless)
                markNumberUsed(number);
        } else if (numberless) {
            if (const int r = newDevice(*part))
                result = r;
        } else if (!takeGateSlot(slots_, *part, slotmatch::takeRefdes)) {
            int assigned = 0;
            assignNumber(*part, assigned);
            // The gate is already settled here, whereas newDevice could replace it with the first
            // one listed.
            if (const int r = openGateSlots(*part, slots_))
                result = r;
        }
    }
    return result;
}

// Must run after numberFixedParts, so that free gates in the devices opened there are filled
// first. Five U? parts of one four-gate component, with their shared pins on one net and a start
// of 1, become U1 with gates A to D and then U2 with gate A.
int refGroup::numberRemainingParts() {
    int result = 0;
    for (flatPart* part : pending_) {
        if (takeGateSlot(slots_, *part, slotmatch::takeGate | slotmatch::takeRefdes))
            continue;
        int assigned = 0;
        assignNumber(*part, assigned);
        if (const int r = newDevice(*part))
            result = r;
    }
    return result;
}

} // namespace capture
