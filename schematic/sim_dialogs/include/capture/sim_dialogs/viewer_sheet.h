#pragma once
// Ulvic Setup Options: the three pages that set up the waveform viewer for a design's
// simulations. "Ulvic Startup" says what the viewer does when a simulation ends, "Data
// Collection" which data the simulator collects per category (the 4-bit fields of the
// collection mask) and in which file format, "Checkpoint" how the results of checkpoint
// schematics are shown (the program's options of viewer_checkpoint.h). The first two pages edit
// the design's viewer set-up; the sheet stores nothing unless it ends with OK.

#include "capture/capture_controls/help_prop_sheet.h"
#include "capture/dialogs/dialog.h"
#include "capture/sim_dialogs/viewer_checkpoint.h"
#include "capture/simulation/analysis_set.h"

namespace capture {

namespace ulvsheet {
inline constexpr int tabs = 1000;
inline constexpr int autoRun = 105, monitor = 106, noAutoRun = 107; // start-up page radios
inline constexpr int restore = 108, allMarkers = 109, selectedMarkers = 110, none = 111;
inline constexpr int csdf = 201;
inline constexpr int voltages = 1081, currents = 1090, power = 1091, digital = 1092, noise = 1093;
inline constexpr int autoLoad = 1077, sameWindow = 1078, windowPerWorking = 1079, windowPerSchematic = 1080;
inline constexpr int help = CHelpPropSheet::helpButton;
} // namespace ulvsheet

class CUlvSetupSheet : public dlgMgr {
public:
    // The set-up as read (its legacy collection converted here) and the checkpoint options.
    CUlvSetupSheet(const viewerSetup& setup, const viewerCheckpointOptions& checkpoint);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    // The set-up the pages describe, from the one the sheet was opened on.
    viewerSetup edited() const;
    viewerCheckpointOptions checkpoint() const { return {autoLoadState == 1 ? 1 : 0, windowMode + 1}; }

    // Start-up page.
    int autoRunChoice = 0; // 0 run after the simulation, 1 monitor, 2 do not run
    int startupChoice = 1; // 0 restore .. 3 none (3 - start-up display)
    // Data page.
    int csdfState = 0; // -1 unavailable (monitoring), 0 off, 1 on
    int mask = 0;      // full collection mask
    // Checkpoint page.
    int autoLoadState = 0; // -1 unavailable, 0 off, 1 on
    int windowMode = 2;    // radio index 0..2
    // The sheet's Help button asks for its help context (the program's help viewer by default).
    CHelpPropSheet help{"Ulvic Setup Options"};

private:
    void applyVoltagesRule();
    void showPage(int index);
    void selectCategory(int combo, int field);
    viewerSetup opened_;
};

} // namespace capture
