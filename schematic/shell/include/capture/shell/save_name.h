#pragma once
// The name File > Save As (and the first save of an untitled design) writes a schematic under:
// asked with the program's file chooser, which proposes the design's own file in its own folder
// (an untitled design its title, in the current folder). A file another open schematic uses (the
// name typed, with ".sch" when it has no extension) is refused (2648) and the chooser asks again.

#include <optional>
#include <string>

namespace capture {

class CVschedApp;
class CVschedDoc;

namespace savemsg {
inline constexpr int schematicInEdit = 2648; // "A schematic of this name is currently being edited"
}

// The path chosen, or nothing when the chooser was cancelled.
std::optional<std::string> askSchematicFileName(const CVschedApp& app, const CVschedDoc& document);

// Whether two paths name one file (the stored form of either, any separator).
bool sameSchematicFile(const std::string& a, const std::string& b);

} // namespace capture
