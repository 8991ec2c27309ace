/*
 * Finds, opens and checks the schematic that lies beneath a part. A view name is resolved to a
 * file path first, and both opening the child and descending into it rely on that one resolution.
 * Opening also builds the child's place in the hierarchy from the parent sheet and the part's
 * reference designator, then hands both to the installed schematic list. The port check opens the
 * child the same way, compares its interface ports with the symbol's pins in both directions, logs
 * what differs at the root schematic and releases the child at the end.
 */
#include "capture/block_strings.h"
#include "capture/bus_names.h"
#include "capture/cfg_keys.h"
#include "capture/generic_lib.h"
#include "capture/hier_path.h"
#include "capture/liblist.h"
#include "capture/message_log.h"
#include "capture/name_checks.h"
#include "capture/page_store.h"
#include "capture/part.h"
#include "capture/path_search.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/schematic_list.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/target_attr.h"
#include "capture/zpath.h"

#include "platform/paths.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace capture {

namespace {

constexpr int kInstancePathBuffer = 1024;
constexpr size_t kSignalNameBuffer = 101;
// A bus name could promise more members than any design holds; the checks stop there rather
// than spend the time.
constexpr int kMostSignalsChecked = 65536;

std::string folderOf(const std::string& filePath) {
    zpath p;
    p.constructFromString(filePath);
    return p.directory();
}

// Expands a name into its signals. A member that busMemberName declines is skipped, so the result
// can be shorter than the count, or empty; callers test for empty before comparing sizes.
std::vector<std::string> signalNamesOf(const char* name) {
    std::vector<std::string> out;
    const int n = std::min(busMemberCount(name), kMostSignalsChecked);
    char buffer[kSignalNameBuffer];
    for (int i = 0; i < n; ++i)
        if (busMemberName(name, i, buffer, sizeof buffer))
            out.emplace_back(buffer);
    return out;
}

// Goes through compareMemberNames rather than string equality, so that pins and ports are matched
// by the same rule throughout the check.
bool hasSignal(const std::vector<std::string>& names, const std::string& signal) {
    for (const std::string& n : names)
        if (compareMemberNames(n.c_str(), signal.c_str()) == 0)
            return true;
    return false;
}

} // namespace

// Returns the search result, nonzero when a file was found, but fills out either way. The search
// starts from the symbol library's folder, then the design's, then the current directory. The
// fallback for a missing file uses only the design's folder: with a design in /work/top and a view
// child.sch found nowhere, out becomes /work/top/child.sch even if the library lies elsewhere.
int part::childSchematicPath(const char* viewText, zpath& out, const schematic* design) const {
    // The design the part lies in: its page's, else the one the caller names.
    const schematic* owner = pg && pg->owner ? pg->owner : design;
    const std::string designFolder = owner && !owner->filePath.empty() ? folderOf(owner->filePath) : std::string();
    std::string folder;
    if (symbol && symbol->library() && !symbol->library()->getPath().isEmpty())
        folder = symbol->library()->getPath().directory();
    else if (!designFolder.empty())
        folder = designFolder;
    else {
        // The error_code overload does not throw; if the current directory can't be read, folder
        // is simply empty.
        std::error_code ec;
        folder = std::filesystem::current_path(ec).string();
    }
    const int found = findFileOnPath(folder.c_str(), libraryPathList().c_str(), viewText, ".sch", out);
    if (found)
        return found;
    // A child not made yet: a relative name is the design's folder's, wherever the program was
    // started, so that the new schematic goes beside the design.
    const std::string text = viewText ? viewText : "";
    const std::filesystem::path named = platform::toNativePath(text);
    // An absolute name, or any name when no design folder is known, is kept as given.
    if (!text.empty() && named.is_relative() && !designFolder.empty())
        out.constructFromString((platform::toNativePath(designFolder) / named).string());
    else
        out = zpath(text);
    return found;
}

void part::childInstancePath(const schematic* sch, hierPath& path) const {
    const hierPath emptied;
    path.assign(&emptied);
    if (sch && &sch->hierarchy != &path)
        path.assign(&sch->hierarchy);
    // The separator change below acts on the last level, so this push has to come first.
    path.pushLevel(getRefdes());
    if (sch && sch->isXilinxImplementation())
        path.setLastSeparator('/');
}

// A null sch gives 0 without touching out, so a zero return alone does not prove that a child was
// opened; callers must look at the pointer.
int part::openChildSchematic(schematic* sch, const char* view, schematic** out) {
    if (!sch)
        return 0;
    const char* v = viewName(view);
    if (!v || !isSchematicFileName(v) || isStarName(v))
        return blockerr::viewNotSchematic;
    zpath child;
    childSchematicPath(v, child);
    char text[kInstancePathBuffer] = {0};
    instancePath(pg, text, sizeof text);
    hierPath path;
    childInstancePath(sch, path);
    schematicListMgr* list = schematicListMgr::installed();
    if (!list)
        return errCannotFindSubschematic;
    return list->openSchematic(child.fullPath(), sch->root(), text, path, out);
}

// When no view is chosen, or the text is empty or starts with a star, pathOut receives the raw
// view text, not a resolved path. Targets are appended to targetsOut without clearing it, and they
// are the same objects childTargets lists, not copies.
int part::descend(std::string& pathOut, schematic* sch, std::vector<attribute*>* targetsOut,
                  std::string& viewOut) {
    viewOut.clear();
    if (!symbol) {
        pathOut.clear();
        return blockerr::noLowerLevel;
    }
    std::string viewText;
    const int chosen = symbol->chooseView(viewText, &viewOut);
    if (chosen != 0 || viewText.empty() || viewText[0] == '*') {
        pathOut = viewText;
        return chosen;
    }
    zpath child;
    childSchematicPath(viewText.c_str(), child);
    pathOut = child.fullPath();
    if (!isDslFileName(pathOut.c_str()) && childTargets && targetsOut) {
        const std::string prefix = sch ? sch->instancePath : std::string();
        const std::string childName = child.fileNameExt();
        for (attribute* a : *childTargets) {
            auto* t = dynamic_cast<targetAttr*>(a);
            if (!t || !t->matchPrefix(prefix))
                continue;
            int32_t err = 0;
            // A target is kept only if both the return value and err report success.
            if (t->descend(childName, &err) && err == 0)
                targetsOut->push_back(t);
        }
    }
    return 0;
}

// Returns 0 when nothing differs or the view is not a plain schematic name, and otherwise the code
// of the last problem reported. A missing port followed by an ERC mismatch therefore returns
// portErcMismatch, though both are logged. Once the child is open, every path must reach the
// release at the end, so an early return must not be added in between.
int part::checkHierarchyPorts(const char* view) {
    const char* v = viewName(view ? view : "DEFAULT");
    if (!symbol || !v || !isSchematicFileName(v) || isStarName(v))
        return 0;
    schematic* sch = pg ? pg->owner : nullptr;
    schematic* child = nullptr;
    const int opened = openChildSchematic(sch, view ? view : "DEFAULT", &child);
    // Without a child there is nothing to release, and the opening code is passed on as it is.
    if (!child)
        return opened;
    registerBlockStrings();
    const std::vector<pinEntry> ports = child->listInterfacePorts();
    schematic* top = sch ? sch->root() : nullptr;
    int result = 0;
    // The record's text is the message's own text followed by the pin or port.
    auto reportFound = [&](int code, const std::string& text) {
        logRecord r;
        r.code = code;
        r.text = text;
        const char* location = sch ? sch->instanceLocation() : nullptr;
        r.location = location ? location : "";
        r.page = pg ? pg->pageNumber() : -1;
        r.x = position.x;
        r.y = position.y;
        if (top)
            top->getMessageLog()->add(std::move(r));
        result = code;
    };
    std::vector<std::string> portNames;
    for (const pinEntry& p : ports)
        portNames.push_back(p.name);

    // Every signal of every pin needs a port.
    std::vector<std::pair<std::string, char>> pinSignals; // signal, ERC letter of its pin
    for (int i = 0; i < symbol->getPinCount(); ++i) {
        const pindef* pin = symbol->pinDefAt(i);
        const std::vector<std::string> signals = signalNamesOf(pin->getName());
        std::vector<std::string> missing;
        for (const std::string& s : signals) {
            pinSignals.emplace_back(s, pin->getErcType());
            if (!hasSignal(portNames, s))
                missing.push_back(s);
        }
        // One message covers a pin with no port for any signal; a partly matched pin gets one per
        // missing signal. With four signals, none matched gives one message, two matched gives
        // two.
        if (!signals.empty() && missing.size() == signals.size())
            reportFound(blockerr::noPortForPin,
                        resText(blockerr::noPortForPin) + std::string(pin->getName()));
        else
            for (const std::string& s : missing)
                reportFound(blockerr::noPortForPin,
                            resText(blockerr::noPortForPin) + std::string(pin->getName()) + "  (" + s + ")");
    }

    // Every port needs a pin of the same ERC kind.
    const std::string label = getRefdes() ? getRefdes() : (symbolName ? symbolName : "");
    auto reportErc = [&](const std::string& port) {
        reportFound(blockerr::portErcMismatch, formatBlockMessage(blockerr::portErcMismatch, port, label));
    };
    for (const pinEntry& port : ports) {
        // A pin with the port's whole name settles the matter, and only the ERC letters are
        // compared. Otherwise the port is split and its signals are sought among those of all
        // pins.
        if (const pindef* pin = symbol->findPin(port.name.c_str())) {
            if (pin->getErcType() != port.kind)
                reportErc(port.name);
            continue;
        }
        const std::vector<std::string> signals = signalNamesOf(port.name.c_str());
        std::vector<std::string> unmatched;
        std::vector<char> ercs;
        for (const std::string& s : signals) {
            bool found = false;
            for (const auto& [pinSignal, erc] : pinSignals) {
                if (compareMemberNames(pinSignal.c_str(), s.c_str()) == 0) {
                    ercs.push_back(erc);
                    found = true;
                    // The first pin carrying the signal supplies the letter, so ercs holds one
                    // entry per matched signal.
                    break;
                }
            }
            if (!found)
                unmatched.push_back(s);
        }
        if (!signals.empty() && unmatched.size() == signals.size()) {
            reportFound(blockerr::noPinForPort, resText(blockerr::noPinForPort) + port.name);
            continue;
        }
        for (const std::string& s : unmatched)
            reportFound(blockerr::noPinForPort,
                        resText(blockerr::noPinForPort) + port.name + "  (" + s + ")");
        // Kinds are compared only when every signal found a pin, and the break limits a port to
        // one mismatch message however many of its signals differ.
        if (unmatched.empty())
            for (char erc : ercs)
                if (erc != port.kind) {
                    reportErc(port.name);
                    break;
                }
    }
    if (schematicListMgr* list = schematicListMgr::installed())
        list->release(child, 0);
    return result;
}

} // namespace capture
