#include "platform/atomic_file.h"

#include "file_locking.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

struct FaultState {
    AtomicWriteStep step = AtomicWriteStep::None;
    int skip = 0;
    int fired = 0;
};
FaultState faultState;

// True when the seam makes this pass through `step` fail; errno is set as the real failure would.
bool injectedFault(AtomicWriteStep step) {
    if (faultState.step != step)
        return false;
    if (faultState.skip > 0) {
        --faultState.skip;
        return false;
    }
    ++faultState.fired;
    errno = step == AtomicWriteStep::Rename ? EROFS : step == AtomicWriteStep::SyncFolder ? EIO : ENOSPC;
    return true;
}

std::string systemError(const std::string& what, const fs::path& file) {
    return what + " " + file.string() + ": " + std::strerror(errno);
}

// Staging files are named ".<name>.XXXXXX.saving"; the name part is cut so that the whole
// stays within the file-name limit of common file systems.
constexpr size_t stagingNameLimit = 200;
constexpr std::string_view stagingSuffix = ".saving";
constexpr size_t stagingRandomLength = 6;

std::string stagingPrefix(const fs::path& target) {
    std::string name = target.filename().string();
    if (name.size() > stagingNameLimit)
        name.resize(stagingNameLimit);
    return "." + name + ".";
}

bool isStagingNameOf(std::string_view entry, std::string_view prefix) {
    if (entry.size() != prefix.size() + stagingRandomLength + stagingSuffix.size() ||
        entry.substr(0, prefix.size()) != prefix ||
        entry.substr(entry.size() - stagingSuffix.size()) != stagingSuffix)
        return false;
    for (char c : entry.substr(prefix.size(), stagingRandomLength))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::string randomStagingPart() {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[stagingRandomLength] = {};
    if (::getentropy(bytes, sizeof bytes) != 0) {
        // Without the system's entropy the name is still unique thanks to O_EXCL; it is only
        // predictable.
        static unsigned counter = 0;
        unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
        for (auto& b : bytes) {
            seed = seed * 1103515245u + 12345u;
            b = static_cast<unsigned char>(seed >> 16);
        }
    }
    std::string part;
    for (unsigned char b : bytes)
        part += alphabet[b % (sizeof alphabet - 1)];
    return part;
}

fs::path folderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Whether `path` still names the file open on `fd` (a cleaner may have removed it before the
// lock was taken).
bool stillNamed(int fd, const fs::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool syncFolder(const fs::path& folder) {
    if (injectedFault(AtomicWriteStep::SyncFolder))
        return false;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int rc = ::fsync(fd);
    int saved = errno;
    ::close(fd);
    errno = saved;
    // Some file systems cannot sync a folder at all; that is no failure of the save.
    return rc == 0 || saved == EINVAL || saved == EROFS;
}

} // namespace

AtomicWriteFault::AtomicWriteFault(AtomicWriteStep step, int skip) {
    faultState = FaultState{step, skip, 0};
}
AtomicWriteFault::~AtomicWriteFault() {
    faultState = FaultState{};
}
int AtomicWriteFault::fired() const {
    return faultState.fired;
}

fs::path resolveSaveTarget(const fs::path& path, std::string* error) {
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::error_code ec;
        fs::path next = fs::read_symlink(current, ec);
        if (ec)
            return current;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    if (error)
        *error = "cannot save " + path.string() + ": too many levels of symbolic links";
    return {};
}

std::string saveRefusal(const fs::path& target) {
    struct stat st {};
    // A link that is itself to be replaced (SaveThroughLinks::ReplaceLink) is no read-only file.
    if (::lstat(target.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return "cannot replace " + target.string() + ": it is a folder";
    if (!S_ISREG(st.st_mode))
        return "cannot replace " + target.string() + ": it is not a plain file";
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return "cannot replace " + target.string() + ": the file is read-only";
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return systemError("cannot replace", target);
    return {};
}

int removeStaleStagingFiles(const fs::path& target) {
    const fs::path folder = folderOf(target);
    const std::string prefix = stagingPrefix(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isStagingNameOf(entry->d_name, prefix))
            continue;
        const fs::path candidate = folder / entry->d_name;
        int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        // A staging file that a live save holds is locked; one that nobody holds is a leftover.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && detail::tryLockExclusive(fd) &&
            stillNamed(fd, candidate) && ::unlink(candidate.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

std::unique_ptr<StagingFile> StagingFile::create(const fs::path& requested, std::string& error,
                                                 SaveThroughLinks links) {
    const fs::path target =
        links == SaveThroughLinks::FollowToFile ? resolveSaveTarget(requested, &error) : requested;
    if (target.empty())
        return nullptr;
    if (std::string refusal = saveRefusal(target); !refusal.empty()) {
        error = refusal;
        return nullptr;
    }
    const fs::path folder = folderOf(target);
    if (injectedFault(AtomicWriteStep::Create)) {
        error = systemError("cannot create a staging file in", folder);
        return nullptr;
    }
    removeStaleStagingFiles(target);

    // A new file gets the default mode (the kernel applies the umask); the staging copy of an
    // existing file stays private until it takes that file's mode when it is committed.
    struct stat old {};
    const mode_t createMode = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? 0600 : 0666;
    const std::string prefix = stagingPrefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path path = folder / (prefix + randomStagingPart() + std::string(stagingSuffix));
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error = systemError("cannot create a staging file in", folder);
            return nullptr;
        }
        // The lock marks the file as live; a cleaner that got in between creation and locking
        // has removed it, and another name is tried.
        if (detail::lockExclusiveWaiting(fd, std::chrono::seconds(5)) && stillNamed(fd, path))
            return std::unique_ptr<StagingFile>(new StagingFile(std::move(path), target, fd));
        ::close(fd);
    }
    errno = EEXIST;
    error = systemError("cannot create a staging file in", folder);
    return nullptr;
}

StagingFile::~StagingFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_)
        ::unlink(path_.c_str());
}

bool StagingFile::commit(std::string& error) {
    if (committed_)
        return true;
    if (fd_ < 0) {
        error = "cannot commit " + path_.string() + ": it is closed";
        return false;
    }
    struct stat old {};
    if (::lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // Ownership first: a change of owner may clear the set-id bits that the mode restores.
        // Only a privileged saver can give the file back to another owner; otherwise the file
        // becomes the saver's, as any new file would.
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
            // Not a failure of the save.
        }
        if (::fchmod(fd_, old.st_mode & 07777) != 0) {
            error = systemError("cannot set the mode of", path_);
            return false;
        }
    }
    if (injectedFault(AtomicWriteStep::Flush) || ::fsync(fd_) != 0) {
        error = systemError("cannot flush", path_);
        return false;
    }
    // The target may have been made read-only while the content was written.
    if (std::string refusal = saveRefusal(target_); !refusal.empty()) {
        error = refusal;
        return false;
    }
    if (injectedFault(AtomicWriteStep::Rename) || ::rename(path_.c_str(), target_.c_str()) != 0) {
        error = systemError("cannot replace", target_);
        return false;
    }
    committed_ = true;
    int fd = fd_;
    fd_ = -1;
    ::close(fd);
    if (!syncFolder(folderOf(target_))) {
        error = systemError("saved, but cannot sync the folder of", target_);
        return false;
    }
    return true;
}

AtomicFileWriter::AtomicFileWriter(fs::path target, SaveThroughLinks links) {
    staging_ = StagingFile::create(target, error_, links);
    if (staging_)
        temp_ = staging_->path();
    else if (error_.empty())
        error_ = "cannot save " + target.string();
}

AtomicFileWriter::~AtomicFileWriter() = default;

bool AtomicFileWriter::ok() const {
    return staging_ && !staging_->committed() && error_.empty();
}

bool AtomicFileWriter::write(std::string_view bytes) {
    if (!ok())
        return false;
    while (!bytes.empty()) {
        ssize_t n = injectedFault(AtomicWriteStep::Write)
                        ? -1
                        : ::write(staging_->descriptor(), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_ = systemError("cannot write", temp_);
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (!ok())
        return false;
    return staging_->commit(error_);
}

bool writeFileAtomically(const fs::path& target, std::string_view bytes, std::string* error) {
    AtomicFileWriter writer(target);
    bool done = writer.write(bytes) && writer.commit();
    if (!done && error)
        *error = writer.error();
    return done;
}

} // namespace platform
