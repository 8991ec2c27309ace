#pragma once
// The IDF import and export dialogs as windows: the controls of the dialogs over the logic of
// CIdfinDlg and CIdfoutDlg, with message boxes, file browsers, the wait cursor and the viewer
// of the error file.
#include "idf_dialogs.h"

#include <functional>
#include <wx/dialog.h>

class wxTextCtrl;
class wxCheckBox;

namespace pcb::wxui {

class IdfImportWindow : public wxDialog {
public:
    IdfImportWindow(wxWindow* parent, CIdfinDlg& logic);
    void toLogic();
    void fromLogic();

private:
    CIdfinDlg& logic_;
    wxTextCtrl *idfFile_, *libraryFile_, *technologyFile_, *outputFile_;
    wxCheckBox *center_, *ignore_, *preserve_, *exclude_, *overwrite_;
};

class IdfExportWindow : public wxDialog {
public:
    IdfExportWindow(wxWindow* parent, CIdfoutDlg& logic);
    // False (with a message) when a number field holds no number from 0 to 1e9.
    bool toLogic();
    void fromLogic();

private:
    CIdfoutDlg& logic_;
    wxTextCtrl *boardFile_, *libraryFile_, *inputFile_, *thickness_, *height_;
    wxCheckBox *overwrite_, *carriageReturn_, *omitMechanical_, *omitDrills_, *displayUnits_, *libraryFootprints_,
        *transliterate_, *noSilkscreen_;
};

class WxIdfDialogHost : public IdfDialogHost {
public:
    // Called once the dialog is on screen (tests drive it from there).
    std::function<void(wxDialog&)> whileShown;
    int runModal(CIdfinDlg& dialog) override;
    int runModal(CIdfoutDlg& dialog) override;
    void messageBox(const std::string& text, const std::string& caption) override;
    int confirmOverwrite(const std::string& path) override;
    std::optional<std::string> browse(const IdfBrowseRequest& request) override;
    bool showFile(const std::string& path) override;
    void setBusy(bool busy, const std::string& caption) override;

private:
    wxDialog* current_ = nullptr;
};

} // namespace pcb::wxui
