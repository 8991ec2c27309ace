/*
 * Keeps the state behind a pane that lists symbol libraries and their parts and previews one part.
 * A reload starts a search whose messages come back through the host to onSearchMessage, which
 * fills the rows, counts the matches and settles the selection. What to select afterwards is left
 * by name in pendingLibrary_ and pendingPart_, because row numbers do not outlive a reload.
 * Choosing a part goes through showPartAt, which fills the preview and the footprints. User
 * commands enter at runCommand, pass commandEnabled first, and end in a reload where they change
 * the libraries.
 */
#include "capture/panes/parts_pane.h"

#include "parts_pane_internal.h"

#include "capture/app_options/library_entries.h"
#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/generic_lib.h"
#include "capture/index_list.h"
#include "capture/panes/part_choosers.h"
#include "capture/part_editor/sym_editor.h"
#include "capture/pkgdef.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include "platform/message_box.h"
#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

// The two confirmation texts carry one %s, which the callers replace by a plain find and replace,
// not by printf. A text without it is shown as it stands.
const resString paneStrings[] = {
    {partsmsg::allParts, "All Parts"},
    {partsmsg::selectLibraryFile, "Select Library File"},
    {partsmsg::alreadyLoaded, "The specified library is already loaded."},
    {partsmsg::confirmRemove, "OK to remove the library %s from the search order?"},
    {partsmsg::librariesChanged,
     "The list of libraries has changed. All open schematic files will be reloaded."},
    {partsmsg::derivedPart, "The part is used as a derivative and cannot be deleted."},
    {partsmsg::confirmDelete, "OK to delete part %s from the library?"},
};

std::string lower(std::string s) {
    // tolower is undefined for negative values, so each byte goes through unsigned char first. The
    // work is byte by byte, with no notion of multi-byte characters.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool sameText(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The symbol library's stem a configured value names.
std::string configuredStem(const std::string& value) {
    std::string symbols, packages;
    // A value that names no symbol library leaves symbols empty and gives an empty stem, which
    // rebuildRows skips.
    parseLibrarySpec(value, symbols, packages, nullptr);
    if (symbols.empty())
        return {};
    // The folder is cut before the quotes and blanks, so a quoted path loses its opening quote
    // along with the folder. For example "C:\libs\Analog.slb" in quotes leaves Analog.slb with a
    // closing quote, then Analog.slb, and libraryStem makes it Analog.
    std::string file = symbols;
    if (const size_t slash = file.find_last_of("/\\"); slash != std::string::npos)
        file = file.substr(slash + 1);
    while (!file.empty() && (file.front() == '"' || file.front() == ' '))
        file.erase(file.begin());
    while (!file.empty() && (file.back() == '"' || file.back() == ' '))
        file.pop_back();
    return libraryStem(file);
}

// A path as the library lists keep it.
std::string storedPath(const std::string& native) {
    // The round trip through zpath gives the spelling that containsPath and findByPath are asked
    // with; a native path handed to them directly could differ in form.
    zpath p;
    p.constructFromString(native);
    return p.fullPath();
}

} // namespace

void registerPaneStrings() {
    // A function-local static is initialised once, so the table is added a single time however
    // many models are constructed or callers ask for it.
    static const bool once = (addResStrings(paneStrings), true);
    (void)once;
}

platform::MbResult paneBox(const std::string& text, platform::MbButtons buttons, platform::MbIcon icon) {
    platform::MessageBoxRequest r;
    r.text = text;
    r.caption = "NimbCapture";
    r.buttons = buttons;
    r.icon = icon;
    return platform::messageBox(r);
}

// Cuts at the first dot, not the last: my.parts.slb gives my. A name that starts with a dot, or
// has none, comes back whole, so the result is empty just for an empty name.
std::string libraryStem(const std::string& fileName) {
    const size_t dot = fileName.find('.');
    if (dot == std::string::npos || dot == 0)
        return fileName;
    return fileName.substr(0, dot);
}

// Hands out a reference to a static slot, so whoever provides the dialog assigns to it. Until then
// the function is empty, and commandEnabled keeps the find command off.
std::function<bool(foundPart&)>& findPartDialog() {
    static std::function<bool(foundPart&)> dialog;
    return dialog;
}

// The same kind of slot for copying parts. Its hooks may be empty one by one: copyPart tests each
// before calling it and asks for a plain name when there is no ask hook.
copyPartHooks& copyPartDialog() {
    static copyPartHooks hooks;
    return hooks;
}

partsPaneModel::partsPaneModel(partsPaneHost& host) : host_(&host) {
    registerPaneStrings();
}

partsPaneModel::~partsPaneModel() {
    // The search is stopped and waited for while the members it works with still exist.
    search_.stopAndWait(true);
}

// A row without a match gives an empty text, so callers may pass a row that has gone out of range.
std::string partsPaneModel::partText(int32_t row) const {
    return search_.matchNameAt(row).value_or(std::string());
}

bool partsPaneModel::partIsDerived(int32_t row) const {
    partMatch m;
    return search_.matchEntry(row, m) && m.isDerived;
}

void partsPaneModel::dropPreview() {
    // The definition points into either previewLibrary_ or ownedPreview_, so it is cleared before
    // those two are released.
    previewDefinition_ = nullptr;
    ++previewStamp_; // every preview shown begins here
    previewLibrary_.reset();
    ownedPreview_.reset();
    previewName_.clear();
    previewFile_.clear();
    previewPath_.clear();
    description_.clear();
    footprints_.clear();
}

// Starts a fresh listing. With rebuild the library list itself is read again; without it the parts
// of the selected library are listed. The search's outcome arrives later as a done message, not in
// the return value.
int partsPaneModel::reload(bool rebuild, bool wait) {
    // Nothing is touched while reloads are suppressed, so pending names stay for the next reload
    // that does run.
    if (suppressReloads > 0)
        return 0;
    const bool editor = host_->activeView() == activeViewKind::partEditor;
    // The part editor's library is listed at once, whatever the configured libraries are.
    if (editor && !rebuild)
        return reloadForPartEditor();
    // With no library open only a rebuild runs: it empties the lists (the last library was
    // removed) and still shows the configured libraries that could not be opened.
    if (symbolLibraryManager().count() == 0 && !rebuild)
        return 0;
    dropPreview();
    search_.stopAndWait(true);
    // The old search is stopped first, then its unhandled ends are counted. With 5 ends posted and
    // 3 handled, 2 done messages are still on their way, and onSearchMessage must drop both before
    // it believes the end of the search started below.
    staleEnds_ = postedEnds_->load() - handledEnds_;
    // A rebuild makes new rows, so the old row number would point at some other library.
    if (rebuild)
        selectedLibrary_ = -1;
    selectedPart_ = -1;
    partRows_ = 0;
    progress_ = 0;
    int32_t library = -1;
    // A row's searchIndex is the library's position in the search, not the row number. "All Parts"
    // carries -1, the same value a rebuild passes when no part editor is active.
    if (!rebuild && selectedLibrary_ >= 0 && static_cast<size_t>(selectedLibrary_) < rows_.size())
        library = rows_[static_cast<size_t>(selectedLibrary_)].searchIndex;
    if (!rebuild && selectedLibrary_ >= 0 && static_cast<size_t>(selectedLibrary_) < rows_.size() &&
        rows_[static_cast<size_t>(selectedLibrary_)].missing) {
        // A library that could not be opened has no parts to list.
        host_->changed();
        return 0;
    }
    // The poster captures the end counter and the host's poster rather than the model, so calling
    // it never reaches into this object.
    partSearchPoster post = [ends = postedEnds_, to = host_->searchPoster()](int message, int64_t w,
                                                                             int64_t l) {
        // The end is counted before it is posted; the other way round, it could be handled before
        // it was in the total and the stale count would come out wrong.
        if (message == partsearchmsg::done)
            ++*ends;
        if (to)
            to(message, w, l);
    };
    // For the part editor the rebuild reads the library list only (a position past every
    // library scans none): its part list is the editor's library, listed at the search's end.
    const int32_t scanned = editor ? INT32_MAX : rebuild ? -1 : library;
    search_.start(std::move(post), "*", "*", matchName, scanned, rebuild, editor);
    host_->changed();
    if (wait)
        search_.stopAndWait(false);
    return 0;
}

void partsPaneModel::reloadWithPending(bool rebuild) {
    // Without an active view there is nothing to select in, so the pending names are left as they
    // are.
    if (suppressReloads > 0 || host_->activeView() == activeViewKind::none)
        return;
    dropPreview();
    if (host_->activeView() == activeViewKind::partEditor) {
        // The editor's library and the part it edits; the pane never loads a part on its own.
        pendingLibrary_ = pending::editorLibrary;
        if (pendingPart_.empty())
            pendingPart_ = pending::editorSymbol;
    } else {
        pendingLibrary_ = pending::firstLibrary;
        // A part already made pending by name wins over the placeholder, while the pending library
        // is overwritten either way.
        if (pendingPart_.empty())
            pendingPart_ = pending::firstSymbol;
    }
    reload(rebuild, false);
}

// Stores the wish and nothing more; it takes effect when a later reload ends. An empty library
// means that the part is looked up in whatever list that reload produces.
void partsPaneModel::setPending(const std::string& library, const std::string& part) {
    pendingLibrary_ = library;
    pendingPart_ = part;
}

std::string partsPaneModel::selectedLibraryName() const {
    if (selectedLibrary_ < 0 || static_cast<size_t>(selectedLibrary_) >= rows_.size())
        return {};
    const partsLibraryRow& row = rows_[static_cast<size_t>(selectedLibrary_)];
    // "All Parts" and rows of libraries that are not loaded both carry -1, and neither names an
    // open library.
    if (row.searchIndex < 0)
        return {};
    return row.text;
}

// Outside the part editor row 0 is "All Parts", so with every entry readable library 0 sits in row
// 1. The selection is reset here, and the caller has to set it again.
void partsPaneModel::rebuildRows() {
    rows_.clear();
    selectedLibrary_ = -1;
    if (host_->activeView() != activeViewKind::partEditor)
        rows_.push_back({resText(partsmsg::allParts), -1, false, {}});
    std::vector<std::string> open;
    for (int i = 0; i < search_.libraryCount(); ++i) {
        partLibraryEntry e;
        if (!search_.libraryEntry(i, e))
            continue;
        rows_.push_back({libraryStem(e.fileName), i, false, e.fullPath});
        // Lower-case stems of what is listed so far, used below to tell which configured values
        // have no open library.
        open.push_back(lower(libraryStem(e.fileName)));
    }
    // A configured library that is not open (missing or damaged) is listed as such; the other
    // libraries work as usual.
    for (const std::string& value : readLibraryEntries()) {
        const std::string stem = configuredStem(value);
        if (stem.empty() || std::find(open.begin(), open.end(), lower(stem)) != open.end())
            continue;
        rows_.push_back({stem + " (not loaded)", -1, true, value});
        // The stem is remembered here too, so two configured values with the same stem give one
        // "not loaded" row.
        open.push_back(lower(stem));
    }
}

void partsPaneModel::onLibrariesReady() {
    rebuildRows();
}

void partsPaneModel::onSearchMessage(int message, int64_t wParam, int64_t lParam) {
    switch (message) {
    case partsearchmsg::libraries:
        onLibrariesReady();
        break;
    case partsearchmsg::progress:
        // A progress message may be handled after another search has replaced the matches. Taking
        // the smaller number keeps the rows within what can be read: a reported 500 with 12
        // matches held gives 12.
        partRows_ = static_cast<int32_t>(std::min<int64_t>(lParam, search_.matchCount()));
        progress_ = static_cast<int>(wParam);
        break;
    case partsearchmsg::done:
        // Stale ends are counted as handled as well; otherwise the next reload would find them in
        // the difference again and drop a real end.
        ++handledEnds_;
        if (staleEnds_ > 0) {
            --staleEnds_; // the end of a search a reload superseded
            return;
        }
        onSearchDone();
        break;
    default:
        return;
    }
    host_->changed();
}

// A pending library and part take two rounds. The first end finds the library's row, clears the
// pending library and reloads that library; the second end finds pendingLibrary_ empty and picks
// the part from the new list.
void partsPaneModel::onSearchDone() {
    if (host_->activeView() == activeViewKind::partEditor) {
        // The library list is read: the part editor's library follows, with its row (or the
        // pending library, which the editor opens).
        reloadForPartEditor();
        return;
    }
    partRows_ = search_.matchCount();
    if (pendingLibrary_.empty() && !pendingPart_.empty()) {
        int32_t i = -1;
        if (pendingPart_ == pending::firstSymbol) {
            i = 0;
        } else if (pendingPart_ != pending::editorSymbol) {
            // The first match wins, without regard to case. The editorSymbol placeholder is left
            // out above, so here it selects nothing.
            for (int32_t n = 0; n < partRows_; ++n)
                if (sameText(partText(n), pendingPart_)) {
                    i = n;
                    break;
                }
        }
        // The range test also covers firstSymbol with an empty list, where i is 0 and partRows_ is
        // 0.
        if (i >= 0 && i < partRows_ && showPartAt(i))
            selectedPart_ = i;
        // Cleared whether or not the part was found, so a name that does not exist is not looked
        // for again at each later end.
        pendingPart_.clear();
    }
    if (!pendingLibrary_.empty()) {
        const std::string name = pendingLibrary_;
        int32_t row = -1;
        if (name == pending::firstLibrary) {
            row = 0;
        } else {
            // Rows without a search position are passed over, so a library that is not loaded
            // cannot be picked by its name.
            for (size_t r = 0; r < rows_.size(); ++r)
                if (rows_[r].searchIndex >= 0 && sameText(rows_[r].text, libraryStem(name))) {
                    row = static_cast<int32_t>(r);
                    break;
                }
        }
        if (row < 0 || static_cast<size_t>(row) >= rows_.size())
            row = host_->activeView() != activeViewKind::partEditor && !rows_.empty() ? 0 : -1;
        // Cleared before the reload, whose end comes back to this method: a library still pending
        // there would start one reload after another.
        pendingLibrary_.clear();
        selectedLibrary_ = row;
        // The part list of that library; the pending part is selected at its end.
        if (pendingPart_.empty())
            pendingPart_ = pending::firstSymbol;
        reload(false, false);
    }
}

// The path tells that something was written; any path that is not empty leads to a reload,
// whichever library is shown.
bool partsPaneModel::libraryWritten(const std::string& path) {
    if (path.empty())
        return false;
    // The lists hold the libraries as they were read before the write: they are read again,
    // the part shown kept.
    if (!previewFile_.empty() && !previewName_.empty())
        setPending(previewFile_, previewName_);
    reload(false, false);
    return true;
}

void partsPaneModel::onLibrarySelChange(int32_t row) {
    // Row -1 is accepted. With a part editor it asks for a new library; otherwise it clears the
    // library selection, and the reload scans with -1 like "All Parts".
    if (row < -1 || (row >= 0 && static_cast<size_t>(row) >= rows_.size()))
        return;
    if (symEditor* editor = host_->partEditor()) {
        (void)openInPartEditor(*editor, row, false);
        // openInPartEditor reloads the pane itself once the editor has switched, and
        // selectedLibrary_ is left alone here in case the editor keeps its library.
        return;
    }
    selectedLibrary_ = row;
    dropPreview();
    if (pendingPart_.empty())
        pendingPart_ = pending::firstSymbol;
    reload(false, false);
    host_->changed();
}

bool partsPaneModel::selectPart(int32_t row) {
    partMatch m;
    // A negative libraryIndex marks a part of the library open in the editor. Such a part has to
    // be loaded there before it is previewed, and a non-zero answer means that the editor stayed
    // with its own part.
    if (symEditor* editor = host_->partEditor(); editor && search_.matchEntry(row, m) && m.libraryIndex < 0) {
        // The editor loads the part (asking first about unsaved changes of the one it edits).
        if (editor->commands.editSymbol(editor->state, m.name) != 0) {
            host_->changed(); // the row of the part it kept stays selected
            return false;
        }
    }
    return showPartAt(row);
}

// The old preview is gone even when this fails, while selectedPart_ keeps its value then. Callers
// that need to know whether the row was taken must look at the result.
bool partsPaneModel::showPartAt(int32_t row) {
    dropPreview();
    partMatch m;
    if (!search_.matchEntry(row, m)) {
        host_->changed();
        return false;
    }
    if (m.libraryIndex < 0) {
        showEditorPreview(m.name);
        selectedPart_ = previewDefinition_ ? row : selectedPart_;
        host_->changed();
        return previewDefinition_ != nullptr;
    }
    // The matches are a record of an earlier scan. The library may have been unloaded since, or
    // may no longer hold the part, so both are checked before the preview is filled.
    const libraryRef library = search_.libraryAt(m.libraryIndex);
    if (!library || !library->index().find(m.name.c_str())) {
        host_->changed();
        return false;
    }
    showPreview(library, m.name);
    selectedPart_ = row;
    host_->changed();
    return true;
}

void partsPaneModel::showPreview(const libraryRef& library, const std::string& name) {
    // This clears previewName_, so name must not be a reference to that member.
    dropPreview();
    auto* symbols = dynamic_cast<symlib*>(library.get());
    if (!symbols)
        return;
    symdef* def = nullptr;
    const int rc = symbols->findSymbol(name.c_str(), &def);
    // A derived part whose base is missing still shows what it has.
    if (!def || (rc != 0 && rc != 3225 && rc != 3261))
        return;
    previewDefinition_ = def;
    // The reference is kept beside the bare definition pointer, because the definition lives in
    // the library; dropPreview lets go of both.
    previewLibrary_ = library;
    previewName_ = name;
    previewFile_ = library->getFileName();
    previewPath_ = library->getPath().fullPath();
    description_ = def->description;
    fillFootprints();
}

void partsPaneModel::fillFootprints() {
    footprints_.clear();
    if (!previewDefinition_ || previewPath_.empty())
        return;
    // The package library is expected beside the symbol library under the same name: parts.slb
    // leads to parts.plb.
    std::filesystem::path plb = platform::toNativePath(previewPath_);
    plb.replace_extension(".plb");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(plb, ec) || std::filesystem::file_size(plb, ec) == 0)
        return;
    std::string package;
    // A COMPONENT attribute that is not empty names the package to look up; without one the part's
    // own name is used.
    if (const char* component = previewDefinition_->attrs.valueOfName("COMPONENT"); component && *component)
        package = component;
    else
        package = previewName_;
    // A package library that is already open is used as it is. Otherwise one is loaded for this
    // call alone and freed on return, which is why the type names are copied out as strings.
    libraryRef held = packageLibraryManager().findByPath(storedPath(plb.string()));
    std::unique_ptr<pkglib> own;
    pkglib* packages = dynamic_cast<pkglib*>(held.get());
    if (!packages) {
        own = std::make_unique<pkglib>();
        zpath path;
        path.constructFromString(plb.string());
        if (own->load(path) != 0)
            return;
        packages = own.get();
    }
    pkgdef* def = nullptr;
    if (packages->getPackage(package.c_str(), &def) != 0 || !def)
        return;
    std::vector<std::string> types;
    def->appendTypeNames(types);
    for (const std::string& t : types) {
        size_t start = 0;
        // Splits at commas and drops empty pieces: "DIP8,,SO8" gives DIP8 and SO8. For "DIP8,"
        // start reaches 5, the text's length; substr allows that, and the empty last piece ends
        // the loop.
        while (start <= t.size()) {
            const size_t comma = t.find(',', start);
            std::string piece =
                t.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!piece.empty())
                footprints_.push_back(piece);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
}

void partsPaneModel::placePreviewed() {
    if (!commandEnabled(partscmd::placePart) || previewFile_.empty())
        return;
    host_->placePart(previewFile_, previewName_);
}

void partsPaneModel::findAndShowPart() {
    foundPart found;
    // The slot is tested before the call, since calling an empty std::function throws. A result
    // that lacks the library or the part counts as nothing found.
    if (findPartDialog() && findPartDialog()(found) && !found.library.empty() && !found.part.empty()) {
        setPending(found.library, found.part);
        reload(false, false);
        if (found.place)
            host_->placePart(found.library, found.part);
    }
}

void partsPaneModel::placeRecentPart() {
    // The part is placed by name with an empty library, and a refusal by the host is reported as
    // not found.
    mgrMRUPart chooser(host_->recentPartNames(), [this](const std::string& name) {
        if (!host_->placePart(std::string(), name))
            errorReporter::showError(choosermsg::partNotFound);
    });
    // The search state is asked again here, because the command's own check was made before the
    // chooser ran.
    if (chooser.runAndPlace() == choosermsg::browseResult && !searching())
        findAndShowPart();
}

// The single gate for commands. While a search runs everything except cancelling is off, since
// rows and matches are changing under the selection that these commands act on.
bool partsPaneModel::commandEnabled(int command) const {
    const bool running = searching();
    const activeViewKind view = host_->activeView();
    const bool editor = view == activeViewKind::partEditor;
    switch (command) {
    case partscmd::cancelSearch:
        return running;
    case partscmd::addLibrary:
        return !running;
    case partscmd::removeLibrary: {
        if (running || selectedLibrary_ < 0 || static_cast<size_t>(selectedLibrary_) >= rows_.size())
            return false;
        // "All Parts" stays; a library that is not loaded can still leave the configuration.
        const partsLibraryRow& row = rows_[static_cast<size_t>(selectedLibrary_)];
        return row.searchIndex >= 0 || row.missing;
    }
    case partscmd::placePart:
        return !editor && view != activeViewKind::none && !running && previewDefinition_ != nullptr;
    case partscmd::recentPart:
        return view == activeViewKind::schematic && !running;
    case partscmd::newLibrary:
    case partscmd::newPart:
    case partscmd::savePart:
    case partscmd::savePartAs:
        return editor && !running && host_->partEditor();
    case partscmd::saveLibrary:
    case partscmd::saveLibraryAs:
        return editor && !running && selectedLibrary_ >= 0 && editorHasLibrary(host_->partEditor());
    case partscmd::copyPart:
        return editor && !running && previewDefinition_ != nullptr && host_->partEditor();
    case partscmd::deletePart:
        return editor && !running && previewDefinition_ != nullptr && editorHasLibrary(host_->partEditor());
    case partscmd::partDefinition:
        return editor && !running && host_->partEditor() && host_->partEditor()->enabled(symcmd::definition);
    case partscmd::libraryOptions:
        return view == activeViewKind::schematic && !running;
    case partscmd::findPart:
        return !running && findPartDialog() != nullptr;
    default:
        return false;
    }
}

// True means that the command was carried out or handed on, not that it succeeded: a cancelled
// file choice still gives true. Library options are the exception, where the host's answer is
// returned.
bool partsPaneModel::runCommand(int command) {
    if (!commandEnabled(command))
        return false;
    switch (command) {
    case partscmd::cancelSearch:
        cancelSearch();
        return true;
    case partscmd::addLibrary: {
        const std::string path = host_->chooseLibraryFile(resText(partsmsg::selectLibraryFile));
        if (!path.empty())
            addLibraryFile(path);
        return true;
    }
    case partscmd::removeLibrary:
        removeSelectedLibrary();
        return true;
    case partscmd::placePart:
        placePreviewed();
        return true;
    case partscmd::libraryOptions:
        return host_->libraryOptions();
    case partscmd::findPart:
        findAndShowPart();
        return true;
    case partscmd::recentPart:
        placeRecentPart();
        return true;
    case partscmd::newLibrary:
        newLibrary();
        return true;
    case partscmd::saveLibrary:
    case partscmd::saveLibraryAs:
        saveLibrary(command == partscmd::saveLibraryAs);
        return true;
    case partscmd::newPart:
        newPart();
        return true;
    case partscmd::savePart:
        savePart();
        return true;
    case partscmd::savePartAs:
        savePartAs();
        return true;
    case partscmd::copyPart:
        copyPart();
        return true;
    case partscmd::deletePart:
        deletePart();
        return true;
    case partscmd::partDefinition:
        // commandEnabled has just found a part editor for this command, so the pointer is used
        // without another test.
        host_->partEditor()->runCommand(symcmd::definition);
        reloadOnEditor(false);
        return true;
    default:
        return false;
    }
}

// Builds the text kept in the configuration from the files found in the folder: Analog.slb with
// Analog.plb beside it gives "Analog [.slb , .plb]". With the error_code form a folder that cannot
// be read counts as having neither file instead of throwing.
std::string partsPaneModel::libraryEntryText(const std::string& folder, const std::string& stem) {
    const std::filesystem::path dir(folder);
    std::error_code ec;
    const bool slb = std::filesystem::exists(dir / (stem + ".slb"), ec);
    const bool plb = std::filesystem::exists(dir / (stem + ".plb"), ec);
    if (slb && plb)
        return stem + " [.slb , .plb]";
    if (slb)
        return stem + " [.slb]";
    if (plb)
        return stem + " [.plb]";
    return stem;
}

// Returns 1 once the library is open and the pane is reloading, 0 when it was loaded already or
// could not be opened.
int partsPaneModel::addLibraryFile(const std::string& chosen) {
    const std::filesystem::path path(chosen);
    const std::string folder = path.parent_path().string();
    const std::string file = path.filename().string();
    const std::string stem = path.stem().string();
    symlibmgr& manager = symbolLibraryManager();
    bool loaded = manager.containsPath(storedPath(chosen)) != 0;
    // The file name alone is enough to refuse, in any case: with C:\a\x.slb open, C:\b\X.slb is
    // turned away, as the pane finds libraries by name without their folder.
    for (const libraryRef& lib : manager.snapshot())
        if (sameText(lib->getFileName(), file))
            loaded = true;
    if (loaded) {
        paneBox(resText(partsmsg::alreadyLoaded), platform::MbButtons::Ok, platform::MbIcon::Error);
        return 0;
    }
    // The folder joins the library search path unless it is there already (any case).
    std::string libpath = cfg::LIBPATH.c_str();
    bool known = false;
    size_t start = 0;
    while (start <= libpath.size()) {
        const size_t semi = libpath.find(';', start);
        const std::string element =
            libpath.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (lower(element) == lower(folder))
            known = true;
        if (semi == std::string::npos)
            break;
        start = semi + 1;
    }
    if (!known) {
        libpath += ";" + folder;
        cfg::LIBPATH.set(libpath.c_str());
    }
    const std::string entry = libraryEntryText(folder, stem);
    std::vector<std::string> entries = readLibraryEntries();
    const size_t former = entries.size();
    entries.push_back(entry);
    // The entry is written before the library is opened. One that fails to open therefore stays
    // configured, and the next rebuild lists it as not loaded.
    writeLibraryEntries(entries, former);
    if (manager.insertByName(file.c_str(), false, true, folder.c_str()) != 0)
        return 0;
    std::error_code ec;
    const std::filesystem::path plb = path.parent_path() / (stem + ".plb");
    // The package library is optional, and one that is already open is not inserted a second time.
    if (std::filesystem::exists(plb, ec) && !packageLibraryManager().findByPath(storedPath(plb.string())))
        packageLibraryManager().insertByName((stem + ".plb").c_str(), true, true, folder.c_str());
    dropPreview();
    host_->rereadSchematics(storedPath(chosen));
    // With the part left empty, onSearchDone finds this library's row and then asks for its first
    // part.
    pendingLibrary_ = file;
    pendingPart_.clear();
    reload(true, false);
    return 1;
}

void partsPaneModel::removeSelectedLibrary() {
    if (!commandEnabled(partscmd::removeLibrary))
        return;
    // Taken by value, so it stays valid should rows_ be rebuilt before this method is done.
    const partsLibraryRow row = rows_[static_cast<size_t>(selectedLibrary_)];
    // The text of a row that is not loaded ends in " (not loaded)", so its stem is worked out
    // again from the configured value kept in detail.
    const std::string base = row.missing ? configuredStem(row.detail) : row.text;
    std::string question = resText(partsmsg::confirmRemove);
    if (const size_t at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, base);
    if (paneBox(question, platform::MbButtons::OkCancel, platform::MbIcon::Question) !=
        platform::MbResult::Ok)
        return;
    symlibmgr& manager = symbolLibraryManager();
    std::string removedPath;
    // A library that was not loaded matches nothing here, so removedPath stays empty and just the
    // configuration changes.
    for (const libraryRef& lib : manager.snapshot())
        if (lower(libraryStem(lib->getFileName())) == lower(base)) {
            removedPath = lib->getPath().fullPath();
            manager.unloadLibrary(removedPath);
            break;
        }
    // Only this library's own value leaves the list; the rest are renumbered without gaps.
    const std::vector<std::string> configured = readLibraryEntries();
    std::vector<std::string> kept;
    for (const std::string& value : configured)
        if (!sameText(configuredStem(value), base))
            kept.push_back(value);
    writeLibraryEntries(kept, configured.size());
    dropPreview();
    host_->rereadSchematics(removedPath);
    pendingLibrary_ = pending::firstLibrary;
    pendingPart_ = pending::firstSymbol;
    // With no library left the follow-up reload would return early and leave the part name
    // pending, to be taken up by whatever is opened next.
    if (manager.count() == 0) {
        pendingLibrary_.clear();
        pendingPart_.clear();
    }
    reload(true, false);
}

// Proposes the next free name: R gives R_1, and R_3 gives R_4, or R_5 if R_4 is taken. Without a
// library the first candidate is returned unchecked.
std::string partsPaneModel::uniqueCopyName(const std::string& name, const genericLib* library) {
    std::string base = name;
    long n = 1;
    const size_t underscore = name.rfind('_');
    // A leading underscore belongs to the name, so _5 becomes _5_1 rather than a number with no
    // base.
    if (underscore != std::string::npos && underscore != 0) {
        const std::string tail = name.substr(underscore + 1);
        // An empty tail passes all_of, so R_ counts up from R_1. At most nine digits are read as a
        // number, which keeps stol and the added 1 within a 32-bit long; a longer tail stays part
        // of the name, so R_1234567890 becomes R_1234567890_1.
        if (std::all_of(tail.begin(), tail.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
            tail.size() < 10) {
            base = name.substr(0, underscore);
            n = tail.empty() ? 1 : std::stol(tail) + 1;
        }
    }
    for (;; ++n) {
        const std::string candidate = base + "_" + std::to_string(n);
        if (!library || !library->index().find(candidate.c_str()))
            return candidate;
    }
}

} // namespace capture
