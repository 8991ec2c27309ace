#pragma once
// The lock an editor keeps on the design file it has open, so that no other editor writes the
// file meanwhile, and the checks that tell whether another holder has a file. The lock is the
// deny-write FileLock (others may read); where it cannot be had, a holder that allows read-only
// use keeps the file open for reading instead. Paths are compared as full paths without regard
// to case, as the editors' files always were.

#include <memory>
#include <string>

namespace platform {

class FileLock;

class HeldFileLock {
public:
    HeldFileLock();
    ~HeldFileLock();
    HeldFileLock(const HeldFileLock&) = delete;
    HeldFileLock& operator=(const HeldFileLock&) = delete;
    // What the other held moves here (what this one held is let go first); the other holds nothing.
    HeldFileLock(HeldFileLock&& other) noexcept;
    HeldFileLock& operator=(HeldFileLock&& other) noexcept;

    // Locks the path; with readOnlyAllowed a file locked elsewhere is held open for reading
    // instead. Non-zero when a file is held. A path this object already holds with the lock keeps
    // it (it is never given up and taken again, which would let another holder in between); for
    // any other path the new lock is taken first and what was held is let go afterwards, also
    // when the new lock cannot be had.
    int lock(const std::string& path, bool readOnlyAllowed);
    // 0 when nothing is held; 1 for an empty path; else whether the path names the held file.
    int holds(const std::string& path) const;
    // When the path is empty or held: lets go and answers the full path that was held; else "".
    std::string release(const std::string& path = {});
    // 1 when the file exists, this object does not hold it, and its lock cannot be had.
    int isLockedElsewhere(const std::string& path) const;
    bool readOnly() const { return readFd_ >= 0; }
    const std::string& heldPath() const { return held_; }

private:
    std::unique_ptr<FileLock> lock_;
    int readFd_ = -1;
    std::string held_;
};

// Whether another holder has the file's lock (a missing file is not locked).
bool isFileLocked(const std::string& path);

} // namespace platform
