#include "pcb/settings/wx/settings_dialog_host.h"

namespace pcb::settings::wxui {

int SettingsDialogHost::runModal(dialogs::LayoutDialog& dialog) {
    const dialogs::wxui::DialogLayout& layout = settingsLayout(dialog.templateId());
    if (layout.empty())
        return WxLayoutDialogHost::runModal(dialog);
    dialog.OnInitDialog();
    // The window shows what a grid's edit changed in the other controls (pass 0 of a grid
    // mirrors into the page's edits, record 0's 45-degree word into the diagonal box), and the
    // grids again after a button (the plane assignments).
    dialogs::wxui::LayoutDialogWindow window(nullptr, dialog, layout);
    window.showPage(dialog.firstPage());
    if (whileShown)
        window.CallAfter([this, &window] { whileShown(window); });
    const int answer = window.ShowModal();
    return answer == wxID_OK ? dialogs::ResultOk : dialogs::ResultCancel;
}

} // namespace pcb::settings::wxui
