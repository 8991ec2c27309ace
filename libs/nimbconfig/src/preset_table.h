#pragma once
// The table of manufacturing presets, one preset per service column, built from the table's
// text.

#include "preset_data.h"
#include "preset_strings.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace nimbconfig {

// Presets in the left-to-right order of the table's columns.
using PresetTable = std::vector<std::unique_ptr<CPresetData>>;

struct PresetTableLoad {
    PresetTable presets;
    // Set when the text could not be used; the table is then empty.
    std::optional<PresetTextId> error;
};

// Rows before the one that opens with "Manufacturing Service" are ignored; that row names the
// services, each later row gives a property name and its value for each service in turn.
PresetTableLoad LoadPresetTable(std::string_view text);

// The first preset whose service name equals service byte for byte; null when there is none.
CPresetData* FindPreset(const PresetTable& table, std::string_view service);

} // namespace nimbconfig
