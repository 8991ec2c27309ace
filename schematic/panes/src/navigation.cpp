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

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace capture {

std::string pageItemText(const std::string& title, int number) {
    if (!title.empty())
        return "Sheet " + title;
    return "Sheet " + std::to_string(number);
}

namespace {

constexpr size_t kInstancePathLimit = 1024;

std::filesystem::path canonical(const std::string& stored) {
    std::error_code ec;
    return std::filesystem::weakly_canonical(platform::toNativePath(stored), ec);
}

// The open document of the instance that the block on a page of `document` leads to: a design
// hanging from the same root with that block's instance text, read from the child's file.
CVschedDoc* instanceDocument(const CVschedApp& app, CVschedDoc& document, page& shown, part& block,
                             const std::filesystem::path& child) {
    const schematic* from = document.getSchematic();
    char buffer[kInstancePathLimit] = {};
    if (!from || !block.instancePath(&shown, buffer, sizeof buffer))
        return nullptr;
    for (const auto& doc : app.documents()) {
        const schematic* design = doc ? doc->getSchematic() : nullptr;
        if (design && design->parent && design->root() == from->root() &&
            strcasecmp(design->instanceKey.c_str(), buffer) == 0 && canonical(doc->pathName()) == child)
            return doc.get();
    }
    return nullptr;
}

navNode schematicNode(const CVschedApp& app, CVschedDoc& document,
                      std::vector<std::filesystem::path>& ancestors);

// The hierarchical blocks of a loaded page: parts whose symbol has a view, each with the
// schematic it descends into (the instance's pages when it is open).
void addBlockInstances(const CVschedApp& app, page& shown, CVschedDoc& document, navNode& pageNode,
                       std::vector<std::filesystem::path>& ancestors) {
    for (schitem* item : visibleItems(shown.parts)) {
        auto* p = dynamic_cast<part*>(item);
        const symdef* sym = p ? p->getSymbol() : nullptr;
        const char* view = sym ? sym->defaultView() : nullptr;
        if (!view || !*view || view[0] == '*')
            continue;
        zpath child;
        const bool found = p->childSchematicPath(view, child) != 0;
        const std::filesystem::path childFile = found ? canonical(child.fullPath()) : std::filesystem::path();
        if (found && std::find(ancestors.begin(), ancestors.end(), childFile) != ancestors.end())
            continue; // a block of its own schematic's ancestors would never end
        navNode block;
        block.kind = navKind::block;
        block.document = &document;
        block.partId = static_cast<int>(p->id);
        const char* designator = p->attrs ? p->attrs->valueOfKind(akPKGREF) : nullptr;
        block.name = designator && *designator ? designator : sym->name();
        if (CVschedDoc* instance = found ? instanceDocument(app, document, shown, *p, childFile) : nullptr) {
            block.children.push_back(schematicNode(app, *instance, ancestors));
        } else {
            navNode target;
            target.kind = navKind::schematic;
            if (found)
                target.filePath = child.fullPath();
            target.name =
                std::filesystem::path(platform::toNativePath(child.isEmpty() ? view : child.fullPath()))
                    .stem()
                    .string();
            block.children.push_back(std::move(target));
        }
        pageNode.children.push_back(std::move(block));
    }
}

navNode schematicNode(const CVschedApp& app, CVschedDoc& document,
                      std::vector<std::filesystem::path>& ancestors) {
    navNode node;
    node.kind = navKind::schematic;
    node.document = &document;
    node.filePath = document.pathName();
    node.name = node.filePath.empty() ? document.title() : std::filesystem::path(node.filePath).stem().string();
    ancestors.push_back(canonical(node.filePath));
    if (const schematic* sch = document.getSchematic())
        for (const auto& loc : sch->pageIndex) {
            navNode pg;
            pg.kind = navKind::page;
            pg.document = &document;
            pg.filePath = node.filePath;
            pg.pageNumber = loc->getNumber();
            pg.name = pageItemText(loc->getName(), pg.pageNumber);
            if (page* shown = loc->loaded())
                addBlockInstances(app, *shown, document, pg, ancestors);
            node.children.push_back(std::move(pg));
        }
    ancestors.pop_back();
    return node;
}

// The nodes from the root's child down to the target, or empty when it is not below the root.
bool pathTo(const navNode& from, const navNode& target, std::vector<const navNode*>& path) {
    if (&from == &target)
        return true;
    for (const navNode& child : from.children) {
        path.push_back(&child);
        if (pathTo(child, target, path))
            return true;
        path.pop_back();
    }
    return false;
}

} // namespace

navNode buildNavigationTree(const CVschedApp& app) {
    navNode root;
    root.kind = navKind::root;
    root.name = "Schematics";
    std::vector<std::filesystem::path> ancestors;
    for (const auto& doc : app.documents())
        if (doc && !doc->rootDocument())
            root.children.push_back(schematicNode(app, *doc, ancestors));
    return root;
}

std::vector<navStep> navigationSteps(const navNode& root, const navNode& target) {
    std::vector<const navNode*> path;
    if (!pathTo(root, target, path) || path.empty() || path.front()->kind != navKind::schematic ||
        !path.front()->document)
        return {};
    std::vector<navStep> steps{{navStep::kind::activate, path.front()->document, 0, 0}};
    for (size_t i = 1; i < path.size(); ++i) {
        const navNode& n = *path[i];
        if (n.kind == navKind::page)
            steps.push_back({navStep::kind::showPage, nullptr, n.pageNumber, 0});
        else if (n.kind == navKind::block)
            steps.push_back({navStep::kind::push, nullptr, 0, n.partId});
    }
    return steps;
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
