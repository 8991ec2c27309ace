/*
 * Unpacks an archive into a folder in two passes. checkEntries first reads the whole list of
 * entries and judges names and links, then extractZip opens the archive again and writes entry by
 * entry, stopping at the first failure. Both passes share an ExtractRun, which holds the resolved
 * destination and the result under construction. Entries written before a failure in the second
 * pass stay on disk and stay counted in the result.
 */
#include "platform/crypto/zip.h"

#include "platform/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::crypto {

namespace {

namespace fs = std::filesystem;

// State of one extraction. `options` is a reference, so the caller's options must outlive the run;
// `destination` must be set before checkEntries or makeFolders uses it.
struct ExtractRun {
    const ExtractOptions& options;
    fs::path destination;
    ExtractResult result;

    // Returns false in all cases, so that a bool function can record the failure and leave in one
    // statement.
    bool refuse(ZipError why, std::string text) {
        result.failure = why;
        result.error = std::move(text);
        return false;
    }
    // Records the abort itself, so a caller that gets true has only to return. It is asked before
    // each entry and before each piece of a file, so a large file can be stopped midway.
    bool stopRequested() {
        if (!options.shouldStop || !options.shouldStop())
            return false;
        refuse(ZipError::Aborted, "the extraction was stopped");
        return true;
    }

    // Makes every folder of `relative` below the destination, refusing to pass through a
    // symbolic link (which could lead anywhere) or a file.
    bool makeFolders(const fs::path& relative) {
        // Goes down one level at a time: for "a/b" it checks or makes "a", then "a/b". An empty
        // `relative`, as for a file at the top level, does nothing and succeeds. The destination
        // itself is not examined, as extractZip has already resolved it.
        fs::path at = destination;
        for (const fs::path& part : relative) {
            at /= part;
            struct stat info {};
            // lstat reports a link as a link; stat would follow it and show the folder behind it.
            if (::lstat(at.c_str(), &info) == 0) {
                if (S_ISLNK(info.st_mode))
                    return refuse(ZipError::Unsafe, "refused to write through the link " + at.string());
                if (!S_ISDIR(info.st_mode))
                    return refuse(ZipError::Write, at.string() + " exists and is not a folder");
                continue;
            }
            if (::mkdir(at.c_str(), 0755) != 0 && errno != EEXIST)
                return refuse(errno == ENOSPC ? ZipError::DiskFull : ZipError::Write,
                              "cannot create " + at.string() + ": " + std::strerror(errno));
        }
        return true;
    }

    // What is at `target` now: nothing, or something that may (or may not) be replaced.
    enum class Existing { None, Replace, Keep };
    // A dangling link counts as existing, because lstat does not look at where it leads.
    // `isFolder` is set apart from the answer so that the caller can refuse to replace a folder
    // with a file.
    Existing existing(const fs::path& target, bool& isFolder) {
        struct stat info {};
        isFolder = false;
        if (::lstat(target.c_str(), &info) != 0)
            return Existing::None;
        isFolder = S_ISDIR(info.st_mode);
        return options.overwrite ? Existing::Replace : Existing::Keep;
    }

    bool writeFile(ZipReader& reader, const ZipEntryInfo& entry, const fs::path& target) {
        // An existing link at the target is replaced, never written through: it may point out of
        // the destination.
        AtomicFileWriter file(target, platform::SaveThroughLinks::ReplaceLink);
        std::uint8_t piece[64 * 1024];
        for (;;) {
            if (stopRequested())
                return false;
            // A negative count is a read failure, zero the end of the entry. The target is
            // committed only after that zero, so neither a failed read nor a stop gets as far as
            // the commit.
            std::ptrdiff_t n = reader.read(piece);
            if (n < 0)
                return refuse(reader.failure(), entry.name + ": " + reader.error());
            if (n == 0)
                break;
            if (!file.write(
                    std::string_view(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(n))))
                return refuse(errno == ENOSPC || errno == EDQUOT ? ZipError::DiskFull : ZipError::Write,
                              file.error());
        }
        if (!file.commit())
            return refuse(errno == ENOSPC || errno == EDQUOT ? ZipError::DiskFull : ZipError::Write,
                          file.error());
        // Keep the archive's permission bits (a program stays runnable), never writable by others.
        if (unsigned perm = entry.mode & 0777)
            ::chmod(target.c_str(), perm & 0755);
        // Set last, since writing the file would change its time again. UTIME_OMIT leaves the
        // access time alone; an entry with time 0 or less keeps the time of extraction.
        if (entry.mtime > 0) {
            struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(entry.mtime), 0}};
            ::utimensat(AT_FDCWD, target.c_str(), times, 0);
        }
        return true;
    }
};

// Where a symbolic link at `linkPath` (relative to the destination) leads once everything is
// extracted, or std::nullopt when it leaves the destination. The target is followed component by
// component as the system will follow it: through the archive's other links (`links`, whatever
// their order in the archive) and through links that already stand in the destination. A purely
// textual check would let "self -> ." and "up -> self/.." through.
std::optional<fs::path> resolveLinkInside(const fs::path& destination,
                                          const std::map<fs::path, std::string>& links,
                                          const fs::path& linkPath, const std::string& target) {
    constexpr int kMaxHops = 40;
    // An empty target is refused along with absolute ones, and so are a leading backslash and a
    // colon in second place, as in "C:x".
    auto isAbsolute = [](const std::string& text) {
        return text.empty() || text.front() == '/' || text.front() == '\\' ||
               (text.size() >= 2 && text[1] == ':');
    };
    if (isAbsolute(target))
        return std::nullopt;
    // The link's own parents are taken as real folders: checkEntries refuses entries that lie
    // below one of the archive's links, and makeFolders refuses links found on disk.
    const fs::path folder = linkPath.parent_path();
    std::vector<fs::path> current(folder.begin(), folder.end());
    std::deque<fs::path> pending;
    for (const fs::path& part : fs::path(target))
        pending.push_back(part);
    int hops = 0;
    while (!pending.empty()) {
        fs::path part = pending.front();
        pending.pop_front();
        if (part.empty() || part == ".")
            continue;
        // Links in `current` have already been replaced by what they lead to, so removing the last
        // part gives the true parent. For "up -> self/.." with "self -> .", `self` resolves to the
        // destination, `current` is empty, and the ".." is refused.
        if (part == "..") {
            if (current.empty())
                return std::nullopt;
            current.pop_back();
            continue;
        }
        current.push_back(part);
        fs::path at;
        for (const fs::path& piece : current)
            at /= piece;
        // The archive's links come first, since they are what will stand there after extraction. A
        // name that is a link in neither place stays as a plain component, even if nothing exists
        // there yet.
        std::optional<std::string> next;
        if (auto link = links.find(at); link != links.end()) {
            next = link->second;
        } else {
            std::error_code ec;
            if (fs::is_symlink(fs::symlink_status(destination / at, ec))) {
                next = fs::read_symlink(destination / at, ec).string();
                if (ec)
                    return std::nullopt;
            }
        }
        if (!next)
            continue;
        // The limit ends cycles such as "a -> b" and "b -> a", which would otherwise keep
        // refilling `pending`. Forty links may be followed; the next one gives no result.
        if (++hops > kMaxHops || isAbsolute(*next))
            return std::nullopt;
        // A relative link target counts from the folder that holds the link, so the link's own
        // name goes before its target is followed.
        current.pop_back();
        fs::path nextPath(*next);
        // Pushed in reverse so that the target's first part ends up in front: for "x/y", y goes in
        // first, then x, ahead of what was still pending.
        for (auto it = std::make_reverse_iterator(nextPath.end());
             it != std::make_reverse_iterator(nextPath.begin()); ++it)
            pending.push_front(*it);
    }
    fs::path resolved;
    for (const fs::path& piece : current)
        resolved /= piece;
    // Relative to the destination; an empty path means the destination itself, which counts as
    // inside.
    return resolved;
}

// Looks at every entry before anything is written, so that an archive with one hostile entry
// leaves the destination untouched.
bool checkEntries(const fs::path& archive, ExtractRun& run) {
    std::string error;
    ZipError why = ZipError::None;
    auto reader = ZipReader::open(archive, run.options.password, &error, &why);
    if (!reader)
        return run.refuse(why, error);
    struct Checked {
        ZipEntryInfo info;
        fs::path path;
    };
    std::vector<Checked> entries;
    std::map<fs::path, std::string> links;
    while (auto entry = reader->next()) {
        auto path = safeEntryPath(entry->name);
        if (!path)
            return run.refuse(ZipError::Unsafe, "the entry " + entry->name + " would leave the destination");
        // A hard link may carry the type Other, so that flag has to be tested before the type is
        // refused.
        if (entry->type == ZipEntryType::Other && !entry->hardLink)
            return run.refuse(ZipError::Unsafe,
                              "the entry " + entry->name + " is not a file, folder or link");
        // An empty path would make the destination folder itself the source of the hard link, so
        // it is refused too.
        if (entry->hardLink &&
            (!safeEntryPath(entry->linkTarget) || safeEntryPath(entry->linkTarget)->empty()))
            return run.refuse(ZipError::Unsafe,
                              "the link " + entry->name + " points outside the destination");
        if (entry->type == ZipEntryType::Symlink && !entry->hardLink)
            links[*path] = entry->linkTarget;
        entries.push_back({std::move(*entry), std::move(*path)});
    }
    // next() also ends the loop when reading fails, so the reader's failure must be asked for to
    // tell a damaged archive from a finished one.
    if (reader->failure() != ZipError::None)
        return run.refuse(reader->failure(), reader->error());
    // Links are judged against all of the archive's links, wherever they stand in it.
    for (const Checked& entry : entries) {
        // Tests the parents but never the full path, because each prefix is looked up before the
        // next part is added: "a/b/c" tests the empty path, "a" and "a/b". A link entry therefore
        // does not trip over itself.
        for (fs::path prefix; const fs::path& part : entry.path) {
            if (links.count(prefix))
                return run.refuse(ZipError::Unsafe,
                                  "the entry " + entry.info.name + " would be written through a link");
            prefix /= part;
        }
        if (entry.info.type == ZipEntryType::Symlink && !entry.info.hardLink &&
            !resolveLinkInside(run.destination, links, entry.path, entry.info.linkTarget))
            return run.refuse(ZipError::Unsafe,
                              "the link " + entry.info.name + " points outside the destination");
    }
    return true;
}

} // namespace

ExtractResult extractZip(const fs::path& archive, const fs::path& destination,
                         const ExtractOptions& options) {
    ExtractRun run{options, {}, {}};
    std::error_code ec;
    fs::create_directories(destination, ec);
    // canonical fails if the folder could not be created, so the first call's error needs no test
    // of its own. It also resolves links in the caller's path, so a destination reached through a
    // link is accepted.
    run.destination = fs::canonical(destination, ec);
    if (ec || !fs::is_directory(run.destination)) {
        run.refuse(ZipError::Write, "cannot use the folder " + destination.string());
        return run.result;
    }
    if (!checkEntries(archive, run))
        return run.result;

    std::string error;
    ZipError why = ZipError::None;
    // checkEntries has run its own reader to the end, so writing starts with a new one at the
    // first entry.
    auto reader = ZipReader::open(archive, options.password, &error, &why);
    if (!reader) {
        run.refuse(why, error);
        return run.result;
    }
    while (auto entry = reader->next()) {
        if (run.stopRequested())
            return run.result;
        fs::path relative = *safeEntryPath(entry->name);
        // Such an entry names the destination itself, which already exists; it counts neither as
        // extracted nor as skipped.
        if (relative.empty())
            continue;
        fs::path target = run.destination / relative;
        bool isDirectoryEntry = entry->type == ZipEntryType::Directory;
        // Parents are made here even if the archive has no entry for them. Folder entries end
        // after this step, so they are not counted or reported to onExtracted.
        if (!run.makeFolders(isDirectoryEntry ? relative : relative.parent_path()))
            return run.result;
        if (isDirectoryEntry)
            continue;
        bool isFolder = false;
        auto existing = run.existing(target, isFolder);
        // This comes before the folder test: without overwrite, a folder standing at the target is
        // just skipped, while with overwrite it ends the extraction.
        if (existing == ExtractRun::Existing::Keep) {
            ++run.result.skipped;
            continue;
        }
        if (isFolder) {
            run.refuse(ZipError::Write, target.string() + " exists and is a folder");
            return run.result;
        }
        if (entry->hardLink) {
            // A hard link's target is counted from the destination, not from the link's folder as
            // a symbolic link's is. The file must already be on disk, so the link has to come
            // after it in the archive.
            fs::path source = run.destination / *safeEntryPath(entry->linkTarget);
            struct stat info {};
            if (::lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
                run.refuse(ZipError::Unsafe, "the link " + entry->name + " names no extracted file");
                return run.result;
            }
            if (existing == ExtractRun::Existing::Replace)
                ::unlink(target.c_str());
            if (::link(source.c_str(), target.c_str()) != 0) {
                run.refuse(ZipError::Write, "cannot link " + target.string() + ": " + std::strerror(errno));
                return run.result;
            }
        } else if (entry->type == ZipEntryType::Symlink) {
            // symlink() fails on a name that exists, so the old file or link must go first.
            if (existing == ExtractRun::Existing::Replace)
                ::unlink(target.c_str());
            if (::symlink(entry->linkTarget.c_str(), target.c_str()) != 0) {
                run.refuse(ZipError::Write,
                           "cannot make the link " + target.string() + ": " + std::strerror(errno));
                return run.result;
            }
        } else if (!run.writeFile(*reader, *entry, target)) {
            return run.result;
        }
        // Reached only after the file or link is complete, so the count and the callback never
        // include a failed entry.
        ++run.result.extracted;
        if (options.onExtracted)
            options.onExtracted(*entry);
    }
    if (reader->failure() != ZipError::None)
        run.refuse(reader->failure(), reader->error());
    return run.result;
}

} // namespace platform::crypto
