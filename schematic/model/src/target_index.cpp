/*
 * Builds lookup tables over lists of target attributes, to find targets by path or by page without
 * walking the lists. A table remembers the change counters it was built from; when describes
 * returns false, rebuild has to run before the table is used. The path index can also follow the
 * lists step by step through listed and unlisted, with settle recording the new counters. Both
 * tables hold raw pointers and free nothing.
 */
#include "capture/target_index.h"

#include "capture/list2p.h"
#include "platform/text.h"

#include <vector>

namespace capture {

bool targetListIndex::describes(const list2p& targets, const list2p& pending) const {
    return built_ && targets.changes == targetsChanges_ && pending.changes == pendingChanges_ &&
           targetAttr::pathChanges() == pathChanges_;
}

void targetListIndex::rebuild(const list2p& targets, const list2p& pending) {
    nodes_.clear();
    byPath_.clear();
    for (const list2p* l : {&targets, &pending})
        for (const list2pNode* n = l->head; n; n = n->next)
            listed(static_cast<attribute*>(n->item), l == &pending);
    built_ = true;
    settle(targets, pending);
}

void targetListIndex::settle(const list2p& targets, const list2p& pending) {
    targetsChanges_ = targets.changes;
    pendingChanges_ = pending.changes;
    pathChanges_ = targetAttr::pathChanges();
}

// Lowercasing makes paths that differ only in ASCII case share one key.
std::string targetListIndex::pathKey(const targetAttr& t) {
    std::string key = t.targetPath();
    for (char& c : key)
        c = platform::asciiLower(c);
    return key;
}

// An attribute can have several nodes in the lists, hence the counts. It enters byPath_ once, with
// its first node in either list, so samePath doesn't return it twice.
void targetListIndex::listed(attribute* a, bool inPending) {
    nodes& n = nodes_[a];
    if (n.inTargets == 0 && n.inPending == 0 && a->isTargetAttr())
        byPath_[pathKey(*static_cast<targetAttr*>(a))].push_back(a);
    ++(inPending ? n.inPending : n.inTargets);
}

void targetListIndex::unlisted(const attribute* a, bool inPending, int count) {
    const auto found = nodes_.find(a);
    if (found == nodes_.end() || count <= 0)
        return;
    int& held = inPending ? found->second.inPending : found->second.inTargets;
    // Stops at 0, so removing 3 nodes when 2 are held leaves 0 and not -1.
    held = held > count ? held - count : 0;
    if (found->second.inTargets > 0 || found->second.inPending > 0)
        return;
    // Held by neither list: the attribute leaves the index (it may be freed from now on).
    nodes_.erase(found);
    if (!a->isTargetAttr())
        return;
    // The key is computed afresh, so the path must still be the one the attribute was listed
    // under.
    const auto same = byPath_.find(pathKey(*static_cast<const targetAttr*>(a)));
    if (same == byPath_.end())
        return;
    std::erase(same->second, a);
    if (same->second.empty())
        byPath_.erase(same);
}

int targetListIndex::nodesInTargets(const attribute* a) const {
    const auto found = nodes_.find(a);
    return found == nodes_.end() ? 0 : found->second.inTargets;
}

int targetListIndex::nodesInPending(const attribute* a) const {
    const auto found = nodes_.find(a);
    return found == nodes_.end() ? 0 : found->second.inPending;
}

// The pointer leads into the table itself, so it must not be kept across a rebuild or an unlisted
// call. Null means that no listed target has this path.
const std::vector<attribute*>* targetListIndex::samePath(const targetAttr& t) const {
    const auto found = byPath_.find(pathKey(t));
    return found == byPath_.end() ? nullptr : &found->second;
}

bool targetPageGroups::describes(const list2p& targets, const std::string& prefix) const {
    return built_ && targets.changes == changes_ && targetAttr::pathChanges() == pathChanges_ && prefix == prefix_;
}

void targetPageGroups::rebuild(const list2p& targets, const std::string& prefix) {
    byPage_.clear();
    for (const list2pNode* n = targets.head; n; n = n->next) {
        auto* a = static_cast<attribute*>(n->item);
        if (!a->isTargetAttr())
            continue;
        auto* t = static_cast<targetAttr*>(a);
        int64_t page = 0;
        // The page field starts where the prefix ends: with the prefix 0:"main"; the path
        // 0:"main";3;7: goes to page 3. A target whose field there is missing or not a number
        // joins no group.
        if (t->hasPrefix(prefix) && t->pageAt(prefix.size(), page) == 0)
            byPage_[page].push_back(t);
    }
    built_ = true;
    changes_ = targets.changes;
    pathChanges_ = targetAttr::pathChanges();
    prefix_ = prefix;
    // A target that joined the list may have its cursor anywhere.
    cursorsBackAt_ = ~uint64_t{0};
}

// Gives null for a page without targets, so callers never meet an empty group.
const std::vector<targetAttr*>* targetPageGroups::onPage(int32_t page) const {
    const auto found = byPage_.find(page);
    return found == byPage_.end() ? nullptr : &found->second;
}

} // namespace capture
