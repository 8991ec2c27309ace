#pragma once
// The registry branch of one product family and version, kept as one INI-style file under
// the user's configuration folder: $XDG_CONFIG_HOME/<family>/<version>.ini (default
// ~/.config). A registry key path such as "Recent File List" or "Settings\Grid" is a
// section; value names are keys. Key paths and value names compare without regard to case.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Registry {
public:
    // The name under which a key's unnamed (default) value is kept.
    static constexpr const char* kDefaultValue = "@";

    Registry(std::string family, std::string version);

    // A key path as Windows spells it, "Software\<vendor>\<family>\<version>[\<key>...]": the
    // file of that vendor's family and version ("<vendor>/<family>/<version>.ini") and the key
    // below the version. Nothing when the path has fewer than those four parts.
    struct KeyRef;
    static std::optional<KeyRef> open(std::string_view fullKeyPath);

    const std::filesystem::path& file() const { return file_; }

    std::optional<std::string> readString(std::string_view keyPath, std::string_view valueName) const;
    std::optional<int32_t> readInt(std::string_view keyPath, std::string_view valueName) const;
    bool writeString(std::string_view keyPath, std::string_view valueName, std::string_view value);
    bool writeInt(std::string_view keyPath, std::string_view valueName, int32_t value);
    bool removeValue(std::string_view keyPath, std::string_view valueName);
    // Removes the key and every key below it.
    bool removeKey(std::string_view keyPath);
    std::vector<std::string> valueNames(std::string_view keyPath) const;
    std::vector<std::string> subKeys(std::string_view keyPath) const;

private:
    std::filesystem::path file_;
};

struct Registry::KeyRef {
    Registry registry;
    std::string key;
};

// $XDG_CONFIG_HOME, or ~/.config when it is not set.
std::filesystem::path configHome();

} // namespace platform
