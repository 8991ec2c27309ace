#include "capture/zfile.h"

#include "capture/error_reporter.h"
#include "capture/file_errors.h"
#include "capture/zfile_cache.h"

#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace capture {

namespace {

bool hasAny(const char* mode, const char* chars) {
    return std::strpbrk(mode, chars) != nullptr;
}

void keepMode(char (&dest)[4], const char* mode) {
    std::strncpy(dest, mode ? mode : "", 3);
    dest[3] = '\0';
}

bool existsNative(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

// A device, a pipe or a socket is written in place: there is no file to replace atomically.
bool isSpecialFile(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// The runtime library's stream, opened close-on-exec so that programs the schematic program
// starts do not inherit its files.
FILE* openCloseOnExec(const fs::path& file, const char* mode) {
    char withFlag[8];
    std::snprintf(withFlag, sizeof withFlag, "%.3se", mode);
    return std::fopen(file.c_str(), withFlag);
}

} // namespace

std::string fileNameOf(const std::string& pathText) {
    size_t at = pathText.find_last_of("\\/");
    return at == std::string::npos ? pathText : pathText.substr(at + 1);
}

// Closes an open stream, keeping its offset for a readable mode; the object becomes closed.
// False when closing the stream failed.
bool zfile::closeKeepingOffset() {
    if (state_ != zfileState::open || !fp_)
        return true;
    savedOffset_ = readable() ? ftello(fp_) : 0;
    if (savedOffset_ < 0)
        savedOffset_ = 0;
    bool ok = std::fclose(fp_) == 0;
    if (!ok)
        writeFailed_ = true;
    fp_ = nullptr;
    --zfileCache::instance()->openCount;
    state_ = zfileState::closed;
    return ok;
}

// Brings the stream back (see zfileCache::ensureOpen); false when there is none to work on,
// which is also the answer of a detached object.
bool zfile::ready() {
    return zfileCache::instance()->ensureOpen(this, 0) == 0 && fp_ != nullptr;
}

bool zfile::readable() const {
    return hasAny(mode_, "r+");
}
bool zfile::writable() const {
    return hasAny(mode_, "+wa");
}

zfile::zfile(const zpath& p, const char* m, int* error) : path_(p) {
    construct(m, error);
}

zfile::zfile(const std::string& p, const char* m, int* error) {
    path_.constructFromString(p);
    construct(m, error);
}

void zfile::construct(const char* requested, int* error) {
    if (error)
        *error = 0;
    zfileCache* cache = zfileCache::instance();
    int check = 0;
    if (!requested || path_.checkNameForVolume(&check) != 1) {
        state_ = zfileState::failed;
        shareKind_ = zfileShare::openFailed;
        if (error)
            *error = fileErr::noDirectory;
        keepMode(mode_, requested);
        return;
    }
    // Older holders of the same path are closed (keeping their offsets) and become readers.
    bool shared = false;
    for (list2pNode* n = cache->objects.head; n; n = n->next) {
        auto* other = static_cast<zfile*>(n->item);
        if (other->state_ == zfileState::detached || other->path_.compareTo(path_.fullPath()) != 0)
            continue;
        other->closeKeepingOffset();
        other->shareKind_ = zfileShare::shared;
        shared = true;
    }
    const char* useMode = requested;
    if (shared) {
        shareKind_ = zfileShare::shared;
        useMode = std::strchr(requested, 'b') ? "rb" : "rt";
    }
    if (cache->openCount >= zfileCache::maxOpen)
        cache->closeLeastRecent();
    bool existed = existsNative(path_.existingNativePath());
    keepMode(mode_, useMode);
    fp_ = openStream(useMode, true);
    if (fp_) {
        state_ = zfileState::open;
        ++cache->openCount;
        ownsEmptyFile_ = std::strchr(useMode, 'w') != nullptr || (!existed && hasAny(useMode, "wa"));
    } else {
        state_ = zfileState::failed;
        shareKind_ = zfileShare::openFailed;
    }
    cache->add(this);
}

// Opens the stream for a mode. A truncating open writes to a staging file instead, new files
// included, so the file itself is replaced only when the save is complete. A read-only file
// refuses the truncating open, as opening it for writing would.
FILE* zfile::openStream(const char* useMode, bool truncating) {
    if (hasStaging())
        return openCloseOnExec(staging_->path(), useMode);
    fs::path target = path_.existingNativePath();
    if (truncating && std::strchr(useMode, 'w') && !isSpecialFile(target)) {
        staging_ = platform::StagingFile::create(target, commitError_);
        if (!hasStaging())
            return nullptr;
        FILE* stream = openCloseOnExec(staging_->path(), useMode);
        if (!stream)
            dropStaging();
        return stream;
    }
    return openCloseOnExec(target, useMode);
}

void zfile::dropStaging() {
    staging_.reset();
}

// Renames the staging file over the file (the stream on it must be closed). On failure the
// old file stays and the staging file is removed.
int zfile::commitStaging() {
    if (!hasStaging())
        return 0;
    std::unique_ptr<platform::StagingFile> staging = std::move(staging_);
    if (writeFailed_) {
        commitError_ = "a write to the staging file failed";
        return fileErr::diskFull;
    }
    commitError_.clear();
    return staging->commit(commitError_) ? 0 : fileErr::diskFull;
}

// A commit that nobody receives a code for (the object is destroyed or detached) is shown
// through the error reporter, with the file and the reason.
void zfile::reportLostCommit(const char* when) {
    std::string extra = "\n" + std::string(pathText()) + " (" + when + "): " + commitError_;
    errorReporter::showError(fileErr::diskFull, 0, extra.c_str());
}

void zfile::discardChanges() {
    if (!hasStaging())
        return;
    if (state_ == zfileState::open && fp_) {
        std::fclose(fp_);
        fp_ = nullptr;
        --zfileCache::instance()->openCount;
        state_ = zfileState::closed;
    }
    dropStaging();
    savedOffset_ = 0;
}

zfile::~zfile() {
    zfileCache* cache = zfileCache::instance();
    cache->remove(this);
    zfileState wasState = state_;
    if (fp_) {
        if (state_ == zfileState::open)
            --cache->openCount;
        if (std::fflush(fp_) != 0)
            writeFailed_ = true;
        if (std::fclose(fp_) != 0)
            writeFailed_ = true;
        fp_ = nullptr;
    }
    if (shareKind_ == zfileShare::shared) {
        zfile* last = nullptr;
        int others = 0;
        for (list2pNode* n = cache->objects.head; n; n = n->next) {
            auto* other = static_cast<zfile*>(n->item);
            if (other->state_ != zfileState::detached && other->shareKind_ == zfileShare::shared &&
                other->path_.compareTo(path_.fullPath()) == 0) {
                ++others;
                last = other;
            }
        }
        if (others == 1) {
            last->shareKind_ = zfileShare::sole;
            if (last->state_ == zfileState::failed)
                last->state_ = zfileState::closed;
        }
    }
    if (commitStaging() != 0)
        reportLostCommit("when the file was let go");
    // Only a file this object created or emptied is removed when it stayed empty: a file the
    // caller merely read is never deleted.
    if ((wasState == zfileState::open || wasState == zfileState::closed) && ownsEmptyFile_ &&
        path_.isRegularFile() && path_.fileSize() == 0)
        path_.removeFile();
}

int zfile::seek(int64_t offset, int origin) {
    if (!ready())
        return fileErr::cannotReopen;
    if (!readable())
        return fileErr::readMode;
    return fseeko(fp_, offset, origin) == 0 ? 0 : fileErr::seekFailed;
}

int zfile::tell(int64_t* offset) {
    if (!ready())
        return fileErr::cannotReopen;
    if (!readable())
        return fileErr::readMode;
    int64_t at = ftello(fp_);
    if (at < 0)
        return fileErr::tellFailed;
    if (offset)
        *offset = at;
    return 0;
}

int zfile::read(void* buffer, size_t itemSize, size_t itemCount, size_t* readCount) {
    if (readCount)
        *readCount = 0;
    if (!ready())
        return fileErr::cannotReopen;
    if (!readable())
        return fileErr::readMode;
    size_t n = std::fread(buffer, itemSize, itemCount, fp_);
    if (readCount)
        *readCount = n;
    return 0;
}

int zfile::write(const void* data, size_t itemSize, size_t itemCount) {
    if (!ready())
        return fileErr::cannotReopen;
    if (shareKind_ == zfileShare::shared || !writable())
        return fileErr::writeMode;
    if (std::fwrite(data, itemSize, itemCount, fp_) < itemCount) {
        writeFailed_ = true;
        return fileErr::diskFull;
    }
    return 0;
}

int zfile::vprintf(const char* format, va_list args) {
    if (!ready())
        return fileErr::cannotReopen;
    if (shareKind_ == zfileShare::shared || !writable())
        return fileErr::writeMode;
    if (std::vfprintf(fp_, format, args) < 0) {
        writeFailed_ = true;
        return fileErr::diskFull;
    }
    return 0;
}

int zfile::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int r = vprintf(format, args);
    va_end(args);
    return r;
}

char* zfile::getLine(char* buffer, int size, int* error, int raw) {
    int dummy = 0;
    int* err = error ? error : &dummy;
    if (!buffer || size < 2) {
        *err = 0;
        return nullptr;
    }
    for (;;) {
        *err = 0;
        if (!ready()) {
            *err = fileErr::cannotReopen;
            return nullptr;
        }
        if (!readable()) {
            *err = fileErr::readMode;
            return nullptr;
        }
        if (!std::fgets(buffer, size, fp_))
            return nullptr;
        if (raw)
            return buffer;
        // A line longer than the buffer is cut: the rest of it is read and dropped, so it
        // never comes back as a line of its own.
        size_t len = std::strlen(buffer);
        if (len > 0 && buffer[len - 1] != '\n') {
            int c;
            bool cut = false;
            while ((c = std::fgetc(fp_)) != EOF && c != '\n')
                cut = cut || c != '\r';
            if (cut) {
                ++linesCut_;
                lastCutLine_.assign(buffer, len);
            }
        }
        unsigned char first = static_cast<unsigned char>(buffer[0]);
        if (first == '#' || first == 0x1A || first == '\n')
            continue;
        if (char* cr = std::strchr(buffer, '\r'))
            *cr = '\0';
        if (char* lf = std::strchr(buffer, '\n'))
            *lf = '\0';
        if (!buffer[0])
            continue;
        return buffer;
    }
}

int zfile::getChar() {
    if (!ready())
        return fileErr::cannotReopen;
    if (!readable())
        return fileErr::readMode;
    return std::fgetc(fp_);
}

int zfile::close() {
    int result = closeKeepingOffset() ? 0 : fileErr::diskFull;
    if (hasStaging() && state_ == zfileState::closed) {
        int committed = commitStaging();
        if (committed && !result)
            result = committed;
        writeFailed_ = false;
    }
    return result;
}

int zfile::flush() {
    if (state_ != zfileState::open || !fp_)
        return 0;
    if (std::fflush(fp_) != 0) {
        writeFailed_ = true;
        return fileErr::diskFull;
    }
    return 0;
}

// A failed object that no other object shares becomes closed, its stream (if it kept one)
// given back; answers false when another object holds the path_.
bool recoverFailedObject(zfile* f, zfileCache* cache) {
    if (cache->findOtherOpen(f->path_, f))
        return false;
    if (f->fp_) {
        std::fclose(f->fp_);
        f->fp_ = nullptr;
        --cache->openCount;
        f->state_ = zfileState::closed;
    }
    return true;
}

int zfile::truncate() {
    zfileCache* cache = zfileCache::instance();
    if (shareKind_ == zfileShare::shared || !hasAny(mode_, "wa+"))
        return fileErr::previousError;
    if (state_ == zfileState::failed && !recoverFailedObject(this, cache))
        return fileErr::previousError;
    if (cache->ensureOpen(this, 1) != 0)
        return fileErr::cannotReopen;
    std::fclose(fp_);
    fp_ = nullptr;
    // The file is emptied through a fresh staging file, like any truncating open; what was
    // staged before is thrown away.
    dropStaging();
    fs::path target = path_.existingNativePath();
    if (isSpecialFile(target)) {
        fp_ = openCloseOnExec(target, mode_);
    } else {
        staging_ = platform::StagingFile::create(target, commitError_);
        if (hasStaging()) {
            fp_ = openCloseOnExec(staging_->path(), mode_);
            if (!fp_)
                dropStaging();
        }
    }
    if (!fp_) {
        --cache->openCount;
        state_ = zfileState::failed;
        return fileErr::previousError;
    }
    ownsEmptyFile_ = true;
    savedOffset_ = 0;
    return 0;
}

int zfile::setMode(const char* newMode) {
    zfileCache* cache = zfileCache::instance();
    if (!newMode || shareKind_ == zfileShare::shared)
        return fileErr::previousError;
    if (std::strncmp(mode_, newMode, 3) == 0)
        return cache->ensureOpen(this, 0) == 0 ? 0 : fileErr::cannotReopen;
    if (state_ == zfileState::failed && !recoverFailedObject(this, cache))
        return fileErr::previousError;
    if (state_ == zfileState::open && fp_) {
        std::fflush(fp_);
        if (std::fclose(fp_) != 0)
            writeFailed_ = true;
        fp_ = nullptr;
        --cache->openCount;
        state_ = zfileState::closed;
    }
    // What was written under the old mode becomes the file before it is reopened.
    if (commitStaging() != 0) {
        writeFailed_ = false;
        state_ = zfileState::failed;
        return fileErr::cannotReopen;
    }
    keepMode(mode_, newMode);
    savedOffset_ = 0;
    if (std::strchr(mode_, 'w'))
        ownsEmptyFile_ = true;
    return cache->ensureOpen(this, 1) == 0 ? 0 : fileErr::cannotReopen;
}

int zfile::detach() {
    zfileCache* cache = zfileCache::instance();
    cache->remove(this);
    if (fp_) {
        if (state_ == zfileState::open)
            --cache->openCount;
        std::fflush(fp_);
        if (std::fclose(fp_) != 0)
            writeFailed_ = true;
        fp_ = nullptr;
    }
    for (list2pNode* n = cache->objects.head; n; n = n->next) {
        auto* other = static_cast<zfile*>(n->item);
        if (other->state_ != zfileState::detached && other->shareKind_ == zfileShare::shared &&
            other->path_.compareTo(path_.fullPath()) == 0) {
            other->shareKind_ = zfileShare::sole;
            if (other->state_ == zfileState::failed)
                other->state_ = zfileState::closed;
        }
    }
    if (commitStaging() != 0)
        reportLostCommit("when the file was detached");
    shareKind_ = zfileShare::sole;
    state_ = zfileState::detached;
    return 0;
}

int zfile::copyFrom(zfile* source, int64_t count) {
    if (!source)
        return fileErr::backupBadFile;
    if (count == 0) {
        int r = source->seek(0, SEEK_END);
        if (r)
            return r;
        int64_t size = 0;
        r = source->tell(&size);
        if (r)
            return r;
        r = source->seek(0, SEEK_SET);
        if (r)
            return r;
        count = size + 1;
    }
    char block[2048];
    while (count > 0) {
        if (!source->ready())
            return fileErr::cannotReopen;
        if (!source->readable())
            return fileErr::readMode;
        size_t got = std::fread(block, 1, sizeof block, source->fp_);
        if (got == 0)
            return 0;
        if (!ready())
            return fileErr::cannotReopen;
        if (shareKind_ == zfileShare::shared || !writable())
            return fileErr::writeMode;
        size_t put = static_cast<int64_t>(got) < count ? got : static_cast<size_t>(count);
        if (std::fwrite(block, 1, put, fp_) < put) {
            writeFailed_ = true;
            return fileErr::diskFull;
        }
        count -= static_cast<int64_t>(got);
    }
    return 0;
}

namespace {

bool usableFolder(const zpath& folder) {
    if (folder.isDirectory())
        return folder.isReadOnly() != 1;
    if (folder.exists())
        return false;
    return folder.makeDirectory() == 0;
}

} // namespace

int zfile::backupTo(const std::string& folder) {
    zpath p;
    if (!folder.empty())
        p.constructFromString(folder);
    return backupTo(p);
}

int zfile::backupTo(const zpath& folder) {
    if (state_ == zfileState::failed)
        return 1;
    zpath chosen;
    if (folder.isNotEmpty() && usableFolder(folder)) {
        chosen = folder;
    } else {
        // The fallback is a BACKUP folder beside the file, whatever the current folder is.
        std::string beside = path_.directory();
        if (beside.empty()) {
            std::error_code ec;
            fs::path cwd = fs::current_path(ec);
            if (ec)
                return 1;
            beside = platform::toStoredPath(cwd);
        }
        if (beside.back() != '\\' && beside.back() != '/')
            beside += '\\';
        zpath fallback;
        fallback.constructNormalized(beside + "BACKUP");
        if (!usableFolder(fallback))
            return 1;
        chosen = fallback;
        // Nobody is asked about the fallback; the log says where the backup went.
        // The log names the folders as this system spells them, not in the stored form.
        std::string notice = folder.isNotEmpty() ? folder.nativePath().string() + ". " : std::string();
        platform::logLine(notice + "Saving to " + fallback.nativePath().string());
    }
    // The folder as it is spelt on the disk: a "backup" folder serves for "BACKUP".
    zpath backup = path_.inDirectory(chosen.onDisk());
    if (backup.equals(path_))
        return fileErr::cannotOpen;

    zfileCache* cache = zfileCache::instance();
    closeKeepingOffset();
    while (cache->openCount >= 4 && cache->closeLeastRecent() == 0) {
    }

    // The source is only read, so a read-only file can be backed up too.
    FILE* in = openCloseOnExec(path_.existingNativePath(), "rb");
    if (!in)
        return fileErr::cannotOpen;
    time_t accessed = path_.accessTime();
    time_t modified = path_.modifiedTime();
    // An older backup is replaced atomically, so a failed copy leaves it as it was.
    platform::AtomicFileWriter out(backup.nativePath());
    if (!out.ok()) {
        std::fclose(in);
        return fileErr::cannotOpen;
    }
    char block[2048];
    int result = 0;
    for (;;) {
        size_t n = std::fread(block, 1, sizeof block, in);
        if (n == 0)
            break;
        errno = 0;
        if (!out.write(std::string_view(block, n))) {
            result = errno == EACCES  ? fileErr::backupDenied
                     : errno == EBADF ? fileErr::backupBadFile
                                      : fileErr::backupWrite;
            break;
        }
    }
    std::fclose(in);
    if (result)
        return result;
    if (!out.commit())
        return fileErr::diskFull;
    if (accessed)
        backup.setAccessTime(accessed);
    if (modified)
        backup.setModifiedTime(modified);
    cache->ensureOpen(this, 0);
    return 0;
}

uint32_t zfile::checksumFrom(int64_t start) {
    if (seek(start, SEEK_SET) != 0)
        return 0;
    uint32_t c = 0xFFFFFFFFu;
    unsigned char block[1024];
    for (;;) {
        size_t got = 0;
        if (read(block, 1, sizeof block, &got) != 0 || got == 0)
            break;
        c = checksumBytes(block, got, c);
    }
    return c;
}

uint32_t checksumBytes(const void* data, size_t size, uint32_t running) {
    uint32_t c = running;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        c ^= bytes[i];
        if (c & 1) {
            c >>= 1;
            for (int k = 0; k < 8; ++k) {
                c >>= 1;
                if (c & 1)
                    c ^= 0xEDB88320u;
            }
        } else {
            c >>= 1;
        }
    }
    return c;
}

int zfile::samePath(const zpath& other) const {
    return path_.compareTo(other.fullPath()) == 0 ? 1 : 0;
}

int zfile::samePath(const std::string& other) const {
    return path_.compareTo(other) == 0 ? 1 : 0;
}

} // namespace capture
