#pragma once
// The navigation tree of the open designs: under one root node ("Schematics") a node per open
// root design, under it a sheet node per page, under a sheet a block node per part whose
// symbol's views name other schematic files, and under a block a design node per file it names,
// each with its own sheets and blocks. Each node carries a key, its path from its root design:
// the path an item of that instance is named by (the root design's own is empty), so a design
// node below a block adds its file as a quoted field ("<block key>\"amp\";"), a sheet its page
// number ("<n>;") and a block its part's item id ("<id>:"). A block's key is the instance text
// of the design it leads to, as Push opens it.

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
    // The node below this one whose key is the text (any case), looked for along the children
    // whose keys begin the text; null when there is none.
    schematicTreeNode* findByKey(const std::string& text);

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

    // A node for the design, with a sheet for every page (each page is read to find its
    // blocks) and the designs below its blocks. A root design's node stands under the tree's
    // root and the design remembers it; with a parent node the design is an instance the tree
    // opened for itself, and it is released once its nodes are made.
    schematicTreeNode* addDesignNode(schematic& design, schematicTreeNode* parentNode);
    // A sheet node for the page under the node (the tree's root without one), with a block node
    // for every part of the page whose symbol's views name schematics.
    schematicTreeNode* addSheetNode(schematicTreeNode* node, page& pg);
    // The root design's sheets and blocks made again from its pages as they are now (a block
    // placed, renamed or deleted, a page added or taken away).
    void refreshDesignNode(schematic& design);
    void removeDesignNode(const schematic& design);
    void removeSheetNode(schematicTreeNode* node, int pageNumber);
    void renameDesignNode(schematicTreeNode* node, const std::string& path);
    // The node of a root design (found by the node it remembers, else by its file's name), or,
    // with a key, the node below it that the key names; null when there is none.
    schematicTreeNode* findDesignNode(const schematic& design, const std::string& key = {});

    schematicTreeNode root{treeNodeKind::treeRoot, "Schematics"};
    // Told whenever the tree changes.
    std::function<void()> observers;
    // How many times the tree changed: a view of it that saw an older count rebuilds.
    uint64_t changes() const { return changes_; }
    // The title shown for a design without a file.
    std::function<std::string(const schematic&)> untitledName;
    // A design the program has open for the instance of a file that a block leads to (path,
    // instance text), shown as it is rather than read again from its file; null when none.
    std::function<schematic*(const std::string&, const std::string&)> openInstance;

private:
    void notify();
    void addSheets(schematicTreeNode& node, schematic& design);
    void addBlockNodes(schematicTreeNode& sheetNode, schitem& part, schematic* design);
    void addDesignBelow(schematic& design, schematicTreeNode& blockNode, bool release);
    vSchedSchematicListMgr* manager_;
    uint64_t changes_ = 0;
};

// The application's navigation tree, when it has one.
schematicTree* activeSchematicTree();
void setActiveSchematicTree(schematicTree* tree);

} // namespace capture
