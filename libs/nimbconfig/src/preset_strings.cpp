/*
 * Maps text ids to fixed strings and shows them in error boxes; kTextNone is instead the word that
 * CPresetData::GetInt compares property text with.
 */
#include "preset_strings.h"

#include "platform/message_box.h"

#include <string>

namespace nimbconfig {

std::string_view presetText(PresetTextId id) {
    switch (id) {
    case kTextDatabaseNotFound:
        return "Database was not found";
    case kTextHeadersNotFound:
        return "Headers weren't found";
    case kTextPresetNotFound:
        return "Preset wasn't found";
    case kTextNone:
        return "None";
    }
    // Reached for a value outside the enumerators, since the switch has no default.
    return {};
}

void showPresetError(PresetTextId id) {
    platform::messageBox({.text = std::string(presetText(id)),
                          .caption = "NimbConfig",
                          .buttons = platform::MbButtons::Ok,
                          .icon = platform::MbIcon::Error});
}

} // namespace nimbconfig
