#include "capture/zfile.h"

#include "capture/file_errors.h"
#include "capture/zfile_cache.h"

#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/temp_file.h"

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

bool regularNonEmpty(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// A new, empty, exclusively created staging file next to the target (in the temporary
// folder when the target's folder takes no new files); empty when none can be made.
std::string newStagingFile(const fs::path& target) {
    fs::path folder = target.parent_path();
    auto temp = platform::createTempFile(folder.empty() ? fs::path(".") : folder,
                                         "." + target.filename().string() + ".", ".saving");
    if (!temp)
        temp =
            platform::createTempFile(platform::tempDirectory(), target.filename().string() + ".", ".saving");
    return temp ? temp->path.string() : std::string();
}

bool existsNative(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

} // namespace

std::string fileNameOf(const std::string& pathText) {
    size_t at = pathText.find_last_of("\\/");
    return at == std::string::npos ? pathText : pathText.substr(at + 1);
}

// Closes an open stream, keeping its offset for a readable mode; the object becomes closed.
// False when closing the stream failed.
bool zfile::closeKeepingOffset() {
    if (state != 0 || !fp)
        return true;
    savedOffset = readable() ? ftello(fp) : 0;
    if (savedOffset < 0)
        savedOffset = 0;
    bool ok = std::fclose(fp) == 0;
    if (!ok)
        writeFailed_ = true;
    fp = nullptr;
    --zfileCache::instance()->openCount;
    state = 1;
    return ok;
}

// Brings the stream back (see zfileCache::ensureOpen); false when there is none to work on,
// which is also the answer of a detached object.
bool zfile::ready() {
    return zfileCache::instance()->ensureOpen(this, 0) == 0 && fp != nullptr;
}

bool zfile::readable() const {
    return hasAny(mode, "r+");
}
bool zfile::writable() const {
    return hasAny(mode, "+wa");
}

zfile::zfile(const zpath& p, const char* m, int* error) : path(p) {
    construct(m, error);
}

zfile::zfile(const std::string& p, const char* m, int* error) {
    path.constructFromString(p);
    construct(m, error);
}

void zfile::construct(const char* requested, int* error) {
    if (error)
        *error = 0;
    zfileCache* cache = zfileCache::instance();
    int check = 0;
    if (!requested || path.checkNameForVolume(&check) != 1) {
        state = 2;
        shareKind = 1;
        if (error)
            *error = fileErr::noDirectory;
        keepMode(mode, requested);
        return;
    }
    // Older holders of the same path are closed (keeping their offsets) and become readers.
    bool shared = false;
    for (list2pNode* n = cache->objects.head; n; n = n->next) {
        auto* other = static_cast<zfile*>(n->item);
        if (other->state == 3 || other->path.compareTo(path.fullPath()) != 0)
            continue;
        other->closeKeepingOffset();
        other->shareKind = 2;
        shared = true;
    }
    const char* useMode = requested;
    if (shared) {
        shareKind = 2;
        useMode = std::strchr(requested, 'b') ? "rb" : "rt";
    }
    if (cache->openCount >= zfileCache::maxOpen)
        cache->closeLeastRecent();
    bool existed = existsNative(path.existingNativePath());
    keepMode(mode, useMode);
    fp = openStream(useMode, true);
    if (fp) {
        state = 0;
        ++cache->openCount;
        ownsEmptyFile_ = std::strchr(useMode, 'w') != nullptr || (!existed && hasAny(useMode, "wa"));
    } else {
        state = 2;
        shareKind = 1;
    }
    cache->add(this);
}

// Opens the stream for a mode. A truncating open of a file that has content writes to a
// staging copy instead, so the file itself is replaced only when the save is complete.
FILE* zfile::openStream(const char* useMode, bool truncating) {
    if (hasStaging())
        return std::fopen(staging_.c_str(), useMode);
    fs::path target = path.existingNativePath();
    if (truncating && std::strchr(useMode, 'w') && regularNonEmpty(target)) {
        staging_ = newStagingFile(target);
        if (!hasStaging())
            return nullptr;
        FILE* stream = std::fopen(staging_.c_str(), useMode);
        if (!stream)
            dropStaging();
        return stream;
    }
    return std::fopen(target.c_str(), useMode);
}

void zfile::dropStaging() {
    if (hasStaging())
        ::unlink(staging_.c_str());
    staging_.clear();
}

// Replaces the file with the staged content through the one atomic-replace routine; the
// stream on the staging copy must be closed.
int zfile::commitStaging() {
    if (!hasStaging())
        return 0;
    if (writeFailed_) {
        dropStaging();
        return fileErr::diskFull;
    }
    FILE* in = std::fopen(staging_.c_str(), "rb");
    if (!in) {
        dropStaging();
        return fileErr::diskFull;
    }
    // A file reached through a symbolic link is replaced where it lies; the link stays.
    std::error_code ec;
    fs::path target = path.existingNativePath();
    if (fs::is_symlink(target, ec)) {
        fs::path real = fs::canonical(target, ec);
        if (!ec)
            target = real;
    }
    platform::AtomicFileWriter writer(target);
    char block[65536];
    bool ok = writer.ok();
    while (ok) {
        size_t n = std::fread(block, 1, sizeof block, in);
        if (n == 0) {
            ok = !std::ferror(in);
            break;
        }
        ok = writer.write(std::string_view(block, n));
    }
    std::fclose(in);
    ok = ok && writer.commit();
    dropStaging();
    return ok ? 0 : fileErr::diskFull;
}

void zfile::discardChanges() {
    if (!hasStaging())
        return;
    if (state == 0 && fp) {
        std::fclose(fp);
        fp = nullptr;
        --zfileCache::instance()->openCount;
        state = 1;
    }
    dropStaging();
    savedOffset = 0;
}

zfile::~zfile() {
    zfileCache* cache = zfileCache::instance();
    cache->remove(this);
    int wasState = state;
    if (fp) {
        if (state == 0)
            --cache->openCount;
        if (std::fflush(fp) != 0)
            writeFailed_ = true;
        if (std::fclose(fp) != 0)
            writeFailed_ = true;
        fp = nullptr;
    }
    if (shareKind == 2) {
        zfile* last = nullptr;
        int others = 0;
        for (list2pNode* n = cache->objects.head; n; n = n->next) {
            auto* other = static_cast<zfile*>(n->item);
            if (other->state != 3 && other->shareKind == 2 && other->path.compareTo(path.fullPath()) == 0) {
                ++others;
                last = other;
            }
        }
        if (others == 1) {
            last->shareKind = 0;
            if (last->state == 2)
                last->state = 1;
        }
    }
    commitStaging();
    // Only a file this object created or emptied is removed when it stayed empty: a file the
    // caller merely read is never deleted.
    if ((wasState == 0 || wasState == 1) && ownsEmptyFile_ && path.isRegularFile() && path.fileSize() == 0)
        path.removeFile();
}

int zfile::seek(int64_t offset, int origin) {
    if (!ready())
        return fileErr::cannotReopen;
    if (!readable())
        return fileErr::readMode;
    return fseeko(fp, offset, origin) == 0 ? 0 : fileErr::seekFailed;
}

int zfile::tell(int64_t* offset) {
    if (!ready())
        return fileErr::cannotReopen;
    if (!readable())
        return fileErr::readMode;
    int64_t at = ftello(fp);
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
    size_t n = std::fread(buffer, itemSize, itemCount, fp);
    if (readCount)
        *readCount = n;
    return 0;
}

int zfile::write(const void* data, size_t itemSize, size_t itemCount) {
    if (!ready())
        return fileErr::cannotReopen;
    if (shareKind == 2 || !writable())
        return fileErr::writeMode;
    if (std::fwrite(data, itemSize, itemCount, fp) < itemCount) {
        writeFailed_ = true;
        return fileErr::diskFull;
    }
    return 0;
}

int zfile::vprintf(const char* format, va_list args) {
    if (!ready())
        return fileErr::cannotReopen;
    if (shareKind == 2 || !writable())
        return fileErr::writeMode;
    if (std::vfprintf(fp, format, args) < 0) {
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
        if (!std::fgets(buffer, size, fp))
            return nullptr;
        if (raw)
            return buffer;
        // A line longer than the buffer is cut: the rest of it is read and dropped, so it
        // never comes back as a line of its own.
        size_t len = std::strlen(buffer);
        if (len > 0 && buffer[len - 1] != '\n') {
            int c;
            while ((c = std::fgetc(fp)) != EOF && c != '\n') {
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
    return std::fgetc(fp);
}

int zfile::close() {
    int result = closeKeepingOffset() ? 0 : fileErr::diskFull;
    if (hasStaging() && state == 1) {
        int committed = commitStaging();
        if (committed && !result)
            result = committed;
        writeFailed_ = false;
    }
    return result;
}

int zfile::flush() {
    if (state != 0 || !fp)
        return 0;
    if (std::fflush(fp) != 0) {
        writeFailed_ = true;
        return fileErr::diskFull;
    }
    return 0;
}

// A failed object that no other object shares becomes closed, its stream (if it kept one)
// given back; answers false when another object holds the path.
bool recoverFailedObject(zfile* f, zfileCache* cache) {
    if (cache->findOtherOpen(f->path, f))
        return false;
    if (f->fp) {
        std::fclose(f->fp);
        f->fp = nullptr;
        --cache->openCount;
        f->state = 1;
    }
    return true;
}

int zfile::truncate() {
    zfileCache* cache = zfileCache::instance();
    if (shareKind == 2 || !hasAny(mode, "wa+"))
        return fileErr::previousError;
    if (state == 2 && !recoverFailedObject(this, cache))
        return fileErr::previousError;
    if (cache->ensureOpen(this, 1) != 0)
        return fileErr::cannotReopen;
    std::fclose(fp);
    fp = nullptr;
    // A file with content is emptied through a fresh staging copy, like any truncating open;
    // what was staged before is thrown away.
    dropStaging();
    fs::path target = path.existingNativePath();
    if (regularNonEmpty(target)) {
        staging_ = newStagingFile(target);
    } else {
        path.removeFile();
        path.createEmpty();
    }
    fp = std::fopen(hasStaging() ? staging_.c_str() : target.c_str(), mode);
    if (!fp) {
        dropStaging();
        --cache->openCount;
        state = 2;
        return fileErr::previousError;
    }
    ownsEmptyFile_ = true;
    savedOffset = 0;
    return 0;
}

int zfile::setMode(const char* newMode) {
    zfileCache* cache = zfileCache::instance();
    if (!newMode || shareKind == 2)
        return fileErr::previousError;
    if (std::strncmp(mode, newMode, 3) == 0)
        return cache->ensureOpen(this, 0) == 0 ? 0 : fileErr::cannotReopen;
    if (state == 2 && !recoverFailedObject(this, cache))
        return fileErr::previousError;
    if (state == 0 && fp) {
        std::fflush(fp);
        if (std::fclose(fp) != 0)
            writeFailed_ = true;
        fp = nullptr;
        --cache->openCount;
        state = 1;
    }
    // What was written under the old mode becomes the file before it is reopened.
    if (commitStaging() != 0) {
        writeFailed_ = false;
        state = 2;
        return fileErr::cannotReopen;
    }
    keepMode(mode, newMode);
    savedOffset = 0;
    if (std::strchr(mode, 'w'))
        ownsEmptyFile_ = true;
    return cache->ensureOpen(this, 1) == 0 ? 0 : fileErr::cannotReopen;
}

int zfile::detach() {
    zfileCache* cache = zfileCache::instance();
    cache->remove(this);
    if (fp) {
        if (state == 0)
            --cache->openCount;
        std::fflush(fp);
        if (std::fclose(fp) != 0)
            writeFailed_ = true;
        fp = nullptr;
    }
    for (list2pNode* n = cache->objects.head; n; n = n->next) {
        auto* other = static_cast<zfile*>(n->item);
        if (other->state != 3 && other->shareKind == 2 && other->path.compareTo(path.fullPath()) == 0) {
            other->shareKind = 0;
            if (other->state == 2)
                other->state = 1;
        }
    }
    commitStaging();
    shareKind = 0;
    state = 3;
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
        size_t got = std::fread(block, 1, sizeof block, source->fp);
        if (got == 0)
            return 0;
        if (!ready())
            return fileErr::cannotReopen;
        if (shareKind == 2 || !writable())
            return fileErr::writeMode;
        size_t put = static_cast<int64_t>(got) < count ? got : static_cast<size_t>(count);
        if (std::fwrite(block, 1, put, fp) < put) {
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
    if (state == 2)
        return 1;
    zpath chosen;
    if (folder.isNotEmpty() && usableFolder(folder)) {
        chosen = folder;
    } else {
        std::error_code ec;
        fs::path cwd = fs::current_path(ec);
        if (ec)
            return 1;
        zpath fallback;
        fallback.constructNormalized(platform::toStoredPath(cwd) + "/BACKUP");
        if (!usableFolder(fallback))
            return 1;
        chosen = fallback;
        // Nobody is asked about the fallback; the log says where the backup went.
        std::string notice = folder.isNotEmpty() ? folder.fullPath() + ". " : std::string();
        platform::logLine(notice + "Saving to " + fallback.fullPath());
    }
    zpath backup = path.inDirectory(chosen);
    if (backup.equals(path))
        return fileErr::cannotOpen;

    zfileCache* cache = zfileCache::instance();
    closeKeepingOffset();
    while (cache->openCount >= 4 && cache->closeLeastRecent() == 0) {
    }

    // The source is only read, so a read-only file can be backed up too.
    FILE* in = std::fopen(path.existingNativePath().c_str(), "rb");
    if (!in)
        return fileErr::cannotOpen;
    time_t accessed = path.accessTime();
    time_t modified = path.modifiedTime();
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
        for (size_t i = 0; i < got; ++i) {
            c ^= block[i];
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
    }
    return c;
}

int zfile::samePath(const zpath& other) const {
    return path.compareTo(other.fullPath()) == 0 ? 1 : 0;
}

int zfile::samePath(const std::string& other) const {
    return path.compareTo(other) == 0 ? 1 : 0;
}

} // namespace capture
