// The footprint-map file: a record file whose extended record of type 31, key 99, holds strings
// "footprint~^library footprint". With a map, a B component's footprint is the library
// footprint its entry names; when no entry names it, the outside search program (when there
// is one) is asked to complete the file once per job.
#include "footprint_map.h"

#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/ext_rec.h"
#include "boarddb/file_names.h"
#include "boarddb/libraries.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/union_access.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ecoeditor {
namespace {

using boarddb::getField;

constexpr size_t MapEntryMax = 255;
// Two characters long; footprintFromMapTable skips exactly that many to reach the library name.
const char MapSeparator[] = "~^";
const char SearchProgram[] = "searchTool.exe";

// Equal lengths are checked first, which keeps the index valid for both texts. The casts matter
// because toupper is undefined for negative char values.
bool sameTextNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Tries the folder of the running executable, then ZO2DOZ_DIR, then the root folder, and takes the
// first that holds an executable file of the name. An empty path means none did.
std::filesystem::path searchProgramPath() {
    std::error_code ec;
    // With the error code argument a failed read does not throw; that folder is just left out.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::vector<std::filesystem::path> folders;
    if (!ec)
        folders.push_back(self.parent_path());
    if (const char* dir = std::getenv("ZO2DOZ_DIR"); dir && *dir) {
        std::string d = dir;
        while (!d.empty() && (d.back() == '\\' || d.back() == '/'))
            d.pop_back();
        folders.emplace_back(d);
    }
    char root[FilePathMax + 2] = {};
    SwFindRoot(root);
    if (root[0])
        folders.emplace_back(root);
    for (const auto& f : folders)
        if (::access((f / SearchProgram).c_str(), X_OK) == 0)
            return f / SearchProgram;
    return {};
}

} // namespace

std::string footprintFromMapTable(const std::vector<std::string>& table, std::string_view footprint) {
    for (const std::string& entry : table) {
        // For "DIP14~^DIL14" the separator is at 5, so the name is "DIP14" and the result starts
        // at 7, "DIL14". An entry with nothing after the separator gives an empty result, the same
        // as no match.
        const size_t sep = entry.find(MapSeparator);
        // The whole name before the separator must be the footprint: "DIP14" is not "DIP1".
        if (sep != std::string::npos && sameTextNoCase(std::string_view(entry).substr(0, sep), footprint))
            return entry.substr(sep + 2);
    }
    return {};
}

bool FootprintMap::load(const std::string& path) {
    table_.clear();
    const uint8_t previous = GetActiveDatabase();
    if (DbLoadExtended(path.c_str(), 0xFFFE) != 1) {
        SetActiveDatabase(previous);
        return false;
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
    uint8_t cursor[boarddb::ExtCursor::size] = {};
    for (int32_t n = GetFirstExtRecType(cursor, buffer.data(), UnionBufferSize, MapRecordType); n > 0;
         n = GetNextExtRecType(cursor, buffer.data(), UnionBufferSize)) {
        if (getField(buffer.data(), boarddb::ExtRec::key) != MapRecordKey)
            continue;
        // A further record with the same key replaces the table, so the last one counts.
        table_.clear();
        // Limits the announced count to what a record of n bytes can hold, so a damaged count
        // cannot lead the loop past the record.
        const int32_t count = std::clamp<int32_t>(getField(buffer.data(), boarddb::ExtNames::count), 0,
                                                  boarddb::ExtNames::capacity(n));
        for (int32_t i = 0; i < count; ++i) {
            // The text is copied while the map's own design is active, since that design is
            // deleted after the loop.
            const char* s = NameStr(NameId(getField(buffer.data(), boarddb::fieldAt<int32_t>(boarddb::ExtNames::names, i))));
            std::string entry = s ? s : "";
            if (entry.size() > MapEntryMax)
                entry.resize(MapEntryMax);
            table_.push_back(std::move(entry));
        }
    }
    // The order matters: this deletes whichever design is active, so the working design may be
    // selected only afterwards.
    DeleteActiveDatabase();
    SetActiveDatabase(previous);
    path_ = path;
    return true;
}

int32_t FootprintMap::resolve(std::string_view footprint, const std::string& fileB, std::string& boxText,
                              LibraryIndex& libraries, EcoReport& report) {
    // The first pass uses the table as it stands; the second runs only after the search program
    // has been started and the table read again.
    for (int pass = 0; pass < 2; ++pass) {
        const std::string library = footprintFromMapTable(table_, footprint);
        // An entry that names a library footprint settles the question. If that footprint cannot
        // be found or loaded the answer is 0, and no search is started.
        if (!library.empty()) {
            const std::string file = libraries.find(library);
            const int16_t id = file.empty() ? int16_t(0) : DbLoadSym(library.c_str(), file.c_str());
            return id > 0 ? id : 0;
        }
        if (pass == 1 || searched_)
            return 0;
        // Set before the attempt, so a program that is missing or does not start is not tried
        // again for the next footprint.
        searched_ = true;
        if (!runSearchProgram(fileB, boxText))
            return 0;
        load(path_);
        libraries.build(LibraryIndex::entriesFor(path_), report);
    }
    return 0;
}

bool FootprintMap::runSearchProgram(const std::string& fileB, std::string& boxText) {
    const std::filesystem::path program = searchProgramPath();
    if (program.empty()) {
        boxText = "Unable to find the searchTool.exe executable file.\n";
        return false;
    }
    // Each argument is its own element: no shell ever sees the file names.
    std::vector<std::string> args = {program.string(), "-L-AP", fileB, path_};
    std::vector<char*> argv;
    // These pointers refer to the strings in args, which must therefore stay unchanged until the
    // program has been started.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so rc, not errno, goes into the message.
    const int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        char text[600];
        std::snprintf(text, sizeof text, "Unable to start %s\nError Code is %d\n", program.c_str(), rc);
        boxText = text;
        return false;
    }
    int status = 0;
    // Waits until the program has ended, because resolve reads the map file again right
    // afterwards. A wait interrupted by a signal is repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

} // namespace ecoeditor
