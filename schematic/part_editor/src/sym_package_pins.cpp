// A pin renamed in the part editor is renamed in the symbol's package too, when the symbol is
// stored: the gates' pin rows (and swap groups) of its gate type, or the shared rows for an
// implicit pin. A pin keeps its number, or else its place, when it is renamed: that is how the
// stored symbol's pin is told among the edited one's.
#include "capture/attribute.h"
#include "capture/pindef.h"
#include "capture/pkgdef.h"
#include "capture/symdef.h"
#include "sym_store.h"

#include <string>
#include <strings.h>
#include <vector>

namespace capture {

namespace {

std::string numberOf(const pindef& pin) {
    const char* n = pin.getPinNumber();
    return n && *n && std::string(n) != "-" ? n : std::string();
}

// The stored pin that the edited one was: the one pin of its number, else the one at its place.
const pindef* formerPin(const symdef& stored, const pindef& edited) {
    const std::string number = numberOf(edited);
    const pindef* byNumber = nullptr;
    int sameNumber = 0;
    const pindef* byPlace = nullptr;
    int samePlace = 0;
    for (const auto& p : stored.pins) {
        if (!number.empty() && strcasecmp(numberOf(*p).c_str(), number.c_str()) == 0)
            byNumber = p.get(), ++sameNumber;
        if (p->pos == edited.pos)
            byPlace = p.get(), ++samePlace;
    }
    if (sameNumber == 1)
        return byNumber;
    return samePlace == 1 ? byPlace : nullptr;
}

} // namespace

int renamePackagePins(pkglib& packages, const symdef& stored, const symdef& edited) {
    struct rename {
        std::string from, to;
        bool shared;
    };
    std::vector<rename> renames;
    for (const auto& pin : edited.pins) {
        const pindef* was = formerPin(stored, *pin);
        if (!was || !was->getName() || !pin->getName() || strcasecmp(was->getName(), pin->getName()) == 0)
            continue;
        renames.push_back({was->getName(), pin->getName(), was->implicit});
    }
    if (renames.empty())
        return 0;
    const attribute* component = edited.attributeOfKind(2);
    const std::string name = component && !component->value().empty() ? component->value() : edited.name();
    pkgdef* package = nullptr;
    if (packages.getPackage(name.c_str(), &package) != 0 || !package || package->ako())
        return 0;
    const attribute* gateAttribute = edited.attributeOfKind(akGATETYPE);
    const std::string gateType = gateAttribute ? gateAttribute->value() : std::string();
    int renamed = 0;
    for (const rename& r : renames) {
        if (r.shared) {
            renamed += package->renameSharedPin(r.from.c_str(), r.to.c_str()) == 0 ? 1 : 0;
            continue;
        }
        // Without a gate type of its own the symbol is every gate type that has the pin.
        for (const gateDesc* g : package->gateTypes())
            if (gateType.empty() || strcasecmp(g->name.c_str(), gateType.c_str()) == 0)
                renamed += package->renamePin(r.from.c_str(), r.to.c_str(), g->name.c_str()) == 0 ? 1 : 0;
    }
    if (renamed == 0)
        return 0;
    package->markModified();
    if (const int err = package->store(nullptr, nullptr, nullptr))
        return err;
    packages.state = libState::changed;
    packages.modified = true;
    return 0;
}

} // namespace capture
