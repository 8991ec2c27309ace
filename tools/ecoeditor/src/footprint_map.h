#pragma once
// The footprint-map file (command-line position 5): entries "footprint~^library footprint"
// that name the library footprint for a netlist footprint.

#include "library_index.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ecoeditor {

// The extended record of the map file that holds the table.
inline constexpr int32_t MapRecordType = 31;
inline constexpr int32_t MapRecordKey = 99;

// The library footprint the first entry for the footprint names (whole name, any letter case),
// or empty.
std::string footprintFromMapTable(const std::vector<std::string>& table, std::string_view footprint);

class FootprintMap {
public:
    // Reads the table while the working design is active (it stays active); false when the
    // file cannot be loaded.
    bool load(const std::string& path);
    bool loaded() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // The A footprint for the netlist footprint, loaded from the library of the index that holds
    // it (0 when none). When no entry names it, the outside search program runs once per job,
    // then the table is read again and the index rebuilt; `boxText` says why it could not run.
    int32_t resolve(std::string_view footprint, const std::string& fileB, std::string& boxText,
                    LibraryIndex& libraries, EcoReport& report);

    const std::vector<std::string>& table() const { return table_; }

private:
    bool runSearchProgram(const std::string& fileB, std::string& boxText);

    std::string path_;
    std::vector<std::string> table_;
    bool searched_ = false;
};

} // namespace ecoeditor
