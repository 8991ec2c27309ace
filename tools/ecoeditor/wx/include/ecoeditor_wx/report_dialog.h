#pragma once
// The report dialog over wxWidgets: the report's lines in a list, "Accept this ECO" (the
// default, disabled when the ECO has errors) and "Discard this ECO"; its context menu holds
// "About EcoEditor...", which opens the About box.

#include "ecoeditor/report_host.h"

#include <functional>
#include <string>

#include <wx/dialog.h>

class wxButton;
class wxListBox;

namespace ecoeditor::wxui {

class ReportDialog final : public wxDialog {
public:
    ReportDialog(wxWindow* parent, const std::string& reportPath, bool errors);

    wxListBox* list() const { return list_; }
    wxButton* acceptButton() const { return accept_; }
    wxButton* discardButton() const { return discard_; }

    // The About box, modally ("About EcoEditor", "EcoEditor Version 1.0", OK).
    void showAbout();

private:
    wxListBox* list_ = nullptr;     // owned by the dialog
    wxButton* accept_ = nullptr;    // owned by the dialog
    wxButton* discard_ = nullptr;   // owned by the dialog
};

// Runs the dialog modally; true when the user accepted. `whileShown`, when given, runs once
// the dialog is up (tests press its buttons from there). Events still queued afterwards are
// handled before this returns.
bool runReportDialog(const std::string& reportPath, bool errors,
                     const std::function<void(ReportDialog&)>& whileShown = {});

// The report host of the program: the dialog when the tool shell has a user to ask, else the
// headless answer.
class WxReportHost final : public EcoReportHost {
public:
    bool showReport(const std::string& reportPath, bool errors) override;
};

} // namespace ecoeditor::wxui
