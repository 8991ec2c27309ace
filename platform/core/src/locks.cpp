#include "platform/locks.h"

#include "platform/paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

std::filesystem::path NamedMutex::lockPath(std::string_view name) {
    std::string safe;
    for (char c : name)
        safe += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
    return runtimeDirectory() / ("pcbsuite-" + safe + ".lock");
}

NamedMutex::NamedMutex(std::string_view name) {
    fd_ = ::open(lockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0)
        held_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

NamedMutex::~NamedMutex() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool NamedMutex::exists(std::string_view name) {
    int fd = ::open(lockPath(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return !free;
}

std::unique_ptr<FileLock> FileLock::acquire(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileLock>(new FileLock(file, fd));
}

FileLock::~FileLock() { ::close(fd_); }

} // namespace platform
