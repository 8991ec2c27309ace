// The ECO set: its file, its lists, and the preparation before the ECOs are shown and applied.
#include "capture/eco/eco_set.h"
#include "capture/eco/eco_kinds.h"
#include "capture/zfile.h"

#include <algorithm>

namespace capture {
namespace {

bool isDeleteAttribute(int k) {
    return k == ecokind::delAttrFromComp || k == ecokind::delAttrFromNet;
}
bool isRename(int k) {
    return k == ecokind::refRename || k == ecokind::netRename;
}
bool isDeletion(int k) {
    return k == ecokind::delComp || k == ecokind::delPinFromNet;
}
bool isValueChange(int k) {
    return k == ecokind::changeCompAttrVal || k == ecokind::changeNetAttrVal || k == ecokind::footprintChange;
}
// A range test, so it depends on the addition kinds being numbered without a gap from addComp to
// addPinToNet.
bool isAddition(int k) {
    return k >= ecokind::addComp && k <= ecokind::addPinToNet;
}

// Removes the pointer only; the ECO itself belongs to ecoList_ or discardedList_.
void erasePointer(std::vector<ecoObj*>& list, const ecoObj* e) {
    list.erase(std::remove(list.begin(), list.end(), e), list.end());
}

} // namespace

frsimECO::~frsimECO() {
    closeFile();
}

int frsimECO::openFile(const std::string& path, const char* mode) {
    // The earlier file goes first, so after a failed open file_ is null rather than still the old
    // file.
    closeFile();
    int error = 0;
    auto* f = new zfile(path, mode, &error);
    if (f->getState() == 2 || error) {
        delete f;
        return ecoerr::cannotOpen;
    }
    file_ = f;
    sharedFile_ = false;
    return 0;
}

void frsimECO::shareFile(zfile* file) {
    closeFile();
    file_ = file;
    // Marks the file as the caller's: closeFile() then only forgets the pointer and neither closes
    // nor deletes it.
    sharedFile_ = true;
}

int frsimECO::closeFile() {
    if (!file_)
        return 0;
    int r = 0;
    if (!sharedFile_) {
        r = file_->close();
        delete file_;
    }
    file_ = nullptr;
    return r;
}

int frsimECO::countChanges() const {
    return static_cast<int>(std::count_if(ecoList_.begin(), ecoList_.end(), [](const auto& e) {
        return e->kind() != ecokind::groupHeader && e->kind() != ecokind::synchronized;
    }));
}

// Ownership passes to the caller. The pointer leaves the manual, automatic and invalid lists
// first, so none of them is left pointing at an object the caller may destroy. Null means the ECO
// was not in ecoList_.
std::unique_ptr<ecoObj> frsimECO::detach(ecoObj* e) {
    erasePointer(manualList_, e);
    erasePointer(automaticList_, e);
    erasePointer(invalidList_, e);
    for (auto it = ecoList_.begin(); it != ecoList_.end(); ++it)
        if (it->get() == e) {
            auto owned = std::move(*it);
            ecoList_.erase(it);
            return owned;
        }
    return nullptr;
}

// Destroys the ECO and returns the iterator after it, so a loop can go on from the result.
frsimECO::ownedList::iterator frsimECO::removeEco(ownedList::iterator it) {
    ecoObj* e = it->get();
    erasePointer(manualList_, e);
    erasePointer(automaticList_, e);
    erasePointer(invalidList_, e);
    return ecoList_.erase(it);
}

void frsimECO::moveToDiscarded(ecoObj* e) {
    auto owned = detach(e);
    // A synchronized marker is not kept as a discarded change; it is destroyed when owned goes out
    // of scope.
    if (!owned || owned->kind() == ecokind::synchronized)
        return;
    discardedList_.push_back(std::move(owned));
}

void frsimECO::discardUpTo(uint32_t timeStamp) {
    // The matches are collected first, because moving one erases it from the list being walked.
    std::vector<ecoObj*> old;
    // Stamps are compared as signed numbers, so 0xFFFFFFFF counts as -1 and is older than 0.
    for (auto& e : ecoList_)
        if (static_cast<int32_t>(e->timeStamp()) <= static_cast<int32_t>(timeStamp))
            old.push_back(e.get());
    for (ecoObj* e : old)
        moveToDiscarded(e);
}

void frsimECO::discardItems(const std::vector<ecoObj*>& items) {
    for (ecoObj* e : items)
        moveToDiscarded(e);
}

// Appends clones to the present list. Only ecoList_ is copied, not the sorted or discarded lists,
// and an ECO whose clone() gives null is left out.
void frsimECO::copyFrom(const frsimECO& other) {
    for (const auto& e : other.ecoList_)
        if (auto c = e->clone())
            ecoList_.push_back(std::move(c));
}

int frsimECO::prepare() {
    // This must run while the list is still in its original sequence, because it looks only at
    // ECOs that come after a deletion; reorder() destroys that sequence.
    deactivateDependents();
    mergeAll();
    reorder();
    return 0;
}

void frsimECO::deactivateDependents() {
    for (auto s = ecoList_.begin(); s != ecoList_.end(); ++s) {
        ecoObj* d = s->get();
        if (!isDeletion(d->kind()))
            continue;
        const char* r = d->ref();
        const char* x = d->kind() == ecokind::delComp ? nullptr : d->net();
        // Taken for a component deletion, where x is null, and for a pin deletion that has no net
        // or is already inactive. Every later ECO naming the part as ref or ref2 goes inactive
        // too: after deleting U1, a rename of U1 to U2 is dropped from effect.
        if (!x || !*x || !d->active()) {
            d->setActive(0);
            if (!r || !*r)
                continue;
            for (auto e = std::next(s); e != ecoList_.end(); ++e) {
                const char* a = (*e)->ref();
                const char* b = (*e)->ref2();
                if ((a && *a && ecoNameCompare(a, r) == 0) || (b && *b && ecoNameCompare(b, r) == 0))
                    (*e)->setActive(0);
            }
            continue;
        }
        // An active pin deletion matters only if the same net name is added again later. Then the
        // deletion and all later ECOs on that name are deactivated; otherwise nothing changes.
        std::vector<ecoObj*> onNet;
        bool netAdded = false;
        for (auto e = std::next(s); e != ecoList_.end(); ++e) {
            const char* n = (*e)->net();
            if (n && *n && ecoNameCompare(n, x) == 0) {
                onNet.push_back(e->get());
                netAdded = netAdded || (*e)->kind() == ecokind::addNet;
            }
        }
        if (netAdded) {
            d->setActive(0);
            for (ecoObj* e : onNet)
                e->setActive(0);
        }
    }
}

int frsimECO::mergeAll() {
    // The first synchronized marker is the cut-off: ECOs from delComp up that are older than it
    // are removed, wherever they stand in the list.
    auto marker = std::find_if(ecoList_.begin(), ecoList_.end(),
                               [](const auto& e) { return e->kind() == ecokind::synchronized; });
    if (marker != ecoList_.end()) {
        const ecoObj* m = marker->get();
        for (auto it = ecoList_.begin(); it != ecoList_.end();)
            if ((*it)->kind() >= ecokind::delComp && (*it)->olderThan(*m))
                it = removeEco(it);
            else
                ++it;
    }
    int count = 0;
    for (auto it = ecoList_.begin(); it != ecoList_.end();) {
        // Any result but 0 counts as a merge; 3 also means that this ECO itself must go.
        int r = (*it)->mergeEarlier(this);
        count += r != 0 ? 1 : 0;
        // The merge may have removed ECOs before this one, never this one or those after it.
        if (r == 3)
            it = removeEco(it);
        else
            ++it;
    }
    for (auto& e : ecoList_)
        e->normalizePinList();
    return count;
}

// Each step moves one group and keeps the order inside it, so later steps end up outermost.
// Addition, rename, component deletion, footprint change becomes component deletion, rename,
// footprint change, addition. Kinds below 3 at the head of the list stay there.
void frsimECO::reorder() {
    auto front = [this] {
        return std::find_if(ecoList_.begin(), ecoList_.end(), [](const auto& e) { return e->kind() >= 3; });
    };
    auto toFront = [&](bool (*pick)(int)) {
        auto at = front();
        ownedList picked;
        for (auto it = at; it != ecoList_.end();) {
            // Taken before the splice, after which it would lead on through picked instead of
            // ecoList_.
            auto next = std::next(it);
            if (pick((*it)->kind()))
                picked.splice(picked.end(), ecoList_, it);
            it = next;
        }
        // The front is looked up again, since the element found before may itself have moved into
        // picked.
        ecoList_.splice(front(), picked);
    };
    auto toEnd = [&](bool (*pick)(int)) {
        ownedList picked;
        for (auto it = ecoList_.begin(); it != ecoList_.end();) {
            auto next = std::next(it);
            if (pick((*it)->kind()))
                picked.splice(picked.end(), ecoList_, it);
            it = next;
        }
        ecoList_.splice(ecoList_.end(), picked);
    };
    toFront(isDeleteAttribute);
    toEnd(isRename);
    toFront(isDeletion);
    toEnd(isValueChange);
    // The additions stay where they are if the list already ends with one.
    if (ecoList_.empty() || !isAddition(ecoList_.back()->kind()))
        toEnd(isAddition);
}

} // namespace capture
