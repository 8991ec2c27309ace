#pragma once
// The package definition dialog: every package definition of the package library that
// belongs to the symbol library open in the part editor, in a list (derivatives optional,
// filtered by a wildcard pattern); New, Copy, rename in place and Delete; the base a
// derivative is a kind of; and the selected definition edited on the footprints, gates and
// pins pages over a CPkgDefPackage. Apply saves into the package library in memory; Close
// writes the package library file.
//
// The state of the controls lives here, so the dialog runs headless (tests, batch runs) or in
// its window (wx/), which copies widgets to the logic before each event and back after it.

#include "capture/package_defs/pkg_def_model.h"
#include "capture/package_defs/pkg_def_pages.h"
#include "capture/wizards/wildcard_filter.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace capture {

class pkglib;
class pkgdef;
class symdef;
class symlib;

// What the dialog works on: the part editor's libraries and edited part, and what it asks of
// the part editor.
struct pkgDefContext {
    symlib* symbols = nullptr;      // the edited symbol library (its file feeds the gates page)
    pkglib* packages = nullptr;     // its package library; none: the dialog stays empty
    const symdef* part = nullptr;   // the part being edited, if any
    bool librariesChanged = false;  // the symbol library or the part has unsaved changes
    std::function<int()> saveLibraries;         // saves them first (0 on success)
    std::function<void()> offerRegistration;    // after the package library was written
    // Another open copy of the written library, to be read again (optional).
    std::function<void(const std::string& path)> libraryWritten;
    std::filesystem::path layoutIni; // the layout program's INI file (empty: its default)
};

// What the dialog asks of its window.
class pkgDefDialogHost {
public:
    virtual ~pkgDefDialogHost() = default;
    // The list's item at the position starts its label edit (New, Copy).
    virtual void beginLabelEdit(int item) { (void)item; }
    virtual void setPrompt(const std::string& text) { (void)text; }
    // The logic changed the controls: the window shows them again.
    virtual void refresh() {}
};

class CPackageDefinitionDlg {
public:
    explicit CPackageDefinitionDlg(int initialPage = 0, pkgDefDialogHost* host = nullptr);
    ~CPackageDefinitionDlg();

    bool load(const pkgDefContext& context);
    void setHost(pkgDefDialogHost* host) { host_ = host; }
    // The window is made: title, list, pages; false when there is no package library.
    bool initDialog();

    // Events of the controls.
    void leftButtonInList() { pendingAnswer_ = -1; }
    // The user selects an item (-1: clicks beside every item); false when the change is refused.
    bool selectItem(int item);
    bool endLabelEdit(int item, const std::string& text);
    void chooseDerivative(int choice);
    void setShowDerivatives(bool on);
    void applyFilter(const std::string& pattern);
    void newPackage();
    void copyPackage();
    void deletePackage();
    // Apply: true when the package was saved (the dialog stays open either way).
    bool apply();
    // Close: true when the dialog may close (then the library has been written if changed).
    bool close();

    // Operations the pages call.
    void enablePages();
    void markModified(int kind = 3);
    void refreshGatesAndPins();
    void refreshPins();
    static void symbolPinLists(const symdef* symbol, std::vector<std::string>& names,
                               std::vector<std::string>& numbers);
    bool incomplete() const;

    CPkgDefPackage edited;
    CPkgDefPackage base;
    CPackageDefinitionDlgFootprintsPage footprintsPage;
    CPackageDefinitionDlgGatesPage gatesPage;
    CPackageDefinitionDlgPinsPage pinsPage;
    int activePage = 0;

    // Controls.
    std::string title;
    std::vector<pkgListItem> list; // data 1 for a derivative
    int listSelection = -1;
    bool showDerivatives = false;
    std::string filterText;
    std::string packageText;
    std::vector<std::string> derivativeChoices; // "None" and the possible bases
    int derivativeChoice = 0;
    bool derivativeEnabled = false;
    bool applyEnabled = false;
    bool copyEnabled = false;
    bool deleteEnabled = false;

    const std::string& currentName() const { return currentName_; }
    bool hasPackageLibrary() const { return context_.packages != nullptr; }

private:
    struct entry {
        std::string baseName;
        pkgdef* definition = nullptr; // the library's, or a new one owned in ownNew_
    };
    void fillNameMap();
    void fillList();
    void showPackage(pkgdef* definition, std::string name, std::string baseName);
    void detachPages();
    void loadSymbolPins(CPkgDefPackage& package);
    void refreshControls();
    bool askSaveChanges(bool discard);
    bool savePackage(bool quiet);
    bool reportIncomplete(bool withCancel);
    std::string uniqueName(const std::string& wanted) const;
    void discardNew();
    bool writeLibrary();
    void registerLibrary();
    pkgdef* definitionOf(const std::string& name);
    void reportDamage(int code);
    void changed();

    pkgDefDialogHost* host_;
    pkgDefContext context_;
    std::string currentName_;
    std::map<std::string, entry> names_;
    std::vector<std::unique_ptr<pkgdef>> ownNew_; // new definitions not yet in the library
    wildcardNameFilter filter_{"", true};
    int pendingAnswer_ = -1;
    bool listReady_ = false;
    bool damaged_ = false;
};

} // namespace capture
