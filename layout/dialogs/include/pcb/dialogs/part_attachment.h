#pragma once
// "Part Attachment" (template 225): the texts held in the working set attached to a part (they
// then move and turn with it) or made free. The text's place on the board stays as it is.

#include "pcb/dialogs/layout_dialog.h"

#include <cstdint>
#include <string>

namespace pcb::dialogs {

enum PartAttachmentControl { PaNone = 2251, PaAttach = 2252, PaRefDes = 2253, PaRefDesLabel = 2254 };
inline constexpr int PartAttachmentTemplate = 225;

class CCompAttachmentDlg : public LayoutDialog {
public:
    using LayoutDialog::LayoutDialog;
    int templateId() const override { return PartAttachmentTemplate; }
    std::string caption() const override { return "Part Attachment"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    bool OnOK() override;

private:
    void enableName();
};

// Runs the dialog over the held texts; ResultCancel without a held text.
int RunPartAttachment(LayoutDialogHost& host);

} // namespace pcb::dialogs
