#pragma once
// The nets pane: one row per net with its name, colour, widths, routing switches, weight,
// reconnection rule and test-point flag. Selecting rows selects the nets with all their
// connections (the views highlight them, the engine's net commands act on them); a value typed
// into a cell changes every selected net's copy in the working set, all or nothing, installed by
// the next push. The engine's selection of a net or a connection elsewhere selects its row.

#include "pcb/panes/spreadsheet.h"

#include <string>
#include <vector>

namespace pcb::panes {

// The reconnection rules as the pane names them, with their style values.
struct ReconnRule {
    const char* name;
    uint8_t style;
};
const std::vector<ReconnRule>& reconnRules();

class CNetsPane : public SpreadsheetPane {
public:
    ToolbarTexts toolbarTexts() const override { return {"Find Net", "Net options..."}; }
    CNetsPane();
    void onCommand(int command) override;
    void onGridSelectionChanged() override;
    // The toolbar: Add Net (a copy of the first selected net, or a new one, under the next free
    // name) and Delete Net (the selected nets with their connections, after the question). The
    // options menu: the held nets' commands (unroutes, tack points, widths, minimising, locking,
    // the net's pins), run on the selected nets as one undo step each.
    std::vector<PaneCommand> commands() const override;
    bool commandEnabled(int id) override;
    void runCommand(int id) override;

    enum Col {
        Name,
        Colour,
        MinWidth,
        UseWidth,
        MaxWidth,
        AllowRouting,
        Share,
        Weight,
        Reconn,
        AllowRetry,
        AllowShove,
        TestPoint,
        Count
    };

private:
    // Runs a net command of the engine on the selected nets (pushed first, so that pending cell
    // edits are installed and the nets held).
    void runNetCommand(int engineCommand, bool pushFirst);

protected:
    int recordKind() const override;
    int recordCount(const DbRec& header) const override;
    void buildRow(int16_t id, SheetRow& row) override;
    bool writeBack(size_t row, int column, const SheetCell& value, const SheetCell& before) override;
};

} // namespace pcb::panes
