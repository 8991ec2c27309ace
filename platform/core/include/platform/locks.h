#pragma once
// Named mutexes and the deny-write lock on an open design, as advisory file locks.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

namespace detail {
class HeldLockFile;
}

// A mutex known by name to every process of the user: a lock file of this user under the
// runtime folder. It is held from creation until destruction.
class NamedMutex {
public:
    // Creates and holds the mutex, unless another holder has it (alreadyExists()) or the lock
    // file cannot be used (failed(): a file planted by another user, a link, a folder).
    explicit NamedMutex(std::string_view name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool held() const { return state_ == State::Held; }
    bool alreadyExists() const { return state_ == State::HeldElsewhere; }
    bool failed() const { return state_ == State::Failed; }
    // Why the mutex failed; empty otherwise.
    const std::string& error() const { return error_; }

    // True while some holder (in any process) has the mutex. Asking takes no lock, so it never
    // makes a creator fail.
    static bool exists(std::string_view name);
    static std::filesystem::path lockPath(std::string_view name);

private:
    enum class State { Held, HeldElsewhere, Failed };
    int fd_ = -1;
    State state_ = State::Failed;
    std::string error_;
};

// The deny-write lock an editor keeps on a file it has open: others may read the file, but a
// second editor asking for the lock is refused until it is released. The lock is taken on a
// separate lock file beside the file (".<name>.lock"), which saves never replace, so it holds
// across any number of atomic saves of the file.
class FileLock {
public:
    // Null when the file does not exist or another holder has the lock. `patience` is how long
    // a lock another holder has is waited for: an editor opening a file waits a moment, since a
    // program that only checks whether the file is locked holds the lock for that long.
    static std::unique_ptr<FileLock>
    acquire(const std::filesystem::path& file,
            std::chrono::milliseconds patience = std::chrono::milliseconds(0));
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    const std::filesystem::path& file() const { return file_; }

    // The lock file that guards `file` (links followed).
    static std::filesystem::path lockPathFor(const std::filesystem::path& file);

private:
    FileLock(std::filesystem::path file, std::unique_ptr<detail::HeldLockFile> held, int fd);
    std::filesystem::path file_;
    std::unique_ptr<detail::HeldLockFile> held_;
    int fileFd_ = -1; // a lock on the file itself, where its folder takes no lock file
};

} // namespace platform
