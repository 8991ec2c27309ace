/*
 * Fills a small modal box with a fixed version line, the caller's second line and a web address,
 * and tells the user when the host cannot open it.
 */
#include "pcb/dialogs/about.h"

namespace pcb::dialogs {

void CAboutDlg::OnInitDialog() {
    controls.setText(AbName, "NimbPCB Version 1.0");
    controls.setText(AbLine, secondLine_);
    controls.setText(AbLink, webAddress);
}

void CAboutDlg::OnCommand(int id) {
    if (id == AbLink && !host().openDocument(webAddress))
        host().information(std::string("The web address ") + webAddress + " could not be opened.");
}

void RunAbout(LayoutDialogHost& host, const std::string& secondLine) {
    CAboutDlg dialog(host, secondLine);
    host.runModal(dialog);
}

} // namespace pcb::dialogs
