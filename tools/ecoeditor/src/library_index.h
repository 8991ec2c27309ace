#pragma once
// The footprint library index of one job: the library files of the INI section LIBRARY (or,
// with a footprint-map file, that one file), in their order, and every footprint name they
// hold with the number of its library. A footprint is loaded from the first library that holds
// it, without opening every library again for each footprint.

#include "eco_report.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ecoeditor {

// An entry whose key and value together reach this length is warned about (it is still used).
inline constexpr size_t LibraryEntryWarnLength = 255;

// One entry of the library list: the INI key and its value (the file, else the key names it).
struct LibraryEntry {
    std::string key, value;
};

class LibraryIndex {
public:
    // Builds the index from the entries: each is found through the file search (by its value,
    // else by its key) and its footprint names read; files not found or not readable are left
    // out. A too-long entry is a warning in both report files. The active design stays active.
    void build(const std::vector<LibraryEntry>& entries, EcoReport& report);
    // The entries of the INI section LIBRARY, or the footprint-map file alone when one is given.
    static std::vector<LibraryEntry> entriesFor(const std::string& footprintMapFile);

    bool built() const { return built_; }
    // The library file that holds the footprint (any letter case), or empty.
    std::string find(std::string_view footprint) const;
    const std::vector<std::string>& files() const { return files_; }

private:
    bool built_ = false;
    std::vector<std::string> files_;                       // found libraries, in list order
    std::vector<std::pair<std::string, size_t>> names_;    // upper-cased footprint, library number; sorted
};

} // namespace ecoeditor
