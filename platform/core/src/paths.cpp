#include "platform/paths.h"

#include "platform/ini_file.h"
#include "platform/temp_file.h"

#include <cstdlib>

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

fs::path programDir() { return programPath().parent_path(); }

fs::path installRoot() {
    if (const char* home = std::getenv("TSN_HOME"); home && *home)
        return home;
    std::error_code ec;
    fs::path installed = programDir().parent_path() / "share" / "pcbsuite";
    if (fs::is_directory(installed, ec))
        return installed;
    return TSN_BUILD_DATA_DIR;
}

fs::path runtimeDirectory() {
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir)
        return dir;
    return tempDirectory();
}

} // namespace platform
