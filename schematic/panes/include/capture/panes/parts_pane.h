#pragma once
// The Parts pane without its window: the library rows ("All Parts" first while a schematic
// view is active, then one row per open symbol library, then the configured libraries that
// could not be opened), the part list filled by the pane's background search, the pending
// library and part selected when a search ends, the preview (definition, description and
// footprints), placing the previewed part, the library commands (Add, Remove) and the command
// availability of the pane's toolbars.
//
// The window (wx/) shows the model and turns clicks into calls; the search's messages come
// back through the host's poster into onSearchMessage on the window's thread.

#include "capture/liblist.h"
#include "capture/panes/part_search.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class symdef;
class symlib;
class symEditor;

// Command numbers of the pane.
namespace partscmd {
inline constexpr int cancelSearch = 1101;
inline constexpr int addLibrary = 33170;
inline constexpr int removeLibrary = 33171;
inline constexpr int libraryOptions = 33172;
inline constexpr int newPart = 33173;
inline constexpr int copyPart = 33174;
inline constexpr int deletePart = 33175;
inline constexpr int savePart = 33176;
inline constexpr int savePartAs = 33177;
inline constexpr int findPart = 33178;
inline constexpr int placePart = 33179;
inline constexpr int newLibrary = 33189;
inline constexpr int saveLibrary = 33190;
inline constexpr int saveLibraryAs = 33191;
inline constexpr int partDefinition = 33192;
inline constexpr int recentPart = 33193; // "Recently used part"
} // namespace partscmd

namespace partsmsg {
inline constexpr int allParts = 359;          // "All Parts"
inline constexpr int selectLibraryFile = 360; // "Select Library File"
inline constexpr int alreadyLoaded = 361;     // "The specified library is already loaded."
inline constexpr int confirmRemove = 362;     // "OK to remove the library %s from the search order?"
inline constexpr int librariesChanged = 831;  // "The list of libraries has changed. ..."
inline constexpr int notLoaded = 2710;        // "The part library cannot be loaded:"
inline constexpr int derivedPart = 726;       // "The part is used as a derivative and cannot be deleted."
inline constexpr int confirmDelete = 727;     // "OK to delete part %s from the library?"
} // namespace partsmsg

// The placeholders of the pending texts.
namespace pending {
inline constexpr const char* firstLibrary = "{<[FIRST_LIB]>}";
inline constexpr const char* editorLibrary = "{<[PE_LIB]>}";
inline constexpr const char* firstSymbol = "{<[FIRST_SYMBOL]>}";
inline constexpr const char* editorSymbol = "{<[PE_SYMBOL]>}";
} // namespace pending

enum class activeViewKind { none, schematic, partEditor };

// What the pane asks of the program.
class partsPaneHost {
public:
    virtual ~partsPaneHost() = default;
    // Where the search's messages go: back to the pane on its own thread, later.
    virtual partSearchPoster searchPoster() = 0;
    virtual activeViewKind activeView() = 0;
    // The library file the user chose ("Library Files (*.slb)"); empty when cancelled.
    virtual std::string chooseLibraryFile(const std::string& title) = 0;
    // The part of that name handed to the active schematic window's place tool; false when no
    // window with a page can take it.
    virtual bool placePart(const std::string& libraryFile, const std::string& name) = 0;
    // The open schematics re-read against the changed library list.
    virtual void reloadOpenSchematics() = 0;
    // The same, told the library of that path was added or removed (empty for a configured
    // one that was not open); by default the above.
    virtual void rereadSchematics(const std::string& libraryPath) {
        (void)libraryPath;
        reloadOpenSchematics();
    }
    // The model changed: show it.
    virtual void changed() = 0;
    // The part editor of the active view; null when the active view is no part editor.
    virtual symEditor* partEditor() { return nullptr; }
    // The Options dialog on its Libraries page over the active schematic window (the libraries
    // it stores are loaded again there); false when there is none.
    virtual bool libraryOptions() { return false; }
    // The parts placed most recently, oldest first.
    virtual std::vector<std::string> recentPartNames() { return {}; }
};

// Find Part's dialog, installed by the program: true with the library (its display name) and
// the part chosen, and whether the part is to be placed as well.
struct foundPart {
    std::string library, part;
    bool place = false;
};
std::function<bool(foundPart&)>& findPartDialog();

// Copy Part's dialog and the copy into another library, installed by the program. `ask` runs
// the dialog over the open libraries (`sourceLibraryFile` selected, `proposedName` in the name
// box) and fills the choice; false when cancelled. `copyInto` copies the part of the library
// `source` (the part editor's, which the library manager need not hold) into the library file at `targetPath` under `newName` and writes that file
// (0, or the message number shown). Without `ask` the pane asks only for the name.
struct copyPartChoice {
    std::string name, libraryFile, libraryPath;
};
struct copyPartHooks {
    std::function<bool(const std::string& sourceLibraryFile, const std::string& proposedName,
                       copyPartChoice&)>
        ask;
    std::function<int(symlib& source, const std::string& partName, const std::string& targetPath,
                      const std::string& newName)>
        copyInto;
};
copyPartHooks& copyPartDialog();

struct partsLibraryRow {
    std::string text;
    int32_t searchIndex = -1; // position in the search's library list; -1 for "All Parts" and missing
    bool missing = false;     // configured but not open
    std::string detail;       // for a missing library: the configured text
};

class partsPaneModel {
public:
    explicit partsPaneModel(partsPaneHost& host);
    ~partsPaneModel();

    // ---- what the window shows ----
    const std::vector<partsLibraryRow>& libraryRows() const { return rows_; }
    int32_t selectedLibrary() const { return selectedLibrary_; }
    int32_t selectedPart() const { return selectedPart_; }
    // The number of rows the part list shows (grows with each progress message).
    int32_t partRowCount() const { return partRows_; }
    std::string partText(int32_t row) const;
    bool partIsDerived(int32_t row) const;
    int progress() const { return progress_; }
    bool searching() const { return search_.isRunning() != 0; }
    const symdef* previewDefinition() const { return previewDefinition_; }
    // Changes whenever the preview is dropped or shows another part: a new copy of the part
    // editor's part may stand at the address of the copy before it.
    uint64_t previewStamp() const { return previewStamp_; }
    const std::string& description() const { return description_; }
    const std::vector<std::string>& footprints() const { return footprints_; }
    const std::string& pendingLibrary() const { return pendingLibrary_; }
    const std::string& pendingPart() const { return pendingPart_; }
    partSearchContext& search() { return search_; }

    // ---- what the program calls ----
    // Refreshes the part list for the active view: rebuild reads the library list anew; wait
    // returns only when the search has ended (its messages are still to be delivered).
    int reload(bool rebuild, bool wait);
    void reloadWithPending(bool rebuild);
    void setPending(const std::string& library, const std::string& part);
    // A library file was written (the part editor saved it, the open designs took it): the
    // lists are read again, the part shown kept; false for no path.
    bool libraryWritten(const std::string& path);
    // The selected row's text; empty for none, "All Parts" and a missing library.
    std::string selectedLibraryName() const;
    int suppressReloads = 0;

    // ---- what the window calls ----
    void onSearchMessage(int message, int64_t wParam, int64_t lParam);
    // A library row chosen. With a part editor served, the editor opens that library (a new
    // one for no row), after its save questions; kept, the row of its library stays selected.
    void onLibrarySelChange(int32_t row);
    // A part row chosen: its preview; false when it could not be shown. With a part editor
    // served, the editor loads the part first (after its save question); when it keeps the part
    // it had, false, and the row of that part stays selected.
    bool selectPart(int32_t row);
    // Place Part and a click on the preview.
    void placePreviewed();
    // "Recently used part": one of the parts placed most recently, placed in the active
    // schematic window (3220 when its libraries do not have it); Browse... opens the Place
    // Part dialog instead.
    void placeRecentPart();
    void cancelSearch() { search_.cancel(); }
    bool commandEnabled(int command) const;
    // Runs a toolbar command; false when it is not the pane's or not available.
    bool runCommand(int command);

    // ---- the library commands ----
    // Add Library with a chosen path: 1 when added.
    int addLibraryFile(const std::string& path);
    void removeSelectedLibrary();
    // The entry text of a library: its name and the kinds of files beside it.
    static std::string libraryEntryText(const std::string& folder, const std::string& stem);
    // ---- the part editor's commands (the active view is a part editor) ----
    int newLibrary();
    int saveLibrary(bool as);
    int newPart();
    // Saves the editor's libraries; their error code when that failed.
    int savePart();
    int savePartAs();
    // The editor's current part copied under a name and into a library the Copy Part dialog
    // asks for (the name proposed from the previewed part, the editor's library selected). A
    // copy into the editor's library becomes the edited part, unsaved like any edit; a copy into
    // another library is written there at once, and the editor opens that library to edit the
    // copy. The pane then shows the copy.
    int copyPart();
    // The previewed part deleted from the editor's library, unless another part derives from it.
    int deletePart();

    // Copy Part's proposal: base_n not yet in the library.
    static std::string uniqueCopyName(const std::string& name, const genericLib* library);

private:
    // Find Part: the part found shown in the pane, and placed when the dialog asked for that.
    void findAndShowPart();
    void dropPreview();
    void showPreview(const libraryRef& library, const std::string& name);
    void fillFootprints();
    void onLibrariesReady();
    void onSearchDone();
    void rebuildRows();
    // The editor's library and part become the pending selection; then the pane reloads.
    int reloadOnEditor(bool rebuild);
    // The part list of the served part editor: every part of the library it has open, filled
    // at once; its library's row selected when the list holds it, else none; the pending part
    // (or the edited one) selected.
    int reloadForPartEditor();
    // The row of the part editor's current symbol selected and previewed (none for a symbol
    // without a name or not in the list).
    void selectEditedSymbol();
    // The preview of a part row, the editor's library's or a search's, without loading it.
    bool showPartAt(int32_t row);
    // The preview of a part of the part editor's library, from a copy of its definition.
    void showEditorPreview(const std::string& name);
    // A library row chosen while the part editor is served: the editor opens that library
    // (false when it kept its own), and the pane lists it.
    bool openInPartEditor(symEditor& editor, int32_t row, bool keepPendingPart);

    partsPaneHost* host_;
    partSearchContext search_;
    std::vector<partsLibraryRow> rows_;
    int32_t selectedLibrary_ = -1;
    int32_t selectedPart_ = -1;
    int32_t partRows_ = 0;
    int progress_ = 0;
    libraryRef previewLibrary_; // none for a part of the part editor's library
    const symdef* previewDefinition_ = nullptr;
    uint64_t previewStamp_ = 0;
    // A part of the part editor's library is shown from a copy: the editor may store or drop
    // the library's own definition at any time.
    std::unique_ptr<symdef> ownedPreview_;
    std::string previewName_;
    std::string previewFile_; // the previewed part's library file name and full path
    std::string previewPath_;
    std::string description_;
    std::vector<std::string> footprints_;
    std::string pendingLibrary_;
    std::string pendingPart_;
    // The ends of searches posted (counted on the worker's thread before the message goes) and
    // those handled here. A search that reached its end before a reload superseded it has its
    // end still on the way: that many ends are passed over, so that a superseded search never
    // takes the pending selection from the search that replaced it.
    std::shared_ptr<std::atomic<int>> postedEnds_ = std::make_shared<std::atomic<int>>(0);
    int handledEnds_ = 0;
    int staleEnds_ = 0;
};

// "name" of a file name: the text before its first '.', the whole name when the first '.' is
// at its start or absent.
std::string libraryStem(const std::string& fileName);

} // namespace capture
