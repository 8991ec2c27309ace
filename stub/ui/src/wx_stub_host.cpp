#include "archivestub/wx_stub_host.h"

#include "archivestub/readme_dialog.h"
#include "archivestub/stub_dialog.h"

#include <wx/filedlg.h>

namespace archivestub {

wxWindow* WxStubHost::owner() const {
    return dialog_;
}

void WxStubHost::showReadMe(const std::string& text) {
    if (!haveDisplay_)
        return;
    ReadMeDialog dialog(owner(), text);
    dialog.ShowModal();
}

std::optional<std::filesystem::path> WxStubHost::askFileToRun(const std::filesystem::path& folder) {
    if (!haveDisplay_)
        return std::nullopt;
    wxFileDialog dialog(owner(), "Open file to execute:", wxString::FromUTF8(folder.string()), wxString(),
                        "Exe Files (*.exe)|*.EXE", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return std::filesystem::path(std::string(dialog.GetPath().utf8_str()));
}

bool WxStubHost::openFile(const std::filesystem::path& file, const TSelfExtractorSettings& settings) {
    return shellOpen(file, settings.runParameters, settings.runDirectory);
}

void WxStubHost::advanceProgress(int steps) {
    if (dialog_)
        dialog_->advanceProgress(steps);
}

} // namespace archivestub
