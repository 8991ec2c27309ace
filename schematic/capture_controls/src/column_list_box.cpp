/*
 * Keeps the rows of a list control twice: as tab-separated strings in the owner dialog's control
 * state, and as separate cells per defined column. Adding and deleting a row change both sides at
 * the same position, so a row number means the same in each. Selections live in the control state
 * and are shifted along with the rows. Changes to that state end with a touch of the control.
 * Columns have to be defined before rows are added, because the cells are stored in the column
 * definitions.
 */
#include "capture/capture_controls/column_list_box.h"

#include "capture/dialogs/dialog.h"
#include "capture/name_stepping.h"
#include "platform/text.h"

#include <algorithm>

namespace capture {

namespace {
constexpr size_t longestRowText = 1023;
}

// A sort column of -1 means unsorted, where new rows go after the selected one. Other values
// outside the columns fall back to 0.
columnListBox::columnListBox(int itemId, dialog& owner, int columnCount, int sortColumn)
    : itemId_(itemId), owner_(owner), sort_(sortColumn), columns_(std::max(columnCount, 0)) {
    if (sort_ < -1 || sort_ >= static_cast<int>(columns_.size()))
        sort_ = 0;
}

int columnListBox::defineColumn(int column, int firstTabStop, int secondTabStop, int width) {
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return -1;
    auto def = std::make_unique<columnDef>();
    def->firstTab = firstTabStop;
    def->secondTab = secondTabStop;
    def->width = width;
    // Defining a column again replaces it together with the cells it held.
    columns_[column] = std::move(def);
    return 0;
}

// Undefined columns add nothing, not even tabs. Each defined one is enclosed in two tabs, matching
// the two tab stops that addRow records for it.
std::string columnListBox::rowText(const std::vector<std::string>& cells) const {
    std::string text;
    for (size_t c = 0; c < columns_.size() && c < cells.size(); ++c) {
        const columnDef* def = columns_[c].get();
        if (!def)
            continue;
        const std::string& cell = cells[c];
        text += '\t';
        // The star marks a cut and counts toward the width: at width 10, a cell of 12 characters
        // becomes its first 9 and a star.
        if (def->width > 0 && cell.size() > static_cast<size_t>(def->width))
            text += cell.substr(0, def->width - 1) + "*";
        else
            text += cell;
        text += '\t';
    }
    if (text.size() > longestRowText)
        text.resize(longestRowText);
    return text;
}

int columnListBox::rowCount() const { return static_cast<int>(owner_.controls().at(itemId_).items.size()); }

// In a multiple-selection list, two or more selected rows give -1, just as none does.
int columnListBox::singleSelection() const {
    const controlState& s = owner_.controls().at(itemId_);
    if (s.multiple)
        return s.selections.size() == 1 ? s.selections.front() : -1;
    return s.selection;
}

// Rows out of range are dropped. A single-selection list takes the highest row left: {4, 1, 9} in
// a list of 6 rows selects 4. The sort has to come first, since unique removes only neighbouring
// duplicates.
int columnListBox::setSelection(const std::vector<int>& rows) {
    controlState& s = owner_.controls().at(itemId_);
    const int count = static_cast<int>(s.items.size());
    s.selections.clear();
    s.selection = -1;
    for (int r : rows)
        if (r >= 0 && r < count)
            s.selections.push_back(r);
    std::sort(s.selections.begin(), s.selections.end());
    s.selections.erase(std::unique(s.selections.begin(), s.selections.end()), s.selections.end());
    if (!s.multiple && !s.selections.empty()) {
        s.selection = s.selections.back();
        s.selections.clear();
    }
    owner_.controls().touch(itemId_);
    return 0;
}

int columnListBox::addRow(const std::vector<std::string>& cells) {
    controlState& s = owner_.controls().at(itemId_);
    // The tab stops are rebuilt when a row enters an empty list, so they follow the columns
    // defined by then.
    if (s.items.empty()) {
        tabStops_.clear();
        for (const auto& def : columns_)
            if (def) {
                tabStops_.push_back(def->firstTab);
                tabStops_.push_back(def->secondTab);
            }
    }
    auto cellOf = [&](size_t c) { return c < cells.size() ? cells[c] : std::string(); };
    int position = 0;
    // Without a usable sort column the row goes below the single selection, or to the top if there
    // is none.
    if (sort_ == -1 || !columns_[sort_]) {
        const int selected = singleSelection();
        position = selected >= 0 ? selected + 1 : 0;
    } else {
        std::vector<std::string>& keys = columns_[sort_]->cells;
        const std::string key = cellOf(sort_);
        // Looks for the first key that is strictly greater, so equal keys keep the order they were
        // added in: B added to A, B, B, D lands at position 3.
        auto at = std::find_if(keys.begin(), keys.end(),
                               [&](const std::string& k) { return naturalCompare(k.c_str(), key.c_str()) > 0; });
        position = static_cast<int>(at - keys.begin());
        keys.insert(at, key);
    }
    for (size_t c = 0; c < columns_.size(); ++c) {
        // The sort column already received its cell above; a second insert would shift it against
        // the other columns.
        if (!columns_[c] || static_cast<int>(c) == sort_)
            continue;
        std::vector<std::string>& list = columns_[c]->cells;
        list.insert(list.begin() + std::min<size_t>(position, list.size()), cellOf(c));
    }
    position = std::min(position, static_cast<int>(s.items.size()));
    s.items.insert(s.items.begin() + position, rowText(cells));
    // Selections below the new row move down with their rows.
    for (int& r : s.selections)
        if (r >= position)
            ++r;
    if (s.selection >= position)
        ++s.selection;
    owner_.controls().touch(itemId_);
    return position;
}

// A selected row that is deleted leaves the selection and later ones move up: with {1, 3, 5}
// selected, deleting row 3 leaves {1, 4}.
int columnListBox::deleteRow(int row) {
    controlState& s = owner_.controls().at(itemId_);
    if (row < 0 || row >= static_cast<int>(s.items.size()))
        return -1;
    s.items.erase(s.items.begin() + row);
    std::vector<int> kept;
    for (int r : s.selections)
        if (r != row)
            kept.push_back(r > row ? r - 1 : r);
    s.selections = kept;
    if (s.selection == row)
        s.selection = -1;
    else if (s.selection > row)
        --s.selection;
    for (auto& def : columns_)
        if (def && row < static_cast<int>(def->cells.size()))
            def->cells.erase(def->cells.begin() + row);
    owner_.controls().touch(itemId_);
    return 0;
}

// Empties the cells but leaves the column definitions and the strings in the dialog control alone.
void columnListBox::clearCells() {
    for (auto& def : columns_)
        if (def)
            def->cells.clear();
}

// The pointer refers into the column's own storage, so adding or deleting rows can invalidate it.
// Null means no such row or column.
const std::string* columnListBox::cellText(int row, int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size()) || !columns_[column])
        return nullptr;
    const auto& cells = columns_[column]->cells;
    if (row < 0 || row >= static_cast<int>(cells.size()))
        return nullptr;
    return &cells[row];
}

} // namespace capture
