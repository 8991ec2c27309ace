#pragma once
// The footprint library pane of the footprint view: the bound libraries (list 1000, several
// selectable), the footprints of the selected ones (list 1001), and the pane's commands over the
// library session: Add, Remove and Create New Library, Search, New Footprint, the wizard, Save,
// Save As, Remove Footprint and Undo. The three small dialogs of those commands ("Create New
// Footprint", "Save Footprint As...", "Library Conversion Warning") are models here too; the
// host shows them and answers the file choosers.

#include "pcb/footprints/library_session.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pcb::fp {

class LibraryPaneHost;

// "Create New Footprint": name field 1020, "&English" 1024 / "&Metric" 1025, "Run Footprint
// Wizard" 1026.
struct AddFootprintDialog {
    std::string name;
    bool metric = false;
    bool runWizard = false;
    std::string footprint; // the accepted name, upper-cased
    // OK: false after the refusal's message; the name field then takes the focus again.
    bool accept(LibraryPaneHost& host);
};

// "Save Footprint As...": name field 1020, library combo 1022, "&Browse..." 1023 and
// "C&reate New Library..." 1004.
class SaveFootprintAsDialog {
public:
    // `proposed`: the library line offered when the footprint belongs to no library yet (the
    // pane's selected line, or its first).
    SaveFootprintAsDialog(LibrarySession& session, LibraryPaneHost& host, int proposed = -1);
    std::string name;
    std::vector<std::string> libraries; // the combo's entries, bound libraries first
    std::string library;                // the combo's text
    void createNewLibrary();
    void browse();
    // OK: saves the footprint under the name into the library; false (the dialog stays) after
    // a refusal, a declined question or a failed save.
    bool accept();

private:
    void choose(const std::string& path, bool first);
    LibrarySession& session_;
    LibraryPaneHost& host_;
};

// "Library Conversion Warning": an old-format library is saved under a new name before it
// changes.
struct ConvertLibraryDialog {
    std::string oldPath;
    std::string newPath; // the converted copy once the dialog ended with it
    // "&Save modified library with new name...": true when the copy was written (the dialog
    // ends); false keeps the dialog (chooser cancelled, or a failure after its message).
    bool saveWithNewName(LibraryPaneHost& host);
};

class LibraryPaneHost {
public:
    virtual ~LibraryPaneHost() = default;
    virtual void info(const std::string& text) = 0;
    virtual bool askYesNo(const std::string& text) = 0;
    virtual void status(const std::string& text) { (void)text; }
    // "Add Library" (several files when `multiple`); none when cancelled.
    virtual std::vector<std::string> chooseLibraries(bool multiple) = 0;
    // "Create New Library" starting at `proposal`; empty when cancelled.
    virtual std::string chooseNewLibrary(const std::string& proposal) = 0;
    // The dialogs, modal; true when they ended with OK.
    virtual bool showAddFootprint(AddFootprintDialog& dialog) = 0;
    virtual bool showSaveFootprintAs(SaveFootprintAsDialog& dialog) = 0;
    virtual bool showConvertLibrary(ConvertLibraryDialog& dialog) = 0;
    // "Search Footprint": true with the chosen library (and footprint, may be empty).
    virtual bool searchFootprint(std::string& footprint, std::string& library) = 0;
    // The pad-array wizard over the active (editing) database; 1 when it created the footprint.
    virtual int runPadArrayWizard(const std::string& footprint) = 0;
    // The edited footprint was replaced: the footprint view shows it whole.
    virtual void footprintShown() {}
};

// The name a blank footprint gets when the footprint view opens.
inline constexpr char blankFootprintName[] = "NEW_FOOTPRINT";

class LibraryPane {
public:
    explicit LibraryPane(LibraryPaneHost& host, TemplateFinder finder = findProductFile);
    ~LibraryPane();
    LibraryPane(const LibraryPane&) = delete;
    LibraryPane& operator=(const LibraryPane&) = delete;

    // The footprint view was shown: the session opens with a blank metric footprint, the
    // editing database active and the engine in footprint editing. False after the message.
    bool open();
    // The view was hidden: asks to save a changed footprint, the design comes back.
    void close();
    bool isOpen() const;
    LibrarySession& session() { return *session_; }

    // List 1000: each bound library's file name without folder and extension.
    std::vector<std::string> libraryNames() const;
    const std::vector<int>& selectedLibraries() const { return selected_; }
    void selectLibraries(std::vector<int> selected);
    // List 1001: the footprints of the selected libraries.
    std::vector<std::string> footprintNames() const;
    int selectedFootprint() const { return footprint_; }
    // A footprint picked in list 1001: asks to save the edited one, then loads it; its library
    // becomes the only selected one.
    bool selectFootprint(int row);

    void addLibraries();
    void removeLibraries();
    void createLibrary();
    void search();
    // "Create New Footprint" (the wizard box checked when `wizardPreset`); 1 when a footprint was
    // made.
    int newFootprint(bool wizardPreset = false);
    int runWizard();
    bool save();
    bool saveAs();
    bool removeFootprint();
    bool undo();

    // Called after every change the pane's window shows.
    std::function<void()> changed;

private:
    class Ui;
    void notify();
    // The footprint view shows the edited footprint whole; its zoom does not count as a change.
    void showFootprint();
    void selectFootprintNamed(const std::string& name);
    LibraryPaneHost& host_;
    std::unique_ptr<Ui> ui_;
    std::unique_ptr<LibrarySession> session_;
    std::vector<int> selected_;
    int footprint_ = -1;
};

} // namespace pcb::fp
