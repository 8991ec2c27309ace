#pragma once
// The "Free Via Array" dialog (template 510): the via, net, group, pitches, edge spacing and
// tolerance, lock and periphery switches with which free vias are placed as an array. OK puts
// them in the free-via matrix that via stitching reads, the preferences and NimbPCB.ini.

#include "pcb/dialogs/layout_dialog.h"

#include <map>
#include <string>

namespace pcb::dialogs {

enum ViaMatrixControl {
    VmPadstack = 2204, VmNet = 2205, VmGroup = 2357, VmXPitch = 2358, VmYPitch = 2359, VmSpacing = 2360,
    VmTolerance = 2361, VmLock = 2202, VmPeriphery = 2362,
};
inline constexpr int ViaMatrixTemplate = 510;

class CSetupFreeViaMatrixDlg : public LayoutDialog {
public:
    using LayoutDialog::LayoutDialog;
    int templateId() const override { return ViaMatrixTemplate; }
    std::string caption() const override { return "Free Via Array"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    bool OnOK() override;

private:
    std::map<int, std::string> shownLengths_;
    std::map<int, int32_t> lengths_; // the exact lengths the fields show
};

int RunFreeViaMatrix(LayoutDialogHost& host);

} // namespace pcb::dialogs
