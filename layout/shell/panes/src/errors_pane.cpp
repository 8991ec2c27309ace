// The errors pane.
#include "pcb/panes/errors_pane.h"

#include "pcb/panes/pane_engine.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"

#include "pcb/commands.h"

#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/lang.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/record_kinds.h"

#include <vector>

namespace pcb::panes {

using namespace boarddb;

namespace {

// Shows the design's error records as grid rows and writes back the one column that can be edited.
// FillErrorRow decodes a record, falling back on the two objects' names for a description, and
// buildRow turns the result into cells. Selecting rows puts their records into the edit store, and
// writeBack changes only records that have an entry there, so the selection must be pushed before
// an edit can take effect. The guards flags keep the handlers from answering changes the pane
// itself causes.
std::string objectText(int kind, int32_t id) {
    DbRec h;
    DbGet(&h);
    if (kind == DbKind::Comp && id > 0 && id <= h.compCount) {
        uint8_t c[CompRec::size] = {};
        AltGet(DbKind::Comp, id, c);
        return "Part " + std::string(NameStr(NameId(getField(c, CompRec::name))));
    }
    if (kind == DbKind::Conn && id > 0 && id <= h.connCount) {
        std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
        AltGet(DbKind::Conn, id, c.data());
        const int16_t net = getField(c.data(), ConnRec::net);
        if (net > 0 && net <= h.netCount) {
            uint8_t n[NetRec::size] = {};
            AltGet(DbKind::Net, net, n);
            return "Net " + std::string(NameStr(NameId(getField(n, NetRec::name))));
        }
        return "Connection " + std::to_string(id);
    }
    if (kind == DbKind::Obs && id > 0 && id <= h.obsCount)
        return "Shape " + std::to_string(id);
    return {};
}

} // namespace

// An object whose kind or number is not recognised gives an empty string, so " to " is added only
// when both sides have text. "Part U1" and "Net GND" give "Part U1 to Net GND"; with the second
// one empty the result is just "Part U1".
std::string describeErrorObjects(const uint8_t* m) {
    const std::string a = objectText(getField(m, ErrorRec::firstKind), getField(m, ErrorRec::first));
    const std::string b = objectText(getField(m, ErrorRec::secondKind), getField(m, ErrorRec::second));
    if (a.empty() || b.empty())
        return a + b;
    return a + " to " + b;
}

void FillErrorRow(const uint8_t* m, ErrorRow& row) {
    DbRec h;
    DbGet(&h);
    const int type = getField(m, ErrorRec::errorType);
    // ErrorTypeName is asked only for types from 1 to maxType; any other type leaves text at 0 and
    // the column blank.
    const int32_t text = type >= 1 && type <= ErrorRec::maxType ? ErrorTypeName(type) : 0;
    row.type = text > 0 ? LangStr(text) : "";
    // The record's own reason comes first; the objects are looked up only when it yields no text.
    row.description = NameStr(NameId(getField(m, ErrorRec::reason)));
    if (row.description.empty())
        row.description = describeErrorObjects(m);
    // Positions are shown relative to the design's datum: x 1500 with datumX 1000 gives 500.
    row.x = getField(m, ErrorRec::x) - h.datumX;
    row.y = getField(m, ErrorRec::y) - h.datumY;
    row.layer = getField(m, ErrorRec::layer);
    row.good = (getField(m, ErrorRec::flags) & ErrorFlagAuthorised) != 0;
}

// The columns must stay in the order of the cells built in buildRow, because writeBack uses a
// column's index to reach its cell.
CErrorsPane::CErrorsPane()
    : SpreadsheetPane({{303, "Error Type", 150},
                       {304, "Description", 200},
                       {305, "X", 100},
                       {306, "Y", 100},
                       {307, "Layer", 150},
                       {890, "Good DRC", 100}}) {}

int CErrorsPane::recordKind() const {
    return DbKind::Error;
}

int CErrorsPane::recordCount(const DbRec& h) const {
    return h.errorCount;
}

void CErrorsPane::buildRow(int16_t id, SheetRow& row) {
    uint8_t m[ErrorRec::size] = {};
    AltGet(DbKind::Error, id, m);
    ErrorRow e;
    FillErrorRow(m, e);
    row.cells = {textCell(303, 4, e.type),
                 textCell(304, 4, e.description),
                 coordCell(305, true, e.x),
                 coordCell(306, true, e.y),
                 textCell(307, 4, layerNameOrGlobal(e.layer), CellList::Layers),
                 checkCell(890, e.good)};
    // The cells before Good are read-only, in step with writeBack, which refuses every other
    // column.
    for (int c = 0; c < Good; ++c)
        row.cells[size_t(c)].allowEdit = false;
}

void CErrorsPane::onCommand(int command) {
    if (command == cmd::Refresh || command == cmd::HighlightSelection)
        mirror();
}

void CErrorsPane::onGridSelectionChanged() {
    // A selection change during a refresh or a pane command comes from the pane's own work and
    // must not be pushed back to the engine.
    if (!designOpen() || guards.refresh || guards.command)
        return;
    ++pushes;
    guards.selection = true;
    CPCBEditorScalableView* view = ResetEngineForPane(editsMade, seltool::Errors);
    editsMade = 0;
    if (!selected_.empty()) {
        // The entries need an open level, so one is pushed only if the reset left none.
        if (AltGetDepth() == 0)
            AltPush();
        for (const size_t r : selected_) {
            uint8_t m[ErrorRec::size] = {};
            DbErrorGet(rows_[r].id, m);
            // AltPut gives the entry's position; the entry is loaded back through it so that the
            // flag can be set on its view and stored with the record.
            const int32_t position = AltPut(DbKind::Error, rows_[r].id, 0, m);
            AltView v{};
            AltLoad(position, &v, m);
            v.flags |= 0x04;
            AltStore(&v, m);
        }
    }
    validateRouterObjects(view);
    ZoomToWorkingSet(0);
    UInvalidateViews();
    guards.selection = false;
}

bool CErrorsPane::writeBack(size_t, int column, const SheetCell& value, const SheetCell&) {
    if (guards.edit || column != Good)
        return false;
    guards.edit = true;
    bool changed = false;
    for (const size_t r : selected_) {
        // Position 0 means the error has no entry in the edit store; such a row is left as it is.
        const int32_t position = findAltEntry(DbKind::Error, rows_[r].id);
        if (!position)
            continue;
        uint8_t m[ErrorRec::size] = {};
        AltView v{};
        AltLoad(position, &v, m);
        const uint8_t flags = getField(m, ErrorRec::flags);
        // An error already in the wanted state is skipped, so an edit that alters nothing returns
        // false and keeps no edit.
        if (((flags & ErrorFlagAuthorised) != 0) == value.check)
            continue;
        setField(m, ErrorRec::flags,
                 uint8_t(value.check ? flags | ErrorFlagAuthorised : flags & ~ErrorFlagAuthorised));
        AltStore(&v, m);
        rows_[r].cells[Good].check = value.check;
        changed = true;
    }
    if (changed)
        keepCellEdit();
    guards.edit = false;
    return changed;
}

void CErrorsPane::deleteError() {
    CMainFrame* f = UGetMainFrame();
    if (!f)
        return;
    // Held over both commands, so that selection changes they cause are ignored by
    // onGridSelectionChanged.
    guards.command = true;
    f->runCommand(32805);
    f->runCommand(32790);
    UInvalidateViews();
    guards.command = false;
}

} // namespace pcb::panes
