// How each kind folds into the earlier ECOs of a set: chained renames collapse, repeated value
// changes keep the last value, changes of added objects are taken into the addition.
#include "capture/eco/eco_kinds.h"
#include "capture/eco/eco_set.h"

namespace capture {
namespace {

// Walks the ECOs before self that are older than it. The visitor answers whether it removed the
// ECO (the walk then goes on with the one that followed).
template <class Visit> void forEachEarlier(frsimECO& set, const ecoObj* self, Visit visit) {
    auto& list = set.ecoList();
    // Stops at self by address, so time stamps do not decide where the walk ends. A visitor that
    // removes an ECO must assign removeEco's result to the iterator before it returns true, or the
    // walk would go on from an erased element.
    for (auto it = list.begin(); it != list.end() && it->get() != self;) {
        ecoObj* e = it->get();
        if (!e->olderThan(*self)) {
            ++it;
            continue;
        }
        if (visit(e, it))
            continue;
        ++it;
    }
}

bool same(const char* a, const char* b) {
    // Two null names count as the same, while null and "" do not. Visitors that compare names
    // which may both be null therefore test for null first.
    return ecoNameCompare(a, b) == 0;
}

// A rename's fold: the chain start remembered, the earlier ECO removed.
struct renameChain {
    std::string start;
    bool found = false;
};

} // namespace

// Returns 0 if nothing was folded, 2 if earlier ECOs were removed or renamed, and 3 if the rename
// has no effect of its own left; 3 is never lowered to 2. With A to B earlier and this one B to C,
// the earlier one goes and this becomes A to C with result 2. If this one is B to A, the chain
// ends where it began and the result is 3.
int refRenameECO::mergeEarlier(frsimECO* set) {
    if (!set || !active_)
        return 0;
    if (same(ref(), ref2()))
        return 3;
    int result = 0;
    renameChain chain;
    const std::string oldName = ref() ? ref() : "";
    const std::string newName = ref2() ? ref2() : "";
    const auto pass = static_cast<int32_t>(timeStamp_);
    forEachEarlier(*set, this, [&](ecoObj* e, auto& it) {
        if (e->kind() == ecokind::refRename) {
            if (!same(e->ref2(), oldName.c_str()))
                return false;
            // The start is copied before removeEco, because the text belongs to the ECO being
            // removed.
            chain.start = e->ref() ? e->ref() : "";
            chain.found = true;
            it = set->removeEco(it);
            if (result != 3)
                result = 2;
            return true;
        }
        // Skips kinds numbered up to refRename, so this test depends on the numeric order of the
        // ecokind values.
        if (e->kind() <= ecokind::refRename || !same(e->ref(), oldName.c_str()))
            return false;
        // An earlier ECO on the old name now speaks of the new one and takes this rename's time
        // stamp. An added component B simply becomes an added C, which is why that case gives 3.
        e->setRef(newName.c_str(), pass);
        e->setTimeStamp(timeStamp_);
        if (e->kind() == ecokind::addComp) {
            result = 3;
        } else {
            e->renameRefInPinList(oldName.c_str(), newName.c_str(), pass);
            if (result != 3)
                result = 2;
        }
        return false;
    });
    if (chain.found) {
        if (same(newName.c_str(), chain.start.c_str()))
            result = 3;
        // Done after the walk, once it is known whether an earlier rename was absorbed, and also
        // when the result is 3.
        setRef(chain.start.c_str(), pass);
    }
    return result;
}

// Removes every older ECO in front whose ref is the deleted component, whatever its kind. An
// earlier rename into that name goes too, and the deletion then has to use the name before it: A
// to B followed by deleting B becomes deleting A.
int delCompECO::mergeEarlier(frsimECO* set) {
    if (!set || !active_)
        return 0;
    int result = 0;
    std::string oldName;
    bool renamed = false;
    const std::string r = ref() ? ref() : "";
    forEachEarlier(*set, this, [&](ecoObj* e, auto& it) {
        if (e->kind() == ecokind::refRename && same(e->ref2(), r.c_str())) {
            oldName = e->ref() ? e->ref() : "";
            renamed = true;
        } else if (!(e->ref() && same(e->ref(), r.c_str()))) {
            return false;
        }
        it = set->removeEco(it);
        result = 2;
        return true;
    });
    // Waits until the walk is over, as the ECOs in the list are matched by the name after the
    // rename.
    if (renamed)
        setRef(oldName.c_str(), 0);
    return result;
}

int footprintChangeECO::mergeEarlier(frsimECO* set) {
    if (!set || !active_)
        return 0;
    int result = 0;
    forEachEarlier(*set, this, [&](ecoObj* e, auto& it) {
        // A compChange passes this test too, since it has a ref and a footprint, but neither
        // branch below touches it.
        if (!e->ref() || !e->footprint() || !same(e->ref(), ref()))
            return false;
        if (e->kind() == ecokind::addComp) {
            // The addition takes the new footprint, so the change itself is no longer needed and
            // the result is 3.
            e->setFootprint(footprint());
            e->setTimeStamp(timeStamp_);
            result = 3;
        } else if (e->kind() == ecokind::footprintChange) {
            it = set->removeEco(it);
            result = 2;
            return true;
        }
        return false;
    });
    return result;
}

namespace {

// Deletion of an attribute: earlier ECOs of the same owner and name go.
int dropSameAttribute(frsimECO& set, const ecoObj* self, const char* owner, bool byNet) {
    int result = 0;
    forEachEarlier(set, self, [&](ecoObj* e, auto& it) {
        const char* o = byNet ? e->net() : e->ref();
        // The kind is not tested, so additions, value changes and deletions of the attribute all
        // go. The null tests matter because same() would treat two missing names as equal.
        if (!o || !e->attrName() || !same(o, owner) || !same(e->attrName(), self->attrName()))
            return false;
        it = set.removeEco(it);
        result = 2;
        return true;
    });
    return result;
}

// A value change: an earlier change of the same attribute goes, an earlier addition takes the
// value.
int foldValueChange(frsimECO& set, ecoObj* self, const char* owner, bool byNet, int changeKind, int addKind) {
    int result = 0;
    forEachEarlier(set, self, [&](ecoObj* e, auto& it) {
        const char* o = byNet ? e->net() : e->ref();
        if (!o || !e->attrName() || !same(o, owner) || !same(e->attrName(), self->attrName()))
            return false;
        if (e->kind() == changeKind) {
            it = set.removeEco(it);
            result = 2;
            return true;
        }
        if (e->kind() == addKind) {
            // If R1 was added VALUE=1K and is now changed to 2K, the addition becomes VALUE=2K and
            // the result is 3. An earlier deletion of the attribute also gets this far but is left
            // alone.
            e->setAttrValue(self->attrValue());
            e->setTimeStamp(self->timeStamp());
            result = 3;
        }
        return false;
    });
    return result;
}

// Pin additions and removals: earlier ECOs of the same net take this pin list.
int sharePinList(frsimECO& set, const ecoObj* self) {
    // Nothing is removed or restamped here, so the visitor always returns false; 1 reports that at
    // least one earlier list was replaced.
    int result = 0;
    const char* x = self->net();
    forEachEarlier(set, self, [&](ecoObj* e, auto&) {
        if (!e->pinList())
            return false;
        // A netRename knows the net by two names, and either one counts as a match.
        bool match =
            e->kind() == ecokind::netRename ? same(e->net2(), x) || same(e->net(), x) : same(e->net(), x);
        if (match && self->pinList()) {
            e->setPinList(self->pinList());
            result = 1;
        }
        return false;
    });
    return result;
}

} // namespace

int delAttrFromCompECO::mergeEarlier(frsimECO* set) {
    // An inactive ECO, like a missing set, folds nothing and reports 0.
    return set && active_ ? dropSameAttribute(*set, this, ref(), false) : 0;
}

int changeCompAttrValECO::mergeEarlier(frsimECO* set) {
    return set && active_
               ? foldValueChange(*set, this, ref(), false, ecokind::changeCompAttrVal, ecokind::addAttrToComp)
               : 0;
}

int delAttrFromNetECO::mergeEarlier(frsimECO* set) {
    return set && active_ ? dropSameAttribute(*set, this, net(), true) : 0;
}

int changeNetAttrValECO::mergeEarlier(frsimECO* set) {
    return set && active_
               ? foldValueChange(*set, this, net(), true, ecokind::changeNetAttrVal, ecokind::addAttrToNet)
               : 0;
}

int addPinToNetECO::mergeEarlier(frsimECO* set) {
    return set && active_ ? sharePinList(*set, this) : 0;
}

int delPinFromNetECO::mergeEarlier(frsimECO* set) {
    return set && active_ ? sharePinList(*set, this) : 0;
}

// Works like the ref rename: N1 to N2 followed by N2 to N3 leaves N1 to N3 with result 2, and a
// chain that returns to its start gives 3.
int netRenameECO::mergeEarlier(frsimECO* set) {
    if (!set || !active_)
        return 0;
    if (same(net(), net2()))
        return 3;
    int result = 0;
    renameChain chain;
    const std::string oldName = net() ? net() : "";
    const std::string newName = net2() ? net2() : "";
    forEachEarlier(*set, this, [&](ecoObj* e, auto& it) {
        if (e->kind() == ecokind::netRename && same(e->net2(), oldName.c_str())) {
            chain.start = e->net() ? e->net() : "";
            chain.found = true;
            it = set->removeEco(it);
            if (result != 3)
                result = 2;
            return true;
        }
        // No kind is excluded here, so anything older that carries the old net name is moved to
        // the new one. Pin lists are not touched, as a net rename changes no refs.
        if (!same(e->net(), oldName.c_str()) || !e->net())
            return false;
        e->setNet(newName.c_str());
        e->setTimeStamp(timeStamp_);
        // An added net takes the new name directly, which makes the rename needless. Other kinds
        // raise the result only from 0, so a 3 found earlier stays.
        if (e->kind() == ecokind::addNet)
            result = 3;
        else if (result == 0)
            result = 2;
        return false;
    });
    if (chain.found) {
        if (same(newName.c_str(), chain.start.c_str()))
            result = 3;
        setNet(chain.start.c_str());
    }
    return result;
}

int addPinToNetECO::setRef(const char* name, int32_t passKey) {
    // The base setRef stores the name and ignores the key. A pin ECO must also rename the ref
    // inside its pin list, or the two would disagree.
    return setRefFollowingPins(name, passKey);
}

int delPinFromNetECO::setRef(const char* name, int32_t passKey) {
    return setRefFollowingPins(name, passKey);
}

} // namespace capture
