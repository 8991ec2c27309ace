#pragma once
// Typed settings bound to one key of the configuration file. Items register themselves with
// the global registry when constructed; the registry parses them at start-up and formats the
// modified ones back at shutdown.

#include <cstddef>
#include <string>

namespace capture {

class cfgItem {
public:
    cfgItem(const char* key, const char* section, int prefixDefault);
    // An item that ends before the process (one built on the stack) leaves the registry, so
    // the registry never holds a dead item.
    virtual ~cfgItem();
    cfgItem(const cfgItem&) = delete;
    cfgItem& operator=(const cfgItem&) = delete;

    virtual int parse(const char* text) = 0;
    virtual int format(char* buffer, size_t size) = 0;

    // The section the item lives in: the default section, or "<default> <own>" with the
    // prefix flag, or its own section. `buffer` holds at least 100 characters.
    const char* sectionName(const char* defaultSection, char* buffer) const;

    int modified = 0;
    const char* key;
    const char* section;
    int prefixDefault;
    // Set on an item that reads a key owned by another item: it takes the key's value on load
    // but is never written, so the two never overwrite each other.
    bool readOnlyAlias = false;
};

class cfgint : public cfgItem {
public:
    cfgint(const char* key, int defaultValue, const char* section = nullptr, int prefixDefault = 1);
    int parse(const char* text) override;
    int format(char* buffer, size_t size) override;
    // Stores the value; a changed value sets the modified flag.
    void setValue(int v);
    operator int() const { return value; }
    int value;
};

class cfgstr : public cfgItem {
public:
    static constexpr size_t capacity = 1024;
    cfgstr(const char* key, const char* defaultValue, const char* section = nullptr, int prefixDefault = 1);
    int parse(const char* text) override;
    int format(char* buffer, size_t size) override;
    // The value becomes the text (cut to 1023 characters) and the item is marked modified.
    void set(const char* text);
    const char* c_str() const { return value; }
    operator const char*() const { return value; }
    char value[capacity];
};

class cfgbool : public cfgItem {
public:
    cfgbool(const char* key, int defaultValue, const char* section = nullptr, int prefixDefault = 1);
    int parse(const char* text) override;
    int format(char* buffer, size_t size) override;
    // Stores the value; a changed value sets the modified flag.
    void setValue(int v);
    // Stores the value; a changed value inverts the modified flag (a setting switched back to
    // its loaded value is no longer marked). Answers the flag.
    int setAndFlipModified(int v);
    operator bool() const { return value != 0; }
    int value;
};

struct cfgenumEntry {
    const char* name;
    int value;
};

class cfgenum : public cfgItem {
public:
    // The table ends with an entry whose name is null.
    cfgenum(const char* key, int defaultValue, const cfgenumEntry* table, const char* section = nullptr,
            int prefixDefault = 1);
    int parse(const char* text) override;
    int format(char* buffer, size_t size) override;
    void setValue(int v);
    operator int() const { return value; }
    int value;
    const cfgenumEntry* table;
};

} // namespace capture
