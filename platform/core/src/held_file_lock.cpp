/*
 * Holds one file on behalf of an editor, through a FileLock or, when the caller allows it, through
 * a plain read-only descriptor without a lock. A non-empty held_ is the sign that something is
 * held, and release relies on it to decide whether there is anything to close. Paths are made
 * absolute and normalized before they are stored or compared.
 */
#include "platform/held_file_lock.h"

#include "platform/locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

namespace platform {

namespace {

constexpr std::chrono::milliseconds kOpenPatience(250);

// Works on the text alone: "/d/a/../plan" becomes "/d/plan", and links are not resolved. If no
// absolute path can be formed, the input is used as it is.
std::string fullPathOf(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    // The casts matter because tolower is undefined for negative char values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Finds out by taking the lock; the temporary holder is gone when the expression ends, so the
// answer describes just that moment.
bool lockFreeFor(const std::string& path) {
    return FileLock::acquire(path) != nullptr;
}

} // namespace

HeldFileLock::HeldFileLock() = default;

HeldFileLock::~HeldFileLock() {
    release();
}

// The source is left with -1 and an empty path, so its destructor does not close the descriptor
// that moved here.
HeldFileLock::HeldFileLock(HeldFileLock&& other) noexcept
    : lock_(std::move(other.lock_)), readFd_(std::exchange(other.readFd_, -1)),
      held_(std::exchange(other.held_, {})) {}

HeldFileLock& HeldFileLock::operator=(HeldFileLock&& other) noexcept {
    if (this != &other) {
        release();
        lock_ = std::move(other.lock_);
        readFd_ = std::exchange(other.readFd_, -1);
        held_ = std::exchange(other.held_, {});
    }
    return *this;
}

int HeldFileLock::lock(const std::string& path, bool readOnlyAllowed) {
    const std::string full = fullPathOf(path);
    // A file held read-only does not stop here, so another call can turn it into a real lock.
    if (lock_ && holds(full))
        return 1;
    // A check by another program (is the file locked?) holds the lock for a moment; the wait
    // keeps that moment from being taken for another editor.
    std::unique_ptr<FileLock> taken = FileLock::acquire(full, kOpenPatience);
    int readFd = -1;
    if (!taken && readOnlyAllowed)
        readFd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    // The previous hold ends after the attempt on the new file, whether or not that attempt
    // succeeded.
    release();
    if (!taken && readFd < 0)
        return 0;
    lock_ = std::move(taken);
    readFd_ = readFd;
    held_ = full;
    return 1;
}

int HeldFileLock::holds(const std::string& path) const {
    if (held_.empty())
        return 0;
    // An empty path asks whether anything is held at all, which is how release without a name
    // matches whatever is held.
    if (path.empty())
        return 1;
    return sameIgnoringCase(fullPathOf(path), held_) ? 1 : 0;
}

std::string HeldFileLock::release(const std::string& path) {
    if (held_.empty() || !holds(path))
        return {};
    lock_.reset();
    if (readFd_ >= 0)
        ::close(readFd_);
    readFd_ = -1;
    // Cleared last, after holds has compared against it; the caller receives the path that was let
    // go.
    return std::exchange(held_, {});
}

int HeldFileLock::isLockedElsewhere(const std::string& path) const {
    std::error_code ec;
    // A missing file, or one this object holds, is answered without trying a lock.
    if (!std::filesystem::exists(path, ec) || holds(path))
        return 0;
    return lockFreeFor(path) ? 0 : 1;
}

bool isFileLocked(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) && !lockFreeFor(path);
}

} // namespace platform
