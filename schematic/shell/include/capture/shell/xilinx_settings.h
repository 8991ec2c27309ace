#pragma once
// The FPGA tool settings: the configuration section "XILINX", read once with the tool table.
// Every key but the two command lines names a device family, its value the family's libraries
// separated by ';' (a double quote quotes a name holding one). "CMDLINE" is the design
// manager's command line, "MRGCMDLINE" the netlist merge program's.

#include <string>
#include <utility>
#include <vector>

namespace capture {

inline constexpr int familyNotConfigured = 1215;

class xilinxSettings {
public:
    // Reads the section (at most 1024 characters of key names, 1024 of each value); missing
    // command lines take their defaults. Answers 0.
    int load();
    // True when a family of that name (ignoring case) is configured.
    bool hasKey(const char* name) const;
    // Appends the libraries of the family (ignoring case) to `out`: 0, or familyNotConfigured
    // when there is no such family; 0 with nothing appended for no name.
    int valuesOf(const char* key, std::vector<std::string>& out) const;
    // Appends the family names in the order of the file; answers how many there are.
    int copyEntries(std::vector<std::string>& out) const;

    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
    const std::string& designManagerCommand() const { return designManager_; }
    const std::string& mergeCommand() const { return merge_; }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
    std::string designManager_;
    std::string merge_;
};

// The program's settings: made and read by loadToolTable, dropped by releaseToolTable; null
// outside.
xilinxSettings* fpgaToolSettings();

} // namespace capture
