/*
 * Builds a property search from a dialog and stores it in search_ when the user presses OK. On
 * opening, the sheets are scanned once into two maps from property name to its set of values, one
 * for the whole design and one for the current sheet, and the scope choice decides which map feeds
 * the property and value boxes. Criteria are kept under numbers, and rowKeys_ ties each line of
 * the criteria list to its number. The two fields count as one more criterion on OK, so a simple
 * search needs no Add Criteria.
 */
#include "capture/sheet_dialogs/find_objects.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/error_reporter.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/string_table.h"

#include <memory>

namespace capture {

namespace {

const resString findObjectStrings[] = {
    {findobjmsg::noProperty, "Please specify a property name"},
    {findobjmsg::noCriteria, "Please specify search criteria or press Cancel"},
};

void registerFindObjectStrings() {
    // The static makes later dialogs skip the registration.
    static const bool done = (addResStrings(findObjectStrings), true);
    (void)done;
}

constexpr const char* kCurrentSheetOnly = "Current Sheet Only";
constexpr const char* kAllSheets = "All Sheets";

const dialogTemplate findObjectsTemplate{
    "463",
    "Find Objects",
    271,
    243,
    {{0, controlKind::label,
      "Search and select objects having specific properties and values. Use Add Criteria to search based on "
      "multiple properties criteria",
      7, 6, 257, 20},
     {0, controlKind::label, "Property:", 7, 30, 110, 10},
     templateControl(findobjid::property, controlKind::comboBox, "", 7, 41, 115, 12).reportingChanges(),
     {0, controlKind::label, " = ", 125, 43, 12, 10},
     {0, controlKind::label, "Value:", 140, 30, 110, 10},
     {findobjid::value, controlKind::comboBox, "", 140, 41, 124, 12},
     {0, controlKind::label, "Criteria:", 7, 60, 110, 10},
     {findobjid::criteria, controlKind::listBox, "", 7, 71, 200, 90},
     {findobjid::addCriteria, controlKind::button, "Add Criteria", 212, 71, 52, 14},
     {findobjid::deleteCriteria, controlKind::button, "Delete Criteria", 212, 89, 52, 14},
     {findobjid::clearList, controlKind::button, "Clear List", 212, 107, 52, 14},
     {0, controlKind::label, "Scope:", 7, 170, 40, 10},
     {findobjid::scope, controlKind::comboBox, "", 50, 168, 110, 12},
     {0, controlKind::label, "Select:", 7, 188, 40, 10},
     {findobjid::select, controlKind::comboBox, "", 50, 186, 110, 12},
     {findobjid::addToSelection, controlKind::check, "Add to current selection", 7, 206, 150, 10},
     {dlgid::ok, controlKind::defaultButton, "OK", 158, 222, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 214, 222, 50, 14}}};

std::string criterionText(const std::pair<std::string, std::string>& c) { return c.first + " = " + c.second; }

// Adds each attribute's value to the set for its name, so repeated values collapse into one. The
// current sheet's values go into both maps, which makes the sheet map a subset of the design map.
// A nameless attribute is filed under the empty name.
void collectFrom(page& pg, bool current, CFindPartDlg::propertyMap& all, CFindPartDlg::propertyMap& here) {
    // The casts give the three lists a common pointer type, which the braced list needs for a
    // single loop.
    for (pageItemList* list : {static_cast<pageItemList*>(&pg.parts), static_cast<pageItemList*>(&pg.wires),
                               static_cast<pageItemList*>(&pg.buses)}) {
        pageItemListIter it(list);
        for (schitem* item = it.first(1); item; item = it.next(1)) {
            if (!item->attrs)
                continue;
            attrListIter attrs(*item->attrs);
            for (attribute* a = attrs.next(); a; a = attrs.next()) {
                const std::string name = a->name() ? a->name() : "";
                all[name].insert(a->value());
                if (current)
                    here[name].insert(a->value());
            }
        }
    }
}

} // namespace

CFindPartDlg::CFindPartDlg(searchSpec& search, schematic* design, int currentNumber, page* current,
                           size_t selectedCount)
    : search_(search), design_(design), currentNumber_(currentNumber), current_(current), selectedCount_(selectedCount) {
    registerFindObjectStrings();
}

const dialogTemplate& CFindPartDlg::getTemplate() const { return findObjectsTemplate; }

std::vector<std::pair<std::string, std::string>> CFindPartDlg::listedCriteria() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [number, pair] : criteria_)
        out.push_back(pair);
    return out;
}

int CFindPartDlg::onInitDialog() {
    criteriaCount_ = 0;
    criteria_.clear();
    rowKeys_.clear();
    listReset(findobjid::criteria);
    // Adding to a selection makes sense only when something is selected already.
    enableItem(findobjid::addToSelection, selectedCount_ > 0);
    listReset(findobjid::scope);
    listAdd(findobjid::scope, kCurrentSheetOnly);
    listAdd(findobjid::scope, kAllSheets);
    // The scope needs its row before onScopeChanged runs below, since scopeMap decides by this
    // selection. The maps have to be filled before that call too.
    listSelect(findobjid::scope, 0);
    listReset(findobjid::select);
    listAdd(findobjid::select, "All Instances");
    listAdd(findobjid::select, "Next Instance");
    listSelect(findobjid::select, 0);
    collectProperties();
    onScopeChanged();
    if (!search_.criteria.empty()) {
        // Stops one short of the end because the last criterion goes back into the fields, where
        // OK will pick it up again. With A = 1 and B = 2 the list shows "A = 1" and the fields
        // hold B and 2.
        for (size_t i = 0; i + 1 < search_.criteria.size(); ++i)
            addCriterionPair(search_.criteria[i].first, search_.criteria[i].second, true);
        setItemText(findobjid::property, search_.criteria.back().first);
        // Loads the values for the property just set. The value text follows afterwards, as
        // fillValues puts back whatever the field held before.
        fillValues(true);
        setItemText(findobjid::value, search_.criteria.back().second);
        // The check box says "add", the stored flag says "replace", so the two are opposites.
        checkButton(findobjid::addToSelection, search_.replaceSelection ? 0 : 1);
    }
    return 0;
}

void CFindPartDlg::collectProperties() {
    allSheets_.clear();
    currentSheet_.clear();
    if (!design_)
        return;
    for (int n = 1; n <= design_->pageCount(); ++n) {
        // The current sheet comes from the page object handed to the dialog; when that is null,
        // the number is looked up like the others.
        page* pg = n == currentNumber_ ? current_ : nullptr;
        // Declared inside the loop so that a page read only for the scan is freed before the next
        // one is read. collectFrom copies the strings into the maps, which is why nothing has to
        // keep the page.
        std::unique_ptr<page> scanned;
        if (!pg)
            design_->getPage(n, &pg);
        if (!pg) {
            // A sheet not loaded is read for the scan only; one that cannot be read is left out.
            const int rc = design_->scanPage(n, scanned);
            if ((rc && rc != pageerr::symbolsMissing) || !scanned)
                continue;
            pg = scanned.get();
        }
        collectFrom(*pg, n == currentNumber_, allSheets_, currentSheet_);
    }
}

// Row 1 is "All Sheets" because onInitDialog adds it second. Another row, or no selection, means
// the current sheet.
const CFindPartDlg::propertyMap& CFindPartDlg::scopeMap() const {
    return listSelection(findobjid::scope) == 1 ? allSheets_ : currentSheet_;
}

void CFindPartDlg::fillPropertyNames() {
    // The text is saved before the list is rebuilt and written back last, so a typed name that the
    // chosen scope does not contain survives a change of scope.
    const std::string kept = getItemText(findobjid::property);
    listReset(findobjid::property);
    int i = 0;
    for (const auto& [name, values] : scopeMap()) {
        listAdd(findobjid::property, name);
        if (name == kept)
            listSelect(findobjid::property, i);
        ++i;
    }
    setItemText(findobjid::property, kept);
}

// With typed true the property name comes from the field's text; with false it comes from the
// selected list line, or from the text if no line is selected.
void CFindPartDlg::fillValues(bool typed) {
    const int selected = listSelection(findobjid::property);
    const std::string property =
        typed || selected < 0 ? getItemText(findobjid::property) : listText(findobjid::property, selected);
    const std::string kept = getItemText(findobjid::value);
    listReset(findobjid::value);
    const propertyMap& map = scopeMap();
    // An empty or unknown property leaves the value list empty, while the text in the value field
    // is kept.
    if (auto it = map.find(property); !property.empty() && it != map.end()) {
        int i = 0;
        for (const std::string& v : it->second) {
            // Empty values are not offered. They are skipped before i is raised, so i stays equal
            // to the list index that listSelect needs.
            if (v.empty())
                continue;
            listAdd(findobjid::value, v);
            if (v == kept)
                listSelect(findobjid::value, i);
            ++i;
        }
    }
    setItemText(findobjid::value, kept);
}

void CFindPartDlg::onScopeChanged() {
    fillPropertyNames();
    fillValues(true);
    const bool all = listSelection(findobjid::scope) == 1;
    // A search over all sheets goes with "All Instances": row 0 is forced and the box is disabled,
    // so OK then stores allInstances as 1.
    if (all)
        listSelect(findobjid::select, 0);
    enableItem(findobjid::select, !all);
}

// Adds a pair unless the same name and value are present already; the comparison is exact,
// including letter case. With shown false the pair joins the criteria without a line in the list.
void CFindPartDlg::addCriterionPair(const std::string& name, const std::string& value, bool shown) {
    for (const auto& [number, pair] : criteria_)
        if (pair.first == name && pair.second == value) {
            // For a duplicate the existing line is selected instead, which shows the user where it
            // is.
            if (shown)
                for (size_t row = 0; row < rowKeys_.size(); ++row)
                    if (rowKeys_[row] == number)
                        listSelect(findobjid::criteria, static_cast<int>(row));
            return;
        }
    // Numbers only grow while the dialog is open. If 2 is deleted from 1, 2 and 3, the next
    // criterion gets 4, so an old row key cannot come to mean a new pair.
    ++criteriaCount_;
    criteria_[criteriaCount_] = {name, value};
    if (shown) {
        rowKeys_.push_back(criteriaCount_);
        listAdd(findobjid::criteria, criterionText({name, value}));
    }
}

// Redraws the list from the keys whose criterion still exists, in their old order. Keys 1, 2, 3
// with 2 erased become 1, 3, and the second line now stands for criterion 3.
void CFindPartDlg::rebuildRows() {
    listReset(findobjid::criteria);
    std::vector<int> kept;
    for (const int number : rowKeys_)
        if (auto it = criteria_.find(number); it != criteria_.end()) {
            kept.push_back(number);
            listAdd(findobjid::criteria, criterionText(it->second));
        }
    rowKeys_ = kept;
}

int CFindPartDlg::onCommand(int id, int code) {
    switch (id) {
    case findobjid::addCriteria: {
        const std::string property = getItemText(findobjid::property);
        if (property.empty()) {
            errorReporter::showError(findobjmsg::noProperty);
            focusItem(findobjid::property, true);
            return 0;
        }
        addCriterionPair(property, getItemText(findobjid::value), true);
        return 0;
    }
    case findobjid::deleteCriteria: {
        const int row = listSelection(findobjid::criteria);
        // Without a selected line the row is negative and nothing is deleted.
        if (row >= 0 && static_cast<size_t>(row) < rowKeys_.size()) {
            criteria_.erase(rowKeys_[static_cast<size_t>(row)]);
            rebuildRows();
        }
        return 0;
    }
    case findobjid::clearList:
        setItemText(findobjid::property, "");
        setItemText(findobjid::value, "");
        criteria_.clear();
        rowKeys_.clear();
        listReset(findobjid::criteria);
        return 0;
    case findobjid::property:
        // Picking from the list and typing both refill the values; the argument tells fillValues
        // where to read the property name.
        if (code == notifycode::selectionChange)
            fillValues(false);
        else if (code == notifycode::change)
            fillValues(true);
        return 0;
    case findobjid::scope:
        if (code == notifycode::selectionChange)
            onScopeChanged();
        return 0;
    case dlgid::ok: {
        const std::string property = getItemText(findobjid::property);
        // The pair in the fields is added unshown, as the dialog is about to close. Had it been
        // added to the list already, the duplicate test keeps it from counting twice.
        if (!property.empty())
            addCriterionPair(property, getItemText(findobjid::value), false);
        if (criteria_.empty()) {
            errorReporter::showError(findobjmsg::noCriteria);
            return 0;
        }
        // The new search is built on the side and moved in whole, so a refused OK or a Cancel
        // leaves the earlier search as it was.
        searchSpec next;
        next.allPages = listSelection(findobjid::scope) == 1 ? 1 : 0;
        // Row 1 is "Next Instance", which is stored as 0; row 0 and no selection both mean all
        // instances.
        next.allInstances = listSelection(findobjid::select) == 1 ? 0 : 1;
        next.replaceSelection = isButtonChecked(findobjid::addToSelection) ? 0 : 1;
        next.criteria = listedCriteria();
        search_ = std::move(next);
        result = dlgid::ok;
        endDialog();
        return 1;
    }
    default:
        return dialog::onCommand(id, code);
    }
}

} // namespace capture
