#pragma once
// The errors pane: every error marker of the design, one row each with its error type,
// description, position, layer and the "Good DRC" flag, the one field a designer edits here.
// Selecting rows selects the markers in the design and zooms the view to them.

#include "pcb/panes/spreadsheet.h"

#include "pcb/commands.h"

#include <string>

namespace pcb::panes {

// A marker's values as the errors pane and the properties bar show them.
struct ErrorRow {
    std::string type, description;
    int32_t x = 0, y = 0; // minus the design origin
    int layer = 0;
    bool good = false;
};
void FillErrorRow(const uint8_t* marker, ErrorRow& row);
// The description of a marker without its own: the objects it refers to.
std::string describeErrorObjects(const uint8_t* marker);

class CErrorsPane : public SpreadsheetPane {
public:
    ToolbarTexts toolbarTexts() const override { return {"Find Error", "Error options..."}; }
    CErrorsPane();
    void onGridSelectionChanged() override;
    // 30050 and 30056 mirror the working set.
    void onCommand(int command) override;
    // Delete Error: the frame's Delete with error marker selection on.
    void deleteError();
    std::vector<PaneCommand> commands() const override { return {{ui::PaneDeleteError, "Delete Error"}}; }
    void runCommand(int id) override {
        if (id == ui::PaneDeleteError)
            deleteError();
    }

    enum Col { Type, Description, X, Y, Layer, Good, Count };

protected:
    int recordKind() const override;
    int recordCount(const DbRec& header) const override;
    void buildRow(int16_t id, SheetRow& row) override;
    bool writeBack(size_t row, int column, const SheetCell& value, const SheetCell& before) override;
};

} // namespace pcb::panes
