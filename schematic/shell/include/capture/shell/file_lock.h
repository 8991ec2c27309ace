#pragma once
// The lock an open schematic keeps on its file, so that no other editor writes it meanwhile:
// the suite's held file lock (platform/held_file_lock.h), the platform's deny-write lock with a
// read-only fallback, and a scope that lets go of it while the file is replaced.

#include "platform/held_file_lock.h"

#include <string>

namespace capture {

using fileLock = platform::HeldFileLock;
using platform::isFileLocked;

// Lets go of the lock for its lifetime (while the file is replaced) and locks the path again,
// read-only not allowed, when it ends.
class fileUnlockScope {
public:
    fileUnlockScope(fileLock& lock, std::string path);
    ~fileUnlockScope();
    fileUnlockScope(const fileUnlockScope&) = delete;
    fileUnlockScope& operator=(const fileUnlockScope&) = delete;

private:
    fileLock& lock_;
    std::string path_;
};

} // namespace capture
