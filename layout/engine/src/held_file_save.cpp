#include "pcb/held_file_save.h"

#include "boarddb/design_files.h"

#include <filesystem>

namespace pcb {

namespace {

// The file being written under the program's own lock, and the host's check for every other.
const platform::FileLock* ownFile = nullptr;
DbLockCallback hostCheck = nullptr;

int32_t lockCheck(const char* path, int32_t lock) {
    std::error_code ec;
    if (ownFile && path && (ownFile->file() == path || std::filesystem::equivalent(ownFile->file(), path, ec)))
        return 0;
    return hostCheck ? hostCheck(path, lock) : 0;
}

} // namespace

int32_t DbSaveHeld(const platform::FileLock& held, int32_t type) {
    ownFile = &held;
    hostCheck = SetLockCallback(&lockCheck);
    const int32_t saved = DbSave(held.file().c_str(), type);
    SetLockCallback(hostCheck);
    ownFile = nullptr;
    hostCheck = nullptr;
    return saved;
}

} // namespace pcb
