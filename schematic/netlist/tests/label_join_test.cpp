// The join by labels that runs after every page, and the global-name look-up of the net list,
// against plain walks of the whole list: random schematics of nets with shared labels and global
// names, merged between pages as tracing merges them, must end the same, net for net.
#include "capture/netlist/flat_connector.h"
#include "capture/netlist/flat_net.h"
#include "capture/netlist/flatten_context.h"
#include "netlist_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace capture {
namespace {

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string cutAt(const std::string& label, const std::string& separator) {
    if (separator.empty())
        return label;
    const size_t at = label.rfind(separator.back());
    return at == std::string::npos ? label : label.substr(0, at);
}

// The join as a walk of every net of the schematic, page after page.
void walkingJoin(netList& nets, netList::position marker, flatConnectorList& localList, bool localLabels,
                 const std::string& separator) {
    std::vector<flatNet*> order;
    for (auto it = nets.begin(); it != marker; ++it)
        if ((*it)->isLive() && ((*it)->flags & netflag::absorbed)) {
            (*it)->flags &= ~netflag::absorbed;
            order.push_back(*it);
        }
    for (auto it = std::next(marker); it != nets.end(); ++it)
        if ((*it)->isLive())
            order.push_back(*it);
    std::unordered_map<std::string, flatNet*> owner;
    std::unordered_map<flatNet*, flatNet*> into;
    const auto survivor = [&](flatNet* n) {
        while (n && (n->flags & netflag::merged)) {
            const auto it = into.find(n);
            n = it == into.end() ? nullptr : it->second;
        }
        return n;
    };
    for (flatNet* n : order) {
        if (!n->isLive())
            continue;
        flatNet* target = nullptr;
        const auto consider = [&](const std::string& name) {
            const auto it = owner.find(lower(name));
            if (it == owner.end())
                return;
            flatNet* o = survivor(it->second);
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
        for (const std::string& l : keep->labels)
            owner.try_emplace(lower(l), keep);
    }
    std::unordered_map<std::string, flatNet*> connectorNets;
    for (auto& c : localList)
        for (memberPin& m : c->group.members)
            if (m.ref && m.ref->net)
                for (const std::string& g : m.ref->net->globalNames)
                    connectorNets.try_emplace(lower(g), m.ref->net);
    if (connectorNets.empty())
        return;
    for (auto it = std::next(marker); it != nets.end(); ++it) {
        flatNet& s = **it;
        if (!s.isLive())
            continue;
        const std::vector<std::string> labels(s.labels.begin(), s.labels.end());
        for (const std::string& l : labels) {
            const auto found = connectorNets.find(lower(localLabels ? cutAt(l, separator) : l));
            if (found != connectorNets.end() && found->second->isLive() && found->second != &s)
                s.absorb(*found->second);
        }
    }
}

// The global-name look-up as a walk: the net that took the name before, while it holds it, else
// the first live net in list order that holds it, else a new one.
flatNet* walkingFindOrCreate(netList& nets, std::unordered_map<std::string, flatNet*>& took, const std::string& name) {
    const std::string key = lower(name);
    if (const auto known = took.find(key); known != took.end()) {
        flatNet* holder = netLink(known->second).get();
        if (holder && holder->isLive() && holder->hasGlobalName(name))
            return known->second = holder;
    }
    for (auto it = nets.begin(); it != nets.end(); ++it)
        if ((*it)->isLive() && (*it)->hasGlobalName(name))
            return took[key] = *it;
    flatNet* made = nets.newNet();
    made->addGlobalName(name);
    return took[key] = made;
}

// What a net list holds, net by net in list order: live or where it went, its flags and names.
std::string stateOf(netList& nets, const std::vector<flatNet*>& made) {
    std::ostringstream out;
    for (flatNet* n : made) {
        out << n->serial << (n->isLive() ? " live" : " merged");
        if (!n->isLive() && n->forward)
            out << "->" << netLink(n).get()->serial;
        out << " flags " << n->flags << " L";
        for (const std::string& l : n->labels)
            out << " " << l;
        out << " G";
        for (const std::string& g : n->globalNames)
            out << " " << g;
        out << "\n";
    }
    out << "live " << nets.liveCount() << "\n";
    return out.str();
}

// One random schematic, run twice page by page: through the flattening's join and the net
// list's look-up, and through the walking ones.
struct world {
    flattenContext context;
    std::vector<flatNet*> made;
    fixture::memItem port;
    flatConnectorList connectors;
    std::unordered_map<std::string, flatNet*> took; // the walking look-up's names
};

TEST(LabelJoin, EndsAsTheWalkOfEveryNetOnRandomSchematics) {
    const std::vector<std::string> names = {"A", "a", "B", "C_1", "c_2", "D", "E_1", "e", "F", "g_3", "H"};
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        std::mt19937_64 rng(seed);
        const bool localLabels = rng() % 2 == 0;
        world indexed, walked;
        std::vector<world*> both = {&indexed, &walked};
        const auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
        // The same random steps for both: each draw is made once and applied to both lists.
        const auto addNets = [&](int count) {
            for (int i = 0; i < count; ++i) {
                const int labels = static_cast<int>(pick(3)), globals = pick(4) == 0 ? 1 : 0;
                std::vector<std::string> l, g;
                for (int k = 0; k < labels; ++k)
                    l.push_back(names[pick(names.size())]);
                for (int k = 0; k < globals; ++k)
                    g.push_back(names[pick(names.size())]);
                for (world* w : both) {
                    flatNet* n = w->context.nets.newNet();
                    for (const std::string& name : l)
                        n->addLabel(name);
                    for (const std::string& name : g)
                        n->addGlobalName(name);
                    w->made.push_back(n);
                }
            }
        };
        addNets(static_cast<int>(pick(5)));
        netList::position markers[2] = {indexed.context.nets.addMarker(), walked.context.nets.addMarker()};
        for (world* w : both)
            w->made.push_back(*markers[w == &walked]);
        const int pages = 1 + static_cast<int>(pick(8));
        for (int page = 1; page <= pages; ++page) {
            addNets(static_cast<int>(pick(9)));
            // Tracing merges nets of the page with nets anywhere, names some and asks for global
            // names.
            for (int op = static_cast<int>(pick(6)); op > 0; --op) {
                const size_t a = pick(indexed.made.size()), b = pick(indexed.made.size());
                const int kind = static_cast<int>(pick(4));
                const std::string name = names[pick(names.size())];
                for (world* w : both) {
                    flatNet* x = netLink(w->made[a]).get();
                    flatNet* y = netLink(w->made[b]).get();
                    if (!x->isLive() || !y->isLive())
                        continue;
                    if (kind == 0)
                        x->absorb(*y);
                    else if (kind == 1)
                        x->addLabel(name);
                    else if (kind == 2)
                        x->absorb(*(w == &walked ? walkingFindOrCreate(w->context.nets, w->took, name)
                                                 : w->context.nets.findOrCreate(name)));
                    else
                        x->addGlobalName(name);
                }
            }
            // Now and then a local connector of the page names a net.
            const bool connector = pick(3) == 0;
            const size_t on = pick(indexed.made.size());
            for (world* w : both) {
                w->connectors.clear();
                flatNet* n = netLink(w->made[on]).get();
                if (connector && n->isLive() && !n->globalNames.empty()) {
                    auto c = std::make_unique<flatConnector>();
                    c->item = &w->port;
                    memberPin m;
                    m.ref = std::make_unique<netRef>();
                    m.ref->net = n;
                    c->group.members.push_back(std::move(m));
                    w->connectors.push_back(std::move(c));
                }
            }
            indexed.context.joinByLabels(markers[0], indexed.connectors, localLabels);
            walkingJoin(walked.context.nets, markers[1], walked.connectors, localLabels,
                        walked.context.hierPathSeparator);
            for (world* w : both)
                for (auto& c : w->connectors)
                    c->group.members.front().ref.reset();
            ASSERT_EQ(stateOf(indexed.context.nets, indexed.made), stateOf(walked.context.nets, walked.made))
                << "seed " << seed << " page " << page << (localLabels ? " local labels" : "");
        }
    }
}

} // namespace
} // namespace capture
