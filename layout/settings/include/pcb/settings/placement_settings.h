#pragma once
// The "Placement" dialog: the autoplacer's strategy record (twelve passes and the matrix
// placement switches), edited in one level of the edit store that OK installs and Cancel
// discards. Page "Autoplace" holds the switches and pass 0's iterations and attempts; page
// "Passes" the grid of all twelve passes. Pass 0's two numbers stay in step on both pages.

#include "pcb/dialogs/layout_dialog.h"
#include "pcb/settings/edit_level.h"
#include "pcb/settings/settings_grid.h"
#include "pcb/settings/slider_edit.h"

#include <array>
#include <cstdint>

namespace pcb::settings {

enum PlacementControl {
    PlOverlap = 2369, PlSwapping = 2370, PlFastReconnect = 2371,
    PlIterationsSlider = 2372, PlAttemptsSlider = 2373, PlIterations = 2374, PlAttempts = 2375,
    PlPassGrid = 2366,
};
inline constexpr int PlacementTemplate = 513;
inline constexpr SliderEdit PlIterationsPair{PlIterationsSlider, PlIterations};
inline constexpr SliderEdit PlAttemptsPair{PlAttemptsSlider, PlAttempts};

// The bits of a pass's operation word, in the order of the grid's list.
inline constexpr std::array<int16_t, 6> PlacementOperations{0x01, 0x04, 0x20, 0x02, 0x10, 0x80};
// Shown when "Assign Clusters" meets fewer than one cluster.
inline constexpr const char* PlacementClusterMessage =
    "Assign Clusters needs at least one cluster: the pass's clusters are set to 1.";

// The grid of the twelve placement passes; row i edits pass i.
class CPlacementStrategyGrid : public SettingsGrid {
public:
    enum Column { Pass, Enabled, Done, Operation, Iterations, Attempts, Clusters, FastReconnect, SwapGates };
    CPlacementStrategyGrid();
    // Fills the rows from the record in the open edit level.
    void fill();
    // Pass 0's iterations or attempts changed in the grid (column, value).
    std::function<void(int, int)> passZeroChanged;
    // Writes a value of the Autoplace page into pass 0's cell and its record, as an edit would.
    void setPassZero(int column, int value);

protected:
    std::string apply(int row, int column, const GridValue& value) override;
};

class CSetUpPlacementDlg : public dialogs::LayoutDialog {
public:
    using LayoutDialog::LayoutDialog;
    int templateId() const override { return PlacementTemplate; }
    std::string caption() const override { return "Placement"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    // Iterations or attempts typed into: the slider takes the value, clamped to 0..100, and the
    // edit shows the clamped value when the typed one lay outside.
    void OnEditChange(int id) override;
    // Iterations or attempts left: the slider's position goes into pass 0's cell of the grid
    // and its record, as an edit of the cell would.
    void OnEditKillFocus(int id) override;
    // The iterations or attempts slider moved: its edit shows the position, and pass 0's cell of
    // the grid and its record take it, as an edit of the cell would.
    void OnSliderScroll(int id) override;
    bool OnOK() override;
    bool OnCancel() override;
    dialogs::TableModel* table(int id) override { return id == PlPassGrid ? &grid_ : nullptr; }

    CPlacementStrategyGrid& grid() { return grid_; }
    // Both edits taken into their sliders and pass 0's cells (before a command and OK, so that
    // a host that reports no focus loss loses nothing typed).
    void editsChanged();

private:
    bool applyAutoplace();
    CPlacementStrategyGrid grid_;
    EditLevel level_;
};

// Runs the dialog; ResultOk when the strategy was installed.
int RunSetUpPlacement(dialogs::LayoutDialogHost& host);

} // namespace pcb::settings
