/*
 * Takes a finished symbol from a typed name to a saved library, and carries library lines along
 * from a copy to a paste. For a new symbol the steps run in order: name, library path, check for
 * an open part editor, then storeSymbolInLibrary, the step that writes. Copy and paste share one
 * process-wide list, which rememberCopiedLibraries refills and joinCopiedLibraries reads. Errors
 * are shown here, so a caller just stops on false or a non-zero code.
 */
#include "symbol_store.h"

#include "placing_support.h"

#include "capture/cfg_keys.h"
#include "capture/editor/sch_selection.h"
#include "capture/editor/sch_state.h"
#include "capture/error_reporter.h"
#include "capture/lib_messages.h"
#include "capture/mrp_list.h"
#include "capture/name_checks.h"
#include "capture/path_search.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/string_tokenizer.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include "platform/paths.h"

#include <filesystem>

namespace capture {

namespace {

constexpr size_t kNameLimit = 80;
constexpr const char* kNamePrompt = "Enter name for current symbol:";
constexpr const char* kNameCaption = "Save As";
constexpr const char* kLibraryFilter = "Symbol Library Files (*.slb)|*.slb|All Files (*.*)|*.*|";

const resString symbolStoreStrings[] = {
    {symstore::nameInLibrary, "The library already holds a symbol of that name:"},
    {symstore::libraryInitError, "Library initialization error: restart"},
    {symstore::libraryBeingEdited, "This library is currently being edited in the Symbol Editor"},
};

// The static's initializer runs once, so repeated calls add the strings a single time. Call this
// before showError gets one of the symstore codes, so that their texts are registered by then.
void registerSymbolStoreStrings() {
    static const bool once = (addResStrings(symbolStoreStrings), true);
    (void)once;
}

// The last library report, when it has text, replaces `extra` as the detail shown. The code comes
// back unchanged, so a caller can show and return an error in one statement.
int report(int code, const std::string& extra) {
    registerSymbolStoreStrings();
    std::string detail;
    for (const logRecord& r : takeLibraryReports())
        detail = r.text;
    errorReporter::showError(code, 0, (" " + (detail.empty() ? extra : detail)).c_str());
    return code;
}

} // namespace

bool askSymbolName(editorHost& host, std::string& name) {
    for (;;) {
        std::string typed = name;
        if (!host.askLine(kNameCaption, kNamePrompt, typed, kNameLimit))
            return false;
        if (typed.size() > kNameLimit)
            typed.resize(kNameLimit);
        if (const int refused = checkSymbolName(typed.c_str())) {
            errorReporter::showError(refused, 0, (" " + typed).c_str());
            // The refused text becomes the next proposal, to be corrected rather than typed again.
            // If the user then cancels, `name` still holds it.
            name = typed;
            continue;
        }
        name = typed;
        return true;
    }
}

std::string firstLibraryFolder() {
    const std::string list = libraryPathList();
    stringTokenizer dirs(list.c_str(), ";", 1, "\"");
    return dirs.count() > 0 ? std::string(dirs.tokenAt(0)) : std::string();
}

bool chooseSymbolLibrary(editorHost& host, const char* title, const schematic& sch, zpath& out) {
    std::string folder = firstLibraryFolder();
    if (!folder.empty())
        folder = platform::toNativePath(folder).string();
    const std::string chosen = host.chooseLibraryFile(title, kLibraryFilter, folder);
    if (chosen.empty())
        return false;
    std::string designFolder;
    if (!sch.root()->filePath.empty())
        designFolder = platform::toNativePath(sch.root()->filePath).parent_path().string();
    // A library that can be found wins over creating one: the name is searched in the design's
    // folder and along the library path before it is taken as new.
    zpath found;
    if (findFileOnPath(designFolder.c_str(), libraryPathList().c_str(), chosen.c_str(), ".slb", found)) {
        out = found;
        return true;
    }
    // A new library: beside the design unless the name says where.
    std::filesystem::path named = chosen;
    if (!named.has_extension())
        named += ".slb";
    // With the design in /work, "parts" becomes /work/parts.slb, while "parts.v2" already has an
    // extension and becomes /work/parts.v2. For a design without a file a relative name stays
    // relative.
    if (named.is_relative() && !designFolder.empty())
        named = std::filesystem::path(designFolder) / named;
    out.constructFromString(named.string());
    return true;
}

bool libraryInPartEditor(editorHost& host, const zpath& library) {
    const std::filesystem::path file = platform::toNativePath(library.fullPath());
    // With the error code a path that cannot be examined counts as no file instead of throwing, so
    // a library still to be created passes this check.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || !host.libraryOpenInPartEditor(file.string()))
        return false;
    registerSymbolStoreStrings();
    errorReporter::showError(symstore::libraryBeingEdited, 0, (" " + library.fullPath()).c_str());
    return true;
}

int storeSymbolInLibrary(std::unique_ptr<symdef> symbol, const zpath& path, libraryRef& out) {
    // Copied now because `symbol` is moved away below, while the messages and the removal after a
    // failed save still need the name.
    const std::string name = symbol->name();
    libraryRef library = symbolLibraryManager().findByPath(path.fullPath());
    const bool held = library != nullptr;
    // A library that is not open is built in a local object. Until the save succeeds nothing
    // outside this function is given it, so an early return simply drops it.
    if (!held) {
        auto made = std::make_shared<symlib>();
        if (platform::toNativePath(path.fullPath()).has_filename() &&
            std::filesystem::is_regular_file(platform::toNativePath(path.fullPath()))) {
            if (const int err = made->load(path))
                return report(err, path.fullPath());
        } else if (const int err = made->checkWritable(path)) {
            return report(err, path.fullPath());
        }
        library = made;
    }
    // Checked before the symbol is adopted, so a refusal leaves the library's contents as they
    // were.
    if (library->index().find(name.c_str()))
        return report(symstore::nameInLibrary, name);
    symbol->markModified();
    auto* stored = static_cast<symdef*>(library->adoptDefinition(std::move(symbol)));
    if (!stored)
        return report(symstore::libraryInitError, "");
    int err = stored->store(nullptr, nullptr, nullptr);
    // The save runs only if storing the symbol worked. An open library is saved under its own
    // path; one made here is still to be given its path, hence saveAs.
    if (err == 0)
        err = held ? library->save() : library->saveAs(&path);
    if (err != 0) {
        // Nothing of the symbol stays behind in a library the program goes on using.
        if (held)
            library->deleteEntry(name.c_str());
        return report(err, path.fullPath());
    }
    recentParts().libraryChanged = 1;
    out = library;
    return 0;
}

bool joinDesignLibraries(schematic& sch, const libraryRef& library) {
    genericLibList used;
    sch.gatherSymbolLibraries(used);
    if (used.containsPath(library->getPath().fullPath()))
        return false;
    sch.root()->addLibraryLine(library, nullptr);
    return true;
}

namespace {

// One remembered library line; `packages` is null when no package library matches.
struct copiedLibrary {
    libraryRef symbols;
    libraryRef packages;
};

std::vector<copiedLibrary>& copiedLibraries() {
    static std::vector<copiedLibrary> libraries;
    return libraries;
}

// Whether the design or one of its parents lists the library of that path in its own lines.
bool designListsLibrary(const schematic& sch, const std::string& path) {
    for (const schematic* s = &sch; s; s = s->parent)
        if (s->symbolLibraries.containsPath(path))
            return true;
    return false;
}

} // namespace

void rememberCopiedLibraries(const schematic& source, const schSelection& copied) {
    std::vector<copiedLibrary>& remembered = copiedLibraries();
    // Each copy replaces what the previous one remembered, even when no library qualifies this
    // time.
    remembered.clear();
    for (const schematic* s = &source; s; s = s->parent)
        for (const libraryRef& library : s->symbolLibraries.snapshot()) {
            const bool holdsCopied =
                library && std::any_of(copied.items.begin(), copied.items.end(), [&](schitem* item) {
                    // Compared by object, not by path: the library must be the very one the item's
                    // symbol belongs to. Items without a symbol are passed over.
                    const symdef* symbol = item->getSymbol();
                    return symbol && symbol->library() == library.get();
                });
            if (!holdsCopied)
                continue;
            copiedLibrary entry{library, nullptr};
            // Symbol and package libraries pair up by equal path without extension within the same
            // design level; if several match, the last one is kept.
            const std::string base = library->getPath().withoutExtension();
            for (const libraryRef& packages : s->packageLibraries.snapshot())
                if (packages && packages->getPath().withoutExtension() == base)
                    entry.packages = packages;
            remembered.push_back(entry);
        }
}

int joinCopiedLibraries(schematic& target) {
    int added = 0;
    // The target's own lines and those of its parents are searched, but a missing line is added at
    // the root.
    for (const copiedLibrary& library : copiedLibraries())
        if (!designListsLibrary(target, library.symbols->getPath().fullPath())) {
            target.root()->addLibraryLine(library.symbols, library.packages);
            ++added;
        }
    return added;
}

} // namespace capture
