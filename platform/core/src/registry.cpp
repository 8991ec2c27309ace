#include "platform/registry.h"

#include "platform/ini_file.h"
#include "platform/profile.h"
#include "platform/text.h"

#include <charconv>
#include <cstdlib>

namespace platform {

namespace {

// Key paths are kept with backslashes and without leading or trailing separators.
std::string canonicalKey(std::string_view keyPath) {
    std::string key(keyPath);
    for (char& c : key)
        if (c == '/')
            c = '\\';
    while (!key.empty() && key.front() == '\\')
        key.erase(key.begin());
    while (!key.empty() && key.back() == '\\')
        key.pop_back();
    return key;
}

bool isBelow(std::string_view section, std::string_view key) {
    return section.size() > key.size() && section[key.size()] == '\\' &&
           equalsNoCase(section.substr(0, key.size()), key);
}

} // namespace

std::filesystem::path configHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config";
    return std::filesystem::current_path() / ".config";
}

Registry::Registry(std::string family, std::string version)
    : file_(configHome() / family / (version + ".ini")) {}

std::optional<Registry::KeyRef> Registry::open(std::string_view fullKeyPath) {
    const std::string path = canonicalKey(fullKeyPath);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;
        parts.push_back(std::move(part));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (parts.size() < 4 || !equalsNoCase(parts[0], "Software"))
        return std::nullopt;
    std::string key;
    for (size_t i = 4; i < parts.size(); ++i)
        key += (key.empty() ? "" : "\\") + parts[i];
    return KeyRef{Registry(parts[1] + "/" + parts[2], parts[3]), key};
}

std::optional<std::string> Registry::readString(std::string_view keyPath, std::string_view valueName) const {
    return profile::read(file_, canonicalKey(keyPath), valueName);
}

std::optional<int32_t> Registry::readInt(std::string_view keyPath, std::string_view valueName) const {
    auto text = readString(keyPath, valueName);
    if (!text)
        return std::nullopt;
    int32_t value = 0;
    auto t = trimBlanks(*text);
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return value;
}

bool Registry::writeString(std::string_view keyPath, std::string_view valueName, std::string_view value) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    return profile::write(file_, canonicalKey(keyPath), valueName, value);
}

bool Registry::writeInt(std::string_view keyPath, std::string_view valueName, int32_t value) {
    return writeString(keyPath, valueName, std::to_string(value));
}

bool Registry::removeValue(std::string_view keyPath, std::string_view valueName) {
    return profile::removeKey(file_, canonicalKey(keyPath), valueName);
}

bool Registry::removeKey(std::string_view keyPath) {
    IniFile ini;
    if (!ini.load(file_))
        return false;
    const std::string key = canonicalKey(keyPath);
    for (const auto& section : ini.sectionNames())
        if (equalsNoCase(section, key) || isBelow(section, key))
            ini.removeSection(section);
    return !ini.modified() || ini.save(file_);
}

std::vector<std::string> Registry::valueNames(std::string_view keyPath) const {
    return profile::keyNames(file_, canonicalKey(keyPath));
}

std::vector<std::string> Registry::subKeys(std::string_view keyPath) const {
    const std::string key = canonicalKey(keyPath);
    std::vector<std::string> children;
    for (const auto& section : profile::sectionNames(file_)) {
        if (!key.empty() && !isBelow(section, key))
            continue;
        std::string_view rest =
            key.empty() ? std::string_view(section) : std::string_view(section).substr(key.size() + 1);
        std::string child(rest.substr(0, rest.find('\\')));
        bool seen = false;
        for (const auto& c : children)
            seen = seen || equalsNoCase(c, child);
        if (!seen && !child.empty())
            children.push_back(std::move(child));
    }
    return children;
}

} // namespace platform
