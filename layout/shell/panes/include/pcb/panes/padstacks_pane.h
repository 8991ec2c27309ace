#pragma once
// The padstacks pane: every padstack of the design as a row (name and four flags), each
// followed by a row per design layer with the padstack's pad there (shape, rotation, size,
// offsets, "No Connection"). Selecting rows puts the padstacks into the working set for the
// engine's padstack commands; selecting parts elsewhere selects the padstacks of their pads.
// Edits are checked against the pad's shape and installed as one undo step; a size change of
// the drill layer's pad regenerates the design when Auto-Regenerate is on. Padstacks are added
// or copied, deleted (only when nothing uses them), found by a mask, their layers copied and
// saved into a padstack library from here.

#include "pcb/panes/spreadsheet.h"

#include <cstdint>
#include <functional>

namespace pcb::panes {

// The pad's width, height and offsets from its four extents, and back (the pane's
// write-back, kept apart for its tests).
struct PadGeometry {
    int32_t width = 0, height = 0, xOffset = 0, yOffset = 0;
};
PadGeometry padGeometry(const uint8_t* pad);
// Applies a value typed into "Width" (773), "Height" (774), "X Offset" (775) or "Y Offset"
// (776) to the pad (a ThruPad) under its shape's rules; 0 stored, else the number of the
// message that refuses it (the pad unchanged).
int applyPadGeometry(uint8_t* pad, int field, int32_t value);
// The drill layer: "DRLDWG" by name, else nickname "DRD", else library name "DRLDWG"; 0 none.
int drillLayer();

class CPadstacksPane : public SpreadsheetPane {
public:
    ToolbarTexts toolbarTexts() const override { return {"Find Padstack", "Padstack options..."}; }
    CPadstacksPane();
    void fill() override;
    void onCommand(int command) override;
    void onGridSelectionChanged() override;
    bool sortable() const override { return false; }
    void find(const std::string& mask) override;
    std::vector<PaneCommand> commands() const override;
    bool commandEnabled(int id) override;
    bool commandChecked(int id) const override;
    void runCommand(int id) override;

    bool concealUnused = true;
    bool autoRegenerate = true;
    // How often the pane asked the frame to regenerate the design (what the tests read).
    int regenerations = 0;

    enum Col {
        Name, NonPlated, Testpoint, LargeThermal, FloodOver, Layer, Shape, Rotation, Width, Height,
        XOffset, YOffset, NoConnection, Count
    };

protected:
    int recordKind() const override;
    int recordCount(const DbRec& header) const override;
    void buildRow(int16_t id, SheetRow& row) override;
    bool writeBack(size_t row, int column, const SheetCell& value, const SheetCell& before) override;

private:
    void addOrCopy();
    void deleteFirstSelected();
    void engineCommand(int command);
    void refreshPadstack(int16_t id);
    void refreshSelectedPadstacks();
    int padstackCount_ = 0;
};

} // namespace pcb::panes
