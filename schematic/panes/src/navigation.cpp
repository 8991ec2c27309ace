/*
 * Connects the design tree with the open windows. A tree node is turned into the steps that bring
 * its page into view, and a window's page is turned back into its node. The tree is refreshed when
 * a text snapshot of a design differs from the one kept by the caller, so that map must be handed
 * back on each call. The rest decides whether a slider press zooms and which page and zoom
 * commands are available.
 */
#include "capture/panes/navigation.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/commands.h"
#include "capture/design_document.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/page_loc.h"
#include "capture/schematic.h"
#include "capture/schematic_tree.h"
#include "capture/schitem.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"
#include "capture/symdef.h"

#include <algorithm>

namespace capture {

namespace {

// The document of the root design whose node stands at the top of the tree.
CVschedDoc* documentOfTopNode(const CVschedApp& app, const schematicTreeNode& node) {
    // Windows that have a root document show instances and are skipped. The match is by node
    // address, so the node must come from the live tree.
    for (const auto& doc : app.documents()) {
        const schematic* design = doc ? doc->getSchematic() : nullptr;
        const designDocumentData* data = design && !doc->rootDocument() ? designDataIf(*design) : nullptr;
        if (data && data->treeNode == &node)
            return doc.get();
    }
    return nullptr;
}

// What the tree shows of a design: its pages and, of the pages in memory, the blocks.
void describe(const schematic& design, std::string& out) {
    // The text serves only for comparison. Page 1 named MAIN adds "1:MAIN;", and a part with id
    // 12, reference U3, symbol CPU and view cpu.sch adds "12=U3/CPU,cpu.sch,".
    for (const auto& entry : design.pageIndex) {
        out += std::to_string(entry->getNumber()) + ":" + entry->getName() + ";";
        // Pages not in memory contribute only number and name; taking a snapshot does not load
        // them.
        page* shown = entry->loaded();
        if (!shown)
            continue;
        constPageItemListIter it(&shown->parts);
        for (const schitem* item = it.first(1); item; item = it.next(1)) {
            const symdef* sym = item->getSymbol();
            std::vector<std::string> views;
            if (!sym || sym->collectViewFiles(views) == 0)
                continue;
            const char* refdes = item->attrs ? item->attrs->valueOfKind(akREFDES) : nullptr;
            out += std::to_string(item->id) + "=" + (refdes ? refdes : "") + "/" + sym->name() + ",";
            for (const std::string& v : views)
                out += v + ",";
        }
    }
    out += "|";
}

} // namespace

// Depth first in child order; a sheet is its own answer, and a branch without sheets gives null.
const schematicTreeNode* firstSheetNode(const schematicTreeNode& node) {
    if (node.kind == treeNodeKind::sheet)
        return &node;
    for (const auto& child : node.children)
        if (const schematicTreeNode* found = firstSheetNode(*child))
            return found;
    return nullptr;
}

std::vector<navStep> navigationSteps(const CVschedApp& app, const schematicTreeNode& target) {
    std::vector<const schematicTreeNode*> path;
    // The climb leaves out the tree root, so asking for the root itself gives an empty path. The
    // reversal below puts the design first.
    for (const schematicTreeNode* n = &target; n && n->kind != treeNodeKind::treeRoot; n = n->parent)
        path.push_back(n);
    std::reverse(path.begin(), path.end());
    // A path is usable only if it begins with a design that hangs below something: a design
    // without a parent ended the climb on null, not on the tree root.
    if (path.empty() || path.front()->kind != treeNodeKind::design || !path.front()->parent)
        return {};
    CVschedDoc* document = documentOfTopNode(app, *path.front());
    if (!document)
        return {};
    // Steps must run in this order, as each acts on what the one before shows. A path of design,
    // sheet 2, block 17, sheet 1 gives activate, showPage 2, push 17, showPage 1. Nodes of other
    // kinds add no step.
    std::vector<navStep> steps{{navStep::kind::activate, document, 0, 0}};
    for (size_t i = 1; i < path.size(); ++i) {
        const schematicTreeNode& n = *path[i];
        if (n.kind == treeNodeKind::sheet)
            steps.push_back({navStep::kind::showPage, nullptr, static_cast<int>(n.number), 0});
        else if (n.kind == treeNodeKind::block)
            steps.push_back({navStep::kind::push, nullptr, 0, static_cast<int>(n.number)});
    }
    return steps;
}

const schematicTreeNode* sheetNodeOf(const CVschedApp& app, const CVschedDoc& document, int pageNumber) {
    schematicTree* tree = app.designTree();
    const schematic* design = document.getSchematic();
    if (!tree || !design || pageNumber < 1)
        return nullptr;
    // A window pushed into a block shows an instance: its sheets stand under the block, named
    // by the instance's path.
    const CVschedDoc* top = document.rootDocument() ? document.rootDocument() : &document;
    const schematic* root = top->getSchematic();
    if (!root)
        return nullptr;
    // Page 3 of a root design has the key "3;"; in an instance the same page has the instance path
    // in front.
    std::string key = document.rootDocument() ? design->instancePath : std::string();
    key += std::to_string(pageNumber) + ";";
    return tree->findDesignNode(*root, key);
}

bool refreshDesignTree(const CVschedApp& app, std::map<const schematic*, std::string>& seen) {
    schematicTree* tree = app.designTree();
    if (!tree)
        return false;
    // A root design and its instances open in windows, as the tree shows them.
    const auto shapeOf = [&app](const CVschedDoc& root) {
        std::string shape;
        describe(*root.getSchematic(), shape);
        for (const auto& other : app.documents())
            if (other && other->rootDocument() == &root && other->getSchematic()) {
                shape += other->getSchematic()->instanceKey + ">";
                describe(*other->getSchematic(), shape);
            }
        return shape;
    };
    bool refreshed = false;
    std::map<const schematic*, std::string> now;
    for (const auto& doc : app.documents()) {
        schematic* design = doc ? doc->getSchematic() : nullptr;
        if (!design || doc->rootDocument())
            continue;
        std::string shape = shapeOf(*doc);
        // A design met for the first time is only recorded; a refresh needs an earlier snapshot to
        // differ from.
        if (const auto was = seen.find(design); was != seen.end() && was->second != shape) {
            tree->refreshDesignNode(*design);
            refreshed = true;
            // Reading every page for the tree brings them in: what is seen is the tree's now.
            shape = shapeOf(*doc);
        }
        now[design] = shape;
    }
    // Replacing the whole map forgets designs whose windows have closed. Its pointers are keys
    // only and are not followed through the map.
    seen = std::move(now);
    return refreshed;
}

bool zoomSliderPress::track() {
    // The thumb came to the pointer before the pointer moved: the press fell on the channel.
    if (pressed_ && !moved_)
        channel_ = true;
    return !channel_;
}

bool zoomSliderPress::end() {
    // The answer is taken before the flags are cleared for the next press.
    const bool zooms = !channel_;
    pressed_ = moved_ = channel_ = false;
    return zooms;
}

bool navigationCommandEnabled(int command, const activePageFacts& f) {
    // Without a schematic view only the two zoom commands remain, whatever the other facts say.
    if (!f.schematicView)
        return command == navcmd::zoomIn || command == navcmd::zoomOut;
    switch (command) {
    case cmd::createPage:
    case cmd::copyPage:
        return f.hasSchematic;
    case cmd::deletePage:
        return f.hasSchematic && f.pageNumber > 0;
    case cmd::nextPage:
        // Pages count from 1: on page 3 of 3 next is off and previous is on, on page 1 the reverse
        // if more pages follow.
        return f.hasSchematic && f.pageNumber < f.pageCount;
    case cmd::previousPage:
        return f.hasSchematic && f.pageNumber > 1;
    case navcmd::zoomIn:
    case navcmd::zoomOut:
        return true;
    default:
        return false;
    }
}

} // namespace capture
