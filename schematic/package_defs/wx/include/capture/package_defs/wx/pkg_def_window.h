#pragma once
// The package definition dialog as a window: the package list with its New, Copy and Delete
// buttons, the filter, the derivative's base, and a notebook with the footprints, gates and
// pins pages. Every control is copied to the logic (CPackageDefinitionDlg) before an event is
// handed to it and filled from it afterwards; no rule lives here.

#include "capture/package_defs/pkg_def_dialog.h"

#include <wx/dialog.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxGrid;
class wxListBox;
class wxNotebook;
class wxPanel;
class wxRadioButton;
class wxSpinCtrl;
class wxTextCtrl;

namespace capture {

class CPreviewWnd;

class symEditor;

namespace wxui {

class PackageDefinitionWindow : public wxDialog, public pkgDefDialogHost {
public:
    // The toolbar's New, Copy and Delete (the toolkit takes ids below 32768 only).
    enum : int { idNew = 1601, idCopy = 1602, idDelete = 1603 };
    PackageDefinitionWindow(wxWindow* parent, CPackageDefinitionDlg& logic);

    // pkgDefDialogHost
    void beginLabelEdit(int item) override;
    void setPrompt(const std::string& text) override { prompt = text; }
    void refresh() override;

    CPackageDefinitionDlg& logic() { return logic_; }
    wxPanel* page(int index) const { return pages_[index]; }
    // The gates page's preview of the selected part.
    CPreviewWnd* preview() const { return preview_; }
    // Copies every control into the logic, and the logic into every control.
    void toLogic();
    void fromLogic();
    // Runs a button of the dialog or of a page as its click does.
    void press(int id, int pageIndex = -1);

    // In place of the name prompt of New and Copy (tests): the answer, nothing for Cancel.
    static std::function<std::optional<std::string>(const std::string& proposed)>& nameOverride();
    // Runs once the window is on screen when the opener gives no driver of its own (tests).
    static std::function<void(PackageDefinitionWindow&)>& shownHook();

    std::string prompt;

private:
    void buildList(wxWindow* parent, wxSizer* column);
    wxPanel* buildFootprints(wxWindow* parent);
    wxPanel* buildGates(wxWindow* parent);
    wxPanel* buildPins(wxWindow* parent);
    void fillFootprints();
    void fillGates();
    void fillPins();
    void onButton(int id, int pageIndex);
    void after();
    void takeFocusBack(wxWindow* had);

    CPackageDefinitionDlg& logic_;
    bool syncing_ = false;
    wxPanel* pages_[3] = {};
    wxNotebook* notebook_ = nullptr;
    // Dialog.
    wxListBox* list_ = nullptr;
    wxCheckBox* derivatives_ = nullptr;
    wxTextCtrl* filter_ = nullptr;
    wxTextCtrl* package_ = nullptr;
    wxChoice* base_ = nullptr;
    wxButton* apply_ = nullptr;
    wxButton* copy_ = nullptr;
    wxButton* delete_ = nullptr;
    // Footprints.
    wxChoice* library_ = nullptr;
    wxRadioButton* byName_ = nullptr;
    wxRadioButton* byCount_ = nullptr;
    wxRadioButton* byBoth_ = nullptr;
    wxComboBox* pattern_ = nullptr;
    wxSpinCtrl* count_ = nullptr;
    wxListBox* available_ = nullptr;
    wxListBox* assigned_ = nullptr;
    // Gates.
    wxGrid* gates_ = nullptr;
    wxListBox* parts_ = nullptr;
    wxTextCtrl* partFilter_ = nullptr;
    wxSpinCtrl* multiple_ = nullptr;
    CPreviewWnd* preview_ = nullptr; // the selected part, drawn to fit
    // Pins.
    wxGrid* pins_ = nullptr;
    wxGrid* shared_ = nullptr;
    wxGrid* swaps_ = nullptr;
};

// Runs the dialog modally over the context; whileShown (tests) runs once it is on screen.
void runPackageDefinitionWindow(wxWindow* parent, const pkgDefContext& context,
                                const std::function<void(PackageDefinitionWindow&)>& whileShown = {});
// The part editor's Package Definition command opens the window over the editor's libraries;
// footprints come from the layout program's INI file (empty: its default one).
void installPackageDefinitionCommand(const std::filesystem::path& layoutIni = {});
// The Packaging menu's New Package, Get Package and Edit Package over the legacy dialog
// (installed with the Package Definition command).
void installPackageLibraryCommands();

} // namespace wxui
} // namespace capture
