#pragma once
// Every key of a configuration section with its value, in the file's order: at most 1024
// characters of key names (NUL-separated, ended by an empty one; a name cut off by the buffer
// counts as read) and 1024 of each value.

#include "capture/cfg_registry.h"

#include <string.h>

#include <array>
#include <string>

namespace capture {

template <class Fn> void forEachSectionKey(const char* section, int prefix, Fn&& take) {
    constexpr size_t textSize = 1024;
    cfgRegistry& registry = cfgRegistry::global();
    std::array<char, textSize> keys{};
    if (!registry.readSectionKeys(section, keys.data(), keys.size(), prefix))
        return;
    for (const char* key = keys.data(); key < keys.data() + keys.size() && *key;) {
        const std::string name(key, strnlen(key, static_cast<size_t>(keys.data() + keys.size() - key)));
        key += name.size() + 1;
        std::array<char, textSize> value{};
        registry.readKey(section, name.c_str(), value.data(), value.size(), prefix);
        take(name, std::string(value.data(), strnlen(value.data(), value.size())));
    }
}

} // namespace capture
