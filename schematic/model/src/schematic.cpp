#include "capture/schematic.h"

#include "capture/annotation.h"
#include "capture/attribute.h"
#include "capture/marker.h"
#include "capture/page_store.h"
#include "capture/part.h"
#include "capture/pkgdef.h"
#include "capture/port.h"
#include "capture/symdef.h"
#include "capture/target_attr.h"
#include "capture/unknown_symbol.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace capture {

schematic::schematic(schematic* parentSchematic)
    : parent(parentSchematic), modificationTime(static_cast<int64_t>(std::time(nullptr))) {}

schematic::~schematic() {
    pages.clear();
    pageIndex.clear();
    // A pending value that a target list also holds is freed with that list. An instance's
    // targets are its root's, and so are the pending values it was handed that its root held:
    // only its own lines are its to free (its parent may be gone already).
    for (list2pNode* n = pendingTargets.head; n; n = n->next) {
        auto* a = static_cast<attribute*>(n->item);
        if (!targets.contains(a) && !releasedTargets.count(a) &&
            std::find(rootsPendingValues.begin(), rootsPendingValues.end(), a) == rootsPendingValues.end())
            delete a;
    }
    pendingTargets.clear();
    rootsPendingValues.clear();
    if (!parent)
        for (list2pNode* n = targets.head; n; n = n->next)
            delete static_cast<attribute*>(n->item);
    targets.clear();
    for (list2pNode* n = ownTargets.head; n; n = n->next)
        delete static_cast<attribute*>(n->item);
    ownTargets.clear();
    releasedTargets.clear();
    documentData.reset();
    file.reset();
}

void schematic::addPendingTarget(attribute* a) {
    if (!a)
        return;
    if (schematic* design = root();
        design != this && (design->targets.contains(a) || design->pendingTargets.contains(a) ||
                           design->releasedTargets.count(a)))
        rootsPendingValues.push_back(a);
    auto* added = a->isTargetAttr() ? static_cast<targetAttr*>(a) : nullptr;
    if (!(a->flags & targetflag::heldByDesign)) {
        bool present = false;
        for (list2pNode* n = pendingTargets.head; n; n = n->next) {
            auto* other = static_cast<attribute*>(n->item);
            auto* t = other->isTargetAttr() ? static_cast<targetAttr*>(other) : nullptr;
            if (t && t->superseded)
                continue;
            if (other == a)
                present = true;
            else if (t && added && t->sameTargetAndName(*added))
                t->markSuperseded();
        }
        if (!present) {
            pendingTargets.append(a);
            a->flags |= targetflag::heldByDesign;
        }
    } else if (!pendingTargets.contains(a)) {
        pendingTargets.append(a);
    }
    stateBits |= stateHeaderChanged;
    viewFilesStale = 1;
}

void schematic::releaseTarget(attribute* a) {
    if (!a)
        return;
    schematic* top = root();
    for (schematic* s : {this, top}) {
        s->targets.remove(a);
        s->pendingTargets.remove(a);
    }
    a->flags |= targetflag::heldByDesign;
    top->releasedTargets.try_emplace(a, a);
}

bool schematic::isReleasedTarget(const attribute* a) const {
    return root()->releasedTargets.count(a) != 0;
}

void schematic::keepTargetCurrent(attribute* a) {
    if (!a || !a->isTargetAttr() || static_cast<targetAttr*>(a)->superseded)
        return;
    const auto& shown = *static_cast<targetAttr*>(a);
    schematic* top = root();
    bool cameBack = false;
    if (const auto released = top->releasedTargets.find(a); released != top->releasedTargets.end()) {
        if (isBoardPinSwap(*a))
            return;
        released->second.release();
        top->releasedTargets.erase(released);
        top->targets.append(a);
        cameBack = true;
    } else if (!top->targets.contains(a) && !top->pendingTargets.contains(a)) {
        return;
    }
    std::vector<attribute*> rivals;
    for (list2p* l : {&top->targets, &top->pendingTargets})
        for (list2pNode* n = l->head; n; n = n->next)
            if (auto* other = static_cast<attribute*>(n->item); other != a && other->isTargetAttr()) {
                const auto& t = *static_cast<targetAttr*>(other);
                if (!t.superseded && t.sameTargetAndName(shown))
                    rivals.push_back(other);
            }
    for (attribute* other : rivals)
        releaseTarget(other);
    if (cameBack || !rivals.empty()) {
        top->stateBits |= stateHeaderChanged;
        top->viewFilesStale = 1;
    }
}

void schematic::markModified(int timeFlag) {
    schematic* top = root();
    // A change reached through an instance always dates the design.
    if (top != this)
        timeFlag = 1;
    if (top->simResultState != simResultsNone)
        top->simResultState = simResultsOutOfDate;
    if (timeFlag) {
        top->modifiedSinceNetlist = 1;
        top->modificationTime = static_cast<int64_t>(std::time(nullptr));
    }
    top->viewFilesStale = 1;
    top->headerModified = 1;
    top->changed = 1;
}

schematicStateRecord schematic::getStateRecord() const {
    return {modifiedSinceNetlist, stateBits, viewFilesStale, modificationTime};
}

void schematic::setStateRecord(const schematicStateRecord& record) {
    modifiedSinceNetlist = record.modifiedSinceNetlist;
    stateBits = record.stateBits;
    viewFilesStale = record.viewFilesStale;
    modificationTime = record.modificationTime;
}

void schematic::markIndexModified() {
    schematic* top = root();
    top->modifiedSinceNetlist = 1;
    top->modificationTime = static_cast<int64_t>(std::time(nullptr));
    top->stateBits |= stateHeaderChanged;
    top->viewFilesStale = 1;
    top->indexModified = 1;
}

schematic* schematic::root() {
    schematic* s = this;
    while (s->parent && s->parent != s)
        s = s->parent;
    return s;
}

bool schematic::hasBiasResults() const {
    return root()->simResultState == simResultsProduced;
}

bool schematic::hasUnloadedResults() const {
    const schematic* top = root();
    return (top->simResultState == simResultsNotFound || top->simResultState == simResultsLocated) &&
           !top->simOutputFile.empty();
}

bool schematic::resultsOutOfDate() const {
    return root()->simResultState == simResultsOutOfDate;
}

const schematic* schematic::root() const {
    return const_cast<schematic*>(this)->root();
}

const char* schematic::instanceLocation() const {
    if (!parent)
        return nullptr;
    locationText_ = "\"" + filePath + "\" " + instancePath;
    return locationText_.c_str();
}

symdef* schematic::findSymbol(const char* name) const {
    for (const schematic* s = this; s; s = s->parent)
        if (symdef* def = s->symbolLibraries.findDefinition(name, false))
            return def;
    if (symdef* def = symbolLibraryManager().findDefinition(name, false))
        return def;
    if (symdef* def = markerLibraries().findDefinition(name, false))
        return def;
    // Parts whose library is missing are shown with a placeholder: the design opens whole,
    // and their pages keep their texts until the parts are replaced.
    if (name && strcasecmp(name, "UNKNOWN") == 0)
        return builtInUnknownSymbol();
    return nullptr;
}

void schematic::gatherPackageLibraries(liblist& out) const {
    for (const schematic* s = this; s; s = s->parent)
        s->packageLibraries.appendAllTo(out);
    packageLibraryManager().appendAllTo(out);
}

pkgdef* schematic::findPackage(const char* name, const symdef* fromSymbol) const {
    genericLibList chain;
    gatherPackageLibraries(chain);
    return chain.findPackageFor(fromSymbol, name);
}

itemKind itemKindForType(char typeLetter) {
    switch (typeLetter) {
    case 'a':
    case 'b':
    case 'k':
        return itemKind::annotation;
    case 'c':
    case 'd':
    case 'i':
    case 'm':
    case 'n':
    case 'p':
    case 'r':
    case 's':
        return itemKind::part;
    case 'e':
        return itemKind::marker;
    case 'g':
    case 'h':
    case 'o':
        return itemKind::port;
    case 'j':
    case 'v':
        return itemKind::viewPoint;
    default:
        return itemKind::none;
    }
}

const char* schematic::attributeValue(const char* name) const {
    for (const auto& [key, value] : attributes)
        if (name && strcasecmp(key.c_str(), name) == 0)
            return value.c_str();
    return nullptr;
}

void schematic::setAttributeValue(const char* name, const char* value) {
    for (auto& [key, current] : attributes) {
        if (strcasecmp(key.c_str(), name) == 0) {
            current = value ? value : "";
            return;
        }
    }
    attributes.emplace_back(name, value ? value : "");
}

const char* schematic::translatorValue(const char* name) const {
    for (const auto& [key, value] : root()->translators)
        if (name && strcasecmp(key.c_str(), name) == 0)
            return value.c_str();
    return nullptr;
}

} // namespace capture
