#pragma once
// "Back Annotate" (template 894): the NimbCapture schematic that back annotation will update,
// typed or browsed for. OK accepts only a schematic that exists, is not read-only and that no
// other program holds, so the update cannot fail on it afterwards.

#include "pcb/dialogs/layout_dialog.h"

#include <string>

namespace pcb::dialogs {

enum BackAnnotateControl { BaBrowse = 3, BaFile = 2707 };
inline constexpr int BackAnnotateTemplate = 894;

class CSchematicBrowseDlg : public LayoutDialog {
public:
    CSchematicBrowseDlg(LayoutDialogHost& host, std::string path) : LayoutDialog(host), path_(std::move(path)) {}
    int templateId() const override { return BackAnnotateTemplate; }
    std::string caption() const override { return "Back Annotate"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    bool OnOK() override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Runs the dialog with the proposed schematic; the accepted path, or "" when cancelled.
std::string RunBackAnnotateDialog(LayoutDialogHost& host, const std::string& proposal);

} // namespace pcb::dialogs
