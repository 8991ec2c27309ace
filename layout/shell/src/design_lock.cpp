/*
 * Wraps LockFile's methods in free functions, and answers version queries about the running
 * program from built-in constants instead of reading the file.
 */
#include "pcb/shell/design_lock.h"

#include "platform/paths.h"

#include <filesystem>

namespace pcb {

int LockFileHolds(const std::string& path, const LockFile& lock) {
    return lock.holds(path);
}

int LockFileLockedElsewhere(const std::string& path, const LockFile& lock) {
    return lock.isLockedElsewhere(path);
}

std::string LockFileRelease(const std::string& path, LockFile& lock) {
    return lock.release(path);
}

int LockFileOpen(LockFile& lock, const std::string& path) {
    return lock.lock(path, false);
}

void LockFileClose(LockFile& lock) {
    lock.release();
}

int VersionInfoLoad(const std::string& fileName, VersionInfo& info) {
    std::error_code ec;
    // An empty name stands for the program itself. A path that cannot be compared, such as a
    // missing file, sets ec and yields false, so the function returns 0 and leaves info untouched.
    const bool self = fileName.empty() || std::filesystem::equivalent(fileName, platform::programPath(), ec);
    if (!self)
        return 0;
    auto block = std::make_unique<VersionBlock>();
    for (int i = 0; i < 4; ++i)
        block->fileVersion[i] = block->productVersion[i] = ProgramVersion[i];
    const std::string version = std::to_string(ProgramVersion[0]) + "." + std::to_string(ProgramVersion[1]) +
                                "." + std::to_string(ProgramVersion[2]) + "." +
                                std::to_string(ProgramVersion[3]);
    block->strings = {{"CompanyName", "Vantrelle Technologies"},
                      {"ProductName", "NimbPCB"},
                      {"FileDescription", "NimbPCB board layout editor"},
                      {"FileVersion", version},
                      {"ProductVersion", version}};
    // info takes over the block, which lives until VersionInfoFree or a later load replaces it.
    info.data = std::move(block);
    info.translation = 0x040904B0; // U.S. English, Unicode
    return 1;
}

void VersionInfoFree(VersionInfo& info) {
    info.data.reset();
    info.translation = 0;
}

} // namespace pcb
