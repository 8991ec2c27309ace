#include "platform/ui/file_chooser.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <filesystem>
#include <vector>

namespace platform::ui {

std::string toolkitWildcard(std::string_view filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= filter.size()) {
        const size_t bar = filter.find('|', start);
        parts.emplace_back(
            filter.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    while (!parts.empty() && parts.back().empty())
        parts.pop_back();
    std::string out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() || parts[i + 1].empty())
            continue;
        out += (out.empty() ? "" : "|") + parts[i] + "|" + parts[i + 1];
    }
    return out.empty() ? "All Files (*.*)|*.*" : out;
}

std::string chooseFile(wxWindow* parent, const FileChoice& choice) {
    long style = choice.save ? wxFD_SAVE : wxFD_OPEN;
    if (choice.mustExist && !choice.save)
        style |= wxFD_FILE_MUST_EXIST;
    if (choice.confirmOverwrite && choice.save)
        style |= wxFD_OVERWRITE_PROMPT;
    const std::filesystem::path proposed(choice.proposed);
    wxFileDialog dialog(parent, wxString::FromUTF8(choice.title),
                        wxString::FromUTF8(proposed.parent_path().string()),
                        wxString::FromUTF8(proposed.filename().string()),
                        wxString::FromUTF8(toolkitWildcard(choice.filter)), style);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    std::string path = dialog.GetPath().utf8_string();
    if (choice.save && !choice.defaultExtension.empty() && std::filesystem::path(path).extension().empty())
        path += "." + choice.defaultExtension;
    return path;
}

} // namespace platform::ui
