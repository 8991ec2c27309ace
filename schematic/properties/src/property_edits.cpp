/*
 * Applies property edits to the selected items of the current page as one transaction per call.
 * Each public edit function opens a propertyEdit, walks its items, asks for the version of each
 * that may be changed, alters that version and ends in commit(), which returns 1 when something
 * changed and 0 otherwise. Leaving early without commit() rolls the page back through the
 * destructor. Net labels and reference designators take their own routes, because the item has to
 * update more than an attribute. Values are tested against the file format before they are stored.
 */
#include "capture/properties/property_edits.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/copper.h"
#include "capture/display_layer.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/sch_selection.h"
#include "capture/editor/sch_state.h"
#include "capture/editor/wire_edits.h"
#include "capture/epart.h"
#include "capture/error_reporter.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/properties/property_records.h"
#include "capture/schematic.h"
#include "capture/segment.h"
#include "capture/string_table.h"
#include "capture/target_attr.h"

#include "platform/text.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace capture {

namespace {

const resString propertyStrings[] = {
    {propmsg::multipleValues, "<multiple values>"},
    {propmsg::noAddInInstance, "Attribute may be not added while editing an instance"},
    {propmsg::onlyAnnotatedChange, "Only annotated attributes may be changed while editing an instance"},
};

bool sameNoCase(std::string_view a, std::string_view b) {
    return platform::compareNoCase(a, b) == 0;
}

// Whether the attribute as it stands can be written to the schematic file and read back.
bool fitsTheFile(const attribute& a) {
    if (a.value().size() > kLongestPropertyValue)
        return false;
    const std::string line = a.isTargetAttr() ? static_cast<const targetAttr&>(a).lineText() : a.lineText();
    return a.checkFileLine(line) == 0;
}

void refuseValue(const std::string& value) {
    // The message quotes at most the first 40 bytes of the value, so a very long entry cannot
    // flood it.
    errorReporter::showError(propmsg::valueNotStored, 0, value.substr(0, 40).c_str());
}

// One page edit over the items the change addresses: each item is taken once, in its current
// version; commit() keeps the edit, otherwise it is rolled back when the scope ends.
class propertyEdit {
public:
    // Without a current page no transaction is opened and ok() is false. Callers must test ok()
    // before anything else, since items() and commit() use the page unchecked.
    explicit propertyEdit(schState& state) : state_(state), pg_(state.currentPage()) {
        if (pg_) {
            tx_.emplace(pg_);
            tx_->checkpoint();
        }
    }
    ~propertyEdit() {
        if (tx_)
            tx_->finish();
    }
    bool ok() const { return pg_ != nullptr; }
    page* pg() const { return pg_; }
    schematic* sch() const { return state_.currentSchematic(); }

    // The items of the selection the change addresses, each once.
    std::vector<schitem*> items(int index) const {
        // An item can be listed more than once in the selection, and the set keeps an edit from
        // reaching it twice. The index is a local copy, so a correction made by propertyItems does
        // not get back to the caller.
        std::vector<schitem*> out;
        std::set<schitem*> seen;
        // Only items that stand on the page: a part still floating with the place tool, or a
        // copy being pasted, is not edited under the gesture.
        for (schitem* item : propertyItems(state_.selection, index >= 0 ? &index : nullptr))
            if (item && seen.insert(item).second && !item->hasFlag(itemflag::removed) &&
                findLiveItem(*pg_, item->id) == item)
                out.push_back(item);
        return out;
    }
    // The version of the item this edit may change; null when it has none (the edit is then
    // given up whole).
    schitem* version(schitem* item) {
        schitem* now = item->currentVersion(pg_);
        // Remembers which item was superseded, so commit() can point the selection at the new
        // version.
        if (now && now != item)
            versions_.emplace_back(item, now);
        return now;
    }
    void changed() { changed_ = true; }
    void relinked() { relinked_ = true; }

    // Returns a yes or no, not a count of items. With nothing changed it returns before
    // setCommit(), and the destructor then drops any versions that were made along the way.
    int commit() {
        if (!changed_)
            return 0;
        // Reconnecting waits until here so that it runs once, however many labels were changed.
        if (relinked_)
            pg_->reconnectKept(0);
        pg_->markModified(1);
        if (schematic* s = sch())
            s->markModified(1);
        tx_->setCommit();
        tx_->finish();
        // Emptying the optional keeps the destructor from finishing the transaction a second time.
        tx_.reset();
        // The selection still holds the items from before the edit. They are swapped for their new
        // versions first, and resync then works on a selection that matches the page.
        for (auto& [old, now] : versions_)
            if (state_.selection.contains(old))
                state_.selection.replaceItem(old, now);
        state_.selection.resync(*pg_);
        return 1;
    }

private:
    schState& state_;
    page* pg_;
    std::optional<pageTransaction> tx_;
    std::vector<std::pair<schitem*, schitem*>> versions_;
    bool changed_ = false;
    bool relinked_ = false;
};

// A net label on a named connector or a wire: the item's own label operation (a wire labels all its
// segments). False when the item refused it.
bool setLabel(propertyEdit& edit, schitem& item, const std::string& value) {
    // The label is tested before the item is touched. Objects displaced by the operation are
    // collected in side and handed to the page, and changed() is reached only on success, so a
    // refused label alone commits nothing.
    if (!acceptsNetLabel(item, edit.pg(), value))
        return false;
    list2p side;
    if (!item.setNetLabel(value.c_str(), edit.pg(), &side, 0, 0))
        return false;
    edit.pg()->keepAllDeleted(side);
    edit.relinked();
    edit.changed();
    return true;
}

// A reference designator through the part's own logic: it becomes the package reference, so it
// is checked first as the part checks a typed package reference (no blanks). It is the user's,
// which numbering by "All Except User-Assigned" keeps.
bool setRefdes(propertyEdit& edit, epart& p, const std::string& value) {
    // The probe lives on the stack and serves the checks only; the part receives the plain text
    // through typeRefdes once both checks have passed.
    attribute probe(akPKGREF, value.c_str(), LAYER_ATTRIBUTES);
    int prompt = 0;
    if (const int code = p.checkAttributeValue(&probe, edit.pg(), &prompt)) {
        errorReporter::showError(code);
        return false;
    }
    if (!fitsTheFile(probe)) {
        refuseValue(value);
        return false;
    }
    p.typeRefdes(value.c_str());
    edit.changed();
    return true;
}

// A refusal here skips this item only. If the second of three parts rejects the value, the other
// two are still changed and committed.
void editValue(propertyEdit& edit, schitem& item, attribute& a, const std::string& value) {
    if (sameNoCase(a.name(), "LABEL") && item.isNamedConnector()) {
        setLabel(edit, item, value);
        return;
    }
    if (auto* p = dynamic_cast<epart*>(&item); p && sameNoCase(a.name(), "REFDES")) {
        setRefdes(edit, *p, value);
        return;
    }
    // An equal value does not mark the edit as changed, so retyping what is already there ends
    // with commit() returning 0.
    if (a.value() == value)
        return;
    page* pg = edit.pg();
    attribute* candidate = nullptr;
    // Editing an instance must not alter the shared attribute, so a plain attribute gets a target
    // attribute carrying the instance path, filled from the original. One that is already a target
    // attribute is cloned, as in an ordinary edit.
    if (!pg->isInstanceEdit() || a.isTargetAttr()) {
        candidate = a.cloneAttribute();
    } else {
        char path[1024] = {0};
        if (!item.instancePath(pg, path, sizeof path)) {
            errorReporter::showError(propmsg::onlyAnnotatedChange);
            return;
        }
        candidate = new targetAttr(path, a.name(), a.value().c_str());
        candidate->copyFrom(&a, true);
    }
    candidate->flags = (candidate->flags & ~uint32_t(afInherited)) | afDeletable;
    // The new value goes into the candidate, and the item's own attribute stays untouched until
    // both checks pass. Each refusal deletes the candidate; after assignAttributes it is no longer
    // deleted here.
    candidate->setValue(value.c_str());
    if (!fitsTheFile(*candidate)) {
        delete candidate;
        refuseValue(value);
        return;
    }
    int prompt = 0;
    if (const int code = item.checkAttributeValue(candidate, pg, &prompt)) {
        delete candidate;
        errorReporter::showError(code);
        return;
    }
    candidate->flags = (candidate->flags | afChanged) & ~uint32_t(afAnnotated);
    item.assignAttributes(nullptr, candidate, pg, edit.sch());
    edit.changed();
}

void editDisplay(propertyEdit& edit, schitem& item, attribute& shared, const propertyChange& c) {
    // The change is made on the attribute returned by ownCopyOf, not on the one passed in. Null
    // means there is nothing to edit, and the item is skipped.
    attribute* a = item.ownCopyOf(&shared);
    if (!a)
        return;
    applyDisplayChange(*a, c);
    edit.changed();
}

} // namespace

void registerPropertyMessages() {
    // The static initializer runs once per process, so the edit functions can all call this
    // without adding the strings again.
    static const bool once = [] {
        addResStrings(propertyStrings);
        registerAddPropertyMessages();
        return true;
    }();
    (void)once;
}

// Fields at -1 leave their setting alone. The result tells whether the layers, placement, size or
// the two tracked flags differ from before.
bool applyDisplayChange(attribute& a, const propertyChange& c) {
    int32_t valueLayer = 0, nameLayer = 0;
    char orientation = 'h', hJust = 'l', vJust = 'b';
    int32_t size = 100;
    a.getStyle(&valueLayer, &nameLayer, &orientation, &hJust, &vJust, &size);
    constexpr uint32_t shownFlags = afEditable | afTurnsWithOwner;
    const auto before =
        std::tuple(valueLayer, nameLayer, orientation, hJust, vJust, size, a.flags & shownFlags);
    // The type must be applied before the show mode: a mode that hides the value sets its layer to
    // 0, and a type written afterwards would show it again.
    if (c.type != -1)
        valueLayer = c.type;
    layersForShowMode(c.showMode, nameLayer, valueLayer);
    if (c.hJust != -1)
        hJust = static_cast<char>(c.hJust);
    if (c.vJust != -1)
        vJust = static_cast<char>(c.vJust);
    if (c.orientation != -1)
        orientation = static_cast<char>(c.orientation);
    // A negative scale changes nothing, 0 gives the standard 100, and larger values stop at 1000,
    // so 250 stays 250 and 2500 becomes 1000.
    if (c.fontScale >= 0)
        size = c.fontScale < 1 ? 100 : std::min(c.fontScale, 1000);
    const uint32_t flagsBefore = a.flags;
    a.setStyle(valueLayer, nameLayer, orientation, hJust, vJust, size);
    // setStyle makes the attribute the item's own; its other flags stay as they were.
    a.flags = (a.flags & ~uint32_t(afEditable | afTurnsWithOwner)) |
              (flagsBefore & (afEditable | afTurnsWithOwner));
    if (c.changeable != -1)
        a.flags = c.changeable ? (a.flags | afEditable) : (a.flags & ~uint32_t(afEditable));
    if (c.keepOrientation != -1)
        a.flags = c.keepOrientation ? (a.flags | afTurnsWithOwner) : (a.flags & ~uint32_t(afTurnsWithOwner));
    a.updateExtent();
    // The style is read back from the attribute, so the comparison covers what it really holds and
    // not what was asked for.
    a.getStyle(&valueLayer, &nameLayer, &orientation, &hJust, &vJust, &size);
    return before != std::tuple(valueLayer, nameLayer, orientation, hJust, vJust, size, a.flags & shownFlags);
}

int applyPropertyChange(schState& state, const propertyChange& change) {
    registerPropertyMessages();
    propertyEdit edit(state);
    if (!edit.ok() || change.name.empty())
        return 0;
    for (schitem* item : edit.items(change.itemIndex)) {
        // Items without the property are passed over before version() is called, so no new version
        // is made for them.
        if (!attributeNamed(*item, change.name))
            continue;
        schitem* now = edit.version(item);
        if (!now)
            return 0; // rolled back: nothing of the change is kept
        // The name is looked up again because the attribute found above belongs to the old item,
        // while the edit must go to the version.
        attribute* a = attributeNamed(*now, change.name);
        if (!a)
            continue;
        // A value takes precedence: when one is present, the display fields of the same change are
        // not applied.
        if (change.value)
            editValue(edit, *now, *a, *change.value);
        else
            editDisplay(edit, *now, *a, change);
    }
    return edit.commit();
}

int addProperty(schState& state, int itemIndex, const std::string& name, const std::string& value) {
    registerPropertyMessages();
    propertyEdit edit(state);
    if (!edit.ok() || name.empty())
        return 0;
    {
        // The value is tested once, before any item is touched, so a value that cannot be stored
        // gives one message instead of one per item.
        attribute probe(name.c_str(), value.c_str());
        if (!fitsTheFile(probe)) {
            refuseValue(value);
            return 0;
        }
    }
    const bool isLabel = sameNoCase(name, "LABEL");
    for (schitem* item : edit.items(itemIndex)) {
        if (!item->attrs)
            continue;
        // The test ignores case, unlike attributeNamed: an item that has VALUE is not given a
        // second property called Value.
        if (std::any_of(item->attrs->begin(), item->attrs->end(),
                        [&](attribute* a) { return a->name() && sameNoCase(a->name(), name); }))
            continue;
        schitem* now = edit.version(item);
        if (!now)
            return 0;
        if (isLabel && now->isNamedConnector()) {
            setLabel(edit, *now, value);
            continue;
        }
        if (auto* p = dynamic_cast<epart*>(now); p && sameNoCase(name, "REFDES")) {
            setRefdes(edit, *p, value);
            continue;
        }
        attribute* fresh = nullptr;
        if (edit.pg()->isInstanceEdit()) {
            char path[1024] = {0};
            if (!now->instancePath(edit.pg(), path, sizeof path)) {
                errorReporter::showError(propmsg::noAddInInstance);
                continue;
            }
            fresh = new targetAttr(path, name.c_str(), value.c_str());
        } else {
            fresh = new attribute(name.c_str(), value.c_str());
        }
        // Properties of the user's own get both name and value on the attribute layer;
        // system-defined ones keep the layers they were constructed with.
        if (!isSystemDefined(*fresh)) {
            char o = 'h', h = 'l', v = 'b';
            int32_t size = 100;
            fresh->getStyle(nullptr, nullptr, &o, &h, &v, &size);
            fresh->setStyle(LAYER_ATTRIBUTES, LAYER_ATTRIBUTES, o, h, v, size);
        }
        // Flags are set after setStyle, which touches them as well.
        fresh->flags = (fresh->flags | afDeletable | afChanged) & ~uint32_t(afAnnotated);
        // A shown property on a wire segment needs a position; one still at 0,0 is placed by the
        // segment. The extent is computed afterwards, when the origin is final.
        if (auto* seg = dynamic_cast<segment*>(now); seg && fresh->isShown()) {
            if (fresh->origin.x == 0 && fresh->origin.y == 0)
                seg->placeLabel(fresh);
        }
        fresh->updateExtent();
        now->assignAttributes(nullptr, fresh, edit.pg(), edit.sch());
        edit.changed();
    }
    return edit.commit();
}

int deleteProperty(schState& state, int itemIndex, const std::string& name) {
    registerPropertyMessages();
    propertyEdit edit(state);
    if (!edit.ok() || name.empty())
        return 0;
    for (schitem* item : edit.items(itemIndex)) {
        attribute* a = attributeNamed(*item, name);
        if (!a || !(a->flags & afDeletable))
            continue;
        // The lookup above uses the old item, so a property that is absent or not deletable costs
        // no new version.
        schitem* now = edit.version(item);
        if (!now)
            return 0;
        attribute* mine = attributeNamed(*now, name);
        if (!mine)
            continue;
        // Entries that picked this attribute go with it.
        state.selection.deselectAttribute(item, a, nullptr);
        state.selection.deselectAttribute(now, mine, nullptr);
        now->removeAttribute(mine, edit.pg(), 0);
        // Only the pointers are compared here; the attribute itself may already be gone and must
        // not be read.
        if (attributeNamed(*now, name) == mine)
            continue; // the item keeps it (a simulation result is only hidden)
        // Pin swaps and the reference designator can depend on the removed property, so a part
        // brings them up to date before the edit is committed.
        if (auto* p = dynamic_cast<part*>(now)) {
            p->applyPinSwaps(0);
            p->syncRefdesAndPkgRef(0);
        }
        edit.changed();
    }
    return edit.commit();
}

} // namespace capture
