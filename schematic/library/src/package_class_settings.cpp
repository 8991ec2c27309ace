#include "capture/package_class_settings.h"

#include "capture/cfg_registry.h"

#include <algorithm>
#include <cctype>

namespace capture {

namespace {

constexpr const char* classesSection = "PACKAGE CLASSES";
constexpr const char* typesSection = "PACKAGE TYPES";
constexpr const char* orderSection = "PACKAGE CLASS ORDER";

// The key names of a section. The buffer is large enough for any section this program writes:
// a short read would drop classes from the file at the next save.
std::vector<std::string> sectionKeys(const char* section) {
    std::vector<char> buffer(1 << 16, '\0');
    std::vector<std::string> out;
    if (!cfgRegistry::global().readSectionKeys(section, buffer.data(), buffer.size() - 1, 0))
        return out;
    // Keys separated by NULs, the list ended by an empty one.
    for (size_t at = 0; at < buffer.size() && buffer[at];) {
        std::string key(&buffer[at]);
        at += key.size() + 1;
        out.push_back(std::move(key));
    }
    return out;
}

void writeSection(const char* section, const std::vector<std::pair<std::string, std::string>>& entries) {
    cfgRegistry& cfg = cfgRegistry::global();
    cfg.deleteSection(section, 0);
    for (const auto& [key, value] : entries)
        cfg.writeKey(section, key.c_str(), value.c_str(), value.size() + 1, 0);
}

std::vector<std::pair<std::string, std::string>> keysOnly(const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& n : names)
        out.emplace_back(n, "");
    return out;
}

std::string upperOf(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

} // namespace

void packageClassSettings::load() {
    classes = sectionKeys(classesSection);
    types.clear();
    for (const std::string& type : sectionKeys(typesSection)) {
        char value[100] = "";
        cfgRegistry::global().readKey(typesSection, type.c_str(), value, sizeof value, 0);
        types.emplace_back(type, value);
    }
    order = sectionKeys(orderSection);
}

void packageClassSettings::write(bool classesToo, bool typesToo, bool orderToo) const {
    if (classesToo)
        writeSection(classesSection, keysOnly(classes));
    if (typesToo)
        writeSection(typesSection, types);
    if (orderToo)
        writeSection(orderSection, keysOnly(order));
}

std::map<std::string, std::string> packageClassSettings::classMap() const {
    std::map<std::string, std::string> out;
    for (const auto& [type, className] : types)
        out.try_emplace(upperOf(type), className); // the first pair of a type holds
    return out;
}

} // namespace capture
