#pragma once
// The "Routing" dialog: how interactive routing behaves (page "Interactive Route"), how fanout
// works ("Fanout") and the autorouter's strategy ("Layers", "Passes", "Autoroute Sweeps",
// routing_grids.h). Strategy records are edited in one level of the edit store that OK
// installs and Cancel discards; the design header and the PREFERENCES keys are written by the
// pages' apply, as the engine keeps them.

#include "pcb/dialogs/layout_dialog.h"
#include "pcb/settings/edit_level.h"
#include "pcb/settings/routing_grids.h"
#include "pcb/settings/slider_edit.h"

namespace pcb::settings {

enum RoutingControl {
    // Interactive Route
    RtFollow = 2409, RtEdit = 2410, RtShove = 2411, RtHeadsUp = 2412, RtSuggestVias = 2413, RtIntensity = 2414,
    RtOffGrid = 2415, RtShoveParts = 2416, RtDiagonal = 2417, RtAllVias = 2418, RtSnapToGrid = 2419,
    RtHints = 2422, RtCorners = 2423,
    RtViaCostSlider = 2388, RtViaCost = 2389, RtRetrySlider = 2391, RtRetry = 2392,
    RtLimitSlider = 2394, RtLimit = 2395, RtAttemptsSlider = 2385, RtAttempts = 2386,
    // Fanout
    FoPlaneNets = 2424, FoPlaneLock = 2425, FoPlaneDisable = 2426, FoPlaneShare = 2427, FoPlaneFreeVias = 2428,
    FoSignalNets = 2429, FoSignalLock = 2430, FoSignalShare = 2431, FoSignalFreeVias = 2432,
    FoUnder = 2433, FoOutside = 2434, FoLength = 2438, FoVia = 2440, FoOverrideVia = 2441,
    // grids
    RtLayersGrid = 2396, RtPassesGrid = 2398, RtSweepsGrid = 2400,
};
inline constexpr int RoutingTemplate = 693;
// The program's refresh-from-the-database command.
inline constexpr int RefreshCommand = 30050;
inline const std::vector<int> RoutingModes{RtFollow, RtEdit, RtShove, RtHeadsUp};
inline constexpr SliderEdit RtSliders[4]{{RtViaCostSlider, RtViaCost},
                                         {RtRetrySlider, RtRetry},
                                         {RtLimitSlider, RtLimit},
                                         {RtAttemptsSlider, RtAttempts}};

// Interactive tools the page selects.
inline constexpr int ToolRoute = 30422, ToolHeadsUp = 30424, ToolHeadsUpVias = 30426, ToolShove = 30430;

class CRoutingSettingsDlg : public dialogs::LayoutDialog {
public:
    using LayoutDialog::LayoutDialog;
    int templateId() const override { return RoutingTemplate; }
    std::string caption() const override { return "Routing"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    // A cost, limit or attempts edit typed into: its slider takes the value, clamped, and the
    // edit shows the clamped value when the typed one lay outside the slider's range.
    void OnEditChange(int id) override;
    // A cost, limit or attempts slider moved: its edit shows the position.
    void OnSliderScroll(int id) override;
    bool OnOK() override;
    bool OnCancel() override;
    dialogs::TableModel* table(int id) override;

    CRouteLayersGrid& layers() { return layers_; }
    CRoutePassesGrid& passes() { return passes_; }
    CRouteSweepsGrid& sweeps() { return sweeps_; }

private:
    void initInteractive();
    void enableInteractive();
    bool applyInteractive();
    void initFanout();
    void enableFanout();
    bool applyFanout();
    // Command 30050: the pages re-read what another page changed.
    void refresh();

    CRouteLayersGrid layers_;
    CRoutePassesGrid passes_;
    CRouteSweepsGrid sweeps_;
    EditLevel level_;
};

// Runs the dialog; ResultOk when the settings were stored.
int RunRoutingSettings(dialogs::LayoutDialogHost& host);

} // namespace pcb::settings
