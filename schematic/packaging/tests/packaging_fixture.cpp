/*
 * Builds the input and captures the output of packaging tests. The make functions return package
 * definitions that the caller owns; partListBuilder turns short specs into flat parts that point
 * at those definitions without owning them. After a run, targetRecorder keeps what was written
 * back and loggedCodes reduces the log to its codes for comparison.
 */
#include "packaging_fixture.h"

#include "capture/attribute.h"
#include "capture/packaging/gate_slots.h"

namespace capture::packtest {

std::unique_ptr<pkgdef> makeQuadPackage(const char* name) {
    auto pkg = std::make_unique<pkgdef>(name, nullptr, nullptr);
    pkg->addGate("NAND");
    pkg->setGateName("NAND", "A", 0);
    for (const char* g : {"B", "C", "D"})
        pkg->addGateToType("NAND", g);
    pkg->addPinOutType("DIP14");
    pkg->addSharedPin("VCC");
    return pkg;
}

std::unique_ptr<pkgdef> makeSinglePackage(const char* name) {
    auto pkg = std::make_unique<pkgdef>(name, nullptr, nullptr);
    // The gate is left unnamed, so tests expect a bare designator such as R1 here, not R1:A.
    pkg->addGate("R");
    pkg->addPinOutType("AXIAL");
    return pkg;
}

std::unique_ptr<pkgdef> makeMixedPackage(const char* name) {
    auto pkg = std::make_unique<pkgdef>(name, nullptr, nullptr);
    pkg->addGate("NAND");
    pkg->setGateName("NAND", "A", 0);
    pkg->addGateToType("NAND", "B");
    pkg->addGate("INV");
    pkg->setGateName("INV", "C", 0);
    pkg->addPinOutType("DIP14");
    return pkg;
}

flatPart& partListBuilder::add(const partSpec& spec) {
    auto p = std::make_unique<flatPart>();
    p->kind = 0;
    p->flags = partflag::packaged | partflag::netlisted;
    p->page = spec.page;
    // The id is taken before the part is pushed: the first part gets id 1 and x 10, the second 2
    // and 20.
    p->itemId = static_cast<int>(list.parts.size()) + 1;
    p->x = 10 * p->itemId;
    p->packageDef = spec.package;
    std::string gateType = spec.gateType;
    // With two gate types, as in the mixed package, the type stays empty, which lets a test reach
    // the noGateType report.
    if (gateType.empty() && spec.package && spec.package->gateTypes().size() == 1)
        gateType = spec.package->gateTypes().front()->name;
    std::string pkgType;
    if (spec.package && !spec.package->pinOutTypes().empty())
        pkgType = splitPackageList(spec.package->pinOutTypes().front()->names).front();
    // Order matters: tests reach these entries by slot index, as in attrs[pkslot::gate].
    p->attrs = {{"COMPONENT", spec.component}, {"PKGREF", spec.pkgref}, {"GATE", spec.gate},
                {"PKGTYPE", pkgType},         {"GATETYPE", gateType},  {"SYMREF", spec.symref},
                {"REFDES", spec.refdes}};
    if (!spec.sharedNet.empty())
        p->extraAttrs.emplace_back("shared(VCC)", spec.sharedNet);
    // The list holds pointers, so a reference returned earlier stays valid as more parts are
    // added.
    list.parts.push_back(std::move(p));
    return *list.parts.back();
}

int targetRecorder::setByKind(const std::string& target, int kind, const std::string& value) {
    values[target + "|" + attributeKindName(kind)] = value;
    return 0;
}

int targetRecorder::setByName(const std::string& target, const std::string& name, const std::string& value) {
    values[target + "|" + name] = value;
    return 0;
}

std::vector<int> loggedCodes(const messageLog& log) {
    std::vector<int> codes;
    for (const logRecord& r : log.records)
        codes.push_back(r.code);
    return codes;
}

} // namespace capture::packtest
