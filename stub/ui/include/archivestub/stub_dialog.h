#pragma once
// Dialog ARCHIVESTUB: destination folder, overwrite box, password (for protected packages),
// Unpack and Cancel, and the extraction's progress bar.

#include "archivestub/settings.h"
#include "archivestub/stub_run.h"

#include <functional>
#include <optional>
#include <string>
#include <wx/dialog.h>

class wxCheckBox;
class wxGauge;
class wxStaticText;
class wxTextCtrl;

namespace archivestub {

class ArchiveStubDialog : public wxDialog {
public:
    // Control ids of the dialog.
    static constexpr int kBrowseId = 1001;
    static constexpr int kFolderId = 1002;
    static constexpr int kOverwriteId = 1006;
    static constexpr int kProgressId = 1012;
    static constexpr int kPasswordId = 2000;

    ArchiveStubDialog(StubRunParams& params, StubHost& host);

    // The Unpack button: checks the password and the folder, extracts, and ends the dialog;
    // false while the dialog stays open.
    bool unpack();
    void advanceProgress(int steps);
    // 0 when the package was unpacked, 1 otherwise.
    int exitStatus() const { return exitStatus_; }

    // The system's folder browser; tests put their own answer here.
    std::function<std::optional<std::string>(const std::string& title)> chooseFolder;

    wxTextCtrl* folderField() const { return folder_; }
    wxTextCtrl* passwordField() const { return password_; }
    wxCheckBox* overwriteBox() const { return overwrite_; }
    wxGauge* progressBar() const { return progress_; }

private:
    void onBrowse();

    StubRunParams& params_;
    StubHost& host_;
    TSelfExtractorSettings settings_;
    bool haveSettings_ = false;
    wxTextCtrl* folder_ = nullptr;
    wxTextCtrl* password_ = nullptr;
    wxStaticText* passwordLabel_ = nullptr;
    wxCheckBox* overwrite_ = nullptr;
    wxGauge* progress_ = nullptr;
    int exitStatus_ = 1;
};

} // namespace archivestub
