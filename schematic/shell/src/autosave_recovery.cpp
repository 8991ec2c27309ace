/*
 * Puts a newer autosave copy back over the file it belongs to, for a single file or for a symbol
 * and a package library together. Both ways compare file times first and, unless told not to ask,
 * put one Yes/No/Cancel question: No deletes the copy, Cancel answers 1 and changes nothing. The
 * library way asks once for the pair, takes each library out of its manager and then runs the
 * single-file restore with the question switched off. Each entry point registers its message texts
 * before it reads them.
 */
#include "capture/shell/autosave_recovery.h"

#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/liblist.h"
#include "capture/string_table.h"
#include "capture/zfile.h"
#include "capture/zpath.h"

#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace capture {

namespace {

namespace fs = std::filesystem;

constexpr int kReplaceQuestion = 29091;
constexpr int kBackingUp = 29092;
constexpr int kCopying = 29093;
constexpr int kCopied = 29094;
constexpr int kCannotOpen = 805;
constexpr int kUpdatingSymbols = 28439;
constexpr int kUpdatedSymbols = 28440;

const resString recoveryStrings[] = {
    {kReplaceQuestion, "An autosave file with a later date exists. Replace existing file?    "},
    {kBackingUp, "Backing up %s..."},
    {kCopying, "Copying %s to %s..."},
    {kCopied, "Copy complete."},
    {kUpdatingSymbols, "Updating schematics to use new symbols..."},
    {kUpdatedSymbols, "Updated schematics to use new symbols."},
};

// The static's initialiser runs on the first call only, so every entry point can call this without
// adding the strings twice.
void registerStrings() {
    static const bool done = (addResStrings(recoveryStrings), true);
    (void)done;
}

// Each pass fills the first "%s" still in the text: "Copying %s to %s..." with x.a and x.b gives
// "Copying x.a to x.b...". A value that finds no mark left is dropped.
std::string filled(int id, const std::string& a, const std::string& b = {}) {
    std::string text = resText(id);
    for (const std::string* value : {&a, &b})
        if (const size_t mark = text.find("%s"); mark != std::string::npos)
            text.replace(mark, 2, *value);
    return text;
}

// Whether the copy exists and is newer than its file (or the file is missing).
bool copyIsNewer(const std::string& path, const char* copyExtension) {
    if (path.empty())
        return false;
    std::error_code ec;
    const fs::path file = platform::toNativePath(path), copy = autosaveCopyPath(path, copyExtension);
    if (!fs::is_regular_file(copy, ec))
        return false;
    // Equal times do not count as newer. The missing file is tested first, so its time is never
    // asked for.
    return !fs::is_regular_file(file, ec) || fs::last_write_time(file, ec) < fs::last_write_time(copy, ec);
}

platform::MbResult askReplaceQuestion(const std::string& caption) {
    platform::MessageBoxRequest box;
    box.text = resText(kReplaceQuestion);
    box.caption = caption;
    box.buttons = platform::MbButtons::YesNoCancel;
    box.icon = platform::MbIcon::Question;
    return platform::messageBox(box);
}

// Takes a library out of its manager before its file is replaced: 0 when the manager did not
// hold it, 1 when it held it, 2 when it was one of the configured ones.
template <class manager> int forgetLibrary(manager& libraries, const std::string& path) {
    if (path.empty() || !libraries.findByPath(path))
        return 0;
    // Asked before the unload, so that the answer describes the library as the manager held it;
    // the caller needs it to decide on loading the library again.
    const int configured = libraries.containsPath(path) ? 2 : 1;
    libraries.unloadLibrary(path);
    return configured;
}

int cannotOpen(const fs::path& file) {
    errorReporter::showError(kCannotOpen, 0, file.string().c_str());
    return 1;
}

} // namespace

// The extension is replaced, not appended: "amp.sch" with "asv" gives "amp.asv". Files that differ
// only in their extension therefore share one copy name unless the callers pass different copy
// extensions.
std::string autosaveCopyPath(const std::string& path, const char* copyExtension) {
    fs::path copy = platform::toNativePath(path);
    copy.replace_extension(copyExtension);
    return copy.string();
}

// An answer of 0 does not mean that the file was replaced: it also covers an empty path, a copy
// that is not newer and the answer No. A caller that has to know passes `restored`, which turns
// true only after the new contents are committed.
int restoreAutosave(const std::string& path, const char* copyExtension, bool noQuestion,
                    const std::function<void(const std::string&)>& prompt, bool* restored) {
    registerStrings();
    if (restored)
        *restored = false;
    if (path.empty())
        return 0;
    const auto say = [&](const std::string& text) {
        if (prompt)
            prompt(text);
    };
    const fs::path file = platform::toNativePath(path);
    const fs::path copy = autosaveCopyPath(path, copyExtension);
    if (!copyIsNewer(path, copyExtension))
        return 0;
    std::error_code ec;
    const bool fileThere = fs::is_regular_file(file, ec);

    if (!noQuestion) {
        switch (askReplaceQuestion(file.string())) {
        case platform::MbResult::Yes:
            break;
        case platform::MbResult::No:
            // Deleting the copy keeps the same question from coming up again at the next opening.
            fs::remove(copy, ec);
            return 0;
        default:
            return 1;
        }
    }

    // Without an old file there is nothing to back up, and the copy simply becomes the file.
    if (fileThere) {
        // The mode asks for reading and writing, so a file that cannot be opened that way ends the
        // restore before the backup and the copying begin.
        zfile old(file.string(), "r+b");
        if (old.getState() == static_cast<int>(zfileState::failed))
            return cannotOpen(file);
        say(filled(kBackingUp, file.filename().string()));
        // The backup has to succeed before the contents are replaced; any code other than 0 is
        // shown and stops the restore.
        if (const int rc = old.backupTo(std::string(cfg::BACKUP.value))) {
            say("");
            errorReporter::showError(rc, 0, nullptr);
            return 1;
        }
    }
    std::ifstream in(copy, std::ios::binary);
    if (!in)
        return cannotOpen(copy);
    say(filled(kCopying, copy.filename().string(), file.filename().string()));
    // The copy goes in through a file of its own renamed over the design: a failed copy leaves
    // the design as it was (never emptied or half written) and the copy for the next attempt.
    std::ostringstream bytes;
    // The copy is read whole into memory and its stream closed before the writer starts, so the
    // deletion further down does not meet a file still open here.
    bytes << in.rdbuf();
    in.close();
    platform::AtomicFileWriter writer(file);
    // The order matters: commit is reached only when the writer opened and took all the bytes, so
    // a partial write is never renamed over the design.
    if (!writer.ok() || !writer.write(bytes.str()) || !writer.commit()) {
        say("");
        errorReporter::showError(kCannotOpen, 0, (file.string() + ": " + writer.error()).c_str());
        return 0;
    }
    // Deleted only after the commit, because until then the copy is the one place that holds the
    // newer work.
    fs::remove(copy, ec);
    if (restored)
        *restored = true;
    say(resText(kCopied));
    return 0;
}

int recoverAutosavedLibraries(const std::string& symbolPath, const char* symbolExtension,
                              const std::string& packagePath, const char* packageExtension,
                              const std::function<void(const std::string&)>& prompt,
                              const std::function<void()>& refreshSymbols) {
    registerStrings();
    const bool symbolNewer = copyIsNewer(symbolPath, symbolExtension);
    const bool packageNewer = copyIsNewer(packagePath, packageExtension);
    if (!symbolNewer && !packageNewer)
        return 0;
    std::error_code ec;
    // The box names the symbol library whenever its path is given, even if only the package copy
    // is newer.
    switch (askReplaceQuestion(!symbolPath.empty() ? symbolPath : packagePath)) {
    case platform::MbResult::Yes:
        break;
    // No discards both copies, including one that was not newer. Removing a copy that does not
    // exist does no harm: the result goes to `ec`, which is not read.
    case platform::MbResult::No:
        if (!symbolPath.empty())
            fs::remove(autosaveCopyPath(symbolPath, symbolExtension), ec);
        if (!packagePath.empty())
            fs::remove(autosaveCopyPath(packagePath, packageExtension), ec);
        return 0;
    default:
        return 1;
    }
    int result = 0;
    bool forgotten = false;
    const auto restoreOne = [&](auto& libraries, const std::string& path, const char* extension) {
        // The manager lets go of the old library (and its open file) before the file is
        // replaced; a configured library is loaded again from what is now on disc.
        const int held = forgetLibrary(libraries, path);
        forgotten = forgotten || held != 0;
        // The question was answered for both libraries above, hence `true` for noQuestion.
        result = restoreAutosave(path, extension, true, prompt);
        if (held == 2)
            (void)libraries.insertByName(path.c_str(), false, true, nullptr);
    };
    if (symbolNewer)
        restoreOne(symbolLibraryManager(), symbolPath, symbolExtension);
    if (packageNewer)
        restoreOne(packageLibraryManager(), packagePath, packageExtension);
    // Needed only if a manager held one of the libraries. It depends on the unloading, not on the
    // restore's answer, because an unloaded library leaves the schematics to be refreshed even if
    // its file was not replaced.
    if (forgotten) {
        if (prompt)
            prompt(resText(kUpdatingSymbols));
        (void)symbolLibraryManager().closeFiles();
        (void)packageLibraryManager().closeFiles();
        if (refreshSymbols)
            refreshSymbols();
        if (prompt)
            prompt(resText(kUpdatedSymbols));
    }
    return result;
}

} // namespace capture
