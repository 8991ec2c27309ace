#include "capture/profile_list.h"

#include "capture/ini_path.h"

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace capture {

namespace {

struct lessNoCase {
    bool operator()(const std::string& a, const std::string& b) const {
        return platform::compareNoCase(a, b) < 0;
    }
};

using foldMap = std::map<std::string, std::string, lessNoCase>;
constexpr const char* plainForm = "_false";

std::string stripQuotes(std::string s) {
    size_t a = s.find_first_not_of('"');
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of('"');
    return s.substr(a, b - a + 1);
}

bool isReference(const std::string& e) {
    return !e.empty() && e[0] == '$';
}

bool isRelative(const std::string& e) {
    return e.rfind(".\\", 0) == 0 || e.rfind("..\\", 0) == 0;
}

// A reference "$NAME\rest" (leading quotes and '$' already part of it) as its name and rest.
void splitReference(const std::string& e, std::string* name, std::string* rest) {
    size_t start = e.find_first_not_of("\"$");
    std::string body = start == std::string::npos ? std::string() : e.substr(start);
    size_t sep = body.find('\\');
    *name = sep == std::string::npos ? body : body.substr(0, sep);
    *rest = sep == std::string::npos ? std::string() : body.substr(sep);
}

std::vector<std::string> expandReference(const std::string& e) {
    std::string name;
    std::string rest;
    splitReference(e, &name, &rest);
    std::vector<std::string> out;
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (!value)
        return out;
    std::string text = value;
    size_t start = 0;
    while (start <= text.size()) {
        size_t at = text.find(';', start);
        std::string part = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!part.empty())
            out.push_back(stripQuotes(part) + rest);
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    return out;
}

std::string referenceForm(const std::string& e) {
    std::string name;
    std::string rest;
    splitReference(e, &name, &rest);
    return name + rest;
}

// Relative entries resolve against the folder of the default configuration file, whatever
// file is in use.
std::string resolveRelative(const std::string& e) {
    std::string ini = shippedIniPath();
    size_t last = ini.rfind('\\');
    std::string base = last == std::string::npos ? std::string() : ini.substr(0, last);
    std::string rest = e;
    for (;;) {
        if (rest.rfind(".\\", 0) == 0) {
            rest.erase(0, 2);
        } else if (rest.rfind("..\\", 0) == 0) {
            rest.erase(0, 3);
            size_t up = base.rfind('\\');
            base = up == std::string::npos ? std::string() : base.substr(0, up);
        } else {
            break;
        }
    }
    return base + "\\" + rest;
}

std::filesystem::path nativeFile(const char* file) {
    std::string stored = (file && *file) ? file : defaultIniPath();
    if (auto found = platform::findStoredPath(stored))
        return *found;
    return platform::toNativePath(stored);
}

// Copies the list into the buffer; a list too long for it keeps its leading whole entries
// (a single entry is cut to the buffer).
void copyBounded(const std::string& text, char* buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    std::string out = text;
    if (out.size() >= size) {
        size_t cut = out.rfind(';', size - 1);
        out = cut == std::string::npos ? out.substr(0, size - 1) : out.substr(0, cut);
    }
    std::memcpy(buffer, out.c_str(), out.size() + 1);
}

} // namespace

std::vector<std::string> splitProfileEntries(const std::string& value) {
    std::vector<std::string> entries;
    size_t start = 0;
    while (start <= value.size()) {
        size_t at = value.find(';', start);
        std::string part = value.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!part.empty()) {
            if (entries.empty()) {
                if (part.size() >= 2 && part.front() == '"' && part.back() == '"')
                    part = stripQuotes(part);
            } else {
                part = stripQuotes(part);
            }
            entries.push_back(part);
        }
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    return entries;
}

std::string expandProfileValue(const std::string& stored) {
    std::vector<std::string> result;
    for (const std::string& e : splitProfileEntries(stored)) {
        if (isReference(e)) {
            for (const std::string& x : expandReference(e))
                result.push_back(x);
        } else if (isRelative(e)) {
            result.push_back(resolveRelative(stripQuotes(e)));
        } else {
            result.push_back(e);
        }
    }
    std::string joined;
    std::string previous;
    bool first = true;
    for (const std::string& e : result) {
        if (e.empty() || (!first && e == previous))
            continue;
        if (!joined.empty())
            joined += ';';
        joined += e;
        previous = e;
        first = false;
    }
    return joined.empty() ? stored : joined;
}

std::string foldProfileValue(const std::string& stored, const std::string& newValue) {
    bool wholeQuoted = stored.size() >= 2 && stored.front() == '"' && stored.back() == '"';
    foldMap oldMap;
    for (const std::string& e : splitProfileEntries(stored)) {
        if (isReference(e)) {
            std::string form = referenceForm(e);
            for (const std::string& x : expandReference(e))
                oldMap.emplace(x, form);
        } else if (isRelative(e)) {
            oldMap.emplace(resolveRelative(stripQuotes(e)), e);
        } else {
            oldMap.emplace(wholeQuoted ? stripQuotes(e) : e, plainForm);
        }
    }
    std::vector<std::string> newList;
    for (const std::string& e : splitProfileEntries(newValue)) {
        if (isReference(e)) {
            // A reference to a variable that is not set expands to nothing; it is kept as
            // written, so that the user's setting survives the save.
            std::vector<std::string> expanded = expandReference(e);
            if (expanded.empty())
                newList.push_back(e);
            for (const std::string& x : expanded)
                newList.push_back(x);
        } else {
            newList.push_back(e);
        }
    }
    foldMap newMap;
    for (const std::string& e : newList) {
        if (e.empty())
            continue;
        auto it = oldMap.find(e);
        if (it != oldMap.end()) {
            newMap.emplace(it->first, it->second);
            oldMap.erase(it);
        }
    }
    std::vector<std::string> dropped;
    for (const auto& [entry, form] : oldMap)
        if (!form.empty() && (dropped.empty() || dropped.back() != form))
            dropped.push_back(form);
    auto isDropped = [&](const std::string& form) {
        for (const std::string& d : dropped)
            if (d == form)
                return true;
        return false;
    };
    std::vector<std::string> written;
    std::string out;
    auto emit = [&](const std::string& text) {
        if (!out.empty())
            out += ';';
        out += text;
    };
    for (const std::string& e : newList) {
        auto it = newMap.find(e);
        if (it == newMap.end()) {
            emit(e);
            continue;
        }
        const std::string& form = it->second;
        if (form == plainForm) {
            emit(it->first);
            continue;
        }
        // A reference one of whose folders the user removed no longer stands for the list: the
        // folders kept are written as they are (the removed one is gone, the others stay).
        if (isDropped(form)) {
            emit(it->first);
            continue;
        }
        bool done = false;
        for (const std::string& w : written)
            done = done || w == form;
        if (done)
            continue;
        written.push_back(form);
        emit(isRelative(form) ? form : "$" + form);
    }
    return out;
}

namespace {

// The key names of the section, each ended by NUL and the list by a second one.
int copyKeyNames(const std::vector<std::string>& keys, char* buffer, size_t size) {
    size_t used = 0;
    for (const std::string& k : keys) {
        if (used + k.size() + 2 > size)
            break;
        std::memcpy(buffer + used, k.c_str(), k.size() + 1);
        used += k.size() + 1;
    }
    buffer[used] = '\0';
    if (used + 1 < size)
        buffer[used + 1] = '\0';
    return used > 0 ? 1 : 0;
}

} // namespace

platform::IniFile loadProfileFile(const char* file) {
    platform::IniFile ini;
    if (!ini.load(nativeFile(file)))
        ini.parse("");
    return ini;
}

int readProfileListFrom(const platform::IniFile& ini, const char* section, const char* key,
                        const char* defaultValue, char* buffer, size_t size) {
    if (!buffer || size == 0)
        return 0;
    if (!key)
        return copyKeyNames(ini.keyNames(section ? section : ""), buffer, size);
    std::string raw = ini.get(section ? section : "", key, defaultValue ? defaultValue : "");
    if (raw.empty()) {
        buffer[0] = '\0';
        return 0;
    }
    copyBounded(expandProfileValue(raw), buffer, size);
    return 1;
}

int readProfileList(const char* section, const char* key, const char* defaultValue, char* buffer, size_t size,
                    const char* file) {
    if (!buffer || size == 0)
        return 0;
    return readProfileListFrom(loadProfileFile(file), section, key, defaultValue, buffer, size);
}

int writeProfileList(const char* section, const char* key, const char* newValue, const char* file) {
    std::filesystem::path path = nativeFile(file);
    std::string sec = section ? section : "";
    if (!key)
        return platform::profile::removeSection(path, sec) ? 1 : 0;
    if (!newValue)
        return platform::profile::write(path, sec, key, "") ? 1 : 0;
    // The stored value is read under the same lock as the write, so that another program's
    // change between the two is never folded away.
    return platform::profile::update(path,
                                     [&](platform::IniFile& ini) {
                                         return ini.set(sec, key,
                                                        foldProfileValue(ini.get(sec, key, ""), newValue));
                                     })
               ? 1
               : 0;
}

} // namespace capture
