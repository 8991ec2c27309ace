#include "archivestub/stub_dialog.h"

#include "archivestub/self_extractor.h"
#include "archivestub/tfile.h"
#include "platform/message_box.h"

#include <filesystem>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace archivestub {

namespace {

platform::MbResult stubBox(const char* text, const char* caption, platform::MbButtons buttons) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = buttons;
    request.systemModal = true;
    return platform::messageBox(request);
}

std::string trimmedFolder(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

} // namespace

ArchiveStubDialog::ArchiveStubDialog(StubRunParams& params, StubHost& host)
    : wxDialog(nullptr, wxID_ANY, "Glenmarra Release Package", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      params_(params), host_(host) {
    haveSettings_ = TSelfExtractor::ReadSettings(params.packagePath, settings_);
    // A protected package gets a visible password row.
    const bool protectedPackage = haveSettings_ && settings_.passwordMode != layout::kPlain;
    const int gap = ConvertDialogToPixels(wxSize(4, 0)).x;

    folder_ = new wxTextCtrl(this, kFolderId, wxString(), wxDefaultPosition,
                             ConvertDialogToPixels(wxSize(110, -1)), wxTE_DONTWRAP);
    auto* browse = new wxButton(this, kBrowseId, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    overwrite_ = new wxCheckBox(this, kOverwriteId, "Overwrite files");
    passwordLabel_ = new wxStaticText(this, wxID_ANY, "Password:");
    password_ =
        new wxTextCtrl(this, kPasswordId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    auto* unpackButton = new wxButton(this, wxID_OK, "&Unpack");
    auto* cancelButton = new wxButton(this, wxID_CANCEL, "&Cancel");
    progress_ = new wxGauge(this, kProgressId, 1, wxDefaultPosition, ConvertDialogToPixels(wxSize(210, 8)),
                            wxGA_HORIZONTAL | wxGA_SMOOTH);

    // Folder, options and password on the left; Unpack and Cancel on the right; the progress
    // bar across the bottom.
    auto* fields = new wxFlexGridSizer(2, gap, gap);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, "Folder:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(folder_, 1, wxALIGN_CENTER_VERTICAL);
    folderRow->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, gap);
    fields->Add(folderRow, 1, wxEXPAND);
    fields->AddSpacer(0);
    fields->Add(overwrite_, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(passwordLabel_, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(password_, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(unpackButton, 0, wxEXPAND);
    buttons->Add(cancelButton, 0, wxEXPAND | wxTOP, gap);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(fields, 1, wxEXPAND);
    top->Add(buttons, 0, wxLEFT, 2 * gap);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(top, 1, wxEXPAND | wxALL, 2 * gap);
    all->Add(progress_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * gap);
    passwordLabel_->Show(protectedPackage);
    password_->Show(protectedPackage);
    password_->SetMaxLength(params.passwordMax);
    unpackButton->SetDefault();
    SetSizerAndFit(all);

    chooseFolder = [this](const std::string& title) -> std::optional<std::string> {
        wxDirDialog browser(this, wxString::FromUTF8(title));
        if (browser.ShowModal() != wxID_OK || browser.GetPath().empty())
            return std::nullopt;
        return std::string(browser.GetPath().utf8_str());
    };
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { onBrowse(); }, kBrowseId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { unpack(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CANCEL);

    if (haveSettings_) {
        progress_->SetRange(static_cast<int>(settings_.fileCount) + 2);
        progress_->SetValue(0);
        password_->Clear();
        std::error_code ec;
        folder_->SetValue(wxString::FromUTF8(settings_.defaultFolder.empty()
                                                 ? std::filesystem::current_path(ec).string()
                                                 : settings_.defaultFolder));
        overwrite_->SetValue(settings_.overwrite == 1);
    }
    CentreOnScreen();
    folder_->SetFocus();
}

void ArchiveStubDialog::onBrowse() {
    if (auto chosen = chooseFolder("Choose a folder to decrypt in:"))
        folder_->SetValue(wxString::FromUTF8(*chosen));
}

bool ArchiveStubDialog::unpack() {
    params_.password = std::string(password_->GetValue().utf8_str()).substr(0, params_.passwordMax);
    if (haveSettings_ && settings_.passwordMode != layout::kPlain && params_.password.empty()) {
        stubBox("You have to enter password.", "Enter Password please", platform::MbButtons::Ok);
        return false;
    }
    std::string folder(folder_->GetValue().utf8_str());
    if (!TFile::FolderExists(folder) && !TFile::CreateFolderPath(folder)) {
        if (stubBox("Specified folder does not exist. Please, select some other folder.",
                    "Folder does not exist:", platform::MbButtons::OkCancel) != platform::MbResult::Ok)
            return false;
        auto chosen = chooseFolder("Choose a folder to decrypt in:");
        if (!chosen)
            return false;
        folder = *chosen;
        folder_->SetValue(wxString::FromUTF8(folder));
    }
    params_.overwrite = overwrite_->GetValue() ? 1 : 0;
    params_.destFolder = trimmedFolder(folder);
    exitStatus_ = extractPackage(host_, params_) ? 0 : 1;
    if (IsModal())
        EndModal(wxID_OK);
    return true;
}

void ArchiveStubDialog::advanceProgress(int steps) {
    progress_->SetValue(std::min(progress_->GetRange(), progress_->GetValue() + steps));
    progress_->Update();
}

} // namespace archivestub
