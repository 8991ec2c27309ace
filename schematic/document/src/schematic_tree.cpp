/*
 * Builds and keeps the tree of designs, sheets and blocks. A design gets a node for each page, a
 * page one for each part whose views lead to other schematics, and such a block the child designs
 * below it, so addSheets, addSheetNode, addBlockNodes and addDesignBelow call each other down the
 * hierarchy. Each key extends the key of the node above, and findByKey follows these beginnings
 * down. A top design's data points to its node, which refreshing and removing go by. Changes to
 * the tree are announced through notify.
 */
#include "capture/schematic_tree.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/design_document.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/schitem.h"
#include "capture/symdef.h"
#include "capture/target_attr.h"
#include "capture/zpath.h"

#include "platform/text.h"

#include <algorithm>

namespace capture {

namespace {

// Holds a plain pointer, null at first; the slot does not own the tree, so it has to be reset
// before that tree is destroyed.
schematicTree*& activeTreeSlot() {
    static schematicTree* tree = nullptr;
    return tree;
}

std::string baseNameOf(const std::string& path) {
    zpath p;
    p.constructFromText(path);
    return p.baseName();
}

// Both paths are normalized first, so two spellings of one file can compare equal.
bool samePath(const std::string& a, const std::string& b) {
    zpath x;
    x.constructNormalized(a);
    zpath y;
    y.constructNormalized(b);
    return x.equals(y) != 0;
}

bool beginsNoCase(const std::string& text, const std::string& start) {
    return text.size() >= start.size() && platform::compareNoCase(text.substr(0, start.size()), start) == 0;
}

std::unique_ptr<schematicTreeNode> sheetNodeUnder(const schematicTreeNode& under, int number, const char* name) {
    auto sheet = std::make_unique<schematicTreeNode>(
        treeNodeKind::sheet, name && *name ? std::string("Sheet ") + name : "Sheet " + std::to_string(number));
    sheet->fileName = under.fileName;
    sheet->filePath = under.filePath;
    sheet->number = number;
    sheet->key = under.key;
    // The page number is added to the key of the node above, which makes the sheet's key unique
    // among its sisters.
    appendIntField(sheet->key, number);
    return sheet;
}

} // namespace

schematicTree* activeSchematicTree() {
    return activeTreeSlot();
}

void setActiveSchematicTree(schematicTree* tree) {
    activeTreeSlot() = tree;
}

std::unique_ptr<schematicTreeNode> schematicTreeNode::removeChild(const schematicTreeNode* node) {
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->get() == node) {
            // Moved out before the entry is erased, so the node survives and passes to the caller;
            // a caller that ignores the result destroys it with everything below.
            std::unique_ptr<schematicTreeNode> taken = std::move(*it);
            children.erase(it);
            taken->parent = nullptr;
            return taken;
        }
    }
    return nullptr;
}

schematicTreeNode* schematicTreeNode::addChild(std::unique_ptr<schematicTreeNode> node) {
    node->parent = this;
    children.push_back(std::move(node));
    // The pointer stays valid when more children are added, since the vector holds pointers and
    // the node itself does not move.
    return children.back().get();
}

schematicTreeNode* schematicTreeNode::findByKey(const std::string& text) {
    // An exact match among the direct children is tried before going deeper.
    for (const auto& child : children)
        if (platform::compareNoCase(child->key, text) == 0)
            return child.get();
    // Only children whose key begins the text can lead to it. When one leads nowhere the next is
    // tried, and empty keys are skipped because they would begin every text.
    for (const auto& child : children)
        if (!child->key.empty() && beginsNoCase(text, child->key))
            if (schematicTreeNode* found = child->findByKey(text))
                return found;
    return nullptr;
}

schematicTree::schematicTree(vSchedSchematicListMgr* manager) : manager_(manager) {}

void schematicTree::notify() {
    // Counted even without an observer, so a change can also be noticed by comparing the count.
    ++changes_;
    if (observers)
        observers();
}

schematicTreeNode* schematicTree::addDesignNode(schematic& design, schematicTreeNode* parentNode) {
    if (parentNode) {
        // Below a parent the design is released once its nodes are made, so it must not be relied
        // on afterwards, and its data gets no pointer to the node.
        addDesignBelow(design, *parentNode, true);
        notify();
        return parentNode->children.empty() ? nullptr : parentNode->children.back().get();
    }
    const std::string title = design.filePath.empty() ? (untitledName ? untitledName(design) : "Untitled")
                                                      : baseNameOf(design.filePath);
    auto node = std::make_unique<schematicTreeNode>(treeNodeKind::design, title);
    node->fileName = title;
    node->filePath = design.filePath;
    schematicTreeNode* made = root.addChild(std::move(node));
    // Set for top designs only; refreshDesignNode, removeDesignNode and findDesignNode start from
    // it.
    designData(design).treeNode = made;
    addSheets(*made, design);
    notify();
    return made;
}

void schematicTree::addDesignBelow(schematic& design, schematicTreeNode& blockNode, bool release) {
    auto node = std::make_unique<schematicTreeNode>(treeNodeKind::design, baseNameOf(design.filePath));
    node->fileName = node->displayName;
    node->filePath = design.filePath;
    node->key = blockNode.key;
    appendQuotedField(node->key, design.filePath, true);
    schematicTreeNode* made = blockNode.addChild(std::move(node));
    addSheets(*made, design);
    // Comes after addSheets, which still reads the pages of the design.
    if (release && manager_)
        manager_->release(&design, 0);
}

void schematicTree::addSheets(schematicTreeNode& node, schematic& design) {
    // Every page is read: the blocks of pages never shown stand in the tree too.
    std::vector<std::string> childNames;
    // Called for its loading of the pages: the getPage below then finds them in memory. The names
    // are not used further.
    design.collectChildSchematicNames(childNames);
    std::vector<int> numbers;
    for (const auto& entry : design.pageIndex)
        numbers.push_back(entry->number);
    // Sheets appear by page number, whatever the order of the page index.
    std::sort(numbers.begin(), numbers.end());
    for (int n : numbers) {
        page* pg = nullptr;
        design.getPage(n, &pg);
        if (pg) {
            addSheetNode(&node, *pg);
        } else if (const pageLoc* entry = design.findPageEntry(n)) {
            // A page that could not be read is still a sheet of the design, without blocks.
            node.addChild(sheetNodeUnder(node, n, entry->getName()));
        }
    }
}

schematicTreeNode* schematicTree::addSheetNode(schematicTreeNode* node, page& pg) {
    schematicTreeNode* under = node ? node : &root;
    schematicTreeNode* made = under->addChild(sheetNodeUnder(*under, pg.pageNumber(), pg.pageName()));
    pageItemListIter it(&pg.parts);
    for (schitem* item = it.first(1); item; item = it.next(1))
        addBlockNodes(*made, *item, pg.owner);
    // Also runs for sheets of nested designs, so observers can be called while a larger design is
    // still being added.
    notify();
    return made;
}

void schematicTree::addBlockNodes(schematicTreeNode& sheetNode, schitem& item, schematic* design) {
    auto* p = dynamic_cast<part*>(&item);
    const symdef* sym = item.getSymbol();
    if (!p || !sym)
        return;
    if (!design && p->pg)
        design = p->pg->owner;
    // Every view naming a schematic, found as Push finds it.
    std::vector<std::string> views;
    sym->collectViewFiles(views);
    std::vector<std::string> files;
    for (const std::string& view : views) {
        zpath child;
        p->childSchematicPath(view.c_str(), child, design);
        // A view name without an extension means a ".sch" file; adding it here lets the comparison
        // with the designs above work.
        if (child.extension().empty())
            child.replaceExtension(".sch");
        files.push_back(child.fullPath());
    }
    // A design never appears inside itself.
    for (const schematicTreeNode* n = &sheetNode; n; n = n->parent)
        if (n->kind == treeNodeKind::design)
            std::erase_if(files, [n](const std::string& f) { return samePath(f, n->filePath); });
    // Also true when the only view led back to a design above. If A holds B and B holds A, the
    // block in B gets no node, and the recursion ends there.
    if (files.empty())
        return;
    const char* refdes = p->attrs ? p->attrs->valueOfKind(akREFDES) : nullptr;
    auto block =
        std::make_unique<schematicTreeNode>(treeNodeKind::block, refdes && *refdes ? refdes : sym->name());
    block->fileName = sheetNode.fileName;
    block->filePath = sheetNode.filePath;
    block->number = p->id;
    block->key = sheetNode.key;
    // The part's id goes into the key, not its reference designator, so parts with equal
    // designators stay apart.
    appendUlongField(block->key, p->id);
    schematicTreeNode* made = sheetNode.addChild(std::move(block));
    schematic* rootDesign = design ? design->root() : nullptr;
    for (const std::string& file : files) {
        // An instance that is already open is used as it is and not released, since it was not
        // opened here; the one opened through the manager below is.
        if (schematic* open = openInstance ? openInstance(file, made->key) : nullptr) {
            addDesignBelow(*open, *made, false);
            continue;
        }
        if (!manager_)
            continue;
        schematic* opened = nullptr;
        manager_->openSchematic(file, rootDesign, made->key.c_str(), nullptr, &opened, 0);
        if (opened)
            addDesignBelow(*opened, *made, true);
    }
}

void schematicTree::refreshDesignNode(schematic& design) {
    const designDocumentData* data = designDataIf(design);
    schematicTreeNode* node = data ? data->treeNode : nullptr;
    if (!node)
        return;
    // The design's own node stays, so pointers to it remain valid; pointers to any node below it
    // do not.
    node->children.clear();
    addSheets(*node, design);
    notify();
}

void schematicTree::removeDesignNode(const schematic& design) {
    const designDocumentData* data = designDataIf(design);
    if (!data || !data->treeNode)
        return;
    root.removeChild(data->treeNode);
    // The removed node is destroyed at once, so the pointer to it has to go too.
    const_cast<designDocumentData*>(data)->treeNode = nullptr;
    notify();
}

void schematicTree::removeSheetNode(schematicTreeNode* node, int pageNumber) {
    if (!node)
        return;
    for (auto& child : node->children) {
        if (child->kind == treeNodeKind::sheet && child->number == pageNumber) {
            node->removeChild(child.get());
            // The removal changes the list being walked, so the loop must stop; the first sheet
            // with that number is the one that goes.
            break;
        }
    }
    notify();
}

void schematicTree::renameDesignNode(schematicTreeNode* node, const std::string& path) {
    if (!node)
        return;
    const std::string base = baseNameOf(path);
    node->displayName = base;
    node->fileName = base;
    node->filePath = path;
    // The sheets carry copies of the design's file name and path, so these change along with it.
    for (auto& child : node->children) {
        child->fileName = base;
        child->filePath = path;
    }
    notify();
}

// Without a stored node, the top node is looked up by the title addDesignNode would have given it,
// and the first match is taken. An empty key asks for the design's own node; null means nothing
// was found.
schematicTreeNode* schematicTree::findDesignNode(const schematic& design, const std::string& key) {
    const designDocumentData* data = designDataIf(design);
    schematicTreeNode* top = data ? data->treeNode : nullptr;
    if (!top) {
        const std::string name = design.filePath.empty() ? (untitledName ? untitledName(design) : "Untitled")
                                                         : baseNameOf(design.filePath);
        for (const auto& child : root.children)
            if (child->fileName == name) {
                top = child.get();
                break;
            }
    }
    if (!top || key.empty())
        return top;
    return top->findByKey(key);
}

} // namespace capture
