#pragma once
// Equivalent node groups of the simulation netlist: nets joined under several names (a named
// net tied to ground, say) are listed together. The writer keeps a table from node name to a
// node record whose parent links form joined sets; each set of two or more names becomes one
// text, the names in byte order except that ground ("0") always comes first.

#include <map>
#include <string>
#include <vector>

namespace capture {

struct nodeRecord {
    nodeRecord* parent = nullptr; // null at the root of its set
    int visited = 0;              // 1 once the name was placed in a group
};

// Fills `groups` (emptied first); every record reached is marked visited, so a second call on
// the same table gives nothing.
void equivalentNodeGroups(const std::map<std::string, nodeRecord*>& table, std::vector<std::string>& groups);

} // namespace capture
