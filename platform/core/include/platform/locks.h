#pragma once
// Named mutexes and the deny-write lock on an open design, as advisory file locks.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A mutex known by name to every process of the user: a lock file under the runtime folder.
// It is held from creation until destruction.
class NamedMutex {
public:
    // Creates and holds the mutex. alreadyExists() tells whether another holder had it.
    explicit NamedMutex(std::string_view name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool held() const { return held_; }
    bool alreadyExists() const { return !held_; }

    // True while some holder (in any process) has the mutex.
    static bool exists(std::string_view name);
    static std::filesystem::path lockPath(std::string_view name);

private:
    int fd_ = -1;
    bool held_ = false;
};

// The deny-write lock an editor keeps on a file it has open: others may read it, but a
// second editor asking for the lock is refused until it is released.
class FileLock {
public:
    static std::unique_ptr<FileLock> acquire(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    const std::filesystem::path& file() const { return file_; }

private:
    FileLock(std::filesystem::path file, int fd) : file_(std::move(file)), fd_(fd) {}
    std::filesystem::path file_;
    int fd_;
};

} // namespace platform
