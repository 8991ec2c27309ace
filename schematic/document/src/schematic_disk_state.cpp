// The design's file shared with other programs: the deny-write lock of a design open for
// editing, and the snapshot of the file as the design last read or wrote it. Page texts are
// read by their offsets in that file long after the header was read, so a file that another
// program replaced or rewrote in the meantime must be noticed before any offset is used.
#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/schematic.h"
#include "capture/zpath.h"

#include "platform/locks.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace capture {

namespace {

std::filesystem::path designNativePath(const schematic& sch) {
    zpath path;
    path.constructNormalized(sch.filePath);
    return path.existingNativePath();
}

// The file's bytes hashed with FNV-1a (64 bits); nullopt when it cannot be read.
std::optional<uint64_t> fileChecksum(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    uint64_t hash = 14695981039346656037ull;
    unsigned char block[64 * 1024];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0)
        for (size_t i = 0; i < got; ++i)
            hash = (hash ^ block[i]) * 1099511628211ull;
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return std::nullopt;
    return hash;
}

diskSnapshot snapshotOf(const std::filesystem::path& path, bool withChecksum) {
    diskSnapshot snap;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return snap;
    snap.known = true;
    snap.size = static_cast<uint64_t>(st.st_size);
    snap.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    snap.device = static_cast<uint64_t>(st.st_dev);
    snap.inode = static_cast<uint64_t>(st.st_ino);
    if (withChecksum) {
        const auto sum = fileChecksum(path);
        snap.known = sum.has_value();
        snap.checksum = sum.value_or(0);
    }
    return snap;
}

} // namespace

int schematic::lockForEditing() {
    designDocumentData& data = designData(*this);
    if (data.editLock)
        return 0;
    if (filePath.empty())
        return 0; // a design without a file is locked when its file is first written
    data.editLock = platform::FileLock::acquire(designNativePath(*this));
    if (data.editLock)
        return 0;
    zpath path;
    path.constructNormalized(filePath);
    return path.exists() ? docerr::fileInUse : 0;
}

void schematic::releaseEditLock() {
    if (documentData)
        designData(*this).editLock.reset();
}

void schematic::rememberDiskState() {
    const std::filesystem::path path = designNativePath(*this);
    diskSnapshot snap = snapshotOf(path, true);
    std::error_code ec;
    if (!snap.known && !path.empty() && !std::filesystem::exists(path, ec) && !ec) {
        snap.known = true;
        snap.absent = true;
    }
    designData(*this).disk = snap;
}

bool schematic::fileChangedOnDisk(bool withChecksum) {
    if (!documentData || filePath.empty())
        return false;
    diskSnapshot& then = designData(*this).disk;
    if (!then.known)
        return false;
    const std::filesystem::path path = designNativePath(*this);
    if (then.absent) {
        std::error_code ec;
        return std::filesystem::exists(path, ec) || ec;
    }
    const diskSnapshot now = snapshotOf(path, false);
    if (!now.known || now.size != then.size)
        return true;
    const bool sameFile = now.modifiedNs == then.modifiedNs && now.device == then.device && now.inode == then.inode;
    if (sameFile && !withChecksum)
        return false;
    // Touched, or replaced by a copy, since: the bytes decide, and the same bytes hold every
    // text where the index says.
    const auto sum = fileChecksum(path);
    if (!sum || *sum != then.checksum)
        return true;
    then = now;
    then.checksum = *sum;
    return false;
}

} // namespace capture
