// Gates, gate types and the assignment of pins to gates.

#include "capture/package_defs/pkg_def_model.h"

#include "capture/package_defs/pkg_def_messages.h"
#include "capture/pkgdef.h"

#include <algorithm>
#include <cstdio>

namespace capture {

// An empty set gives an empty string, which splitNames turns back into an empty set. The round
// trip holds only for names without a comma.
std::string joinNames(const pkgNameSet& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty())
            out += ',';
        out += n;
    }
    return out;
}

pkgNameSet splitNames(const std::string& text) {
    pkgNameSet out;
    size_t start = 0;
    // A missing last comma counts as one at the end of the text. For "A,,B" start runs 0, 2, 3, 5:
    // A is taken, the empty piece is skipped, B is taken, and 5 ends the loop. Blanks around a
    // name are kept.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            out.insert(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

// Compares as sets, so the order of the names and stray commas in the text make no difference:
// "B,A," matches the set of A and B.
bool sameNames(const pkgNameSet& names, const std::string& text) {
    return splitNames(text) == names;
}

// The label is shown to the user and is also the key for findGateByLabel and findGatePins, so it
// must be rebuilt after each change of name or type. Gate A of type 7400 gets "A:7400"; without a
// type it is "A:".
void CPkgDefGate::updateLabel() {
    label = name + ":" + (type ? type->name : std::string());
}

void CPkgDefGateType::setName(const std::string& newName) {
    name = newName;
    for (CPkgDefGate* g : gates)
        g->updateLabel();
}

// The two lists are paired by position, so empty names stay in symbolPinNames and are left out
// only of the pinNames set.
void CPkgDefGateType::setSymbolPins(const std::vector<std::string>& names, const std::vector<std::string>& numbers) {
    symbolPinNames = names;
    symbolPinNumbers = numbers;
    pinNames.clear();
    for (const std::string& n : names)
        if (!n.empty())
            pinNames.insert(n);
}

// Reading stops at the end of the shorter list. An entry with the right number but no name is
// passed over, so a later one with the same number can still supply it; an empty result means none
// did.
std::string CPkgDefGateType::symbolPinNameFor(const std::string& number) const {
    for (size_t i = 0; i < symbolPinNames.size() && i < symbolPinNumbers.size(); ++i)
        if (symbolPinNumbers[i] == number && !symbolPinNames[i].empty())
            return symbolPinNames[i];
    return {};
}

void CPkgDefGateType::addSwapGroup(const std::string& text) {
    swapGroups.push_back(splitNames(text));
}

bool CPkgDefGateType::inSwapGroup(const std::string& pinName) const {
    return std::any_of(swapGroups.begin(), swapGroups.end(),
                       [&](const pkgNameSet& g) { return g.count(pinName) != 0; });
}

CPkgDefPackage::CPkgDefPackage() = default;

CPkgDefPackage::~CPkgDefPackage() {
    clear();
}

// Pins, gate types and gates refer to one another by plain pointers, so they are all dropped
// together. The definition is only let go of here, not deleted, and readOnly keeps its value.
void CPkgDefPackage::clear() {
    footprints.clear();
    gateTypes.clear();
    gates.clear();
    name.clear();
    akoBase.clear();
    pinNames.clear();
    pinCount = 0;
    definition = nullptr;
    editState = unchanged;
}

CPkgDefGateType* CPkgDefPackage::findGateType(const std::string& typeName) const {
    for (const auto& t : gateTypes)
        if (t->name == typeName)
            return t.get();
    return nullptr;
}

CPkgDefGate* CPkgDefPackage::findGateByLabel(const std::string& label) const {
    for (const auto& g : gates)
        if (g->label == label)
            return g.get();
    return nullptr;
}

// An empty type name stands for the package's own name. A type is created for the first gate that
// needs it and shared by later gates that give the same name. With two gates present, the new one
// gets index 2 and the name C.
bool CPkgDefPackage::addGate(const std::string& typeName) {
    if (gates.size() >= static_cast<size_t>(gateLimit)) {
        pkgmsg::show(pkgmsg::gateLimit);
        return false;
    }
    const std::string type = typeName.empty() ? name : typeName;
    auto gate = std::make_unique<CPkgDefGate>();
    gate->name = std::string(1, static_cast<char>('A' + gates.size()));
    CPkgDefGateType* t = findGateType(type);
    if (!t) {
        gateTypes.push_back(std::make_unique<CPkgDefGateType>());
        t = gateTypes.back().get();
        t->name = type;
    }
    // The type keeps a plain pointer, which stays valid when the unique_ptr is moved into gates
    // below, because the gate itself does not move.
    t->gates.push_back(gate.get());
    gate->type = t;
    gate->updateLabel();
    gate->index = static_cast<int>(gates.size());
    gates.push_back(std::move(gate));
    return true;
}

// Gates from position first on take their place as index and their name from it.
void CPkgDefPackage::renumberGatesFrom(size_t first) {
    // With B removed from A, B, C, the former C stands at position 1, so it gets index 1 and the
    // name B, and its label follows.
    for (size_t k = first; k < gates.size(); ++k) {
        CPkgDefGate& g = *gates[k];
        g.index = static_cast<int>(k);
        if (k < 26) {
            g.name = std::string(1, static_cast<char>('A' + k));
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "Z%2d", static_cast<int>(k - 25));
            g.name = buffer;
        }
        g.updateLabel();
    }
}

// The gate is unhooked from its type, the pin groups and the pins before gates releases it,
// because all of these hold plain pointers to it. Null, or a gate this package does not own,
// changes nothing.
void CPkgDefPackage::removeGate(CPkgDefGate* gate) {
    if (!gate)
        return;
    auto owned = std::find_if(gates.begin(), gates.end(), [&](const auto& g) { return g.get() == gate; });
    if (owned == gates.end())
        return;
    if (CPkgDefGateType* t = gate->type) {
        t->gates.erase(std::remove(t->gates.begin(), t->gates.end(), gate), t->gates.end());
        // A type left without gates is erased here, and its swap groups and symbol pins go with
        // it.
        if (t->gates.empty())
            gateTypes.erase(std::find_if(gateTypes.begin(), gateTypes.end(), [&](const auto& x) { return x.get() == t; }));
        gate->type = nullptr;
    }
    for (const auto& fp : footprints) {
        for (auto g = fp->gatePins.begin(); g != fp->gatePins.end(); ++g) {
            if ((*g)->gate != gate)
                continue;
            // Pins in the group lose their name along with the gate and so show as unused. The
            // later sweep over the footprint's pins clears only the gate pointer.
            for (CPkgDefPin* p : (*g)->pins) {
                p->gate = nullptr;
                p->name.clear();
            }
            // The erase invalidates g, so the loop has to be left at once.
            fp->gatePins.erase(g);
            break;
        }
        // A pin still pointing at the gate (it was not in the group) loses it too.
        for (const auto& p : fp->pins)
            if (p->gate == gate)
                p->gate = nullptr;
    }
    const size_t at = static_cast<size_t>(owned - gates.begin());
    gates.erase(owned);
    renumberGatesFrom(at);
}

void CPkgDefPackage::removeAllGates() {
    // Taking the last gate each time leaves no gates behind it to renumber.
    while (!gates.empty())
        removeGate(gates.back().get());
}

// The gates keep their names, indexes and positions, and only the types change hands: A:7400 and
// B:7402 become A:7402 and B:7400. Two gates of one type give false and stay as they are.
bool CPkgDefPackage::exchangeGateTypes(CPkgDefGate* gateA, CPkgDefGate* gateB) {
    if (!gateA || !gateB || gateA->type == gateB->type)
        return false;
    CPkgDefGateType* typeA = gateA->type;
    CPkgDefGateType* typeB = gateB->type;
    gateA->type = typeB;
    gateB->type = typeA;
    gateA->updateLabel();
    gateB->updateLabel();
    if (typeA) {
        // The other gate takes the same slot in the type's list, so the order and the count stay
        // as they were and no type ends up without gates.
        auto it = std::find(typeA->gates.begin(), typeA->gates.end(), gateA);
        if (it != typeA->gates.end())
            *it = gateB;
    }
    if (typeB) {
        auto it = std::find(typeB->gates.begin(), typeB->gates.end(), gateB);
        if (it != typeB->gates.end())
            *it = gateA;
    }
    return true;
}

// An empty label takes the pin out of its gate and keeps its name. An unknown label returns false
// before anything has changed, and the gate the pin already has returns true with nothing to do.
bool CPkgDefPackage::assignPinToGate(CPkgDefPin* pin, const std::string& gateLabel, bool nameFromSymbol) {
    if (!pin)
        return false;
    CPkgDefGate* target = nullptr;
    if (!gateLabel.empty()) {
        target = findGateByLabel(gateLabel);
        if (!target)
            return false;
    }
    if (target == pin->gate)
        return true;
    CPkgDefGate* former = pin->gate;
    if (target) {
        pin->shared = false;
        // A pin leaving the shared list is no longer written as a shared row either.
        if (pin->footprint) {
            auto& shared = pin->footprint->sharedPins;
            shared.erase(std::remove(shared.begin(), shared.end(), pin), shared.end());
        }
        if (pin->footprint)
            pin->footprint->gatePinsOf(*target).pins.push_back(pin);
        // Only an unnamed pin takes the symbol's name for its number; a name already given stays.
        if (pin->name.empty() && nameFromSymbol && target->type) {
            const std::string symbolName = target->type->symbolPinNameFor(pin->number);
            if (!symbolName.empty())
                pin->name = symbolName;
        }
    }
    pin->gate = target;
    // The old group is found through former, saved before pin->gate was overwritten. Without this
    // step the pin would be listed in two groups.
    if (former && pin->footprint)
        if (CPkgDefGatePins* group = pin->footprint->findGatePins(former->label)) {
            auto it = std::find(group->pins.begin(), group->pins.end(), pin);
            if (it != group->pins.end())
                group->pins.erase(it);
        }
    return true;
}

// The names join the package's list even when no such type exists, and earlier names stay until
// rebuildPinNames. The count returned includes empty names: A, an empty one and B give 3.
int CPkgDefPackage::setGateTypeSymbolPins(const std::string& typeName, const std::vector<std::string>& names,
                                          const std::vector<std::string>& numbers) {
    if (CPkgDefGateType* t = findGateType(typeName))
        t->setSymbolPins(names, numbers);
    for (const std::string& n : names)
        if (!n.empty())
            pinNames.insert(n);
    return static_cast<int>(names.size());
}

// Starting from an empty set lets names drop out that no gate type holds any more.
void CPkgDefPackage::rebuildPinNames() {
    pinNames.clear();
    for (const auto& t : gateTypes)
        pinNames.insert(t->pinNames.begin(), t->pinNames.end());
}

bool CPkgDefPackage::isFootprintAssigned(const std::string& footprintName) const {
    return std::any_of(footprints.begin(), footprints.end(),
                       [&](const auto& f) { return f->footprintNames.count(footprintName) != 0; });
}

} // namespace capture
