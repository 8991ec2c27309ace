#pragma once
// The layers pane: one row per layer of the design (the global layer first), with its name,
// nickname, type, mirrored layer and library name. Selecting a row makes its layer the view's
// current layer, and a layer made current elsewhere selects its row. Edits are installed at
// once, each one undoable: a name, nickname, mirror or library name changes the edited row's
// layer; a type changes every selected layer, with the routing strategy following a layer that
// becomes, or stops being, a routing layer. The footprint editor's library design shows no rows.

#include "pcb/panes/spreadsheet.h"

#include <string>

namespace pcb::panes {

class CLayersPane : public SpreadsheetPane {
public:
    ToolbarTexts toolbarTexts() const override { return {"Find Layer", "Layer options..."}; }
    CLayersPane();
    void fill() override;
    void onCommand(int command) override;
    void onGridSelectionChanged() override;
    bool sortable() const override { return false; }
    // The layer lists changed ("PCBEDITOR_UPDATE_LAYERLIST"): filled again, unless the pane's own
    // edit sent it.
    void layerListChanged();
    // Idle time: the row of the engine's current layer is selected (not while a cell is being
    // edited, `editing`).
    void followCurrentLayer(bool editing);
    // The toolbar: Add Layer (a copy of the first selected layer at the next index, refused at 30
    // layers). The options menu: Unroute and Unroute unlocked trace on the selected layers,
    // Convert Jumpers to Parts. Each is the engine's layer command on the layers loaded into the
    // working set, one undo step.
    std::vector<PaneCommand> commands() const override;
    bool commandEnabled(int id) override;
    void runCommand(int id) override;

    enum Col { Name, Nickname, Type, Mirror, Library, Count };

protected:
    int recordKind() const override;
    int recordCount(const DbRec& header) const override;
    void buildRow(int16_t id, SheetRow& row) override;
    bool writeBack(size_t row, int column, const SheetCell& value, const SheetCell& before) override;

private:
    // Puts the selected layers, unchanged, into a fresh level (open levels discarded); false,
    // with nothing open, when no row is selected.
    bool loadSelectedLayers();
    void addLayer();
};

} // namespace pcb::panes
