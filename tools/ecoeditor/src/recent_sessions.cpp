/*
 * Keeps a list of recent paths inside an INI file and tells a running companion program when it
 * changes. The whole file is held as lines, with the section's entries parsed out beside them, so
 * that a save can put new entries among the untouched lines. The order is load, add, save: without
 * a successful load the other two do nothing.
 */
#include "recent_sessions.h"

#include "boarddb/file_names.h"

#include "platform/atomic_file.h"

#include <fstream>
#include <unistd.h>

namespace ecoeditor {
namespace {

const char RecentSection[] = "[Recent File List]";

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool equalNoCase(const std::string& a, const std::string& b) {
    // With equal lengths a matching prefix is the whole text.
    return a.size() == b.size() && startsWithNoCase(a, b);
}

bool isEntryLine(const std::string& line) {
    return startsWithNoCase(line, "File") && line.find('=') != std::string::npos;
}

// The section's first line index, or lines.size().
size_t sectionLine(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (startsWithNoCase(lines[i], RecentSection))
            return i;
    return lines.size();
}

} // namespace

bool RecentSessionList::load(const std::filesystem::path& file) {
    file_ = file;
    lines_.clear();
    entries_.clear();
    usable_ = changed_ = false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);) {
        // The file is read as binary, so a CR before the line feed stays on the line and would
        // become part of the path.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines_.push_back(line);
    }
    const size_t at = sectionLine(lines_);
    if (at == lines_.size())
        return false;
    usable_ = true;
    // The section ends at the next line that opens with a bracket, or at the end of the file;
    // empty lines do not end it.
    for (size_t i = at + 1; i < lines_.size() && (lines_[i].empty() || lines_[i][0] != '['); ++i) {
        if (!isEntryLine(lines_[i]))
            continue;
        size_t v = lines_[i].find('=') + 1;
        while (v < lines_[i].size() && (lines_[i][v] == ' ' || lines_[i][v] == '\t'))
            ++v;
        entries_.push_back(lines_[i].substr(v));
    }
    return true;
}

void RecentSessionList::add(const std::string& path) {
    if (!usable_)
        return;
    // Removing before inserting keeps the path from standing twice: adding B to A, B, C gives B,
    // A, C.
    std::erase_if(entries_, [&](const std::string& e) { return equalNoCase(e, path); });
    entries_.insert(entries_.begin(), path);
    changed_ = true;
}

bool RecentSessionList::save() {
    if (!usable_ || !changed_)
        return true;
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
    if (::access(folder.c_str(), W_OK) != 0)
        return true; // a folder we may not write to keeps its list
    const size_t at = sectionLine(lines_);
    std::string out;
    // The section line exists, since usable_ is set only after load found it in these same lines.
    for (size_t i = 0; i <= at; ++i)
        out += lines_[i] + "\n";
    // Entries are numbered afresh from 1 in list order; those past the limit stay in memory but
    // are not written.
    for (size_t k = 0; k < entries_.size() && k < RecentSessionsWritten; ++k)
        out += "File" + std::to_string(k + 1) + "=" + entries_[k] + "\n";
    size_t i = at + 1;
    // Other lines of the section are kept, after the entries. The old entry lines are dropped
    // here, as the new ones already stand above.
    for (; i < lines_.size() && (lines_[i].empty() || lines_[i][0] != '['); ++i)
        if (!isEntryLine(lines_[i]))
            out += lines_[i] + "\n";
    for (; i < lines_.size(); ++i)
        out += lines_[i] + "\n";
    if (!platform::writeFileAtomically(file_, out))
        return false;
    // Cleared only after the write succeeded, so a failed save can be tried again.
    changed_ = false;
    return true;
}

std::filesystem::path recentSessionFile(const std::filesystem::path& installRoot) {
    for (const auto& candidate : {installRoot / "LSESSION.INI", installRoot / "DATA" / "LSESSION.INI"})
        if (std::filesystem::exists(candidate))
            return candidate;
    return {};
}

void EcoAddRecentSession(const std::string& path, const std::string& layoutProgram) {
    char root[FilePathMax + 2] = {};
    SwFindRoot(root);
    std::string r = root;
    while (!r.empty() && (r.back() == '/' || r.back() == '\\'))
        r.pop_back();
    const std::filesystem::path file = recentSessionFile(std::filesystem::path(r.empty() ? std::string(".") : r));
    if (file.empty())
        return;
    RecentSessionList list;
    if (!list.load(file))
        return;
    // Made absolute because a relative path would depend on the working folder of whoever reads
    // the list.
    list.add(std::filesystem::absolute(path).string());
    // The request follows the save, as the other program would otherwise read the old list.
    if (list.save() && companion::findCompanionApp(layoutProgram))
        companion::sendRequest(layoutProgram, companion::kReloadSessions, std::chrono::seconds(2));
}

} // namespace ecoeditor
