#include "capture/cfg_items.h"

#include "capture/cfg_registry.h"

#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace capture {

namespace {

void copyCut(char* dest, size_t capacity, const char* text) {
    std::strncpy(dest, text ? text : "", capacity - 1);
    dest[capacity - 1] = '\0';
}

} // namespace

cfgItem::cfgItem(const char* k, const char* s, int prefix) : key(k), section(s), prefixDefault(prefix) {
    cfgRegistry::global().addItem(this);
}

cfgItem::~cfgItem() {
    cfgRegistry::global().removeItem(this);
}

const char* cfgItem::sectionName(const char* defaultSection, char* buffer) const {
    if (!section)
        return defaultSection;
    // A composed name longer than the buffer is cut at its end, as every profile name is.
    std::string name = prefixDefault ? std::string(defaultSection ? defaultSection : "") + " " + section : section;
    size_t length = std::min(name.size(), cfgRegistry::nameSize - 1);
    name.copy(buffer, length);
    buffer[length] = '\0';
    return buffer;
}

cfgint::cfgint(const char* k, int defaultValue, const char* s, int prefix)
    : cfgItem(k, s, prefix), value(defaultValue) {}

int cfgint::parse(const char* text) {
    long v = text ? std::strtol(text, nullptr, 10) : 0;
    value = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
    return 0;
}

int cfgint::format(char* buffer, size_t size) {
    std::snprintf(buffer, size, "%d", value);
    modified = 0;
    return 0;
}

void cfgint::setValue(int v) {
    if (v != value)
        modified = 1;
    value = v;
}

cfgstr::cfgstr(const char* k, const char* defaultValue, const char* s, int prefix)
    : cfgItem(k, s, prefix), value{} {
    copyCut(value, capacity, defaultValue);
}

int cfgstr::parse(const char* text) {
    copyCut(value, capacity, text);
    return 0;
}

int cfgstr::format(char* buffer, size_t size) {
    int precision = size > 3 ? static_cast<int>(size - 3) : 0;
    std::snprintf(buffer, size, "%.*s", precision, value);
    modified = 0;
    return 0;
}

void cfgstr::set(const char* text) {
    copyCut(value, capacity, text);
    modified = 1;
}

cfgbool::cfgbool(const char* k, int defaultValue, const char* s, int prefix)
    : cfgItem(k, s, prefix), value(defaultValue ? 1 : 0) {}

int cfgbool::parse(const char* text) {
    value = text && (strcasecmp(text, "ON") == 0 || strcasecmp(text, "YES") == 0 ||
                     strcasecmp(text, "TRUE") == 0 || std::strcmp(text, "1") == 0)
                ? 1
                : 0;
    return 0;
}

int cfgbool::format(char* buffer, size_t size) {
    std::snprintf(buffer, size, "%s", value ? "ON" : "OFF");
    modified = 0;
    return 0;
}

void cfgbool::setValue(int v) {
    v = v ? 1 : 0;
    if (v != value)
        modified = 1;
    value = v;
}

int cfgbool::setAndFlipModified(int v) {
    v = v ? 1 : 0;
    if (v != value)
        modified = modified ? 0 : 1;
    value = v;
    return modified;
}

cfgenum::cfgenum(const char* k, int defaultValue, const cfgenumEntry* t, const char* s, int prefix)
    : cfgItem(k, s, prefix), value(defaultValue), table(t) {}

int cfgenum::parse(const char* text) {
    for (const cfgenumEntry* e = table; e && e->name; ++e) {
        if (text && strcasecmp(e->name, text) == 0) {
            value = e->value;
            return value;
        }
    }
    modified = 1;
    return value;
}

int cfgenum::format(char* buffer, size_t size) {
    modified = 0;
    const cfgenumEntry* e = table;
    for (; e && e->name; ++e) {
        if (e->value == value) {
            std::snprintf(buffer, size, "%s", platform::toUpperAscii(e->name).c_str());
            return e->value;
        }
    }
    // A value outside the table writes nothing, so the file keeps no name that would not read
    // back as this value.
    if (size > 0)
        buffer[0] = '\0';
    return e ? e->value : 0;
}

void cfgenum::setValue(int v) {
    if (v != value)
        modified = 1;
    value = v;
}

} // namespace capture
