#pragma once
// "Rename Pattern" (template 804): the order in which renaming numbers the parts, a primary and
// a secondary direction. OK stores them in the design's placement strategy record, where the
// renaming command reads them.

#include "pcb/dialogs/layout_dialog.h"

#include <string>

namespace pcb::dialogs {

inline constexpr int RenamePatternTemplate = 804;
// The eight patterns: radio id, text, primary and secondary direction (1 up, 2 down, 4 left,
// 8 right).
struct RenamePattern {
    int id;
    const char* text;
    int primary, secondary;
};
const RenamePattern (&renamePatterns())[8];

class CRenameDirectionDlg : public LayoutDialog {
public:
    using LayoutDialog::LayoutDialog;
    int templateId() const override { return RenamePatternTemplate; }
    std::string caption() const override { return "Rename Pattern"; }
    void OnInitDialog() override;
    bool OnOK() override;
};

int RunRenamePattern(LayoutDialogHost& host);

} // namespace pcb::dialogs
