// The packaging attributes of a flat part: which stored reference, gate and package values a part
// keeps, and what its package definition supplies in their place.

#include "capture/bus_names.h"
#include "capture/netlist/flat_part.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_source.h"
#include "capture/netlist/netlist_status.h"
#include "capture/pkgdef.h"
#include "capture/refdes_modes.h"

namespace capture {

namespace {

// The attribute was set on the instance, by the user or by back annotation.
constexpr int kAttrFlagSetOnInstance = 0x20;
// The attribute is the symbol's (a target attribute with it is the design's own).
constexpr int kAttrFlagFromSymbol = 0x10;

const sourceAttr* sourceNamed(const sourceItem& item, const char* name) {
    return item.findAttribute(name);
}

} // namespace

// Fills seven fixed slots that are addressed by index: COMPONENT, PKGREF, GATE, PKGTYPE, GATETYPE,
// SYMREF and REFDES. Values derived from the package definition also go to `extraAttrs`. The
// result is the first error met while mapping pins, or 0.
int flatPart::buildPackagingAttributes(const sourceItem& source, int mode) {
    int result = 0;
    attrs.clear();
    // The slots must exist before the "ipin(" attributes are appended, which therefore start at
    // index 7.
    attrs.resize(7);
    // Slot 6 is filled first because its value names the part in the messages below.
    const sourceAttr* refdesAttr = sourceNamed(source, "REFDES");
    attrs[6] = refdesAttr ? flatAttr("REFDES", refdesAttr->value) : flatAttr("REFDES", std::string("noname"));
    const std::string who = *attrs[6].value;
    const bool simulationOnly = sourceNamed(source, "SIMULATIONONLY") != nullptr;

    if (const sourceAttr* c = sourceNamed(source, "COMPONENT"))
        attrs[0] = flatAttr("COMPONENT", c->value);
    else if (const sourceAttr* p = sourceNamed(source, "PART"))
        attrs[0] = flatAttr("COMPONENT", p->value);
    else {
        attrs[0] = flatAttr("COMPONENT", std::string("noname"));
        // A simulation-only part without a component name gets just the warning below, not both.
        if (!simulationOnly)
            netlistLog::instance().warning(nlcode::noPartAttribute, who.c_str(), x, y, page);
    }
    if (simulationOnly)
        netlistLog::instance().warning(nlcode::simulationOnlyPart, "", x, y, page);

    bool needsPackaging = false;
    const sourceAttr* pkgref = sourceNamed(source, "PKGREF");
    bool keepRef = false;
    if (pkgref) {
        const bool marked = (pkgref->flags & kAttrFlagSetOnInstance) != 0;
        const bool fromSymbol = (pkgref->flags & kAttrFlagFromSymbol) != 0;
        // On a plain attribute the symbol flag cancels the instance flag; on a target attribute it
        // does not. So 0x20 counts in both cases, and 0x30 only on a target.
        const bool setOnInstance = marked && (pkgref->target || !fromSymbol);
        // Whether the value is this instance's designator: a target value is, and so is the
        // value of a part of the root schematic, which has one instance. A part below a block
        // stands for every instance of its schematic: its own value is none of theirs.
        const bool instancesOwn = pkgref->target || !parent || setOnInstance;
        keepRef = instancesOwn && !refdesIsRenumbered(mode, pkgref->value, setOnInstance);
        // Stays false for a part without PKGREF; it is read only by the gate test below.
        needsPackaging = mode == refdesmode::onlyUnnumbered && !keepRef;
    }
    attrs[1] = keepRef ? flatAttr("PKGREF", pkgref->value) : flatAttr("PKGREF", std::string());

    const sourceAttr* gate = sourceNamed(source, "GATE");
    // Mode 0 keeps a gate set on the instance, and any other gate unless the part needs packaging.
    // Mode 1 keeps only one set on the instance, and other modes keep none.
    bool keepGate = gate && ((mode == 0 && ((gate->flags & kAttrFlagSetOnInstance) || !needsPackaging)) ||
                             (mode == 1 && (gate->flags & kAttrFlagSetOnInstance)));
    attrs[2] = keepGate ? flatAttr("GATE", gate->value) : flatAttr("GATE", std::string());

    const sourceAttr* type = sourceNamed(source, "PKGTYPE");
    // A stored type is used only if it is not empty and the mode allows it; otherwise the package
    // definition chooses.
    if (type && !type->value.empty() &&
        (mode == 0 || (mode == 1 && (type->flags & kAttrFlagSetOnInstance)))) {
        attrs[3] = flatAttr("PKGTYPE", type->value);
    } else {
        std::string chosen;
        // An empty class order is passed as null.
        const std::vector<std::string>* preferred =
            run && !run->packageClassOrder.empty() ? &run->packageClassOrder : nullptr;
        if (packageDef &&
            packageDef->chooseType(chosen, 100, preferred, true, run ? &run->packageClassOf : nullptr) == 0 &&
            !chosen.empty()) {
            attrs[3] = flatAttr("PKGTYPE", chosen);
            // Recorded a second time because this value came from the definition and not from the
            // source.
            extraAttrs.emplace_back("PKGTYPE", chosen);
        } else {
            attrs[3] = flatAttr("PKGTYPE", std::string());
        }
    }

    const sourceAttr* gateType = sourceNamed(source, "GATETYPE");
    if (gateType && !gateType->value.empty())
        attrs[4] = flatAttr("GATETYPE", gateType->value);
    else if (packageDef && packageDef->gateTypes().size() == 1 && packageDef->gateTypes().front())
        attrs[4] = flatAttr("GATETYPE", packageDef->gateTypes().front()->name);
    else
        attrs[4] = flatAttr("GATETYPE", std::string());

    attrs[5] = flatAttr("SYMREF", source.symbolRefdes());

    // These stay in `attrs`, where lacksIpin looks for them.
    for (const sourceAttr& a : source.attributes())
        if (startsWithNoCase(a.name, "ipin("))
            attrs.emplace_back(a.name, a.value, a.shown ? 1 : 0);

    // Runs after the slots are filled, because mapping needs the package and gate types, and its
    // answer is checked against the gate slot.
    for (const sourceAttr& a : source.attributes()) {
        if (!startsWithNoCase(a.name, "pin(") || a.name.back() != ')' || a.value.empty())
            continue;
        bool use = mode != 2 && (mode == 0 || (a.flags & kAttrFlagSetOnInstance));
        if (!use || !packageDef) {
            // A pin value that is not used is still listed, with an empty value.
            extraAttrs.emplace_back(a.name, std::string());
            continue;
        }
        std::string mappedGate, mappedPin;
        int r = packageDef->mapPin(attrs[3].value->c_str(), attrs[4].value->c_str(), a.value.c_str(),
                                   mappedGate, mappedPin);
        if (r != 0) {
            netlistLog::instance().report(r, who.c_str(), x, y, page);
            // Only the first code is returned, but the loop goes on so that later pins are
            // reported as well.
            if (!result)
                result = r;
            continue;
        }
        // With an empty gate slot the first mapped pin sets the gate and later pins must agree,
        // ignoring case: pins mapping to A and then B set A and report a mismatch for the second.
        if (!attrs[2].value->empty()) {
            if (!sameName(*attrs[2].value, mappedGate)) {
                netlistLog::instance().report(nlcode::gateMismatch, who.c_str(), x, y, page);
                if (!result)
                    result = nlcode::gateMismatch;
            }
        } else {
            attrs[2].value = mappedGate;
            extraAttrs.emplace_back("GATE", mappedGate);
        }
    }
    return result;
}

// Lists each shared pin of the package type with the net it is on. It reads the PKGTYPE slot and
// the pin groups, so both must be filled before. A blank type counts as none and adds nothing.
int flatPart::addSharedPins() {
    if (!packageDef)
        return 0;
    auto type = attribute("PKGTYPE");
    std::vector<std::string> names;
    if (!type || packageDef->sharedNames(names, type->c_str()) != 0)
        return 0;
    int result = 0;
    for (const std::string& pin : names) {
        // A name that stands for two or more bus members is reported and skipped; the other names
        // are still handled.
        if (busMemberCount(pin.c_str()) >= 2) {
            netlistLog::instance().report(nlcode::sharedBusPin,
                                          attrs.size() > 6 && attrs[6].value ? attrs[6].value->c_str() : "",
                                          x, y, page);
            result = nlcode::sharedBusPin;
            continue;
        }
        // Gives an entry such as "shared(VCC)" with the net's name, or an empty value if no
        // group's first member has that name or the pin has no net.
        extraAttrs.emplace_back("shared(" + pin + ")", netNameOfPin(pin, 0).value_or(""));
    }
    return result;
}

} // namespace capture
