#pragma once
// The part chooser of the placing commands: a name typed or picked from the libraries' names,
// the most recent one proposed. OK with an empty name counts as Cancel.

#include "capture/editor/properties_dialogs.h"

#include <wx/dialog.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxComboBox;

namespace capture {

class partChooserDialog : public wxDialog {
public:
    partChooserDialog(wxWindow* parent, const std::string& title, const std::vector<std::string>& names,
                      const std::string& proposed);
    std::string chosenName() const;
    wxComboBox& nameBox() { return *names_; }

private:
    wxComboBox* names_;
};

// A chooser the program puts in place of this one for some commands (by the chooser's title),
// given the names the command offers: the chosen name, empty when cancelled, or nothing to
// leave the choice to this dialog.
using partChooserHook = std::function<std::optional<std::string>(
    const std::string& title, const std::vector<std::string>& names, const std::string& proposed)>;
partChooserHook& installedPartChooser();

// Runs the chooser modally (or the installed one): the chosen name, empty when cancelled.
std::string choosePartInDialog(wxWindow* parent, const std::string& title,
                               const std::vector<std::string>& names, const std::string& proposed);
// The toolkit's font dialog as the font chooser of Text Properties: false when cancelled.
bool chooseFontInDialog(wxWindow* parent, fontChoice& choice);

} // namespace capture
