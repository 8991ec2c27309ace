// The components pane.
#include "pcb/panes/components_pane.h"

#include "pcb/panes/alternate_footprints.h"
#include "pcb/panes/footprint_choice.h"
#include "pcb/panes/pane_messages.h"
#include "pcb/panes/pin_fields.h"

#include "pcb/panes/pane_engine.h"

#include "pcb/board_edit/conn_repair.h"
#include "pcb/panes/part_fields.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/placement/interactive/placement_dialogs.h"
#include "pcb/placement/interactive/working_check.h"
#include "pcb/placement/placer_text.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"

#include <set>
#include <vector>

namespace pcb::panes {

using namespace boarddb;

namespace {

// writeBack takes a column's field from columns_ by grid position, while buildRow fills the cells
// by the column enumerators (RefDes, Footprint and so on). The entries here must therefore stand
// in the order of those enumerators, or an edit in one column would be applied to another field.
std::vector<SheetColumn> componentColumns() {
    return {{partfield::RefDes, "Reference Designator", 120},
            {partfield::Footprint, "Footprint", 112},
            {partfield::Value, "Value", 64},
            {partfield::Package, "Package", 64},
            {partfield::Cluster, "Cluster", 64},
            {partfield::X, "X", 54},
            {partfield::Y, "Y", 54},
            {partfield::Rotation, "Rotation", 64},
            {partfield::Side, "Side", 54},
            {partfield::Group, "Group #", 64},
            {partfield::Fixed, "Fixed", 48},
            {partfield::Locked, "Locked", 48},
            {partfield::Key, "Key", 48},
            {partfield::NotInNetlist, "Not in netlist", 76},
            {partfield::AllowRouting, "Allow Routing", 84},
            {partfield::AllowRename, "Allow Rename", 84},
            {partfield::NetName, "Net Name", 84}};
}

// The net on a via's pin: its connection in the working set first, else in the database.
std::string pinOneNet(int16_t comp) {
    return netName(PinNetId(comp, 1));
}

} // namespace

CComponentsPane::CComponentsPane() : SpreadsheetPane(componentColumns()) {}

int CComponentsPane::recordKind() const {
    return DbKind::Comp;
}

int CComponentsPane::recordCount(const DbRec& h) const {
    return h.compCount;
}

// Fills a row in three passes: the values, then which cells can be edited, then which are enabled.
// Later passes overwrite earlier ones, so their order matters.
void CComponentsPane::buildRow(int16_t id, SheetRow& row) {
    uint8_t rec[CompRec::size] = {};
    AltGet(DbKind::Comp, id, rec);
    PartRow p;
    FillPartRow(rec, p);
    const bool via = isViaRow(rec);
    // A via shows no value, a rotation of 0 and unticked flags, whatever its record holds. Fixed
    // is cleared here but Locked is not, so below only Locked can make a via count as held.
    if (via) {
        p.value.value.clear();
        p.rotation.value = 0;
        p.fixed.value = p.key.value = p.notInNetlist.value = p.allowRouting.value = p.allowRename.value =
            false;
    }
    auto& c = row.cells;
    c.resize(Count);
    c[RefDes] = textCell(partfield::RefDes, 4, p.refDes.value);
    c[Footprint] = textCell(partfield::Footprint, 4, p.footprint.value);
    c[Footprint].allowEdit = false;
    c[Value] = textCell(partfield::Value, 3, p.value.value);
    c[Package] = textCell(partfield::Package, 4, p.package.value, CellList::Packages);
    c[Cluster] = textCell(partfield::Cluster, 4, p.cluster.value, CellList::Clusters);
    c[X] = coordCell(partfield::X, true, p.x.value);
    c[Y] = coordCell(partfield::Y, true, p.y.value);
    c[Rotation] = rotationCell(partfield::Rotation, p.rotation.value);
    c[Side] = textCell(partfield::Side, 4, p.bottom.value ? "Bottom" : "Top");
    c[Side].allowEdit = false;
    c[Group] = numberCell(partfield::Group, 2, p.group.value);
    c[Fixed] = checkCell(partfield::Fixed, p.fixed.value);
    c[Locked] = checkCell(partfield::Locked, p.locked.value);
    c[Key] = checkCell(partfield::Key, p.key.value);
    c[NotInNetlist] = checkCell(partfield::NotInNetlist, p.notInNetlist.value);
    c[AllowRouting] = checkCell(partfield::AllowRouting, p.allowRouting.value);
    c[AllowRename] = checkCell(partfield::AllowRename, p.allowRename.value);
    c[NetName] = textCell(partfield::NetName, 4, via ? pinOneNet(id) : std::string(), CellList::Nets);
    for (const int col : {RefDes, Value, Package, Cluster, Rotation})
        c[size_t(col)].allowEdit = !via;
    // A via's or test point's pin moves to the net chosen; parts have no net of their own.
    c[NetName].allowEdit = via;
    // A held part greys each cell except Fixed and Locked, which stay usable because they are the
    // way to release the part.
    const bool held = p.fixed.value || p.locked.value;
    for (int col = 0; col < Count; ++col)
        if (col != Fixed && col != Locked)
            c[size_t(col)].enabled = !held;
    // Has to follow the loop above, which sets enabled again on a via that is not locked. Locked
    // is not in this list, so the loops here leave its cell alone.
    for (const int col : {Fixed, Key, NotInNetlist, AllowRouting, AllowRename})
        if (via)
            c[size_t(col)].enabled = false;
}

// Works from the ticks in the cells and not from the record, so a caller has to store the new tick
// first, as both places in writeBack do.
void CComponentsPane::updateRowEnables(size_t row) {
    auto& c = rows_[row].cells;
    const bool held = c[Fixed].check || c[Locked].check;
    for (int col = 0; col < Count; ++col)
        if (col != Fixed && col != Locked)
            c[size_t(col)].enabled = !held;
}

// The grid takes edits only while GetActiveViewInfo reports the component selection tool, the same
// tool onGridSelectionChanged asks for when it resets the engine.
bool CComponentsPane::isGridEditAllowed() {
    return GetActiveViewInfo(nullptr) == seltool::Components;
}

// Tells the user why a greyed cell does not react. Clicks on Fixed and Locked pass without a
// message, since they are how the part is released.
void CComponentsPane::onCellClick(size_t row, int column) {
    if (row >= rows_.size() || column == Fixed || column == Locked)
        return;
    const auto& c = rows_[row].cells;
    if (c[Fixed].check || c[Locked].check)
        statusRefusal("Part " + c[RefDes].text +
                      " is Fixed or Locked. Unlock or Unfix the part to change its properties.");
}

// Carries the grid's selection over into the engine's working set. It does nothing while the rows
// are being refreshed or a pane command runs, and it raises guards.selection for its own duration.
void CComponentsPane::onGridSelectionChanged() {
    if (!designOpen() || guards.refresh || guards.command)
        return;
    ++pushes;
    guards.selection = true;
    // The reset is told whether an earlier edit is still pending in the old selection's level, so
    // that it is installed rather than lost. The mark is cleared right after, so the same edit is
    // not reported twice.
    CPCBEditorScalableView* view = ResetEngineForPane(editsMade, seltool::Components);
    editsMade = 0;
    bool held = false;
    const bool any = !selected_.empty();
    // One level holds the selection: a push reuses the one the reset reopened.
    const bool opened = any && AltGetDepth() == 0;
    if (any) {
        if (opened)
            AltPush();
        // One fixed or locked part is enough to make the whole selection held: with two free parts
        // and one locked, held ends up true and the level is dropped below.
        for (const size_t r : selected_) {
            WorkingSetAddComponent(rows_[r].id, 0);
            held = held || rows_[r].cells[Fixed].check || rows_[r].cells[Locked].check;
        }
    }
    if (!held)
        validateRouterObjects(view);
    // The zoom frames the working set, so it has to come before the pop that takes held parts out
    // of it.
    ZoomToWorkingSet(0);
    // A fixed or locked part is shown but does not stay selected in the engine.
    if (any && held) {
        // The level is discarded, and a new empty one takes its place only if the level was there
        // before. Opened here, the depth goes 0, 1, 0; reused at depth 1, it goes 1, 0, 1. Either
        // way the depth ends as the reset left it.
        AltPop(0);
        if (!opened)
            AltPush();
    }
    UInvalidateViews();
    guards.selection = false;
}

// Applies one typed value to each selected part inside a level of its own, which is kept or
// dropped as a whole. The result is true only if at least one working-set record changed and none
// was refused. A flag toggled directly in the database does not count as committed, so that path
// returns false and the rows are read again.
bool CComponentsPane::writeBack(size_t row, int column, const SheetCell& typed, const SheetCell& before) {
    // onGridSelectionChanged is called further down while this guard is still up, so an edit set
    // off from there is turned away instead of nesting.
    if (guards.edit || column < 0 || column >= Count)
        return false;
    guards.edit = true;
    bool committed = false, valid = true, flagsChanged = false;
    CPCBEditorScalableView* view = activeView();
    // The command is opened and closed by hand, so from here to endEngineCommand the function must
    // not return. Refusals leave the loop with break for that reason, and the level is popped on
    // the way.
    if (view)
        view->beginEngineCommand();
    AltPush();
    const int field = columns_[size_t(column)].field;
    for (const size_t r : selected_) {
        if (!valid)
            break;
        const int16_t id = rows_[r].id;
        // Position 0 means the part is not in the working set, which is what
        // onGridSelectionChanged leaves behind for a selection with a held part. Of such a part
        // only the Fixed and Locked flags can be changed.
        const int32_t position = findAltEntry(DbKind::Comp, id);
        if (!position) {
            if (column == Fixed || column == Locked) {
                // A fixed or locked part stays out of the working set: its flag is toggled in
                // the database.
                uint8_t rec[CompRec::size] = {};
                CompGet(id, rec);
                const uint16_t bit = column == Fixed ? CompStateFixed : CompStateLocked;
                // The bit is flipped, not copied from the typed value: a set Fixed bit becomes
                // clear and a clear one set, with the other state bits untouched. The tick is then
                // taken from the record, so the grid shows what was stored.
                setField(rec, CompRec::state, uint16_t(getField(rec, CompRec::state) ^ bit));
                CompPut(id, rec);
                rows_[r].cells[size_t(column)].check = (getField(rec, CompRec::state) & bit) != 0;
                updateRowEnables(r);
                flagsChanged = true;
            }
            continue;
        }
        uint8_t rec[CompRec::size] = {};
        AltView v{};
        AltLoad(position, &v, rec);
        // Each part gets its own copy of the typed cell, because this variable is handed to
        // ApplyPartField and is afterwards stored as the row's cell. Whatever happens to it for
        // one part does not reach the next.
        SheetCell value = typed;
        bool changedRec = false, accepted = true;
        ApplyPartField(field, value, rec, id, changedRec, accepted);
        if (!accepted) {
            valid = false;
            // Only the row the user typed in gets its former cell back here. The refresh after the
            // pop reads all selected rows again.
            rows_[r].cells[size_t(column)] = r == row ? before : rows_[r].cells[size_t(column)];
            break;
        }
        // A value equal to the old one is neither put nor counted, so an edit that changes nothing
        // ends with the level dropped and no pending edit.
        if (!changedRec)
            continue;
        AltPut(DbKind::Comp, id, v.tag, rec);
        // A move is judged by the placement rules (route mode, the on-line check on); a refusal
        // ends the walk and discards the whole edit.
        if (column == X || column == Y || column == Rotation) {
            // The parts are put and checked one at a time. With three selected parts, the second
            // is judged when the first already has its new record and the third still has its old
            // one. A refusal at the third also undoes the first two, since all share the level.
            validateRouterObjects(nullptr);
            if (!place::CheckWorkingCompPlacement()) {
                statusRefusal(placement::placerText(52001));
                valid = false;
                rows_[r].cells[size_t(column)] = r == row ? before : rows_[r].cells[size_t(column)];
                break;
            }
        }
        if (column == Fixed || column == Locked) {
            rows_[r].cells[size_t(column)] = value;
            updateRowEnables(r);
            flagsChanged = true;
        }
        committed = true;
        rows_[r].cells[size_t(column)] = value;
    }
    // The connections are repaired once, after the last part has moved and while the level is
    // still open, so that the repair is kept together with the move.
    if (committed && valid && (column == X || column == Y || column == Rotation))
        RepairAltCompConns();
    AltPop(committed && valid ? 1 : 0);
    if (view)
        view->endEngineCommand();
    if (!valid || !committed) {
        // The refused or unchanged edit shows the records again.
        for (const size_t r : selected_)
            refreshRow(r);
    }
    if (committed && valid) {
        UInvalidateViews();
        // The edit now lies in the selection's level. The next onGridSelectionChanged passes this
        // mark to the reset, which installs the edit.
        editsMade = 1;
        noteEditsPending();
    }
    // A changed flag can turn a free part into a held one or the reverse, which decides whether it
    // belongs in the working set. Clearing Fixed on a part that is not locked, for example, puts
    // it back there, so the next edit finds an entry for it.
    if (flagsChanged)
        onGridSelectionChanged();
    guards.edit = false;
    return committed && valid;
}

namespace {

// Adding needs the design view: the footprint view adds nothing of the board's.
bool designViewActive() {
    CMainFrame* f = UGetMainFrame();
    return f && f->getActiveView() && f->getActiveView() == f->getDesignView();
}

} // namespace

// The ids here are the ones commandEnabled and runCommand test. An id that commandEnabled does not
// name counts as enabled, and one that runCommand does not name does nothing.
std::vector<PaneCommand> CComponentsPane::commands() const {
    return {{ui::PaneAddPart, "Add Part"},
            {ui::PaneDeletePart, "Delete Part"},
            {ui::OppositeSide, "Opposite Side", true},
            {ui::PaneAlternateFootprint, "Alternate Footprint...", true},
            {ui::PaneConvertToPart, "Convert to Part...", true},
            {ui::PlaceByCriteria, "Select by Criteria...", true},
            {ui::SelectByFootprint, "Select by Footprint...", true}};
}

bool CComponentsPane::commandEnabled(int id) {
    if (id == ui::PaneAddPart)
        return designViewActive();
    if (id == ui::OppositeSide || id == ui::PaneAlternateFootprint) {
        AltView v{};
        // Entries are numbered from 1, and with no design open the walk starts at 0 and finds
        // nothing. An entry marked for deletion does not count as a part to work on.
        for (int32_t p = designOpen() ? AltGetMax() : 0; p > 0; --p)
            if (GetAltView(p, &v) && v.kind == DbKind::Comp && !(v.flags & kAltViewDelete))
                return true;
        return false;
    }
    if (id == ui::PaneConvertToPart) {
        // Only free vias and test points convert to parts.
        if (selected_.empty())
            return false;
        // buildRow makes the net name editable only for vias and test points, so that permission
        // serves as the mark here. Two vias and one part selected give false.
        for (const size_t r : selected_)
            if (rows_[r].cells[NetName].allowEdit == false)
                return false;
        return true;
    }
    if (id == ui::PlaceByCriteria) {
        // Not on the footprint editor's library design.
        DbRec h{};
        // With no design open the header keeps its value-initialised count, so the test below
        // fails without a separate branch.
        if (designOpen())
            DbGet(&h);
        return h.compCount > 0 && !FpEditActive();
    }
    return true;
}

void CComponentsPane::runCommand(int id) {
    switch (id) {
    case ui::PaneAddPart:
        addPart();
        break;
    case ui::PaneDeletePart:
        deletePart();
        break;
    case ui::OppositeSide:
        oppositeSide();
        break;
    case ui::PlaceByCriteria:
        selectByCriteria();
        break;
    case ui::PaneAlternateFootprint:
        // The dialog is a callback the pane's owner supplies. Without one the command is ignored.
        if (alternateDialog)
            alternateFootprint(alternateDialog);
        break;
    case ui::PaneConvertToPart:
        assignFootprint(false);
        break;
    case ui::SelectByFootprint:
        assignFootprint(true);
        break;
    default:
        break;
    }
}

void CComponentsPane::addPart() {
    CMainFrame* f = UGetMainFrame();
    if (!f || !designViewActive())
        return;
    // While this guard is up onGridSelectionChanged returns at once, so clearing the grid does not
    // reset the engine just before the command runs. The placement queue is emptied after the
    // command here, but before it in deletePart.
    guards.command = true;
    setSelection({});
    f->runCommand(32832);
    f->emptyPlacementQueue();
    guards.command = false;
}

void CComponentsPane::selectByCriteria() {
    CMainFrame* f = UGetMainFrame();
    CPCBEditorScalableView* view = f ? f->getActiveView() : nullptr;
    if (!view || !commandEnabled(32857))
        return;
    // No command guard is raised, unlike in addPart, so a selection change set off here is free to
    // reach the engine before the filter fills the working set.
    setSelection({});
    // The part selection filter puts the matching parts into the selection's level; the grid
    // then shows them selected, as any selection the engine makes.
    int selected = 0;
    {
        EngineCommand bracket(*view);
        selected = place::CompFilterRun(false);
        validateRouterObjects(nullptr);
    }
    if (selected)
        ZoomToWorkingSet(0);
    UInvalidateViews();
}

void CComponentsPane::alternateFootprint(
    const std::function<int(const std::vector<std::string>&, int)>& ask) {
    CMainFrame* f = UGetMainFrame();
    CPCBEditorScalableView* view = f ? f->getActiveView() : nullptr;
    if (!view)
        return;
    {
        EngineCommand bracket(*view);
        // Selects the grid's rows in the engine again, so that the list of alternates is worked
        // out for the parts the grid shows as selected.
        onGridSelectionChanged();
        const AlternateList list = AlternateFootprintList();
        if (list.names.empty()) {
            errorBox("No footprint suits every selected part.");
        } else {
            // The level is open before the question is asked, so the pop below has to be reached
            // whatever the answer is.
            AltPush();
            const int chosen = ask(list.names, list.selected);
            // The index is tested before the change is tried. With three names, 0 to 2 go through,
            // while -1 or 3 leave changed false and the level is dropped.
            const bool changed = chosen >= 0 && size_t(chosen) < list.names.size() &&
                                 ChangeSelectedFootprints(list.names[size_t(chosen)]);
            AltPop(changed ? 1 : 0);
            if (changed) {
                // Kept in the selection's level, installed as one undo step by the next push
                // (installing it here and selecting again would leave Undo nothing).
                editsMade = 1;
                noteEditsPending();
            }
        }
    }
    mirror();
    refreshSelectedRows();
    UInvalidateViews();
}

// Gives the working set's parts a footprint the user picks. With withScope it also offers the
// change to other parts on the same footprints; Convert to Part calls it without.
void CComponentsPane::assignFootprint(bool withScope) {
    CMainFrame* f = UGetMainFrame();
    CPCBEditorScalableView* view = f ? f->getActiveView() : nullptr;
    if (!view || !designOpen())
        return;
    {
        EngineCommand bracket(*view);
        const std::vector<int16_t> comps = WorkingSetComponents();
        // A first selected part on its own copy of a footprint offers that footprint first.
        std::string preset;
        if (!comps.empty()) {
            uint8_t c[CompRec::size] = {};
            AltGet(DbKind::Comp, comps.front(), c);
            const int16_t own = getField(c, CompRec::footprint);
            // A footprint that is not its own base is a part's private copy. Only then is a name
            // preset; otherwise the chooser starts with an empty one.
            if (baseFootprint(own) != own)
                preset = footprintName(own);
        }
        // Leaving on 0 is free of clean-up: no level has been pushed yet, and the bracket closes
        // itself when the block is left.
        const int16_t chosen = ChooseFootprintForDesign(preset);
        if (!chosen)
            return;
        std::vector<int16_t> given = comps;
        if (withScope) {
            SelectNextReset();
            // Collects base footprints, so a part on its own copy counts with the parts on the
            // original. Vias and parts already on the chosen footprint are left out: bases 5, 5
            // and 9 with 9 chosen give just 5.
            std::set<int16_t> old;
            for (const int16_t id : comps) {
                uint8_t c[CompRec::size] = {};
                AltGet(DbKind::Comp, id, c);
                if (!isViaRow(c) && baseFootprint(getField(c, CompRec::footprint)) != chosen)
                    old.insert(baseFootprint(getField(c, CompRec::footprint)));
            }
            // The selected parts are handed over along with the footprints. The result is appended
            // to them without a test for duplicates, so it must not contain them again.
            const std::vector<int16_t> same = old.empty()
                                                  ? std::vector<int16_t>{}
                                                  : ComponentsOnFootprints(old, {comps.begin(), comps.end()});
            if (!same.empty() &&
                askYes("Give the footprint " + footprintName(chosen) + " also to the " +
                       std::to_string(same.size()) + " other parts that use the same footprint?"))
                given.insert(given.end(), same.begin(), same.end());
        }
        AltPush();
        const bool changed = AssignFootprint(given, chosen);
        AltPop(changed ? 1 : 0);
        if (changed) {
            // Kept in the selection's level, installed as one undo step by the next push, a
            // click out of the pane or a save (installing here and selecting again would leave
            // Undo nothing to take back).
            editsMade = 1;
            noteEditsPending();
        }
    }
    mirror();
    refreshSelectedRows();
    UInvalidateViews();
}

void CComponentsPane::deletePart() {
    CMainFrame* f = UGetMainFrame();
    if (!f)
        return;
    // The guard keeps onGridSelectionChanged from resetting the engine while the command works on
    // the current selection.
    guards.command = true;
    f->emptyPlacementQueue();
    f->runCommand(32790);
    UInvalidateViews();
    guards.command = false;
}

void CComponentsPane::oppositeSide() {
    CMainFrame* f = UGetMainFrame();
    if (!f)
        return;
    guards.command = true;
    f->runCommand(32997);
    // Passing 1 in place of editsMade tells the reset that there is an edit to keep, so the change
    // is installed now and not left pending as in writeBack. It runs under the guard, so
    // onGridSelectionChanged stays out of it.
    ResetEngineForPane(1, seltool::Components);
    guards.command = false;
}

} // namespace pcb::panes
