#pragma once
// "Print Setup" (57606): the printer, the paper and its orientation, and the file the file
// printer writes, as every later print of the session takes them from the print host
// (pcb/plot/print_job.h).

#include "pcb/dialogs/layout_dialog.h"

#include <string>
#include <vector>

namespace pcb::dialogs {

inline constexpr int PrintSetupTemplate = 57606;
enum PrintSetupControl {
    PsPrinter = 2951,
    PsPaper,
    PsPortrait,
    PsLandscape,
    PsFile,
};

struct PaperSize {
    const char* name;
    double widthMm, heightMm; // portrait
};
const std::vector<PaperSize>& paperSizes();

class CPrintSetupDlg : public LayoutDialog {
public:
    using LayoutDialog::LayoutDialog;
    int templateId() const override { return PrintSetupTemplate; }
    std::string caption() const override { return "Print Setup"; }
    // From the print host: its page (a size not in the list is offered as it stands, first) and
    // its output file.
    void OnInitDialog() override;
    // An empty file name is refused; otherwise the print host takes the choice.
    bool OnOK() override;

private:
    double customWidth_ = 0, customHeight_ = 0; // the host's page when no listed size fits
};

int RunPrintSetup(LayoutDialogHost& host);

} // namespace pcb::dialogs
