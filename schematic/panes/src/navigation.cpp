#include "capture/panes/navigation.h"

#include "capture/schematic.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"

#include <filesystem>

namespace capture {

std::string pageItemText(const std::string& title, int number) {
    if (!title.empty())
        return "Sheet " + title;
    return "Sheet " + std::to_string(number);
}

namespace {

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

} // namespace capture
