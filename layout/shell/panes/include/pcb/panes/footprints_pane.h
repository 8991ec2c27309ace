#pragma once
// The footprints pane: every footprint of the design as a row, each followed by a row per pad
// (pin name, padstack, exit rule, position, via-under and thermal flags); the pads show
// collapsed under their footprint, except in the footprint editor. Selecting rows selects
// every component on those footprints (or on copies derived from them), a pad row's pin with
// them; a value typed into a cell changes every selected row's footprint in one edit level, all
// or nothing. A footprint of the design's own (not a part's copy) shows disabled outside the
// footprint editor. Footprints are copied, pins added and unused footprints deleted from here.

#include "pcb/panes/spreadsheet.h"

#include <string>

namespace pcb::panes {

// Sets pad `pad` (1-based) of the footprint record from a padstack cell's text: "NAME",
// "NAME [Local]" (the design's) or "NAME [LIBRARY]" (loaded from that padstack library). A
// name the design lacks is looked for upper-cased, then in the padstack libraries. False when
// no padstack of the name was found (the pad unchanged).
bool SetPadPadstackFromText(uint8_t* footprint, int pad, const std::string& text);

class CFootprintsPane : public SpreadsheetPane {
public:
    ToolbarTexts toolbarTexts() const override { return {"Find Footprint", "Select..."}; }
    CFootprintsPane();
    void fill() override;
    void onCommand(int command) override;
    void onGridSelectionChanged() override;
    bool sortable() const override { return false; }
    bool grouped() const override { return true; }
    std::vector<PaneCommand> commands() const override;
    bool commandEnabled(int id) override;
    void runCommand(int id) override;

    // Add Footprint: a copy of each selected footprint under its name counted up ("DIP14" ->
    // "DIP15"). Copy Pin: one more pad after the selected pad's footprint's last, continuing the
    // step of its last two pads, its name counted up. Delete: the selected footprints no
    // component uses (a used one is refused with a message naming a part), or the selected pads
    // of a footprint no placed part uses. Each is one undoable edit. True when done.
    bool addFootprint();
    bool copyPin();
    bool deleteSelected();

    enum Col { Name, Pad, OriginX, OriginY, Padstack, ExitRule, X, Y, ViaUnder, PreferThermal, ForceThermal, Count };

protected:
    int recordKind() const override;
    int recordCount(const DbRec& header) const override;
    void buildRow(int16_t id, SheetRow& row) override;
    bool writeBack(size_t row, int column, const SheetCell& value, const SheetCell& before) override;

private:
    // The pane's rows for the footprint's pads: as many as it has now.
    void refreshFootprint(int16_t id);
    void refreshSelectedFootprints();
    // Installs what a toolbar command put into the open levels at once.
    void installCommand();
    int footprintCount_ = 0;
};

} // namespace pcb::panes
