#include "capture/netlist_docs/document_source.h"

#include "document_items.h"

#include "capture/hier_path.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/schematic.h"
#include "capture/schematic_list.h"
#include "capture/schematic_list_mgr.h"
#include "capture/zpath.h"

#include "platform/paths.h"

#include <algorithm>
#include <filesystem>

namespace capture {

documentSchematic::documentSchematic(schematic& design, schematicListMgr* designs)
    : design_(design), root_(this), designs_(designs) {}

documentSchematic::documentSchematic(schematic& design, documentSchematic& root, schematicListMgr* designs)
    : design_(design), root_(&root), designs_(designs) {}

documentSchematic::~documentSchematic() {
    // Children still held (a run that stopped half-way) go back to the list before it goes.
    while (!children_.empty())
        releaseChild(children_.back().get());
}

schematicListMgr* documentSchematic::designs() {
    if (designs_)
        return designs_;
    if (!isRoot())
        return designs_ = root_->designs();
    if (schematicListMgr* installed = schematicListMgr::installed())
        return designs_ = installed;
    ownDesigns_ = std::make_unique<vSchedSchematicListMgr>();
    return designs_ = ownDesigns_.get();
}

std::string documentSchematic::path() const {
    return design_.filePath;
}

std::string documentSchematic::fileName() const {
    // Paths are kept with either separator.
    const size_t slash = design_.filePath.find_last_of("/\\");
    return slash == std::string::npos ? design_.filePath : design_.filePath.substr(slash + 1);
}

int documentSchematic::pageCount() const {
    return design_.pageCount();
}

documentPage* documentSchematic::adapt(int n, page* pg) {
    if (!pg)
        return nullptr;
    auto it = pages_.find(n);
    if (it != pages_.end() && &it->second->model() == pg)
        return it->second.get();
    auto made = std::make_unique<documentPage>(*pg);
    documentPage* out = made.get();
    pages_[n] = std::move(made);
    return out;
}

sourcePage* documentSchematic::pageInMemory(int n) {
    pageLoc* entry = design_.findPageEntry(n);
    return entry ? adapt(n, entry->loaded()) : nullptr;
}

int documentSchematic::loadPage(int n, sourcePage** out) {
    *out = nullptr;
    page* pg = nullptr;
    const int r = design_.loadPageChecked(n, &pg, 0);
    if (pg && (r == 0 || r == pageerr::invalidConnection))
        *out = adapt(n, pg);
    return r;
}

void documentSchematic::unloadPage(int n) {
    pages_.erase(n);
    design_.unloadPage(n);
}

int documentSchematic::setupFlags() const {
    return design_.setupFlags;
}

std::string documentSchematic::instanceLocation() const {
    const char* where = design_.instanceLocation();
    return where ? where : "";
}

std::string documentSchematic::instancePathText() const {
    return design_.instancePathText();
}

std::string documentSchematic::hierarchyPathText() const {
    return design_.hierarchy.toString();
}

bool documentSchematic::isFpgaImplementation() const {
    return design_.isXilinxImplementation() != 0;
}

bool documentSchematic::hierarchicalFormat() const {
    // The design's format, also when one of its schematics is netlisted on its own.
    const schematic* top = root_->design_.root();
    return (top ? top : &root_->design_)->netlistHierarchical != 0;
}

std::string documentSchematic::childSchematicPath(const std::string& viewValue) const {
    if (viewValue.empty() || viewValue[0] == '*')
        return {};
    std::string name = viewValue;
    if (platform::toNativePath(name).extension().empty())
        name += ".sch";
    // A relative name lies beside the design; the design's own path may be in either spelling.
    zpath child;
    const bool absolute = name[0] == '\\' || name[0] == '/' || (name.size() >= 2 && name[1] == ':');
    if (absolute || design_.filePath.empty()) {
        child.constructNormalized(name);
    } else {
        zpath own;
        own.constructNormalized(design_.filePath);
        child.constructFromNameDir(name, own.directory());
    }
    // The flat parts' implementations are paths of this system, made here once from the
    // document's spelling (backslashes, a drive): every writer opens or names them as they are.
    return child.nativePath().string();
}

bool documentSchematic::fileExists(const std::string& file) const {
    return !file.empty() && zpath(file).isRegularFile() != 0;
}

sourceSchematic::parameterTable documentSchematic::subcircuitParameters() const {
    // The table is the design root's, which the gathering fills, also when a child schematic of a
    // hierarchical run is netlisted on its own.
    const schematic* top = root_->design_.root();
    parameterTable table;
    for (const auto& [key, params] : (top ? top : &root_->design_)->subcircuitParams.blocks()) {
        auto& list = table[key];
        for (const auto& [name, value] : params)
            list.emplace_back(name, value);
    }
    return table;
}

int documentSchematic::openChild(const std::string& file, const std::string& instancePath,
                                 const std::string& level, sourceSchematic** out) {
    *out = nullptr;
    schematicListMgr* list = designs();
    hierPath path(&design_.hierarchy);
    path.pushLevel(level);
    if (design_.isXilinxImplementation())
        path.setLastSeparator('/');
    // Instances hang from the root, as the editor opens them, so that a design held by the list
    // never points at an intermediate instance that goes before it.
    schematic* child = nullptr;
    const int r = list->openSchematic(file, design_.root(), instancePath, path, &child);
    if (!child)
        return r ? r : errCannotFindSubschematic;
    children_.push_back(std::unique_ptr<documentSchematic>(new documentSchematic(*child, *root_, list)));
    *out = children_.back().get();
    return r;
}

void documentSchematic::releaseChild(sourceSchematic* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const std::unique_ptr<documentSchematic>& c) { return c.get() == child; });
    if (it == children_.end())
        return;
    std::unique_ptr<documentSchematic> held = std::move(*it);
    children_.erase(it);
    schematic& design = held->design_;
    schematicListMgr* list = held->designs_;
    held.reset(); // its pages' adapters go before the design may
    if (list)
        list->release(&design, 0);
}

} // namespace capture
