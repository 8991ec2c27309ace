#pragma once
// The components pane: every component of the design (parts, free vias and test points), one
// row each with its names, footprint, value, package, cluster, position, rotation, side, group,
// flags and (vias and test points) net. Selecting rows selects the components in the design and
// zooms the view to them; a value typed into a cell changes that field of every selected
// component in one edit level, all or nothing. A fixed or locked part is zoomed to but never
// selected, and its cells other than Fixed and Locked cannot be edited.

#include "pcb/panes/spreadsheet.h"

#include <functional>
#include <string>
#include <vector>

namespace pcb::panes {

class CComponentsPane : public SpreadsheetPane {
public:
    ToolbarTexts toolbarTexts() const override { return {"Find Part", "Part options..."}; }
    CComponentsPane();
    void onGridSelectionChanged() override;
    // Cells can be edited only while the component selection tool is active.
    bool isGridEditAllowed() override;
    // A click on a cell of a fixed or locked part other than its Fixed and Locked cells says
    // why it cannot be edited (in the status line, for 2 seconds).
    void onCellClick(size_t row, int column) override;
    // The toolbar and options menu: Add Part (the design view's Part command), Delete Part (the
    // frame's Delete), Opposite Side, Select by Criteria (the part selection filter's dialog: the
    // parts matching its patterns, group, pin counts, sides and exclusions become the selection,
    // shown in the grid; not while the footprint editor is open).
    void addPart();
    void deletePart();
    void oppositeSide();
    void selectByCriteria();
    // Alternate Footprint: `ask` (the dialog) is given the footprints every selected part may
    // take and the one to show chosen; it answers the index chosen, or -1 for Cancel. The change
    // is one edit level, kept whole or not at all.
    void alternateFootprint(const std::function<int(const std::vector<std::string>&, int)>& ask);
    std::function<int(const std::vector<std::string>&, int)> alternateDialog;
    // Convert to Part (`withScope` false) and Select by Footprint (true): the footprint browser,
    // preset with the first selected part's footprint, chooses a footprint that every selected
    // component takes (free vias and test points become parts), in one edit level. With scope,
    // the designer is asked whether the other parts on the same footprints take it too.
    void assignFootprint(bool withScope);
    std::vector<PaneCommand> commands() const override;
    bool commandEnabled(int id) override;
    void runCommand(int id) override;
    // Message 33768: fill the grid without looking at the guards.
    void refill() { fill(); }

    // Column indices.
    enum Col {
        RefDes,
        Footprint,
        Value,
        Package,
        Cluster,
        X,
        Y,
        Rotation,
        Side,
        Group,
        Fixed,
        Locked,
        Key,
        NotInNetlist,
        AllowRouting,
        AllowRename,
        NetName,
        Count
    };

protected:
    int recordKind() const override;
    int recordCount(const DbRec& header) const override;
    void buildRow(int16_t id, SheetRow& row) override;
    bool writeBack(size_t row, int column, const SheetCell& value, const SheetCell& before) override;

private:
    void updateRowEnables(size_t row);
};

} // namespace pcb::panes
