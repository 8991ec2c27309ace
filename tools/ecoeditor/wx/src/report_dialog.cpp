/*
 * Shows a finished report to the user in a modal window and turns the button pressed into a yes or
 * no for the job. The host entry point first decides whether anyone can be asked; if not, the
 * headless host answers. Otherwise a dialog is built on the stack, filled from the report file
 * while it is constructed, and run until a button ends it with wxID_OK or wxID_CANCEL. Only
 * wxID_OK on a report without errors counts as acceptance.
 */
#include "ecoeditor_wx/report_dialog.h"

#include "toolshell/tool_shell.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>


namespace ecoeditor::wxui {
namespace {

// The dialog's size and its buttons', in dialog units.
constexpr int ReportDialogWidthDu = 438;
constexpr int ReportDialogHeightDu = 282;
constexpr int ReportButtonWidthDu = 82;
constexpr int ReportButtonHeightDu = 14;

// FromUTF8 gives an empty string for bytes that are not valid UTF-8, so an empty result from
// non-empty input means decoding failed. The bytes are then taken one per character: a lone 0xE9
// shows as "é" instead of leaving the line blank.
wxString fromText(const std::string& text) {
    wxString s = wxString::FromUTF8(text);
    return s.empty() && !text.empty() ? wxString::From8BitData(text.c_str()) : s;
}

} // namespace

ReportDialog::ReportDialog(wxWindow* parent, const std::string& reportPath, bool errors)
    : wxDialog(parent, wxID_ANY, ReportDialogCaption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    // Long lines scroll sideways.
    list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    for (const std::string& line : reportDialogLines(reportPath))
        list_->Append(fromText(line));

    const wxSize buttonSize = ConvertDialogToPixels(wxSize(ReportButtonWidthDu, ReportButtonHeightDu));
    accept_ = new wxButton(this, wxID_OK, ReportAcceptText, wxDefaultPosition, buttonSize);
    discard_ = new wxButton(this, wxID_CANCEL, ReportDiscardText, wxDefaultPosition, buttonSize);
    accept_->SetDefault();
    // Accept stays the default button even when disabled, so with errors the focus is moved to the
    // button that still works.
    accept_->Enable(!errors);
    if (errors)
        discard_->SetFocus();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(accept_, 0, wxRIGHT, 12);
    buttons->Add(discard_, 0);
    buttons->AddStretchSpacer();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(list_, 1, wxEXPAND | wxALL, 6);
    column->Add(buttons, 0, wxEXPAND | wxBOTTOM, 6);
    SetSizer(column);
    SetSize(ConvertDialogToPixels(wxSize(ReportDialogWidthDu, ReportDialogHeightDu)));
    // Escape then answers like the discard button, so leaving the dialog that way never accepts.
    SetEscapeId(wxID_CANCEL);

    // The About command lives in the dialog's context menu.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        wxMenu menu;
        menu.Append(wxID_ABOUT, ReportAboutCommandText);
        if (GetPopupMenuSelectionFromUser(menu) == wxID_ABOUT)
            showAbout();
    });
    Centre();
}

void ReportDialog::showAbout() {
    wxDialog about(this, wxID_ANY, AboutCaption);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(&about, wxID_ANY, AboutText), 0, wxALL, 12);
    auto* ok = new wxButton(&about, wxID_OK, "OK");
    ok->SetDefault();
    column->Add(ok, 0, wxALIGN_CENTRE | wxBOTTOM, 12);
    about.SetSizerAndFit(column);
    about.CentreOnParent();
    about.ShowModal();
}

bool runReportDialog(const std::string& reportPath, bool errors,
                     const std::function<void(ReportDialog&)>& whileShown) {
    ReportDialog dialog(nullptr, reportPath, errors);
    // Queued before ShowModal blocks, so it runs from the modal loop. Capturing by reference works
    // because this function does not return until that loop has ended.
    if (whileShown)
        dialog.CallAfter([&dialog, &whileShown] { whileShown(dialog); });
    const int answer = dialog.ShowModal();
    // The dialog still exists here, so queued events that refer to it find a live window. Passing
    // true makes a nested call return quietly if a yield is already in progress.
    if (wxTheApp)
        wxTheApp->Yield(true);
    return answer == wxID_OK && !errors;
}

bool WxReportHost::showReport(const std::string& reportPath, bool errors) {
    // Without an application object there is no event loop for a dialog, so that case also takes
    // the headless answer.
    if (!toolshell::currentHost().canAskUser() || !wxTheApp)
        return HeadlessReportHost().showReport(reportPath, errors);
    return runReportDialog(reportPath, errors);
}

} // namespace ecoeditor::wxui
