// Connectivity tracing of one page: from each member pin through the junctions at its pins to
// wires, buses, other parts' pins and connectors, collecting wire labels as net names. The walk
// keeps its own stack of frames instead of recursing, in the same depth-first order, so a net of
// any size (a ground net with thousands of pins and wires) cannot overflow the program's stack.

#include "capture/bus_names.h"
#include "capture/cfg_keys.h"
#include "capture/netlist/flatten_context.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_source.h"
#include "capture/netlist/netlist_status.h"

namespace capture {

// State of one walk, built afresh for each start pin or connector member. Whatever the walk
// reaches is merged into current. The count in connections covers part pins and connectors but not
// wires, so 0 tells traceNets that the start pin leads to nothing but, at most, loose wires.
struct flattenContext::traceWalk {
    flatPartList& pageParts;
    sourcePage& page;
    flatConnectorList& localList;
    const std::string& pathText;
    const pinNetTable* block;
    sourceSchematic& sch;
    bool top;
    netRef* current = nullptr;
    int connections = 0;
    int status = 0;
};

namespace {

// Includes the closing zero of the char buffer used in walk, so a wire label keeps at most 1023
// characters before path and suffix are added.
constexpr size_t kLabelCapacity = 1024;


// With the suffix on, CLK on page 3 becomes CLK, the separator and 3, which keeps equal labels on
// two pages apart.
std::string labelWithSuffix(std::string name, bool localSuffix, const std::string& separator, int page) {
    if (localSuffix)
        name += formatMessage("%s%d", separator.c_str(), page);
    return name;
}

} // namespace

// Each frame holds the end it came from and its range of the pool; next counts the junctions
// already tried. Reaching a wire or an unvisited part pin appends that item's junctions to the
// pool and pushes a frame, so the new item is finished before the older frame goes on. Returns the
// merged status of all problems met; a problem ends only its own branch, not the walk.
int flattenContext::walk(traceWalk& w, const sourceEnd& start, std::vector<const sourceJunction*> junctions) {
    netlistLog& log = netlistLog::instance();
    const int setup = w.sch.setupFlags();
    const bool localSuffix = (setup & 2) && (setup & 4);
    // The frames' junction lists stand one after another in one pool; a frame that ends gives its
    // part of the pool back.
    std::vector<const sourceJunction*>& pool = walkPool_;
    // Pool and stack are members shared by all walks of this context, so a walk must end before
    // another one starts.
    std::vector<traceFrame>& stack = walkStack_;
    pool.assign(junctions.begin(), junctions.end());
    stack.clear();
    stack.push_back({start, 0, pool.size(), 0});
    while (!stack.empty()) {
        // This reference holds only until the next push_back, which may move the frames. Both
        // pushes below are therefore followed at once by continue.
        traceFrame& f = stack.back();
        if (f.begin + f.next >= f.end) {
            // The frames above this one have already cut off their own parts, so the pool ends at
            // f.end here and shrinking it to f.begin removes just this frame's junctions.
            pool.resize(f.begin);
            stack.pop_back();
            continue;
        }
        // The counter moves on before the junction is followed, so the frame resumes with the next
        // junction when the frames above it have ended.
        const sourceJunction* j = pool[f.begin + f.next++];
        if (j->visited)
            continue;
        sourceEnd other;
        // Zero means that nothing is joined to this end here; a negative result or a missing item
        // is a broken junction. A broken one is marked visited so that later walks do not meet the
        // same error again.
        int found = j->findConnection(f.from, other);
        if (found == 0)
            continue;
        if (found < 0 || !other.item) {
            j->visited = true;
            mergeStatus(w.status, nlcode::ercError);
            continue;
        }
        // Only an end without a member number closes the junction. The members of a bus or of a
        // multi-member pin pass through the same junction one by one, and closing it for member 0
        // would cut off member 1.
        if (f.from.member == -1)
            j->visited = true;

        const sourceItem& it = *other.item;
        const size_t nextBegin = pool.size();
        // A pin of -1 marks a wire or bus. The member is part of the visited key, so a bus is
        // entered once for each member, and a loop of wires ends here.
        if (other.pin == -1) {
            if (!visitedWires_.appendUniqueTriple({it.id(), -1, other.member}))
                continue;
            const sourceAttr* labelAttr = it.findAttribute("LABEL");
            std::string label = labelAttr && !labelAttr->value.empty() ? labelAttr->value : std::string();
            if (other.member == -1) {
                if (!label.empty()) {
                    std::string name = copyWithoutBrackets(spellOutNameSymbols(label));
                    if (name.size() > kLabelCapacity - 1)
                        name.resize(kLabelCapacity - 1);
                    w.current->addLabel(labelWithSuffix(w.pathText + name, localSuffix, hierPathSeparator,
                                                        log.pageNumber));
                }
                std::vector<flatAttr> wireAttrs;
                for (const sourceAttr& a : it.attributes())
                    if (!a.hidden)
                        wireAttrs.emplace_back(a.name, a.value, a.shown ? 1 : 0);
                w.current->copyAttributes(wireAttrs);
                // The call must append to the pool and leave its contents alone, since the lower
                // frames' junctions are still in it.
                it.junctions(pool);
            } else {
                if (!label.empty()) {
                    std::string spelled = spellOutNameSymbols(label);
                    char signal[kLabelCapacity];
                    // The bus label stands for several signals; only the one at this member's
                    // index names the current net. A bus without a label gives no name and is an
                    // error, but the walk still goes on along it.
                    const char* member = busMemberName(spelled.c_str(), other.member, signal, sizeof signal);
                    if (member)
                        w.current->addLabel(labelWithSuffix(w.pathText + copyWithoutBrackets(member), localSuffix,
                                                            hierPathSeparator, log.pageNumber));
                } else {
                    mergeStatus(w.status, nlcode::ercError);
                }
                // For a bus member all junctions of the page are candidates, and findConnection
                // picks those that the member meets. This makes a bus much dearer to follow than a
                // plain wire.
                w.page.allJunctions(pool);
            }
            w.current->noteItem(it.id(), 0);
            stack.push_back({other, nextBegin, pool.size(), 0});
            continue;
        }

        auto partAt = partByItem_.find(&it);
        if (partAt != partByItem_.end()) {
            flatPart* part = partAt->second;
            // Counted before the checks, so that even a pin visited earlier makes the start pin
            // count as connected.
            ++w.connections;
            if (other.pin < 0 || other.pin >= static_cast<int>(part->groups.size())) {
                log.report(nlcode::ercError, "Internal error - didn't find pin", part->x, part->y, part->page);
                mergeStatus(w.status, nlcode::ercError);
                continue;
            }
            pinGroup& g = part->groups[static_cast<size_t>(other.pin)];
            // A pin without a member number uses its group's first member.
            int member = other.member < 0 ? 0 : other.member;
            if (member >= static_cast<int>(g.members.size())) {
                log.report(nlcode::ercError, "Internal error - didn't find pin", part->x, part->y, part->page);
                mergeStatus(w.status, nlcode::ercError);
                continue;
            }
            memberPin& mp = g.members[static_cast<size_t>(member)];
            // A visited pin has already been merged into a net, and its junctions have been or are
            // being followed.
            if (mp.visited)
                continue;
            mp.visited = 1;
            if (g.kind == 'u') {
                unmodeledPins.push_back(&mp);
                if (reportUnmodeled)
                    part->reportAt(nlcode::unmodeledPin,
                                   formatMessage("Warning:  Part %s pin %s is unmodeled", part->refdes().c_str(),
                                                 mp.name.c_str()),
                                   true);
            }
            w.current->absorbNet(*mp.ref, part->itemId, other.pin);
            it.junctions(pool);
            // The origin of a single-member group gets member -1, as in traceNets, which lets its
            // junctions be closed after one pass.
            sourceEnd from{&it, other.pin, g.members.size() < 2 ? -1 : member};
            stack.push_back({from, nextBegin, pool.size(), 0});
            continue;
        }

        auto connectorAt = connectorByItem_.find(&it);
        if (connectorAt != connectorByItem_.end()) {
            flatConnector* c = connectorAt->second;
            ++w.connections;
            // No frame is pushed, so the walk does not go on past a connector. joinMember marks
            // the member visited, and joinConnectorNets then leaves it out.
            mergeStatus(w.status, c->joinMember(w.top, other.member, w.block, *w.current));
            continue;
        }
        if (it.symbolType() == 'c' && w.current->net)
            w.current->net->flags |= netflag::noConnect;
    }
    return w.status;
}

// Must run before any walk of the page. The maps hold bare pointers into the part and connector
// lists, which have to stay alive and keep their objects until the page is done.
void flattenContext::indexPage(flatPartList& pageParts, flatConnectorList& localList) {
    partByItem_.clear();
    connectorByItem_.clear();
    visitedWires_.clear();
    for (auto& p : pageParts.parts)
        partByItem_.try_emplace(p->item, p.get());
    // The port list first: a connector of the design-wide list is found before a local one.
    for (auto* list : {&portList, &localList})
        for (auto& c : *list)
            if (c && c->item)
                connectorByItem_.try_emplace(c->item, c.get());
}

// Starts a walk from each member pin that no earlier walk has reached, so every pin of the page
// ends up visited unless the user aborts. The maps and the visited wires are left in place for
// joinConnectorNets, which does not build them itself and so must follow on the same page.
int flattenContext::traceNets(flatPartList& pageParts, sourcePage& page, bool keepInterface,
                              flatConnectorList& localList, const std::string& pathText,
                              const pinNetTable* blockInterface, sourceSchematic& sch) {
    (void)keepInterface;
    indexPage(pageParts, localList);
    netlistLog& log = netlistLog::instance();
    int result = 0;
    bool unmodeledSeen = false;
    const size_t total = pageParts.parts.size();
    int shown = -1;
    for (size_t k = 0; k < total; ++k) {
        // With 7 parts, k = 3 gives 42. An empty page does not enter the loop, so total is not 0
        // here.
        int percent = static_cast<int>(100 * k / total);
        if (progress && percent > shown) {
            shown = percent;
            if (progress->setPercent(percent))
                return nlcode::aborted;
        }
        flatPart& part = *pageParts.parts[k];
        std::vector<const sourceJunction*> junctions;
        // These are the junctions of the whole part, gathered once; findConnection picks the ones
        // that belong to the pin in from.
        part.item->junctions(junctions);
        for (size_t gi = 0; gi < part.groups.size(); ++gi) {
            pinGroup& g = part.groups[gi];
            for (size_t mi = 0; mi < g.members.size(); ++mi) {
                memberPin& mp = g.members[mi];
                if (mp.visited)
                    continue;
                mp.visited = 1;
                traceWalk w{pageParts, page, localList, pathText, blockInterface, sch, blockInterface == nullptr};
                w.current = mp.ref.get();
                sourceEnd from{part.item, static_cast<int>(gi), g.members.size() < 2 ? -1 : static_cast<int>(mi)};
                int r = walk(w, from, junctions);
                if (r && !result)
                    result = r;
                // A pin that met no other pin or connector may take its net from an attribute: a
                // pin named PWR with ipin(PWR) set to $G_DPWR joins the net $G_DPWR.
                if (w.connections == 0) {
                    const sourceAttr* ipin = part.item->findAttribute("ipin(" + mp.name + ")");
                    if (ipin && !ipin->value.empty())
                        mp.ref->absorb(nets.findOrCreate(ipin->value), -1, 0);
                } else if (g.kind == 'u') {
                    unmodeledPins.push_back(&mp);
                    if (reportUnmodeled) {
                        log.warningText(nlcode::unmodeledPin,
                                        formatMessage("Warning:  Part %s pin %s is unmodeled", part.refdes().c_str(),
                                                      mp.name.c_str())
                                            .c_str(),
                                        g.x, g.y, part.page, part.location ? part.location->c_str() : nullptr);
                        unmodeledSeen = true;
                    }
                }
            }
        }
    }
    if (unmodeledSeen && result == 0)
        result = nlcode::warnings;
    return result;
}

// Picks up what traceNets could not reach: wires that hang on a connector but lead to no part pin.
// Their labels and attributes still belong to the connector's net.
int flattenContext::joinConnectorNets(flatConnectorList& list, bool top, flatPartList& pageParts, sourcePage& page,
                                      flatConnectorList& localList, const std::string& pathText,
                                      const pinNetTable* blockInterface, sourceSchematic& sch) {
    int result = 0;
    for (auto& c : list) {
        if (!c->item)
            continue;
        std::vector<const sourceJunction*> junctions;
        c->item->junctions(junctions);
        const int count = static_cast<int>(c->group.members.size());
        for (int mi = 0; mi < count; ++mi) {
            memberPin& m = c->group.members[static_cast<size_t>(mi)];
            if (m.visited)
                continue;
            m.visited = 1;
            netRef* into = m.ref.get();
            // Inside a block the port's member stands for the block's pin, so the walk collects
            // straight into the net outside.
            if (c->kind == 'h' && !top && blockInterface) {
                into = blockInterface->findNet(m.name);
                if (!into) {
                    std::string shown = sameName(c->name, m.name) ? m.name : c->name + " (" + m.name + ")";
                    netlistLog::instance().reportText(
                        nlcode::noBlockPin,
                        formatMessage("Interface port %s has no corresponding pin", shown.c_str()).c_str(), c->x, c->y,
                        c->page);
                    if (!result)
                        result = nlcode::ercError;
                    continue;
                }
            }
            // A member whose own net was dropped has no ref any more and is passed over.
            if (!into || !into->net)
                continue;
            traceWalk w{pageParts, page, localList, pathText, blockInterface, sch, top};
            w.current = into;
            int r = walk(w, sourceEnd{c->item, 0, count < 2 ? -1 : mi}, junctions);
            if (r && !result)
                result = r;
        }
    }
    return result;
}

} // namespace capture
