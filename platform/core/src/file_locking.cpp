/*
 * Takes, probes and waits for advisory locks on whole files, and keeps a lock file for as long as
 * a HeldLockFile lives. Acquiring opens the file, waits for its lock and then compares the
 * descriptor with the name, starting again if they differ. The low-level calls leave the reason
 * for a failure in errno, which their callers read right away.
 */
#include "file_locking.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform::detail {

bool tryLockExclusive(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Tries before it looks at the clock, so a patience of zero still makes one attempt. Pauses double
// from 1 ms: 1, 2, 4, 8, 16, then 20 each time. The last pause is not shortened, so the wait can
// run past the deadline by about 20 ms. Errors other than "held by someone else" end it at once.
bool lockExclusiveWaiting(int fd, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (tryLockExclusive(fd))
            return true;
        if (errno != EWOULDBLOCK)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

namespace {

struct flock wholeFileRecord(short type) {
    // Zeroed because the F_OFD commands require l_pid to be 0.
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = 0;
    request.l_len = 0; // to the end of the file, however it grows
    return request;
}

} // namespace

// A write lock needs a descriptor open for writing; with a read-only one fcntl fails and the
// result is false.
bool tryRecordLock(int fd) {
    struct flock request = wholeFileRecord(F_WRLCK);
    while (::fcntl(fd, F_OFD_SETLK, &request) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool recordLockedElsewhere(int fd) {
    struct flock probe = wholeFileRecord(F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return false;
    // The kernel sets the type to F_UNLCK when the probed lock could be placed, and otherwise
    // describes the lock in the way. Locks of this same open do not conflict. A failed query
    // counts as not locked.
    return probe.l_type != F_UNLCK;
}

std::filesystem::path lockFileBeside(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path target = resolveSaveTarget(file);
    // When no save target can be resolved, the name as given is used. "plan.txt" with suffix
    // ".lock" becomes "./.plan.txt.lock".
    if (target.empty())
        target = file;
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    return folder / ("." + target.filename().string() + std::string(suffix));
}

namespace {

// Device and inode together identify a file. lstat does not follow a link put in place of the
// name, and a name that is gone gives false.
bool sameFileAsNamed(int fd, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

} // namespace

std::unique_ptr<HeldLockFile> HeldLockFile::acquire(const std::filesystem::path& path,
                                                    std::chrono::milliseconds patience, std::string& error) {
    // One deadline covers all rounds: with a patience of 250 ms and 200 spent on a file that was
    // then removed, the next round has 50 left.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // O_NONBLOCK keeps the open from hanging if the name belongs to a pipe; the check for a
        // regular file then rejects it.
        int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd < 0) {
            error = "cannot open the lock file " + path.string() + ": " + std::strerror(errno);
            return nullptr;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            error = "cannot use the lock file " + path.string() + ": it is not a plain file";
            return nullptr;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!lockExclusiveWaiting(fd, std::max(left, std::chrono::milliseconds(0)))) {
            ::close(fd);
            error = "the lock file " + path.string() + " is held by another program";
            return nullptr;
        }
        if (sameFileAsNamed(fd, path))
            return std::unique_ptr<HeldLockFile>(new HeldLockFile(path, fd));
        // The previous holder removed the file while we waited for it: take the new one.
        ::close(fd);
    }
}

HeldLockFile::~HeldLockFile() {
    // Removed while still locked, so that a waiter that opened this file sees it is gone.
    ::unlink(path_.c_str());
    ::close(fd_);
}

} // namespace platform::detail
