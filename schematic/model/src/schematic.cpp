/*
 * Holds the state of one schematic and the services that work across a hierarchy of them. An
 * instance points to its parent, and root() climbs to the design, where the modification marks,
 * simulation state, translators and released target values are kept. Target values pass from the
 * pending list to the target list or to the released map, and an optional index over the root's
 * two lists spares long scans. Symbol and package lookups start at the schematic itself, go up
 * through its parents and end at the global libraries.
 */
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
#include "capture/target_index.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

namespace capture {

schematic::schematic(schematic* parentSchematic)
    : parent(parentSchematic), modificationTime(static_cast<int64_t>(std::time(nullptr))) {}

schematic::~schematic() {
    // Pages go first, because an item's destructor releases an attribute list that can still hold
    // target values deleted further down.
    pages.clear();
    pageIndex.clear();
    // A pending value that a target list also holds is freed with that list. An instance's
    // targets are its root's, and so are the pending values it was handed that its root held:
    // only its own lines are its to free (its parent may be gone already).
    for (list2pNode* n = pendingTargets.head; n; n = n->next) {
        auto* a = static_cast<attribute*>(n->item);
        // A value in releasedTargets is owned by that map, which is cleared below, so deleting it
        // here as well would free it twice.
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

// Returns the cached index while it still describes both lists. When it is out of step it is
// rebuilt if build is set; otherwise the caller gets null and must work on the lists alone.
targetListIndex* schematic::targetIndex(bool build) {
    if (targetIndex_ && targetIndex_->describes(targets, pendingTargets))
        return targetIndex_.get();
    if (!build)
        return nullptr;
    if (!targetIndex_)
        targetIndex_ = std::make_unique<targetListIndex>();
    targetIndex_->rebuild(targets, pendingTargets);
    return targetIndex_.get();
}

void schematic::addPendingTargets(const std::vector<attribute*>& made) {
    if (made.empty())
        return;
    // The index covers the root's own lists, so an instance passes null and has its pending list
    // scanned instead. One index serves the whole batch.
    targetListIndex* index = root() == this ? targetIndex(true) : nullptr;
    for (attribute* a : made)
        addPendingTargetTo(a, index);
}

void schematic::addPendingTargetTo(attribute* a, targetListIndex* index) {
    if (!a)
        return;
    // An instance that is handed a value the design already holds notes it here, so that its
    // destructor leaves the value to the design.
    if (schematic* design = root();
        design != this && (design->targets.contains(a) || design->pendingTargets.contains(a) ||
                           design->releasedTargets.count(a)))
        rootsPendingValues.push_back(a);
    auto* added = a->isTargetAttr() ? static_cast<targetAttr*>(a) : nullptr;
    // The list and the index change together; an append without the index update would leave the
    // counts read below wrong.
    const auto append = [&] {
        pendingTargets.append(a);
        if (index) {
            index->listed(a, true);
            index->settle(targets, pendingTargets);
        }
    };
    // The flag tells whether a design already holds the value. A value seen for the first time
    // supersedes its older rivals and is then listed and flagged. One already held is only listed
    // again if the pending list lacks it.
    if (!(a->flags & targetflag::heldByDesign)) {
        bool present = false;
        // An older pending value of the same target and name is superseded.
        const auto supersedeRival = [&](attribute* other) {
            auto* t = other->isTargetAttr() ? static_cast<targetAttr*>(other) : nullptr;
            if (t && t->superseded)
                return;
            // The value itself is only noted as present, never superseded by itself. A rival is
            // marked but stays in the list, which still has to free it.
            if (other == a)
                present = true;
            else if (t && added && t->sameTargetAndName(*added))
                t->markSuperseded();
        };
        if (!index) {
            for (list2pNode* n = pendingTargets.head; n; n = n->next)
                supersedeRival(static_cast<attribute*>(n->item));
        } else {
            if (index->nodesInPending(a) > 0)
                supersedeRival(a);
            // The index groups values by path only, so supersedeRival still compares the name, and
            // values that are not pending are passed over.
            if (const std::vector<attribute*>* same = added ? index->samePath(*added) : nullptr)
                for (attribute* other : *same)
                    if (other != a && index->nodesInPending(other) > 0)
                        supersedeRival(other);
        }
        if (!present) {
            append();
            a->flags |= targetflag::heldByDesign;
        }
    } else if (index ? index->nodesInPending(a) == 0 : !pendingTargets.contains(a)) {
        append();
    }
    stateBits |= stateHeaderChanged;
    viewFilesStale = 1;
}

// Takes a value out of the lists of this schematic and of the root, and hands its ownership to the
// root's released map. It stays alive there, so pointers to it remain good and keepTargetsCurrent
// can bring it back.
void schematic::releaseTarget(attribute* a) {
    if (!a)
        return;
    schematic* top = root();
    targetListIndex* index = top->targetIndex(false);
    // When this schematic is the root, the second pass finds what the first left. Only the root's
    // removals are reported to the index, which knows no other lists.
    for (schematic* s : {this, top}) {
        const int fromTargets = s->targets.remove(a) ? 1 : 0;
        const int fromPending = s->pendingTargets.remove(a) ? 1 : 0;
        if (index && s == top) {
            index->unlisted(a, false, fromTargets);
            index->unlisted(a, true, fromPending);
        }
    }
    if (index)
        index->settle(top->targets, top->pendingTargets);
    a->flags |= targetflag::heldByDesign;
    // try_emplace builds no second owner when the value is already in the map.
    top->releasedTargets.try_emplace(a, a);
}

bool schematic::isReleasedTarget(const attribute* a) const {
    return root()->releasedTargets.count(a) != 0;
}

// Makes the shown values the ones the design holds. A released value returns to the target list,
// except for a board pin swap, and every other current value of the same target and name is
// released. Values that are not target attributes, not held by a design, superseded or in no list
// are skipped.
void schematic::keepTargetsCurrent(const std::vector<attribute*>& shown) {
    if (shown.empty())
        return;
    schematic* top = root();
    targetListIndex& index = *top->targetIndex(true);
    const auto nodes = [&](const attribute* a) { return index.nodesInTargets(a) + index.nodesInPending(a); };
    for (attribute* a : shown) {
        if (!a || !a->isTargetAttr() || !(a->flags & targetflag::heldByDesign) ||
            static_cast<targetAttr*>(a)->superseded)
            continue;
        const auto& current = *static_cast<targetAttr*>(a);
        bool cameBack = false;
        if (const auto released = top->releasedTargets.find(a); released != top->releasedTargets.end()) {
            if (isBoardPinSwap(*a))
                continue;
            // The map must give up ownership before the entry is erased, or erasing it would
            // delete the value that is about to be listed.
            released->second.release();
            top->releasedTargets.erase(released);
            top->targets.append(a);
            index.listed(a, false);
            index.settle(top->targets, top->pendingTargets);
            cameBack = true;
        } else if (nodes(a) == 0) {
            continue;
        }
        // Every other value of the target and name, once for each node that holds it.
        std::vector<attribute*> rivals;
        // Rivals are collected before any is released, because releaseTarget updates the index
        // that this vector came from.
        if (const std::vector<attribute*>* same = index.samePath(current))
            for (attribute* other : *same) {
                const auto& t = *static_cast<targetAttr*>(other);
                if (other != a && !t.superseded && t.sameTargetAndName(current))
                    rivals.insert(rivals.end(), static_cast<size_t>(nodes(other)), other);
            }
        // Each release keeps the index current (releaseTarget).
        for (attribute* other : rivals)
            releaseTarget(other);
        if (cameBack || !rivals.empty()) {
            top->stateBits |= stateHeaderChanged;
            top->viewFilesStale = 1;
        }
    }
}

// Counts the change on this schematic but sets the marks on the root. Simulation results become
// out of date unless there are none. With timeFlag 0 the netlist mark and the time stay as they
// are, though only when the call is made on the root itself.
void schematic::markModified(int timeFlag) {
    ++changes;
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

// Puts back the four fields taken by getStateRecord. The changed, headerModified and indexModified
// marks are not part of the record and keep their current values.
void schematic::setStateRecord(const schematicStateRecord& record) {
    modifiedSinceNetlist = record.modifiedSinceNetlist;
    stateBits = record.stateBits;
    viewFilesStale = record.viewFilesStale;
    modificationTime = record.modificationTime;
}

// Unlike markModified, this leaves the simulation state and the change count alone.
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
    // A schematic that is its own parent counts as a root; without that test the climb would never
    // end.
    while (s->parent && s->parent != s)
        s = s->parent;
    return s;
}

bool schematic::hasBiasResults() const {
    return root()->simResultState == simResultsProduced;
}

// Results are known of but not loaded: the state is not found or located, and an output file name
// is recorded.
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
    // The text is kept in the object, so the returned pointer is good until the next call. A file
    // a.sch with path /U1 gives "a.sch" /U1, quotes included.
    locationText_ = "\"" + filePath + "\" " + instancePath;
    return locationText_.c_str();
}

// The first match wins: own libraries, then each parent's, then the global symbol libraries, then
// the markers. A local definition therefore hides a global one of the same name.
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

// The order of appending is the order of search, nearest schematic first and the global manager
// last.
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

// Letters are case-sensitive, and one that is not listed gives none.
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

// Names match without regard to case. The pointer leads into the stored string, so it does not
// outlast a change of that value.
const char* schematic::attributeValue(const char* name) const {
    for (const auto& [key, value] : attributes)
        if (name && strcasecmp(key.c_str(), name) == 0)
            return value.c_str();
    return nullptr;
}

// An existing entry keeps the spelling of its name: setting "impl" over "IMPL" changes only the
// value. A null value is stored as empty text, and the name must not be null.
void schematic::setAttributeValue(const char* name, const char* value) {
    for (auto& [key, current] : attributes) {
        if (strcasecmp(key.c_str(), name) == 0) {
            current = value ? value : "";
            return;
        }
    }
    attributes.emplace_back(name, value ? value : "");
}

// Translators are read from the root, whereas attributeValue looks only at this schematic.
const char* schematic::translatorValue(const char* name) const {
    for (const auto& [key, value] : root()->translators)
        if (name && strcasecmp(key.c_str(), name) == 0)
            return value.c_str();
    return nullptr;
}

} // namespace capture
