/*
 * Keeps the designs that are open, owned by one list and counted by refCount, so that one file can
 * serve several users. An open request looks for a design with the same normalised path and
 * instance key, then for another design of that file it may share, and only then makes a new one.
 * Each successful lookup by an open adds a reference, and release gives it back and destroys the
 * design at zero. Instances take a subset of their root's targets, which has to be rebuilt when
 * the root's targets change.
 */
#include "capture/schematic_list_mgr.h"

#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/hier_path.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/schematic.h"
#include "capture/schematic_tree.h"
#include "capture/target_attr.h"
#include "capture/zpath.h"

#include <algorithm>
#include <strings.h>

namespace capture {

namespace {

// The path as the manager compares it: normalised, with the extension ".sch".
zpath designPathOf(const std::string& path) {
    // The extension is replaced, whatever it was, so "top.bak" and "top.sch" lead to the same
    // design.
    zpath p;
    p.constructNormalized(path);
    p.replaceExtension(".sch");
    return p;
}

// The design's own path is normalised but keeps its extension, so only the wanted path goes
// through designPathOf. A design without a path matches nothing.
bool samePathAs(const schematic& design, const zpath& path) {
    if (design.filePath.empty())
        return false;
    zpath own;
    own.constructNormalized(design.filePath);
    return own.equals(path) != 0;
}

// Whether the design or a loaded page of it has unsaved changes.
bool hasUnsavedChanges(const schematic& design) {
    // A loaded page can be fresh or modified while the design itself reports no change, so both
    // are asked.
    if (design.isModified())
        return true;
    for (const auto& entry : design.pageIndex)
        if (const page* pg = entry->loaded(); pg && (pg->stateFlags & (pageflag::fresh | pageflag::modified)))
            return true;
    return false;
}

} // namespace

vSchedSchematicListMgr::vSchedSchematicListMgr() = default;

vSchedSchematicListMgr::~vSchedSchematicListMgr() {
    // Instances before their roots: an instance's target subset refers to its root's.
    std::stable_sort(designs_.begin(), designs_.end(), [](const auto& a, const auto& b) {
        return a->parent != nullptr && b->parent == nullptr;
    });
    designs_.clear();
}

// Grants every claim; a non-zero result would make openSchematic return it before any design is
// made.
int vSchedSchematicListMgr::claimFile(const std::string&) {
    return 0;
}

void vSchedSchematicListMgr::releaseFile(const std::string&) {}

// A null or empty instance text matches only a design with an empty key. Keys compare without
// regard to case, so "U1" finds "u1".
schematic* vSchedSchematicListMgr::findOpen(const std::string& path, const char* instanceText) const {
    const zpath wanted = designPathOf(path);
    for (const auto& d : designs_) {
        if (!samePathAs(*d, wanted))
            continue;
        if (instanceText && *instanceText ? strcasecmp(d->instanceKey.c_str(), instanceText) == 0
                                          : d->instanceKey.empty())
            return d.get();
    }
    return nullptr;
}

// Returns the earliest opened match whatever its instance key, and adds no reference.
schematic* vSchedSchematicListMgr::findByPath(const std::string& path) {
    const zpath wanted = designPathOf(path);
    for (const auto& d : designs_)
        if (samePathAs(*d, wanted))
            return d.get();
    return nullptr;
}

int vSchedSchematicListMgr::countOpenByFile(const std::string& path, std::vector<schematic*>* out) const {
    const zpath wanted = designPathOf(path);
    int n = 0;
    for (const auto& d : designs_) {
        if (!samePathAs(*d, wanted))
            continue;
        ++n;
        if (out)
            out->push_back(d.get());
    }
    return n;
}

// Compares addresses without reading the design, so callers can ask before they touch its fields.
int vSchedSchematicListMgr::contains(const schematic* design) const {
    for (const auto& d : designs_)
        if (d.get() == design)
            return 1;
    return 0;
}

int vSchedSchematicListMgr::addRefChecked(schematic* design) {
    if (!design || !contains(design))
        return -1;
    ++design->refCount;
    return 0;
}

// A non-zero result does not mean that no design was handed out: a shared definition and a failed
// load both set the output and hold a reference the caller must release.
int vSchedSchematicListMgr::openSchematic(const std::string& path, schematic* parent,
                                          const char* instanceText, const hierPath* instancePath,
                                          schematic** out, int noShare) {
    registerDocumentStrings();
    if (out)
        *out = nullptr;
    if (schematic* open = findOpen(path, instanceText)) {
        ++open->refCount;
        if (out)
            *out = open;
        return 0;
    }
    std::vector<schematic*> sameFile;
    countOpenByFile(path, &sameFile);
    // The file is open under another key. A design without instance edits can stand in for the
    // definition, and the result tells the caller that it did not get an instance of its own.
    if (!noShare) {
        for (schematic* other : sameFile) {
            if (!other->instanceEdit) {
                ++other->refCount;
                if (out)
                    *out = other;
                return docerr::definitionInEdit;
            }
        }
    }
    const zpath designPath = designPathOf(path);
    if (sameFile.empty())
        if (int refused = claimFile(designPath.fullPath()))
            return refused;

    auto design = std::make_unique<schematic>(parent);
    design->filePath = designPath.fullPath();
    // A non-empty subset marks the design as an instance edit: it is then not shared under other
    // keys, and its pages get targets applied when they are read.
    if (parent && instanceText && *instanceText) {
        design->instanceKey = instanceText;
        parent->root()->targetsMatching(design->instancePathText(), design->targets);
        if (!design->targets.empty())
            design->instanceEdit = 1;
    }
    if (instancePath || instanceText)
        design->setInstancePath(instancePath ? *instancePath : hierPath(), instanceText);

    int result = 0;
    // A file of zero bytes counts as new, like a missing one.
    const bool existing = designPath.isRegularFile() && designPath.fileSize() > 0;
    result =
        existing ? design->load(designPath.fullPathText()) : design->createNew(designPath.fullPathText());
    design->refCount = 1;
    schematic* made = design.get();
    // The design is listed even when loading failed, since release ignores designs that are not in
    // the list.
    designs_.push_back(std::move(design));
    if (out)
        *out = made;
    return result;
}

int vSchedSchematicListMgr::openSchematic(const std::string& childPath, schematic* parent,
                                          const std::string& instancePathText, const hierPath& path,
                                          schematic** out) {
    return openSchematic(childPath, parent, instancePathText.c_str(), &path, out, 0);
}

void vSchedSchematicListMgr::release(schematic* design, int closeLog) {
    if (!design || !contains(design))
        return;
    if (design->refCount > 0)
        --design->refCount;
    const designDocumentData* data = designDataIf(*design);
    schematicTreeNode* node = data ? data->treeNode : nullptr;
    // Worked out while the design still exists, because its pages are gone after the erase.
    const bool rebuild = node && design->parent && hasUnsavedChanges(*design);
    if (!design->parent && design->refCount > 0)
        return;
    if (design->refCount > 0)
        return;
    if (tree_ && !design->parent)
        tree_->removeDesignNode(*design);

    // Copies, since the erase below destroys the design that holds the originals.
    const std::string path = design->filePath;
    const std::string key = design->instanceKey;
    schematic* root = design->parent ? design->root() : nullptr;
    schematicTreeNode* parentNode = node ? node->parent : nullptr;

    design->targetsClosing();
    releaseFile(path);
    (void)closeLog; // the message log lives in the design; the pane keeps its own copy
    auto it =
        std::find_if(designs_.begin(), designs_.end(), [design](const auto& d) { return d.get() == design; });
    designs_.erase(it);

    // The tree node of a changed child is replaced by one for the design as opened again from its
    // file, now with the root as parent.
    if (rebuild && tree_ && parentNode) {
        parentNode->removeChild(node);
        schematic* reopened = nullptr;
        if (openSchematic(path, root, key.c_str(), nullptr, &reopened, 0) == 0 && reopened)
            tree_->addDesignNode(*reopened, parentNode);
    }
}

int vSchedSchematicListMgr::reapplyTargets(schematic* root) {
    if (!root)
        return 0;
    for (const auto& d : designs_) {
        schematic* design = d.get();
        // Instances without targets of their own are skipped, as are designs under other roots.
        if (design != root && !(design->root() == root && design->instanceEdit))
            continue;
        // The subset must be current before the pages below take their values from it.
        if (design != root)
            design->rebuildTargetSubset(root->targets);
        for (auto& entry : design->pageIndex) {
            // Pages not loaded need nothing here: loadPage applies the targets when it reads them.
            if (page* pg = entry->loaded()) {
                pg->dropInstanceTargets();
                design->applyTargetsToPage(*pg);
            }
        }
    }
    return 0;
}

} // namespace capture
