#include "capture/netlist_docs/flatten_document.h"

#include "capture/netlist_docs/document_source.h"

#include "capture/netlist/netlist_status.h"

#include "capture/hier_path.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/schematic_list.h"
#include "capture/schematic_list_mgr.h"
#include "capture/target_attr.h"

#include <memory>

namespace capture {

int flattenSchematic(schematic& root, const flattenOptions& options, flatDesign& out,
                     schematicListMgr* designs) {
    int status = 0;
    {
        documentSchematic source(root, designs);
        // Without a log of its own the run reports to the design's Messages log.
        flattenOptions run = options;
        if (!run.log)
            run.log = root.getMessageLog();
        status = flattenDesign(source, run, out);
    }
    // The adapted items went with the adapter.
    for (auto& p : out.parts.parts)
        p->item = nullptr;
    return status;
}

int flattenSchematicFile(const std::string& path, const flattenOptions& options, flatDesign& out,
                         int* status) {
    if (status)
        *status = 0;
    vSchedSchematicListMgr designs;
    schematic* root = nullptr;
    const int r = designs.openSchematic(path, nullptr, nullptr, nullptr, &root, 0);
    // A design opened without some of its libraries is still flattened (its pages with missing
    // symbols are reported as the run meets them); the run ends with a warning at least.
    if ((r != 0 && r != nlcode::libraryNotFound) || !root) {
        if (root)
            designs.release(root, 1);
        return r ? r : errCannotFindSubschematic;
    }
    int run = flattenSchematic(*root, options, out, &designs);
    if (r == nlcode::libraryNotFound)
        mergeStatus(run, nlcode::warnings);
    if (status)
        *status = run;
    designs.release(root, 1);
    return 0;
}

partOrigin originOf(const flatPart& part) {
    partOrigin o;
    o.page = part.page;
    o.itemId = static_cast<uint32_t>(part.itemId);
    if (part.location && !part.location->empty()) {
        // The location text is the quoted file of the instance's schematic, a blank and its
        // instance path.
        const std::string& where = *part.location;
        const size_t close = where[0] == '"' ? where.find('"', 1) : std::string::npos;
        if (close != std::string::npos) {
            o.schematicFile = where.substr(1, close - 1);
            size_t rest = close + 1;
            while (rest < where.size() && where[rest] == ' ')
                ++rest;
            o.instancePath = where.substr(rest);
        } else {
            o.instancePath = where;
        }
    }
    o.targetPath = o.instancePath;
    appendIdField(o.targetPath, o.page, o.itemId);
    return o;
}

namespace {

// The instance key a child was opened with: its instance path without its own quoted file.
std::string instanceKeyOf(const partOrigin& o) {
    std::string key = o.instancePath;
    if (!key.empty() && key.back() == ';') {
        const size_t close = key.rfind('"', key.size() - 2);
        const size_t open =
            close == std::string::npos || close == 0 ? std::string::npos : key.rfind('"', close - 1);
        if (open != std::string::npos)
            key.erase(open);
    }
    return key;
}

hierPath hierarchyOf(const std::string& text) {
    hierPath path;
    std::string name;
    for (char c : text) {
        if (c == '.' || c == '/') {
            if (!name.empty()) {
                path.pushLevel(name);
                path.setLastSeparator(c);
            }
            name.clear();
        } else {
            name += c;
        }
    }
    return path;
}

} // namespace

originItem::originItem(schematic& root, const flatPart& part, schematicListMgr* designs)
    : origin(originOf(part)) {
    design = &root;
    if (!origin.atRoot()) {
        schematicListMgr* list = designs ? designs : schematicListMgr::installed();
        if (!list) {
            status = errCannotFindSubschematic;
            design = nullptr;
            return;
        }
        schematic* child = nullptr;
        status = list->openSchematic(origin.schematicFile, &root, instanceKeyOf(origin),
                                     hierarchyOf(part.path), &child);
        design = child;
        heldBy_ = child ? list : nullptr;
        if (status != 0 || !child)
            return;
    }
    status = design->loadPageChecked(origin.page, &pg, 0);
    if (pg)
        item = pg->findItemById(origin.itemId);
    if (!item && status == 0)
        status = errCannotFindSubschematic;
}

originItem::~originItem() {
    if (heldBy_ && design)
        heldBy_->release(design, 0);
}

} // namespace capture
