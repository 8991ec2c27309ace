#include "platform/paths.h"

#include "platform/ini_file.h"
#include "platform/temp_file.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TSN_BUILD_DATA_DIR
#define TSN_BUILD_DATA_DIR ""
#endif

namespace fs = std::filesystem;

namespace platform {

fs::path toNativePath(std::string_view stored) {
    std::string text(stored);
    if (text.size() >= 2 && text[1] == ':' &&
        ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')))
        text.erase(0, 2);
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return fs::path(text);
}

std::string toStoredPath(const fs::path& native) {
    std::string text = native.string();
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

std::optional<fs::path> resolveIgnoringCase(const fs::path& path) {
    std::error_code ec;
    if (path.empty())
        return std::nullopt;
    if (fs::exists(path, ec))
        return path;
    fs::path resolved = path.is_absolute() ? path.root_path() : fs::path();
    for (const auto& part : path.relative_path()) {
        fs::path candidate = resolved / part;
        if (part == "." || part == ".." || fs::exists(candidate, ec)) {
            resolved = candidate;
            continue;
        }
        const fs::path folder = resolved.empty() ? fs::path(".") : resolved;
        std::optional<fs::path> match;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (equalsNoCase(it->path().filename().string(), part.string())) {
                match = resolved / it->path().filename();
                break;
            }
        }
        if (!match)
            return std::nullopt;
        resolved = *match;
    }
    return resolved;
}

std::optional<fs::path> findStoredPath(std::string_view stored) {
    return resolveIgnoringCase(toNativePath(stored));
}

fs::path programPath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

fs::path programDir() {
    return programPath().parent_path();
}

fs::path installRoot() {
    if (const char* home = std::getenv("TSN_HOME"); home && *home)
        return home;
    std::error_code ec;
    fs::path installed = programDir().parent_path() / "share" / "pcbsuite";
    if (fs::is_directory(installed, ec))
        return installed;
    return TSN_BUILD_DATA_DIR;
}

namespace {

// Removes from a folder of ours what other users own in it; false when something stays. Only
// what unlinking or removing an empty folder can take is removed: a foreign folder with content
// is never walked, since its owner could swap what lies in it for a link to our own files.
bool clearForeignEntries(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid == ::geteuid())
            continue;
        const int gone = S_ISDIR(st.st_mode) ? ::rmdir(it->path().c_str()) : ::unlink(it->path().c_str());
        if (gone != 0)
            return false;
    }
    return !ec;
}

// A folder only this user may enter: made 0700 when missing; when ours but open to others,
// tightened and cleared of what others put in it meanwhile (a planted lock file or link folder
// would lock this user's programs out); refused when it is a link or belongs to someone else.
bool privateFolder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir.parent_path(), ec);
    ::mkdir(dir.c_str(), 0700);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) == 0)
        return true;
    return ::chmod(dir.c_str(), 0700) == 0 && clearForeignEntries(dir);
}

fs::path userCacheDirectory() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".cache";
    return {};
}

} // namespace

fs::path runtimeDirectory() {
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir)
        return dir;
    // The temporary folder is everyone's: each user gets a folder of his own there, so that one
    // user's mutexes and link sockets never stand in another's way.
    const std::string own = "pcbsuite-" + std::to_string(::geteuid());
    const fs::path shared = tempDirectory() / own;
    if (privateFolder(shared))
        return shared;
    // Someone else took that name: the user's cache folder, which no one else can write.
    if (const fs::path cache = userCacheDirectory(); !cache.empty() && privateFolder(cache / own))
        return cache / own;
    // Without a cache folder, the next free names in the temporary folder, always tried in the
    // same order so that all of this user's programs meet in the same one.
    constexpr int kFurtherNames = 16;
    for (int i = 1; i <= kFurtherNames; ++i) {
        const fs::path next = tempDirectory() / (own + "." + std::to_string(i));
        if (privateFolder(next))
            return next;
    }
    // Every name is taken: the mutexes and the link refuse the folder with a message.
    return shared;
}

} // namespace platform
