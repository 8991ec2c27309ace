#pragma once
// "About NimbPCB" (57664): the program's name and version, a second line, and a link button with
// the maker's web address, which opens in the desktop's browser.

#include "pcb/dialogs/layout_dialog.h"

#include <string>

namespace pcb::dialogs {

inline constexpr int AboutTemplate = 100;
enum AboutControl { AbName = 2002, AbLine = 2003, AbLink = 2001 };

class CAboutDlg : public LayoutDialog {
public:
    CAboutDlg(LayoutDialogHost& host, std::string secondLine)
        : LayoutDialog(host), secondLine_(std::move(secondLine)) {}
    int templateId() const override { return AboutTemplate; }
    std::string caption() const override { return "About NimbPCB"; }
    void OnInitDialog() override;
    // The link: the maker's web address in the browser; a message when it cannot be opened.
    void OnCommand(int id) override;
    bool OnOK() override { return true; }
    static constexpr const char* webAddress = "https://www.tessarine.invalid/";

private:
    std::string secondLine_;
};

void RunAbout(LayoutDialogHost& host, const std::string& secondLine);

} // namespace pcb::dialogs
