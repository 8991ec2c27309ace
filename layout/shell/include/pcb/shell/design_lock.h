#pragma once
// The design file lock and the version information of the program's files. While a design is
// open the document keeps its file locked against writers in other processes (others may read
// it); these routines open, release and test that lock. The lock is the suite's held file lock
// (platform/held_file_lock.h): a deny-write lock on a lock file beside the design, which the
// atomic save of the design leaves in place.

#include "platform/held_file_lock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace pcb {

using LockFile = platform::HeldFileLock;

// 0 when nothing is held; 1 for an empty path (any held file counts); else whether the path
// names the held file (full paths, case ignored).
int LockFileHolds(const std::string& path, const LockFile& lock);
// 0 for a missing file or the file this lock holds; else 1 when another holder has it.
int LockFileLockedElsewhere(const std::string& path, const LockFile& lock);
// When the path is empty or held: lets go and answers the full path that was held; else "".
std::string LockFileRelease(const std::string& path, LockFile& lock);
// Locks the path (a path already held keeps its lock); non-zero on success. A failure leaves
// the lock closed.
int LockFileOpen(LockFile& lock, const std::string& path);
void LockFileClose(LockFile& lock);

// The names the document and the hooks use.
inline int lockDesignFile(LockFile& lock, const std::string& path) {
    return LockFileOpen(lock, path);
}
inline std::string releaseDesignLock(LockFile& lock, const std::string& path) {
    return LockFileRelease(path, lock);
}
inline int isFileInUseByOther(const std::string& path, const LockFile& lock) {
    return LockFileLockedElsewhere(path, lock);
}
inline int isLockedFile(const std::string& path, const LockFile& lock) {
    return LockFileHolds(path, lock);
}

// The version information of a file. The suite's programs carry no version resource on this
// system: the block of the running program is the build's own (product name, maker, version),
// and any other file has none.
struct VersionBlock {
    uint16_t fileVersion[4] = {};
    uint16_t productVersion[4] = {};
    std::map<std::string, std::string> strings; // "CompanyName", "ProductName", ...
};
struct VersionInfo {
    std::unique_ptr<VersionBlock> data;
    uint32_t translation = 0; // language << 16 | code page
};
// The program's own version: 1.1.0.56.
inline constexpr uint16_t ProgramVersion[4] = {1, 1, 0, 56};
// 1 when the file's block was read (the running program's: `fileName` empty or the program's
// path); 0, leaving the record as it was, for a file without one.
int VersionInfoLoad(const std::string& fileName, VersionInfo& info);
void VersionInfoFree(VersionInfo& info);

} // namespace pcb
