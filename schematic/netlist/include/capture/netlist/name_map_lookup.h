#pragma once
// What the template expander asks of a name map file: the entry of a value, after following its
// "ako" references. The name map files themselves belong to the layout writers.

#include <optional>
#include <string>

namespace capture {

class nameMapFile {
public:
    virtual ~nameMapFile() = default;
    // The mapped name of a value, or none when the map has no entry for it.
    virtual std::optional<std::string> lookup(const std::string& value) const = 0;
};

} // namespace capture
