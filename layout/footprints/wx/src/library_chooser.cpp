#include "library_chooser.h"

#include <wx/filedlg.h>

namespace pcb::fp::wxui {

std::vector<std::string> chooseLibraryFiles(wxWindow* parent) {
    wxFileDialog ask(parent, "Open", "", "", "Library (*.llb)|*.llb|All Files (*.*)|*.*",
                     wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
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
