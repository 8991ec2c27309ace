#pragma once
// The list of recent sessions that the layout side keeps in "LSESSION.INI": the section
// "[Recent File List]" with lines "File1=path", "File2=path", ... (most recent first). A file
// without the section, or no file at all, leaves the list unusable and it is never written.

#include "companion/link.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ecoeditor {

class RecentSessionList {
public:
    // Reads the list from the file; false (and the list unusable) when the file or its section
    // is missing.
    bool load(const std::filesystem::path& file);
    bool usable() const { return usable_; }
    // Puts the path at the head; an entry equal to it in any letter case goes.
    void add(const std::string& path);
    // Writes the section's entries back (at most ten), keeping the rest of the file, through the
    // atomic writer. Nothing is written when the list is unusable, unchanged, or its folder
    // takes no file; false only when a write was tried and failed.
    bool save();

    const std::vector<std::string>& entries() const { return entries_; }

private:
    std::filesystem::path file_;
    std::vector<std::string> lines_; // the file as read
    std::vector<std::string> entries_;
    bool usable_ = false;
    bool changed_ = false;
};

inline constexpr size_t RecentSessionsWritten = 10;

// The list's file under the install root: "LSESSION.INI", else "DATA/LSESSION.INI"; empty when
// neither exists.
std::filesystem::path recentSessionFile(const std::filesystem::path& installRoot);

// After a successful save: the output board goes to the head of the recent-session list, and a
// NimbPCB of this user registered on the companion link as `layoutProgram` is told to read the
// list again.
void EcoAddRecentSession(const std::string& path,
                         const std::string& layoutProgram = companion::kLayoutProgram);

} // namespace ecoeditor
