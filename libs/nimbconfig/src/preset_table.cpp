#include "preset_table.h"

#include "preset_csv_reader.h"

#include <string>

namespace nimbconfig {

namespace {

// Moves the reader to just past the header row's first cell; false when no row opens with it.
bool findHeaderRow(PresetCsvReader& reader) {
    std::string cell;
    while (reader.ReadCell(cell)) {
        if (cell == kServiceProperty)
            return true;
        reader.SkipRestOfRow();
    }
    return false;
}

PresetTable readServices(PresetCsvReader& reader) {
    PresetTable presets;
    std::string cell;
    while (!reader.atRowEnd() && reader.ReadCell(cell)) {
        presets.push_back(std::make_unique<CPresetData>());
        presets.back()->SetValue(kServiceProperty, cell);
    }
    return presets;
}

// Cells past the last service are ignored; a property named again replaces its earlier values.
void readProperties(PresetCsvReader& reader, PresetTable& presets) {
    std::string property;
    std::string cell;
    long column = -1;
    while (reader.ReadCell(cell)) {
        if (column < 0)
            property = cell;
        else if (static_cast<std::size_t>(column) < presets.size())
            presets[static_cast<std::size_t>(column)]->SetValue(property, cell);
        column = reader.atRowEnd() ? -1 : column + 1;
    }
}

} // namespace

PresetTableLoad LoadPresetTable(std::string_view text) {
    if (text.empty())
        return {{}, kTextDatabaseNotFound};
    PresetCsvReader reader(text);
    if (!findHeaderRow(reader))
        return {{}, kTextHeadersNotFound};
    PresetTable presets = readServices(reader);
    if (presets.empty())
        return {{}, kTextHeadersNotFound};
    readProperties(reader, presets);
    return {std::move(presets), std::nullopt};
}

CPresetData* FindPreset(const PresetTable& table, std::string_view service) {
    std::string name;
    for (const auto& preset : table) {
        if (preset && preset->GetString(kServiceProperty, name) && name == service)
            return preset.get();
    }
    return nullptr;
}

} // namespace nimbconfig
