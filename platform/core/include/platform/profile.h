#pragma once
// The private-profile functions: one key of one INI file per call, read and written with the
// rules of IniFile. The file is read afresh on every call, so several writers see each
// other's changes; a write replaces the file atomically and says whether it succeeded.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::profile {

// The value of a key, or nothing when the file, the section or the key is missing.
std::optional<std::string> read(const std::filesystem::path& file, std::string_view section,
                                std::string_view key);
std::string read(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view fallback);
std::vector<std::string> keyNames(const std::filesystem::path& file, std::string_view section);
std::vector<std::string> sectionNames(const std::filesystem::path& file);

// Writes one key, creating file and section when needed. False when the file cannot be
// read or written; the file is then unchanged.
bool write(const std::filesystem::path& file, std::string_view section, std::string_view key,
           std::string_view value);
bool removeKey(const std::filesystem::path& file, std::string_view section, std::string_view key);
bool removeSection(const std::filesystem::path& file, std::string_view section);

} // namespace platform::profile
