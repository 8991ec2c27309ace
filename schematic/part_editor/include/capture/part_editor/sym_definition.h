#pragma once
// What the Definition dialog edits of a symbol: its name, aliases, description, type letter,
// whether the part browsers skip it, and the part it derives from. The part editor fills one
// from the edited symbol, the dialog edits it in place, and the editor applies it after OK.

#include "capture/generic_lib.h"

#include <optional>
#include <string>
#include <vector>

namespace capture {

struct partDefinitionRequest {
    std::string name;
    std::vector<std::string> aliases;
    std::string description;
    std::optional<std::string> baseName;
    // The library's name rows offered as bases (hidden definitions included).
    std::vector<nameRow> baseCandidates;
    char typeCode = 'p';
    bool skipWhenBrowsing = false;
    genericLib* library = nullptr;
};

} // namespace capture
