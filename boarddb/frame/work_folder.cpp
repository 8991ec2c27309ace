/*
 * Keeps one folder setting for the whole process and builds work paths from it on request, so
 * SetWorkFolder affects paths built afterwards, not those already handed out.
 */
#include "frame/work_folder.h"

#include "boarddb/database.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace boarddb {

namespace {
std::string& folderSetting() {
    static std::string folder;
    return folder;
}
} // namespace

fs::path workFolder() {
    const std::string& folder = folderSetting();
    return folder.empty() ? fs::path(".") : fs::path(folder);
}

fs::path workFile(std::string_view name) {
    // Without a folder the name stays bare, "layout.log" rather than "./layout.log".
    if (folderSetting().empty())
        return fs::path(name);
    return workFolder() / fs::path(name);
}

fs::path perProcessWorkFile(std::string_view stem, std::string_view extension) {
    std::string name(stem);
    name += '.';
    name += std::to_string(static_cast<long>(getpid()));
    name += extension;
    return workFile(name);
}

} // namespace boarddb

void SetWorkFolder(const char* folder) {
    boarddb::folderSetting() = folder ? folder : "";
}

// Copies at most 512 bytes and adds a terminator, so the buffer needs room for 513; a longer
// folder is cut without notice.
void GetWorkFolder(char* buffer) {
    const std::string& folder = boarddb::folderSetting();
    const size_t n = std::min<size_t>(folder.size(), 512);
    std::memcpy(buffer, folder.data(), n);
    buffer[n] = '\0';
}
