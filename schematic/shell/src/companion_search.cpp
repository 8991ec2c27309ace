/*
 * Finds parts in a schematic and in the child schematics its parts point to, and opens a child as
 * a document only once a probe has shown a match in it or beneath it. Pages are walked first, then
 * the children depth first; the canonical paths in searched_ stop repeated visits and end a
 * hierarchy that loops back on itself. Two further services work on a single part: listing the
 * wires at a named pin, and handing the first optimizer part to the schematic's optimizer file
 * routines.
 */
#include "capture/shell/companion_search.h"

#include "capture/epart.h"
#include "capture/opt_param.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/page_loc.h"
#include "capture/page_store.h"
#include "capture/part.h"
#include "capture/pin_inst.h"
#include "capture/rev_record.h"
#include "capture/schematic.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"
#include "capture/symdef.h"
#include "capture/zpath.h"

#include "platform/paths.h"

#include <cstring>
#include <functional>
#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

// Every part of every page of the schematic, loading pages as needed.
template <class F> void forEachPart(schematic* design, F&& visit) {
    if (!design)
        return;
    for (int number = 1; number <= design->pageCount(); ++number) {
        page* pg = nullptr;
        // A page that cannot be read is passed over, so one bad page does not end the walk.
        if (!pageerr::readPageUsable(design->loadPageChecked(number, &pg, 0)) || !pg)
            continue;
        for (schitem* item : visibleItems(pg->parts))
            visit(item, number);
    }
}

// Brings different spellings of one path ("a/../b.sch" and "b.sch") to the same key; unlike
// canonical, it does not need the file to exist.
std::string keyOf(const std::string& path) {
    std::error_code ec;
    return std::filesystem::weakly_canonical(path, ec).string();
}

} // namespace

std::string hierarchySearch::childPathOf(schitem& item) {
    auto* p = dynamic_cast<part*>(&item);
    const symdef* sym = p ? p->getSymbol() : nullptr;
    const char* view = sym ? sym->defaultView() : nullptr;
    // An item that is no part, or has no symbol, also ends here with an empty path, which callers
    // read as "no child".
    if (!view || !*view || std::strcmp(view, "*") == 0)
        return {};
    zpath child;
    if (!p->childSchematicPath(view, child))
        return {};
    return platform::toNativePath(child.fullPath()).string();
}

std::vector<companionHit> hierarchySearch::onPages(CVschedDoc& document, const matcher& match) {
    std::vector<companionHit> hits;
    forEachPart(document.getSchematic(), [&](schitem* item, int number) {
        if (match(item))
            hits.push_back({&document, number, item});
    });
    return hits;
}

// Looks into a file without showing it: the probe document is local, is not handed to the
// application and goes when the call returns. A file already in `seen` answers false, which also
// stops endless recursion when a child leads back to its parent.
bool hierarchySearch::holdsMatch(const std::string& file, const matcher& match, std::set<std::string>& seen) {
    if (!seen.insert(keyOf(file)).second)
        return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    CVschedDoc probe;
    if (!probe.OnOpenDocument(file))
        return false;
    bool found = false;
    std::vector<std::string> children;
    forEachPart(probe.getSchematic(), [&](schitem* item, int) {
        // Once found, `match` is not called again, but the walk itself runs to the end because
        // forEachPart has no early exit.
        found = found || match(item);
        if (std::string child = childPathOf(*item); !child.empty())
            children.push_back(std::move(child));
    });
    if (found)
        return true;
    for (const std::string& child : children) {
        CVschedDoc* open = app_.findDocument(child);
        // An open child is searched in its document and not on disc, so that unsaved changes
        // count.
        if (open ? !onPages(*open, match).empty() : holdsMatch(child, match, seen))
            return true;
    }
    return false;
}

// Gives the document's own hits first, then those of each child in the order of the parts. A
// document whose key is already in searched_ gives nothing; the key goes in before the descent, so
// a loop ends there.
std::vector<companionHit> hierarchySearch::below(CVschedDoc& document, const matcher& match) {
    std::vector<companionHit> hits;
    if (!searched_.insert(keyOf(document.pathName())).second)
        return hits;
    // Gathered first, so that no document is opened while the pages are being walked.
    std::vector<std::string> children;
    forEachPart(document.getSchematic(), [&](schitem* item, int number) {
        if (match(item))
            hits.push_back({&document, number, item});
        if (std::string child = childPathOf(*item); !child.empty())
            children.push_back(std::move(child));
    });
    for (const std::string& child : children) {
        if (searched_.count(keyOf(child)))
            continue;
        CVschedDoc* open = app_.findDocument(child);
        if (!open) {
            // The probe works on a copy because it marks what it visits. Were the child marked in
            // searched_ itself, the call of `below` after opening it would take it as done and
            // return no hits.
            std::set<std::string> seen = searched_;
            if (holdsMatch(child, match, seen))
                open = app_.OpenDocumentFile(child);
        }
        if (open)
            for (const companionHit& hit : below(*open, match))
                hits.push_back(hit);
        else
            searched_.insert(keyOf(child));
    }
    return hits;
}

CVschedDoc* hierarchySearch::openChild(schitem& part) {
    const std::string child = childPathOf(part);
    if (child.empty())
        return nullptr;
    if (CVschedDoc* open = app_.findDocument(child))
        return open;
    return app_.OpenDocumentFile(child);
}

// The result starts with the item itself, so a pin with one wire gives two entries and an
// unconnected pin gives one. An empty list means that the part, page or pin was not found or the
// pin has no position.
std::vector<schitem*> wiresAtPin(schitem& item, CVschedDoc* document, int pageNumber,
                                 const std::string& pin) {
    auto* p = dynamic_cast<epart*>(&item);
    schematic* design = document ? document->getSchematic() : nullptr;
    page* pg = nullptr;
    if (!p || !design || !pageerr::readPageUsable(design->loadPageChecked(pageNumber, &pg, 0)) || !pg)
        return {};
    for (int i = 0; i < p->pinCount(); ++i) {
        const pinInst* inst = p->pinAtConst(i);
        int flag = 0;
        const char* name = p->getPinName(i, &flag);
        const char* number = inst ? inst->pinNumber() : nullptr;
        // Either the name or the number may match, ignoring case, and the lowest pin index wins:
        // "2" takes the first pin that is named or numbered 2.
        if (!(name && strcasecmp(name, pin.c_str()) == 0) &&
            !(number && strcasecmp(number, pin.c_str()) == 0))
            continue;
        zpoint at{};
        if (p->pinPosition(i, &at) != 0)
            return {};
        std::vector<pageStore::connectionHit> all;
        schitem* nearest = nullptr;
        int nearestPin = 0;
        // A segment's search takes only what lies nearer than the tolerance: 1 finds those
        // through the point itself.
        pg->findConnectionTargetAt(at, 1, 2 | 4, &nearest, &nearestPin, &all);
        std::vector<schitem*> wires{&item};
        // Only hits exactly on the pin count, and an item hit more than once, as where two of its
        // segments meet there, is listed once.
        for (const pageStore::connectionHit& hit : all)
            if (hit.item && hit.distance == 0 &&
                std::find(wires.begin(), wires.end(), hit.item) == wires.end())
                wires.push_back(hit.item);
        return wires;
    }
    return {};
}

namespace {

// The first optimizer part of the open schematic handed to `use` (its page loaded for it when it
// is not, and let go again unless it changed). 0 without one.
int withFirstOptimizerPart(CVschedDoc& document, const std::function<int(schematic&, part&)>& use) {
    schematic* design = document.getSchematic();
    if (!design)
        return 0;
    for (int number = 1; number <= design->pageCount(); ++number) {
        const pageLoc* entry = design->findPageEntry(number);
        // Has to be read before loadPageChecked, after which the page would look loaded in any
        // case.
        const bool loaded = entry && entry->loadedStore() != nullptr;
        page* pg = nullptr;
        if (!pageerr::readPageUsable(design->loadPageChecked(number, &pg, 0)) || !pg)
            continue;
        for (schitem* item : visibleItems(pg->parts)) {
            auto* p = dynamic_cast<part*>(item);
            optParamList params;
            if (!p || p->collectOptimizerParams(params) != 0)
                continue;
            optimizerPartSeen() = false;
            return use(*design, *p);
        }
        // Reached only for pages without an optimizer part; the return above leaves the page of
        // the part it used loaded.
        if (!loaded && !(pg->stateFlags & pageflag::modified))
            design->unloadPage(number);
    }
    return 0;
}

} // namespace

// An answer of 0 can also mean that no optimizer part was found and readOptimizerFile was not
// called.
int readOptimizerValues(CVschedDoc& document) {
    return withFirstOptimizerPart(document, [](schematic& design, part& p) { return design.readOptimizerFile(p); });
}

int writeOptimizerValues(CVschedDoc& document) {
    return withFirstOptimizerPart(document, [](schematic& design, part& p) { return design.writeOptimizerFile(p); });
}

} // namespace capture
