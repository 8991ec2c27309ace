// Packaging a flattened design: grouping the parts by designator pattern, numbering every group,
// and writing the designators and gates back as target attributes of the part instances.

#include "capture/packaging/package_parts.h"

#include "capture/attribute.h"
#include "capture/netlist/name_rules.h"

#include <memory>
#include <vector>

namespace capture {

bool isPackagingCandidate(const flatPart& part) {
    return (part.flags & partflag::packaged) && !(part.flags & partflag::pld);
}

int packageFlatParts(flatPartList& parts, int mode, const packagingSettings& settings) {
    // Newest group last; every walk over the groups goes newest first.
    std::vector<std::unique_ptr<refGroup>> groups;
    for (const auto& p : parts.parts) {
        flatPart& part = *p;
        if (!isPackagingCandidate(part))
            continue;
        // The nets of the shared pins decide which parts may share a device.
        bool hasShared = false;
        for (const flatAttr& a : part.extraAttrs)
            hasShared = hasShared || startsWithNoCase(a.name, "shared(");
        if (!hasShared)
            part.addSharedPins();
        bool taken = false;
        for (auto g = groups.rbegin(); g != groups.rend() && !taken; ++g)
            taken = (*g)->accept(mode, part) == 0;
        if (!taken)
            groups.push_back(std::make_unique<refGroup>(mode, part, settings));
    }
    int first = 0;
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        if ((*g)->pattern().empty())
            continue;
        const int fixed = (*g)->numberFixedParts();
        const int remaining = (*g)->numberRemainingParts();
        if (!first)
            first = fixed ? fixed : remaining;
    }
    return first;
}

int writePackagingTargets(const flatPartList& parts, packagingTargets& out, bool designatorsOnly) {
    int first = 0;
    auto keep = [&first](int r) {
        if (r && !first)
            first = r;
    };
    for (const auto& p : parts.parts) {
        const flatPart& part = *p;
        if (!isPackagingCandidate(part))
            continue;
        const std::string target = out.targetOf(part);
        // A part that kept its designator has no entry; its gate may still be new.
        const auto designator = packagingEntry(part, "pkgref");
        if (designator && !designator->empty())
            keep(out.setByKind(target, akPKGREF, *designator));
        if (designatorsOnly)
            continue;
        const auto gate = packagingEntry(part, "gate");
        if (part.packageDef && gate && !gate->empty())
            keep(out.setByKind(target, akGATE, *gate));
        for (const flatAttr& a : part.extraAttrs)
            if (startsWithNoCase(a.name, "pin(") || sameName(a.name, "pkgtype"))
                keep(out.setByName(target, a.name, a.value.value_or("")));
    }
    return first;
}

} // namespace capture
