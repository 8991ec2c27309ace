#pragma once
// The legacy Package Definition dialog as a window over mgrPkg, with Edit Gate Types as a
// nested window; controls are copied to the logic before each button and back after it.

#include "capture/package_defs/pkg_legacy_dialogs.h"

#include <wx/dialog.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxChoice;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

namespace capture::wxui {

class LegacyPackageWindow : public wxDialog {
public:
    LegacyPackageWindow(wxWindow* parent, mgrPkg& logic);
    void fromLogic();
    void press(int id);
    mgrPkg& logic() { return logic_; }
    int result = mgrPkg::cancelResult;
    // The package types the package class configuration offers in Edit Package Types.
    std::vector<std::string> configuredTypes;

    // In place of the prompts and nested windows (tests).
    static std::function<std::optional<std::string>(const std::string&)>& akoOverride();
    static std::function<bool(mgrGType&)>& gateTypesOverride();
    // The PDF file Print writes (empty: not printed).
    static std::function<std::string()>& printFileOverride();

private:
    bool runGateTypes(mgrGType& dialog);
    mgrPkg& logic_;
    wxTextCtrl* name_ = nullptr;
    wxStaticText* ako_ = nullptr;
    wxStaticText* gates_ = nullptr;
    wxStaticText* types_ = nullptr;
    wxStaticText* gateNames_ = nullptr;
    wxChoice* packageTypes_ = nullptr;
    wxChoice* gateTypes_ = nullptr;
    wxListBox* rows_ = nullptr;
    wxListBox* shared_ = nullptr;
    wxListBox* swaps_ = nullptr;
    bool syncing_ = false;
};

// Runs the dialog on a copy of the definition and copies it back on OK or Edit AKO: the result.
int runLegacyPackageWindow(wxWindow* parent, mgrPkg& logic,
                           const std::function<void(LegacyPackageWindow&)>& whileShown = {});

} // namespace capture::wxui
