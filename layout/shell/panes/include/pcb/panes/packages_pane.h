#pragma once
// The packages pane: every package of the design as a row, each followed by a row per pin (gate
// name and group, pin name and group, pin type), collapsed after a fill. Selecting rows selects every part that uses the
// packages; a value typed into a cell changes every selected row's package in one edit level, all
// or nothing, installed by the next push. The footprint editor's library design shows no rows.

#include "pcb/panes/spreadsheet.h"

namespace pcb::panes {

class CPackagesPane : public SpreadsheetPane {
public:
    ToolbarTexts toolbarTexts() const override { return {"Find Package", "Select..."}; }
    CPackagesPane();
    void fill() override;
    void onCommand(int command) override;
    void onGridSelectionChanged() override;
    bool sortable() const override { return false; }
    bool grouped() const override { return true; }

    enum Col { Name, SamePartOnly, PinNumber, GateName, GateGroup, PinName, PinGroup, PinType, Count };

protected:
    int recordKind() const override;
    int recordCount(const DbRec& header) const override;
    void buildRow(int16_t id, SheetRow& row) override;
    bool writeBack(size_t row, int column, const SheetCell& value, const SheetCell& before) override;
};

} // namespace pcb::panes
