/*
 * Reads a text table that maps names to replacement texts and answers lookups in it. Lines become
 * entries, reached through one or more keys, and the keys are searched from last to first so that
 * later lines override earlier ones. An entry either holds its text or points at another name with
 * "ako", which is followed at the first lookup and then remembered. Loading ends by making sure a
 * "default" key exists, since that entry answers for names no key matches.
 */
#include "capture/netlist_writers/name_map_table.h"

#include "capture/cfg_keys.h"
#include "capture/netlist/name_rules.h"
#include "capture/path_search.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace capture {

namespace {

bool isMapBlank(char c) { return c == ' ' || c == '\t'; }

// Does the key match the name: a key with '*' by the characters before it, any other key whole.
bool mapKeyMatches(const std::string& key, const char* name) {
    // A key "CAP*" matches "cap10" by its first three characters. Text after the star is ignored,
    // and a bare "*" matches every name.
    const size_t star = key.find('*');
    if (star == std::string::npos)
        return sameName(key, name);
    return startsWithNoCase(name, std::string_view(key).substr(0, star));
}

} // namespace

nameMapTable::nameMapTable() { addDefaultIfMissing(); }

nameMapTable::nameMapTable(const std::string& fileName, const std::string& directory) {
    std::string path;
    if (!fileName.empty()) {
        std::error_code ec;
        const std::filesystem::path inFolder = std::filesystem::path(directory) / fileName;
        zpath found;
        // The given directory is tried before the library path. The error_code overload keeps a
        // failed file check from throwing.
        if (!directory.empty() && std::filesystem::is_regular_file(inFolder, ec))
            path = inFolder.string();
        else if (findFileOnPath(nullptr, cfg::LIBPATH.c_str(), fileName.c_str(), nullptr, found))
            path = found.fullPath();
    }
    std::ifstream in(path, std::ios::binary);
    if (!path.empty() && in) {
        std::ostringstream text;
        text << in.rdbuf();
        source_ = path;
        readText(text.str());
        return;
    }
    addDefaultIfMissing();
}

void nameMapTable::readText(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        addLine(line);
    }
    addDefaultIfMissing();
}

void nameMapTable::addLine(const std::string& line) {
    size_t at = 0;
    while (at < line.size() && isMapBlank(line[at]))
        ++at;
    // find_first_of returns npos when no blank follows, and the min turns that into the end of the
    // line.
    const size_t keyEnd = std::min(line.size(), line.find_first_of(" \t", at));
    const std::string keyList = line.substr(at, keyEnd - at);
    if (keyList.empty())
        return;
    size_t rest = keyEnd;
    while (rest < line.size() && isMapBlank(line[rest]))
        ++rest;
    auto e = std::make_unique<entry>();
    const size_t wordEnd = std::min(line.size(), line.find_first_of(" \t", rest));
    if (wordEnd > rest && sameName(std::string_view(line).substr(rest, wordEnd - rest), "ako")) {
        size_t other = wordEnd;
        while (other < line.size() && isMapBlank(line[other]))
            ++other;
        const size_t otherEnd = std::min(line.size(), line.find_first_of(" \t", other));
        if (otherEnd == other)
            return; // "ako" with nothing after it
        e->ako = true;
        e->text = line.substr(other, otherEnd - other);
    } else {
        // Blanks inside the text are kept: "R,RES  my part" gives both keys the text "my part".
        e->text = line.substr(rest);
    }
    entries_.push_back(std::move(e));
    const size_t index = entries_.size() - 1;
    std::string::size_type from = 0;
    // All keys of the list share one entry index. Empty pieces are dropped, so "a,,b" adds just a
    // and b.
    while (from <= keyList.size()) {
        const size_t comma = std::min(keyList.size(), keyList.find(',', from));
        std::string k = keyList.substr(from, comma - from);
        if (!k.empty())
            keys_.push_back({std::move(k), index});
        from = comma + 1;
    }
}

void nameMapTable::addDefaultIfMissing() {
    for (const key& k : keys_)
        if (sameName(k.text, "default"))
            return;
    entries_.push_back(std::make_unique<entry>());
    keys_.push_back({"default", entries_.size() - 1});
}

const nameMapTable::entry* nameMapTable::findEntry(const char* name) const {
    if (!name)
        return nullptr;
    // Patterns and whole keys compete by position alone: a later "R*" beats an earlier "R10". The
    // default is tried in a second pass, after every key has failed.
    for (auto k = keys_.rbegin(); k != keys_.rend(); ++k)
        if (mapKeyMatches(k->text, name))
            return entries_[k->entryIndex].get();
    for (auto k = keys_.rbegin(); k != keys_.rend(); ++k)
        if (sameName(k->text, "default"))
            return entries_[k->entryIndex].get();
    return nullptr;
}

std::string nameMapTable::value(const entry& e) const {
    if (!e.ako)
        return e.text;
    if (e.resolved)
        return *e.resolved;
    // With "a ako b" and "b ako a", asking for a leads to b and back to a, which is still marked
    // here. The inner call returns "error", and b and then a remember it.
    if (e.resolving) {
        std::fputs("circular ako!\n", stderr);
        return "error";
    }
    e.resolving = true;
    // An ako to a name without a key of its own ends at the default entry.
    const entry* target = findEntry(e.text.c_str());
    std::string result = target ? value(*target) : std::string();
    e.resolving = false;
    e.resolved = result;
    return result;
}

std::string nameMapTable::valueOf(const std::string& name) const {
    const entry* e = findEntry(name.c_str());
    return e ? value(*e) : std::string();
}

std::string nameMapTable::reverseLookup(const std::string& name) const {
    // Compares the stored texts without following ako links. When several keys share a text the
    // last one wins, and a name found nowhere comes back unchanged.
    for (auto k = keys_.rbegin(); k != keys_.rend(); ++k)
        if (sameName(entries_[k->entryIndex]->text, name))
            return k->text;
    return name;
}

std::optional<std::string> nameMapTable::lookup(const std::string& v) const { return valueOf(v); }

} // namespace capture
