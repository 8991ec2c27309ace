#include "capture/panes/navigation.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"

#include "platform/paths.h"

#include <filesystem>

namespace capture {

std::string pageItemText(const std::string& title, int number) {
    if (!title.empty())
        return "Sheet " + title;
    return "Sheet " + std::to_string(number);
}

namespace {

// The hierarchical blocks of a loaded page: parts whose symbol has a view, each with the
// schematic it descends into.
void addBlockInstances(page& shown, CVschedDoc& document, navNode& pageNode) {
    for (schitem* item : visibleItems(shown.parts)) {
        auto* p = dynamic_cast<part*>(item);
        const symdef* sym = p ? p->getSymbol() : nullptr;
        const char* view = sym ? sym->defaultView() : nullptr;
        if (!view || !*view || view[0] == '*')
            continue;
        navNode block;
        block.kind = navKind::block;
        block.document = &document;
        const char* designator = p->attrs ? p->attrs->valueOfKind(akPKGREF) : nullptr;
        block.name = designator && *designator ? designator : sym->name();
        zpath child;
        navNode target;
        target.kind = navKind::schematic;
        if (p->childSchematicPath(view, child))
            target.filePath = child.fullPath();
        target.name = std::filesystem::path(platform::toNativePath(child.isEmpty() ? view : child.fullPath())).stem().string();
        block.children.push_back(std::move(target));
        pageNode.children.push_back(std::move(block));
    }
}

navNode schematicNode(CVschedDoc& document) {
    navNode node;
    node.kind = navKind::schematic;
    node.document = &document;
    node.filePath = document.pathName();
    node.name = node.filePath.empty() ? document.title() : std::filesystem::path(node.filePath).stem().string();
    if (const schematic* sch = document.getSchematic())
        for (const auto& loc : sch->pageIndex) {
            navNode pg;
            pg.kind = navKind::page;
            pg.document = &document;
            pg.filePath = node.filePath;
            pg.pageNumber = loc->getNumber();
            pg.name = pageItemText(loc->getName(), pg.pageNumber);
            if (page* shown = loc->loaded())
                addBlockInstances(*shown, document, pg);
            node.children.push_back(std::move(pg));
        }
    return node;
}

} // namespace

navNode buildNavigationTree(const CVschedApp& app) {
    navNode root;
    root.kind = navKind::root;
    root.name = "Schematics";
    for (const auto& doc : app.documents())
        if (doc && !doc->rootDocument())
            root.children.push_back(schematicNode(*doc));
    return root;
}

const navNode* firstPageNode(const navNode& node) {
    if (node.kind == navKind::page)
        return &node;
    for (const navNode& child : node.children)
        if (const navNode* found = firstPageNode(child))
            return found;
    return nullptr;
}

const navNode* findPageNode(const navNode& node, const CVschedDoc* document, int pageNumber) {
    if (node.kind == navKind::page && node.document == document && node.pageNumber == pageNumber)
        return &node;
    for (const navNode& child : node.children)
        if (const navNode* found = findPageNode(child, document, pageNumber))
            return found;
    return nullptr;
}

bool navigationCommandEnabled(int command, const activePageFacts& f) {
    if (!f.schematicView)
        return command == navcmd::zoomIn || command == navcmd::zoomOut;
    switch (command) {
    case navcmd::createPage:
    case navcmd::copyPage:
        return f.hasSchematic;
    case navcmd::deletePage:
        return f.hasSchematic && f.pageNumber > 0;
    case navcmd::nextPage:
        return f.hasSchematic && f.pageNumber < f.pageCount;
    case navcmd::previousPage:
        return f.hasSchematic && f.pageNumber > 1;
    case navcmd::zoomIn:
    case navcmd::zoomOut:
        return true;
    default:
        return false;
    }
}

std::string schematicToOpen(const navNode& node) {
    if (firstPageNode(node))
        return {};
    const navNode* target = &node;
    if (node.kind == navKind::block && node.children.size() == 1)
        target = &node.children.front();
    if (target->kind != navKind::schematic || target->filePath.empty())
        return {};
    return platform::toNativePath(target->filePath).string();
}

} // namespace capture
