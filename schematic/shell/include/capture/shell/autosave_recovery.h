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

} // namespace capture
