#include "platform/profile.h"

#include "platform/ini_file.h"

namespace platform::profile {

namespace {

std::optional<IniFile> loadIni(const std::filesystem::path& file) {
    IniFile ini;
    if (!ini.load(file))
        return std::nullopt;
    return ini;
}

template <typename Change> bool change(const std::filesystem::path& file, Change&& apply) {
    auto ini = loadIni(file);
    if (!ini)
        return false;
    apply(*ini);
    if (!ini->modified())
        return true;
    return ini->save(file);
}

} // namespace

std::optional<std::string> read(const std::filesystem::path& file, std::string_view section,
                                std::string_view key) {
    auto ini = loadIni(file);
    return ini ? ini->get(section, key) : std::nullopt;
}

std::string read(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view fallback) {
    auto value = read(file, section, key);
    return value ? *value : std::string(fallback);
}

std::vector<std::string> keyNames(const std::filesystem::path& file, std::string_view section) {
    auto ini = loadIni(file);
    return ini ? ini->keyNames(section) : std::vector<std::string>{};
}

std::vector<std::string> sectionNames(const std::filesystem::path& file) {
    auto ini = loadIni(file);
    return ini ? ini->sectionNames() : std::vector<std::string>{};
}

bool write(const std::filesystem::path& file, std::string_view section, std::string_view key,
           std::string_view value) {
    return change(file, [&](IniFile& ini) { ini.set(section, key, value); });
}

bool removeKey(const std::filesystem::path& file, std::string_view section, std::string_view key) {
    return change(file, [&](IniFile& ini) { ini.removeKey(section, key); });
}

bool removeSection(const std::filesystem::path& file, std::string_view section) {
    return change(file, [&](IniFile& ini) { ini.removeSection(section); });
}

} // namespace platform::profile
