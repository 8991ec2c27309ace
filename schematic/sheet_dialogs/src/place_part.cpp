/*
 * Lets the user search the part libraries and pick one part, and adapts the same dialog to
 * placing, finding, importing or replacing a part. A background search reports through
 * postToDialogThread; its messages fill the library and part lists, and selecting a row loads the
 * symbol, its description and its footprints into the preview. That previewed definition is the
 * dialog's answer, so OK works only while there is one. The install functions plug the dialog into
 * hooks used elsewhere. A search must be stopped before its results are reset or the dialog goes
 * away.
 */
#include "capture/sheet_dialogs/place_part.h"
#include "capture/wizards/part_wiz_pins.h"

#include "capture/app_options/options_dialog.h"

#include "capture/attr_list.h"
#include "capture/generic_lib.h"
#include "capture/index_list.h"
#include "capture/panes/parts_pane.h"
#include "capture/pkgdef.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include "platform/paths.h"

#include <deque>
#include <filesystem>
#include <mutex>

namespace capture {

namespace {

// Looked up by id through resText, so registerPlaceStrings has to run first; the constructor sees
// to that.
const resString placeStrings[] = {
    {placemsg::allParts, "All Parts"},
    {placemsg::notDefined, "Not defined"},
    {placemsg::placeHint,
     "Select a part from the parts list and click Place Part to place the part in the schematic."},
    {placemsg::findHint,
     "Select a part from the parts list and click Place Part to place the part in the schematic."},
    {placemsg::importHint,
     "Select a part from the parts list and click Import to import graphics of this part."},
    {placemsg::useHint,
     "Select a part from the parts list and click Use Part to select it as the replacement part."},
};

void registerPlaceStrings() {
    static const bool done = (addResStrings(placeStrings), true);
    (void)done;
}

using K = controlKind;

// The two edit fields report each change so that updateApplyButton can follow the typing.
const dialogTemplate placePartTemplate{
    "384",
    "Add Part From Library",
    522,
    216,
    {{placeid::instruction, K::label, "", 7, 4, 300, 18},
     {0, K::label, "Parts:", 7, 24, 60, 10},
     {placeid::parts, K::listBox, "", 7, 35, 150, 150},
     {0, K::label, "Searching...", 7, 188, 60, 10},
     {placeid::progress, K::progressBar, "", 7, 198, 150, 10},
     {1121, K::groupLabel, "Library", 165, 24, 170, 10},
     {1122, K::separator, "", 165, 35, 170, 1},
     {0, K::label, "Library:", 165, 42, 40, 10},
     {placeid::library, K::comboBox, "", 208, 40, 127, 12},
     {1105, K::groupLabel, "Filter By", 165, 60, 170, 10},
     {1106, K::separator, "", 165, 71, 170, 1},
     templateControl(placeid::byName, K::radio, "Part Name", 172, 76, 150, 10).startingGroup(),
     {placeid::byDescription, K::radio, "Description", 172, 88, 150, 10},
     {placeid::byBoth, K::radio, "Part Name and Description", 172, 100, 150, 10},
     {0, K::label, "Part Name:", 165, 116, 40, 10},
     templateControl(placeid::namePattern, K::edit, "", 208, 114, 127, 12).reportingChanges(),
     {0, K::label, "Description:", 165, 132, 40, 10},
     templateControl(placeid::expression, K::edit, "", 208, 130, 127, 12).reportingChanges(),
     {placeid::apply, K::button, "Apply", 285, 148, 50, 14},
     {1124, K::groupLabel, "Part", 343, 24, 172, 10},
     {1123, K::separator, "", 343, 35, 172, 1},
     {0, K::label, "Description:", 343, 42, 45, 10},
     {placeid::description, K::label, "Description", 390, 42, 125, 20},
     {0, K::label, "Footprint:", 343, 66, 45, 10},
     {placeid::footprint, K::label, "Footprint", 390, 66, 125, 20},
     {0, K::label, "Preview:", 343, 90, 45, 10},
     {placeid::preview, K::hosted, "", 343, 101, 172, 88},
     {placeid::placeAndClose, K::button, "Place Part", 343, 195, 55, 14},
     {dlgid::ok, K::defaultButton, "Place Part", 404, 195, 55, 14},
     {dlgid::cancel, K::button, "Cancel", 465, 195, 50, 14}}};

struct modeTexts {
    const char* caption;
    const char* okText;
    // A string id, resolved with resText when the dialog opens, unlike the two literal texts
    // above.
    int hint;
};

modeTexts textsOf(placePartMode mode) {
    switch (mode) {
    case placePartMode::import:
        return {"Import Symbol", "Import", placemsg::importHint};
    case placePartMode::find:
        return {"Search for a specific Part based on certain criteria", "OK", placemsg::findHint};
    case placePartMode::use:
        return {"Use Part From Library", "Use Part", placemsg::useHint};
    // Leaves the switch for the default texts below, which also serve any value outside the
    // enumeration.
    case placePartMode::place:
        break;
    }
    return {"Add Part From Library", "Place Part", placemsg::placeHint};
}

// The dialogs' thread: the installed poster, else a queue run by runQueuedDialogCalls.
struct dialogThread {
    // Guards both poster and queued, since the search worker posts while another thread may drain
    // the queue or change the poster.
    std::mutex lock;
    dialogThreadPoster poster;
    std::deque<std::function<void()>> queued;
};

dialogThread& dialogThreadState() {
    static dialogThread state;
    return state;
}

// Empty pieces are dropped and blanks are kept: "A,,B" gives "A" and "B". For "A," the last round
// starts at the end of the text, where substr is still valid and yields an empty piece.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        std::string piece =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!piece.empty())
            out.push_back(piece);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

} // namespace

// Installs a poster and returns the previous one, so a caller can put it back later. An empty
// poster switches back to queueing. Calls already queued are not handed to the new poster; they
// wait for runQueuedDialogCalls.
dialogThreadPoster setDialogThreadPoster(dialogThreadPoster poster) {
    dialogThread& t = dialogThreadState();
    std::lock_guard guard(t.lock);
    std::swap(t.poster, poster);
    return poster;
}

void postToDialogThread(std::function<void()> call) {
    dialogThread& t = dialogThreadState();
    dialogThreadPoster poster;
    {
        std::lock_guard guard(t.lock);
        if (!t.poster) {
            t.queued.push_back(std::move(call));
            return;
        }
        // The poster is copied under the lock but called after it is released. A poster that runs
        // the call at once, or posts again, would otherwise lock the same mutex twice.
        poster = t.poster;
    }
    poster(std::move(call));
}

// Runs queued calls in the order they were posted and returns how many ran. Calls added by a
// running call are picked up by the same loop.
int runQueuedDialogCalls() {
    dialogThread& t = dialogThreadState();
    int ran = 0;
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard guard(t.lock);
            if (t.queued.empty())
                return ran;
            call = std::move(t.queued.front());
            t.queued.pop_front();
        }
        // Runs without the lock held, so the call is free to post more work.
        call();
        ++ran;
    }
}

// Builds the footprint list for a symbol from the package library that sits beside its symbol
// library, with the same file name and the extension .plb. Any missing piece (library, file or
// package) gives an empty string, which updatePreview shows as "Not defined".
std::string previewFootprintText(const libraryRef& library, const symdef& definition,
                                 const std::string& name) {
    if (!library)
        return {};
    std::filesystem::path plb = platform::toNativePath(library->getPath().fullPath());
    plb.replace_extension(".plb");
    // With an error code the file test does not throw, so an unreadable path simply counts as no
    // file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(plb, ec))
        return {};
    const char* component = definition.attrs.valueOfName("COMPONENT");
    // A nonempty COMPONENT attribute names the package; otherwise the symbol's own name is used.
    const std::string package = component && *component ? component : name;
    zpath path;
    path.constructFromString(plb.string());
    // held and own are declared out here because packages is a plain pointer into one of them, and
    // that owner must live until the type names have been read.
    libraryRef held = packageLibraryManager().findByPath(path.fullPath());
    std::unique_ptr<pkglib> own;
    auto* packages = dynamic_cast<pkglib*>(held.get());
    // Covers both a library the manager does not have and one that is not a pkglib. A private copy
    // is loaded for this call and released on return.
    if (!packages) {
        own = std::make_unique<pkglib>();
        if (own->load(path) != 0)
            return {};
        packages = own.get();
    }
    pkgdef* def = nullptr;
    if (packages->getPackage(package.c_str(), &def) != 0 || !def)
        return {};
    std::vector<std::string> types;
    def->appendTypeNames(types);
    std::string text;
    // A type name may itself hold several names. "DIP14,SOIC14" followed by "LCC20" comes out as
    // "DIP14, SOIC14, LCC20".
    for (const std::string& t : types)
        for (const std::string& piece : splitAtCommas(t))
            text += (text.empty() ? "" : ", ") + piece;
    return text;
}

void installFindPartDialog() {
    findPartDialog() = [](foundPart& found) {
        CPlacePartDlg dlg(placePartMode::find);
        // Anything but OK returns false and leaves found untouched.
        if (dlg.run() != dlgid::ok)
            return false;
        found.library = dlg.libraryName;
        found.part = dlg.partName;
        found.place = dlg.placeRequested;
        return true;
    };
}

void installTitleBlockChooser() {
    titleBlockSymbolChooser() = [] {
        CPlacePartDlg dlg(placePartMode::place);
        // An empty string tells the caller that nothing was chosen.
        return dlg.run() == dlgid::ok ? dlg.partName : std::string();
    };
}

// Returns the chosen symbol's name, definition and, when found there, its library. The library
// chosen in the dialog is tried first, then all that the symbol library manager can search by
// name. Cancel gives an empty result.
importedPart chooseImportedPart() {
    CPlacePartDlg dlg(placePartMode::import);
    importedPart out;
    if (dlg.run() != dlgid::ok || dlg.partName.empty())
        return out;
    out.name = dlg.partName;
    if (auto* symbols = dynamic_cast<symlib*>(dlg.chosenLibrary().get())) {
        symdef* def = nullptr;
        const int rc = symbols->findSymbol(out.name.c_str(), &def);
        // The same result codes that onPartSelected accepts, so a part that could be previewed can
        // also be imported. The pointer is tested as well, because the code alone does not prove
        // there is a definition.
        if (def && (rc == 0 || rc == 3225 || rc == 3261)) {
            out.library = dlg.chosenLibrary();
            out.definition = def;
            return out;
        }
    }
    // Reached when the chosen library does not yield the symbol; out.library then stays empty.
    out.definition = symbolLibraryManager().findDefinition(out.name.c_str(), true);
    return out;
}

void installImportPartChooser() {
    partWizardImportChooser() = [] { return chooseImportedPart().definition; };
}

// One text shared by all instances for the life of the program. It is written when the user picks
// a library and read by the constructor, so the next dialog opens with the same choice.
std::string& CPlacePartDlg::lastPlacePartLibrary() {
    static std::string text;
    return text;
}

// The remembered library can't be selected yet, because the list is filled only once the search
// reports its libraries. It waits in pendingLibrary_ until onSearchFinished.
CPlacePartDlg::CPlacePartDlg(placePartMode mode)
    : mode_(mode), alive_(std::make_shared<bool>(true)), pendingLibrary_(lastPlacePartLibrary()) {
    registerPlaceStrings();
}

CPlacePartDlg::~CPlacePartDlg() {
    // The worker is gone before the dialog: nothing it posted can reach a dead dialog, and
    // what waits in the headless queue finds the dialog gone and is dropped.
    search_.stopAndWait(true);
    *alive_ = false;
    runQueuedDialogCalls();
}

const dialogTemplate& CPlacePartDlg::getTemplate() const {
    return placePartTemplate;
}

int CPlacePartDlg::onInitDialog() {
    const modeTexts texts = textsOf(mode_);
    setTitle(texts.caption);
    setItemText(dlgid::ok, texts.okText);
    // Only find mode offers a second button; there OK just returns the part, while this one also
    // asks for it to be placed.
    showItem(placeid::placeAndClose, mode_ == placePartMode::find);
    setItemText(placeid::instruction, resText(texts.hint));
    controls().at(placeid::progress).range = 100;
    controls().at(placeid::progress).position = 0;
    checkButton(placeid::byName, 1);
    enableItem(dlgid::ok, false);
    enableItem(placeid::placeAndClose, false);
    // The radio must be set before this, since startSearch reads it. Both patterns are still empty
    // here, so the first search matches everything by name.
    startSearch();
    setItemText(placeid::description, "");
    setItemText(placeid::footprint, "");
    enableItem(placeid::namePattern, true);
    enableItem(placeid::expression, false);
    updateApplyButton();
    attachModel(placeid::preview, &preview_);
    return 0;
}

// Starts a new search from the current filter controls. The old search is stopped before the list
// is cleared, so its worker can't add to the results of the new one.
void CPlacePartDlg::startSearch() {
    search_.stopAndWait(true);
    listReset(placeid::parts);
    previewRow_ = -1;
    std::string pattern = getItemText(placeid::namePattern);
    std::string expression = getItemText(placeid::expression);
    if (pattern.empty())
        pattern = "*";
    if (expression.empty())
        expression = "*";
    const int32_t kind = isButtonChecked(placeid::byDescription) ? matchDescription
                         : isButtonChecked(placeid::byBoth)      ? matchNameAndDescription
                                                                 : matchName;
    // Entry 0 is "All Parts", so entry 3 means library 2. "All Parts" gives -1 and no selection
    // gives -2; both are passed on as -1.
    const int32_t libraryIndex = listSelection(placeid::library) - 1;
    // True for the first search only in normal use: once onLibrariesListed has run, the list holds
    // at least "All Parts".
    const bool rebuild = listCount(placeid::library) == 0;
    // The check happens when the posted call runs, not when it is posted, because the dialog may
    // be gone by then. A weak pointer keeps the call from prolonging the flag's life.
    std::weak_ptr<bool> alive = alive_;
    partSearchPoster poster = [this, alive](int message, int64_t w, int64_t l) {
        postToDialogThread([this, alive, message, w, l] {
            if (auto a = alive.lock(); a && *a)
                onSearchMessage(message, w, l);
        });
    };
    // A negative index (all parts, nothing selected) searches every library.
    search_.start(poster, pattern, expression, kind, libraryIndex < 0 ? -1 : libraryIndex, rebuild);
}

// Brings a search to its end for callers that can't wait for messages. One round may not do, since
// handling the finished message can start a second search for the remembered library. It stops
// after a round that ran nothing with no search active, and gives up after 20.
void CPlacePartDlg::finishSearch() {
    for (int rounds = 0; rounds < 20; ++rounds) {
        search_.stopAndWait(false);
        if (runQueuedDialogCalls() == 0 && !searching())
            return;
    }
}

void CPlacePartDlg::onSearchMessage(int message, int64_t wParam, int64_t lParam) {
    switch (message) {
    case partsearchmsg::libraries:
        onLibrariesListed();
        break;
    case partsearchmsg::progress:
        // Here lParam carries the number of matches so far and wParam the bar position, on the
        // scale of 0 to 100 set in onInitDialog.
        fillPartRows(static_cast<int>(lParam));
        controls().at(placeid::progress).position = static_cast<int>(wParam);
        controls().touch(placeid::progress);
        break;
    case partsearchmsg::done:
        onSearchFinished();
        break;
    default:
        break;
    }
}

void CPlacePartDlg::fillPartRows(int count) {
    // Rows are added as matches arrive; the list holds names only, in search order.
    for (int row = listCount(placeid::parts); row < count; ++row) {
        const std::optional<std::string> name = search_.matchNameAt(row);
        if (!name)
            break;
        listAdd(placeid::parts, *name);
    }
}

void CPlacePartDlg::onLibrariesListed() {
    // Filling and selecting can raise selection changes that look like the user's own. While this
    // flag is set, onCommand ignores them, so no extra search starts and the remembered library is
    // not overwritten.
    fillingLibraries_ = true;
    listReset(placeid::library);
    listAdd(placeid::library, resText(placemsg::allParts));
    for (int i = 0; i < search_.libraryCount(); ++i) {
        partLibraryEntry e;
        if (search_.libraryEntry(i, e))
            listAdd(placeid::library, libraryStem(e.fileName));
    }
    if (listSelection(placeid::library) < 0)
        listSelect(placeid::library, 0);
    fillingLibraries_ = false;
}

void CPlacePartDlg::onSearchFinished() {
    // Picks up matches that came in after the last progress message.
    fillPartRows(search_.matchCount());
    if (!pendingLibrary_.empty()) {
        const std::string wanted = pendingLibrary_;
        // Cleared before the new search starts, so the remembered library is applied once and the
        // next finish does not loop back here.
        pendingLibrary_.clear();
        fillingLibraries_ = true;
        const int entry = selectListString(placeid::library, wanted);
        fillingLibraries_ = false;
        if (entry >= 0) {
            startSearch();
            // The restarted search will report its own end, so the progress bar is left for that
            // call to reset.
            return;
        }
    }
    // The bar falls back once the search is over.
    controls().at(placeid::progress).position = 0;
    controls().touch(placeid::progress);
}

// Forgets the previewed part but does not touch the controls or the names; updatePreview has to
// follow to bring them into line. The definition pointer is cleared before the library reference
// that goes with it is released.
void CPlacePartDlg::dropPreview() {
    previewDefinition_ = nullptr;
    previewLibrary_.reset();
    previewRow_ = -1;
}

void CPlacePartDlg::onPartSelected(int row) {
    // Selecting the row already shown does nothing, which avoids loading it again.
    if (row < 0 || row >= search_.matchCount() || row == previewRow_)
        return;
    dropPreview();
    partMatch m;
    if (search_.matchEntry(row, m) && m.libraryIndex >= 0 && m.libraryIndex < search_.libraryCount()) {
        const libraryRef library = search_.libraryAt(m.libraryIndex);
        auto* symbols = dynamic_cast<symlib*>(library.get());
        symdef* def = nullptr;
        // The name is looked up in the library's index first, and findSymbol is called only for a
        // name listed there.
        if (symbols && library->index().find(m.name.c_str())) {
            const int rc = symbols->findSymbol(m.name.c_str(), &def);
            // A derived part whose base is missing still shows what it has.
            if (def && (rc == 0 || rc == 3225 || rc == 3261)) {
                previewDefinition_ = def;
                previewLibrary_ = library;
                // Set only on success, so a row that failed to load is tried again at the next
                // selection.
                previewRow_ = row;
                partName = m.name;
                libraryName = libraryStem(library->getFileName());
            }
        }
    }
    // Runs on failure too: the preview was dropped above, so this blanks the display and disables
    // the buttons.
    updatePreview();
}

// Brings names, texts, drawing and buttons into line with previewDefinition_. A null definition
// clears the names, so a stale partName can't be returned as the answer.
void CPlacePartDlg::updatePreview() {
    if (!previewDefinition_) {
        partName.clear();
        libraryName.clear();
    }
    std::string description, footprints;
    if (previewDefinition_) {
        description = previewDefinition_->description;
        footprints = previewFootprintText(previewLibrary_, *previewDefinition_, partName);
    }
    preview_.show(previewDefinition_);
    setItemText(placeid::description, description);
    setItemText(placeid::footprint, footprints.empty() ? resText(placemsg::notDefined) : footprints);
    enableItem(dlgid::ok, previewDefinition_ != nullptr);
    enableItem(placeid::placeAndClose, previewDefinition_ != nullptr);
}

void CPlacePartDlg::updateApplyButton() {
    const bool name = !getItemText(placeid::namePattern).empty();
    const bool expression = !getItemText(placeid::expression).empty();
    // With "Part Name and Description" either field is enough, because startSearch turns the empty
    // one into "*". The single modes look only at their own field.
    bool enable = name || expression;
    if (isButtonChecked(placeid::byName))
        enable = name;
    else if (isButtonChecked(placeid::byDescription))
        enable = expression;
    enableItem(placeid::apply, enable);
}

int CPlacePartDlg::onCommand(int id, int code) {
    switch (id) {
    case placeid::apply:
        // The old preview goes before the search, since its row number means nothing in the new
        // results.
        dropPreview();
        updatePreview();
        startSearch();
        return 0;
    case placeid::placeAndClose:
        if (!previewDefinition_)
            return 0;
        // Both buttons end with dlgid::ok; this flag is what tells the caller that placing was
        // requested too.
        placeRequested = true;
        result = dlgid::ok;
        endDialog();
        return 0;
    case dlgid::ok:
        // Only a previewed part is an answer (the button is disabled without one).
        if (!previewDefinition_)
            return 0;
        placeRequested = false;
        result = dlgid::ok;
        endDialog();
        return 0;
    case placeid::library:
        // Selections made by the dialog while it fills the list are not the user's choice and must
        // not restart the search.
        if (code != notifycode::selectionChange || fillingLibraries_)
            return 0;
        dropPreview();
        updatePreview();
        if (const int entry = listSelection(placeid::library); entry >= 0)
            lastPlacePartLibrary() = listText(placeid::library, entry);
        startSearch();
        return 0;
    case placeid::parts:
        // A double click accepts the part already previewed. In find mode it does nothing, so the
        // user has to choose between the two buttons.
        if (code == notifycode::selectionChange)
            onPartSelected(listSelection(placeid::parts));
        else if (code == notifycode::doubleClick && previewDefinition_ && mode_ != placePartMode::find)
            return onCommand(dlgid::ok, 0);
        return 0;
    case placeid::namePattern:
        if (code == notifycode::change)
            updateApplyButton();
        return 0;
    case placeid::expression:
        if (code == notifycode::change)
            updateApplyButton();
        return 0;
    case placeid::byName:
    case placeid::byDescription:
    case placeid::byBoth:
        // Sets all three radios, then enables the fields that the chosen mode uses. The running
        // results stay as they are until Apply.
        for (const int radio : {placeid::byName, placeid::byDescription, placeid::byBoth})
            checkButton(radio, radio == id ? 1 : 0);
        enableItem(placeid::namePattern, id != placeid::byDescription);
        enableItem(placeid::expression, id != placeid::byName);
        updateApplyButton();
        return 0;
    default:
        return dialog::onCommand(id, code);
    }
}

} // namespace capture
