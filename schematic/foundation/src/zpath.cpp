/*
 * Brings path text into a backslash-separated form, takes it apart, and runs file-system queries
 * and changes on it. A zpath holds two strings: full_, which the splitting, comparing and disk
 * methods work on, and given_, which keeps the caller's text or a copy of the result, depending on
 * how the path was built. Normalizing turns slashes, collapses repeated separators and then
 * resolves dots, in that order. Disk methods convert full_ to a native path shortly before the
 * system call. Result conventions differ: some methods answer 1 or 0, others return 0 for success
 * and 1 or -1 for failure.
 */
#include "capture/zpath.h"

#include "capture/wildcard.h"

#include "platform/paths.h"
#include "platform/text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace capture {

namespace {

bool isSep(char c) {
    return c == '\\' || c == '/';
}
bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool hasDriveAt(const std::string& s) {
    return s.size() >= 2 && isAlpha(s[0]) && s[1] == ':';
}

std::string slashesToBack(std::string s) {
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// Gives at least one part, even for empty text, and keeps empty parts, so joinBackslash restores
// the exact input. A trailing separator shows up as an empty last part.
std::vector<std::string> splitBackslash(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find('\\', start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    return parts;
}

std::string joinBackslash(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += '\\';
        out += parts[i];
    }
    return out;
}

// The length of the part of a path that ".." never climbs above: "C:\", "\\srv\share\", "\".
size_t rootLength(const std::string& s) {
    if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') {
        // For "\\srv\share\a" the root is the first 12 characters. A path that ends at the server
        // or share name is all root, so no dots are resolved in it.
        size_t server = s.find('\\', 2);
        if (server == std::string::npos)
            return s.size();
        size_t share = s.find('\\', server + 1);
        return share == std::string::npos ? s.size() : share + 1;
    }
    if (hasDriveAt(s))
        return (s.size() >= 3 && s[2] == '\\') ? 3 : 2;
    if (!s.empty() && s[0] == '\\')
        return 1;
    return 0;
}

// Full resolution of "." and ".." components below the root, as the system's full-path
// service does; a trailing separator is kept.
std::string resolveAllDots(const std::string& s) {
    size_t root = rootLength(s);
    std::string head = s.substr(0, root);
    std::string rest = s.substr(root);
    bool trailing = !rest.empty() && rest.back() == '\\';
    std::vector<std::string> out;
    // Unlike resolveDots, this drops a ".." that would climb above the root and also treats a
    // final "." or ".." as a step: "C:\a\..\..\b" becomes "C:\b".
    for (const std::string& part : splitBackslash(rest)) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!out.empty())
                out.pop_back();
            continue;
        }
        out.push_back(part);
    }
    std::string result = head + joinBackslash(out);
    // With nothing left below the root the separator is not added again, because head may already
    // end in one: "C:\a\..\" gives "C:\" and not a doubled separator.
    if (trailing && !out.empty())
        result += '\\';
    return result;
}

bool statNative(const fs::path& p, struct stat* st) {
    if (::stat(p.c_str(), st) == 0)
        return true;
    // The system refuses a regular file's path that ends in a separator, so a second try is made
    // with one trailing separator removed. A lone "/" is left as it is.
    std::string text = p.string();
    if (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) {
        text.pop_back();
        return ::stat(text.c_str(), st) == 0;
    }
    return false;
}

// The nearest existing folder at or above a native path (at worst the root).
fs::path existingAncestor(fs::path p) {
    std::error_code ec;
    // A relative path is anchored first, otherwise climbing would end in an empty path instead of
    // the root.
    if (p.is_relative())
        p = fs::current_path(ec) / p;
    while (!p.empty() && !fs::exists(p, ec)) {
        // The root is its own parent, so this comparison ends the climb even when nothing on the
        // way exists.
        fs::path parent = p.parent_path();
        if (parent == p)
            break;
        p = parent;
    }
    return p;
}

// Builds the bits from the owner's write permission, a leading dot in the name and the folder
// type, or returns -1 if the item cannot be examined. A writable folder named ".lib" gives 0x12.
int attributeBits(const fs::path& native, const std::string& name) {
    struct stat st {};
    if (!statNative(native, &st))
        return -1;
    int bits = 0;
    if (!(st.st_mode & S_IWUSR))
        bits |= 0x1;
    if (!name.empty() && name[0] == '.')
        bits |= 0x2;
    if (S_ISDIR(st.st_mode))
        bits |= 0x10;
    return bits;
}

} // namespace

std::string zpath::collapseSeparators(const std::string& text) {
    if (text.size() <= 3)
        return text;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips a separator when another follows, so the last of a run survives. Index 0 is
        // exempt, which preserves the double separator that starts a network path: "\\srv\\a"
        // becomes "\\srv\a".
        if (i > 0 && isSep(text[i]) && i + 1 < text.size() && isSep(text[i + 1]))
            continue;
        out += text[i];
    }
    return out;
}

// Treats longer dot runs as climbing several levels: "C:\a\b\..\c" becomes "C:\a\c" and
// "C:\a\b\...\c" becomes "C:\c". A dot run in last place is kept as a name, as is one with too few
// components before it. Expects backslashes, since it splits on nothing else.
std::string zpath::resolveDots(const std::string& text) {
    std::vector<std::string> parts = splitBackslash(text);
    std::vector<std::string> out;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        bool last = i + 1 == parts.size();
        bool allDots = !part.empty() && part.find_first_not_of('.') == std::string::npos;
        if (!allDots || last) {
            out.push_back(part);
            continue;
        }
        size_t k = part.size();
        if (k == 1)
            continue;
        // k dots remove themselves and the k-1 components before them, never the first one.
        if (out.size() >= k) {
            out.resize(out.size() - (k - 1));
            continue;
        }
        out.push_back(part);
    }
    return joinBackslash(out);
}

std::string zpath::normalize(const std::string& text) {
    std::string s = collapseSeparators(slashesToBack(text));
    if (s.empty())
        return s;
    // Tested before the single leading separator below, which would match a network path as well.
    if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\')
        return resolveAllDots(s);
    if (hasDriveAt(s)) {
        s[0] = platform::asciiUpper(s[0]);
        // A drive without a separator is taken from its root, not from a current folder of that
        // drive: "c:a" becomes "C:\a".
        if (s.size() == 2 || s[2] != '\\')
            s.insert(2, "\\");
        return resolveAllDots(s);
    }
    if (s[0] == '\\')
        return resolveAllDots(s);
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    // If the current folder cannot be read, the text comes back relative and with its dots
    // unresolved.
    if (ec)
        return s;
    std::string base = platform::toStoredPath(cwd);
    if (base.empty() || base.back() != '\\')
        base += '\\';
    return resolveAllDots(base + s);
}

// Stores the text exactly as passed, without normalizing, so the caller must supply backslashes
// and a resolved path.
void zpath::assignText(const std::string& text) {
    full_ = text;
    given_ = text;
}

void zpath::assign(const zpath& other) {
    full_ = other.full_;
    // Takes the other path's full_ on purpose for both strings; its given_ is not carried over.
    given_ = other.full_;
}

void zpath::constructNormalized(const std::string& text) {
    given_ = text;
    full_ = normalize(text);
}

void zpath::constructFromNameDir(const std::string& name, const std::string* directory) {
    given_ = name;
    if (directory) {
        // This branch does not consult the current folder, so a relative directory gives a
        // relative full_. A separator already ending the directory is merged with the added one by
        // collapseSeparators.
        full_ = resolveDots(collapseSeparators(slashesToBack(*directory + "\\" + name)));
        return;
    }
    full_ = name.empty() ? std::string() : normalize(name);
}

void zpath::constructFromName(const std::string& name) {
    constructFromNameDir(name, nullptr);
    given_ = full_;
}

void zpath::constructFromString(const std::string& text) {
    constructNormalized(text);
    given_ = full_;
}

void zpath::clear() {
    full_.clear();
    given_.clear();
}

fs::path zpath::nativePath() const {
    return platform::toNativePath(full_);
}

// Prefers the path that findStoredPath reports for full_ and falls back to the plain conversion,
// so callers get a usable name for their system call even when nothing was found. Empty text gives
// an empty path.
fs::path zpath::existingNativePath() const {
    if (full_.empty())
        return {};
    if (auto found = platform::findStoredPath(full_))
        return *found;
    return nativePath();
}

// Returns a copy spelled like the found item, with both strings replaced by that spelling. If
// nothing is found, the copy is unchanged.
zpath zpath::onDisk() const {
    zpath out = *this;
    if (const auto found = full_.empty() ? std::nullopt : platform::findStoredPath(full_))
        out.constructNormalized(platform::toStoredPath(*found));
    return out;
}

std::string zpath::drive() const {
    return hasDriveAt(full_) ? full_.substr(0, 2) : std::string();
}

// The result keeps its trailing separator, so directory() and fileNameExt() can be joined
// directly: "C:\a\b.txt" gives "\a\" here.
std::string zpath::dirNoDrive() const {
    size_t start = hasDriveAt(full_) ? 2 : 0;
    size_t last = full_.rfind('\\');
    if (last == std::string::npos || last < start)
        return {};
    return full_.substr(start, last + 1 - start);
}

std::string zpath::directory() const {
    return drive() + dirNoDrive();
}

std::string zpath::fileNameExt() const {
    size_t start = full_.rfind('\\');
    start = start == std::string::npos ? (hasDriveAt(full_) ? 2 : 0) : start + 1;
    return full_.substr(start);
}

// Cuts at the last dot only: "a.tar.gz" gives "a.tar", and ".profile" gives an empty base name.
std::string zpath::baseName() const {
    std::string name = fileNameExt();
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Without keepDot, "a." and "a" both give empty text; with it, "a." gives "." and the two can be
// told apart.
std::string zpath::extension(bool keepDot) const {
    std::string name = fileNameExt();
    size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    return name.substr(keepDot ? dot : dot + 1);
}

std::string zpath::withoutExtension() const {
    return directory() + baseName();
}

// A dot before the last separator belongs to a folder: in "C:\a.b\c" the dot is at 4 and the
// separator at 6, so the answer is -1.
int zpath::extensionPos() const {
    size_t dot = full_.rfind('.');
    size_t sep = full_.rfind('\\');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return -1;
    return static_cast<int>(dot);
}

// Counts from zero. "C:\a\b" yields "C:", "a" and "b", while a network path starts with its server
// name. An index past the end gives empty text.
std::string zpath::component(int n) const {
    if (n < 0 || full_.empty())
        return {};
    std::string s = full_;
    if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\')
        s = s.substr(2);
    else if (s[0] == '\\')
        s = s.substr(1); // a rooted path without drive counts from its first folder
    std::vector<std::string> parts = splitBackslash(s);
    return n < static_cast<int>(parts.size()) ? parts[static_cast<size_t>(n)] : std::string();
}

// The two strings differ for "C:\a\b.txt": given_ becomes "C:\a\" and full_ becomes "C:\a". The
// directory is computed before out is written, so out may be this same object.
void zpath::parentPath(zpath& out) const {
    std::string dir = directory();
    out.given_ = dir;
    if (!dir.empty() && dir.back() == '\\')
        dir.pop_back();
    out.full_ = dir;
}

// Accepts the new extension with or without its dot and returns the old one without it. Empty text
// removes the extension; given_ is not touched.
std::string zpath::replaceExtension(const std::string& newExtension) {
    std::string old = extension(false);
    std::string base = directory() + baseName();
    if (newExtension.empty())
        full_ = base;
    else if (newExtension[0] == '.')
        full_ = base + newExtension;
    else
        full_ = base + "." + newExtension;
    return old;
}

zpath zpath::inDirectory(const std::string& dir) const {
    zpath out;
    // Going through constructFromString normalizes the result, so a relative dir is resolved
    // against the current folder.
    out.constructFromString(dir + "\\" + fileNameExt());
    return out;
}

zpath zpath::inDirectory(const zpath& dir) const {
    return inDirectory(dir.full_);
}

// Zero means equal without regard to case. Only the argument's slashes are turned, so full_ must
// already hold backslashes.
int zpath::compareTo(const std::string& text) const {
    return platform::compareNoCase(full_, slashesToBack(text));
}

int zpath::equals(const zpath& other) const {
    return compareTo(other.full_) == 0 ? 1 : 0;
}

int zpath::isUnc() const {
    return (full_.size() >= 2 && full_[0] == '\\' && full_[1] == '\\') ? 1 : 0;
}

// Base of the existence, type, size and time queries. Returns 0 or -1, and out may be null when
// only existence matters.
int zpath::stat(zpathStat* out) const {
    if (full_.empty())
        return -1;
    struct stat st {};
    fs::path native = existingNativePath();
    if (!statNative(native, &st))
        return -1;
    if (out) {
        out->size = st.st_size;
        // Anything that is neither a regular file nor a folder gets mode 0, so isRegularFile and
        // isDirectory both answer 0 for it.
        out->mode = S_ISREG(st.st_mode) ? 0x8000 : (S_ISDIR(st.st_mode) ? 0x4000 : 0);
        out->accessTime = st.st_atime;
        out->modifiedTime = st.st_mtime;
        out->changeTime = st.st_ctime;
        // changeTime becomes the creation time where the volume records one. The mask is checked
        // because statx can succeed without supplying that field; st_ctime then stays.
        struct statx sx {};
        if (::statx(AT_FDCWD, native.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
            out->changeTime = sx.stx_btime.tv_sec;
    }
    return 0;
}

int zpath::exists() const {
    return stat(nullptr) == 0 ? 1 : 0;
}

int zpath::isRegularFile() const {
    zpathStat st;
    return (stat(&st) == 0 && st.mode == 0x8000) ? 1 : 0;
}

int zpath::isDirectory() const {
    zpathStat st;
    return (stat(&st) == 0 && st.mode == 0x4000) ? 1 : 0;
}

int64_t zpath::fileSize() const {
    zpathStat st;
    return stat(&st) == 0 ? st.size : -1;
}

time_t zpath::accessTime() const {
    return timeOf(0);
}
time_t zpath::modifiedTime() const {
    return timeOf(1);
}
time_t zpath::changeTime() const {
    return timeOf(2);
}

// Zero stands for failure as well as for a real time of 0, so callers cannot tell those apart.
time_t zpath::timeOf(int which) const {
    zpathStat st;
    if (stat(&st) != 0)
        return 0;
    switch (which) {
    case 0:
        return st.accessTime;
    case 1:
        return st.modifiedTime;
    case 2:
        return st.changeTime;
    default:
        return 0;
    }
}

int zpath::setTime(int which, time_t t) const {
    if (which != 0 && which != 1)
        return -1;
    zpathStat st;
    if (stat(&st) != 0)
        return -1;
    // utimensat below writes both times, so the one not being set is read first and written back,
    // in whole seconds. A kept time of 0 is refused.
    time_t kept = which == 0 ? st.modifiedTime : st.accessTime;
    if (kept == 0)
        return -1;
    // Zero asks for the current time.
    if (t == 0)
        t = ::time(nullptr);
    struct timespec times[2];
    times[0].tv_sec = which == 0 ? t : st.accessTime;
    times[1].tv_sec = which == 1 ? t : st.modifiedTime;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, existingNativePath().c_str(), times, 0) == 0 ? 0 : -1;
}

int zpath::setAccessTime(time_t t) const {
    return setTime(0, t);
}
int zpath::setModifiedTime(time_t t) const {
    return setTime(1, t);
}

// Has three answers: 1 or 0 for an item that can be examined, and -1 for an empty or missing path,
// so do not test it as a plain truth value.
int zpath::isReadOnly() const {
    int bits = full_.empty() ? -1 : attributeBits(existingNativePath(), fileNameExt());
    return bits < 0 ? -1 : ((bits & 0x1) ? 1 : 0);
}

int zpath::unlink() const {
    if (full_.empty())
        return 1;
    return ::unlink(existingNativePath().c_str()) == 0 ? 0 : 1;
}

int zpath::removeFile() const {
    // Folders and missing items are refused before anything is deleted.
    if (!isRegularFile())
        return 1;
    return unlink();
}

int zpath::makeDirectory() const {
    if (full_.empty())
        return 1;
    // Uses the plain conversion because the folder is not expected to exist yet. One level is
    // created: a missing parent, or a folder already there, gives 1.
    return ::mkdir(nativePath().c_str(), 0777) == 0 ? 0 : 1;
}

int zpath::volumeInfo(int* longestComponent, std::string* fileSystemName) const {
    if (full_.empty())
        return -1;
    // Asking the nearest existing folder lets a path that has not been created yet still report
    // its volume.
    fs::path at = existingAncestor(nativePath());
    struct statfs sf {};
    if (at.empty() || ::statfs(at.c_str(), &sf) != 0)
        return -1;
    if (longestComponent)
        *longestComponent = static_cast<int>(sf.f_namelen);
    if (fileSystemName) {
        // Volumes that keep Windows' own name rules report their kind; every other volume
        // follows the portable rules.
        switch (static_cast<unsigned long>(sf.f_type)) {
        case 0x4d44:
            *fileSystemName = "FAT32";
            break;
        case 0x5346544e:
            *fileSystemName = "NTFS";
            break;
        default:
            *fileSystemName = "POSIX";
            break;
        }
    }
    return 1;
}

int zpath::isLongNameVolume() const {
    int longest = 0;
    if (volumeInfo(&longest, nullptr) != 1)
        return -1;
    // A limit of 12 still counts as short; 13 is the first that counts as long.
    return longest > 12 ? 1 : 0;
}

// Network and empty paths give -1, distinct from 0 for other paths without a drive.
int zpath::hasDriveLetter() const {
    if (full_.empty() || isUnc())
        return -1;
    return hasDriveAt(full_) ? 1 : 0;
}

// Shortens the middle of the path to at most maxLength characters. outLength receives the length
// of the text, or a value of zero or below when none could be made; a value below -1 is the
// negated length needed.
std::string zpath::abbreviate(int maxLength, int* outLength) const {
    const std::string& p = full_;
    int m = static_cast<int>(p.size());
    auto answer = [&](std::string text, int length) {
        if (outLength)
            *outLength = length;
        return text;
    };
    if (maxLength <= 0)
        return answer({}, 0);
    if (maxLength >= m)
        return answer(p, m);
    // The kept prefix: the drive with its separator, the server of a network path, or the
    // root separator of a path without drive.
    std::string prefix;
    if (isUnc()) {
        size_t server = p.find('\\', 2);
        if (server == std::string::npos)
            return answer({}, 0);
        prefix = p.substr(0, server + 1);
    } else if (hasDriveAt(p)) {
        prefix = p.substr(0, 3);
    } else if (!p.empty() && p[0] == '\\') {
        prefix = "\\";
    }
    int pl = static_cast<int>(prefix.size());
    // First index from which a tail fits behind the prefix and three dots. For
    // "C:\schematics\parts\amp.sch" (27 characters) and maxLength 20, start is 27 - 20 + 3 + 3 =
    // 13, giving "C:\...\parts\amp.sch", exactly 20.
    int start = m - maxLength + 3 + pl;
    if (start > m)
        return answer({}, -1);
    // Moving on to the next separator keeps whole components and can only shorten the tail.
    size_t sep = p.find('\\', static_cast<size_t>(start));
    if (sep != std::string::npos) {
        std::string text = prefix + "..." + p.substr(sep);
        return answer(text, static_cast<int>(text.size()));
    }
    std::string name = fileNameExt();
    int n = static_cast<int>(name.size()) > 5 ? 5 : static_cast<int>(name.size());
    // No whole component fits, so the file name itself is cut. Seven covers "...\" and the closing
    // dots, and up to five characters of the name must remain. For "C:\longfilename.sch", 15 gives
    // "C:\...\longf..." and 14 reports -15.
    int need = pl + 7 + n;
    if (maxLength < need)
        return answer({}, -need);
    int keep = maxLength - pl - 7;
    std::string text = prefix + "...\\" + name.substr(0, static_cast<size_t>(keep)) + "...";
    return answer(text, static_cast<int>(text.size()));
}

std::string zpath::displayName(bool withDirectory, bool abbreviateIt, int maxLength, int* outLength) const {
    // The shell of this system always shows extensions, so the title is the file name.
    std::string title = fileNameExt();
    if (withDirectory) {
        std::string text = directory() + title;
        if (abbreviateIt) {
            // abbreviate works on full_, so the text needs a zpath of its own; building it
            // normalizes the text again.
            zpath shortened;
            shortened.constructFromString(text);
            return shortened.abbreviate(maxLength, outLength);
        }
        if (outLength)
            *outLength = static_cast<int>(text.size());
        return text;
    }
    if (abbreviateIt && static_cast<int>(title.size()) > maxLength) {
        // At least five characters of the title stay in front of the dots: "amplifier.sch" with
        // maxLength 10 becomes "amplifi...". For 7 or less the title is returned uncut and
        // outLength is set to -8, the negated smallest limit that works.
        if (maxLength > 7) {
            if (outLength)
                *outLength = maxLength;
            return title.substr(0, static_cast<size_t>(maxLength - 3)) + "...";
        }
        if (outLength)
            *outLength = -8;
        return title;
    }
    if (outLength)
        *outLength = static_cast<int>(title.size());
    return title;
}

} // namespace capture
