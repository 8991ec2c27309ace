#pragma once
// The footprint library session of the layout program: the bound footprint libraries (record
// files ".llb", listed in the INI section LIBRARY), the footprint names they hold, and the
// editing database in which one footprint at a time is edited, loaded from a library, created
// new or by the pad-array wizard, saved back, or removed from its library.
//
// Every change of a library file is a read-modify-write under the file's lock, so two programs
// saving into one library take turns and neither loses the other's footprint; the file itself
// is replaced atomically, so a failed write leaves the old library.

#include "pcb/footprints/pick_list.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pcb::fp {

inline constexpr int maxBoundLibraries = 250;

class LibrarySession;

// The questions and notices of the session; the pane supplies the windows.
class LibraryUi {
public:
    virtual ~LibraryUi() = default;
    virtual void info(const std::string& text) = 0;
    virtual bool askYesNo(const std::string& text) = 0;
    virtual void status(const std::string& text) { (void)text; }
    // "Save" of a footprint that has no library yet: the "Save Footprint As..." dialog. True when
    // the footprint was saved.
    virtual bool runSaveAs(LibrarySession& session);
    // "Library Conversion Warning" for an old-format library about to be changed: the path of
    // the converted copy the change goes to, or empty when cancelled.
    virtual std::string convertOldLibrary(const std::string& oldPath);
};

struct FootprintEntry {
    std::string name;
    int library = 0; // index into the bound libraries
};

// Where the session finds "template.imp" and "template.met"; empty when missing.
using TemplateFinder = std::function<std::string(const std::string& name)>;
std::string findProductFile(const std::string& name);

// A typed footprint name as footprints get it: leading blanks dropped, upper-cased, 1 to 100
// characters. Empty, with the message in `refusal`, when it cannot be one.
std::string footprintNameOf(const std::string& typed, std::string& refusal);

class LibrarySession {
public:
    explicit LibrarySession(LibraryUi& ui, TemplateFinder finder = findProductFile);
    ~LibrarySession();
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;

    // Loads the template as the editing database and the library list; false (after the
    // message) when the template is missing or cannot be loaded.
    bool open();
    // Asks to save a changed footprint, deletes the editing database and activates the design.
    void close();
    bool isOpen() const { return editing_ != 0; }
    uint8_t editingDatabase() const { return editing_; }

    // The library list.
    const std::vector<std::string>& libraries() const { return libraries_; }
    void loadList();
    // Binds the chosen files first; the number added (0 after a message).
    int addLibraries(const std::vector<std::string>& chosen);
    // Binds one library at the end; its index (that of the entry already bound), or -1 when the
    // table is full.
    int bindLibrary(const std::string& path);
    // Unbinds the selected libraries after the question; false when nothing was removed.
    bool removeLibraries(const std::vector<int>& selected);
    // A new empty library from the editing database's template; false after a message.
    bool createLibrary(const std::string& path);

    // The names of the footprints of the selected libraries, sorted without regard to case,
    // equal names in library order; hidden footprints left out.
    void scanFootprints(const std::vector<int>& selected);
    const std::vector<FootprintEntry>& footprints() const { return names_; }

    // Editing.
    int currentLibrary() const { return current_; }
    const std::string& currentFootprint() const { return currentName_; }
    bool loadFootprint(int library, const std::string& name);
    // "Create New Footprint": name (upper-cased; 1 to 100 characters), metric units, a first pad
    // or none. False after a message.
    bool newFootprint(const std::string& name, bool metric, bool withPad);
    // "Save" into the current library (Save As when there is none); "Save As" into a file.
    bool saveFootprint();
    bool saveFootprintAs(const std::string& name, const std::string& libraryPath);
    // Deletes the footprint from its library after the question.
    bool removeFootprint(int library, const std::string& name);
    // Asks to save a changed footprint before it is replaced; false when the user chose to keep
    // the edited footprint and the save failed.
    bool askSave();
    bool modified() const;
    // Sets or clears the editing database's modified flag (a view's zoom writes the header).
    void setEditedModified(bool modified);
    // The pad-array wizard's turn: asks to save, activates the editing database and deletes the
    // footprint of the current name from it, so that the wizard creates it anew. `wizard`
    // answers 1 when it created the footprint.
    int runWizard(const std::function<int()>& wizard);
    // "Create New Footprint" with the wizard box checked: a fresh template of the units, the name
    // current, then the wizard; when it made nothing the footprint before comes back.
    int newFootprintByWizard(const std::string& name, bool metric, const std::function<int()>& wizard);
    // Undo of the operations that replaced the edited footprint (load, new, wizard, remove):
    // the footprint before it comes back into the editing database.
    bool canUndo() const { return !undo_.empty(); }
    bool undo();
    void setCurrentFootprint(const std::string& name) { currentName_ = name; }

    PickList& pickList() { return pickList_; }

private:
    bool loadTemplate(bool metric);
    // Sets the active (editing) database's modified flag; clearing it records the footprint's
    // records as unchanged.
    void markModified(bool modified);
    std::optional<std::string> unchanged_;
    // Keeps a copy of the edited footprint for undo; false when there was none.
    bool remember();
    void placeComponent(int32_t footprint);
    struct UndoStep {
        uint8_t database = 0; // a copy of the edited footprint
        int library = -1;
        std::string name;
        bool modified = false;
    };
    std::vector<UndoStep> undo_;
    int undoNames_ = 0;
    bool storeInto(const std::string& path, int libraryIndex, bool askReplace);
    void promoteLibrary(const std::string& path, int index);
    void rewriteList(const std::vector<std::string>& paths);
    int indexOf(const std::string& path) const;

    LibraryUi& ui_;
    TemplateFinder finder_;
    std::vector<std::string> libraries_;
    std::vector<FootprintEntry> names_;
    std::vector<int> scanned_;
    uint8_t editing_ = 0, design_ = 0;
    int current_ = -1;
    std::string currentName_;
    PickList pickList_;
};

// A library written by an older program (design version below 7): it is never changed in place
// but converted into a new file first.
bool isOldFormatLibrary(const std::string& path);
// Loads the old library (its records upgraded while read) and saves it as a current library
// under `newPath`; false after the message.
bool convertLibrary(const std::string& oldPath, const std::string& newPath, LibraryUi& ui);

// Footprint names of one library file (hidden ones left out); std::nullopt when it cannot be
// read.
std::optional<std::vector<std::string>> libraryFootprintNames(const std::string& path);
// A new database named `name` holding a copy of the source's footprint (its padstacks,
// obstacles and texts), left active; 0 (the source active) when it could not be made.
uint8_t copyFootprintIntoNewDatabase(uint8_t source, int32_t footprint, const char* name);
// Writes a new library file `path` from the library template `templatePath`, holding copies of
// the named footprints of database `source` (with their padstacks, obstacles and texts). The
// active database is the same afterwards. False when the template cannot be read, a footprint
// is missing from the source or the file cannot be written.
bool writeLibraryOf(uint8_t source, const std::vector<std::string>& names, const std::string& templatePath,
                    const std::string& path);
// Deletes a footprint with the obstacles and texts it owns and its components from the active
// database.
void deleteFootprint(int32_t footprint);

} // namespace pcb::fp
