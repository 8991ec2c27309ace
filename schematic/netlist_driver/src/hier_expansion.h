#pragma once
// Growing a hierarchy tree below one node, shared by the hierarchical driver and the gathering
// of subcircuit parameters.

namespace capture {

class hierNode;
class hierTree;

// Links the blocks of the node's schematic as children in the tree. The blocks are read from the
// loaded pages, so every page is loaded for it; the pages loaded here are unloaded again.
// 0 or the expansion's error.
int expandHierNodeWithPages(hierTree& tree, hierNode& node);

// Binds the node to its schematic: 0, 2500 when its file is missing (the list of open designs
// would open a new, empty design in its place), or the list's error.
int loadHierNodeSchematic(hierNode& node);

} // namespace capture
