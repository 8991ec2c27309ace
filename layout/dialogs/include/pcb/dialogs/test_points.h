#pragma once
// The "Testpoints" dialog (template 803): whether routing vias may become test points, whether
// test points may sit under parts, whether through-hole pins count, and the least pitch between
// test points. OK stores them in the engine's preferences and NimbPCB.ini, where the test point
// commands read them.

#include "pcb/dialogs/layout_dialog.h"

#include <string>

namespace pcb::dialogs {

enum TestPointControl { TpFromVias = 2443, TpUnderParts = 2444, TpPinTestPoints = 2445, TpPitch = 2446 };
inline constexpr int TestPointTemplate = 803;

// 0 when the design's only via with pads on more than one plain copper layer is a test-point
// via (so routing could make no via of its own), else 1; 1 also without vias.
int TestPointViaCheck();

class CTestPointSettingsDlg : public LayoutDialog {
public:
    using LayoutDialog::LayoutDialog;
    int templateId() const override { return TestPointTemplate; }
    std::string caption() const override { return "Testpoints"; }
    void OnInitDialog() override;
    bool OnOK() override;

private:
    std::string shownPitch_;
};

int RunTestPointSettings(LayoutDialogHost& host);

} // namespace pcb::dialogs
