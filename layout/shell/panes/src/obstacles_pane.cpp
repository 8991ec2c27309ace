// The obstacles pane.
#include "pcb/panes/obstacles_pane.h"

#include "pcb/panes/pane_engine.h"
#include "pcb/panes/shape_fields.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"
#include "pcb/shell/scalable_view.h"

#include "pcb/commands.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/pour_route_hooks.h"

#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"

#include <vector>

namespace pcb::panes {

using namespace boarddb;

namespace {

// Pairs each field with its header; the position in this list is the column number. buildRow lists
// its cells in the same order, and writeBack finds the field to edit through columns_, so a new
// column must be added in the same place in both.
std::vector<SheetColumn> obstacleColumns() {
    using namespace shapefield;
    const std::pair<int, const char*> cols[] = {
        {Name, "Shape Name"},
        {Type, "Shape Type"},
        {Layer, "Layer"},
        {Net, "Net"},
        {Group, "Group"},
        {Height, "Height"},
        {Width, "Width"},
        {CopperClearance, "Copper Clearance"},
        {ZOrder, "Copper Z-Order"},
        {IsolateAllTraces, "Isolate all traces"},
        {SeedOnlyFromObject, "Seed Only From Designated Object"},
        {ExtentsDefineFill, "Shape extents define fill area"},
        {Hatch, "Hatch Pattern"},
        {FillClearance, "Fill Clearance"},
        {HatchAngle, "Hatch Angle"},
        {RefDes, "Reference Designator"},
        {PinName, "Pin Name"}};
    std::vector<SheetColumn> out;
    for (const auto& [field, header] : cols)
        out.push_back({field, header, 100});
    return out;
}

// The buffer has the size of the largest read the callers make, as it is also handed to AltLoad
// and ApplyShapeField.
std::vector<uint8_t> readObstacle(int16_t id) {
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    AltGet(DbKind::Obs, id, o.data());
    return o;
}

} // namespace

CObstaclesPane::CObstaclesPane() : SpreadsheetPane(obstacleColumns()) {}

int CObstaclesPane::recordKind() const {
    return DbKind::Obs;
}

int CObstaclesPane::recordCount(const DbRec& h) const {
    return h.obsCount;
}

// Reads the record into a ShapeRow first and then formats its values, so numbers for type, layer,
// net and hatch become names here. The cells must stay in column order.
void CObstaclesPane::buildRow(int16_t id, SheetRow& row) {
    namespace sf = shapefield;
    const std::vector<uint8_t> o = readObstacle(id);
    ShapeRow r = emptyShapeRow();
    FillShapeRow(r, o.data());
    auto& c = row.cells;
    c = {textCell(sf::Name, 4, r.name.value),
         textCell(sf::Type, 4, ShapeTypeName(r.type.value), CellList::ShapeKinds),
         textCell(sf::Layer, 4, layerNameOrGlobal(r.layer.value), CellList::Layers),
         textCell(sf::Net, 4, NetNameOrAnyNone(r.net.value), CellList::Nets),
         numberCell(sf::Group, 2, r.group.value),
         coordCell(sf::Height, false, r.height.value),
         coordCell(sf::Width, false, r.width.value),
         coordCell(sf::CopperClearance, false, r.copperClearance.value),
         numberCell(sf::ZOrder, 1, r.zOrder.value),
         checkCell(sf::IsolateAllTraces, r.isolateAllTraces.value),
         checkCell(sf::SeedOnlyFromObject, r.seedOnlyFromObject.value),
         checkCell(sf::ExtentsDefineFill, r.extentsDefineFill.value),
         textCell(sf::Hatch, 4, HatchPatternName(r.hatch.value), CellList::Hatches),
         coordCell(sf::FillClearance, false, r.fillClearance.value),
         numberCell(sf::HatchAngle, 2, r.hatchAngle.value),
         textCell(sf::RefDes, 4, r.refDes.value),
         textCell(sf::PinName, 4, r.pinName.value)};
    // RefDes and PinName without the sf prefix are column positions, whereas sf::RefDes and
    // sf::PinName are field numbers.
    c[RefDes].allowEdit = c[PinName].allowEdit = false;
    // A field the shape's type does not have shows nothing and takes nothing.
    for (SheetCell& cell : c)
        if (const std::optional<bool> on = shapeFieldEnabled(cell.field, r.type.value); on && !*on) {
            // Only a definite no hides a cell; an empty answer leaves it as built. writeBack later
            // skips cells with allowEdit off, so an edit over mixed shapes changes just those that
            // have the field.
            cell.hideValue = true;
            cell.allowEdit = false;
        }
}

// Resets the engine and holds the selected shapes in the working set, each marked with a flag.
// Changes that come from a refresh or from one of the pane's own commands are ignored, so they do
// not reset the engine again.
void CObstaclesPane::onGridSelectionChanged() {
    if (!designOpen() || guards.refresh || guards.command)
        return;
    ++pushes;
    guards.selection = true;
    CPCBEditorScalableView* view = ResetEngineForPane(editsMade, seltool::Shapes);
    editsMade = 0;
    // An empty selection drops everything held, so no shape stays in the working set after its row
    // is deselected.
    if (selected_.empty()) {
        AltDiscardAll();
    } else {
        if (AltGetDepth() == 0)
            AltPush();
        for (const size_t r : selected_) {
            std::vector<uint8_t> o = readObstacle(rows_[r].id);
            // The position of the new entry is needed to load it back, add the flag to its view
            // and store it. The buffer is filled anew by the load, so the store writes back the
            // entry's own data.
            const int32_t position = AltPut(DbKind::Obs, rows_[r].id, 0, o.data());
            AltView v{};
            AltLoad(position, &v, o.data());
            v.flags |= 0x04;
            AltStore(&v, o.data());
        }
    }
    // Runs for an empty selection as well, so the checks and the zoom also follow the discard.
    validateRouterObjects(view);
    ZoomToWorkingSet(0);
    UInvalidateViews();
    guards.selection = false;
}

// Applies the typed value to every selected shape that is held and has the column open for
// editing; the others are passed over without ending the edit. The result is true only if
// something changed and nothing was refused.
bool CObstaclesPane::writeBack(size_t, int column, const SheetCell& typed, const SheetCell&) {
    if (guards.edit || column < 0 || column >= Count)
        return false;
    guards.edit = true;
    bool changedAny = false, accepted = true;
    // The edit stands in a level of its own, so that one refusal keeps every shape as it was.
    AltPush();
    for (const size_t r : selected_) {
        const int16_t id = rows_[r].id;
        if (!findAltEntry(DbKind::Obs, id) || !rows_[r].cells[size_t(column)].allowEdit)
            continue;
        std::vector<uint8_t> o = readObstacle(id);
        // Each shape starts from a fresh copy of the typed cell, so nothing done to it for one
        // shape carries over to the next.
        SheetCell value = typed;
        bool changedRec = false;
        ApplyShapeField(columns_[size_t(column)].field, value, o.data(), id, changedRec, accepted);
        if (!accepted)
            break;
        if (changedRec) {
            // Only shapes whose record really changed are put, so typing the value already there
            // ends with AltPop(0) and a false result.
            AltPut(DbKind::Obs, id, 0, o.data());
            changedAny = true;
        }
    }
    AltPop(changedAny && accepted ? 1 : 0);
    // Reads the rows again whether or not the edit was accepted, so a refused value disappears
    // from the cells.
    refreshSelectedRows();
    if (changedAny && accepted)
        keepCellEdit();
    changed();
    guards.edit = false;
    return changedAny && accepted;
}

std::vector<PaneCommand> CObstaclesPane::commands() const {
    return {{ui::PaneAddObstacle, "Add Obstacle"},
            {ui::PaneDeleteObstacle, "Delete Obstacle"},
            {HatchPatternCommand, "Hatch Pattern...", true},
            {PartAttachmentCommand, "Part Attachment...", true}};
}

// Each command has its own condition: Add Obstacle depends on the view, Hatch Pattern on the kind
// of the one selected shape, and Part Attachment on there being any selection.
bool CObstaclesPane::commandEnabled(int id) {
    if (id == ui::PaneAddObstacle) {
        // Shapes are drawn in the design view only.
        CMainFrame* f = UGetMainFrame();
        // The active view is tested for null first; otherwise two missing views would compare
        // equal and enable the command.
        return f && f->getActiveView() && f->getActiveView() == f->getDesignView();
    }
    if (id == HatchPatternCommand) {
        // Only a single copper area or pour has a fill to set.
        if (selected_.size() != 1)
            return false;
        // The size test above makes begin() valid. The kind is read from the record, not from the
        // row's text.
        const int kind = getField(readObstacle(rows_[*selected_.begin()].id).data(), ObsRec::obsKind);
        return kind == ObsKindCopper || kind == ObsKindCopperPour;
    }
    // Delete Obstacle stays enabled: with no shape selected it deletes nothing.
    return id != PartAttachmentCommand || !selected_.empty();
}

// Checks commandEnabled itself, so a caller need not have asked first. The frame is tested before
// that because the commands are run through it.
void CObstaclesPane::runCommand(int id) {
    CMainFrame* f = UGetMainFrame();
    if (!f || !commandEnabled(id))
        return;
    // Keeps onGridSelectionChanged from acting while the command runs, for example when Add
    // Obstacle empties the selection below.
    guards.command = true;
    if (id == ui::PaneAddObstacle) {
        // The running edit is ended and the selection emptied before the frame's command starts,
        // so drawing does not begin with other shapes selected.
        f->abandonEdit();
        setSelection({});
        f->runCommand(32840);
    } else if (id == ui::PaneDeleteObstacle) {
        f->runCommand(32790);
        UInvalidateViews();
    } else if (id == HatchPatternCommand || id == PartAttachmentCommand) {
        propertySheet(id == HatchPatternCommand ? ShapeSheetFillPage : ShapeSheetAttachmentPage);
    }
    guards.command = false;
}

// Opens the property sheet on the given page, then lets the reset install the result and brings
// the rows up to date. The bracket closes before the reset, and without an active view nothing is
// opened.
void CObstaclesPane::propertySheet(int page) {
    CPCBEditorScalableView* view = activeView();
    if (!view)
        return;
    {
        EngineCommand bracket(*view);
        // The preset outlives this call, so the page is put back to -1 after the dialog; otherwise
        // the next sheet would open on this page too.
        shapeSheetPreset().startPage = page;
        obstaclePropertiesDialog();
        shapeSheetPreset().startPage = -1;
        PourAltObsChanged();
    }
    // The reset installs the sheet's edit and empties the selection: the rows the sheet was
    // opened on are shown anew from their records.
    const auto edited = selected_;
    ResetEngineForPane(1, seltool::Shapes);
    mirror();
    // The mirror may leave fewer rows than before, so each remembered position is checked against
    // the current count.
    for (const size_t r : edited)
        if (r < rows_.size())
            refreshRow(r);
    UInvalidateViews();
}

} // namespace pcb::panes
