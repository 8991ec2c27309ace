#pragma once
// The footprints pane: every footprint of the design as a row, each followed by a row per pad
// (pin name, padstack, exit rule, position, via-under and thermal flags); the pads show
// collapsed under their footprint, except in the footprint editor. Selecting rows selects
// every component on those footprints (or on copies derived from them), a pad row's pin with
// them; a value typed into a cell changes every selected row's footprint in one edit level, all
// or nothing. A footprint of the design's own (not a part's copy) shows disabled outside the
// footprint editor. Footprints are copied, pins added and unused footprints deleted from here.

#include "pcb/panes/spreadsheet.h"

#include <set>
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

    // The engine's footprint copy and delete over the selection (each footprint one undoable
    // edit): Add Footprint copies each selected footprint with its obstacles and texts under its
    // name counted up ("DIP14" -> "DIP15"); Copy Pin adds a copy of the selected pad, with the
    // obstacles attached to it, after the last pad; Delete asks, then deletes the selected pads
    // (pins on them leave their nets, later pins and their obstacles move down one) or the
    // selected footprints that nothing uses. True when one was kept.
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
    // The engine's copy (`copy`) or delete of the footprint with `pads` selected (none: the
    // whole footprint); 1 when it kept its change.
    int footprintEdit(int16_t footprint, const std::set<int>& pads, bool copy);
    int footprintCount_ = 0;
};

} // namespace pcb::panes
