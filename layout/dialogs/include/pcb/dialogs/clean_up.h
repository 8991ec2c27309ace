#pragma once
// The "Clean Up Design" dialog: which trace optimisations the design clean-up runs (the DFM flag
// word) and which unused objects it removes. OK stores them in the engine's preferences and in
// NimbPCB.ini; the caller then runs the clean-up (engine command 30244).

#include "pcb/dialogs/layout_dialog.h"

namespace pcb::dialogs {

enum CleanUpControl {
    CuOverrideLocked = 2188, CuMiter = 2189, CuAcute = 2190, CuVertices = 2191, CuSharedTraces = 2192,
    CuSharedVias = 2193, CuPadExits = 2194, CuSelectAll = 2195, CuDeselectAll = 2196,
    CuRemovePadstacks = 2197, CuRemoveFootprints = 2198, CuRemoveNets = 2199,
};
inline constexpr int CleanUpTemplate = 220;
// The DFM word a first use starts from: the six trace optimisations, locked traces kept.
inline constexpr int16_t CleanUpDefaultDfm = 574;

class CCleanUpDesignDlg : public LayoutDialog {
public:
    using LayoutDialog::LayoutDialog;
    int templateId() const override { return CleanUpTemplate; }
    std::string caption() const override { return "Clean Up Design"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    bool OnOK() override;
};

// Runs the dialog; ResultOk when the clean-up is to run.
int RunCleanUpDesign(LayoutDialogHost& host);

} // namespace pcb::dialogs
