// The packaging attributes of a flat part: which stored reference, gate and package values a part
// keeps, and what its package definition supplies in their place.

#include "capture/bus_names.h"
#include "capture/netlist/flat_part.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_source.h"
#include "capture/netlist/netlist_status.h"
#include "capture/pkgdef.h"

namespace capture {

namespace {

constexpr int kAttrFlagMarked = 0x20; // set by packaging: the value is the packager's own
constexpr int kAttrFlagUser = 0x10;   // entered by hand

const sourceAttr* sourceNamed(const sourceItem& item, const char* name) { return item.findAttribute(name); }

} // namespace

int flatPart::buildPackagingAttributes(const sourceItem& source, int mode) {
    int result = 0;
    attrs.clear();
    attrs.resize(7);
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
        if (!simulationOnly)
            netlistLog::instance().warning(nlcode::noPartAttribute, who.c_str(), x, y, page);
    }
    if (simulationOnly)
        netlistLog::instance().warning(nlcode::simulationOnlyPart, "", x, y, page);

    bool needsPackaging = false;
    const sourceAttr* pkgref = sourceNamed(source, "PKGREF");
    bool keepRef = false;
    if (pkgref) {
        bool marked = (pkgref->flags & kAttrFlagMarked) != 0;
        bool user = (pkgref->flags & kAttrFlagUser) != 0;
        bool question = pkgref->value.find('?') != std::string::npos;
        if (mode == 0)
            keepRef = !question && (pkgref->target || (marked && !user));
        else if (mode == 1)
            keepRef = marked && (pkgref->target || !user);
        if (mode == 0 && ((!pkgref->target && !marked) || question))
            needsPackaging = true;
    }
    attrs[1] = keepRef ? flatAttr("PKGREF", pkgref->value) : flatAttr("PKGREF", std::string());

    const sourceAttr* gate = sourceNamed(source, "GATE");
    bool keepGate = gate && ((mode == 0 && ((gate->flags & kAttrFlagMarked) || !needsPackaging)) ||
                             (mode == 1 && (gate->flags & kAttrFlagMarked)));
    attrs[2] = keepGate ? flatAttr("GATE", gate->value) : flatAttr("GATE", std::string());

    const sourceAttr* type = sourceNamed(source, "PKGTYPE");
    if (type && !type->value.empty() && (mode == 0 || (mode == 1 && (type->flags & kAttrFlagMarked)))) {
        attrs[3] = flatAttr("PKGTYPE", type->value);
    } else {
        std::string chosen;
        if (packageDef && packageDef->chooseType(chosen, 100, nullptr, true) == 0 && !chosen.empty()) {
            attrs[3] = flatAttr("PKGTYPE", chosen);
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

    for (const sourceAttr& a : source.attributes())
        if (startsWithNoCase(a.name, "ipin("))
            attrs.emplace_back(a.name, a.value, a.shown ? 1 : 0);

    for (const sourceAttr& a : source.attributes()) {
        if (!startsWithNoCase(a.name, "pin(") || a.name.back() != ')' || a.value.empty())
            continue;
        bool use = mode != 2 && (mode == 0 || (a.flags & kAttrFlagMarked));
        if (!use || !packageDef) {
            extraAttrs.emplace_back(a.name, std::string());
            continue;
        }
        std::string mappedGate, mappedPin;
        int r = packageDef->mapPin(attrs[3].value->c_str(), attrs[4].value->c_str(), a.value.c_str(), mappedGate,
                                   mappedPin);
        if (r != 0) {
            netlistLog::instance().report(r, who.c_str(), x, y, page);
            if (!result)
                result = r;
            continue;
        }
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

int flatPart::addSharedPins() {
    if (!packageDef)
        return 0;
    auto type = attribute("PKGTYPE");
    std::vector<std::string> names;
    if (!type || packageDef->sharedNames(names, type->c_str()) != 0)
        return 0;
    int result = 0;
    for (const std::string& pin : names) {
        if (busMemberCount(pin.c_str()) >= 2) {
            netlistLog::instance().report(nlcode::sharedBusPin, attrs.size() > 6 && attrs[6].value
                                                                    ? attrs[6].value->c_str()
                                                                    : "",
                                          x, y, page);
            result = nlcode::sharedBusPin;
            continue;
        }
        extraAttrs.emplace_back("shared(" + pin + ")", netNameOfPin(pin, 0).value_or(""));
    }
    return result;
}

} // namespace capture
