#pragma once
// Simulation model libraries (".lib"): ".MODEL" statements and ".SUBCKT" ... ".ENDS" blocks in
// the simulator's netlist syntax, "*" comment lines, "+" continuation lines, and "*$" lines that
// separate one definition from the next. `modLib` scans such a file once and keeps an index of
// its definitions (name, byte offset and length, device type and subtype) for the symbol
// generator and the wizards, which read definitions by name.
//
// The file is read whole for a scan, so lines of any length and a last line without a line end
// are taken as they are. The library is read each time it is opened: there is no index cache.
// What the scan finds wrong is kept in `messages` with the file and the line; a scan that found
// errors (a subcircuit without its end, a subcircuit inside another, bytes that are no text) is
// failed.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

// The whole file, bytes as they are; false when it cannot be read.
bool readLibraryText(const std::string& path, std::string& out);

struct modLibMessage {
    std::string path;
    int line = 0; // 1-based; 0 for the whole file
    std::string text;
    bool error = false; // an error fails the scan; otherwise a warning
};

struct modLibEntry {
    std::string name;   // as written
    int64_t offset = 0; // of the definition's first line in the file
    int64_t length = 0; // bytes of the definition
    int deviceType = -1;
    int subType = 0;
};

class modLib {
public:
    explicit modLib(std::string path);
    // The library of that name in that folder.
    modLib(const std::string& name, const std::string& directory);
    ~modLib() = default;
    modLib(const modLib&) = delete;
    modLib& operator=(const modLib&) = delete;

    // Reads and scans the file again; 0, or -1 when it cannot be read (open failed).
    int open();

    int modelCount() const { return static_cast<int>(entries_.size()); }
    int isReadOnly() const { return readOnly_; }
    bool openFailed() const { return openFailed_; }
    // True when the last scan reported an error.
    bool scanFailed() const { return scanFailed_; }

    int hasModel(const char* name) const;
    // -1 when there is no such model.
    int subTypeOf(const char* name) const;

    // The walk over the names: the entry's name, with a tab and its type name when asked; none
    // past the end.
    std::optional<std::string> firstName(bool withType);
    std::optional<std::string> nextName(bool withType);
    std::optional<std::string> lastName(bool withType);

    // The whole definition of the first model of that name, or none.
    std::optional<std::string> modelText(const char* name);

    const std::string& pathText() const { return path_; }
    std::string displayName() const;
    const std::string& fileName() const { return fileName_; }
    const std::string& directory() const { return directory_; }

    const std::vector<modLibEntry>& entries() const { return entries_; }
    std::vector<modLibMessage> messages;

    // The name of a device type in the name walk ("Q", "OPAMP", ... "unknown").
    static const char* typeName(int deviceType);

private:
    void setPath(std::string path);
    void scan(const std::string& content);
    void report(int line, std::string text, bool error);
    const modLibEntry* find(const char* name) const;

    std::string path_;
    std::string fileName_;
    std::string directory_;
    std::vector<modLibEntry> entries_;
    size_t cursor_ = 0;
    int64_t fileSize_ = 0;
    std::time_t modifiedTime_ = 0;
    int readOnly_ = 0;
    bool openFailed_ = false;
    bool scanFailed_ = false;
};

} // namespace capture
