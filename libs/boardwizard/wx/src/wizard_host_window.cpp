// The window host of the wizard: the dialog, the file choosers, the themed message box and the
// technology data sheets.
#include "boardwizard/wx/wizard_windows.h"

#include "boardwizard/previews.h"
#include "platform/ui/toolkit.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace boardwizard::wxui {
namespace {

// "Text (*.x)|*.x|All Files (*.*)|*.*||" as the file dialog takes it.
wxString wildcard(const std::string& filter) {
    // The closing bars are stripped because wxWidgets takes plain pairs of description and pattern
    // with no terminator: "Text (*.x)|*.x||" becomes "Text (*.x)|*.x". An empty filter stays
    // empty.
    std::string f = filter;
    while (!f.empty() && f.back() == '|')
        f.pop_back();
    return wxString::FromUTF8(f);
}

} // namespace

// The host's dialogs, the file choosers included, are shown through this method, so whileShown
// gets to see each of them.
int WxWizardHost::showModal(wxDialog& dialog) {
    // ShowModal does not return until the dialog closes, so the hook is queued first and runs from
    // the dialog's own event loop. The reference to dialog holds because the caller's object lives
    // until ShowModal returns.
    if (whileShown)
        dialog.CallAfter([this, &dialog] { whileShown(dialog); });
    return dialog.ShowModal();
}

bool WxWizardHost::runWizard(CBoardWizardDlg& wizard) {
    // Must precede the window, whose constructor ends by showing the state of the logic.
    wizard.OnInitDialog();
    WizardWindow window(parent_, wizard);
    // While the wizard is up, window_ makes it the parent of further dialogs and lets redraw reach
    // it. It is cleared before the local window is destroyed, or later calls would use a dead
    // pointer.
    window_ = &window;
    const int answer = showModal(window);
    window_ = nullptr;
    // True takes both the OK answer and a logic that ended with true; Cancel gives false.
    return answer == wxID_OK && wizard.ended().value_or(false);
}

// Returns the chosen path as UTF-8, or an empty string when the user cancels.
std::string WxWizardHost::chooseOpenFile(const std::string& filter, const std::string& initial) {
    wxFileDialog chooser(window_ ? static_cast<wxWindow*>(window_) : parent_, "Open", "",
                         wxString::FromUTF8(initial), wildcard(filter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return showModal(chooser) == wxID_OK ? chooser.GetPath().utf8_string() : std::string();
}

std::string WxWizardHost::chooseSaveFile(const std::string& filter, const std::string& initial) {
    // With wxFD_OVERWRITE_PROMPT the chooser itself asks before it accepts an existing file.
    wxFileDialog chooser(window_ ? static_cast<wxWindow*>(window_) : parent_, "Save As", "",
                         wxString::FromUTF8(initial), wildcard(filter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return showModal(chooser) == wxID_OK ? chooser.GetPath().utf8_string() : std::string();
}

void WxWizardHost::themedMessage(const std::string& title, const std::string& message) {
    wxDialog box(window_ ? static_cast<wxWindow*>(window_) : parent_, wxID_ANY, wxString::FromUTF8(title));
    box.SetBackgroundColour(*wxWHITE);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(&box, wxID_ANY, wxString::FromUTF8(title));
    heading->SetFont(wxFont(wxFontInfo(15).Bold().Italic()));
    heading->SetForegroundColour(wxColour(0, 139, 215));
    auto* textControl = new wxStaticText(&box, 1080, wxString::FromUTF8(message), wxDefaultPosition,
                                         wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    // The text is as wide as the widest line of the message.
    const int width = widestLine(message, [&](const std::string& line) {
        return textControl->GetTextExtent(wxString::FromUTF8(line)).x;
    });
    // The -1 leaves the height to the control.
    textControl->SetMinSize(wxSize(width, -1));
    column->Add(heading, 0, wxALL, 12);
    column->Add(textControl, 0, wxALL, 12);
    // The id wxID_CANCEL lets wxDialog close the box by itself, so no handler is bound.
    column->Add(new wxButton(&box, wxID_CANCEL, "Close"), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 8);
    box.SetSizerAndFit(column);
    box.CentreOnParent();
    showModal(box);
}

void WxWizardHost::runTechnologySheet(CTechSpecsDlg& sheet) {
    wxDialog box(window_ ? static_cast<wxWindow*>(window_) : parent_, wxID_ANY,
                 wxString::FromUTF8(sheet.caption));
    box.SetBackgroundColour(*wxWHITE);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(&box, wxID_ANY, wxString::FromUTF8(sheet.title));
    heading->SetFont(wxFont(wxFontInfo(15).Bold().Italic()));
    heading->SetForegroundColour(wxColour(0, 139, 215));
    column->Add(heading, 0, wxALL, 12);
    // The manufacturer is shown only on a full-feature sheet.
    if (sheet.fullFeature) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(&box, wxID_ANY, "Manufacturer:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        row->Add(new wxTextCtrl(&box, 1070, wxString::FromUTF8(sheet.manufacturer), wxDefaultPosition,
                                wxSize(240, -1), wxTE_READONLY));
        column->Add(row, 0, wxLEFT | wxRIGHT, 12);
    }
    auto* grid = new wxGrid(&box, 1009);
    grid->CreateGrid(int(sheet.rows.size()), int(sheet.columns.size()));
    grid->HideRowLabels();
    grid->EnableEditing(false);
    // Each column is a pair: its title first, its width in pixels second.
    for (size_t c = 0; c < sheet.columns.size(); ++c) {
        grid->SetColLabelValue(int(c), wxString::FromUTF8(sheet.columns[c].first));
        grid->SetColSize(int(c), sheet.columns[c].second);
    }
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        grid->SetCellValue(int(r), 0, wxString::FromUTF8(sheet.rows[r].property));
        // A sheet with a single column shows the property names only; writing to column 1 would
        // then be out of range.
        if (sheet.columns.size() > 1)
            grid->SetCellValue(int(r), 1, wxString::FromUTF8(sheet.rows[r].value));
    }
    column->Add(grid, 1, wxEXPAND | wxALL, 12);
    column->Add(new wxButton(&box, wxID_CANCEL, "Close"), 0, wxALIGN_RIGHT | wxALL, 8);
    box.SetSizerAndFit(column);
    showModal(box);
}

void WxWizardHost::redraw() {
    // Outside runWizard there is no window, and the call does nothing.
    if (window_)
        window_->fromLogic();
}

void UseWizardWindowsWhenAvailable() {
    // Static, because setWizardHost is given its address, which has to stay good after this
    // function returns.
    static WxWizardHost host;
    static bool installed = false;
    // Installs at most once. Without an application object or a display, installed stays false, so
    // a later call can still succeed.
    if (!installed && wxTheApp && platform::ui::displayAvailable()) {
        setWizardHost(&host);
        installed = true;
    }
}

} // namespace boardwizard::wxui
