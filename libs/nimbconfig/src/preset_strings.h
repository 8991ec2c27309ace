#pragma once
// The library's string table and its error boxes.

#include <string_view>

namespace nimbconfig {

enum PresetTextId : int {
    kTextDatabaseNotFound = 1002,
    kTextHeadersNotFound = 1003,
    kTextPresetNotFound = 1004,
    kTextNone = 1005,
};

// The text of a string id; empty for an id the table lacks.
std::string_view presetText(PresetTextId id);

// The stop box with the text of id, captioned with the library's name.
void showPresetError(PresetTextId id);

} // namespace nimbconfig
