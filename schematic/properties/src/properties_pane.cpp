/*
 * Drives a pane with two property grids, one for the item being stepped through and one for the
 * whole selection, plus a panel of display settings for the chosen property. Edits go out through
 * applyPropertyChange, addProperty and deleteProperty; after a value edit, an addition or a
 * deletion the rows are collected again from the selection. The changed callback then tells the
 * view whether to rebuild. The followed state is a plain pointer that may be null, which gives
 * empty grids and makes edits do nothing.
 */
#include "capture/properties/properties_pane.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/editor/sch_state.h"
#include "capture/gr_window.h"
#include "capture/option_dialogs/add_attribute_dlg.h"
#include "capture/schitem.h"

#include "platform/text.h"

#include <algorithm>
#include <cctype>

namespace capture {

propertiesPaneModel::propertiesPaneModel() {
    registerPropertyMessages();
}

// Following the same state again returns at once, so a new selection inside that state has to come
// in through refresh(). Null is accepted and empties both grids.
void propertiesPaneModel::follow(schState* state) {
    if (state == state_)
        return;
    state_ = state;
    refresh(true);
}

std::vector<schitem*> propertiesPaneModel::currentItems() {
    if (!state_)
        return {};
    // Passing the member itself lets propertyItems correct it: with three items and index 5, the
    // first item comes back and currentIndex_ becomes 0.
    return propertyItems(state_->selection, &currentIndex_);
}

// The rebuild flag works both ways: true from the caller forces new rows, false asks for an update
// in place and comes back true when the names or their order differ. A negative index collects
// over the whole selection.
void propertiesPaneModel::fillTab(std::vector<propertyRow>& rows, int index, bool changeableOnly,
                                  bool systemDefined, bool& rebuild) {
    std::vector<schitem*> items;
    if (state_)
        items = index < 0 ? propertyItems(state_->selection, nullptr) : currentItems();
    const std::vector<propertyRecord> records = collectProperties(items, changeableOnly, systemDefined);
    // An update in place needs the same names in the same order; anything else rebuilds.
    if (!rebuild) {
        rebuild = records.size() != rows.size();
        for (size_t i = 0; !rebuild && i < records.size(); ++i)
            rebuild = records[i].name != rows[i].record.name;
    }
    std::vector<propertyRow> fresh;
    for (const propertyRecord& r : records) {
        propertyRow row;
        row.record = r;
        // Values that differ leave the cell blank: 10k on one part and 22k on another give an
        // empty string with the multiple look, which outranks both annotation looks.
        row.shown = r.multipleValues ? std::string() : r.value;
        row.look = r.multipleValues       ? valueLook::multiple
                   : !r.instanceAnnotated ? valueLook::plain
                   : r.nested             ? valueLook::nested
                                          : valueLook::instance;
        row.enabled = r.changeable;
        // Items are asked for their allowed values on a rebuild; an update in place copies the
        // list from the old row of the same name. For that reason the old rows must survive until
        // the loop is done.
        if (rebuild || rows.empty()) {
            row.options = commonAllowedValues(items, r.name);
        } else {
            const auto it = std::find_if(rows.begin(), rows.end(),
                                         [&](const propertyRow& o) { return o.record.name == r.name; });
            if (it != rows.end())
                row.options = it->options;
        }
        row.freeEdit = r.kind != akPKGTYPE;
        fresh.push_back(std::move(row));
    }
    rows = std::move(fresh);
}

// Each grid has its own flag because their items and filters differ, so one can keep its rows
// while the other is rebuilt. Rebuilding the first grid drops the chosen property and blanks the
// panel. The view is told once, after both grids are filled.
void propertiesPaneModel::refresh(bool rebuild) {
    bool selectedRebuild = rebuild;
    fillTab(selected_, currentIndex_, changeableOnly_, systemDefined_, selectedRebuild);
    bool allRebuild = rebuild;
    fillTab(all_, -1, true, false, allRebuild);
    if (selectedRebuild) {
        ++rebuilds;
        current_.clear();
        panel_ = showOnPartPanel{};
    } else {
        fillPanel();
    }
    notify(selectedRebuild || allRebuild);
}

void propertiesPaneModel::notify(bool rebuilt) {
    if (changed)
        changed(rebuilt);
}

void propertiesPaneModel::setFilters(bool changeableOnly, bool systemDefined) {
    changeableOnly_ = changeableOnly;
    systemDefined_ = systemDefined;
    bool rebuild = true;
    // The grid over the whole selection has fixed filters, so it needs no refill here. The chosen
    // property may just have been filtered out, hence the cleared choice below.
    fillTab(selected_, currentIndex_, changeableOnly_, systemDefined_, rebuild);
    ++rebuilds;
    current_.clear();
    panel_ = showOnPartPanel{};
    notify(true);
}

void propertiesPaneModel::chooseProperty(const std::string& name) {
    current_ = name;
    fillPanel();
    notify(false);
}

void propertiesPaneModel::fillPanel() {
    // Blanked before the early return, so nothing of an earlier property remains when none is
    // chosen. Otherwise the first item that has the property supplies the settings.
    panel_ = showOnPartPanel{};
    if (current_.empty() || !state_)
        return;
    const attribute* shown = nullptr;
    for (schitem* item : currentItems())
        if ((shown = attributeNamed(*item, current_)))
            break;
    fillPanelFrom(shown);
}

void propertiesPaneModel::afterEdit() {
    if (!state_)
        return;
    if (drawenv* env = state_->env())
        env->invalidate(nullptr, true);
    state_->host().redrawViews();
}

// Both grids are filled again even when nothing was applied, so after a refused entry the rows
// hold the stored value.
int propertiesPaneModel::editSelected(const std::string& name, const std::string& value) {
    if (!state_)
        return 0;
    propertyChange c;
    c.itemIndex = currentIndex_;
    c.name = name;
    c.value = value;
    const int done = applyPropertyChange(*state_, c);
    if (done)
        afterEdit();
    current_ = name;
    // The Selected grid keeps its properties; the All Selected grid is made anew.
    bool keep = false;
    fillTab(selected_, currentIndex_, changeableOnly_, systemDefined_, keep);
    bool rebuild = true;
    fillTab(all_, -1, true, false, rebuild);
    // The flag went in false and comes back true when the property names changed, so true here
    // means the rows were made anew and the choice is dropped.
    if (keep)
        current_.clear();
    fillPanel();
    notify(true);
    return done;
}

int propertiesPaneModel::editAll(const std::string& name, const std::string& value) {
    if (!state_)
        return 0;
    propertyChange c;
    c.name = name;
    c.value = value;
    const int done = applyPropertyChange(*state_, c);
    if (done)
        afterEdit();
    refresh(true);
    return done;
}

void propertiesPaneModel::previous() {
    const std::vector<schitem*> items = state_ ? propertyItems(state_->selection, nullptr) : std::vector<schitem*>{};
    if (items.empty()) {
        currentIndex_ = 0;
    } else {
        const int count = static_cast<int>(items.size());
        // Steps back with wrap-around: with four items, 2 goes to 1 and 0 goes to 3. An index left
        // beyond a selection that has shrunk also lands on the last item.
        currentIndex_ = currentIndex_ <= 0 || currentIndex_ >= count ? count - 1 : currentIndex_ - 1;
    }
    refresh(true);
}

void propertiesPaneModel::next() {
    const std::vector<schitem*> items = state_ ? propertyItems(state_->selection, nullptr) : std::vector<schitem*>{};
    if (items.empty()) {
        currentIndex_ = 0;
    } else {
        const int count = static_cast<int>(items.size());
        currentIndex_ = currentIndex_ + 1 >= count ? 0 : currentIndex_ + 1;
    }
    refresh(true);
}

int propertiesPaneModel::addProperty() {
    if (!canAdd())
        return 0;
    CAddAttributeDlg dlg;
    for (const propertyRow& row : selected_)
        dlg.existingNames.insert(row.record.name);
    if (dlg.run() != dlgid::ok)
        return 0;
    // The qualified name is needed because the member function hides the free function of the same
    // name.
    const int done = capture::addProperty(*state_, currentIndex_, dlg.name, dlg.value);
    if (done)
        afterEdit();
    refresh(true);
    return done;
}

int propertiesPaneModel::deleteProperty() {
    if (!canDelete())
        return 0;
    const int done = capture::deleteProperty(*state_, currentIndex_, current_);
    if (done)
        afterEdit();
    refresh(true);
    return done;
}

// The member pointer picks the one display setting to write. The change carries no value text,
// which is what sends applyPropertyChange down its display path.
void propertiesPaneModel::panelChange(int propertyChange::*field, int value) {
    if (!state_ || current_.empty())
        return;
    propertyChange c;
    c.itemIndex = currentIndex_;
    c.name = current_;
    c.*field = value;
    if (applyPropertyChange(*state_, c))
        afterEdit();
    fillPanel();
    notify(false);
}

void propertiesPaneModel::setChangeable(bool on) {
    showOnPartLogic::setChangeable(on);
    if (!state_)
        return;
    // The row is switched in place without collecting again, so with the changeable-only filter
    // on, a row just switched off is not removed by this loop.
    for (propertyRow& row : selected_)
        if (row.record.name == current_)
            row.enabled = on;
}

bool propertiesPaneModel::allSelectedShown() const {
    return state_ && propertyItems(state_->selection, nullptr).size() > 1;
}

bool propertiesPaneModel::canAdd() const {
    return state_ && !state_->selection.empty();
}

bool propertiesPaneModel::canDelete() const {
    if (!state_ || current_.empty())
        return false;
    for (schitem* item : propertyItems(state_->selection, nullptr))
        if (const attribute* a = attributeNamed(*item, current_))
            return (a->flags & afDeletable) != 0;
    return false;
}

bool propertiesPaneModel::canStep() const {
    return allSelectedShown();
}

// A single item can disable the panel: if the property is locked on the second of three parts, the
// answer is false. Items without the property do not count, and REFDES is refused even when
// editable.
bool propertiesPaneModel::panelEnabled() const {
    if (!state_ || current_.empty())
        return false;
    for (schitem* item : propertyItems(state_->selection, nullptr)) {
        if (!item->attrs)
            continue;
        for (attribute* a : *item->attrs) {
            if (!a->name() || platform::compareNoCase(a->name(), current_) != 0)
                continue;
            if (!(a->flags & afEditable) || platform::compareNoCase(a->name(), "REFDES") == 0)
                return false;
            break;
        }
    }
    return true;
}

} // namespace capture
