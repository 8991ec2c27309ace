/*
 * Walks a schematic page by page, and on request the schematics below it, to collect probe markers
 * or matching parts, and turns collected markers into probe lines. Both walks load a page only if
 * it is not in memory and unload just the pages they loaded. Blocks found on the pages are
 * gathered first and opened after the last page, so a parent's entries come before those of its
 * children. Each child is walked by a recursive call that adds to the same result list.
 */
#include "capture/netlist/design_walks.h"

#include "capture/name_checks.h"
#include "capture/netlist/flatten_context.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_source.h"
#include "capture/netlist/netlist_status.h"

namespace capture {

namespace {

// Whether the collection mask collects a marker type at markers only.
bool markerCollected(int mask, int type) {
    // Types 0 and 2 share one bit. A mask of 0x4040 collects types 0, 2 and 5 and no others.
    switch (type) {
    case 0:
    case 2: return (mask & 0x40) != 0;
    case 1: return (mask & 0x400) != 0;
    case 5: return (mask & 0x4000) != 0;
    case 6: return (mask & 0x40000) != 0;
    case 7: return (mask & 0x400000) != 0;
    default: return false;
    }
}

// A page in memory, or loaded for the walk; reports a page that cannot be read.
sourcePage* pageForWalk(sourceSchematic& sch, int n, bool& loadedHere, int& status) {
    // Set only for a page this call loaded, so that the caller does not unload one that somebody
    // else holds.
    loadedHere = false;
    if (sourcePage* page = sch.pageInMemory(n))
        return page;
    sourcePage* page = nullptr;
    int r = sch.loadPage(n, &page);
    if (r == nlcode::loadWarnings) {
        netlistLog::instance().report(nlcode::readWarnings, std::to_string(n).c_str(), -1, -1, n, nullptr, nullptr, 1);
    } else if (r != 0 || !page) {
        int code = r ? r : nlcode::invalidPage;
        netlistLog::instance().reportText(code, formatMessage("Skipping page %d", n).c_str(), -1, -1, n);
        // The first failure is kept; later ones are still logged, and the walk goes on with the
        // next page.
        if (status == 0)
            status = code;
        sch.unloadPage(n);
        return nullptr;
    }
    loadedHere = true;
    return page;
}

// The flat part of a placed part as a walk needs it (no nets are joined).
std::unique_ptr<flatPart> walkPart(flattenContext& ctx, const sourceItem& item, int page, const std::string& view,
                                   sourceSchematic& sch) {
    int error = 0;
    auto fp = ctx.makeFlatPart(item, page, view, sch.hierarchyPathText(), nullptr, sch, error, nullptr, false);
    if (fp)
        fp->detachNets(); // the walk's nets go with it
    // A part that came with an error is dropped, so callers need only test for null.
    return error ? nullptr : std::move(fp);
}

// A block is a part without a package whose implementation names a schematic file. An
// implementation beginning with '*' is not opened.
bool isBlock(const flatPart& p) {
    return !(p.flags & partflag::packaged) && !p.implementation.empty() && p.implementation[0] != '*' &&
           isSchematicFileName(p.implementation.c_str());
}

} // namespace

// Without a tool name only markers that have no TOOL attribute are taken; with one, only those
// whose TOOL matches it. A marker whose NODE is "-" is left out in both cases.
void collectPageMarkers(const sourcePage& page, const std::string& pathText, std::vector<probeMarker>& markers,
                        const std::string& toolName, const std::function<bool(int)>& only) {
    for (const sourceItem* m : page.markers()) {
        if (only && !only(m->id()))
            continue;
        const sourceAttr* tool = m->findAttribute("TOOL");
        if (toolName.empty() ? tool != nullptr : (!tool || !sameName(tool->value, toolName)))
            continue;
        const sourceAttr* node = m->findAttribute("NODE");
        if (node && node->value == "-")
            continue;
        probeMarker r;
        r.probeText = m->probeText(pathText).substr(0, 1023);
        const sourceAttr* colour = m->findAttribute("COLOR");
        r.colour = colour ? colour->value : std::string();
        r.markerType = m->markerType();
        r.path = pathText;
        markers.push_back(std::move(r));
    }
}

// Appends to markers and returns the first problem met, in this schematic or below it. Markers
// found before or after a problem are kept.
int collectDesignMarkers(sourceSchematic& sch, std::vector<probeMarker>& markers,
                         const std::vector<walkFormat>& formats, bool descend, const std::string& toolName) {
    flattenContext ctx;
    ctx.kind = formats.empty() ? 3 : formats.front().kind;
    bool layout = false;
    for (const walkFormat& f : formats)
        layout = layout || f.kind == 3 || f.kind == 4;
    int status = 0;
    flatPartList children;
    for (int n = 1; n <= sch.pageCount(); ++n) {
        bool loadedHere = false;
        sourcePage* page = pageForWalk(sch, n, loadedHere, status);
        if (!page)
            continue;
        // As soon as one format is of kind 3 or 4, a simulation-only page is passed over entirely,
        // its blocks included.
        if (!(layout && page->simulationOnly())) {
            if (descend)
                for (const sourceItem* it : page->parts())
                    for (const walkFormat& f : formats) {
                        // The first format that has a view on this part decides alone. If that
                        // view is not a block, the later formats are not tried, so a part is
                        // descended into at most once.
                        if (it->view(f.viewName).empty())
                            continue;
                        ctx.kind = f.kind;
                        if (auto fp = walkPart(ctx, *it, n, f.viewName, sch); fp && isBlock(*fp))
                            children.parts.push_back(std::move(fp));
                        break;
                    }
            // With a tool name the markers get an empty path, so their probe texts are formed
            // without the place in the hierarchy.
            collectPageMarkers(*page, toolName.empty() ? sch.hierarchyPathText() : std::string(), markers, toolName);
        }
        if (loadedHere)
            sch.unloadPage(n);
    }
    for (auto& c : children.parts) {
        sourceSchematic* child = nullptr;
        int r = openChildSchematic(*c, sch, &child);
        // A missing library does not stop the descent as long as a child was opened.
        if ((r == 0 || r == nlcode::libraryNotFound) && child) {
            int childStatus = collectDesignMarkers(*child, markers, formats, descend, toolName);
            if (status == 0)
                status = childStatus;
        }
        // Released even when its status kept it from being walked.
        if (child)
            sch.releaseChild(child);
    }
    return status;
}

// Page numbers start at 1, and a lastPage of 0 means the last page. With 3 pages, a range of 0 to
// 9 becomes 1 to 3. The range applies to this schematic alone; children are walked from first page
// to last.
int collectMatchingParts(sourceSchematic& sch, flatPartList& parts, const walkFormat& format, int symbolType,
                         const std::function<bool(const flatPart&)>& filter, int firstPage, int lastPage,
                         bool descend) {
    flattenContext ctx;
    ctx.kind = format.kind;
    int status = 0;
    flatPartList children;
    int last = lastPage == 0 ? sch.pageCount() : std::min(lastPage, sch.pageCount());
    for (int n = std::max(1, firstPage); n <= last; ++n) {
        bool loadedHere = false;
        sourcePage* page = pageForWalk(sch, n, loadedHere, status);
        if (!page)
            continue;
        for (const sourceItem* it : page->parts()) {
            if (descend) {
                std::string impl = it->view(format.viewName);
                // These tests on the view's text come first because they are cheaper than building
                // a flat part for every item.
                if (!impl.empty() && impl[0] != '*' && !isDslFileName(impl.c_str()))
                    if (auto fp = walkPart(ctx, *it, n, format.viewName, sch); fp && isBlock(*fp))
                        children.parts.push_back(std::move(fp));
            }
            // Comes after the block test, so a block of another symbol type is still opened
            // although it is not collected itself.
            if (symbolType != 0 && it->symbolType() != symbolType)
                continue;
            // Built a second time for a block, since children and parts each own their objects.
            auto fp = walkPart(ctx, *it, n, format.viewName, sch);
            if (fp && (!filter || filter(*fp)))
                parts.parts.push_back(std::move(fp));
        }
        if (loadedHere)
            sch.unloadPage(n);
    }
    for (auto& c : children.parts) {
        sourceSchematic* child = nullptr;
        int r = openChildSchematic(*c, sch, &child);
        if ((r == 0 || r == nlcode::libraryNotFound) && child)
            collectMatchingParts(*child, parts, format, symbolType, filter, 1, 0, descend);
        if (child)
            sch.releaseChild(child);
    }
    return status;
}

int writeMarkerProbes(const std::vector<probeMarker>& markers,
                      const std::function<std::optional<std::string>(const std::string&)>& probeName,
                      std::string* out, int collectionMask, bool csdf) {
    for (const probeMarker& m : markers) {
        if (!markerCollected(collectionMask, m.markerType))
            continue;
        // The callback turns a probe text into the name to print; without a callback, or when it
        // returns nothing, the marker gives no line.
        std::optional<std::string> name = probeName ? probeName(m.probeText) : std::nullopt;
        if (!name)
            continue;
        std::string text = name->substr(0, 1023);
        // The word search below skips this blank, so a leading minus disappears from the output.
        if (!text.empty() && text[0] == '-')
            text[0] = ' ';
        // The words again, each followed by a blank, with "+" continuation lines past 111.
        std::string joined;
        size_t lineLength = 0;
        size_t i = 0;
        while (i < text.size()) {
            size_t start = text.find_first_not_of(" \r\n", i);
            if (start == std::string::npos)
                break;
            size_t end = text.find_first_of(" \r\n", start);
            if (end == std::string::npos)
                end = text.size();
            std::string word = text.substr(start, end - start);
            // Each word counts with its blank. After 100 characters a word of 12 makes 112 and
            // moves to a new line, which then stands at 14: the plus sign, the word and its blank.
            // Words are not split, so a longer one stays whole.
            if (lineLength + word.size() > 111) {
                joined += "\n+";
                lineLength = word.size() + 2;
            } else {
                lineLength += word.size() + 1;
            }
            joined += word + " ";
            i = end;
        }
        if (out)
            *out += formatMessage(csdf ? ".ulvic/CSDF %s\n" : ".ulvic %s\n", joined.c_str());
    }
    return 0;
}

} // namespace capture
