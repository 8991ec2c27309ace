#pragma once
// Place Part: one part picked from the open symbol libraries. The dialog lists the names of all
// libraries or of one, filtered by a name pattern and/or a description expression, shows the
// selected part's description and footprints with its drawing, and hands its name and library back. The search
// runs on the dialog's own worker (`partSearchContext`); the worker's messages come back to the
// dialog's thread through `postToDialogThread`.
//
// One dialog serves four callers by its mode: placing a part (default), importing a symbol's
// graphics, finding a part for the Parts pane (with a second button that also places it) and
// choosing the new part of Replace Part.

#include "capture/capture_controls/symbol_preview.h"
#include "capture/dialogs/dialog.h"
#include "capture/liblist.h"
#include "capture/panes/part_search.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace capture {

class symdef;

namespace placeid {
inline constexpr int placeAndClose = 1099, apply = 1100, parts = 1103, progress = 1104, namePattern = 1108;
inline constexpr int description = 1118, byName = 1125, byDescription = 1126, byBoth = 1127;
inline constexpr int expression = 1128, footprint = 1129, library = 1130, instruction = 1533;
inline constexpr int preview = 1109;
} // namespace placeid

namespace placemsg {
inline constexpr int allParts = 359;   // "All Parts"
inline constexpr int notDefined = 385; // "Not defined"
inline constexpr int placeHint = 748;
inline constexpr int findHint = 749;
inline constexpr int importHint = 750;
inline constexpr int useHint = 828;
} // namespace placemsg

enum class placePartMode { place, import, find, use };

// Calls made on the dialogs' thread later. The program installs its toolkit's queue; without
// one, calls wait until runQueuedDialogCalls (headless runs and tests).
using dialogThreadPoster = std::function<void(std::function<void()>)>;
dialogThreadPoster setDialogThreadPoster(dialogThreadPoster poster);
void postToDialogThread(std::function<void()> call);
// Runs the calls waiting in the headless queue; answers how many ran.
int runQueuedDialogCalls();

// The footprint names of a part's package in the package library beside its symbol library
// (".plb"), joined by ", "; empty when there is no package, no library or no type name.
std::string previewFootprintText(const libraryRef& library, const symdef& definition,
                                 const std::string& name);

// Makes the dialog in its find mode the Parts pane's Find Part.
void installFindPartDialog();
// Makes the dialog the Options dialog's chooser of the title block symbol (Drawing, Browse).
void installTitleBlockChooser();

// Import mode: the part the designer chose, read from the library it was listed from (which
// owns it), else from the configured libraries. An empty name after Cancel; a null definition
// when no library holds the name any more.
struct importedPart {
    std::string name;
    libraryRef library;
    symdef* definition = nullptr;
};
importedPart chooseImportedPart();
// Makes the dialog in its import mode the Part Wizard's Import Part.
void installImportPartChooser();

class CPlacePartDlg : public dialog {
public:
    explicit CPlacePartDlg(placePartMode mode = placePartMode::place);
    ~CPlacePartDlg() override;
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    // The text of the library entry the user last chose in any Place Part dialog (this run of
    // the program only).
    static std::string& lastPlacePartLibrary();

    // ---- results after OK ----
    std::string partName;
    std::string libraryName; // the library's file name up to its first '.'
    bool placeRequested = false;

    // ---- what the window and the tests read ----
    const symdef* previewDefinition() const { return previewDefinition_; }
    // The library of the previewed part (after OK: of the chosen one).
    const libraryRef& chosenLibrary() const { return previewLibrary_; }
    const std::string& pendingLibrary() const { return pendingLibrary_; }
    bool searching() const { return search_.isRunning() != 0; }
    // Waits for the running search and delivers its messages (headless runs).
    void finishSearch();

    // The search's messages, on the dialog's thread.
    void onSearchMessage(int message, int64_t wParam, int64_t lParam);

private:
    void startSearch();
    void dropPreview();
    void updatePreview();
    void updateApplyButton();
    void onPartSelected(int row);
    void onLibrariesListed();
    void onSearchFinished();
    void fillPartRows(int count);

    placePartMode mode_;
    partSearchContext search_;
    std::shared_ptr<bool> alive_;
    const symdef* previewDefinition_ = nullptr; // held by its library
    libraryRef previewLibrary_;
    CSymbolPreview preview_; // draws the previewed part
    int previewRow_ = -1;
    bool fillingLibraries_ = false;
    std::string pendingLibrary_;
};

} // namespace capture
