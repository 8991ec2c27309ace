#pragma once
// Autosave copies found beside a design when it is opened. While a design is edited its
// autosave copies are written next to it (the schematic with ".scv", its cross-reference file
// with ".xrv") and deleted when it is closed, so a copy still there after a session ended means
// the session was killed. A copy newer than its file is offered ("An autosave file with a later
// date exists. Replace existing file?"); Yes puts it in place of the file after a backup of the
// file, No deletes the copy so that the question is asked once, Cancel abandons the open.

#include <functional>
#include <string>

namespace capture {

// The path of the file with its extension replaced by the copy's (".scv").
std::string autosaveCopyPath(const std::string& path, const char* copyExtension);

// Offers the copy of the file, as above. Returns 1 when the caller must abandon what it is
// doing (Cancel, a file that cannot be read, a backup that failed), else 0. With `noQuestion`
// a newer copy is taken without asking. `prompt` receives the progress texts (may be empty);
// `restored`, when given, whether the copy is now in place of the file.
int restoreAutosave(const std::string& path, const char* copyExtension, bool noQuestion,
                    const std::function<void(const std::string&)>& prompt = {}, bool* restored = nullptr);

// The autosave copies of a symbol library (".slv") and of its package library (".plv"),
// offered together with one question when either copy is newer than its library (or the
// library is missing). Either path may be empty. Yes puts each newer copy in place (as above,
// without asking again); a library the managers hold is taken out of them before and, when it
// was a configured one, loaded again from the restored file; then every library file is closed
// and `refreshSymbols` lets the open designs take the changed symbols. No deletes both copies.
// Returns 1 when the user cancelled, else the last restoreAutosave's result (0 when none ran).
int recoverAutosavedLibraries(const std::string& symbolPath, const char* symbolExtension,
                              const std::string& packagePath, const char* packageExtension,
                              const std::function<void(const std::string&)>& prompt = {},
                              const std::function<void()>& refreshSymbols = {});

} // namespace capture
