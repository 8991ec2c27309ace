/*
 * Stores a registry-like tree in one INI file per family and version: a key path becomes a
 * section, a value name a key in it. Paths are brought to one form by canonicalKey(), and names
 * and values are encoded on the way in and decoded on the way out, so sections are compared in
 * encoded form. A Registry works from its file path alone: each call goes through the profile
 * functions and sees what is on disk at that moment.
 */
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
    // "/Tools/Grid/" becomes "Tools\Grid"; doubled separators inside the path stay.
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

// The registry holds any text in key paths, value names and values; the INI file does not. What
// a line could not hold, or reading would change, is written as %XX (and '%' itself as %25), so
// every name and value reads back equal. Plain text is written as it is.
enum class RegistryPart { KeyPath, ValueName, Value };

bool mustEncode(std::string_view text, size_t at, RegistryPart part) {
    // Where char is signed, the bytes of UTF-8 text would be negative and pass the c < 0x20 test
    // below, so that accented letters would be encoded as control characters.
    const unsigned char c = static_cast<unsigned char>(text[at]);
    // Were '%' left alone, a stored "%41" would come back as "A".
    if (c == '%' || c == '\r' || c == '\n' || c == '\0')
        return true;
    if (part == RegistryPart::Value)
        return false; // surrounding blanks and quotes are kept by IniFile's quoting
    if (c < 0x20 || c == 0x7F)
        return true;
    // IniFile trims blanks only at the ends, so inner ones can stay as they are.
    const bool edge = at == 0 || at + 1 == text.size();
    if (edge && (c == ' ' || c == '\t'))
        return true;
    if (part == RegistryPart::KeyPath)
        return c == ']';
    // An '=' would end the key anywhere in it, while the other three change the kind of line only
    // as its first character.
    return c == '=' || (at == 0 && (c == ';' || c == '#' || c == '['));
}

// The value name " a=b" becomes "%20a%3Db".
std::string encodeRegistryText(std::string_view text, RegistryPart part) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (mustEncode(text, i, part)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A '%' that does not begin a hex pair (a file edited by hand) stays as it is.
std::string decodeRegistryText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Two more characters must follow, so "50%" and "%4" stay as they are. Decoded text is not
        // looked at again: "%2541" gives "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexDigitValue(text[i + 1]);
            const int low = hexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The section that holds a key path.
std::string sectionOfKey(std::string_view keyPath) {
    return encodeRegistryText(canonicalKey(keyPath), RegistryPart::KeyPath);
}

bool isBelow(std::string_view section, std::string_view key) {
    // The separator test keeps "Toolbox" from counting as below "Tool". An empty key matches
    // nothing, since a canonical path does not begin with a backslash; subKeys() handles that case
    // itself.
    return section.size() > key.size() && section[key.size()] == '\\' &&
           equalsNoCase(section.substr(0, key.size()), key);
}

} // namespace

// A variable that is set but empty counts as unset.
std::filesystem::path configHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config";
    return std::filesystem::current_path() / ".config";
}

Registry::Registry(std::string family, std::string version)
    : file_(configHome() / family / (version + ".ini")) {}

// "Software\A\B\1.0\Tools\Grid" opens the file A/B/1.0.ini with the key "Tools\Grid". With exactly
// four parts the key is empty and stands for the top of the file.
std::optional<Registry::KeyRef> Registry::open(std::string_view fullKeyPath) {
    const std::string path = canonicalKey(fullKeyPath);
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= lets an empty path enter once and be refused as an empty part.
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Parts 1 to 3 become folder and file names, where ".." would lead out of the
        // configuration folder.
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
    auto stored =
        profile::read(file_, sectionOfKey(keyPath), encodeRegistryText(valueName, RegistryPart::ValueName));
    if (!stored)
        return std::nullopt;
    return decodeRegistryText(*stored);
}

std::optional<int32_t> Registry::readInt(std::string_view keyPath, std::string_view valueName) const {
    auto text = readString(keyPath, valueName);
    if (!text)
        return std::nullopt;
    int32_t value = 0;
    // from_chars skips no blanks, so they are trimmed first. The number must then fill the whole
    // text and fit 32 bits: "12px", an empty text and 3000000000 all give nullopt.
    auto t = trimBlanks(*text);
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return value;
}

bool Registry::writeString(std::string_view keyPath, std::string_view valueName, std::string_view value) {
    std::error_code ec;
    // The folder must exist before the profile code puts its lock file and the settings there. The
    // error code is not looked at, since a missing folder makes the write below fail.
    std::filesystem::create_directories(file_.parent_path(), ec);
    return profile::write(file_, sectionOfKey(keyPath),
                          encodeRegistryText(valueName, RegistryPart::ValueName),
                          encodeRegistryText(value, RegistryPart::Value));
}

bool Registry::writeInt(std::string_view keyPath, std::string_view valueName, int32_t value) {
    return writeString(keyPath, valueName, std::to_string(value));
}

bool Registry::removeValue(std::string_view keyPath, std::string_view valueName) {
    return profile::removeKey(file_, sectionOfKey(keyPath),
                              encodeRegistryText(valueName, RegistryPart::ValueName));
}

bool Registry::removeKey(std::string_view keyPath) {
    const std::string key = sectionOfKey(keyPath);
    // One update() covers the key and everything below it, so they go in a single write under one
    // lock. sectionNames() returns copies, so removing sections inside the loop does not disturb
    // it.
    return profile::update(file_, [&](IniFile& ini) {
        for (const auto& section : ini.sectionNames())
            if (equalsNoCase(section, key) || isBelow(section, key))
                ini.removeSection(section);
        return true;
    });
}

std::vector<std::string> Registry::valueNames(std::string_view keyPath) const {
    std::vector<std::string> names = profile::keyNames(file_, sectionOfKey(keyPath));
    for (auto& name : names)
        name = decodeRegistryText(name);
    return names;
}

// With the sections "Tools\Grid\Color" and "Tools\Snap", the key "Tools" has the children "Grid"
// and "Snap": a level counts even without a section of its own.
std::vector<std::string> Registry::subKeys(std::string_view keyPath) const {
    const std::string key = sectionOfKey(keyPath);
    std::vector<std::string> children;
    for (const auto& section : profile::sectionNames(file_)) {
        if (!key.empty() && !isBelow(section, key))
            continue;
        // The + 1 skips the separator that isBelow() has just confirmed.
        std::string_view rest =
            key.empty() ? std::string_view(section) : std::string_view(section).substr(key.size() + 1);
        std::string child = decodeRegistryText(rest.substr(0, rest.find('\\')));
        bool seen = false;
        for (const auto& c : children)
            seen = seen || equalsNoCase(c, child);
        // The section with the empty name holds the values at the top of the file and is no child,
        // so an empty name is dropped.
        if (!seen && !child.empty())
            children.push_back(std::move(child));
    }
    return children;
}

} // namespace platform
