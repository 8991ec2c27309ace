// The target attributes of a design: values that differ between the instances of one file
// (reference designators, packaging, swapped pins, per-instance attribute values), stored as
// attributes that name their target item by a path from the root. The root owns the committed
// ones of the whole hierarchy; an instance sees the subset that matches its path, and values
// made while an instance is edited wait in its pending list until a save commits them.
#include "capture/attribute.h"
#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/rev_record.h"
#include "capture/schematic.h"
#include "capture/target_attr.h"
#include "capture/target_index.h"
#include "capture/zpath.h"

#include <strings.h>

namespace capture {

namespace {

targetAttr* asTarget(void* item) {
    auto* a = static_cast<attribute*>(item);
    return a && a->isTargetAttr() ? static_cast<targetAttr*>(a) : nullptr;
}

bool isSuperseded(const attribute* a) {
    return a->isTargetAttr() && static_cast<const targetAttr*>(a)->superseded != 0;
}

// The kind of a predefined attribute, or -1.
int kindOf(const attribute* a) {
    int32_t kind = -1;
    return a->getKind(&kind) ? kind : -1;
}

// Gives the design's live target attribute for TARGET that MATCHES the value, or adds the one
// MAKE builds, held by the design; marks the design changed.
template <class Match, class Make>
int setDesignTarget(schematic& sch, const char* target, const char* value, Match matches, Make make) {
    targetAttr* found = nullptr;
    for (list2p* l : {&sch.pendingTargets, &sch.targets})
        for (list2pNode* n = l->head; n && !found; n = n->next)
            if (targetAttr* t = asTarget(n->item);
                t && !isSuperseded(t) && t->isForTarget(target ? target : "") && matches(*t))
                found = t;
    if (found) {
        found->setValue(value);
    } else {
        targetAttr* made = make();
        made->flags |= targetflag::heldByDesign;
        sch.targets.append(made);
    }
    sch.markModified(1);
    sch.markHeaderChanged();
    return 0;
}

// Notes in the packaging record that packaging was undone.
void markPackagingUndone(schematic& sch) {
    schematic* root = sch.root();
    if (revRecord* record = root->revisions.find('p', nullptr)) {
        record->setTime(0);
        record->number = docerr::packagingUndone;
    } else {
        root->revisions.add(
            std::make_unique<revRecord>(0, nullptr, 'p', docerr::packagingUndone, nullptr, 0));
    }
}

// Lets go of the design's values that the tests pick: the uncommitted ones `pending` picks (one
// that is committed too is the committed list's to decide), then the committed ones `committed`
// picks, each of these marking the design changed; the packaging record says packaging was undone.
template <class Pending, class Committed>
void releaseValues(schematic& sch, Pending pending, Committed committed) {
    for (list2pNode* n = sch.pendingTargets.head; n;) {
        list2pNode* next = n->next;
        auto* a = static_cast<attribute*>(n->item);
        if (!sch.targets.contains(a) && pending(a))
            sch.releaseTarget(a);
        n = next;
    }
    for (list2pNode* n = sch.targets.head; n;) {
        list2pNode* next = n->next;
        auto* a = static_cast<attribute*>(n->item);
        if (committed(a)) {
            sch.releaseTarget(a);
            sch.markModified(1);
            sch.markHeaderChanged();
        }
        n = next;
    }
    markPackagingUndone(sch);
}

// Moves the page number of a target below the prefix by delta when it lies in the range.
void renumberTargetPage(targetAttr& t, const std::string& prefix, int firstPage, int lastPage, int delta) {
    if (!t.matchPrefix(prefix))
        return;
    for (int v = firstPage; v <= lastPage; ++v) {
        if (t.pageAtCursorEquals(v, nullptr)) {
            t.replaceField(std::to_string(v + delta));
            break;
        }
    }
    t.ascend(true);
}

} // namespace

std::string schematic::instancePathText() const {
    if (instanceKey.empty())
        return {};
    // The key names the instance from the root: the root's own quoted field leads it, and a
    // target path starts below the root, so that field is dropped.
    std::string text = instanceKey;
    if (!text.empty() && text[0] == '"') {
        const size_t close = text.find('"', 1);
        if (close != std::string::npos) {
            text.erase(0, close + 1);
            if (!text.empty() && text[0] == ';')
                text.erase(0, 1);
        }
    }
    appendQuotedField(text, filePath, true);
    return text;
}

void schematic::setInstancePath(const hierPath& path, const char* key) {
    if (!hierarchy.equals(&path))
        hierarchy.assign(&path);
    if (key) {
        instanceKey = key;
        instancePath = instancePathText();
    }
}

void schematic::setHierarchySeparator() {
    if (!hierarchy.empty())
        hierarchy.setLastSeparator(isXilinxImplementation() ? '/' : '.');
}

int schematic::targetsMatching(const std::string& text, list2p& out) const {
    for (const list2pNode* n = targets.head; n; n = n->next)
        if (targetAttr* t = asTarget(n->item); t && t->matchPrefix(text)) {
            t->ascend(true);
            out.append(t);
        }
    return out.count();
}

int schematic::rebuildTargetSubset(const list2p& from) {
    targets.clear();
    const std::string prefix = instancePathText();
    for (const list2pNode* n = from.head; n; n = n->next)
        if (targetAttr* t = asTarget(n->item); t && t->matchPrefix(prefix)) {
            t->ascend(true);
            targets.append(t);
        }
    return 0;
}

int schematic::applyTargetsToPage(page& pg) {
    for (auto* groups : {&targetPages_, &pendingTargetPages_})
        if (!*groups)
            *groups = std::make_unique<targetPageGroups>();
    pg.applyTargetAttributes(targets, targetPages_.get());
    return pg.applyTargetAttributes(pendingTargets, pendingTargetPages_.get());
}

int schematic::setInstanceEditMode(int on) {
    on = on ? 1 : 0;
    if (on == instanceEdit)
        return pageCount();
    int last = 0;
    for (auto& entry : pageIndex) {
        page* pg = entry->loaded();
        if (!pg)
            continue;
        last = on ? applyTargetsToPage(*pg) : pg->dropInstanceTargets();
    }
    instanceEdit = on;
    return last;
}

int schematic::commitPendingTargets() {
    if (parent) {
        schematic* owner = parent;
        for (list2pNode* n = pendingTargets.head; n; n = n->next) {
            auto* a = static_cast<attribute*>(n->item);
            if (targets.contains(a) || isSuperseded(a) || isReleasedTarget(a))
                continue;
            owner->targets.append(a);
            targets.append(a);
        }
        owner->markHeaderChanged();
    } else {
        for (list2pNode* n = pendingTargets.head; n; n = n->next) {
            auto* a = static_cast<attribute*>(n->item);
            if (targets.contains(a)) {
                if (isSuperseded(a))
                    targets.remove(a);
            } else if (!isSuperseded(a) && !isReleasedTarget(a)) {
                targets.append(a);
                a->flags |= targetflag::heldByDesign;
            }
        }
        markHeaderChanged();
    }
    // Superseded attributes that no target list took leave the design with the list.
    std::vector<attribute*> dropped;
    for (list2pNode* n = pendingTargets.head; n; n = n->next) {
        auto* a = static_cast<attribute*>(n->item);
        if (!targets.contains(a) && (!parent || !parent->targets.contains(a)))
            dropped.push_back(a);
    }
    pendingTargets.clear();
    rootsPendingValues.clear();
    for (attribute* a : dropped)
        releaseTarget(a);
    return 0;
}

int schematic::setTargetByKind(const char* target, int kind, const char* value) {
    return setDesignTarget(
        *this, target, value, [kind](const targetAttr& t) { return kindOf(&t) == kind; },
        [&] { return new targetAttr(target, kind, value); });
}

int schematic::setTargetByName(const char* target, const char* name, const char* value) {
    return setDesignTarget(
        *this, target, value,
        [name](const targetAttr& t) { return strcasecmp(t.name(), name ? name : "") == 0; },
        [&] { return new targetAttr(target, name, value); });
}

int schematic::removePackagingTargets() {
    const auto isPackagingValue = [](const attribute* a) {
        const int kind = kindOf(a);
        return (a->flags & targetorigin::fromPackaging) &&
               (kind == akPKGREF || kind == akPKGTYPE || kind == akGATE);
    };
    releaseValues(*this, isPackagingValue, isPackagingValue);
    return 0;
}

int schematic::removeTargets(int mode, pageStore* pg) {
    if (mode == 0)
        return 0;
    if (pg)
        pg->dropInstanceTargets();
    const uint32_t kept = mode == 1 ? targetorigin::fromBackAnnotation : 0;
    const auto goes = [kept](const attribute* a) { return (a->flags & kept) == 0; };
    // An uncommitted value goes as a committed one would, so that the save after the command
    // does not commit what was taken away; a superseded one goes whatever the mode.
    releaseValues(*this, [&](const attribute* a) { return goes(a) || isSuperseded(a); }, goes);
    return 0;
}

void schematic::targetsClosing() {
    for (list2pNode* n = targets.head; n; n = n->next)
        if (targetAttr* t = asTarget(n->item))
            t->ascend(false);
    for (list2pNode* n = pendingTargets.head; n; n = n->next)
        if (targetAttr* t = asTarget(n->item); t && !(t->flags & targetflag::heldByDesign))
            t->ascend(false);
}

void schematic::movePageTargets(int firstPage, int lastPage, int delta) {
    schematic* root_ = root();
    for (list2p* l : {&root_->targets, &pendingTargets}) {
        for (list2pNode* n = l->head; n; n = n->next) {
            targetAttr* t = asTarget(n->item);
            if (!t)
                continue;
            renumberTargetPage(*t, instancePath, firstPage, lastPage, delta);
        }
    }
}

} // namespace capture
