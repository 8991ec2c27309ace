#pragma once
// A name map file: a small text table that renames components, part types or nets before they
// reach a layout tool. Each line is a comma list of keys and a definition:
//
//   <key>[,<key>...] <value text, inner blanks kept>
//   <key>[,<key>...] ako <other key>       the value of the other key, looked up when needed
//   <key>[,<key>...]                       an empty value
//
// Empty lines and lines starting with '#' are skipped. A key ending in '*' matches every name
// that starts with the characters before the '*'; "default" names the entry used when nothing
// else matches. Keys compare ignoring case, and a key of a later line is found before the same
// key of an earlier one.

#include "capture/netlist/name_map_lookup.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class nameMapTable : public nameMapFile {
public:
    struct entry {
        std::string text;     // the value text, or the referenced key of an ako entry
        bool ako = false;
        mutable std::optional<std::string> resolved; // cache of an ako entry's value
        mutable bool resolving = false;
    };

    // An empty map (every lookup finds the empty default entry).
    nameMapTable();
    // Finds the file in the directory (when given), then along the configuration's LIBPATH, and
    // reads it; a file that is missing or unreadable gives an empty map.
    nameMapTable(const std::string& fileName, const std::string& directory);

    // Reads the map's lines from a text (the file's contents).
    void readText(const std::string& text);

    // The entry of the first key that matches, else the default entry; null for a null name.
    const entry* findEntry(const char* name) const;
    // The value of an entry, following ako references; a circular chain gives "error" and a
    // line on the standard error stream.
    std::string value(const entry& e) const;
    // The value for a name ("" when only the empty default matches).
    std::string valueOf(const std::string& name) const;
    // The first key whose entry's own text equals the name (ignoring case); else the name.
    std::string reverseLookup(const std::string& name) const;

    std::optional<std::string> lookup(const std::string& value) const override;

    // Where the map was read from; empty when no file was found.
    const std::string& sourcePath() const { return source_; }

private:
    struct key {
        std::string text;
        size_t entryIndex = 0;
    };
    void addLine(const std::string& line);
    void addDefaultIfMissing();

    std::vector<std::unique_ptr<entry>> entries_;
    std::vector<key> keys_; // reading order; searched from the newest
    std::string source_;
};

} // namespace capture
