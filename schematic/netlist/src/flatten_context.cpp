/*
 * Flattens a schematic hierarchy into one list of parts and the nets that join their pins.
 * flattenSchematic takes the pages one by one, has makeFlatPart give each pin member a net of its
 * own, and then joins those nets through traceNets, connectors and labels before the checks run.
 * expandBlocks opens the child schematic of a block and calls flattenSchematic again, passing the
 * block's pins as a pinNetTable. The calls share nets, portList, the guard_ chain of schematics in
 * progress and the progress reporter, and an abort travels back up as a status code.
 */
#include "capture/netlist/flatten_context.h"

#include "capture/bus_names.h"
#include "capture/cfg_keys.h"
#include "capture/name_checks.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_source.h"
#include "capture/netlist/netlist_status.h"

#include <algorithm>

namespace capture {

namespace {

// Compares the text alone, ignoring case and treating both slashes as equal: lib/Add.sch matches
// LIB\add.sch. Relative parts such as .. are not resolved.
bool samePath(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '/' ? '\\' : a[i];
        char y = b[i] == '/' ? '\\' : b[i];
        if (!sameName(std::string_view(&x, 1), std::string_view(&y, 1)))
            return false;
    }
    return true;
}

// The folder goes first, so a dot in a folder name does no harm, and then the last dot is cut:
// lib.d/adder.v2.sch gives adder.v2.
std::string baseNameOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

const char* promptHead(int kind) { return kind == 0 ? "Collecting parts:\n" : "Netlisting:\n"; }

} // namespace

std::string netNameTemplateOfKind(int kind) {
    return (kind == 3 || kind == 4) ? std::string(cfg::pcbtemplate.c_str()) : std::string(cfg::nltemplate.c_str());
}

flattenContext::flattenContext() : hierPathSeparator(cfg::PCBHierPathSep.c_str()) { registerNetlistStrings(); }

bool flattenContext::cancelled(const std::string& prompt) { return progress && progress->setPrompt(prompt); }

// Builds one part with a net for each pin member, then decides whether it belongs in the netlist.
// A null result with error 0 means the item is left out on purpose, while a failed REFDES check
// returns null with the error set. Packaging errors for kind 0 can come back together with a part,
// so callers must look at both. Each null return calls detachNets first, because the pins already
// have nets in the shared list.
std::unique_ptr<flatPart> flattenContext::makeFlatPart(const sourceItem& item, int pageNumber,
                                                       const std::string& view, const std::string& pathText,
                                                       const pinNetTable* blockInterface, sourceSchematic& sch,
                                                       int& error, netlistNameSet* refdesSet, bool checkRefdes) {
    error = 0;
    auto fp = std::make_unique<flatPart>();
    fp->kind = kind;
    fp->run = &run;
    fp->item = &item;
    fp->parent = blockInterface ? &blockInterface->part() : nullptr;
    fp->x = item.x();
    fp->y = item.y();
    fp->page = pageNumber;
    fp->itemId = item.id();
    fp->path = pathText;
    fp->schematicName = baseNameOf(sch.path());
    std::string where = sch.instanceLocation();
    if (!where.empty())
        fp->location = where;
    char type = item.symbolType();
    if (type == 'd' || type == 'i' || type == 'n')
        fp->flags |= partflag::typeDin;

    const auto& pins = item.pins();
    fp->groups.resize(pins.size());
    for (size_t i = 0; i < pins.size(); ++i) {
        const sourcePin& pin = pins[i];
        pinGroup& g = fp->groups[i];
        g.x = pin.x;
        g.y = pin.y;
        g.kind = kind == 0 ? 'n' : pin.kind;
        g.erc = pin.erc;
        for (const sourceAttr& a : pin.attributes)
            g.attributes.emplace_back(a.name, a.value, a.shown ? 1 : 0);
        bool star = startsWithStar(pin.name.c_str()) != 0;
        // A starred pin stands for as many signals as the item reports, other pins for the member
        // count of their bus name. The count is held at 1 or more, so each pin yields at least one
        // member and one net.
        int count = star ? std::max(1, item.signalsAtPin(static_cast<int>(i))) : busMemberCount(pin.name.c_str());
        if (count < 1)
            count = 1;
        if (count >= 2)
            g.groupName = memberSignalName(pin.name);
        g.members.resize(static_cast<size_t>(count));
        for (int m = 0; m < count; ++m) {
            memberPin& mp = g.members[static_cast<size_t>(m)];
            char signal[1024];
            const char* name = pin.name.c_str();
            if (star && count > 1)
                name = numberedStarName(pin.name.c_str(), m, signal, sizeof signal);
            else if (count > 1)
                name = busMemberName(pin.name.c_str(), m, signal, sizeof signal);
            // The name may point into the local buffer, so it is copied before the next member
            // overwrites it; a null result falls back to the whole pin name.
            mp.name = memberSignalName(name ? name : pin.name.c_str());
            mp.pinNumber = pin.number.empty() ? "*" : pin.number;
            mp.ref = nets.newNetWithRef();
            mp.ref->net->noteItem(fp->itemId, static_cast<int>(i));
        }
    }
    if (type == 'c') {
        fp->detachNets();
        return nullptr;
    }

    std::string viewValue = item.view(view);
    // For kinds 1, 2 and 7 a nonblank IMPL value stands in when the requested view is empty. The
    // flag remembers that, because such a name may not be a child schematic and is tested further
    // down.
    if (viewValue.empty() && (kind == 1 || kind == 2 || kind == 7)) {
        const sourceAttr* impl = item.findAttribute("IMPL");
        if (impl && isNonBlank(impl->value)) {
            viewValue = impl->value;
            fp->flags |= partflag::viewFromImpl;
        }
    }
    if (viewValue.empty() || viewValue[0] == '*') {
        fp->implementation = sch.root().path();
    } else {
        std::string child = sch.childSchematicPath(viewValue);
        // An IMPL taken as the view names a child schematic only when that schematic exists:
        // otherwise it names an implementation of the part itself (a PLD part's "ZELVO"), and
        // the part stays packaged. A part with LIBVER is never opened, so its file need not be;
        // other implementation files (a DSL file) are looked for by their writers.
        if ((fp->flags & partflag::viewFromImpl) && isSchematicFileName(child.c_str()) &&
            !item.findAttribute("LIBVER") && !sch.fileExists(child))
            child.clear();
        // Clearing packaged is what makes expandBlocks consider the part; with an empty child both
        // the flag and the implementation stay as they were.
        if (!child.empty()) {
            fp->implementation = child;
            fp->flags &= ~partflag::packaged;
        }
    }

    fp->packageDef = item.package();
    // Kinds other than 0 carry over all attributes, and the presence of a REFDES, even a blank
    // one, makes the part netlisted. Kind 0 goes by symbol type p here, and an unpackaged block
    // keeps just its REFDES and IPIN attributes.
    if (kind != 0) {
        fp->attrs.reserve(item.attributes().size());
        for (const sourceAttr& a : item.attributes()) {
            fp->attrs.emplace_back(a.name, a.value, a.shown ? 1 : 0);
            if (sameName(a.name, "refdes"))
                fp->flags |= partflag::netlisted;
        }
    } else {
        if (type == 'p')
            fp->flags |= partflag::netlisted;
        if (fp->flags & partflag::packaged) {
            error = fp->buildPackagingAttributes(item, packagingMode);
        } else {
            for (const sourceAttr& a : item.attributes())
                if (sameName(a.name, "REFDES") || startsWithNoCase(a.name, "IPIN"))
                    fp->attrs.emplace_back(a.name, a.value, a.shown ? 1 : 0);
        }
    }

    // Read after the attributes are filled in. The tests stop at the first match, so a part gets
    // at most one of the pld and fpga flags here: packaged parts can be PLDs by IMPL, unpackaged
    // ones by a DSL file name.
    auto impl = fp->attribute("IMPL");
    if ((fp->flags & partflag::packaged) && impl && sameName(*impl, "ZELVO"))
        fp->flags |= partflag::pld;
    else if (!(fp->flags & partflag::packaged) && isDslFileName(fp->implementation.c_str()))
        fp->flags |= partflag::pld;
    else if (impl && isXilinxLibraryName(impl->c_str()))
        fp->flags |= partflag::fpga;

    if (!(fp->flags & partflag::netlisted)) {
        fp->detachNets();
        return nullptr;
    }
    if (kind == 0 || !checkRefdes)
        return fp;

    netlistLog& log = netlistLog::instance();
    const char* source = fp->location ? fp->location->c_str() : nullptr;
    const flatAttr* refdes = nullptr;
    for (const flatAttr& a : fp->attrs)
        if (sameName(a.name, "REFDES")) {
            refdes = &a;
            break;
        }
    std::string value = refdes && refdes->value ? *refdes->value : std::string();
    // Logs each problem but keeps the first code. A second part called U? is logged as duplicate
    // and as not annotated, and error stays duplicatePart.
    auto fail = [&](int code, const std::string& text) {
        log.report(code, text.c_str(), fp->x, fp->y, pageNumber, source);
        if (!error)
            error = code;
    };
    if (!value.empty() && refdesSet && !refdesSet->checkUnique(value, 1))
        fail(nlcode::duplicatePart, value);
    if (value.empty())
        fail(nlcode::noRefdes, "");
    if (value.find('?') != std::string::npos)
        fail(nlcode::notAnnotated, value);
    if (error) {
        fp->detachNets();
        return nullptr;
    }
    return fp;
}

// Runs in a fixed order: trace and join each page, check the block's interface pins, drop merged
// nets, check names and floating pins, then expand the blocks. keepInterface puts this schematic's
// connectors among the ports, and a null blockInterface marks the outermost call. Parts found so
// far are handed to out even after an abort.
int flattenContext::flattenSchematic(sourceSchematic& sch, bool expand, bool keepInterface,
                                     const std::string& pathText, const pinNetTable* blockInterface,
                                     flatPartList& out) {
    netlistLog& log = netlistLog::instance();
    const std::string path = sch.path();
    if (!path.empty()) {
        // guard_ holds the schematics now being flattened, outermost first, so meeting one again
        // means a loop. Every exit after the push has to reach the matching pop at the end, which
        // is why a cancel sets aborted and falls through instead of returning. A schematic with an
        // empty path is neither checked nor pushed.
        for (const std::string& entry : guard_)
            if (samePath(entry, path)) {
                log.report(nlcode::parentReference, entry.c_str(), -1, -1, -1, "");
                return nlcode::parentReference;
            }
        guard_.push_back(path);
    }

    // Nets created from here on come after the marker, which lets the later steps work on this
    // schematic's nets alone.
    netList::position marker = nets.addMarker();
    const int pageCount = sch.pageCount();
    const int setup = sch.setupFlags();
    // The value 2 lets labels join nets and 4 makes labels local, so a setup of 6 turns on both.
    // unconnectedPins comes from the root's setup, so one setting governs the whole hierarchy.
    const bool connectViaLabel = (setup & 2) != 0;
    const bool localLabels = (setup & 4) != 0;
    const bool unconnectedPins = (sch.root().setupFlags() & 1) != 0;
    // Lives for one call, so a REFDES must be unique across the pages of a schematic but may recur
    // in its children.
    netlistNameSet refdesSet;
    flatConnectorList localList;
    flatPartList schParts;
    int status = 0;
    bool aborted = false;
    const char* head = promptHead(kind);

    for (int n = 1; n <= pageCount && !aborted; ++n) {
        std::string pagePrompt = formatMessage("%sPage %d of %s", head, n, sch.fileName().c_str());
        if (cancelled(pagePrompt)) {
            aborted = true;
            break;
        }
        log.pageNumber = n;
        sourcePage* page = sch.pageInMemory(n);
        // Pages that were in memory before stay loaded; those loaded here are unloaded on each way
        // out of the loop body.
        bool loadedHere = false;
        if (page) {
            if (page->invalid()) {
                log.reportText(nlcode::invalidPage,
                               formatMessage("Page %d is invalid - Check for missing symbols.", n).c_str(), -1, -1);
                if (status == 0 || status == nlcode::warnings)
                    status = nlcode::invalidPage;
                continue;
            }
        } else {
            int r = sch.loadPage(n, &page);
            if (r == nlcode::loadWarnings) {
                log.report(nlcode::readWarnings, std::to_string(n).c_str(), -1, -1, n, nullptr, nullptr, 1);
            } else if (r != 0 || !page) {
                log.reportText(r ? r : nlcode::invalidPage, formatMessage("Skipping page %d", n).c_str(), -1, -1);
                mergeStatus(status, r ? r : nlcode::invalidPage);
                sch.unloadPage(n);
                continue;
            }
            loadedHere = true;
        }
        auto unloadIfLoaded = [&] {
            if (loadedHere)
                sch.unloadPage(n);
        };
        if ((kind == 3 || kind == 4) && page->simulationOnly()) {
            unloadIfLoaded();
            continue;
        }
        int erc = page->checkElectricalRules();
        mergeStatus(status, erc == nlcode::ercPageWarnings ? nlcode::warnings : erc);
        if (page->hasViewPoints())
            viewPointFlag = true;

        // The page's flat parts: its parts, then its view points.
        flatPartList pageParts;
        int partsError = 0;
        auto collect = [&](const std::vector<const sourceItem*>& items, const std::string& view,
                           const pinNetTable* block) {
            for (const sourceItem* it : items) {
                int e = 0;
                auto fp = makeFlatPart(*it, n, view, pathText, block, sch, e, &refdesSet);
                if (e && !partsError)
                    partsError = e;
                if (fp)
                    pageParts.parts.push_back(std::move(fp));
            }
        };
        collect(page->parts(), viewName, blockInterface);
        collect(page->viewPoints(), std::string(), nullptr);
        mergeStatus(status, partsError);

        for (const sourceItem* it : page->ports()) {
            int e = 0;
            auto c = flatConnector::build(*it, n, pathText, nets, e, sch.isRoot());
            if (e) {
                mergeStatus(status, e);
                detachGroupNets(c->group);
                continue;
            }
            // Kind g connectors join portList at every level of the hierarchy. Kind o never counts
            // as interface; the rest become ports at once only when keepInterface is set, and
            // otherwise go to the local list.
            if (c->kind == 'g' || (c->kind != 'o' && keepInterface))
                portList.push_back(std::move(c));
            else
                localList.push_back(std::move(c));
        }

        collectPageMarkers(*page, blockInterface ? pathText : markerPath + pathText, markers, markerTool);

        std::vector<const sourceJunction*> junctions;
        page->allJunctions(junctions);
        for (const sourceJunction* j : junctions)
            j->visited = false;

        if (cancelled(std::string(head) + (kind == 0 ? "Part connectivity (for shared pins)" : "Part connectivity")) ||
            (progress && progress->setPercent(0))) {
            unloadIfLoaded();
            aborted = true;
            break;
        }
        bool top = blockInterface == nullptr;
        int r = traceNets(pageParts, *page, keepInterface, localList, pathText, blockInterface, sch);
        mergeStatus(status, r);
        if (r != nlcode::aborted) {
            mergeStatus(status, joinConnectorNets(localList, top, pageParts, *page, localList, pathText,
                                                  blockInterface, sch));
            mergeStatus(status, joinConnectorNets(portList, top, pageParts, *page, localList, pathText,
                                                  blockInterface, sch));
        }
        if (status == nlcode::aborted) {
            unloadIfLoaded();
            aborted = true;
            break;
        }
        // The item pointers refer to the page, which may be unloaded below. Ports can be cleared
        // now, but localList keeps its pointers until joinByLabels is done, because a set item is
        // how that method recognises connectors of this page.
        for (auto& c : portList)
            c->item = nullptr;
        if (connectViaLabel)
            mergeStatus(status, joinByLabels(marker, localList, localLabels));
        for (auto& c : localList)
            c->item = nullptr;
        if (progress)
            progress->setPercent(-1);
        if (cancelled(pagePrompt)) {
            status = nlcode::aborted;
            aborted = true;
        }
        unloadIfLoaded();
        for (auto& p : pageParts.parts)
            schParts.parts.push_back(std::move(p));
    }

    // Waits for the last page, because the port matching a block pin can stand on any of them.
    if (!aborted && blockInterface)
        mergeStatus(status, checkInterfacePins(blockInterface->part(), localList));

    if (!aborted) {
        // The nets this schematic's wires merged away leave the list now, so that the walks
        // of its nets that follow read only the live ones.
        nets.purgeMergedAfter(marker);
        if (!keepInterface && sch.isFpgaImplementation())
            nameGeneratedNets(marker, pathText);
        if (cancelled(std::string(head) + "Checking names"))
            aborted = true;
        else
            mergeStatus(status, checkSignalNames(marker, sch));
        if (status == nlcode::aborted)
            aborted = true;
    }
    if (!aborted) {
        if (progress)
            progress->setPercent(-1);
        // Has to run before the expansion, which adds the children's parts to schParts; those are
        // checked in their own call, with their own label setting.
        mergeStatus(status, checkFloatingPins(schParts, 0, unconnectedPins, connectViaLabel));
        if (expand) {
            if (cancelled(std::string(head) + "Expanding hierarchy"))
                aborted = true;
            else
                mergeStatus(status, expandBlocks(schParts, sch));
            if (status == nlcode::aborted)
                aborted = true;
        }
    }
    for (auto& p : schParts.parts)
        out.parts.push_back(std::move(p));
    if (!blockInterface) {
        // The outermost schematic has no block above it, so its kind h connectors become ports of
        // the design. Moving leaves null pointers in localList, which must go before the loops
        // below dereference them.
        for (auto& c : localList)
            if (c && c->kind == 'h')
                portList.push_back(std::move(c));
        std::erase_if(localList, [](const std::unique_ptr<flatConnector>& c) { return !c; });
    }
    if (!keepInterface)
        for (auto& c : localList)
            c->dropPrivateNets();
    for (auto& c : localList)
        doneConnectors.push_back(std::move(c));

    // Nets merged away are skipped by every walk of the list; they leave it once, when the
    // outermost schematic is done, rather than after every page.
    if (!keepInterface && !blockInterface)
        nets.purgeMerged();
    if (!path.empty())
        guard_.pop_back();
    return aborted ? nlcode::aborted : status;
}

// The instance text extends the parent's with page and item id, so two uses of one schematic stay
// distinct: item 17 on page 2 adds "2;17:". out starts as null, so the early returns leave nothing
// to release.
int openChildSchematic(const flatPart& block, sourceSchematic& parent, sourceSchematic** out) {
    *out = nullptr;
    if (block.implementation.empty())
        return nlcode::blankSchematicName;
    if (!parent.fileExists(block.implementation))
        return nlcode::noSubschematic;
    std::string instance = parent.instancePathText() + formatMessage("%d;%d:", block.page, block.itemId);
    return parent.openChild(block.implementation, instance, block.refdes(), out);
}

// Rebuilds the list so that the parts of a child follow directly after their block, which itself
// stays in the list. After an abort the loop goes on just to move the remaining parts across;
// stopping would lose them, as list.parts is replaced at the end.
int flattenContext::expandBlocks(flatPartList& list, sourceSchematic& sch) {
    netlistLog& log = netlistLog::instance();
    int status = 0;
    std::vector<std::unique_ptr<flatPart>> rebuilt;
    bool aborted = false;
    for (auto& owned : list.parts) {
        flatPart& p = *owned;
        rebuilt.push_back(std::move(owned));
        if (aborted)
            continue;
        bool packaged = (p.flags & partflag::packaged) != 0;
        // classifyPins later reads this flag to mark the nets of an FPGA part as having a packaged
        // pin.
        if (!packaged && (p.flags & partflag::viewFromImpl) && !p.hasLibver() && !sch.isFpgaImplementation())
            p.flags |= partflag::expandedNoLibver;
        if (packaged || !isSchematicFileName(p.implementation.c_str()) || p.hasLibver())
            continue;

        const char* source = p.location ? p.location->c_str() : nullptr;
        // A block whose schematic is being flattened already closes a loop, however many levels
        // up: it is reported with the chain of schematics and never opened (the list of open
        // designs would refuse a second instance of a file it holds, with a message that does
        // not say why).
        if (std::any_of(guard_.begin(), guard_.end(),
                        [&](const std::string& entry) { return samePath(entry, p.implementation); })) {
            std::string chain;
            for (const std::string& entry : guard_)
                chain += baseNameOf(entry) + " -> ";
            chain += baseNameOf(p.implementation);
            log.report(nlcode::parentReference, (p.implementation + " (" + chain + ")").c_str(), p.x, p.y, p.page,
                       source);
            mergeStatus(status, nlcode::parentReference);
            continue;
        }
        sourceSchematic* child = nullptr;
        int r = openChildSchematic(p, sch, &child);
        // A missing library counts as a warning: the code is cleared so that a child that did open
        // is still flattened, while a null child is reported as noSubschematic.
        if (r == nlcode::libraryNotFound) {
            if (status == 0)
                status = nlcode::warnings;
            r = 0;
        }
        if (r != 0 || !child) {
            log.report(r ? r : nlcode::noSubschematic, p.implementation.c_str(), p.x, p.y, p.page, source);
            if (child)
                sch.releaseChild(child);
            mergeStatus(status, r ? r : nlcode::noSubschematic);
            continue;
        }
        log.pushLocation(child->instanceLocation().c_str(), log.pageNumber);
        // The table holds the block's references by raw pointer. p stays put while rebuilt grows,
        // because the vector moves the owning pointers and not the parts.
        pinNetTable table(p);
        flatPartList childParts;
        int childStatus = flattenSchematic(*child, true, false, child->hierarchyPathText(), &table, childParts);
        if (childStatus == nlcode::parentReference)
            log.report(nlcode::parentReference, child->path().c_str(), p.x, p.y, p.page, source);
        log.popLocation();
        for (auto& c : childParts.parts)
            rebuilt.push_back(std::move(c));
        mergeStatus(status, childStatus);
        sch.releaseChild(child);
        if (childStatus == nlcode::aborted)
            aborted = true;
    }
    list.parts = std::move(rebuilt);
    return status;
}

} // namespace capture
