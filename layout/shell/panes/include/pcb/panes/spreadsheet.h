#pragma once
// The spreadsheet panes' shared logic: one row per database record (the row's id the record's
// id), one column per field (the header's string number the field number), the grid's selection
// and how it follows the engine's working set both ways, the edits typed into cells, sorting by
// a column and finding rows by a mask. A pane supplies its record kind, how a row is built from
// a record, how a changed cell is written back and how its selection is pushed to the engine.
// The window (wx/spreadsheet_window.h) shows rows through `displayRow`, one page at a time, and
// turns clicks, selections and typing into the calls below.

#include "pcb/panes/cell_items.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct DbRec;

namespace pcb::panes {

struct SheetColumn {
    int field = 0; // the header's string number
    std::string header;
    int width = 100; // pixels
};

// A command of a pane's toolbar (`inMenu`: of its options menu), by its command number.
// The find-mask box's width in a pane's toolbar of `clientWidth` pixels: the toolbar's controls
// together are `toolbarWidth` wide, the box `maskWidth` of it. The box takes up what the pane
// has over (less two scroll bars' width) or gives up what it lacks, at least two scroll bars'
// width and at most 300 pixels.
int findMaskWidth(int clientWidth, int toolbarWidth, int maskWidth, int scrollBarWidth);

struct PaneCommand {
    int id;
    std::string label;
    bool inMenu = false;
};

struct SheetRow {
    int16_t id = 0;  // the record's id, 1-based
    int16_t sub = 0; // a row under the record's (a footprint's pad, 1-based), 0 for the record's own
    std::vector<SheetCell> cells;
};

class SpreadsheetPane {
public:
    explicit SpreadsheetPane(std::vector<SheetColumn> columns) : columns_(std::move(columns)) {}
    virtual ~SpreadsheetPane() = default;
    SpreadsheetPane(const SpreadsheetPane&) = delete;
    SpreadsheetPane& operator=(const SpreadsheetPane&) = delete;

    const std::vector<SheetColumn>& columns() const { return columns_; }
    size_t rowCount() const { return rows_.size(); }
    const SheetRow& row(size_t i) const { return rows_[i]; }
    // The row of a record, -1 when none shows it.
    int rowOfRecord(int id) const;

    // ---- order ----
    // The rows the grid shows (a collapsed group's rows under its first are not shown).
    size_t shownCount() const { return order_.size(); }
    // The row shown at a position of the grid.
    size_t displayRow(size_t position) const { return order_[position]; }
    // The grid position of a row; `hidden` for a row of a collapsed group.
    static constexpr size_t hidden = size_t(-1);
    size_t displayPosition(size_t row) const;

    // ---- groups ----
    // A pane whose records stand with rows under them (a footprint's pads, a package's pins)
    // shows each record's row as a group the designer collapses and expands.
    virtual bool grouped() const { return false; }
    // Whether the row heads a group (a record's row with rows under it).
    bool groupRow(size_t row) const;
    bool collapsed(int16_t id) const { return collapsed_.count(id) != 0; }
    void setCollapsed(int16_t id, bool on);
    void toggleGroup(size_t row);
    void collapseAll();
    // Sorts the shown order by a column (numbers by value, texts without regard to letter case,
    // ties by record id); -1 back to record order. Kept through fills. A pane whose rows stand
    // in groups (a footprint with its pads) keeps record order.
    void sortBy(int column, bool ascending);
    virtual bool sortable() const { return true; }
    int sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return ascending_; }

    // ---- selection ----
    const std::set<size_t>& selection() const { return selected_; }
    bool isSelected(size_t row) const { return selected_.count(row) != 0; }
    // The grid's selection changed (a click, a key, a drag): the pane is told once per real
    // change of the set of selected rows. While a typed cell is being written (its refusal's
    // box may run the toolkit's loop, which delivers the move that ended the typing), the
    // selection is held and taken once the write is over: a push then would close the level
    // the write holds open.
    void gridSelect(const std::set<size_t>& rows);
    // The grid got the focus: its selection is pushed again (held like a selection while a
    // typed cell is being written).
    void focusGained();
    void selectAll();
    void clearSelection();
    // Selects the rows whose first column matches the mask (* and ?); none clears the selection.
    // Select All and Find collapse every group first.
    virtual void find(const std::string& mask);

    // ---- cells ----
    // Whether a cell may be edited now: its own allow-edit and enabled state, and the pane's.
    bool canEdit(size_t row, int column);
    // A designer clicked a cell: a click on a cell of a row that is selected keeps the
    // selection (so a multi-row edit is possible), else the row becomes the selection.
    void cellClicked(size_t row, int column);
    // What a pane adds to a click on one of its cells (after the selection above).
    virtual void onCellClick(size_t row, int column) { (void)row, (void)column; }
    // Text typed into a cell (a check box gives "0" or "1"). A text the cell refuses shows the
    // program's message and changes nothing; an accepted one is written back to every selected
    // row's record. True when a record changed.
    bool typeIntoCell(size_t row, int column, const std::string& text);

    // ---- the engine's side ----
    // Rebuilds every row from the records' current copies.
    virtual void fill();
    // A broadcast command (30050 refresh from the frame's one refresh, and what a pane adds):
    // mirrors the working set.
    virtual void onCommand(int command);
    // A broadcast as the frame sends it: a refresh saying the design changed (lParam
    // RefreshDesignChanged) reads every row again first, keeping the groups the designer opened;
    // a pane busy with its own edit or push reads them at its next refresh. Then `onCommand`.
    void broadcast(int command, long lParam);
    virtual bool isGridEditAllowed() { return true; }
    // The pane's own toolbar and options-menu commands (Select All, Clear Selection and Find are
    // every pane's), whether one may run now, and running one.
    virtual std::vector<PaneCommand> commands() const { return {}; }
    // The toolbar's texts: its find button and its options menu button ("Find Part", "Part
    // options..."); every pane has its own.
    struct ToolbarTexts {
        std::string find = "Find";
        std::string options = "Options...";
    };
    virtual ToolbarTexts toolbarTexts() const { return {}; }
    virtual bool commandEnabled(int) { return true; }
    // Whether an options-menu command shows ticked (a switch that is on).
    virtual bool commandChecked(int) const { return false; }
    virtual void runCommand(int) {}
    virtual void onGridSelectionChanged() = 0;

    // The footprint editor's mode of a pane that shows the editor's library design apart from
    // the board's (footprints, layers, packages): switching it fills the pane anew.
    void setEditorMode(bool on);
    bool editorMode() const { return editorMode_; }

    // Told after rows, cells or the selection changed, so that a window repaints.
    std::function<void()> onChanged;

    // The guards that keep a pane's own broadcasts and grid notices from re-entering it, and
    // the edits-made word (an edit stored into the working set, installed by the next push).
    struct Guards {
        bool selection = false, edit = false, refresh = false, command = false;
    } guards;
    int editsMade = 0;
    // How often the pane pushed and mirrored (what the window tests and the guards' test read).
    int pushes = 0, mirrors = 0;

protected:
    virtual int recordKind() const = 0;
    virtual int recordCount(const DbRec& header) const = 0;
    virtual void buildRow(int16_t id, SheetRow& row) = 0;
    // Writes the changed cell to the selected rows' records; `before` is the cell's value before
    // the edit. True when a record changed.
    virtual bool writeBack(size_t row, int column, const SheetCell& value, const SheetCell& before) = 0;
    // The message for a text the cell refused.
    virtual std::string refusedText(const SheetCell& cell, const std::string& typed) const;

    // Appends the record's row and its `subRows` rows under it (sub 1 to subRows), each built.
    void appendRowGroup(int16_t id, int subRows);
    // Rebuilds the rows as records 1 to `count`, each with `subRows(id)` rows under it; with
    // `collapse` every group shows collapsed. The selection starts empty.
    void fillGroups(int count, const std::function<int(int16_t)>& subRows, bool collapse);
    // The row of a record (`sub` 0) or of a row under it; -1 when none shows it.
    int rowOf(int16_t id, int16_t sub) const;

    // A cell's edit over the selected rows' records, in an edit level of its own and all or
    // nothing. Each record is read once (`read`, its current copy), and `edit` changes that copy
    // for each selected row whose cell of the column may be edited, false at a refusal (which
    // has said why). When no row refused, the copies that differ from their records are written
    // (`put`; by default into the pane's record kind, tag 0) and the level is kept in the
    // selection's; else it is discarded. True when a record changed.
    using Record = std::vector<uint8_t>;
    struct RecordEdit {
        std::function<Record(int16_t id)> read;
        std::function<bool(const SheetRow& row, Record& record)> edit;
        std::function<void(int16_t id, const Record& record)> put;
    };
    bool editSelectedRecords(int column, const RecordEdit& how);
    // Announces a cell's edit kept in the selection's level: the next push, a click out of the
    // pane or a save installs it as one undo step (installing it at once would leave that step
    // empty); the views show it now, the other panes at the frame's next refresh.
    void keepCellEdit();
    void refreshRow(size_t row);
    void refreshSelectedRows();
    // Replaces the grid's selection as the pane's own code does; the grid notifies as for the
    // user's selections.
    void setSelection(std::set<size_t> rows);
    void changed();
    void sortRows();
    SheetCell& cellAt(size_t row, int column) { return rows_[row].cells[size_t(column)]; }
    // Mirrors the engine's selection (the working set) into the grid.
    void mirror();
    // Shows the rows the working set selects (`held`) as the grid's selection. The rows stay as
    // they are while the working set is what the pane's own pick, edit or last mirror left
    // (a pick the working set cannot tell apart, a package no part uses, a fixed part shown
    // selected); and rows under a record the designer chose (a footprint's pads, a package's
    // pins, a padstack's layers) stay while the working set holds that record whole: the
    // record's own row stands for them there, and showing it in their place would turn the next
    // edit into one of the whole record.
    void mirrorSelection(const std::set<size_t>& held);
    // Switches the editor mode when the footprint editor opened or closed since the pane last
    // looked; true when it did.
    bool followFootprintEditor();

    std::vector<SheetColumn> columns_;
    std::vector<SheetRow> rows_;
    std::vector<size_t> order_;
    std::vector<size_t> positions_;
    std::set<size_t> selected_, notified_;
    // The selected rows as (record id, row under it), kept through a fill (which renumbers rows).
    std::set<std::pair<int16_t, int16_t>> chosen_;
    // BoardDb's count of stored changes, the edit store's count of writes and the active database
    // when the pane's rows and selection last agreed with the design and the working set (after
    // its own push or edit, or a mirror), and whether they still do (no fill has renumbered the
    // rows since either).
    uint32_t agreedDesign_ = 0, agreedSelection_ = 0;
    uint8_t agreedDatabase_ = 0;
    void noteAgreement();
    bool agrees() const;
    // Set while a typed cell is written back; what the grid said meanwhile (held, see gridSelect).
    bool writing_ = false;
    std::optional<std::set<size_t>> heldSelection_;
    bool heldFocus_ = false;
    std::set<int16_t> collapsed_;
    int sortColumn_ = -1;
    bool ascending_ = true;
    bool editorMode_ = false;
    bool editorSeen_ = false; // the footprint editor's state at the last look
    bool reloadDue_ = false;  // the design changed since the rows were read (broadcast)
    bool rowsFresh_ = false;  // read by the broadcast under way: its refresh need not read them
};

} // namespace pcb::panes
