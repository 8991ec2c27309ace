#include "boarddb/attributes.h"
#include "boarddb/errors.h"
#include "boarddb/ini.h"

#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMaxEntries = 1024;
constexpr int32_t kMaxNumber = 1024;
constexpr const char* kSections[] = {"SYMATTR", "NETATTR", "PINATTR"};

struct NameEntry {
    std::unique_ptr<char[]> name;
    int16_t number;
};

// The attribute names that the layout program's INI file declares, one list per kind:
// 0 component, 1 net, 2 pin attributes. Process-wide, whichever database is active.
struct NameTable {
    bool built = false;
    std::array<std::vector<NameEntry>, 3> lists;
} g_names;

int kindOfSection(const char* name) {
    for (int k = 0; k < 3; ++k) {
        if (std::strcmp(name, kSections[k]) == 0)
            return k;
    }
    return -1;
}

// The number of a value: decimal digits only (empty reads as 0) in 0..1024; -1 otherwise.
int32_t numberOf(const char* value) {
    int32_t n = 0;
    for (const char* p = value; *p; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p)) || (n = n * 10 + (*p - '0')) > kMaxNumber)
            return -1;
    }
    return n;
}

// Reads the key lines of the current section into the list; false when a line was refused,
// which ends the reading of the section.
bool readSection(std::vector<NameEntry>& list) {
    char key[520], value[520];
    while (ComIniCommand(key, value)) {
        const int32_t number = numberOf(value);
        if (std::strlen(key) >= 256 || number < 0)
            return false;
        if (int32_t(list.size()) >= kMaxEntries)
            continue;
        auto copy = std::make_unique<char[]>(std::strlen(key) + 1);
        std::strcpy(copy.get(), key);
        list.push_back(NameEntry{std::move(copy), int16_t(number)});
    }
    return true;
}

} // namespace

extern "C" int32_t UInitINITable(void) {
    if (g_names.built)
        return 2;
    g_names.built = true;
    if (!ComIniOpen()) {
        LogStr("Can't find INI file");
        return 0;
    }
    bool ok = true;
    char section[520];
    while (ComIniSection(section)) {
        const int kind = kindOfSection(section);
        if (kind >= 0 && !readSection(g_names.lists[size_t(kind)]))
            ok = false;
    }
    return ComIniClose() && ok ? 1 : 0;
}

extern "C" int32_t SchemAttribLimit(int32_t kind) {
    if (kind < 0 || kind > 2)
        return 0;
    return int32_t(g_names.lists[size_t(kind)].size()) - 1;
}

extern "C" void GetQueryAttrib(int32_t index, int32_t kind, AttrNameEntry* entry) {
    static const char empty[] = "";
    if (!g_names.built || kind < 0 || kind > 2) {
        *entry = AttrNameEntry{empty, 0};
        return;
    }
    const auto& list = g_names.lists[size_t(kind)];
    if (index < 0 || index >= int32_t(list.size()))
        ComErrInt(33221 + kind, index);
    *entry = AttrNameEntry{list[size_t(index)].name.get(), list[size_t(index)].number};
}

extern "C" void UCloseINITable(void) {
    g_names = NameTable{};
}
