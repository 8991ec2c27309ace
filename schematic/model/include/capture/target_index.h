#pragma once
// What a design's two target lists (`targets`, `pendingTargets`) hold, looked up rather than
// walked: how many nodes of each list hold an attribute, and the target attributes of each target
// path (ignoring case). Handing a page's targets to the design asks both for every value the
// page's items show, so a walk would cost the whole lists once per value.
//
// The index stands for the lists as they were when it was built or last told of a change; the
// lists' change counts and the target paths' change count tell whether it still does. The
// design's own operations that change the lists tell it what they did, so that handing in page
// after page builds it once.

#include "capture/attribute.h"
#include "capture/target_attr.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace capture {

class list2p;

class targetListIndex {
public:
    // True when the index stands for these two lists as they are now.
    bool describes(const list2p& targets, const list2p& pending) const;
    void rebuild(const list2p& targets, const list2p& pending);
    // After the caller changed the lists as it then reports (listed, unlisted): the index
    // stands for them again.
    void settle(const list2p& targets, const list2p& pending);

    // A node holding the attribute was added to one of the lists, or `count` nodes left it.
    void listed(attribute* a, bool inPending);
    void unlisted(const attribute* a, bool inPending, int count);

    int nodesInTargets(const attribute* a) const;
    int nodesInPending(const attribute* a) const;
    // Every target attribute either list holds with the path of `t`, ignoring case (t itself
    // among them when listed); superseded ones too.
    const std::vector<attribute*>* samePath(const targetAttr& t) const;

private:
    struct nodes {
        int inTargets = 0;
        int inPending = 0;
    };
    static std::string pathKey(const targetAttr& t);

    uint64_t targetsChanges_ = 0, pendingChanges_ = 0, pathChanges_ = 0;
    bool built_ = false;
    std::unordered_map<const attribute*, nodes> nodes_;
    std::unordered_map<std::string, std::vector<attribute*>> byPath_;
};

// The target attributes of one list that name an item on a page of one instance (their path
// begins with the instance's prefix and then names the page), by page number, in list order: a
// page shown asks for its own instead of walking the list (`schematic::applyTargetsToPage`).
// The list's and the paths' change counts tell whether the groups still stand for the list.
class targetPageGroups {
public:
    bool describes(const list2p& targets, const std::string& prefix) const;
    void rebuild(const list2p& targets, const std::string& prefix);
    // The targets of the page, in list order; null when there is none.
    const std::vector<targetAttr*>* onPage(int32_t page) const;

    // Applying a list leaves the cursor of each of its targets (but consumed ones) at the start
    // of its path. `cursorsAtStart` tells whether that still holds: no target of the process
    // moved its cursor since the list's cursors were last put back (`cursorsPutBack`, with the
    // move count that stood then) and the list is the same (a rebuild forgets it).
    bool cursorsAtStart() const { return cursorsBackAt_ == targetAttr::cursorMoves(); }
    void cursorsPutBack(uint64_t moves) { cursorsBackAt_ = moves; }

private:
    bool built_ = false;
    uint64_t changes_ = 0, pathChanges_ = 0;
    uint64_t cursorsBackAt_ = ~uint64_t{0};
    std::string prefix_;
    std::unordered_map<int64_t, std::vector<targetAttr*>> byPage_;
};

} // namespace capture
