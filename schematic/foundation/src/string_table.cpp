/*
 * Looks up message texts by number in one map shared by the whole program. The map starts with the
 * built-in texts below, and addResStrings merges further ones into it. A later entry replaces an
 * earlier one with the same number, built-in texts included. resText reads the result.
 */
#include "capture/string_table.h"

#include <cstring>
#include <map>

namespace capture {

namespace {

// The texts of this library's own numbers.
const resString foundationStrings[] = {
    {51, "Unable to start program: "},
    {52, "Illegal duplicate object"},
    {801, "Unable to write to disk:  check if disk is full"},
    {802, "Unable to read from file - improper mode"},
    {803, "Unable to write to file - improper mode"},
    {805, "Cannot open file: "},
    {807, "File error, fseek failed"},
    {808, "File error, ftell failed"},
    {809, "File error, cannot reopen"},
    {811, "Previous error in opening file"},
    {812, "Backup failed: Permission denied to file"},
    {813, "Backup failed: Bad file number"},
    {814, "Backup failed: Cannot write to file"},
    {815, "Extension can only have up to three characters: "},
    {816, "Filenames can have only up to eight characters: "},
    {817, "File name contains an invalid character: "},
    {821, "Directory in path does not exist: "},
    {822, "Cannot open temporary file"},
    {823, "File name contains more than one period: "},
    {824, "Path component in file to long: "},
    {825, "Path and file name are to long: "},
    {1203, "signal multiply specified in name: "},
    {1205, "Name too long: "},
    {1206, "resolution can only be specified to two decimal places:  "},
    {1207, "size must be in .25 millimeter increments:  "},
    {1208, "Blanks are not allowed"},
    {1209, "Mismatched brace"},
    {1210, "Mismatched overbar character"},
    {1211, "[] are not allowed in Zuduzi names"},
    {1212, "Spaces and commas are not allowed in symbol or package names"},
    {1213, "No name specified"},
    {1404, "Incorrect number format "},
    {1405, "Invalid replacement pattern"},
    {13063, "Warning: data is required for field"},
    {23895, "Continue exiting dialog?"},
};

// The map is filled on the first call, not at program start, so a static initialiser in another
// source file can already add or look up texts.
std::map<int, const char*>& table() {
    static std::map<int, const char*> t = [] {
        std::map<int, const char*> m;
        for (const resString& s : foundationStrings)
            m[s.id] = s.text;
        return m;
    }();
    return t;
}

} // namespace

// Only the pointers are stored, so the texts must live as long as lookups can happen; string
// literals do. The entries array itself may go away after the call.
void addResStrings(const resString* entries, size_t count) {
    for (size_t i = 0; i < count; ++i)
        table()[entries[i].id] = entries[i].text;
}

const char* resText(int id) {
    // find is used because operator[] would insert a null text for an unknown number, and the next
    // lookup would then return that null instead of the empty text.
    auto it = table().find(id);
    return it == table().end() ? "" : it->second;
}

} // namespace capture
