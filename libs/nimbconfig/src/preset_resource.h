#pragma once
// The preset table's text, built into the library from resources/presets.csv.

#include <string_view>

namespace nimbconfig {

std::string_view presetResourceText();

} // namespace nimbconfig
