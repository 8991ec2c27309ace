#pragma once
// "User Options" (template 10112): the display, design editing and copper pour switches of the
// engine's preferences, on three pages. OK applies them to the running program; "Save" also
// stores them as the defaults in NimbPCB.ini and leaves the sheet open; Cancel changes nothing.

#include "pcb/dialogs/layout_dialog.h"

#include <string>

namespace pcb::dialogs {

enum UserOptionsControl {
    UoSave = 2136,
    // Display
    UoFullScreenCursor = 2138, UoAutoPan = 2142, UoOpaque = 2144, UoFillPads = 2139, UoShow3d = 2146,
    UoMinTrueWidth = 2159,
    // Design
    UoOnlineDrc = 2148, UoAllowErrors = 2141, UoAutoTool = 2153, UoUserSelection = 2158, UoTracesFollow = 2156,
    UoRealtimeReconnect = 2143, UoReconnectMoved = 2147, UoFootprintEdits = 2145, UoWarnFootprintEdits = 2289,
    UoMoveFreeVias = 2155, UoRenumberPins = 2651, UoRenumberTip = 2652,
    // Copper Pour
    UoEnablePour = 2149, UoFastFill = 2150, UoSkeleton = 2152, UoPourConnectivity = 2154,
};
inline constexpr int UserOptionsTemplate = 10112;

class CUserPreferencesDlg : public LayoutDialog {
public:
    // `footprintEditing`: a footprint is edited from the library manager (pin resequencing is
    // offered and the selection filter is left alone).
    CUserPreferencesDlg(LayoutDialogHost& host, int startPage, bool footprintEditing)
        : LayoutDialog(host), startPage_(startPage), footprintEditing_(footprintEditing) {}
    int templateId() const override { return UserOptionsTemplate; }
    std::string caption() const override { return "User Options"; }
    int firstPage() const override { return startPage_; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    bool OnOK() override;

private:
    void enableRules();
    bool apply(bool save);

    int startPage_;
    bool footprintEditing_;
    std::string shownWidth_;
};

// Runs the sheet on page 0 (Display), 1 (Design) or 2 (Copper Pour).
int RunUserOptions(LayoutDialogHost& host, int startPage = 0, bool footprintEditing = false);

} // namespace pcb::dialogs
