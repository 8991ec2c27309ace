#include "platform/ui/file_chooser.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace platform::ui {

namespace {

// The filter's pairs of description and patterns, the trailing empty entries and incomplete
// pairs dropped: the file types the chooser offers, in its order.
std::vector<std::pair<std::string, std::string>> fileTypes(std::string_view filter) {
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
    std::vector<std::pair<std::string, std::string>> types;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].empty() && !parts[i + 1].empty())
            types.emplace_back(parts[i], parts[i + 1]);
    return types;
}

} // namespace

std::string toolkitWildcard(std::string_view filter) {
    std::string out;
    for (const auto& [description, patterns] : fileTypes(filter))
        out += (out.empty() ? "" : "|") + description + "|" + patterns;
    return out.empty() ? "All Files (*.*)|*.*" : out;
}

std::string withChosenExtension(const std::string& path, std::string_view filter, int typeIndex,
                                const std::string& defaultExtension) {
    if (path.empty() || std::filesystem::path(path).has_extension())
        return path;
    std::string extension = defaultExtension;
    const auto types = fileTypes(filter);
    if (typeIndex >= 0 && size_t(typeIndex) < types.size()) {
        // The type's first pattern of the form "*.ext" names its extension; "*.*" names none.
        const std::string& patterns = types[size_t(typeIndex)].second;
        const std::string first = patterns.substr(0, patterns.find(';'));
        if (first.size() > 2 && first.compare(0, 2, "*.") == 0 && first.find_first_of("*?", 2) == std::string::npos)
            extension = first.substr(2);
    }
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    return extension.empty() ? path : path + "." + extension;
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
    const std::string path = dialog.GetPath().utf8_string();
    return choice.save ? withChosenExtension(path, choice.filter, dialog.GetFilterIndex(), choice.defaultExtension)
                       : path;
}

} // namespace platform::ui
