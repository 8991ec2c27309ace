#pragma once
// The obstacles pane: one row per shape of the design (outlines, keep-outs and keep-ins, copper
// areas and pours, details) with the fields the properties bar shows for shapes; the fields a
// shape's type does not have are hidden and locked. Selecting rows selects the shapes in the
// design; a value typed into a cell changes every selected shape in one edit level, all or
// nothing, installed by the next push.

#include "pcb/panes/spreadsheet.h"

namespace pcb::panes {

class CObstaclesPane : public SpreadsheetPane {
public:
    ToolbarTexts toolbarTexts() const override { return {"Find Obstacle", "Shape options..."}; }
    CObstaclesPane();
    void onGridSelectionChanged() override;
    // The toolbar: Add Obstacle (the design view's new shape, after the pending edit is ended)
    // and Delete Obstacle (the frame's Delete on the selected shapes); its menu: Hatch Pattern...
    // (one copper area or pour selected) and Part Attachment... (any shape selected) open the
    // shape property sheet on the selected shapes at its fill or attachment page.
    std::vector<PaneCommand> commands() const override;
    bool commandEnabled(int id) override;
    void runCommand(int id) override;

    enum Col {
        Name,
        Type,
        Layer,
        Net,
        Group,
        Height,
        Width,
        CopperClearance,
        ZOrder,
        IsolateAllTraces,
        SeedOnlyFromObject,
        ExtentsDefineFill,
        Hatch,
        FillClearance,
        HatchAngle,
        RefDes,
        PinName,
        Count
    };

    static constexpr int HatchPatternCommand = 33051, PartAttachmentCommand = 33052;
    // The sheet's pages the menu opens it on (its pages count from 0).
    static constexpr int ShapeSheetFillPage = 1, ShapeSheetAttachmentPage = 2;

protected:
    int recordKind() const override;
    int recordCount(const DbRec& header) const override;
    void buildRow(int16_t id, SheetRow& row) override;
    bool writeBack(size_t row, int column, const SheetCell& value, const SheetCell& before) override;

private:
    void propertySheet(int page);
};

} // namespace pcb::panes
