/*
 * Asks for existing files in a modal dialog and hands back the picked paths as UTF-8 std::strings,
 * in the dialog's order; cancelling returns early with the still empty vector.
 */
#include "library_chooser.h"

#include <wx/filedlg.h>

namespace pcb::fp::wxui {

std::vector<std::string> chooseLibraryFiles(wxWindow* parent, const char* title, const char* filter,
                                            bool multiple) {
    wxFileDialog ask(parent, title, "", "", filter,
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST | (multiple ? wxFD_MULTIPLE : 0));
    std::vector<std::string> chosen;
    if (ask.ShowModal() != wxID_OK)
        return chosen;
    wxArrayString paths;
    ask.GetPaths(paths);
    for (const wxString& p : paths)
        chosen.emplace_back(p.utf8_str());
    return chosen;
}

} // namespace pcb::fp::wxui
