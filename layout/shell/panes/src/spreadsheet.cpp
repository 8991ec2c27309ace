// The spreadsheet panes' rows, selection, order and edits.
#include "pcb/panes/spreadsheet.h"

#include "pcb/panes/pane_engine.h"
#include "pcb/panes/pane_messages.h"

#include "pcb/commands.h"
#include "pcb/shell/frame.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/strings.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <utility>

namespace pcb::panes {

// Returns the record's first row, or -1. With three sub-rows under record 1, rows 0 to 3 carry id
// 1; for record 2 the quick test finds id 1 in row 1, and the scan then finds row 4, the record's
// own main row.
int SpreadsheetPane::rowOfRecord(int id) const {
    // Rows stand in record order, so a record's row is normally its id less one.
    if (id >= 1 && size_t(id) <= rows_.size() && rows_[size_t(id - 1)].id == id)
        return id - 1;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id)
            return int(i);
    return -1;
}

// Maps an index in rows_ to its place on screen. Rows inside a collapsed group give the value
// hidden, and a row that the last sort did not cover gives its own index.
size_t SpreadsheetPane::displayPosition(size_t row) const {
    return row < positions_.size() ? positions_[row] : row;
}

void SpreadsheetPane::changed() {
    if (onChanged)
        onChanged();
}

namespace {

// Negative, zero or positive, like strcmp. The first cell's type chooses the comparison, so both
// cells must come from the same column. Text ignores case and goes character by character: "NET10"
// comes before "Net2" because 1 is less than 2, and "net" comes before "net1" because it is
// shorter.
int compareCells(const SheetCell& a, const SheetCell& b) {
    switch (a.type) {
    case CellType::Text: {
        const size_t n = std::min(a.text.size(), b.text.size());
        for (size_t i = 0; i < n; ++i) {
            // tolower is defined only for unsigned char values and EOF, hence the cast for
            // characters above 127.
            const int x = std::tolower(static_cast<unsigned char>(a.text[i]));
            const int y = std::tolower(static_cast<unsigned char>(b.text[i]));
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.text.size() == b.text.size() ? 0 : (a.text.size() < b.text.size() ? -1 : 1);
    }
    case CellType::Check:
        return int(a.check) - int(b.check);
    default:
        return a.value == b.value ? 0 : (a.value < b.value ? -1 : 1);
    }
}

} // namespace

// A group is recognised by its neighbour: a main row (sub 0) directly followed by a sub-row of the
// same id. Rows of one record must therefore stay adjacent in rows_; sorting moves entries of
// order_ and never the rows themselves.
bool SpreadsheetPane::groupRow(size_t row) const {
    return row + 1 < rows_.size() && rows_[row].sub == 0 && rows_[row + 1].sub > 0 &&
           rows_[row + 1].id == rows_[row].id;
}

void SpreadsheetPane::setCollapsed(int16_t id, bool on) {
    if (on == collapsed(id))
        return;
    if (on)
        collapsed_.insert(id);
    else
        collapsed_.erase(id);
    sortRows();
    changed();
}

void SpreadsheetPane::toggleGroup(size_t row) {
    if (groupRow(row))
        setCollapsed(rows_[row].id, !collapsed(rows_[row].id));
}

// Replaces the whole set, so ids that no longer head a group drop out of it. When nothing differs,
// no sort or redraw is caused.
void SpreadsheetPane::collapseAll() {
    std::set<int16_t> all;
    for (size_t r = 0; r < rows_.size(); ++r)
        if (groupRow(r))
            all.insert(rows_[r].id);
    if (all == collapsed_)
        return;
    collapsed_ = std::move(all);
    sortRows();
    changed();
}

// Rebuilds both directions of the row mapping: order_ lists the visible rows from top to bottom,
// positions_ gives each row's place. If row 0 heads a collapsed group with sub-rows 1 and 2 and
// row 3 follows, order_ is {0, 3} and positions_ is {0, hidden, hidden, 1}. It must run after any
// change to rows_, collapsed_ or the sort column.
void SpreadsheetPane::sortRows() {
    order_.clear();
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].sub == 0 || !collapsed(rows_[r].id))
            order_.push_back(r);
    if (sortColumn_ >= 0 && size_t(sortColumn_) < columns_.size()) {
        const size_t c = size_t(sortColumn_);
        // The sort is stable, so equal cells stay in record order in both directions. Descending
        // tests for greater than, since the opposite of less than would call equal cells ordered
        // and break the strict ordering that the sort requires.
        std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
            const int r = compareCells(rows_[a].cells[c], rows_[b].cells[c]);
            return ascending_ ? r < 0 : r > 0;
        });
    }
    positions_.assign(rows_.size(), hidden);
    for (size_t p = 0; p < order_.size(); ++p)
        positions_[order_[p]] = p;
}

void SpreadsheetPane::sortBy(int column, bool ascending) {
    // An unusable column, or a pane that cannot be sorted, becomes -1, which sortRows reads as
    // record order.
    sortColumn_ = sortable() && column >= 0 && size_t(column) < columns_.size() ? column : -1;
    ascending_ = ascending;
    sortRows();
    changed();
}

// Keeps three views of one choice: selected_ holds row indexes, chosen_ holds the (id, sub) pairs
// that outlive a refill, and notified_ holds what the hook was last told. The hook runs only when
// the last two disagree on rows, while the redraw depends on the previous selection.
void SpreadsheetPane::setSelection(std::set<size_t> rows) {
    const bool differs = rows != selected_;
    selected_ = std::move(rows);
    chosen_.clear();
    for (const size_t r : selected_)
        if (r < rows_.size())
            chosen_.emplace(rows_[r].id, rows_[r].sub);
    if (selected_ != notified_) {
        // Recorded before the hook runs, so a nested call with the same rows does not notify
        // again. The agreement is noted after it, to include any changes that the hook itself made
        // to the working set.
        notified_ = selected_;
        onGridSelectionChanged();
        noteAgreement();
    }
    if (differs)
        changed();
}

void SpreadsheetPane::gridSelect(const std::set<size_t>& rows) {
    // A selection that arrives in the middle of a write waits until typeIntoCell has finished.
    // Only the latest one is held, and its rows are checked when it is replayed, against the rows
    // as they are then.
    if (writing_) {
        heldSelection_ = rows;
        return;
    }
    std::set<size_t> valid;
    for (const size_t r : rows)
        if (r < rows_.size())
            valid.insert(r);
    setSelection(std::move(valid));
}

// Sends the selection to the hook even if it has not changed, unlike setSelection.
void SpreadsheetPane::focusGained() {
    if (writing_) {
        heldFocus_ = true;
        return;
    }
    onGridSelectionChanged();
    noteAgreement();
}

void SpreadsheetPane::selectAll() {
    collapseAll();
    std::set<size_t> all;
    for (size_t i = 0; i < rows_.size(); ++i)
        all.insert(i);
    setSelection(std::move(all));
}

void SpreadsheetPane::clearSelection() {
    setSelection({});
}

// Tests the text of the first cell against the mask. Because the groups are collapsed first,
// order_ holds no sub-rows and only main rows can be found. No match leaves an empty selection.
void SpreadsheetPane::find(const std::string& mask) {
    collapseAll();
    std::set<size_t> found;
    for (size_t p = 0; p < order_.size(); ++p) {
        const size_t r = order_[p];
        if (!rows_[r].cells.empty() && LstrWildMatch(rows_[r].cells[0].text.c_str(), mask.c_str()))
            found.insert(r);
    }
    setSelection(std::move(found));
}

bool SpreadsheetPane::canEdit(size_t row, int column) {
    if (row >= rows_.size() || column < 0 || size_t(column) >= columns_.size())
        return false;
    const SheetCell& c = rows_[row].cells[size_t(column)];
    return c.allowEdit && c.enabled && isGridEditAllowed();
}

void SpreadsheetPane::cellClicked(size_t row, int column) {
    if (row >= rows_.size())
        return;
    // A click inside a multiple selection keeps it: with rows 2, 3 and 4 selected, clicking 3
    // leaves all three, while clicking 7 leaves only 7.
    if (!isSelected(row))
        setSelection({row});
    onCellClick(row, column);
}

std::string SpreadsheetPane::refusedText(const SheetCell& cell, const std::string& typed) const {
    switch (cell.type) {
    case CellType::Number:
        return cell.valueKind == 2 ? "Please enter a whole number that is not negative."
                                   : "Please enter a whole number.";
    case CellType::Coord:
        return "\"" + typed + "\" is not a length in the design's units.";
    case CellType::Text:
        return "Please enter a value.";
    case CellType::Colour:
        return "A colour is written #RRGGBB, six hexadecimal digits.";
    default:
        return {};
    }
}

// Runs one edit from click to redraw: select, check, parse, show, write, then replay what was
// held. The result is false if the cell cannot be edited, the text is not understood or writeBack
// refuses the value.
bool SpreadsheetPane::typeIntoCell(size_t row, int column, const std::string& text) {
    cellClicked(row, column);
    if (!canEdit(row, column))
        return false;
    // The old cell is kept because writeBack receives both values, and the grid cell is
    // overwritten before the call.
    const SheetCell before = rows_[row].cells[size_t(column)];
    SheetCell value = before;
    if (!acceptText(value, text)) {
        // The rotation parser has said what it refused.
        if (const std::string m = refusedText(value, text); !m.empty())
            errorBox(m);
        return false;
    }
    rows_[row].cells[size_t(column)] = value;
    // An edit can start while another is being written. Only the outermost call finds the flag
    // down, so only that call lowers it again and replays the held events; an inner one leaves it
    // raised.
    const bool outer = !std::exchange(writing_, true);
    const bool done = writeBack(row, column, value, before);
    writing_ = !outer;
    // The write has moved the change counts. Noting them here stops the next mirror from reading
    // back the pane's own edit.
    noteAgreement();
    // A refused edit leaves the row showing its record, whichever rows the write refreshed.
    if (!done)
        refreshRow(row);
    changed();
    if (!outer)
        return done; // the write this one ran inside takes what was held
    // Both held values are emptied before the replay, so they are used once. A held selection
    // takes precedence over a held focus.
    const std::optional<std::set<size_t>> held = std::exchange(heldSelection_, std::nullopt);
    const bool focus = std::exchange(heldFocus_, false);
    if (held)
        gridSelect(*held);
    else if (focus)
        focusGained();
    return done;
}

void SpreadsheetPane::fill() {
    // The row indexes in selected_ and notified_ die with the rows, but chosen_ is kept on
    // purpose: it lets agrees notice that the selection is gone and mirrorSelection find the
    // sub-rows again.
    rows_.clear();
    selected_.clear();
    notified_.clear();
    if (designOpen()) {
        DbRec h;
        DbGet(&h);
        const int n = recordCount(h);
        rows_.resize(size_t(std::max(n, 0)));
        for (int id = 1; id <= n; ++id) {
            // buildRow works on a reference into rows_, so it must not add rows here, or the
            // reference would dangle. appendRowGroup avoids this by building each row in a local
            // first.
            SheetRow& r = rows_[size_t(id - 1)];
            r.id = int16_t(id);
            r.cells.clear();
            buildRow(int16_t(id), r);
        }
    }
    sortRows();
    editsMade = 0;
    changed();
}

// Adds the main row and its sub-rows in order: a count of 2 gives sub 0, 1 and 2. The sub number
// is set before buildRow so that it can tell them apart. The caller has to run sortRows
// afterwards.
void SpreadsheetPane::appendRowGroup(int16_t id, int subRows) {
    for (int sub = 0; sub <= subRows; ++sub) {
        SheetRow r;
        r.id = id;
        r.sub = int16_t(sub);
        buildRow(id, r);
        rows_.push_back(std::move(r));
    }
}

// Reads the cells again but keeps id and sub. The row is not sorted again, so an edited row stays
// where it is until the next sort.
void SpreadsheetPane::refreshRow(size_t row) {
    if (row >= rows_.size())
        return;
    SheetRow& r = rows_[row];
    r.cells.clear();
    buildRow(r.id, r);
}

void SpreadsheetPane::refreshSelectedRows() {
    for (const size_t r : selected_)
        refreshRow(r);
}

void SpreadsheetPane::onCommand(int command) {
    if (command == cmd::Refresh)
        mirror();
}

void SpreadsheetPane::broadcast(int command, long lParam) {
    // The request is remembered and not acted on at once. If an edit or selection is under way,
    // the reload happens at the first later refresh that finds both guards down.
    if (command == cmd::Refresh && lParam == RefreshDesignChanged)
        reloadDue_ = true;
    if (command == cmd::Refresh && reloadDue_ && !guards.edit && !guards.selection) {
        reloadDue_ = false;
        std::set<int16_t> open;
        for (size_t r = 0; r < rows_.size(); ++r)
            if (groupRow(r) && !collapsed(rows_[r].id))
                open.insert(rows_[r].id);
        guards.refresh = true;
        fill();
        guards.refresh = false;
        rowsFresh_ = true;
        bool reopened = false;
        for (const int16_t id : open)
            reopened = collapsed_.erase(id) > 0 || reopened;
        if (reopened) {
            sortRows();
            changed();
        }
    }
    onCommand(command);
    // The mark spares mirror a second reading of the rows for this one command only. Left up, it
    // would make later refreshes keep stale cells.
    rowsFresh_ = false;
}

void SpreadsheetPane::mirror() {
    if (guards.edit || guards.selection)
        return;
    ++mirrors;
    guards.refresh = true;
    if (!designOpen()) {
        if (!rows_.empty())
            fill();
        guards.refresh = false;
        return;
    }
    // Nothing stored or selected since the pane's own pick or edit, or its last mirror: its rows
    // and selection are the design's and the working set's.
    if (agrees()) {
        guards.refresh = false;
        return;
    }
    DbRec h;
    DbGet(&h);
    if (rows_.size() != size_t(std::max(recordCount(h), 0))) {
        fill();
    } else {
        // Every row is read again (unless the design's change just had them read): a batch pass
        // or an edit elsewhere may have changed any record.
        for (size_t r = 0; !rowsFresh_ && r < rows_.size(); ++r)
            refreshRow(r);
        std::set<size_t> now;
        AltView v{};
        // Working set positions run from AltGetMax down to 1. A record maps to its main row,
        // because the set knows nothing of sub-rows; mirrorSelection adds those back.
        for (int32_t p = AltGetMax(); p > 0; --p)
            if (GetAltView(p, &v) && v.kind == recordKind() && shownAsSelected(v.flags))
                if (const int r = rowOfRecord(v.id); r >= 0)
                    now.insert(size_t(r));
        mirrorSelection(now);
    }
    guards.refresh = false;
    changed();
}

// Stamps the state that the pane now matches. The database is noted beside the two counts so that
// a switch is noticed even if both counts stand still.
void SpreadsheetPane::noteAgreement() {
    agreedDesign_ = DbChangeCount();
    agreedSelection_ = AltChangeCount();
    agreedDatabase_ = designOpen() ? GetActiveDatabase() : 0;
}

bool SpreadsheetPane::agrees() const {
    if (DbChangeCount() != agreedDesign_ || AltChangeCount() != agreedSelection_ ||
        (designOpen() ? GetActiveDatabase() : 0) != agreedDatabase_)
        return false;
    // Equal counts are not enough: after a refill selected_ is empty while chosen_ may not be, and
    // this comparison then lets the mirror go ahead.
    std::set<std::pair<int16_t, int16_t>> shown;
    for (const size_t r : selected_)
        if (r < rows_.size())
            shown.emplace(rows_[r].id, rows_[r].sub);
    return shown == chosen_;
}

// Turns the records held by the working set into rows without losing a finer pick. If the user
// chose only sub-row 2 of record 7, the set holds just record 7. The first loop restores the row
// (7, 2), and the second drops the main row because (7, 0) was not chosen. With no sub-row chosen,
// the main row is selected.
void SpreadsheetPane::mirrorSelection(const std::set<size_t>& held) {
    if (agrees())
        return;
    std::set<int16_t> whole, kept;
    for (const size_t r : held)
        if (r < rows_.size() && rows_[r].sub == 0)
            whole.insert(rows_[r].id);
    std::set<size_t> now;
    for (size_t r = 0; !chosen_.empty() && r < rows_.size(); ++r)
        if (rows_[r].sub > 0 && whole.count(rows_[r].id) && chosen_.count({rows_[r].id, rows_[r].sub})) {
            now.insert(r);
            kept.insert(rows_[r].id);
        }
    for (const size_t r : held) {
        if (r >= rows_.size())
            continue;
        const int16_t id = rows_[r].id;
        if (rows_[r].sub == 0 && kept.count(id) && !chosen_.count({id, 0}))
            continue;
        now.insert(r);
    }
    setSelection(std::move(now));
    noteAgreement();
}

void SpreadsheetPane::setEditorMode(bool on) {
    editorMode_ = on;
    fill();
}

bool SpreadsheetPane::followFootprintEditor() {
    // True tells the caller that the rows have just been rebuilt for the new mode.
    if (!footprintEditorSwitched(editorSeen_))
        return false;
    setEditorMode(editorSeen_);
    return true;
}

// Gives the mask box the room that the rest of the toolbar leaves. With a client width of 500, a
// scroll bar of 17, a toolbar of 400 and a mask of 150, the room is 466 and the mask becomes 216.
// A client width of 300 would give 16, which is raised to 34. The clamp requires that twice the
// scroll bar width is no more than 300.
int findMaskWidth(int clientWidth, int toolbarWidth, int maskWidth, int scrollBarWidth) {
    const int room = clientWidth - 2 * scrollBarWidth;
    if (room == toolbarWidth)
        return maskWidth;
    return std::clamp(room + maskWidth - toolbarWidth, 2 * scrollBarWidth, 300);
}

} // namespace pcb::panes
