#pragma once
// The footprint index: which footprints the layout program can place and the pin names of
// each, read straight from its footprint libraries without running it. The libraries are the
// section [LIBRARY] of NimbPCB.ini (name=path or a bare path; the name is always the file's
// base name); each library is a record file of the board database: records of a 16-bit kind
// and a 16-bit payload length (little endian), a header record first, and each footprint
// record (kind 8) after the Name records (kind 5) of its name and then of its pins in order.
// Footprints are read again from disk for every query and never kept between queries. The
// index shows no message; a library that cannot be read makes the query's result false.

#include "capture/wizards/wildcard_filter.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace capture {

struct footprintEntry {
    std::string name;
    std::vector<std::string> pinNames; // in the library's order; their count is the pin count

    // 0 the same pin lists; 2 the pin counts differ; 3 different collections of names;
    // 4 the same collection in another order.
    int comparePins(const footprintEntry& other) const;
};

class footprintFilter {
public:
    footprintFilter() = default;
    footprintFilter(const std::string& pattern, bool anchored, int32_t minimum, int32_t maximum);

    // Sets all four; the answer of wildcardNameFilter::setPattern.
    bool set(const std::string& pattern, bool anchored, int32_t minimum, int32_t maximum);
    void reset();
    // 0 passes, 1 the name does not match, 2 the pin count is outside the bounds (-1: none).
    int test(const footprintEntry& entry) const;
    bool accepts(const footprintEntry& entry) const { return test(entry) == 0; }

    const wildcardNameFilter& nameFilter() const { return names_; }
    int32_t minimum() const { return minimum_; }
    int32_t maximum() const { return maximum_; }

private:
    wildcardNameFilter names_{"", false};
    int32_t minimum_ = -1;
    int32_t maximum_ = -1;
};

class footprintIndex {
public:
    using libraryMap = std::map<std::string, std::string>; // name -> full path

    // The INI file: the user's copy of the layout program's settings (platform/settings_file.h).
    static std::filesystem::path defaultIniPath();

    // Reads the library list of the INI file (the default one when empty); true when at least
    // one library was entered. A second load adds to the list.
    bool load(const std::filesystem::path& iniFile = {});
    bool getLibraries(libraryMap& out) const;
    const std::string& iniPath() const { return iniPath_; }

    // Every library's footprints (a name in several libraries keeps the last library's pins),
    // sorted by name and filtered; false and empty when any library could not be read or
    // nothing was accepted.
    bool collectAll(std::vector<footprintEntry>& out, const footprintFilter& filter);
    bool collectFromLibrary(std::vector<footprintEntry>& out, const std::string& library,
                            const footprintFilter& filter);
    // True when the file was read and held a footprint, whether or not the filter took one.
    bool collectFromFile(std::vector<footprintEntry>& out, const std::string& path,
                         const footprintFilter& filter);

    // The running program's file, for library lines that begin with '.' (tests set it).
    std::filesystem::path programFile;

private:
    bool readLibrary(const std::string& path);
    void emit(std::vector<footprintEntry>& out, const footprintFilter& filter) const;

    libraryMap libraries_;
    std::string iniPath_;
    std::vector<std::string> pending_;
    std::map<std::string, footprintEntry> table_;
};

} // namespace capture
