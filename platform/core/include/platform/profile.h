#pragma once
// The private-profile functions: one key of one INI file per call, read and written with the
// rules of IniFile. The file is read afresh on every call, so several writers see each
// other's changes. A change is a read-modify-write under an inter-process lock (a lock file
// beside the file), so writers in several processes never lose each other's keys; it
// replaces the file atomically and says whether it succeeded.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class IniFile;
}

namespace platform::profile {

// The value of a key, or nothing when the file, the section or the key is missing.
std::optional<std::string> read(const std::filesystem::path& file, std::string_view section,
                                std::string_view key);
std::string read(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view fallback);
std::vector<std::string> keyNames(const std::filesystem::path& file, std::string_view section);
std::vector<std::string> sectionNames(const std::filesystem::path& file);

// Writes one key, creating file and section when needed. False when the file cannot be
// read or written, or the INI format cannot hold the section, key or value (IniFile::set);
// the file is then unchanged.
bool write(const std::filesystem::path& file, std::string_view section, std::string_view key,
           std::string_view value);
bool removeKey(const std::filesystem::path& file, std::string_view section, std::string_view key);
bool removeSection(const std::filesystem::path& file, std::string_view section);

// The general change: under the lock, the file is read afresh, `change` edits it, and the
// file is written back when it was modified. `change` answers false to refuse (nothing is
// written). False, with `error` filled when given, when the lock could not be had, the file
// could not be read or written, or the change was refused.
bool update(const std::filesystem::path& file, const std::function<bool(IniFile&)>& change,
            std::string* error = nullptr);
// The lock file that update() holds while it changes `file` (links followed).
std::filesystem::path updateLockPath(const std::filesystem::path& file);

} // namespace platform::profile
