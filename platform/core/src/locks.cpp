#include "platform/locks.h"

#include "file_locking.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

fs::path NamedMutex::lockPath(std::string_view name) {
    std::string safe;
    for (char c : name)
        safe += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
    return runtimeDirectory() / ("pcbsuite-" + safe + ".lock");
}

NamedMutex::NamedMutex(std::string_view name) {
    const fs::path path = lockPath(name);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd_ < 0) {
        error_ = "cannot open the mutex " + path.string() + ": " + std::strerror(errno);
        return;
    }
    // The runtime folder may be shared by all users (the temporary folder): a file there that
    // is not ours was planted, and its lock says nothing about our processes.
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        error_ = "cannot use the mutex " + path.string() + ": it is not a file of this user";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    if (detail::tryRecordLock(fd_)) {
        state_ = State::Held;
    } else if (errno == EAGAIN || errno == EACCES) {
        state_ = State::HeldElsewhere;
    } else {
        error_ = "cannot lock the mutex " + path.string() + ": " + std::strerror(errno);
    }
}

NamedMutex::~NamedMutex() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool NamedMutex::exists(std::string_view name) {
    int fd = ::open(lockPath(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool held = detail::recordLockedElsewhere(fd);
    ::close(fd);
    return held;
}

fs::path FileLock::lockPathFor(const fs::path& file) {
    return detail::lockFileBeside(file, ".lock");
}

FileLock::FileLock(fs::path file, std::unique_ptr<detail::HeldLockFile> held, int fd)
    : file_(std::move(file)), held_(std::move(held)), fileFd_(fd) {}

std::unique_ptr<FileLock> FileLock::acquire(const fs::path& file, std::chrono::milliseconds patience) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return nullptr;
    const fs::path lockFile = lockPathFor(file);
    std::string error;
    if (auto held = detail::HeldLockFile::acquire(lockFile, patience, error))
        return std::unique_ptr<FileLock>(new FileLock(file, std::move(held), -1));
    struct stat existing {};
    if (::lstat(lockFile.c_str(), &existing) == 0 || ::access(lockFile.parent_path().c_str(), W_OK) == 0)
        return nullptr;
    // A folder that takes no lock file takes no staging file either, so no save can replace
    // the file there: a lock on the file itself holds as long as the editor keeps it.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    if (!detail::tryLockExclusive(fd)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileLock>(new FileLock(file, nullptr, fd));
}

FileLock::~FileLock() {
    if (fileFd_ >= 0)
        ::close(fileFd_);
}

} // namespace platform
