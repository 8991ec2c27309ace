#include "capture/shell/file_lock.h"

#include "platform/locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

namespace capture {

namespace {

std::string fullPathOf(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool lockFreeFor(const std::string& path) {
    return platform::FileLock::acquire(path) != nullptr;
}

} // namespace

fileLock::fileLock() = default;

fileLock::~fileLock() {
    release();
}

int fileLock::lock(const std::string& path, bool readOnlyAllowed) {
    release();
    const std::string full = fullPathOf(path);
    if (auto held = platform::FileLock::acquire(full)) {
        lock_ = std::move(held);
        held_ = full;
        return 1;
    }
    if (readOnlyAllowed) {
        readFd_ = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
        if (readFd_ >= 0) {
            held_ = full;
            return 1;
        }
    }
    return 0;
}

int fileLock::holds(const std::string& path) const {
    if (held_.empty())
        return 0;
    if (path.empty())
        return 1;
    return sameIgnoringCase(fullPathOf(path), held_) ? 1 : 0;
}

std::string fileLock::release(const std::string& path) {
    if (held_.empty() || !holds(path))
        return {};
    lock_.reset();
    if (readFd_ >= 0)
        ::close(readFd_);
    readFd_ = -1;
    return std::exchange(held_, {});
}

int fileLock::isLockedElsewhere(const std::string& path) const {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) || holds(path))
        return 0;
    return lockFreeFor(path) ? 0 : 1;
}

bool isFileLocked(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) && !lockFreeFor(path);
}

fileUnlockScope::fileUnlockScope(fileLock& lock, std::string path) : lock_(lock), path_(std::move(path)) {
    lock_.release();
}

fileUnlockScope::~fileUnlockScope() {
    lock_.lock(path_, false);
}

} // namespace capture
