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

} // namespace capture
