#pragma once
// The configuration registry: the configuration file, the default section ("Brevane") and
// every typed item, loaded at start-up and saved (modified items only) at shutdown; plus key
// access with a section that can be put under the default section ("Brevane <section>").

#include <cstddef>
#include <string>

namespace platform {
class IniFile;
}

namespace capture {

class cfgItem;

class cfgRegistry {
public:
    static constexpr int maxItems = 1000;
    static constexpr size_t nameSize = 100;

    cfgRegistry() { init(); }
    void init();

    char defaultSection[nameSize];
    // The configuration file path; longer paths than the field are kept in full elsewhere and
    // this field holds their first 99 characters.
    char profilePath[nameSize];
    int itemCount = 0;
    cfgItem* items[maxItems] = {};
    int printing = 0;

    void addItem(cfgItem* item);
    void removeItem(cfgItem* item);
    void load(const char* path, const char* defaultSectionName);
    // The same from a reading of the file the caller made (loadProfileFile), so that other
    // tables read at start-up see the same version of the file as the items.
    void load(const char* path, const char* defaultSectionName, const platform::IniFile& ini);
    // 0 when every modified item was written, else the number of items whose write failed
    // (they stay modified).
    int save();
    // 1 when written (the item is then unmodified), 0 when the write failed.
    int saveItem(cfgItem* item);
    int writeItemNow(cfgItem* item) { return saveItem(item); }
    char* readKey(const char* section, const char* key, char* buffer, size_t size, int prefix);
    int writeKey(const char* section, const char* key, const char* value, size_t size, int prefix);
    int readSectionKeys(const char* section, char* buffer, size_t size, int prefix);
    int deleteSection(const char* section, int prefix);

    // The full configuration file path in use (empty before load).
    const char* filePath() const;
    // "<default> <section>" with the prefix flag, else the section; false when it does not
    // fit 99 characters.
    bool composeSection(const char* section, int prefix, char* out) const;

    // The global registry (constructed on first use, so items of any static initialiser can
    // register with it).
    static cfgRegistry& global();

private:
    std::string fullPath_;
};

} // namespace capture
