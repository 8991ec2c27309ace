#pragma once
// A gate type of a package definition: its name, its gates in order (a quad NAND has the
// gates A, B, C and D) and the groups of pins of this gate type that may be swapped.
//
// Rows in the "@types" section of a package body:
//   g <name> <gate>,<gate>,...   the gate type (no list: one unnamed gate)
//   w <pin>,<pin>,...            one line per swap group

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class zfile;

// Longest name and value the package text holds; longer ones are refused when read.
constexpr size_t pkgWordMax = 99;
constexpr size_t pkgGateListMax = 1023;

// Splits a comma list into items trimmed of blanks (empty items kept).
std::vector<std::string> splitPackageList(const std::string& text);
std::string joinPackageList(const std::vector<std::string>& items);
// The blank-separated words of a package text line.
std::vector<std::string> packageWords(const std::string& line);
// The duplicate search of the package checks: every item that equals a later one (any case)
// is added once to out; true when any was found.
bool collectDuplicateNames(const std::vector<std::string>& candidates, std::vector<std::string>* out);

class gateDesc {
public:
    explicit gateDesc(const char* name = "", int32_t count = 1);

    int32_t count() const { return static_cast<int32_t>(gates.size()); }
    // 1 when no name is given or the names are equal (any case): so a missing name selects the
    // first gate type.
    int nameIs(const char* other) const;

    // Reads the "g" row in line and the "w" rows after it; answers the next line. 1049 for a
    // row without a name or with a word past the text's limits.
    int readRow(const std::string& line);
    void addSwapRow(const std::string& line);
    std::string rowText() const;

    int32_t setGatesFromText(const char* list);
    int insertGate(int32_t index, const char* gateName);
    int removeGate(int32_t index);
    int setGateName(const char* gateName, int32_t index);
    void rename(const char* newName) { name = newName ? newName : ""; }
    int pinNameAt(int32_t index, std::string& out) const;
    int findPin(const char* gateName, int32_t* index) const;
    int hasGate(const char* gateName) const;
    std::string pinNamesText(int32_t* countOut) const;

    // Swap groups: comma lists of pins; no pin is in two groups.
    const std::string* swapGroupOf(const char* pin) const;
    int addSwapGroup(const char* groupText, bool force);
    int removeSwapGroup(const char* groupText);
    int removePinFromSwaps(const char* pin);
    int renamePinInSwaps(const char* oldName, const char* newName);
    std::optional<std::vector<std::string>> copySwapGroups() const { return swaps; }
    void setSwapGroups(const std::vector<std::string>* groups);
    int32_t swapGroupCount() const { return swaps ? static_cast<int32_t>(swaps->size()) : 0; }
    int checkSwapsUnique(std::vector<std::string>* list) const;

    std::string name;
    std::vector<std::string> gates;
    std::optional<std::vector<std::string>> swaps;
};

} // namespace capture
