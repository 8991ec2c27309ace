// Product file search, file-name surgery, library folders and the version text.
#include "boarddb/file_names.h"

#include "boarddb/args.h"
#include "boarddb/errors.h"

#include "frame/fatal.h"

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kVersion = "16.2.0";
// Size of a name buffer with its terminator, so copyOut delivers at most 511 characters.
constexpr size_t kLimit = 512;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Finds a regular file whatever the case of its name and returns the spelling on disk; folders do
// not count.
std::optional<fs::path> existing(const fs::path& candidate) {
    std::error_code ec;
    auto found = platform::resolveIgnoringCase(candidate);
    if (found && fs::is_regular_file(*found, ec))
        return found;
    return std::nullopt;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           platform::compareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

std::optional<fs::path> findOnPath(const fs::path& relative) {
    const char* path = std::getenv("PATH");
    if (!path)
        return std::nullopt;
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        // Without a further colon, find gives npos and substr takes the rest, which ends the loop
        // after this folder. Empty entries are skipped rather than read as the current directory.
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (!dir.empty())
            if (auto found = existing(fs::path(dir) / relative))
                return found;
    }
    return std::nullopt;
}

// Tries the places in a fixed order and returns the first hit, so a file in an earlier place hides
// one of the same name in a later one. Changing the order can change which library or program is
// loaded.
std::optional<fs::path> search(std::string_view name) {
    // The root is removed because joining an absolute path to a folder with operator/ would
    // discard the folder. The name as given is tried last.
    const fs::path relative = platform::toNativePath(name).relative_path();
    const fs::path product = platform::installRoot() / "Tessarine" / "1.1";
    if (auto f = existing(product / "NimbPCBData" / "library" / relative))
        return f;
    if (auto f = existing(product / relative))
        return f;
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    constexpr std::string_view kLibrary = "$EDA_ROOT\\LIBRARY\\";
    constexpr std::string_view kFpLib = "$EDA_ROOT\\FP_LIB\\";
    // A name with one of these prefixes is looked up below the program's root and not in the
    // current directory: "$EDA_ROOT\LIBRARY\a.lib" becomes LIBRARY/a.lib there. The prefix may be
    // in any case.
    if (startsWithNoCase(name, kLibrary) || startsWithNoCase(name, kFpLib)) {
        char root[kLimit + 2];
        // SwFindRoot calls search again, but with a name that has neither prefix, so the recursion
        // stops at one level.
        SwFindRoot(root);
        const bool library = startsWithNoCase(name, kLibrary);
        const std::string_view rest = name.substr(library ? kLibrary.size() : kFpLib.size());
        if (auto f =
                existing(fs::path(root) / (library ? "LIBRARY" : "FP_LIB") / platform::toNativePath(rest)))
            return f;
    } else if (auto f = existing(cwd / relative)) {
        return f;
    }
    const fs::path programDir = platform::programDir();
    for (const char* sub : {"", "data", "library", "fp_lib", "tutorial"})
        if (auto f = existing(programDir / sub / relative))
            return f;
    // PATH is searched for bare file names, not for names with a folder.
    if (relative.has_filename() && !relative.has_parent_path())
        if (auto f = findOnPath(relative))
            return f;
    if (const char* eda = std::getenv("EDA_ROOT"); eda && *eda) {
        if (auto f = existing(platform::toNativePath(eda) / relative))
            return f;
        if (auto f = existing(platform::toNativePath(eda) / "DATA" / relative))
            return f;
    }
    if (auto f = existing(fs::absolute(platform::toNativePath(name), ec)))
        return f;
    return std::nullopt;
}

// Cuts over-long text and always terminates it, so the output needs room for up to kLimit bytes.
void copyOut(char* output, const std::string& text) {
    const size_t n = std::min(text.size(), kLimit - 1);
    std::memcpy(output, text.data(), n);
    output[n] = '\0';
}

// Index of the last separator (or drive colon) in `text`, or npos.
size_t lastSeparator(std::string_view text, bool driveCounts) {
    // Testing i-- before the body lets the unsigned index run down to 0 without wrapping. With
    // driveCounts set, a colon counts at index 1 alone, as in "C:board".
    for (size_t i = text.size(); i-- > 0;)
        if (isSeparator(text[i]) || (driveCounts && i == 1 && text[i] == ':'))
            return i;
    return std::string_view::npos;
}

// Index of the dot that starts the extension of the last path component (the name's first
// character is never taken as one), or npos.
size_t extensionDot(std::string_view text) {
    // The search stops at the last separator, so the dot in "lib.old/board" is not taken for an
    // extension.
    const size_t sep = lastSeparator(text, false);
    const size_t start = sep == std::string_view::npos ? 1 : sep + 1;
    for (size_t i = text.size(); i-- > start;)
        if (text[i] == '.')
            return i;
    return std::string_view::npos;
}

struct SavedDir {
    bool active = false;
    fs::path directory;
};
// There is a single slot, so pushes do not nest: ComPushDir first undoes a push still in force.
SavedDir savedDir;

} // namespace

int32_t SwFindFile(const char* name, char* output) {
    output[0] = '\0';
    if (!name || !*name)
        return 0;
    auto found = search(name);
    // A path longer than FilePathMax is reported as not found rather than cut, since a cut path
    // would name another file. The output is then the empty string set above.
    if (!found || found->string().size() > FilePathMax)
        return 0;
    copyOut(output, found->string());
    return 1;
}

// The folder of the program file if search finds it, otherwise the current directory, ending in a
// slash in both cases so that a name can be appended.
void SwFindRoot(char* output) {
    std::string folder;
    if (auto found = search("LAYOUT.EXE"))
        folder = found->parent_path().string();
    else
        folder = fs::current_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    copyOut(output, folder);
}

void ComAddFileExt(char* name, const char* extension) {
    const size_t length = std::strlen(name);
    // An empty name, or one that would grow past the limit with the extension, is left unchanged,
    // its case included. The buffer must have room for the extension.
    if (length == 0 || length + std::strlen(extension) > kLimit)
        return;
    // The upper case covers the whole path and comes before the extension is added, which keeps
    // its own case: "board" with ".max" gives "BOARD.max".
    for (char* p = name; *p; ++p)
        *p = platform::asciiUpper(*p);
    if (extensionDot(name) == std::string_view::npos)
        std::strcat(name, extension);
}

void ComDeleteFileExt(char* name) {
    if (std::strlen(name) > kLimit + 1)
        return;
    if (const size_t dot = extensionDot(name); dot != std::string_view::npos)
        name[dot] = '\0';
}

void ComStripPath(char* name) {
    const size_t length = std::strlen(name);
    if (length >= kLimit)
        return;
    const size_t sep = lastSeparator(name, false);
    // Moves the tail with its terminator, hence length - sep bytes. A path that ends in a
    // separator has no name to keep and stays as it is.
    if (sep != std::string_view::npos && sep + 1 < length)
        std::memmove(name, name + sep + 1, length - sep);
}

void ComStripFileName(char* path) {
    if (std::strlen(path) >= kLimit)
        return;
    const size_t sep = lastSeparator(path, true);
    // The separator or drive colon is kept: "lib/a.max" becomes "lib/", "C:a.max" becomes "C:",
    // and a bare name becomes empty.
    path[sep == std::string_view::npos ? 0 : sep + 1] = '\0';
}

// Splits "C:\lib\a.b.max" into drive 3, folder "\lib", name "a.b" and extension "max". The folder
// has no closing separator and the extension no dot. A path of 512 characters or more leaves all
// outputs untouched.
void FileGetDirNameExt(const char* path, int32_t* drive, char* folder, char* name, char* extension) {
    std::string_view rest(path);
    if (rest.size() >= kLimit)
        return;
    *drive = 0;
    if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
        if (colon == 1 && std::isalpha(static_cast<unsigned char>(rest[0])))
            *drive = platform::asciiUpper(rest[0]) - 'A' + 1;
        rest.remove_prefix(colon + 1);
    }
    const size_t sep = lastSeparator(rest, false);
    const std::string_view dir = sep == std::string_view::npos ? std::string_view() : rest.substr(0, sep);
    const std::string_view file = sep == std::string_view::npos ? rest : rest.substr(sep + 1);
    const size_t dot = file.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? file : file.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : file.substr(dot + 1);
    copyOut(folder, std::string(dir));
    copyOut(name, std::string(base));
    copyOut(extension, std::string(ext));
}

// Joins the parts, so drive 3, "\lib", "a" and ".max" give "c:\lib\a.max". No dot is added: unlike
// the extension FileGetDirNameExt returns, the one passed here must bring its own.
void FileBuildFullName(char* output, int32_t drive, const char* folder, const char* name,
                       const char* extension) {
    if (drive < 0 || drive > 26)
        ComErrInt(6070278, drive);
    // Paths on this system have no drives: a drive number only matters for the spelling of the
    // result, which keeps the letter when a drive was given and the first file name has none.
    std::string out;
    const bool rooted = LoadFilename && isSeparator(LoadFilename[0]);
    if (drive > 0 && !rooted) {
        out += static_cast<char>('a' + drive - 1);
        out += ':';
    }
    if (folder && *folder) {
        std::string_view f(folder);
        while (!f.empty() && isSeparator(f.front()))
            f.remove_prefix(1);
        // The 1 is the separator written before the folder. If a part does not fit, the result
        // ends before it instead of holding a piece of it.
        if (out.size() + 1 + f.size() >= kLimit) {
            copyOut(output, out);
            return;
        }
        out += '\\';
        out += f;
    } else {
        // Without a folder the current directory takes the place of the whole string, a drive
        // letter included.
        out = fs::current_path().string();
    }
    if (out.empty() || !isSeparator(out.back()))
        out += '\\';
    if (out.size() + std::strlen(name) >= kLimit) {
        copyOut(output, out);
        return;
    }
    out += name;
    if (out.size() + std::strlen(extension) < kLimit)
        out += extension;
    copyOut(output, out);
}

// Enters a folder below the program's own and remembers the current one for ComPopDir. The
// argument must be writable, as the fallback name may be stored in it.
int32_t ComPushDir(char* folder) {
    if (savedDir.active) {
        ComErrExpect(6070800);
        ComPopDir();
    }
    std::error_code ec;
    savedDir.directory = fs::current_path(ec);
    auto enter = [&](const char* sub) {
        std::error_code err;
        fs::current_path(platform::programDir() / platform::toNativePath(sub), err);
        return !err;
    };
    bool entered = enter(folder);
    if (!entered && platform::compareNoCase(folder, "LIBRARY") == 0) {
        // The replacement is one character shorter than the name it overwrites, so it fits any
        // buffer that held that. The caller sees afterwards which folder was entered.
        std::strcpy(folder, "FP_LIB");
        entered = enter(folder);
    }
    if (!entered) {
        OutFormat("ComPushDir: changed to %s FAILED", folder);
        return 0;
    }
    // Set after the change succeeded, so a failed push needs no ComPopDir.
    savedDir.active = true;
    if (DebugEnabled)
        OutFormat("ComPushDir: dir changed to %s", fs::current_path(ec).c_str());
    return 1;
}

void ComPopDir(void) {
    // Fatal in debugging only; otherwise an unmatched pop returns to the folder saved last, if
    // there was one.
    if (!savedDir.active)
        ComErrExpect(6070275);
    std::error_code ec;
    if (!savedDir.directory.empty())
        fs::current_path(savedDir.directory, ec);
    savedDir.active = false;
    if (DebugEnabled)
        OutFormat("ComPopDir: dir changed to %s", savedDir.directory.c_str());
}

uint32_t FileGetTimestamp(const char* name) {
    struct stat info {};
    const auto native = platform::findStoredPath(name ? name : "");
    // A file that cannot be examined gives 0, debugging or not: its absence is the caller's
    // to handle.
    if (!native || ::stat(native->c_str(), &info) != 0)
        return 0;
    // The modification time in seconds, cut to 32 bits.
    const uint32_t stamp = static_cast<uint32_t>(info.st_mtime);
    if (DebugMode) {
        char line[600];
        std::snprintf(line, sizeof line, "Timestamp for %s is %ld", name, static_cast<long>(stamp));
        LogStr(line);
    }
    return stamp;
}

void GetVersionStr(char* buffer, int32_t) {
    std::strcpy(buffer, kVersion);
}

void GetRegistryKey(char* buffer) {
    std::strcpy(buffer, "Software\\Tessarine\\Layout\\");
    std::strcat(buffer, kVersion);
}

void SwRegistryEntry(const char* key, const char* subkey, char* buffer) {
    const std::string sub = subkey ? subkey : "";
    std::optional<std::string> value;
    if (auto ref = platform::Registry::open(key ? key : "")) {
        // The opened reference may carry a key of its own; the subkey is then read below it,
        // otherwise directly.
        const std::string path = ref->key.empty() ? sub : ref->key + "\\" + sub;
        value = ref->registry.readString(path, platform::Registry::kDefaultValue);
    }
    if (!value)
        boarddb::fatal(38401, "Error accessing Layout Registry key,\n" + sub);
    // Cut to leave room for the separator, so the result has at most FilePathMax characters and
    // the buffer needs one more for the terminator. An empty value becomes a single backslash.
    std::string entry = value->substr(0, FilePathMax - 1);
    if (entry.empty() || !isSeparator(entry.back()))
        entry += '\\';
    std::memcpy(buffer, entry.c_str(), entry.size() + 1);
}
