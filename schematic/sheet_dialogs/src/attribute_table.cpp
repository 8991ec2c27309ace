/*
 * Edits properties on copies, so the caller's objects stay untouched while the dialog runs. setup
 * fills working_, and onInitDialog builds the grid from it. From then on the grid holds names,
 * values, layers and switches while working_ holds the formatting, and the two are matched by
 * property name, not by position. Commands that change something then rebuild the preview from
 * both. OK merges the rows into working_ through takeRows, after which copyWorkingList hands out
 * the result. Without OK the grid's edits are not merged, though formatting changes, additions and
 * deletions have already reached working_.
 */
#include "capture/sheet_dialogs/attribute_table.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/error_reporter.h"
#include "capture/option_dialogs/add_attribute_dlg.h"
#include "capture/string_table.h"
#include "capture/symdef.h"

#include <cstdlib>

namespace capture {

namespace {

const resString attributeTableStrings[] = {
    {attrtablemsg::derivedProperty, "Derivative properties cannot be deleted"},
};

// An entry's position in its array is also its index in the combo box, because fillEntries adds
// the texts in array order. entryOf and letterAt both depend on that match.
struct letterEntry {
    char letter;
    const char* text;
};
const letterEntry orientationEntries[] = {{'h', "Horizontal"}, {'v', "Vertical"}, {'d', "Down"}, {'u', "Upside down"}};
const letterEntry hJustEntries[] = {{'l', "Left"}, {'c', "Center"}, {'r', "Right"}};
const letterEntry vJustEntries[] = {{'t', "Top"}, {'n', "Normal"}, {'b', "Bottom"}};

constexpr int32_t kNewPropertyLayer = 13;

using K = controlKind;

const dialogTemplate attributeTableTemplate{
    "601",
    "Properties table",
    430,
    232,
    {{1424, K::groupLabel, "Property list", 7, 4, 416, 10},
     {1425, K::separator, "", 7, 15, 416, 1},
     {attrtableid::rows, K::hosted, "", 7, 20, 318, 140},
     {attrtableid::addProperty, K::button, "Add Property", 332, 20, 91, 14},
     {attrtableid::deleteProperty, K::button, "Delete Property", 332, 38, 91, 14},
     {0, K::label, "Preview:", 332, 60, 91, 10},
     {attrtableid::preview, K::hosted, "", 332, 72, 91, 88},
     {1427, K::groupLabel, "Formatting", 7, 166, 416, 10},
     {1426, K::separator, "", 7, 177, 416, 1},
     {0, K::label, "Orientation:", 7, 184, 55, 10},
     {attrtableid::orientation, K::comboBox, "", 65, 182, 80, 12},
     {0, K::label, "Horizontal Justification:", 155, 184, 85, 10},
     {attrtableid::hJust, K::comboBox, "", 243, 182, 80, 12},
     {0, K::label, "Vertical Justification:", 155, 200, 85, 10},
     {attrtableid::vJust, K::comboBox, "", 243, 198, 80, 12},
     {0, K::label, "Font Scale:", 7, 200, 55, 10},
     templateControl(attrtableid::scale, K::edit, "", 65, 198, 40, 12).reportingChanges(),
     {0, K::label, "%", 108, 200, 10, 10},
     {dlgid::ok, K::defaultButton, "OK", 317, 214, 50, 14},
     {dlgid::cancel, K::button, "Cancel", 373, 214, 50, 14}}};

// Turns a stored letter into a combo box index: 'd' in orientationEntries gives 2.
template <size_t N> int entryOf(const letterEntry (&entries)[N], char letter) {
    for (size_t i = 0; i < N; ++i)
        if (entries[i].letter == letter)
            return static_cast<int>(i);
    return 0; // an unknown letter shows as the first entry
}

// The reverse of entryOf. An index outside the array, such as -1 or 4 for the four orientations,
// yields the first entry's letter, so the property still gets a letter from the table.
template <size_t N> char letterAt(const letterEntry (&entries)[N], int index) {
    return index >= 0 && static_cast<size_t>(index) < N ? entries[index].letter : entries[0].letter;
}

template <size_t N> void fillEntries(dialog& d, int id, const letterEntry (&entries)[N]) {
    d.listReset(id);
    for (const letterEntry& e : entries)
        d.listAdd(id, e.text);
}

} // namespace

CAttributeTableDlg::CAttributeTableDlg() {
    // The static is initialised on the first construction, so the strings are registered once
    // however many dialogs are made.
    static const bool done = (addResStrings(attributeTableStrings), true);
    (void)done;
}

CAttributeTableDlg::~CAttributeTableDlg() = default;

// A given list takes precedence over the definition's own properties; with neither, the table
// starts empty. Call this before the dialog runs, as onInitDialog reads working_,
// previewDefinition_ and selectFirst_.
void CAttributeTableDlg::setup(const symdef* definition, const attrList* list, const attribute* selectFirst) {
    working_.clear();
    previewDefinition_.reset();
    if (definition) {
        // The preview needs a definition of its own, since refreshPreview empties and refills that
        // definition's property list.
        previewDefinition_ = std::make_unique<symdef>(definition->name(), definition->library());
        previewDefinition_->assignFrom(*definition, definition->library());
    }
    const attrList* source = list ? list : definition ? &definition->attrs : nullptr;
    for (int32_t i = 0; source && i < source->count(); ++i)
        if (const attribute* a = source->at(i))
            working_.push_back(std::make_unique<attribute>(a));
    // The name is kept rather than the pointer: the rows stand for copies, and the caller's
    // attribute need not outlive this call.
    selectFirst_ = selectFirst && selectFirst->name() ? selectFirst->name() : "";
}

// The list passed in loses its previous content and receives fresh copies, so working_ keeps its
// own attributes and the method can be called again.
void CAttributeTableDlg::copyWorkingList(attrList& out) const {
    out.deleteAllExcept(0);
    for (const auto& a : working_)
        out.adopt(std::make_unique<attribute>(a.get()));
}

const dialogTemplate& CAttributeTableDlg::getTemplate() const { return attributeTableTemplate; }

int CAttributeTableDlg::onInitDialog() {
    fillEntries(*this, attrtableid::orientation, orientationEntries);
    fillEntries(*this, attrtableid::hJust, hJustEntries);
    fillEntries(*this, attrtableid::vJust, vJustEntries);
    attachModel(attrtableid::rows, &grid_);
    fillRows(selectFirst_);
    // refreshPreview returns at once while this flag is false, so it is raised before the first
    // full refresh at the end of this method.
    controlsReady_ = true;
    refreshFormatting();
    attachModel(attrtableid::preview, &preview_);
    // Without a definition from setup there is no symbol to draw, so the preview is hidden and
    // refreshPreview does nothing.
    showItem(attrtableid::preview, previewDefinition_ != nullptr);
    refreshPreview();
    return 0;
}

// The preview copy takes the rows as they stand, each with its working property's formatting.
void CAttributeTableDlg::refreshPreview() {
    if (!previewDefinition_ || !controlsReady_)
        return;
    attrList rows;
    grid_.rowsToAttributes(rows);
    attrList& shown = previewDefinition_->attrs;
    shown.deleteAllExcept(0);
    for (int32_t i = 0; i < rows.count(); ++i) {
        attribute* r = rows.at(i);
        if (!r || !r->name())
            continue;
        for (const auto& a : working_)
            if (a->name() && std::string(a->name()) == r->name()) {
                r->orientation = a->orientation;
                r->hJust = a->hJust;
                r->vJust = a->vJust;
                r->size = a->size;
                r->origin = a->origin;
            }
        // A copy is adopted because the temporary list still holds r and is emptied after the
        // loop.
        shown.adopt(std::make_unique<attribute>(r));
    }
    rows.deleteAllExcept(0);
    preview_.show(previewDefinition_.get());
}

// Rebuilds the grid from working_: filling it from an empty list clears it, then the rows are
// added one by one.
void CAttributeTableDlg::fillRows(const std::string& select) {
    attrList none;
    grid_.fill(none, nullptr);
    for (const auto& a : working_)
        grid_.addRow(*a);
    // The first row is the default choice, and -1 selects nothing in an empty grid; a wanted name
    // is applied after that.
    grid_.select(grid_.rowCount() > 0 ? 0 : -1);
    if (!select.empty())
        grid_.selectRowByName(select);
    grid_.enableAllRows();
    grid_.notifyChanged();
}

// Finds the working property behind the selected row by comparing names. Null means that no row is
// selected or that no working property bears the row's name, so callers must test for it.
attribute* CAttributeTableDlg::selectedAttribute() const {
    const int row = grid_.selected();
    if (row < 0 || row >= grid_.rowCount())
        return nullptr;
    const std::string name = grid_.rowName(row);
    for (const auto& a : working_)
        if (a->name() && name == a->name())
            return a.get();
    return nullptr;
}

// Shows the selected property's formatting. With none selected the controls show 'h', 'l', 'n' and
// 100 and are disabled, together with Delete Property.
void CAttributeTableDlg::refreshFormatting() {
    // Refilling the controls must not write back into the property.
    controlsReady_ = false;
    const attribute* a = selectedAttribute();
    listSelect(attrtableid::orientation, entryOf(orientationEntries, a ? a->orientation : 'h'));
    listSelect(attrtableid::hJust, entryOf(hJustEntries, a ? a->hJust : 'l'));
    listSelect(attrtableid::vJust, entryOf(vJustEntries, a ? a->vJust : 'n'));
    setItemInt(attrtableid::scale, a ? a->size : 100);
    for (const int id : {attrtableid::deleteProperty, attrtableid::orientation, attrtableid::hJust, attrtableid::vJust,
                         attrtableid::scale})
        enableItem(id, a != nullptr);
    controlsReady_ = true;
}

// Stores one control's value in the working property at once, without waiting for OK. The
// controlsReady_ test drops the change reports that refreshFormatting causes when it sets the
// controls.
void CAttributeTableDlg::writeFormatting(int id) {
    attribute* a = selectedAttribute();
    if (!a || !controlsReady_)
        return;
    switch (id) {
    case attrtableid::orientation:
        a->orientation = letterAt(orientationEntries, listSelection(id));
        break;
    case attrtableid::hJust:
        a->hJust = letterAt(hJustEntries, listSelection(id));
        break;
    case attrtableid::vJust:
        a->vJust = letterAt(vJustEntries, listSelection(id));
        break;
    case attrtableid::scale: {
        // A scale from 1 to 100 is taken; anything else counts as 100.
        const std::string text = getItemText(id);
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // The whole text must be a number: "50" gives 50, while "50%" stops at the percent sign
        // and gives 100, as do "0", "150" and an empty box.
        a->size = !text.empty() && end && *end == '\0' && value >= 1 && value <= 100 ? static_cast<int32_t>(value) : 100;
        break;
    }
    default:
        break;
    }
}

// Every row becomes its working property: the row gives name, value, layers and switches, the
// working property keeps its formatting; a row without a working namesake is added.
void CAttributeTableDlg::takeRows() {
    attrList rows;
    grid_.rowsToAttributes(rows);
    for (int32_t i = 0; i < rows.count(); ++i) {
        attribute* r = rows.at(i);
        if (!r || !r->name())
            continue;
        attribute* target = nullptr;
        for (const auto& a : working_)
            if (a->name() && std::string(a->name()) == r->name())
                target = a.get();
        if (target) {
            // The formatting goes onto the row's attribute first, so that copying the row over the
            // working property puts the same formatting back.
            r->orientation = target->orientation;
            r->hJust = target->hJust;
            r->vJust = target->vJust;
            r->size = target->size;
            target->copyFrom(r, true);
        } else {
            working_.push_back(std::make_unique<attribute>(r));
        }
    }
    rows.deleteAllExcept(0);
}

void CAttributeTableDlg::addProperty() {
    // The name and value come from Add Property, which refuses a name the list already has.
    CAddAttributeDlg ask;
    for (const auto& a : working_)
        if (a->name())
            ask.existingNames.insert(a->name());
    if (ask.run() != dlgid::ok)
        return;
    const std::string& name = ask.name;
    auto added = std::make_unique<attribute>(name.c_str(), ask.value.c_str());
    // A name that lookupKind does not know gets explicit formatting, with the same letters and
    // scale that refreshFormatting shows when nothing is selected.
    if (!attribute::lookupKind(name))
        added->setStyle(kNewPropertyLayer, kNewPropertyLayer, 'h', 'l', 'n', 100);
    // Marks the property as changed and deletable and clears the annotated bit; the other flag
    // bits stay as the constructor or setStyle left them.
    added->flags = (added->flags | afChanged | afDeletable) & ~uint32_t(afAnnotated);
    // New properties stand apart so that they do not overlap.
    placement_ += 10;
    added->origin = {0, placement_};
    // The grid must read the attribute before the std::move below, which leaves this pointer null.
    grid_.addRow(*added);
    grid_.enableRow(grid_.rowCount() - 1);
    working_.push_back(std::move(added));
    grid_.selectRowByName(name);
    grid_.notifyChanged();
    refreshFormatting();
}

// Removes the selected property from both working_ and the grid; properties flagged afNotWritten
// are refused with a message.
void CAttributeTableDlg::deleteProperty() {
    attribute* a = selectedAttribute();
    if (!a)
        return;
    if (a->flags & afNotWritten) {
        errorReporter::showError(attrtablemsg::derivedProperty);
        return;
    }
    // The working property goes first, while the selected row still identifies it. The pointer a
    // dangles after this line and must not be used again.
    std::erase_if(working_, [a](const auto& w) { return w.get() == a; });
    grid_.deleteSelectedRow();
    grid_.notifyChanged();
    refreshFormatting();
}

int CAttributeTableDlg::onCommand(int id, int code) {
    switch (id) {
    case attrtableid::rows:
        // A row chosen or a cell committed in the grid: the formatting shows that property.
        if (code == notifycode::selectionChange || code == attrgrid::itemChanged)
            refreshFormatting();
        // The preview is rebuilt for every notification from the grid, while the formatting
        // controls are refilled for just the two codes tested above.
        refreshPreview();
        return 0;
    case attrtableid::orientation:
    case attrtableid::hJust:
    case attrtableid::vJust:
        if (code == notifycode::selectionChange) {
            writeFormatting(id);
            refreshPreview();
        }
        return 0;
    case attrtableid::scale:
        if (code == notifycode::change) {
            writeFormatting(id);
            refreshPreview();
        }
        return 0;
    case attrtableid::addProperty:
        addProperty();
        refreshPreview();
        return 0;
    case attrtableid::deleteProperty:
        deleteProperty();
        refreshPreview();
        return 0;
    case dlgid::ok:
        // The rows must be merged before the base class handles OK, because the result is read
        // from working_ and not from the grid.
        takeRows();
        return dialog::onCommand(id, code);
    default:
        return dialog::onCommand(id, code);
    }
}

} // namespace capture
