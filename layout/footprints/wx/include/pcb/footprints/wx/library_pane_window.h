#pragma once
// The footprint library pane of the footprint view as a window: the bound libraries (list 1000),
// the footprints of the selected ones (list 1001) and the pane's buttons over `LibraryPane`;
// its host shows "Create New Footprint", "Save Footprint As...", "Library Conversion Warning",
// the search, the wizard and the file choosers. `FootprintEditor` puts the pane into the frame's
// docking place and opens the library session while the footprint view is shown.

#include "pcb/footprints/library_pane.h"

#include <wx/panel.h>

#include <functional>
#include <memory>
#include <string>

class wxButton;
class wxDialog;
class wxListBox;

namespace pcb::fp::wxui {

inline constexpr int idPaneLibraries = 1000, idPaneFootprints = 1001, idPaneAdd = 1002, idPaneRemove = 1003,
                     idPaneCreateLibrary = 1005, idPaneSearch = 1039, idPaneNew = 1010, idPaneWizard = 1011,
                     idPaneSave = 1012, idPaneSaveAs = 1013, idPaneRemoveFootprint = 1014, idPaneUndo = 1016;
// The dialogs' controls.
inline constexpr int idFootprintName = 1020, idEnglish = 1024, idMetric = 1025, idRunWizard = 1026,
                     idLibraryCombo = 1022, idBrowseLibrary = 1023, idCreateLibrary = 1004,
                     idSaveConverted = 1035;

// A test's hands on the host: the file choosers' answers (title, proposal -> path, empty for
// Cancel) and every dialog the host shows, once it is on screen.
struct PaneScript {
    std::function<std::string(const std::string& title, const std::string& proposal)> choose;
    std::function<void(wxDialog&)> whileShown;
};

class WxLibraryPaneHost : public LibraryPaneHost {
public:
    explicit WxLibraryPaneHost(wxWindow* parent, std::function<void()> footprintShown = {});
    void setParent(wxWindow* parent) { parent_ = parent; }
    wxWindow* parent() const { return parent_; }
    PaneScript script;

    void info(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    std::vector<std::string> chooseLibraries(bool multiple) override;
    std::string chooseNewLibrary(const std::string& proposal) override;
    bool showAddFootprint(AddFootprintDialog& dialog) override;
    bool showSaveFootprintAs(SaveFootprintAsDialog& dialog) override;
    bool showConvertLibrary(ConvertLibraryDialog& dialog) override;
    bool searchFootprint(std::string& footprint, std::string& library) override;
    int runPadArrayWizard(const std::string& footprint) override;
    void footprintShown() override;

private:
    int showModal(wxDialog& dialog);
    wxWindow* parent_;
    std::function<void()> shown_;
};

class LibraryPaneWindow : public wxPanel {
public:
    LibraryPaneWindow(wxWindow* parent, LibraryPane& pane);
    ~LibraryPaneWindow() override;
    // The lists and buttons from the pane's state.
    void fromLogic();

private:
    void onButton(int id);
    LibraryPane& pane_;
    wxListBox *libraries_, *footprints_;
    bool syncing_ = false;
};

// The footprint editor's library side in the layout program: the pane's logic, its host and its
// window in `place` (the "Footprint Libraries" docking place); while it lives, USelectFootprint
// runs the "Select Footprint" window.
class FootprintEditor {
public:
    // `footprintShown` shows the edited footprint whole in the footprint view.
    FootprintEditor(wxWindow* place, std::function<void()> footprintShown);
    ~FootprintEditor();
    // The footprint layout was entered (the session opens) or left (it closes, after asking
    // to save a changed footprint).
    void layoutShown(bool footprint);
    bool isOpen() const { return pane_->isOpen(); }
    LibraryPane& pane() { return *pane_; }
    WxLibraryPaneHost& host() { return host_; }
    LibraryPaneWindow* window() const { return window_; }

private:
    WxLibraryPaneHost host_;
    std::unique_ptr<LibraryPane> pane_;
    LibraryPaneWindow* window_ = nullptr;
};

} // namespace pcb::fp::wxui
