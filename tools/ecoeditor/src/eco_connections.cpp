// A's connections follow B's nets: pads that left a net lose the connections that end on them,
// pads that joined are connected, and routing between pads that stay is kept. Each changed
// net gets unrouted connections (its ratsnest) joining the pads its kept routing does not
// join, along the shortest tree over the pad positions.
#include "eco_steps.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <string>

namespace ecoeditor {
namespace {

using boarddb::ConnEnd;
using boarddb::element;
using boarddb::getField;
using boarddb::setField;

using PadKey = std::pair<int32_t, int32_t>; // (A component, 1-based pad)

const char* connNameText(int32_t id) {
    const char* s = id ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

struct CompInfo {
    std::string ref;
    int32_t footprint = 0;
    bool freeVia = false;
};

CompInfo compInfo(int32_t comp) {
    uint8_t rec[boarddb::CompRec::size];
    CompGet(comp, rec);
    return {connNameText(getField(rec, boarddb::CompRec::name)), getField(rec, boarddb::CompRec::footprint),
            (getField(rec, boarddb::CompRec::kindFlags) & boarddb::CompKindFreeVia) != 0};
}

std::string padName(int32_t comp, int32_t pad) {
    const int32_t fp = compInfo(comp).footprint;
    if (fp <= 0 || pad < 1 || pad > SymPads(fp))
        return std::to_string(pad);
    std::vector<uint8_t> rec(size_t(boarddb::SymRec::bufferSize));
    SymGet(fp, rec.data());
    return connNameText(getField(element(rec.data(), boarddb::SymRec::pads, pad - 1), boarddb::SymPad::pinName));
}

std::pair<int32_t, int32_t> padPosition(const PadKey& p) {
    uint8_t comp[boarddb::CompRec::size];
    CompGet(p.first, comp);
    uint8_t pad[boarddb::SymPad::size];
    SymGetPad(comp, p.second, pad);
    return {getField(pad, boarddb::SymPad::x), getField(pad, boarddb::SymPad::y)};
}

bool isRouted(const uint8_t* conn) {
    const int32_t n = getField(conn, boarddb::ConnRec::cornerCount);
    for (int32_t i = 0; i + 1 < n; ++i)
        if (getField(element(conn, boarddb::ConnRec::corners, i), boarddb::ConnCorner::layer) != 0)
            return true;
    return false;
}

void addRatsnestLine(int32_t net, const PadKey& a, const PadKey& b) {
    const auto pa = padPosition(a);
    const auto pb = padPosition(b);
    std::vector<uint8_t> r(size_t(boarddb::ConnRec::bufferSize), 0);
    setField(r.data(), boarddb::ConnRec::fromComp, int16_t(a.first));
    setField(r.data(), boarddb::ConnRec::fromPin, int16_t(a.second));
    setField(r.data(), boarddb::ConnRec::toComp, int16_t(b.first));
    setField(r.data(), boarddb::ConnRec::toPin, int16_t(b.second));
    setField(r.data(), boarddb::ConnRec::net, int16_t(net));
    setField(r.data(), boarddb::ConnRec::cornerCount, int16_t(2));
    uint8_t* c0 = element(r.data(), boarddb::ConnRec::corners, 0);
    uint8_t* c1 = element(r.data(), boarddb::ConnRec::corners, 1);
    setField(c0, boarddb::ConnCorner::x, pa.first);
    setField(c0, boarddb::ConnCorner::y, pa.second);
    setField(c1, boarddb::ConnCorner::x, pb.first);
    setField(c1, boarddb::ConnCorner::y, pb.second);
    ConnPut(ConnCreate(), r.data());
}

struct PadSets {
    int32_t find(int32_t i) {
        while (parent[size_t(i)] != i)
            i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    }
    void join(int32_t a, int32_t b) { parent[size_t(find(a))] = find(b); }
    std::vector<int32_t> parent;
};

// Joins the pads of the net that the kept connections do not join, along the shortest tree
// over their positions (Prim's algorithm over the groups of pads already joined).
void reconnectNet(int32_t net, const std::vector<PadKey>& pads) {
    if (pads.size() < 2)
        return;
    std::map<PadKey, int32_t> index;
    for (size_t i = 0; i < pads.size(); ++i)
        index[pads[i]] = int32_t(i);
    PadSets sets;
    sets.parent.resize(pads.size());
    std::iota(sets.parent.begin(), sets.parent.end(), 0);
    std::vector<uint8_t> conn(size_t(boarddb::ConnRec::bufferSize));
    for (int32_t c = ConnNetFirst(net); c > 0; c = ConnNetNext(c)) {
        ConnGet(c, conn.data());
        const auto a = index.find({getField(conn.data(), boarddb::ConnRec::fromComp),
                                   getField(conn.data(), boarddb::ConnRec::fromPin)});
        const auto b = index.find({getField(conn.data(), boarddb::ConnRec::toComp),
                                   getField(conn.data(), boarddb::ConnRec::toPin)});
        if (a != index.end() && b != index.end())
            sets.join(a->second, b->second);
    }
    std::vector<std::pair<int32_t, int32_t>> where;
    for (const PadKey& p : pads)
        where.push_back(padPosition(p));
    const size_t n = pads.size();
    std::vector<bool> inTree(n, false);
    std::vector<double> best{0.0}; // the tree starts at the first pad
    best.resize(n, std::numeric_limits<double>::infinity());
    std::vector<int32_t> from(n, -1);
    for (size_t step = 0; step < n; ++step) {
        size_t u = n;
        for (size_t i = 0; i < n; ++i)
            if (!inTree[i] && (u == n || best[i] < best[u]))
                u = i;
        inTree[u] = true;
        if (from[u] >= 0 && sets.find(int32_t(u)) != sets.find(from[u])) {
            addRatsnestLine(net, pads[size_t(from[u])], pads[u]);
            sets.join(int32_t(u), from[u]);
        }
        for (size_t v = 0; v < n; ++v) {
            if (inTree[v])
                continue;
            const double dx = double(where[u].first) - where[v].first;
            const double dy = double(where[u].second) - where[v].second;
            // Pads already joined cost nothing, so the tree runs through them first.
            const double d = sets.find(int32_t(u)) == sets.find(int32_t(v)) ? 0.0 : dx * dx + dy * dy;
            if (d < best[v]) {
                best[v] = d;
                from[v] = int32_t(u);
            }
        }
    }
}

} // namespace

int32_t MergeConn(EcoJobState& job) {
    // The pads B puts on each A net.
    std::map<int32_t, std::set<PadKey>> padsInB;
    for (BConnection& e : job.b.connections) {
        if (e.pin != PinByName)
            continue;
        const int32_t comp = job.maps.components.a(e.comp);
        const int32_t net = job.maps.nets.a(e.net);
        if (!comp || !net)
            continue;
        const CompInfo info = compInfo(comp);
        const int32_t pad = info.footprint > 0 ? SymFindPad(info.footprint, int32_t(e.pinName)) : 0;
        if (pad <= 0) {
            uint8_t fp[boarddb::SymRec::sizeFor(0) + 64] = {};
            if (info.footprint > 0)
                SymGetHeader(info.footprint, fp);
            job.report.error(ecoFormat("ERROR: Component %s (with fp %s) has no pin %s\n", info.ref.c_str(),
                                       connNameText(getField(fp, boarddb::SymRec::name)), connNameText(int32_t(e.pinName))));
            e.comp = 0;
            e.pin = 0;
            continue;
        }
        padsInB[net].insert({comp, pad});
    }

    std::vector<uint8_t> conn(size_t(boarddb::ConnRec::bufferSize));
    uint8_t netRec[boarddb::NetRec::size];
    for (size_t i = 0; i < job.b.nets.size(); ++i) {
        const int32_t net = job.maps.nets.a(int32_t(i + 1));
        if (!net)
            continue;
        const std::set<PadKey>& want = padsInB[net];
        NetGet(net, netRec);
        const std::string netText = connNameText(getField(netRec, boarddb::NetRec::name));
        const char* netName = netText.c_str();
        const bool existed = net <= job.aNetCountBefore;
        // The pads A's connections put on the net now.
        std::set<PadKey> have;
        for (int32_t c = ConnNetFirst(net); c > 0; c = ConnNetNext(c)) {
            ConnGet(c, conn.data());
            for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
                const int32_t comp = getField(conn.data(), boarddb::ConnRec::comp(end));
                if (comp > 0)
                    have.insert({comp, getField(conn.data(), boarddb::ConnRec::pin(end))});
            }
        }
        bool changed = !existed;
        // A pin alone on its net leaves no connection on the board to show it is there.
        const bool lonePin = want.size() == 1 && have.empty();
        for (const PadKey& p : want)
            if (!have.count(p) && !lonePin) {
                changed = true;
                if (existed)
                    job.report.line(ecoFormat("Adding %s.%s to net %s\n", compInfo(p.first).ref.c_str(),
                                              padName(p.first, p.second).c_str(), netName));
            }
        std::set<PadKey> leaving;
        for (const PadKey& p : have)
            if (!want.count(p) && !compInfo(p.first).freeVia) {
                changed = true;
                leaving.insert(p);
                job.report.line(ecoFormat("Deleting %s.%s from net %s\n", compInfo(p.first).ref.c_str(),
                                          padName(p.first, p.second).c_str(), netName));
            }
        if (!changed)
            continue;
        // Unrouted lines are drawn again; routing that ends on a pad that left goes.
        std::vector<int32_t> drop;
        for (int32_t c = ConnNetFirst(net); c > 0; c = ConnNetNext(c)) {
            ConnGet(c, conn.data());
            const PadKey from{getField(conn.data(), boarddb::ConnRec::fromComp),
                              getField(conn.data(), boarddb::ConnRec::fromPin)};
            const PadKey to{getField(conn.data(), boarddb::ConnRec::toComp), getField(conn.data(), boarddb::ConnRec::toPin)};
            const bool cut = leaving.count(from) || leaving.count(to);
            if (!isRouted(conn.data()) || cut) {
                drop.push_back(c);
                if (cut && from.first > 0 && to.first > 0)
                    job.report.line(ecoFormat("Deleting connection from %s.%d  to  %s.%d\n",
                                              compInfo(from.first).ref.c_str(), int(from.second),
                                              compInfo(to.first).ref.c_str(), int(to.second)));
            }
        }
        std::sort(drop.rbegin(), drop.rend());
        for (const int32_t c : drop)
            ConnDelete(c);
        reconnectNet(net, std::vector<PadKey>(want.begin(), want.end()));
    }
    return 1;
}

} // namespace ecoeditor
