// The spreadsheet panes' groups of rows and the edits typed over their selected records.
#include "pcb/panes/spreadsheet.h"

#include "pcb/panes/pane_engine.h"

#include "pcb/commands.h"
#include "pcb/shell/hooks.h"

#include "boarddb/database.h"
#include "boarddb/edit_store.h"

#include <map>

namespace pcb::panes {

using namespace boarddb;

void SpreadsheetPane::fillGroups(int count, const std::function<int(int16_t)>& subRows, bool collapse) {
    rows_.clear();
    selected_.clear();
    notified_.clear();
    // An id of 32767 wraps to a negative number when counted up, and id > 0 then ends the loop.
    // Without it, a count of 32767 or more would never stop it.
    for (int16_t id = 1; id > 0 && id <= count; ++id)
        appendRowGroup(id, subRows(id));
    collapsed_.clear();
    for (size_t r = 0; collapse && r < rows_.size(); ++r)
        if (groupRow(r))
            collapsed_.insert(rows_[r].id);
    sortRows();
    editsMade = 0;
    changed();
}

int SpreadsheetPane::rowOf(int16_t id, int16_t sub) const {
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].id == id && rows_[r].sub == sub)
            return int(r);
    return -1;
}

bool SpreadsheetPane::editSelectedRecords(int column, const RecordEdit& how) {
    AltPush();
    bool valid = true;
    // Rows of one record share a single copy, keyed by id. If two selected rows belong to record
    // 3, the second edit builds on the first and the record is put once.
    std::map<int16_t, Record> edited;
    for (const size_t r : selected_) {
        const SheetRow& row = rows_[r];
        const SheetCell& cell = row.cells[size_t(column)];
        if (!cell.allowEdit || !cell.enabled)
            continue; // a record's row for a column of the rows under it, or the other way
        auto it = edited.find(row.id);
        if (it == edited.end())
            it = edited.emplace(row.id, how.read(row.id)).first;
        // Nothing has been put yet at this point, so one refused row drops the edits of all
        // records.
        if (!how.edit(row, it->second)) {
            valid = false;
            break;
        }
    }
    bool changedAny = false;
    if (valid)
        for (const auto& [id, record] : edited) {
            // A record that equals its stored state is skipped, so retyping the same value leaves
            // changedAny false and the level is discarded.
            if (record == how.read(id))
                continue;
            if (how.put)
                how.put(id, record);
            else
                AltPut(recordKind(), id, 0, record.data());
            changedAny = true;
        }
    AltPop(valid && changedAny ? 1 : 0);
    return valid && changedAny;
}

void SpreadsheetPane::keepCellEdit() {
    editsMade = 1;
    noteEditsPending();
    UInvalidateViews();
}

} // namespace pcb::panes
