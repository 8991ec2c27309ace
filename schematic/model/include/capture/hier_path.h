#pragma once
// The path of one block instance from the root schematic: a sequence of levels, each an
// instance name and the separator written after it ('.' unless set otherwise, '/' below an
// FPGA implementation). Level 0 is the outermost. Descending into a block pushes a level; the
// netlists, undo, the editor's place display and the instance files use the text form.
//
// Text form: every level's name followed by its separator ("U1.X2." for U1 and X2).
// Serialised form: "<count>-" and then each level as "<length>-<name><separator>"
// ("2-2-U1.2-X2.").

#include <string>
#include <vector>

namespace capture {

struct hierLevel {
    std::string name;
    char separator = '.';

    bool equals(const hierLevel& other) const; // names ignoring case, same separator
    std::string text() const { return name + separator; }
    std::string serialized() const;
    // Reads one serialised level at *pos and moves *pos past it; false on any shortfall (the
    // length is at most 99 and a level of an empty name cannot be read).
    static bool parse(const char** pos, hierLevel& out);
};

class hierPath {
public:
    hierPath() = default;
    // A copy of the other's levels; a null other gives an empty path.
    explicit hierPath(const hierPath* other);

    // Nothing for null; otherwise the levels become copies of the other's.
    void assign(const hierPath* other);
    // An empty or null name is ignored; the new level takes the deepest level's separator
    // ('.' on an empty path).
    void pushLevel(const char* name);
    void pushLevel(const std::string& name) { pushLevel(name.c_str()); }
    void popLevel();

    int count() const { return static_cast<int>(levels_.size()); }
    bool empty() const { return levels_.empty(); }
    // Level i from the outermost; the shared "Error!" level when i is out of range.
    const hierLevel& level(int i) const;
    std::string lastName() const;
    char lastSeparator() const;
    void setLastSeparator(char c);

    std::string toString() const;
    std::string serialize() const;
    // Appends the levels of a serialised path; *pos is left after the count's '-' and then
    // after each level read. 1 when every level was read; 0 otherwise (levels read before the
    // failure stay), for a null or empty text, or when nothing follows the count.
    int deserialize(const char* text, const char** pos);

    // Same length and equal levels; 0 for null.
    int equals(const hierPath* other) const;
    // The other is shorter and its levels are this path's first levels.
    int isBelow(const hierPath* other) const;
    hierPath parentPath() const;

    static const hierLevel& errorLevel();

private:
    std::vector<hierLevel> levels_;
};

} // namespace capture
