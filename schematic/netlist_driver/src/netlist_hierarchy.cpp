// The hierarchical path: every schematic of the design netlisted on its own as a node of the
// hierarchy tree, the alias file beside the root, and the circuit file that ties the nodes
// together. The writers come from the table by the format's kind.

#include "capture/netlist_driver/netlist_driver.h"

#include "hier_expansion.h"

#include "capture/attribute.h"
#include "capture/hier_tree.h"
#include "capture/netlist/alias_mapper.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_progress.h"
#include "capture/netlist/netlist_status.h"
#include "capture/page_loc.h"
#include "capture/schematic.h"
#include "capture/target_attr.h"
#include "capture/translator_def.h"

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

namespace capture {

namespace {

// The alias file's extension: the format's own, else ".pas" for the signal-integrity netlist and
// ".als" for the others.
const char* hierAliasExtension(const translatorDef& def) {
    if (def.fileExts[1])
        return def.fileExts[1];
    return def.kind == nlkind::signalIntegrity ? ".pas" : ".als";
}

// A node is netlisted when its file is a schematic file: ".sch" or no extension.
bool hierNodeIsSchematicFile(const hierNode& node) {
    std::string ext = node.file.nativePath().extension().string();
    return ext.empty() || platform::compareNoCase(ext, ".sch") == 0;
}

std::string hierNodeBaseName(const hierNode& node) { return node.file.nativePath().filename().string(); }

// Reports the format whose writer is not part of this build, as the flat driver does.
int reportHierarchyNotAvailable(schematic& design, const translatorDef& def) {
    netlistLog& netLog = netlistLog::instance();
    netLog.clear();
    netLog.begin(design.getMessageLog());
    std::string name = def.name.value_or("(unnamed)");
    netLog.report(drvcode::notAvailable, name.c_str(), -1, -1);
    reportNetlistOutcome(design, drvcode::notAvailable, def.kind);
    return drvcode::notAvailable;
}

// A packaged design netlisted by hierarchy: the PKGREF targets of the form <prefix>:<suffix>
// must give every suffix one prefix, or cross probing cannot tell the parts apart. The first
// conflict is logged as a warning.
void checkPackagedHierarchy(schematic& root) {
    if (!root.isPackaged())
        return;
    std::map<std::string, std::string> prefixOfSuffix; // upper-case suffix -> prefix
    for (list2pNode* n = root.targets.head; n; n = n->next) {
        const auto* target = static_cast<const attribute*>(n->item);
        if (!target || !target->isKind(akPKGREF))
            continue;
        const std::string& value = target->value();
        size_t colon = value.find(':');
        if (colon == std::string::npos)
            continue;
        std::string prefix = value.substr(0, colon);
        std::string suffix = platform::toUpperAscii(value.substr(colon + 1));
        auto [it, added] = prefixOfSuffix.emplace(suffix, prefix);
        if (!added && platform::compareNoCase(it->second, prefix) != 0) {
            netlistLog::instance().warning(drvcode::packagedHierarchy, nullptr, -1, -1);
            return;
        }
    }
}

} // namespace

int expandHierNodeWithPages(hierTree& tree, hierNode& node) {
    if (!node.sch)
        return 0;
    schematic& sch = *node.sch;
    std::vector<int> loadedHere;
    int status = 0;
    for (const auto& entry : sch.pageIndex) {
        if (entry->loadedStore())
            continue;
        page* pg = nullptr;
        if (int rc = sch.loadPage(entry->getNumber(), &pg, 0)) {
            mergeStatus(status, rc);
            continue;
        }
        loadedHere.push_back(entry->getNumber());
    }
    mergeStatus(status, tree.expandNode(&node));
    for (int number : loadedHere)
        sch.unloadPage(number);
    return status;
}

int loadHierNodeSchematic(hierNode& node) {
    // A child whose file is gone is an error, never an empty subcircuit.
    if (!node.sch && node.schematicTime() == 0)
        return nlcode::noSubschematic;
    return node.loadSchematic();
}

int netlistHierarchy(hierTree* tree, schematic& design, const translatorDef& def, int64_t timeStamp, int allNodes,
                     aliasMapper* aliases, netlistProgress* progress) {
    registerNetlistStrings();
    registerDriverStrings();
    netlistLog& netLog = netlistLog::instance();
    netLog.clear();
    netLog.begin(design.getMessageLog());
    netLog.location = design.filePath.empty() ? std::string("???") : design.filePath;
    // Target attributes set per instance cannot reach a netlist written once per schematic;
    // those of a predefined kind (packaging) are applied by the packaging itself.
    const std::string instancePrefix = targetPathPrefix(design.instancePathText());
    for (list2pNode* n = design.root()->targets.head; n; n = n->next) {
        const auto* target = static_cast<const attribute*>(n->item);
        if (!target || (target->flags & afPredefined) || !target->isTargetAttr())
            continue;
        const std::string& path = static_cast<const targetAttr*>(target)->targetPath();
        if (path.size() >= instancePrefix.size() &&
            platform::compareNoCase(std::string_view(path).substr(0, instancePrefix.size()), instancePrefix) == 0)
            netLog.report(drvcode::ignoringTarget, target->name(), -1, -1);
    }

    std::unique_ptr<hierTree> ownTree;
    if (!tree || tree->nodes.empty()) {
        int treeError = 0;
        ownTree = std::make_unique<hierTree>(&design, &treeError, &def, 0);
        if (treeError != 0 || ownTree->nodes.empty())
            return drvcode::treeNotBuilt;
        tree = ownTree.get();
    }
    tree->clearVisited();

    // The nodes' netlists land beside their schematics: the root's folder must exist.
    if (!design.filePath.empty()) {
        std::filesystem::path folder =
            platform::toNativePath(tree->nodes.front()->netlistFileName(def)).parent_path();
        std::error_code ec;
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
            std::filesystem::create_directories(folder, ec);
            if (ec) {
                netLog.report(drvcode::noDirectory, folder.string().c_str(), -1, -1);
                reportNetlistOutcome(design, drvcode::noDirectory, def.kind);
                return drvcode::noDirectory;
            }
        }
    }

    headlessProgress batch;
    netlistProgress* host = progress ? progress : installedNetlistProgress();
    netlistProgress& box = host ? *host : batch;
    netlistProgressRun shown(box, drvtext::netlisting);
    int status = 0;
    if (box.setPrompt(drvtext::netlisting))
        status = nlcode::aborted;
    for (size_t i = 0; status != nlcode::aborted && i < tree->nodes.size(); ++i) {
        hierNode& node = *tree->nodes[i];
        if (!hierNodeIsSchematicFile(node))
            continue;
        std::string prompt = "Netlisting:\nChecking " + hierNodeBaseName(node);
        if (box.setPrompt(prompt.c_str())) {
            status = nlcode::aborted;
            break;
        }
        if (int loaded = loadHierNodeSchematic(node)) {
            netLog.report(loaded, node.file.fullPath().c_str(), -1, -1);
            mergeStatus(status, loaded);
            continue;
        }
        if (allNodes || tree->isNetlistStale(&node)) {
            netlistRun run;
            run.def = &def;
            run.design = node.sch;
            run.nodeOnly = true;
            run.expand = false;
            run.refdesMode = 2;
            run.timeStamp = timeStamp;
            run.topLevel = false;
            run.progress = &box;
            run.hierRoot = &design;
            run.nodePath = &node.path;
            run.aliases = aliases;
            mergeStatus(status, netlistDesign(run));
        }
        // A tree made here grows as its nodes are reached; a block netlist stops at its node.
        if (ownTree && def.kind != nlkind::simulatorBlock)
            if (int expanded = expandHierNodeWithPages(*tree, node))
                mergeStatus(status, expanded);
        node.releaseSchematic();
    }
    shown.finish();
    if (status != 0)
        reportNetlistOutcome(design, status, def.kind);
    return status;
}

int schematic::writeHierarchicalNetlist(const translatorDef& def, int refdesMode, int64_t time, int allNodes,
                                        hierTree* tree) {
    // Until the hierarchical writer of the kind is registered, the run says so instead of
    // writing nothing.
    std::unique_ptr<netlistWriter> circuitWriter = netlistWriterTable::instance().makeKindWriter(def.kind);
    if (!circuitWriter)
        return reportHierarchyNotAvailable(*this, def);
    if (def.kind != nlkind::logic)
        allNodes = 1;
    globalNetlistLines.clear();
    circuitIncludes.clear();
    probeMarkers.clear();

    // The alias file is written into a staging file beside it and replaces the old one only when
    // the run and its circuit file succeeded: a failed or cancelled run leaves the old file.
    aliasMapper aliases;
    std::filesystem::path aliasFile;
    // The programmable-logic and LVS netlists have no alias file; the LVS netlist is written
    // once every schematic was netlisted.
    if (def.kind == nlkind::logic || def.kind == nlkind::lvs) {
        aliases.closeAliasFile();
        int status = netlistHierarchy(tree, *this, def, time, allNodes, &aliases);
        if (def.kind == nlkind::lvs && (status == 0 || status == nlcode::warnings)) {
            hierCircuitContext circuit{def, *this, refdesMode, time, {}};
            if (const int rc = circuitWriter->writeCircuitFile(circuit)) {
                mergeStatus(status, rc);
                reportNetlistOutcome(*this, status, def.kind);
            }
        }
        checkPackagedHierarchy(*root());
        return status;
    }
    if (!filePath.empty())
        aliasFile = platform::toNativePath(filePath).replace_extension(hierAliasExtension(def));
    std::string stageError;
    std::unique_ptr<platform::StagingFile> aliasStage;
    std::error_code folderCheck;
    if (!aliasFile.empty() && std::filesystem::is_directory(aliasFile, folderCheck))
        stageError = "a folder stands there";
    else if (!aliasFile.empty())
        aliasStage = platform::StagingFile::create(aliasFile, stageError);
    if (!aliasStage || !aliases.openAliasFile(aliasStage->path().string(), "w")) {
        netlistLog& netLog = netlistLog::instance();
        netLog.clear();
        netLog.begin(getMessageLog());
        std::string what = aliasFile.empty() ? std::string("<new>") : aliasFile.string();
        if (!stageError.empty())
            what += ": " + stageError;
        netLog.report(drvcode::cannotOpen, what.c_str(), -1, -1);
        reportNetlistOutcome(*this, drvcode::cannotOpen, def.kind);
        return drvcode::cannotOpen;
    }
    int status = netlistHierarchy(tree, *this, def, time, allNodes, &aliases);
    aliases.closeAliasFile();
    const int walked = status; // the walk reported its own outcome
    if (def.kind != nlkind::lvs && status != nlcode::aborted) {
        hierCircuitContext circuit{def, *this, refdesMode, time, aliasStage->path()};
        mergeStatus(status, circuitWriter->writeCircuitFile(circuit));
    }
    if (status == 0 || status == nlcode::warnings) {
        std::string error;
        if (!aliasStage->commit(error)) {
            netlistLog::instance().report(drvcode::cannotOpen, (aliasFile.string() + ": " + error).c_str(), -1, -1);
            mergeStatus(status, drvcode::cannotOpen);
        }
    }
    if (status != walked)
        reportNetlistOutcome(*this, status, def.kind);
    checkPackagedHierarchy(*root());
    return status;
}

void schematic::addGlobalNetlistLine(const std::string& text) {
    if (root() == this)
        globalNetlistLines.push_back(text);
}

void schematic::addCircuitInclude(const std::string& fileName) {
    if (root() == this)
        circuitIncludes.push_back(fileName);
}

void schematic::keepProbeMarkers(const std::vector<probeMarker>& markers) {
    if (root() != this)
        return;
    probeMarkers.insert(probeMarkers.end(), markers.begin(), markers.end());
}

} // namespace capture
