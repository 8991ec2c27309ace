/*
 * Deletes undo files left behind by processes that have ended, judging each by the process id in
 * its name. A file of a running process, or of one whose state is in doubt, stays.
 */
#include "pcb/shell/undo_files.h"

#include "boarddb/database.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace pcb {

namespace {

// The process id in "<stem>.<digits>.qel" for the undo stems, else 0.
long undoFileOwner(const std::string& name) {
    constexpr std::string_view ext = ".qel";
    for (const std::string_view stem : {"~undo.", "~undo2."}) {
        if (name.size() <= stem.size() + ext.size() || name.compare(0, stem.size(), stem) != 0 ||
            name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
            continue;
        const std::string digits = name.substr(stem.size(), name.size() - stem.size() - ext.size());
        // Nine digits at most keep stol within range of a 32-bit long: "~undo.1234.qel" gives
        // 1234, while a ten-digit name gives 0 and is left alone.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return 0;
        return std::stol(digits);
    }
    return 0;
}

} // namespace

bool processRuns(long pid) {
    if (pid <= 0)
        return true; // no id of a single process: never judged ended
    // Signal 0 delivers nothing and just tests for the process. ESRCH alone means it has ended; a
    // refusal such as EPERM means it exists.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

int removeStaleUndoFiles(const fs::path& folder, const std::function<bool(long)>& runs) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    int removed = 0;
    // An error while opening or stepping ends the loop, and what was removed so far is still
    // counted.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const long owner = undoFileOwner(it->path().filename().string());
        std::error_code kind;
        if (owner <= 0 || !it->is_regular_file(kind) || runs(owner))
            continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone))
            ++removed;
    }
    return removed;
}

int removeStaleUndoFilesInWorkFolder() {
    char folder[520] = {};
    GetWorkFolder(folder);
    return removeStaleUndoFiles(folder[0] ? fs::path(folder) : fs::path("."));
}

} // namespace pcb
