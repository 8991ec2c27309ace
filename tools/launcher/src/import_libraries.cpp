/*
 * Turns the .min files of one path into footprint libraries and then enters those libraries in an
 * INI file. A run gathers the files, converts them one by one and puts each message both in the
 * line list for the view and in the report text, which is written once at the end. The list of
 * created libraries is the link to the second step: registration reads it, skips what the INI file
 * already names and writes the rest. A new run clears that list, so registration has to follow the
 * run whose libraries it should add.
 */
#include "launcher/import_libraries.h"

#include "interchange/converter.h"
#include "platform/atomic_file.h"
#include "platform/locks.h"
#include "platform/profile.h"

#include "boarddb/ini.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace launcher {
namespace fs = std::filesystem;

namespace {

// Paths compare by their canonical form, ignoring case (the library's stored names may differ in
// case from the file's).
std::string comparable(const std::string& path) {
    // Both sides of a comparison must pass through here. For example /x/lib/../lib/b.llb and
    // /x/lib/B.LLB both become /X/LIB/B.LLB. If the path cannot be resolved, it is only normalised
    // as text.
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    std::string s = (ec ? fs::path(path).lexically_normal() : p).string();
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool isMin(const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".min";
}

} // namespace

// The path is stored even when it does not exist; only the enabled state tells the difference.
void CImportLibrariesDlg::setPath(const std::string& path) {
    path_ = path;
    std::error_code ec;
    startEnabled_ = !path.empty() && fs::exists(path, ec);
}

// Checks the path again, because it may have vanished since setPath. The report name is set only
// on success. A folder yields just its own .min files, without descending into subfolders, while a
// single file is taken whatever its extension.
bool CImportLibrariesDlg::CollectImportFiles(std::string& report, std::vector<std::string>& files) {
    files.clear();
    std::error_code ec;
    if (path_.empty() || !fs::exists(path_, ec)) {
        startEnabled_ = false;
        return false;
    }
    if (fs::is_directory(path_, ec)) {
        for (const fs::directory_entry& e : fs::directory_iterator(path_, ec))
            if (e.is_regular_file(ec) && isMin(e.path()))
                files.push_back(e.path().string());
        // Directory iteration has no defined order; sorting keeps conversion, messages and created
        // libraries in a repeatable one.
        std::sort(files.begin(), files.end());
        report = (fs::path(path_) / "ImportLibraries.txt").string();
    } else {
        files.push_back(path_);
        report = fs::path(path_).replace_extension(".txt").string();
    }
    return true;
}

// Keeps the view and the report in step: text is copied as it is, and a break and a rule each
// become one newline. Lines must therefore be added here and not pushed onto lines_ directly.
void CImportLibrariesDlg::add(MessageLine line) {
    if (line.kind == MessageLine::Text)
        reportText_ += line.text;
    else
        reportText_ += "\n";
    lines_.push_back(std::move(line));
}

// Writes one file's block and adds its errors to the run's total. A blank line precedes the first
// error only. A single error "E" reaches the report as "\nE\n\n\n": break, text, break, rule,
// break.
void CImportLibrariesDlg::ReportMessages(const interchange::MessageSink& sink) {
    bool first = true;
    for (const auto& [key, text] : sink.entries()) {
        const bool error = key >= interchange::FirstErrorKey;
        if (error) {
            ++errors_;
            if (first)
                add({MessageLine::Break, {}, false, false});
            first = false;
        }
        add({MessageLine::Text, text, error, false});
        add({MessageLine::Break, {}, false, false});
    }
    add({MessageLine::Rule, {}, false, false});
    add({MessageLine::Break, {}, false, false});
}

void CImportLibrariesDlg::start() {
    openLog_ = false;
    report_.clear();
    created_.clear();
    lines_.clear();
    reportText_.clear();
    errors_ = 0;
    std::vector<std::string> files;
    std::string report;
    if (!CollectImportFiles(report, files))
        return;
    report_ = report;
    interchange::MessageSink sink;
    if (!converter_.InitConverter(sink)) {
        add({MessageLine::Text, "Initializing converter error", true, false});
        // With no files left the loop below does nothing, but the summary and the report are still
        // produced.
        files.clear();
    }
    for (const std::string& file : files) {
        // Without this, the messages of earlier files would be shown and counted again for each
        // later file.
        sink.clear();
        // The converter takes the .min path and leaves the created library's path in the same
        // string, so it gets a copy.
        std::string library = file;
        if (converter_.ConvertMinFile(library))
            created_.push_back(library);
        ReportMessages(sink);
    }
    char summary[256];
    std::snprintf(summary, sizeof summary, "Summary: %d files attempted, %d errors, %d NimbPCB libraries created",
                  int(files.size()), errors_, int(created_.size()));
    add({MessageLine::Text, summary, false, true});
    // The report is written whole at the end; a report that cannot be written leaves the run as it was.
    platform::writeFileAtomically(report_, reportText_ + "\n");
    std::error_code ec;
    openLog_ = !report_.empty() && fs::exists(report_, ec);
}

std::string CImportLibrariesDlg::layoutIniPath() {
    char name[520] = {};
    ComIniDefFileName(name);
    return name;
}

// Returns the values, not the key names, in the upper-case form of comparable(): good for
// comparing, not for opening files. The section name matches in any case.
std::vector<std::string> CImportLibrariesDlg::ReadLayoutLibraries(const std::string& iniPath) {
    std::vector<std::string> out;
    for (const std::string& section : platform::profile::sectionNames(iniPath)) {
        std::string upper = section;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (upper != "LIBRARY")
            continue;
        for (const std::string& key : platform::profile::keyNames(iniPath, section))
            if (auto v = platform::profile::read(iniPath, section, key))
                out.push_back(comparable(*v));
    }
    return out;
}

// Asks again after each Continue for as long as the program still runs. A host without askContinue
// counts as a cancel.
bool CImportLibrariesDlg::WaitForLayoutClosed(const ImportHost& host) {
    const auto running = host.layoutRunning ? host.layoutRunning
                                            : [] { return platform::NamedMutex::exists("_Tessarine_1.1_"); };
    while (running()) {
        if (!host.askContinue || !host.askContinue("NimbPCB is currently running. This process cannot\ncontinue unless "
                                                   "NimbPCB is closed.\nClose NimbPCB now and click Continue to\nproceed."))
            return false;
    }
    return true;
}

// True means only that the user did not cancel; it is also returned when nothing was added.
bool CImportLibrariesDlg::addLibraries(const ImportHost& host) {
    if (!WaitForLayoutClosed(host))
        return false;
    const std::string ini = ini_.empty() ? layoutIniPath() : ini_;
    std::vector<std::string> known = ReadLayoutLibraries(ini);
    std::vector<std::string> added;
    for (const std::string& library : created_) {
        const std::string key = comparable(library);
        if (std::find(known.begin(), known.end(), key) != known.end())
            continue;
        std::error_code ec;
        const std::string stored = fs::weakly_canonical(fs::absolute(library, ec), ec).string();
        if (platform::profile::write(ini, "LIBRARY", stored, stored)) {
            // Extending the known list as well keeps a library that occurs twice in created_ from
            // being registered twice.
            known.push_back(key);
            added.push_back(stored);
        }
    }
    std::string text;
    if (added.empty()) {
        text = "No libraries were added";
    } else {
        std::string list;
        // Names three libraries at most: with five added, the list shows the first three and then
        // "etc...".
        for (size_t i = 0; i < added.size() && i < 4; ++i)
            list += i == 3 ? "\netc..." : "\n" + added[i];
        text = "The following Footprint Libraries were added to NimbPCB:" + list;
    }
    if (host.info)
        host.info(text);
    return true;
}

} // namespace launcher
