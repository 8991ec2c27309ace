#pragma once
// The lock an open schematic keeps on its file, so that no other editor writes it meanwhile,
// and the checks that tell whether another holder has a file. The lock is the platform's
// deny-write lock (others may read); where it cannot be had, a lock that allows read-only use
// falls back to holding the file open for reading.

#include <memory>
#include <string>

namespace platform {
class FileLock;
}

namespace capture {

class fileLock {
public:
    fileLock();
    ~fileLock();
    fileLock(const fileLock&) = delete;
    fileLock& operator=(const fileLock&) = delete;

    // Lets go of what the lock holds, then locks the path; with readOnlyAllowed a file locked
    // elsewhere is held open for reading instead. Non-zero when a file is held.
    int lock(const std::string& path, bool readOnlyAllowed);
    // 0 when nothing is held; 1 for an empty path; else whether the path names the held file
    // (full paths compared without regard to case).
    int holds(const std::string& path) const;
    // When the path is empty or held: lets go and answers the full path that was held; else "".
    std::string release(const std::string& path = {});
    // 1 when the file exists, this lock does not hold it, and its lock cannot be had.
    int isLockedElsewhere(const std::string& path) const;
    bool readOnly() const { return readFd_ >= 0; }
    const std::string& heldPath() const { return held_; }

private:
    std::unique_ptr<platform::FileLock> lock_;
    int readFd_ = -1;
    std::string held_;
};

// Whether another holder has the file's lock (a missing file is not locked).
bool isFileLocked(const std::string& path);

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
