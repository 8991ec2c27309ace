#include "capture/schematic_tree.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/design_document.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/schitem.h"
#include "capture/symdef.h"
#include "capture/target_attr.h"
#include "capture/zpath.h"

#include <algorithm>

namespace capture {

namespace {

schematicTree*& activeTreeSlot() {
    static schematicTree* tree = nullptr;
    return tree;
}

std::string baseNameOf(const std::string& path) {
    zpath p;
    p.constructFromText(path);
    return p.baseName();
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
    return children.back().get();
}

schematicTree::schematicTree(vSchedSchematicListMgr* manager) : manager_(manager) {}

void schematicTree::notify() const {
    if (observers)
        observers();
}

schematicTreeNode* schematicTree::addDesignNode(schematic& design, schematicTreeNode* parentNode) {
    std::vector<std::string> childNames;
    design.collectChildSchematicNames(childNames);

    const std::string title = design.filePath.empty() ? (untitledName ? untitledName(design) : "Untitled")
                                                      : baseNameOf(design.filePath);
    auto node = std::make_unique<schematicTreeNode>(treeNodeKind::design, title);
    node->fileName = title;
    node->filePath = design.filePath;
    node->key = parentNode ? parentNode->key : std::string();
    appendQuotedField(node->key, design.filePath, false);
    schematicTreeNode* made = (parentNode ? parentNode : &root)->addChild(std::move(node));
    designData(design).treeNode = made;

    std::vector<int> numbers;
    for (const auto& entry : design.pageIndex)
        if (entry->loaded())
            numbers.push_back(entry->number);
    std::sort(numbers.begin(), numbers.end());
    for (int n : numbers) {
        page* pg = nullptr;
        design.getPage(n, &pg);
        if (pg)
            addSheetNode(made, *pg);
    }
    if (parentNode && manager_)
        manager_->release(&design, 0);
    notify();
    return made;
}

schematicTreeNode* schematicTree::addSheetNode(schematicTreeNode* node, page& pg) {
    const char* name = pg.pageName();
    std::string display = name && *name ? std::string("Sheet ") + name : "Sheet " + std::to_string(pg.pageNumber());
    auto sheet = std::make_unique<schematicTreeNode>(treeNodeKind::sheet, display);
    schematicTreeNode* under = node ? node : &root;
    sheet->fileName = under->fileName;
    sheet->filePath = under->filePath;
    sheet->number = pg.pageNumber();
    sheet->key = under->key;
    appendIntField(sheet->key, pg.pageNumber());
    schematicTreeNode* made = under->addChild(std::move(sheet));
    pageItemListIter it(&pg.parts);
    for (schitem* item = it.first(1); item; item = it.next(1))
        addBlockNodes(made, *item);
    notify();
    return made;
}

void schematicTree::addBlockNodes(schematicTreeNode* sheetNode, schitem& part) {
    const symdef* sym = part.getSymbol();
    if (!sym || !sheetNode)
        return;
    std::vector<std::string> names;
    sym->collectViewFiles(names);
    // A design never appears inside itself.
    for (const schematicTreeNode* n = sheetNode; n; n = n->parent) {
        if (n->kind != treeNodeKind::design)
            continue;
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [n](const std::string& name) {
                                       zpath a;
                                       a.constructNormalized(name);
                                       a.replaceExtension(".sch");
                                       zpath b;
                                       b.constructNormalized(n->filePath);
                                       return a.equals(b) != 0;
                                   }),
                    names.end());
    }
    if (names.empty())
        return;
    const char* refdes = part.attrs ? part.attrs->valueOfKind(akREFDES) : nullptr;
    auto block =
        std::make_unique<schematicTreeNode>(treeNodeKind::block, refdes && *refdes ? refdes : sym->name());
    block->fileName = sheetNode->fileName;
    block->filePath = sheetNode->filePath;
    block->number = part.id;
    block->key = sheetNode->key;
    appendUlongField(block->key, part.id);
    schematicTreeNode* made = sheetNode->addChild(std::move(block));
    if (!manager_)
        return;
    schematicTreeNode* designNode = sheetNode->parent;
    schematic* rootDesign = nullptr;
    for (const auto& d : manager_->designs())
        if (designDataIf(*d) && designDataIf(*d)->treeNode == designNode)
            rootDesign = d->root();
    for (const std::string& name : names) {
        zpath child;
        child.constructNormalized(name);
        child.replaceExtension(".sch");
        schematic* opened = nullptr;
        manager_->openSchematic(child.fullPath(), rootDesign, made->key.c_str(), nullptr, &opened, 0);
        if (opened)
            addDesignNode(*opened, made);
    }
}

void schematicTree::removeDesignNode(const schematic& design) {
    const designDocumentData* data = designDataIf(design);
    if (!data || !data->treeNode)
        return;
    root.removeChild(data->treeNode);
    const_cast<designDocumentData*>(data)->treeNode = nullptr;
    notify();
}

void schematicTree::removeSheetNode(schematicTreeNode* node, int pageNumber) {
    if (!node)
        return;
    for (auto& child : node->children) {
        if (child->kind == treeNodeKind::sheet && child->number == pageNumber) {
            node->removeChild(child.get());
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
    for (auto& child : node->children) {
        child->fileName = base;
        child->filePath = path;
    }
    notify();
}

} // namespace capture
