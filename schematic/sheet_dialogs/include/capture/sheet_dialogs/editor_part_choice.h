#pragma once
// The part choosers of the schematic editor's commands: Get New Part ("Place Part") opens the
// Place Part dialog, the part search over every open library; Mark Advanced ("Mark
// Advanced...") opens the Library Browser over the current libraries (the design's, the
// configured ones, the marker libraries), markers only.

#include <optional>
#include <string>
#include <vector>

namespace capture {

// The chosen name (empty when the user cancelled); nothing for a chooser title neither command
// uses, whose caller keeps its own chooser. `names` are the markers the command offers: without
// a proposed name the browser opens on the first.
std::optional<std::string> chooseEditorPart(const std::string& title, const std::vector<std::string>& names,
                                            const std::string& proposed);

} // namespace capture
