#include "capture/profile_access.h"

#include "capture/cfg_registry.h"
#include "capture/ini_path.h"
#include "capture/profile_list.h"

namespace capture {

namespace {

// The file of a call: the one named, else the configuration file in use.
std::string fileOf(const char* file) {
    return (file && *file) ? std::string(file) : currentProfilePath();
}

} // namespace

std::string currentProfilePath() {
    const char* loaded = cfgRegistry::global().filePath();
    return (loaded && *loaded) ? std::string(loaded) : defaultIniPath();
}

int getProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                     size_t size, const char* file) {
    if (!key)
        return getProfileKeys(buffer, file, section, defaultValue, size);
    return getProfileStringIn(file, section, key, defaultValue, buffer, size);
}

int getProfileStringIn(const char* file, const char* section, const char* key, const char* defaultValue,
                       char* buffer, size_t size) {
    return readProfileList(section, key, defaultValue, buffer, size, fileOf(file).c_str());
}

int getProfileKeys(char* buffer, const char* file, const char* section, const char* defaultValue,
                   size_t size) {
    if (buffer && size > 0)
        buffer[0] = '\0';
    return readProfileList(section, nullptr, defaultValue, buffer, size, fileOf(file).c_str());
}

int writeProfileString(const char* section, const char* key, const char* value, const char* file) {
    return writeProfileList(section, key, value, fileOf(file).c_str());
}

} // namespace capture
