// The free gates of opened devices, and the slot values and entries of a packaged flat part.

#include "capture/packaging/gate_slots.h"

#include "capture/generic_lib.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/packaging/packaging_codes.h"
#include "capture/pkgdef.h"

namespace capture {

namespace {

// The library path of a package definition for messages: "none" without a library.
std::string packageLibraryText(const pkgdef* definition) {
    // A null definition, a definition without library and a library with an empty path all give
    // "none", so the %s places of the 2523 text never stay blank.
    const genericLib* library = definition ? definition->library() : nullptr;
    if (!library || library->getPath().fullPath().empty())
        return "none";
    return library->getPath().fullPath();
}

} // namespace

void reportPackagingProblem(const flatPart& part, int code) {
    // Must come before the report, which passes only the number and relies on its text being
    // registered. Repeated calls are harmless, as registration happens once per process.
    registerPackagingStrings();
    netlistLog::instance().report(code, slotValue(part, pkslot::refdes).c_str(), part.x, part.y, part.page,
                                  part.location ? part.location->c_str() : nullptr);
}

std::string slotValue(const flatPart& part, int slot) {
    // A negative index, a list too short for the slot and an unset value all read as empty, so
    // callers cannot tell them apart.
    if (slot < 0 || static_cast<size_t>(slot) >= part.attrs.size() || !part.attrs[slot].value)
        return {};
    return *part.attrs[slot].value;
}

void setSlotValue(flatPart& part, int slot, const std::string& value) {
    if (slot < 0)
        return;
    // Grows a short list to all seven fixed slots at once: writing GATETYPE (index 4) into a list
    // of two entries would otherwise land outside the vector.
    if (part.attrs.size() < pkslot::count)
        part.attrs.resize(pkslot::count);
    part.attrs[slot].value = value;
}

std::optional<std::string> packagingEntry(const flatPart& part, const std::string& name) {
    // An entry without a value answers "", a missing entry nullopt. openGateSlots and
    // parseDesignator test for presence, so the two must stay distinct.
    for (const flatAttr& a : part.extraAttrs)
        if (sameName(a.name, name))
            return a.value.value_or("");
    return std::nullopt;
}

void setPackagingEntry(flatPart& part, const std::string& name, const std::string& value) {
    // Overwrites the first match, the same one packagingEntry reads, so a repeated write adds no
    // second entry.
    for (flatAttr& a : part.extraAttrs)
        if (sameName(a.name, name)) {
            a.value = value;
            return;
        }
    part.extraAttrs.emplace_back(name, value);
}

std::string partGate(const flatPart& part) {
    std::string gate = slotValue(part, pkslot::gate);
    // The GATE slot wins: with "A" there and "B" in the entry the answer is "A". The entry counts
    // only while the slot is empty.
    return gate.empty() ? packagingEntry(part, "gate").value_or("") : gate;
}

std::string partDesignator(const flatPart& part) {
    std::string refdes = slotValue(part, pkslot::pkgref);
    return refdes.empty() ? packagingEntry(part, "pkgref").value_or("") : refdes;
}

int packageGateCount(const flatPart& part) {
    return part.packageDef ? part.packageDef->totalGates : 0;
}

int openGateSlots(flatPart& part, gateSlotList& slots) {
    const pkgdef* package = part.packageDef;
    if (!package)
        return 0;
    const std::string ownGate = partGate(part);
    // The part's gate must be set before this call; without it no gate could be left out as taken.
    if (ownGate.empty())
        return 0;
    const std::string designator = partDesignator(part);
    const std::string ownType = slotValue(part, pkslot::gatetype);
    // With a single gate type there is nothing to choose, so a missing GATETYPE is accepted there.
    if (package->gateTypes().size() > 1 && ownType.empty()) {
        reportPackagingProblem(part, pkcode::noGateType);
        return pkcode::noGateType;
    }
    for (const gateDesc* type : package->gateTypes()) {
        std::vector<std::string> gates;
        if (package->gatePins(type->name.c_str(), gates) != 0) {
            reportPackagingProblem(part, pkcode::improperGateType);
            continue;
        }
        for (const std::string& gate : gates) {
            // The part's own gate gets no slot: on a package listing A, B, C and D, a part with B
            // adds A, C and D, in that order.
            if (sameName(gate, ownGate)) {
                if (!ownType.empty() && !sameName(type->name, ownType)) {
                    reportPackagingProblem(part, pkcode::improperGateType);
                    return pkcode::improperGateType;
                }
                continue;
            }
            // The copy brings along the COMPONENT, PKGTYPE and "shared" entries that matchGateSlot
            // compares later. Its GATE slot still holds what the opening part had, so the free
            // gate is read from the "gate" entry.
            auto slot = std::make_unique<flatPart>(part);
            slot->packageDef = package;
            setPackagingEntry(*slot, "gate", gate);
            setSlotValue(*slot, pkslot::gatetype, type->name);
            // A part numbered in this run already has the entry, and the copy inherits it; one
            // with only a PKGREF slot value needs it added.
            if (!packagingEntry(*slot, "pkgref"))
                setPackagingEntry(*slot, "pkgref", designator);
            slots.push_back(std::move(slot));
        }
    }
    return 0;
}

int matchGateSlot(const flatPart& slot, flatPart& part, int flags) {
    // Every rejection comes before the first write to the part, so a part that does not fit leaves
    // unchanged and can be tried on the next slot.
    for (int s : {pkslot::component, pkslot::pkgtype, pkslot::gatetype})
        if (!sameName(slotValue(slot, s), slotValue(part, s)))
            return 1;
    // The gates of one device share its shared pins, so they must sit on the same nets.
    for (const flatAttr& a : slot.extraAttrs) {
        if (!startsWithNoCase(a.name, "shared"))
            continue;
        // A shared pin the part has no entry for counts as a mismatch, even when the slot's value
        // is empty.
        auto mine = packagingEntry(part, a.name);
        if (!mine || *mine != a.value.value_or(""))
            return 1;
    }
    const std::string slotGate = packagingEntry(slot, "gate").value_or("");
    const std::string slotRefdes = packagingEntry(slot, "pkgref").value_or("");
    // With takeGate alone, a part whose PKGREF is U3 can take a free gate of U3 but none of U4,
    // since the designator is still compared below.
    if (!(flags & slotmatch::takeGate) && !sameName(slotValue(part, pkslot::gate), slotGate))
        return 1;
    if (!(flags & slotmatch::takeRefdes) && !sameName(slotValue(part, pkslot::pkgref), slotRefdes))
        return 1;
    // Results go into the entries; the PKGREF and GATE slots keep the values the part came with.
    if (flags & slotmatch::takeRefdes)
        setPackagingEntry(part, "pkgref", slotRefdes);
    if (flags & slotmatch::takeGate)
        setPackagingEntry(part, "gate", slotGate);
    // Compares pointers, so equally named packages from two libraries count as different.
    if (slot.packageDef != part.packageDef) {
        registerPackagingStrings();
        const std::string text = formatMessage(
            PK_DIFFERENT_PACKAGES_TEXT, slotValue(part, pkslot::refdes).c_str(),
            slotValue(slot, pkslot::refdes).c_str(), slotValue(part, pkslot::component).c_str(),
            packageLibraryText(part.packageDef).c_str(), packageLibraryText(slot.packageDef).c_str());
        part.reportAt(pkcode::differentPackages, text, true);
    }
    return 0;
}

bool takeGateSlot(gateSlotList& slots, flatPart& part, int flags) {
    for (auto it = slots.begin(); it != slots.end(); ++it)
        if (matchGateSlot(**it, part, flags) == 0) {
            // The part already holds its own strings, so the slot can be destroyed. Erasing
            // invalidates the iterator, hence the immediate return.
            slots.erase(it);
            return true;
        }
    return false;
}

} // namespace capture
