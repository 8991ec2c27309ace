#pragma once
// The navigation tree of the open designs: under one root node ("Brevane") a node per open
// root design, under it a sheet node per page, under a sheet a block node per hierarchical part
// whose symbol's views name other schematic files, and under a block a design node per file it
// names. Each node carries a key, its path from the tree root: a design node adds its file as a
// quoted field, a sheet its page number ("<n>;"), a block its part's item id ("<id>:").

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class page;
class schematic;
class schitem;
class vSchedSchematicListMgr;

enum class treeNodeKind { treeRoot = 0, design = 1, block = 2, sheet = 3 };

class schematicTreeNode {
public:
    schematicTreeNode(treeNodeKind nodeKind, std::string shown) : kind(nodeKind), displayName(std::move(shown)) {}

    // Takes a child out; null when it is not one.
    std::unique_ptr<schematicTreeNode> removeChild(const schematicTreeNode* node);
    schematicTreeNode* addChild(std::unique_ptr<schematicTreeNode> node);

    treeNodeKind kind;
    std::string displayName;
    std::string fileName; // base name of the design's file, or the title of a design without one
    std::string filePath;
    int64_t number = 0;   // page number of a sheet, item id of a block
    std::string key;
    std::vector<std::unique_ptr<schematicTreeNode>> children;
    schematicTreeNode* parent = nullptr;
};

class schematicTree {
public:
    explicit schematicTree(vSchedSchematicListMgr* manager = nullptr);

    // A node for the design (loading every page to find its blocks), with its sheets and the
    // designs below; with a parent node the design is released once, since it was opened only
    // for the tree.
    schematicTreeNode* addDesignNode(schematic& design, schematicTreeNode* parentNode);
    schematicTreeNode* addSheetNode(schematicTreeNode* node, page& pg);
    void addBlockNodes(schematicTreeNode* sheetNode, schitem& part);
    void removeDesignNode(const schematic& design);
    void removeSheetNode(schematicTreeNode* node, int pageNumber);
    void renameDesignNode(schematicTreeNode* node, const std::string& path);

    schematicTreeNode root{treeNodeKind::treeRoot, "Brevane"};
    // Told whenever the tree changes (the navigation pane rebuilds from it).
    std::function<void()> observers;
    // The title shown for a design without a file.
    std::function<std::string(const schematic&)> untitledName;

private:
    void notify() const;
    vSchedSchematicListMgr* manager_;
};

// The application's navigation tree, when it has one.
schematicTree* activeSchematicTree();
void setActiveSchematicTree(schematicTree* tree);

} // namespace capture
