// Footprint assignments: the pads of the footprints, one package pin per pad, and the pins of
// a gate named and assigned from its gate type's symbol.

#include "capture/package_defs/pkg_def_messages.h"
#include "capture/package_defs/pkg_def_model.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace capture {

// footprintNames holds each name once, whatever the text repeats. Unless sorting is asked for, the
// text is kept exactly as given, and it is rebuilt from the names only when one is added or
// removed.
void CPkgDefFootprint::setFootprints(const std::string& text, bool sortText) {
    footprintNames = splitNames(text);
    footprintText = sortText ? joinNames(footprintNames) : text;
}

bool CPkgDefFootprint::addFootprintName(const std::string& name) {
    if (!footprintNames.insert(name).second)
        return false;
    rebuildFootprintText();
    return true;
}

bool CPkgDefFootprint::removeFootprintName(const std::string& name) {
    if (footprintNames.erase(name) == 0)
        return false;
    rebuildFootprintText();
    return true;
}

std::string CPkgDefFootprint::rebuildFootprintText() {
    footprintText = joinNames(footprintNames);
    return footprintText;
}

CPkgDefGatePins* CPkgDefFootprint::findGatePins(const std::string& gateLabel) const {
    for (const auto& g : gatePins)
        if (g->gate && g->gate->label == gateLabel)
            return g.get();
    return nullptr;
}

// Returns the gate's group and creates it on first use. The reference stays valid when further
// groups are added, because the vector holds pointers and growing it does not move the groups
// themselves.
CPkgDefGatePins& CPkgDefFootprint::gatePinsOf(CPkgDefGate& gate) {
    if (CPkgDefGatePins* found = findGatePins(gate.label))
        return *found;
    gatePins.push_back(std::make_unique<CPkgDefGatePins>());
    gatePins.back()->footprint = this;
    gatePins.back()->gate = &gate;
    return *gatePins.back();
}

void CPkgDefFootprint::removeGatePins(const CPkgDefGatePins* group) {
    gatePins.erase(std::remove_if(gatePins.begin(), gatePins.end(), [&](const auto& g) { return g.get() == group; }),
                   gatePins.end());
}

// Shared pins are exempt, and an empty pin name or gate label has nothing to clash with. With
// quiet set, a clash is returned without a message.
bool CPkgDefFootprint::isPinNameFreeInGate(const std::string& pinName, const std::string& gateLabel, bool shared,
                                           bool quiet) const {
    if (pinName.empty() || gateLabel.empty() || shared)
        return true;
    const CPkgDefGatePins* group = findGatePins(gateLabel);
    if (!group)
        return true;
    for (const CPkgDefPin* p : group->pins)
        if (p->name == pinName) {
            if (!quiet)
                pkgmsg::show(pkgmsg::pinInGate, platform::MbButtons::Ok, {pinName, gateLabel});
            return false;
        }
    return true;
}

// Pads are counted from 1, so that 0 can mean not found.
int CPkgDefFootprint::findPad(const std::string& name) const {
    for (size_t i = 0; i < padNames.size(); ++i)
        if (padNames[i] == name)
            return static_cast<int>(i + 1);
    return 0;
}

// Pads are read once, and later calls keep what is there. The first footprint whose pads can be
// extracted supplies them for the whole assignment. Each pad starts with 0 in padPins, meaning
// that no pin holds it.
void CPkgDefFootprint::loadPads(CFootprintPinExtractor* extractor) {
    if (!padNames.empty())
        return;
    if (extractor)
        for (const std::string& n : footprintNames)
            if (extractor->extractPads(n, padNames))
                break;
    padPins.assign(padNames.size(), 0);
}

CPkgDefPin& CPkgDefFootprint::appendNewPin() {
    pins.push_back(std::make_unique<CPkgDefPin>());
    CPkgDefPin& p = *pins.back();
    p.index = static_cast<int>(pins.size());
    p.footprint = this;
    return p;
}

// Evens out pads and pins so that pad i, pin i and padPins[i] belong together. With 3 pads and 5
// pins, pads "4" and "5" are added; with 4 pads and 2 pins, two pins are appended. Pin numbers are
// overwritten with the pad names.
void CPkgDefFootprint::syncPads() {
    padPins.resize(padNames.size(), 0);
    // Both counts are taken before the loop, because the loop itself makes the two vectors grow.
    const size_t padsKnown = padNames.size();
    const size_t pinsKnown = pins.size();
    const size_t total = std::max(padsKnown, pinsKnown);
    for (size_t i = 0; i < total; ++i) {
        std::string pad;
        if (i < padsKnown) {
            if (padNames[i].empty())
                padNames[i] = std::to_string(i + 1);
            pad = padNames[i];
        } else {
            pad = std::to_string(i + 1);
            padNames.push_back(pad);
            padPins.push_back(0);
        }
        CPkgDefPin& pin = i < pinsKnown ? *pins[i] : appendNewPin();
        pin.index = static_cast<int>(i + 1);
        pin.number = pad;
        padPins[i] = pin.index;
    }
}

namespace {

// The leading decimal integer of a text as "%d" reads it (blanks skipped, a sign allowed);
// false when there is none or it does not fit.
bool leadingInteger(const std::string& text, long long& out) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return false;
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // The limit is checked after each digit, so the value stays far below the range of long
        // long however many digits follow.
        if (value > INT_MAX)
            return false;
    }
    out = negative ? -value : value;
    return true;
}

} // namespace

// Gives the 1-based pad for a pin number, taking a free pad of that name first and 0 for an empty
// number. Otherwise the leading integer is the position: with 2 pads, "5" extends the list to 5,
// names the last pad "5" and returns 5. Pads 3 and 4 stay unnamed until syncPads() names them.
int CPkgDefFootprint::reservePad(const std::string& number) {
    padPins.resize(padNames.size(), 0);
    for (size_t i = 0; i < padNames.size(); ++i)
        if (padNames[i] == number && padPins[i] == 0) {
            padPins[i] = static_cast<int>(i + 1);
            return static_cast<int>(i + 1);
        }
    if (number.empty())
        return 0;
    long long k = 0;
    // A number without a leading integer, 0, a negative one, or one far beyond any footprint
    // (a damaged file) gets a pad of its own at the end instead of a run of empty pads.
    constexpr long long padLimit = 100000;
    if (!leadingInteger(number, k) || k <= 0 || k > padLimit) {
        padNames.push_back(number);
        padPins.push_back(static_cast<int>(padNames.size()));
        return static_cast<int>(padNames.size());
    }
    if (padNames.size() < static_cast<size_t>(k)) {
        padNames.resize(static_cast<size_t>(k));
        padPins.resize(static_cast<size_t>(k), 0);
    }
    if (padNames[k - 1].empty())
        padNames[k - 1] = number;
    padPins[k - 1] = static_cast<int>(k);
    return static_cast<int>(k);
}

// Gives the gate the pins that its type's symbol names by number. Shared pins are passed over, and
// a pin that already has a name keeps it unless another gate type disagrees.
void CPkgDefFootprint::autoAssignGate(CPkgDefGate& gate) {
    CPkgDefGateType* type = gate.type;
    if (!type)
        return;
    CPkgDefGatePins* group = &gatePinsOf(gate);
    for (const auto& owned : pins) {
        CPkgDefPin* pin = owned.get();
        if (pin->shared)
            continue;
        const std::string name = type->symbolPinNameFor(pin->number);
        if (name.empty())
            continue;
        // A conflict means that another gate type's symbol has a different name for the same
        // number. If one calls pin 7 GND and another VSS, neither name is taken and the pin is
        // released from its gate.
        bool conflict = false;
        if (package)
            for (const auto& other : package->gateTypes) {
                if (other->name == type->name)
                    continue;
                const std::string theirs = other->symbolPinNameFor(pin->number);
                if (!theirs.empty() && theirs != name) {
                    conflict = true;
                    break;
                }
            }
        if (pin->name.empty()) {
            if (!conflict) {
                if (pin->gate != &gate) {
                    if (package && pin->gate)
                        package->assignPinToGate(pin, std::string(), true);
                    pin->gate = &gate;
                    // The group is fetched again because releasing the pin from its former gate
                    // goes through the package and may have changed the groups.
                    group = &gatePinsOf(gate);
                    group->pins.push_back(pin);
                }
                pin->name = name;
            } else if (package) {
                package->assignPinToGate(pin, std::string(), true);
            }
        } else if (conflict) {
            if (package)
                package->assignPinToGate(pin, std::string(), true);
            pin->name.clear();
        }
    }
    // The group was created before it was known whether a pin would join it, so an empty one is
    // removed again. It is looked up afresh because releasing pins may already have dropped it.
    group = findGatePins(gate.label);
    if (group && group->pins.empty())
        removeGatePins(group);
}

// Builds the rows for each gate type, with one slot per gate. If IN is pin 1 in gate A and pin 4
// in gate B, one row holds both. A second IN in gate A finds its slot taken and opens another row.
void CPkgDefFootprint::buildPinRows(std::map<std::string, std::vector<pkgDefPinRow>>& rows) const {
    rows.clear();
    for (const auto& owned : pins) {
        CPkgDefPin* pin = owned.get();
        if (!pin->gate || pin->name.empty() || pin->shared || !pin->gate->type)
            continue;
        const CPkgDefGateType& type = *pin->gate->type;
        std::vector<pkgDefPinRow>& list = rows[type.name];
        size_t position = 0;
        for (size_t i = 0; i < type.gates.size(); ++i)
            if (type.gates[i]->name == pin->gate->name) {
                position = i;
                break;
            }
        pkgDefPinRow* row = nullptr;
        for (pkgDefPinRow& r : list)
            if (r.name == pin->name && position < r.slots.size() && !r.slots[position]) {
                row = &r;
                break;
            }
        if (!row) {
            // At least one slot is made even for a type without gates, since position then stays 0
            // and must have a place to write to.
            list.push_back({pin->name, std::vector<CPkgDefPin*>(std::max<size_t>(type.gates.size(), 1), nullptr)});
            row = &list.back();
        }
        row->slots[position] = pin;
    }
}

// The first positive count is kept and later ones do not replace it. Only footprints without pins
// are filled, and they get pinCount pins, not necessarily n.
void CPkgDefPackage::setPinCount(int n) {
    if (n <= 0)
        return;
    if (pinCount == 0)
        pinCount = n;
    for (const auto& f : footprints)
        if (f->pins.empty())
            for (int i = 0; i < pinCount; ++i)
                f->appendNewPin();
}

void CPkgDefPackage::removeFootprint(CPkgDefFootprint*& footprint) {
    if (!footprint)
        return;
    CPkgDefFootprint* target = footprint;
    // Gates keep no pointer into the assignment; only its own pins and groups go with it.
    footprints.erase(std::remove_if(footprints.begin(), footprints.end(),
                                    [&](const auto& f) { return f.get() == target; }),
                     footprints.end());
    // The caller's pointer is emptied because the assignment it pointed to has just been
    // destroyed. Once the last footprint is gone the count returns to 0, so that setPinCount()
    // accepts a new one.
    footprint = nullptr;
    if (footprints.empty())
        pinCount = 0;
}

// The gate is assigned in every footprint, since each one keeps its own pins. Only the first gate
// with this name is handled, and an unknown name changes nothing.
void CPkgDefPackage::autoAssignGate(const std::string& gateName) {
    if (gateName.empty())
        return;
    for (const auto& g : gates)
        if (g->name == gateName) {
            for (const auto& f : footprints)
                f->autoAssignGate(*g);
            return;
        }
}

} // namespace capture
