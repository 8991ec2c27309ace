#pragma once
// An INI file kept line by line, with the lookup rules of the Windows private-profile
// functions: sections and keys compare without regard to case, a value's surrounding blanks
// and one pair of matching quotes are dropped on reading, and every line that is not changed
// is written back exactly as it was read (comments, order, unknown keys, line ends, and a
// UTF-8 byte order mark at the start).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
public:
    IniFile() = default;

    // Reads the file; a missing file reads as empty. Returns false only when an existing file
    // cannot be read.
    bool load(const std::filesystem::path& path);
    void parse(std::string_view text);
    // Writes the whole file through an atomic replace. Returns false when the write fails.
    bool save(const std::filesystem::path& path) const;
    std::string text() const;

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    std::string get(std::string_view section, std::string_view key, std::string_view fallback) const;
    std::vector<std::string> sectionNames() const;
    // Key names of every section of that name, in file order; comment lines are not keys.
    std::vector<std::string> keyNames(std::string_view section) const;

    // Sets a key; an existing line keeps its place and the key's spelling, a new key goes after
    // the last key of the section, and a new section goes at the end of the file. A value that
    // reading would change (surrounding blanks, a pair of surrounding quotes) is written in
    // quotes, so it reads back equal. Refused (false, nothing changed) for what a line of the
    // file cannot hold: a line break or NUL anywhere, '=' in a key or a key that would read as
    // a comment or section, ']' in a section name, blanks around a key or section name.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    static bool canHoldSection(std::string_view section);
    static bool canHoldKey(std::string_view key);
    static bool canHoldValue(std::string_view value);
    bool removeKey(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);

    bool modified() const { return modified_; }

private:
    struct Line {
        std::string text;   // without its line end
        std::string ending; // "\r\n", "\n" or "" for a last line without one
    };
    enum class Kind { Blank, Comment, Section, Key, Other };
    static Kind classify(std::string_view text);
    static std::string_view sectionOf(std::string_view text);
    static std::string_view keyOf(std::string_view text);
    static std::string_view rawValueOf(std::string_view text);
    std::optional<size_t> findKey(std::string_view section, std::string_view key) const;
    std::string newLineEnding() const;

    std::vector<Line> lines_;
    bool byteOrderMark_ = false;
    bool modified_ = false;
};

bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace platform
