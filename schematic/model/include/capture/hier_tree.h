#pragma once
// The graph of a design's schematic files, built before hierarchical netlisting and cross
// checks: one node per distinct schematic file, linked to the nodes that use it (parents) and
// to the nodes it uses (children). A node loads its schematic only while a pass works on it;
// the root node holds the root schematic for the tree's life. The tree also tells which
// netlist files are older than their schematics.
//
// A schematic that would use itself, directly or through its children, is refused with 2463
// and leaves the tree incomplete, so every walk over the links ends.

#include "capture/hier_path.h"
#include "capture/translator_def.h"
#include "capture/zpath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class hierTree;
class pageStore;
class schematic;

inline constexpr int errReferencesParent = 2463;

class hierNode {
public:
    hierNode(const zpath& schematicFile, const char* instanceName, const hierPath* instancePath);
    ~hierNode();
    hierNode(const hierNode&) = delete;
    hierNode& operator=(const hierNode&) = delete;

    // The node without parents above this one (the first parent is followed).
    hierNode* topNode();
    // 1 when the target is an ancestor of this node (reached through the parents), or, for a
    // node without parents, the node itself. Every node is looked at once.
    int reaches(const hierNode* target) const;
    // Binds the node to its schematic (shared, opened through the schematic list); 0 or the
    // list's error.
    int loadSchematic();
    void releaseSchematic();
    // Links the schematic's block instances for the view as children; 0, 2500 or 2463.
    int expand(const char* viewText, hierTree& tree);

    // Modification time of the node's file with the extension ".sch"; 0 when it is missing.
    int64_t schematicTime() const;
    std::string netlistFileName(const translatorDef& options) const;
    // Modification time of the netlist file when it is a regular file, else 0.
    int64_t netlistTime(const translatorDef& options) const;
    int isNetlistStale(const translatorDef& options) const;

    zpath file;
    schematic* sch = nullptr; // bound while loaded; not owned
    hierPath path;
    std::string name;
    int visited = 0;
    std::vector<hierNode*> parents;  // not owned
    std::vector<hierNode*> children; // not owned

private:
    bool reachesFrom(const hierNode* target, std::vector<const hierNode*>& seen) const;
};

class hierTree {
public:
    // Builds the root node of the schematic and, with expand, the whole hierarchy breadth
    // first; errorOut receives the first error (0 when complete).
    hierTree(schematic* root, int* errorOut, const translatorDef* options, int expand);
    ~hierTree();
    hierTree(const hierTree&) = delete;
    hierTree& operator=(const hierTree&) = delete;

    const std::vector<std::unique_ptr<hierNode>>& allNodes() const { return nodes; }
    hierNode* findNode(const hierNode* node) const;
    int expandNode(hierNode* node);
    void clearVisited();
    int isNetlistStale(const hierNode* node) const;
    // The node of a file (compared ignoring case, '/' read as '\'), or null.
    hierNode* findNodeByName(const std::string& fileName) const;
    hierNode* appendNode(std::unique_ptr<hierNode> node);

    std::vector<std::unique_ptr<hierNode>> nodes; // the root first, then as discovered
    std::unique_ptr<translatorDef> options;
    std::string viewText;
    int complete = 0;
};

} // namespace capture
