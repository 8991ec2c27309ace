// The net steps of a schematic after its pages are traced (labels, generated names, signal names,
// floating and interface pins) and of the whole design after flattening (pin-named nets, pin
// classes). Name matches go through hash maps keyed by the lower-case name, so a schematic of
// many nets stays linear.

#include "capture/bus_names.h"
#include "capture/netlist/flatten_context.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_source.h"
#include "capture/netlist/netlist_status.h"

#include <algorithm>
#include <cctype>
#include <queue>
#include <unordered_map>
#include <unordered_set>

namespace capture {

namespace {

// Must fold just as sameName does, byte by byte, so that a map lookup and a direct comparison
// agree on which names are equal.
std::string foldedName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Follows a net that was merged away to the net that holds its members now.
flatNet* survivorOf(flatNet* n, std::unordered_map<flatNet*, flatNet*>& into) {
    // Merges can chain: with net 9 absorbed by 5 and 5 by 2, the walk from 9 ends at 2. A merged
    // net with no recorded target gives null, which joinByLabels treats as no owner.
    while (n && (n->flags & netflag::merged)) {
        auto it = into.find(n);
        if (it == into.end())
            return nullptr;
        n = it->second;
    }
    return n;
}

// Just the last character of the separator counts. With a slash, CLK/3 gives CLK, and a label
// without one is returned whole.
std::string cutAtLastSeparator(const std::string& label, const std::string& separator) {
    if (separator.empty())
        return label;
    size_t at = label.rfind(separator.back());
    return at == std::string::npos ? label : label.substr(0, at);
}

} // namespace

// Works in two stages: nets that share a name are absorbed into an earlier one, then labelled nets
// take in the nets of this page's local connectors. flattenSchematic calls it after each traced
// page, so nets joined on earlier pages come by again. The result is always 0.
int flattenContext::joinByLabels(netList::position marker, flatConnectorList& localList, bool localLabels) {
    // The nets in play, in list order: those before the marker that absorbed a net during the
    // page, then the schematic's own. A later net that carries a label (or, without local labels,
    // a global name) equal to a label of an earlier one is absorbed by the earliest of them. Only
    // a net that shares a name with another can be absorbed or absorb: the schematic's nets are
    // looked up by name (the list's name index), not walked, and the others are passed over.
    netNameIndex& index = nets.names();
    const char cut = localLabels && !hierPathSeparator.empty() ? hierPathSeparator.back() : '\0';
    index.useScope((*marker)->serial, cut, marker, nets.end());

    const auto later = [](const flatNet* a, const flatNet* b) { return a->serial > b->serial; };
    std::priority_queue<flatNet*, std::vector<flatNet*>, decltype(later)> due(later);
    // Nets are never taken out of this set, so each is handled at most once and the loop ends.
    // ownerOf also uses it to tell queued nets from those passed over.
    std::unordered_set<const flatNet*> queued;
    const auto enqueue = [&](flatNet* n) {
        if (queued.insert(n).second)
            due.push(n);
    };
    for (flatNet* n : nets.takeAbsorbedBefore(marker))
        enqueue(n);
    for (const netNameIndex::scopeName* s : localLabels ? index.sharedLabels() : index.sharedNames()) {
        for (flatNet* n : s->labelHolders)
            enqueue(n);
        if (!localLabels)
            for (flatNet* n : s->globalHolders)
                enqueue(n);
    }

    // Who owns a name when a net is reached: the first to register it, either a net handled
    // here (`claimed`, with the serial of the net being handled then) or a net of the schematic
    // passed over, where it stands in the list: it registers its labels as the page left them,
    // since it is never absorbed.
    struct claim {
        uint32_t at;
        flatNet* net;
    };
    std::unordered_map<std::string, claim> claimed;
    std::unordered_map<flatNet*, flatNet*> into;
    const auto ownerOf = [&](const std::string& key, uint32_t at) -> flatNet* {
        // The search starts from the asking net's own serial and accepts just smaller ones, so a
        // net never finds itself as owner. Queued holders are skipped, because they answer through
        // claimed once they have been handled.
        flatNet* owner = nullptr;
        uint32_t first = at;
        if (const auto c = claimed.find(key); c != claimed.end() && c->second.at < first) {
            owner = c->second.net;
            first = c->second.at;
        }
        if (const netNameIndex::scopeName* s = index.scopeNameOf(key))
            for (flatNet* h : s->labelHolders)
                if (h->serial < first && !queued.count(h)) {
                    owner = h;
                    first = h->serial;
                }
        return owner;
    };
    // A name newly registered: the later nets of the schematic that carry it are due.
    const auto dueWith = [&](const std::string& key, uint32_t at) {
        // Absorbing can bring the survivor labels it did not have, and these may match nets that
        // were not queued at the start. Looking only at later serials keeps the queue moving
        // forward.
        const netNameIndex::scopeName* s = index.scopeNameOf(key);
        if (!s)
            return;
        for (flatNet* n : s->labelHolders)
            if (n->serial > at)
                enqueue(n);
        if (!localLabels)
            for (flatNet* n : s->globalHolders)
                if (n->serial > at)
                    enqueue(n);
    };
    // Take net 5 with label A, net 8 with a and B, and net 12 with b. Net 5 claims the key a. Net
    // 8 finds that owner and is absorbed; once net 5 holds B as well, the key b is claimed for it
    // at serial 8. Net 12 finds that claim, as 8 is below 12, and goes to net 5 too. Nets absorbed
    // before their turn are skipped.
    while (!due.empty()) {
        flatNet* n = due.top();
        due.pop();
        if (!n->isLive())
            continue;
        flatNet* target = nullptr;
        auto consider = [&](const std::string& name) {
            flatNet* o = survivorOf(ownerOf(foldedName(name), n->serial), into);
            if (o && o != n && !target)
                target = o;
        };
        for (const std::string& l : n->labels)
            consider(l);
        if (!localLabels)
            for (const std::string& g : n->globalNames)
                consider(g);
        flatNet* keep = n;
        if (target) {
            target->absorb(*n);
            into[n] = target;
            keep = target;
        }
        // Only labels are registered, not global names, so a global name can lead a net to the
        // owner of a label, but two equal global names alone do not join here. try_emplace leaves
        // a name with its first claim.
        for (const std::string& l : keep->labels) {
            std::string key = foldedName(l);
            if (claimed.try_emplace(key, claim{n->serial, keep}).second)
                dueWith(key, n->serial);
        }
    }

    // A label names the net of a local connector of this page with the same global name.
    std::unordered_map<std::string, flatNet*> connectorNets;
    // flattenSchematic clears item once a page is done, so a set item limits this to the current
    // page. The first connector net with a given name is the one used.
    for (auto& c : localList) {
        if (!c->item)
            continue;
        for (memberPin& m : c->group.members)
            if (m.ref && m.ref->net)
                for (const std::string& g : m.ref->net->globalNames)
                    connectorNets.try_emplace(foldedName(g), m.ref->net);
    }
    if (connectorNets.empty())
        return 0;
    // The schematic's nets with such a label, in list order.
    index.refresh();
    std::vector<flatNet*> labelled;
    for (const auto& [key, net] : connectorNets)
        if (const std::vector<flatNet*>* holders = localLabels ? index.cutHolders(key) : nullptr)
            labelled.insert(labelled.end(), holders->begin(), holders->end());
        else if (const netNameIndex::scopeName* s = localLabels ? nullptr : index.scopeNameOf(key))
            labelled.insert(labelled.end(), s->labelHolders.begin(), s->labelHolders.end());
    // The map has no fixed order, and the order can decide which net absorbs another, so the nets
    // are sorted by serial. Sorting also puts a net found under several names side by side for
    // unique.
    std::sort(labelled.begin(), labelled.end(), [](const flatNet* a, const flatNet* b) { return a->serial < b->serial; });
    labelled.erase(std::unique(labelled.begin(), labelled.end()), labelled.end());
    for (flatNet* net : labelled) {
        flatNet& s = *net;
        if (!s.isLive())
            continue;
        // A copy, because absorb may change s.labels during the loop.
        std::vector<std::string> labels(s.labels.begin(), s.labels.end());
        for (const std::string& l : labels) {
            auto found = connectorNets.find(foldedName(localLabels ? cutAtLastSeparator(l, hierPathSeparator) : l));
            // Here the labelled net survives and takes in the connector's net. Several labels can
            // lead to the same connector net, so one that is already merged away, or is s itself,
            // is passed over.
            if (found != connectorNets.end() && found->second->isLive() && found->second != &s)
                s.absorb(*found->second);
        }
    }
    return 0;
}

// Gives a path and a generated global name to nets that have no name yet, so existing names are
// left alone. std::next steps over the marker, which is just a boundary in the list.
int flattenContext::nameGeneratedNets(netList::position marker, const std::string& pathText) {
    nets.forEachLive(std::next(marker), [&](flatNet& n) {
        if (n.hasNames())
            return;
        n.setPath(pathText);
        n.addGlobalName(n.generatedName());
    });
    return 0;
}

// Reports separate nets of one schematic that carry the same name. When labels join nets and are
// not local, a shared label is a connection made by joinByLabels and not a conflict, so the check
// is skipped.
int flattenContext::checkSignalNames(netList::position marker, sourceSchematic& sch) {
    const int setup = sch.setupFlags();
    if ((setup & 2) && !(setup & 4))
        return 0;
    int status = 0;
    std::unordered_map<std::string, flatNet*> firstHolder;
    netlistLog& log = netlistLog::instance();
    const std::string prefix = sch.hierarchyPathText();
    const std::string location = sch.instanceLocation();
    const int total = nets.liveCount(std::next(marker));
    int k = 0;
    int percentShown = -1;
    bool cancelledHere = false;
    nets.forEachLive(std::next(marker), [&](flatNet& n) {
        // The callback has no way to stop the walk, so after a cancel the remaining calls return
        // at once.
        if (cancelledHere)
            return;
        // 100LL keeps the product from overflowing int on large counts, and a total of 0 gives 0.
        // With k at 3 of 8 the figure is 37, and progress is told only when it rises.
        int percent = total ? static_cast<int>(100LL * k / total) : 0;
        ++k;
        if (progress && percent > percentShown) {
            percentShown = percent;
            if (progress->setPercent(percent)) {
                cancelledHere = true;
                return;
            }
        }
        std::vector<std::string> reported;
        auto check = [&](const std::string& name) {
            // The first net seen with a name is its holder, and later nets are reported against
            // it. reported stops a net whose label and global name agree from being logged twice.
            std::string key = foldedName(name);
            auto [it, fresh] = firstHolder.try_emplace(key, &n);
            if (fresh || it->second == &n || !it->second->isLive())
                return;
            for (const std::string& r : reported)
                if (r == key)
                    return;
            reported.push_back(key);
            std::string shown = name;
            if (!sch.isRoot() && !prefix.empty() && startsWithNoCase(shown, prefix))
                shown = shown.substr(prefix.size());
            std::string command =
                location.empty()
                    ? formatMessage("FIND \"%s\" NET WITH HASSIGNAL=%s ", sch.root().path().c_str(), shown.c_str())
                    : formatMessage("FIND \"%s\" NET WITH HASSIGNAL=%s %s", sch.root().path().c_str(), shown.c_str(),
                                    location.c_str());
            log.addRecord(nlcode::signalConflict, name.c_str(), command.c_str(), 0);
            status = nlcode::ercError;
        };
        for (const std::string& g : n.globalNames)
            check(g);
        for (const std::string& l : n.labels)
            check(l);
    });
    return cancelledHere ? nlcode::aborted : status;
}

// Looks for pins that are alone on their net. Kinds 1 and 7 report an error, and just for parts
// with a template attribute; the other kinds give a warning. The from index lets a caller skip
// parts at the front of the list.
int flattenContext::checkFloatingPins(flatPartList& parts, size_t from, bool unconnectedPins, bool connectViaLabel) {
    netlistLog& log = netlistLog::instance();
    int result = 0;
    for (size_t i = from; i < parts.parts.size(); ++i) {
        flatPart& p = *parts.parts[i];
        bool simulated = kind == 1 || kind == 7;
        bool templated = simulated && p.attribute("template").has_value();
        std::string who = p.attribute("REFDES").value_or(p.attribute("PKGREF").value_or(""));
        for (pinGroup& g : p.groups)
            for (memberPin& m : g.members) {
                flatNet* net = m.ref ? m.ref->net : nullptr;
                if (!net || net->members.size() != 1 || net->members.front() != m.ref.get())
                    continue;
                if (p.attribute("ipin(" + m.name + ")"))
                    continue;
                const char* where = p.location ? p.location->c_str() : nullptr;
                if (!simulated) {
                    if (!(net->flags & netflag::noConnect) && !(connectViaLabel && net->hasNames()) &&
                        unconnectedPins) {
                        log.warningText(nlcode::unconnectedPin,
                                        formatMessage("Pin %s:%s is unconnected", who.c_str(), m.name.c_str()).c_str(),
                                        g.x, g.y, p.page, where);
                        if (result == 0)
                            result = nlcode::warnings;
                    }
                    // Set whether or not a warning was logged, so a later check of the same net
                    // stays silent.
                    net->flags |= netflag::noConnect;
                } else if (templated) {
                    if (g.kind == 'n' || g.kind == 'u')
                        continue;
                    if (g.kind == 'r') {
                        // unmodeledPins keeps raw pointers, so the parts must outlive it and their
                        // member lists must not be resized.
                        unmodeledPins.push_back(&m);
                        continue;
                    }
                    if (connectViaLabel && net->hasNames())
                        continue;
                    log.reportText(nlcode::floatingPin,
                                   formatMessage("Floating pin: %s pin %s", who.c_str(), m.name.c_str()).c_str(), g.x,
                                   g.y, p.page, where);
                    if (result == 0)
                        result = nlcode::ercError;
                }
            }
    }
    return result;
}

// Checks that each pin member of the block has a kind h connector in the child, on whichever page.
// An IPIN attribute for the group excuses all its members. A missing member B2 of group B is
// logged as "B (B2)".
int flattenContext::checkInterfacePins(const flatPart& block, const flatConnectorList& localList) {
    int result = 0;
    for (const pinGroup& g : block.groups) {
        const std::string groupName = g.name();
        for (const memberPin& m : g.members) {
            bool found = false;
            for (const auto& c : localList) {
                if (c->kind != 'h')
                    continue;
                for (const memberPin& cm : c->group.members)
                    if (compareMemberNames(cm.name.c_str(), m.name.c_str()) == 0) {
                        found = true;
                        break;
                    }
                if (found)
                    break;
            }
            if (found || block.attribute("IPIN(" + groupName + ")"))
                continue;
            std::string text = groupName;
            if (!sameName(groupName, m.name))
                text += " (" + m.name + ")";
            netlistLog::instance().report(nlcode::noInterfacePort, text.c_str(), g.x, g.y, block.page,
                                          block.location ? block.location->c_str() : nullptr);
            result = nlcode::ercError;
        }
    }
    return result;
}

// A port named U3:CLK means pin CLK of part U3: the name is split at the first colon, and the
// pin's net absorbs the port's. A dot in the part name makes the comparison use path plus
// reference. Just the first member of a port is looked at, and the last matching pin wins.
int flattenContext::joinPinNamedNets(flatPartList& parts) {
    for (auto& c : portList) {
        if (c->group.members.empty())
            continue;
        memberPin& first = c->group.members.front();
        size_t colon = first.name.find(':');
        if (colon == std::string::npos || !first.ref || !first.ref->net)
            continue;
        std::string partName = first.name.substr(0, colon);
        std::string pinName = first.name.substr(colon + 1);
        memberPin* target = nullptr;
        for (auto& p : parts.parts) {
            std::string name = partName.find('.') != std::string::npos ? p->path + p->refdes() : p->refdes();
            if (!sameName(partName, name))
                continue;
            for (pinGroup& g : p->groups)
                for (memberPin& m : g.members)
                    if (sameName(m.name, pinName))
                        target = &m;
        }
        if (target && target->ref && target->ref->net)
            target->ref->net->absorb(*first.ref->net);
    }
    return 0;
}

// Has to follow expandBlocks, which sets the expandedNoLibver flag read here. Marks each net by
// the kind of parts on it and counts PLD pins by direction, then lets the ports choose preferred
// names.
int flattenContext::classifyPins(flatPartList& parts) {
    int status = 0;
    for (auto& pp : parts.parts) {
        flatPart& p = *pp;
        for (pinGroup& g : p.groups) {
            if (g.erc == 'p')
                continue;
            for (memberPin& m : g.members) {
                flatNet* net = m.ref ? m.ref->net : nullptr;
                if (!net)
                    continue;
                if (p.flags & partflag::pld) {
                    net->flags |= netflag::pldPins;
                    switch (g.erc) {
                    case 'b':
                    case 'c':
                    case 'e':
                    case 'h': ++net->bidirPins; break;
                    case 'i': ++net->inputPins; break;
                    case 'o': ++net->outputPins; break;
                    default: ++net->otherPins; break;
                    }
                    net->addSortedPin(p.path + p.refdes(), m.name);
                } else if (p.flags & partflag::fpga) {
                    net->flags |= netflag::fpgaPins;
                    if (p.flags & partflag::expandedNoLibver)
                        net->flags |= netflag::packagedPin;
                    if (!net->hasNames())
                        net->setPath(p.path);
                } else if ((p.flags & partflag::packaged) && !(p.flags & partflag::typeDin)) {
                    net->flags |= netflag::packagedPin;
                }
            }
        }
    }
    netlistLog& log = netlistLog::instance();
    for (auto& c : portList)
        for (memberPin& m : c->group.members) {
            flatNet* net = m.ref ? m.ref->net : nullptr;
            if (!net)
                continue;
            // Ports with these names never become the preferred name of their net. They serve just
            // to find a net that is tied both high and low, which is an error.
            if (sameName(m.name, "$D_HI") || sameName(m.name, "$D_LO") || m.name.find(':') != std::string::npos) {
                if ((net->flags & netflag::tiedHi) && (net->flags & netflag::tiedLo)) {
                    std::string name = net->hasNames() ? net->storedName() : std::string("<unnamed>");
                    log.reportText(nlcode::hiAndLo, formatMessage("Net %s has both HI and LO attached.", name.c_str()).c_str(),
                                   c->x, c->y, c->page);
                    status = nlcode::ercError;
                }
                continue;
            }
            if (c->kind == 'h' && run.hierarchicalRoot)
                continue;
            net->setPreferredName(m.name);
        }
    return status;
}

} // namespace capture
