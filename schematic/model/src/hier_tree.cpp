/*
 * Builds the tree of schematics that a design uses through its blocks and tells whether their
 * netlists are out of date. The hierTree constructor puts the root in nodes and walks that list
 * while expand appends newly found files to its end. A file has one node, which may have several
 * parents. Schematics are loaded just for their own expansion and then released, except the
 * root's, which belongs to the caller.
 */
#include "capture/hier_tree.h"

#include "capture/item_strings.h"
#include "capture/message_log.h"
#include "capture/name_checks.h"
#include "capture/page_store.h"
#include "capture/schematic.h"
#include "capture/schematic_list.h"
#include "capture/string_table.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace capture {

namespace {

constexpr size_t kViewTextLength = 99;
constexpr size_t kNodeNameLength = 1024;

const resString kHierTreeTexts[] = {
    {errCannotFindSubschematic, "Cannot find subschematic"},
    {errReferencesParent, "Hierarchical view cannot reference parent schematic: "},
};

// Last write time in whole seconds since the epoch, or 0 when the file is missing, cannot be read
// or is not of the wanted kind. Errors go to ec, so nothing is thrown by the status and time
// queries.
int64_t fileTimeOf(const zpath& p, bool regularOnly) {
    std::error_code ec;
    const std::filesystem::path native = p.existingNativePath();
    const auto status = std::filesystem::status(native, ec);
    if (ec || !std::filesystem::exists(status) || (regularOnly && !std::filesystem::is_regular_file(status)))
        return 0;
    const auto written = std::filesystem::last_write_time(native, ec);
    if (ec)
        return 0;
    const auto system = std::filesystem::file_time_type::clock::to_sys(written);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

// A file path in the stored form (backslashes), so that paths from files and from the file
// system compare equal.
zpath nodeFile(const std::string& text) {
    zpath p;
    if (!text.empty())
        p.constructFromString(text);
    return p;
}

// Matches by file as well as by address, so a block placed twice gives one link.
void addUniqueNode(std::vector<hierNode*>& list, hierNode* node) {
    for (hierNode* n : list)
        if (n == node || n->file.equals(node->file))
            return;
    list.push_back(node);
}

} // namespace

hierNode::hierNode(const zpath& schematicFile, const char* instanceName, const hierPath* instancePath)
    : file(schematicFile), path(instancePath), name(instanceName ? instanceName : "") {}

hierNode::~hierNode() {
    releaseSchematic();
}

// Climbs through the first parent of each node. The seen list ends the climb if the links ever
// form a loop.
hierNode* hierNode::topNode() {
    hierNode* n = this;
    std::vector<const hierNode*> seen;
    while (!n->parents.empty() && std::find(seen.begin(), seen.end(), n) == seen.end()) {
        seen.push_back(n);
        n = n->parents.front();
    }
    return n;
}

// Depth-first search up through the parents. seen is shared by the whole search, so an ancestor
// reached by two routes is followed once.
bool hierNode::reachesFrom(const hierNode* target, std::vector<const hierNode*>& seen) const {
    for (const hierNode* p : parents) {
        if (p == target)
            return true;
        if (std::find(seen.begin(), seen.end(), p) != seen.end())
            continue;
        seen.push_back(p);
        if (p->reachesFrom(target, seen))
            return true;
    }
    return false;
}

// Asks whether target lies above this node. A node without parents reaches only itself; for
// others, this is not tested against target, which is why expand checks for self-use separately.
int hierNode::reaches(const hierNode* target) const {
    if (parents.empty())
        return target == this ? 1 : 0;
    std::vector<const hierNode*> seen{this};
    return reachesFrom(target, seen) ? 1 : 0;
}

int hierNode::loadSchematic() {
    hierNode* top = topNode();
    schematicListMgr* list = schematicListMgr::installed();
    if (sch)
        return 0;
    schematic* open = list ? list->findByPath(file.fullPath()) : nullptr;
    // The root's schematic is borrowed without adding a reference; releaseSchematic makes the same
    // comparison and does not give one back. The two must stay in step.
    if (open && open == top->sch) {
        sch = open;
        return 0;
    }
    if (open) {
        sch = open;
        // Already open elsewhere: the added reference keeps it alive until releaseSchematic, and
        // the node takes on the open schematic's name and path.
        list->addRef(open);
        name = open->instancePath.substr(0, kNodeNameLength);
        path.assign(&open->hierarchy);
        return 0;
    }
    if (!list)
        return errCannotFindSubschematic;
    schematic* opened = nullptr;
    const int rc = list->openSchematic(file.fullPath(), top->sch, name, path, &opened);
    sch = opened;
    // Success is judged by the pointer: without a schematic the result is an error even if rc is
    // 0.
    return sch ? 0 : (rc ? rc : errCannotFindSubschematic);
}

// A root keeps its pointer and other nodes only drop a borrowed one. A schematic of the node's own
// goes back to the list manager. Since sch is then null, a repeated call does nothing.
void hierNode::releaseSchematic() {
    if (!sch || sch == topNode()->sch) {
        if (parents.empty())
            return;
        sch = nullptr;
        return;
    }
    if (schematicListMgr* list = schematicListMgr::installed())
        list->release(sch, 0);
    sch = nullptr;
}

// Links the blocks of this schematic as children; the schematic must be loaded. A block that would
// close a loop is reported and left out, while the remaining ones are still linked and the error
// is returned at the end.
int hierNode::expand(const char* viewText, hierTree& tree) {
    if (!viewText || !*viewText || !sch)
        return errCannotFindSubschematic;
    std::vector<blockInstance> instances;
    int result = sch->listBlockInstances(viewText, instances);
    for (const blockInstance& inst : instances) {
        const zpath childFile = nodeFile(inst.file);
        hierNode* used = tree.findNodeByName(inst.file);
        // A schematic may not use itself or any schematic above it: the link would close a
        // loop that every later walk of the tree would follow.
        if (used && (used == this || reaches(used))) {
            addResStrings(kHierTreeTexts);
            const std::string text = inst.path.lastName() + "  " + inst.file;
            logErrHandler::report(errReferencesParent, text.c_str(), sch->instanceLocation(), -1, 0, 0,
                                  sch->getMessageLog(), false);
            result = errReferencesParent;
            continue;
        }
        // Only the first block using a file creates its node, so that block's name and path are
        // the ones stored.
        if (!used)
            used = tree.appendNode(std::make_unique<hierNode>(childFile, inst.name.c_str(), &inst.path));
        addUniqueNode(used->parents, this);
        addUniqueNode(children, used);
    }
    return result;
}

int64_t hierNode::schematicTime() const {
    zpath sch2(file);
    sch2.replaceExtension(".sch");
    return fileTimeOf(sch2, false);
}

// Swaps the extension for the one in the options, or .net if none is given: amp.sch becomes
// amp.net.
std::string hierNode::netlistFileName(const translatorDef& options) const {
    zpath out(file);
    out.replaceExtension(options.ext && !options.ext->empty() ? *options.ext : std::string(".net"));
    return out.fullPath();
}

int64_t hierNode::netlistTime(const translatorDef& options) const {
    return fileTimeOf(zpath(netlistFileName(options)), true);
}

// A missing netlist has time 0 and is therefore stale against any dated schematic. Equal times
// count as up to date, and so do two missing files.
int hierNode::isNetlistStale(const translatorDef& options) const {
    return netlistTime(options) < schematicTime() ? 1 : 0;
}

hierTree::hierTree(schematic* root, int* errorOut, const translatorDef* opts, int expand) {
    if (errorOut)
        *errorOut = 0;
    if (opts)
        options = std::make_unique<translatorDef>(*opts);
    if (!root)
        return;
    if (options && options->name) {
        // A design without an entry for the format takes its blocks' default views, as the
        // flat netlist does; without a view the walk could not open a single block.
        const char* v = root->translatorValue(options->name->c_str());
        viewText = std::string(v && *v ? v : "DEFAULT").substr(0, kViewTextLength);
    }
    hierNode* top = appendNode(std::make_unique<hierNode>(nodeFile(root->filePath), "", nullptr));
    // Set directly, so loadSchematic finds it in place and takes no reference.
    top->sch = root;
    if (!expand)
        return;
    int firstError = 0;
    // The size is read anew on each round because expand adds nodes during the walk. Nodes are
    // held by pointer, so node stays valid when the vector grows.
    for (size_t i = 0; i < nodes.size(); ++i) {
        hierNode* node = nodes[i].get();
        if (node->file.fullPath().size() && !isSchematicFileName(node->file.fullPathText()))
            continue;
        int rc = node->loadSchematic();
        if (rc == 0) {
            rc = node->expand(viewText.c_str(), *this);
            node->releaseSchematic();
        }
        // The first error is kept, and the walk goes on to collect the rest of the tree.
        if (rc && !firstError)
            firstError = rc;
    }
    complete = firstError == 0 ? 1 : 0;
    if (errorOut)
        *errorOut = firstError;
}

hierTree::~hierTree() {
    // Children first, so that a node's release never asks for a top node already gone.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        (*it)->releaseSchematic();
    // The links are cut before any node is destroyed: the node destructor calls topNode, which
    // would otherwise follow parents already deleted.
    for (auto& n : nodes) {
        n->parents.clear();
        n->children.clear();
    }
}

hierNode* hierTree::appendNode(std::unique_ptr<hierNode> node) {
    nodes.push_back(std::move(node));
    return nodes.back().get();
}

// Compares addresses only, so it can be asked about a pointer that may no longer be in the tree.
hierNode* hierTree::findNode(const hierNode* node) const {
    for (const auto& n : nodes)
        if (n.get() == node)
            return n.get();
    return nullptr;
}

hierNode* hierTree::findNodeByName(const std::string& fileName) const {
    for (const auto& n : nodes)
        if (n->file.compareTo(fileName) == 0)
            return n.get();
    return nullptr;
}

// Nodes other than the root are released after the constructor's walk, so call loadSchematic
// first; otherwise expand returns errCannotFindSubschematic.
int hierTree::expandNode(hierNode* node) {
    return node ? node->expand(viewText.c_str(), *this) : 0;
}

void hierTree::clearVisited() {
    for (auto& n : nodes)
        n->visited = 0;
}

int hierTree::isNetlistStale(const hierNode* node) const {
    return node && options ? node->isNetlistStale(*options) : 0;
}

} // namespace capture
