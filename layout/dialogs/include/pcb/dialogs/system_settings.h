#pragma once
// The "System Settings" sheet: "Display Units and Grids", "Workspace" and "Backup". The pages
// show design header values; storing them is the engine's (pcb/settings_pages.h), which checks
// every value and refuses with its own message.

#include "pcb/dialogs/layout_dialog.h"
#include "pcb/settings_pages.h"

namespace pcb::dialogs {

enum SystemSettingsControl {
    SsUnits = 2043, SsResolution = 2044, SsIncrement = 2045, SsSnap = 2046, SsDisplayGrid = 2047,
    SsShapeGrid = 2048, SsPlaceGrid = 2049, SsRouteGrid = 2050, SsViaGrid = 2051,
    SsWorkspace800mm = 2062, SsWorkspace8000mm = 2063, SsWorkspace80000mm = 2064, SsWorkspace60in = 2065,
    SsWorkspace120in = 2066, SsWorkspace1000in = 2067, SsWorkspaceText = 2068, SsConvert = 2069,
    SsBackupAfterPass = 2071, SsBackupInterval = 2072, SsBackupCopies = 2073, SsBackupFolder = 2074,
    SsBackupBrowse = 2075,
};
inline constexpr int SystemSettingsTemplate = 205;

class CSystemSettingsDlg : public LayoutDialog {
public:
    using LayoutDialog::LayoutDialog;
    int templateId() const override { return SystemSettingsTemplate; }
    std::string caption() const override { return "System Settings"; }
    void OnInitDialog() override;
    // 2043: the units chosen in the list are written at once and the page shown in them.
    // "Browse..." (2075): the folder chosen in the folder browser becomes the backup folder; a
    // cancelled browser leaves the box as it was.
    void OnCommand(int id) override;
    bool OnOK() override;
    // Puts back the units the sheet opened with.
    bool OnCancel() override;

private:
    void showUnitsPage();
    SettingsPage toPage() const;
    SettingsPage units_;
};

int RunSystemSettings(LayoutDialogHost& host);

} // namespace pcb::dialogs
