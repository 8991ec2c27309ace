#pragma once
// Paths as the suite stores them (Windows spelling, either separator) and as this system
// opens them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A stored path in native form: both separators become '/', and a drive designation
// ("C:") at the start is dropped, so "C:\a\b.sch" names "/a/b.sch".
std::filesystem::path toNativePath(std::string_view stored);
// A native path in stored form, with backslashes.
std::string toStoredPath(const std::filesystem::path& native);

// The path as it exists on disk: the path itself when it exists, else the one whose missing
// components match ignoring case within their folders. Nothing when no such file exists.
std::optional<std::filesystem::path> resolveIgnoringCase(const std::filesystem::path& path);
// toNativePath, then resolveIgnoringCase.
std::optional<std::filesystem::path> findStoredPath(std::string_view stored);

// The install root: TSN_HOME when set, else the data tree next to the installed programs,
// else the build's data tree.
std::filesystem::path installRoot();
// The running program and its folder.
std::filesystem::path programPath();
std::filesystem::path programDir();
// Where named mutexes and other per-session files live: XDG_RUNTIME_DIR, else a folder of
// this user's own in the temporary folder ("pcbsuite-<uid>", made 0700), else, when another
// user holds that name, the same name in the user's cache folder, else the first of
// "pcbsuite-<uid>.1" ... ".16" in the temporary folder that is this user's own.
std::filesystem::path runtimeDirectory();

} // namespace platform
