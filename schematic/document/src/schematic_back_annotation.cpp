// Back annotation: changes made on the board (designators renamed, gates swapped between
// devices, pins swapped within a gate) recorded as target attributes of the part instances they
// concern, with the cross-reference file kept in step. The cross-reference entries in memory are
// the working copy: they are read once, changed here, and written to the ".xrf" file when the
// design is saved.

#include "capture/attribute.h"
#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/page.h"
#include "capture/pkgdef.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/target_attr.h"
#include "capture/zpath.h"

#include <strings.h>
#include <utility>

namespace capture {

namespace {

constexpr uint32_t kMadeByBackAnnotationFlags = afEditable | afDeletable; // 0x81 on a keyed new value

bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

xrfFile* rootXref(schematic& sch) {
    schematic* root = sch.root();
    designDocumentData* data = root->documentData ? &designData(*root) : nullptr;
    return data ? data->xref.get() : nullptr;
}

const xrfEntry* liveEntry(const xrfFile& xrf, const std::string& key) {
    for (const xrfEntry& e : xrf.entries)
        if (e.live && e.key == key)
            return &e;
    return nullptr;
}

targetAttr* asTargetAttr(void* item) {
    auto* a = static_cast<attribute*>(item);
    return a && a->isTargetAttr() ? static_cast<targetAttr*>(a) : nullptr;
}

// The live target attribute of the key with that name (any case) in the root's targets.
targetAttr* findTarget(schematic& root, const std::string& key, const std::string& name) {
    for (list2pNode* n = root.targets.head; n; n = n->next)
        if (targetAttr* t = asTargetAttr(n->item);
            t && !t->superseded && t->isForTarget(key) && sameText(t->name(), name))
            return t;
    return nullptr;
}

// Sets the value of the key's target attribute of that name, making it when missing; the value
// is marked as coming from back annotation.
targetAttr* annotateTarget(schematic& root, const std::string& key, const std::string& name, const std::string& value,
                           bool keyedNew) {
    targetAttr* t = findTarget(root, key, name);
    if (t) {
        t->setValue(value.c_str());
    } else {
        t = new targetAttr(key.c_str(), name.c_str(), value.c_str());
        if (!keyedNew)
            t->flags &= ~kMadeByBackAnnotationFlags;
        t->flags |= targetflag::heldByDesign;
        root.targets.append(t);
    }
    t->flags |= targetorigin::fromBackAnnotation;
    return t;
}

bool isPackagingValue(const targetAttr& t, int kind) {
    return t.isKind(kind) && (t.flags & targetorigin::fromPackaging);
}

// Gives the entry of the key a new designator or gate (an empty text keeps the entry's own).
int reassignEntry(xrfFile& xrf, const std::string& key, const std::string& refdes, const std::string& gate) {
    const xrfEntry* e = liveEntry(xrf, key);
    if (!e)
        return docerr::noXrefEntry;
    const std::string newRefdes = refdes.empty() ? e->refdes : refdes;
    const std::string newGate = gate.empty() ? e->gate : gate;
    return xrf.reassign(key, newRefdes, newGate);
}

void noteChange(schematic& root) {
    root.markModified(1);
    root.markHeaderChanged();
}

// The package definition of a designator, through the package name of its cross-reference entry.
int packageOf(schematic& root, xrfFile& xrf, const std::string& refdes, const pkgdef*& package,
              std::string& packageName, std::string& pinOutType) {
    package = nullptr;
    if (const int r = xrf.lookupColumns(refdes, packageName, pinOutType))
        return r;
    // Only the package of the pin-out the design was packaged with maps the board's pins: a
    // package of the same name from another library (a configured one the design never used)
    // does not know that pin-out, and the symbol's pin numbers serve instead.
    if (!packageName.empty() && !pinOutType.empty())
        if (const pkgdef* found = root.findPackage(packageName.c_str());
            found && found->findType(pinOutType.c_str()))
            package = found;
    return 0;
}

} // namespace

int schematic::hasXref() const {
    const designDocumentData* data = designDataIf(*root());
    return data && data->xref ? 0 : docerr::noXrefFile;
}

int schematic::loadXref() {
    xrfFile* xrf = rootXref(*this);
    if (!xrf)
        return docerr::noXrefFile;
    // Changed entries are the working copy; unchanged ones are read again, so that a
    // cross-reference a netlist run wrote since is the one back annotation works on.
    if (xrf->changed)
        return 0;
    zpath path;
    path.constructFromText(root()->companionFileName(".xrf"));
    if (path.isEmpty() || !path.exists())
        return docerr::noXrefFile;
    // Entries of the older path notation were converted when the design was read (and so count
    // as changed); a file read again is in the current notation.
    return xrf->load(path, false);
}

int schematic::writeXref() {
    xrfFile* xrf = rootXref(*this);
    if (!xrf)
        return docerr::noXrefFile;
    // Replaced entries are dropped; the live ones stay as the working copy until the next save.
    std::erase_if(xrf->entries, [](const xrfEntry& e) { return !e.live; });
    return 0;
}

int schematic::backAnnotateAttribute(const std::string& name, const std::string& value, const std::string& refdes,
                                     const std::string& gate, bool defer) {
    xrfFile* xrf = rootXref(*this);
    if (!xrf)
        return docerr::noXrefFile;
    schematic& top = *root();
    designDocumentData& data = designData(top);
    if (!gate.empty()) {
        std::string key;
        if (const int r = xrf->findKey(refdes + gate, key))
            return r;
        targetAttr* t = annotateTarget(top, key, name, value, true);
        int result = 0;
        if (!defer) {
            if (isPackagingValue(*t, akPKGREF))
                result = reassignEntry(*xrf, key, value, {});
            else if (t->isKind(akGATE))
                result = reassignEntry(*xrf, key, {}, value);
        }
        noteChange(top);
        return result;
    }
    const std::vector<std::string> keys = xrf->keysOf(refdes);
    if (keys.empty())
        return docerr::noXrefEntry;
    int result = 0;
    for (const std::string& key : keys) {
        targetAttr* t = annotateTarget(top, key, name, value, false);
        int r = 0;
        if (isPackagingValue(*t, akPKGREF)) {
            if (defer)
                data.swapRecords.push_back({key, value, {}});
            else
                r = reassignEntry(*xrf, key, value, {});
            if (targetAttr* g = findTarget(top, key, attributeKindName(akGATE)))
                g->flags |= targetorigin::fromBackAnnotation;
        } else if (isPackagingValue(*t, akGATE)) {
            r = reassignEntry(*xrf, key, {}, value);
        }
        if (r && !result)
            result = r;
    }
    noteChange(top);
    return result;
}

int schematic::recordPinSwap(const std::string& pin1, const std::string& pin2, const std::string& refdes,
                             const std::string& gate, bool oneWay) {
    xrfFile* xrf = rootXref(*this);
    if (!xrf)
        return docerr::noXrefFile;
    schematic& top = *root();
    const pkgdef* package = nullptr;
    std::string packageName, pinOutType;
    if (const int r = packageOf(top, *xrf, refdes, package, packageName, pinOutType))
        return r;

    std::string first = pin1, second = pin2, knownGate = gate;
    if (gate.empty()) {
        if (package) {
            std::string gate1, gate2;
            if (const int r = package->mapPin(pinOutType.c_str(), nullptr, pin1.c_str(), gate1, first))
                return r;
            if (const int r = package->mapPin(pinOutType.c_str(), nullptr, pin2.c_str(), gate2, second))
                return r;
            if (!sameText(gate1, gate2))
                return docerr::pinsOfOneGate;
            knownGate = gate1;
        } else {
            const symdef* symbol = packageName.empty() ? nullptr : top.findSymbol(packageName.c_str());
            if (!symbol)
                return docerr::cannotFindSymbol;
            // The board names pins by number; the schematic records the symbol's pin names.
            for (std::string* pin : {&first, &second}) {
                std::string name;
                if (symbol->pinNameByNumber(pin->c_str(), name) == 0 && !name.empty())
                    *pin = name;
            }
        }
    }

    std::string key;
    int found = xrf->findKey(refdes, key);
    if (found != 0 && !knownGate.empty())
        found = xrf->findKey(refdes + knownGate, key);
    if (found != 0)
        return found;

    designDocumentData& data = designData(top);
    if (sameText(first, second)) {
        noteChange(top);
        return 0;
    }
    // The pin that holds a pin's number now: an earlier swap that moved it there is replaced by
    // this one, so that successive swaps of one pin chain up. An exchange chains with the swaps
    // committed and with those still waiting in this run (a board's swap file lists several
    // exchanges of one gate, one after the other). The steps of a rotation all start from the
    // numbers the run began with: one way, only committed swaps count.
    const std::string earlierPrefix = "SWAPPIN(";
    auto movesNumberOf = [&](const targetAttr& t, const std::string& pin) {
        const std::string name = t.name();
        const size_t end = earlierPrefix.size() + pin.size();
        return t.isForTarget(key) && name.size() > end &&
               strncasecmp(name.c_str(), (earlierPrefix + pin).c_str(), end) == 0 &&
               (name[end] == ',' || name[end] == ')');
    };
    auto holderIn = [](const targetAttr& t) {
        const std::string& value = t.value();
        return value.substr(0, value.find_first_of(" ,"));
    };
    auto holderOf = [&](const std::string& pin) -> std::string {
        for (auto it = data.newSwapTargets.begin(); !oneWay && it != data.newSwapTargets.end(); ++it) {
            if (!movesNumberOf(**it, pin))
                continue;
            std::string holder = holderIn(**it);
            data.newSwapTargets.erase(it);
            return holder;
        }
        for (list2pNode* n = top.targets.head; n; n = n->next) {
            targetAttr* t = asTargetAttr(n->item);
            if (!t || t->superseded || !movesNumberOf(*t, pin))
                continue;
            std::string holder = holderIn(*t);
            top.releaseTarget(t);
            data.batchReplacedSwaps = true;
            return holder;
        }
        return pin;
    };
    // A swap exchanges the two numbers: each pin's record copies one number onto one pin, so the
    // pin that held the first number takes the second and the pin that held the second takes the
    // first. One record alone would leave the second number on both pins.
    // One way, only the pin holding the second number takes the first.
    const std::string firstHolder = oneWay ? std::string() : holderOf(first);
    const std::string secondHolder = holderOf(second);
    for (const auto& [pin, takes] : {std::pair{firstHolder, second}, std::pair{secondHolder, first}}) {
        if (pin.empty() || sameText(pin, takes))
            continue;
        auto swap = std::make_unique<targetAttr>(key.c_str(), ("SWAPPIN(" + takes + ", " + pin + ")").c_str(),
                                                 (pin + " " + takes).c_str());
        swap->flags |= targetflag::heldByDesign | targetorigin::fromBackAnnotation;
        swap->setLayer(0);
        swap->valueLayer = 0;
        data.newSwapTargets.push_back(std::move(swap));
    }
    noteChange(top);
    return 0;
}

int schematic::recordGateSwap(const std::string& pin1, const std::string& pin2, const std::string& refdes) {
    xrfFile* xrf = rootXref(*this);
    if (!xrf)
        return docerr::noXrefFile;
    schematic& top = *root();
    const pkgdef* package = nullptr;
    std::string packageName, pinOutType;
    if (packageOf(top, *xrf, refdes, package, packageName, pinOutType) != 0 || !package)
        return docerr::pinsOfOneGate;
    std::string gate1, gate2, pinName;
    if (package->mapPin(pinOutType.c_str(), nullptr, pin1.c_str(), gate1, pinName) != 0 ||
        package->mapPin(pinOutType.c_str(), nullptr, pin2.c_str(), gate2, pinName) != 0 || sameText(gate1, gate2))
        return docerr::pinsOfOneGate;
    // Both instances are found before either entry changes its gate.
    std::string key1, key2;
    if (const int r = xrf->findKey(refdes + gate1, key1))
        return r;
    if (const int r = xrf->findKey(refdes + gate2, key2))
        return r;
    const std::string gateName = attributeKindName(akGATE);
    annotateTarget(top, key1, gateName, gate2, true);
    annotateTarget(top, key2, gateName, gate1, true);
    int result = reassignEntry(*xrf, key1, {}, gate2);
    if (const int r = reassignEntry(*xrf, key2, {}, gate1); r && !result)
        result = r;
    noteChange(top);
    return result;
}

int schematic::swapRefdes(const std::string& refdes1, const std::string& gate1, const std::string& refdes2,
                          const std::string& gate2, bool defer, const std::string& known1,
                          const std::string& known2) {
    xrfFile* xrf = rootXref(*this);
    if (!xrf)
        return docerr::noXrefFile;
    // A gate of a part's package that no part of the schematic draws (a section the design
    // leaves unused) has nothing to move: the swap moves the other side into it. Any other side
    // the cross-reference does not know is refused.
    schematic& top = *root();
    const auto unusedGate = [&](const std::string& refdes, const std::string& gate) {
        const pkgdef* package = nullptr;
        std::string name, type;
        return packageOf(top, *xrf, refdes, package, name, type) == 0 && package &&
               package->gateNameUsed(gate.c_str());
    };
    const std::string name1 = known1.empty() ? refdes1 : known1, name2 = known2.empty() ? refdes2 : known2;
    std::string key1, key2;
    const int missing1 = xrf->findKey(name1 + gate1, key1), missing2 = xrf->findKey(name2 + gate2, key2);
    if (missing1 && (missing2 || !unusedGate(name1, gate1)))
        return missing1;
    if (missing2 && !unusedGate(name2, gate2))
        return missing2;
    const std::string pkgrefName = attributeKindName(akPKGREF);
    const std::string gateName = attributeKindName(akGATE);
    int result = 0;
    if (!missing1) {
        annotateTarget(top, key1, pkgrefName, refdes2, true);
        annotateTarget(top, key1, gateName, gate2, true);
    }
    if (defer) {
        if (!missing1)
            designData(top).swapRecords.push_back({key1, refdes2, gate2});
    } else {
        if (!missing2) {
            annotateTarget(top, key2, pkgrefName, refdes1, true);
            annotateTarget(top, key2, gateName, gate1, true);
        }
        if (!missing1)
            result = reassignEntry(*xrf, key1, refdes2, gate2);
        if (const int r = missing2 ? 0 : reassignEntry(*xrf, key2, refdes1, gate1); r && !result)
            result = r;
    }
    noteChange(top);
    return result;
}

int schematic::swapGatesBetweenParts(const std::string& refdes1, const std::string& pin1, const std::string& refdes2,
                                     const std::string& pin2) {
    xrfFile* xrf = rootXref(*this);
    if (!xrf)
        return docerr::noXrefFile;
    schematic& top = *root();
    const pkgdef* package1 = nullptr;
    const pkgdef* package2 = nullptr;
    std::string name1, type1, name2, type2;
    if (packageOf(top, *xrf, refdes1, package1, name1, type1) != 0 || !package1 ||
        packageOf(top, *xrf, refdes2, package2, name2, type2) != 0 || !package2)
        return docerr::pinsOfOneGate;
    std::string gate1, gate2, pinName;
    if (package1->mapPin(type1.c_str(), nullptr, pin1.c_str(), gate1, pinName) != 0 ||
        package2->mapPin(type2.c_str(), nullptr, pin2.c_str(), gate2, pinName) != 0)
        return docerr::pinsOfOneGate;
    if (!package1->gateNameUsed(gate2.c_str()) || !package2->gateNameUsed(gate1.c_str()))
        return docerr::pinsOfOneGate;
    return swapRefdes(refdes1, gate1, refdes2, gate2, false);
}

int schematic::commitSwapRecords() {
    schematic& top = *root();
    xrfFile* xrf = rootXref(top);
    if (!xrf)
        return docerr::noXrefFile;
    designDocumentData& data = designData(top);
    // A commit with nothing waiting changes nothing, and leaves the design unmodified.
    const bool waiting = !data.swapRecords.empty() || !data.newSwapTargets.empty();
    int result = 0;
    for (const swapRecord& record : data.swapRecords) {
        result = reassignEntry(*xrf, record.key, record.refdes, record.gate);
        if (result)
            break;
    }
    data.swapRecords.clear();
    for (auto& t : data.newSwapTargets)
        top.targets.append(t.release());
    data.newSwapTargets.clear();
    data.batchReplacedSwaps = false;
    if (waiting)
        noteChange(top);
    return result;
}

int schematic::beginBackAnnotation() {
    schematic& top = *root();
    if (!rootXref(top))
        return docerr::noXrefFile;
    designDocumentData& data = designData(top);
    int result = 0;
    // A batch left waiting that took committed swaps out of the design's list is committed, so
    // that the swaps replacing them are not lost with it; any other is dropped.
    if (!data.swapRecords.empty() || data.batchReplacedSwaps)
        result = commitSwapRecords();
    data.newSwapTargets.clear();
    data.batchReplacedSwaps = false;
    return result;
}

} // namespace capture
