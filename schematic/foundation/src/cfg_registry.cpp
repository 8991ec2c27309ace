#include "capture/cfg_registry.h"

#include "capture/cfg_keys.h"

#include "capture/cfg_items.h"
#include "capture/profile_access.h"
#include "capture/profile_list.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace capture {

cfgRegistry& cfgRegistry::global() {
    static cfgRegistry registry;
    return registry;
}

void cfgRegistry::init() {
    defaultSection[0] = '\0';
    profilePath[0] = '\0';
    printing = 0;
    fullPath_.clear();
}

void cfgRegistry::addItem(cfgItem* item) {
    if (itemCount < maxItems)
        items[itemCount++] = item;
}

// The registry's fixed-size field keeps only what fits; the full path is kept beside it.
void cfgRegistry::removeItem(cfgItem* item) {
    for (int i = 0; i < itemCount; ++i) {
        if (items[i] == item) {
            for (int k = i + 1; k < itemCount; ++k)
                items[k - 1] = items[k];
            items[--itemCount] = nullptr;
            return;
        }
    }
}

const char* cfgRegistry::filePath() const {
    return fullPath_.c_str();
}

bool cfgRegistry::composeSection(const char* section, int prefix, char* out) const {
    int n = prefix ? std::snprintf(out, nameSize, "%s %s", defaultSection, section ? section : "")
                   : std::snprintf(out, nameSize, "%s", section ? section : "");
    return n >= 0 && static_cast<size_t>(n) < nameSize;
}

void cfgRegistry::load(const char* path, const char* defaultSectionName) {
    fullPath_ = path ? path : "";
    // One reading of the file serves every item.
    const platform::IniFile ini = loadProfileFile(filePath());
    load(path, defaultSectionName, ini);
}

void cfgRegistry::load(const char* path, const char* defaultSectionName, const platform::IniFile& ini) {
    cfg::linkKeyTable();
    std::snprintf(defaultSection, nameSize, "%s", defaultSectionName ? defaultSectionName : "");
    std::snprintf(profilePath, nameSize, "%s", path ? path : "");
    fullPath_ = path ? path : "";
    char section[nameSize];
    char value[1024];
    for (int i = 0; i < itemCount; ++i) {
        cfgItem* item = items[i];
        const char* name = item->sectionName(defaultSection, section);
        if (readProfileListFrom(ini, name, item->key, "", value, sizeof value) && value[0])
            item->parse(value);
    }
}

int cfgRegistry::save() {
    int failed = 0;
    for (int i = 0; i < itemCount; ++i)
        if (items[i]->modified && !saveItem(items[i]))
            ++failed;
    return failed;
}

int cfgRegistry::saveItem(cfgItem* item) {
    if (!item)
        return 0;
    if (item->readOnlyAlias) {
        item->modified = 0;
        return 1;
    }
    char section[nameSize];
    char value[1024];
    item->format(value, sizeof value);
    const char* name = item->sectionName(defaultSection, section);
    if (!writeProfileString(name, item->key, value, filePath())) {
        item->modified = 1;
        return 0;
    }
    return 1;
}

char* cfgRegistry::readKey(const char* section, const char* key, char* buffer, size_t size, int prefix) {
    char name[nameSize];
    if (!buffer || size == 0 || !composeSection(section, prefix, name))
        return nullptr;
    if (!getProfileString(name, key, "", buffer, size, filePath()) || !buffer[0])
        return nullptr;
    return buffer;
}

int cfgRegistry::writeKey(const char* section, const char* key, const char* value, size_t /*size*/,
                          int prefix) {
    char name[nameSize];
    if (!composeSection(section, prefix, name))
        return 0;
    return writeProfileString(name, key, value, filePath());
}

int cfgRegistry::readSectionKeys(const char* section, char* buffer, size_t size, int prefix) {
    char name[nameSize];
    if (!buffer || size == 0 || !composeSection(section, prefix, name))
        return 0;
    return getProfileString(name, nullptr, "", buffer, size, filePath()) && buffer[0] ? 1 : 0;
}

int cfgRegistry::deleteSection(const char* section, int prefix) {
    char name[nameSize];
    if (!composeSection(section, prefix, name))
        return 0;
    return writeProfileString(name, nullptr, nullptr, filePath());
}

} // namespace capture
