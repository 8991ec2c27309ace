// A's connections follow B's nets. Every end of a connection of a paired net whose pad B does
// not put on that net is cut off (its end segment unrouted, or with switch j the whole
// connection's corners dropped); pads B adds become one-ended connections. Every connection of
// a changed net then goes to BoardDb's reconnection (the trace engine, or the segment method
// with switch s), which keeps the routed copper, joins what it does not join with unrouted
// lines and writes the net's connections anew.
#include "eco_connection_ends.h"
#include "eco_merge_parts.h"
#include "eco_steps.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/ratsnest.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace ecoeditor {
namespace {

using boarddb::ConnEnd;
using boarddb::element;
using boarddb::getField;
using boarddb::setField;

using PadKey = std::pair<int32_t, int32_t>; // (A component, 1-based pad)

struct CompInfo {
    std::string ref;
    int32_t footprint = 0;
    bool freeVia = false;
    bool nonElectric = false;
};

CompInfo compInfo(int32_t comp) {
    uint8_t rec[boarddb::CompRec::size];
    CompGet(comp, rec);
    return {ecoNameText(getField(rec, boarddb::CompRec::name)), getField(rec, boarddb::CompRec::footprint),
            (getField(rec, boarddb::CompRec::kindFlags) & (boarddb::CompKindFreeVia | boarddb::CompKindTestPoint)) != 0,
            (getField(rec, boarddb::CompRec::state) & boarddb::CompStateNonElectric) != 0};
}

std::string connFootprintName(int32_t footprint) {
    uint8_t fp[boarddb::SymRec::sizeFor(0) + 64] = {};
    if (footprint <= 0)
        return {};
    SymGetHeader(footprint, fp);
    return ecoNameText(getField(fp, boarddb::SymRec::name));
}

std::string padName(int32_t comp, int32_t pad) {
    const int32_t fp = compInfo(comp).footprint;
    if (fp <= 0 || pad < 1 || pad > SymPads(fp))
        return std::to_string(pad);
    std::vector<uint8_t> rec(size_t{boarddb::SymRec::bufferSize});
    SymGet(fp, rec.data());
    return ecoNameText(getField(element(rec.data(), boarddb::SymRec::pads, pad - 1), boarddb::SymPad::pinName));
}

void setConnRepairFlag(bool on) {
    DbRec h{};
    DbGet(&h);
    h.flags = on ? uint16_t(h.flags | DbRepairNetSeg) : uint16_t(h.flags & ~DbRepairNetSeg);
    DbPut(&h);
}

// The job of one MergeConn: the pads B puts on each net, what A's connections put there, the
// nets to rebuild, and the connection records as the cutting left them.
class ConnectionMerge {
public:
    explicit ConnectionMerge(EcoJobState& job) : job_(job) {}

    void run() {
        setConnRepairFlag(true);
        EcoSnapConnectionEnds();
        DbRec h{};
        DbGet(&h);
        changed_.assign(size_t(h.netCount) + 1, false);
        if (!job_.sw.segmentReconnect)
            TraceInit();
        if (job_.sw.noDeletions) {
            addEntriesOfB();
        } else {
            collectPadsOfB();
            cutEndsNotInB();
            comparePads();
        }
        repairAllNets();
        if (!job_.sw.segmentReconnect)
            TraceClose();
        setConnRepairFlag(false);
    }

private:
    // The A pad of a B connection entry; 0 (after its error line) when there is none.
    int32_t padOfEntry(BConnection& e, int32_t comp) {
        const CompInfo info = compInfo(comp);
        if (e.pin == PinByName) {
            const int32_t pad = info.footprint > 0 ? SymFindPad(info.footprint, int32_t(e.pinName)) : 0;
            if (pad <= 0) {
                job_.report.error(ecoFormat("ERROR: Component %s (with fp %s) has no pin %s\n", info.ref.c_str(),
                                            connFootprintName(info.footprint).c_str(),
                                            ecoNameText(int32_t(e.pinName)).c_str()));
                e.comp = 0;
                e.pin = 0;
            }
            return pad;
        }
        const int32_t count = info.footprint > 0 ? SymPads(info.footprint) : 0;
        if (e.pin < 1 || e.pin > count) {
            job_.report.error(ecoFormat("ERROR: Comp %s.%d using fp %s is out of range(1-%d)\n", info.ref.c_str(),
                                        int(e.pin), connFootprintName(info.footprint).c_str(), int(count)));
            return 0;
        }
        return e.pin;
    }

    // Calls use(A net, A pad) for every pin entry of B whose component, net and pad A has.
    template <class Use> void forEachPadOfB(Use use) {
        for (BConnection& e : job_.b.connections) {
            if (e.pin == 0)
                continue;
            const int32_t comp = job_.maps.components.a(e.comp);
            const int32_t net = job_.maps.nets.a(e.net);
            if (!comp || !net)
                continue;
            if (const int32_t pad = padOfEntry(e, comp); pad > 0)
                use(net, PadKey{comp, pad});
        }
    }

    void collectPadsOfB() {
        forEachPadOfB([this](int32_t net, const PadKey& p) { padsInB_[net].insert(p); });
    }

    bool paired(int32_t net) const { return net > 0 && job_.maps.nets.b(net) != 0; }

    // Ends of connections of paired nets whose pads B does not put on the net are cut off.
    void cutEndsNotInB() {
        DbRec h{};
        DbGet(&h);
        std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
        for (int32_t id = 1; id <= h.connCount; ++id) {
            ConnGet(id, conn.data());
            const int32_t net = getField(conn.data(), boarddb::ConnRec::net);
            if (!paired(net))
                continue;
            const std::set<PadKey>& want = padsInB_[net];
            bool cut = false;
            const PadKey from{getField(conn.data(), boarddb::ConnRec::fromComp),
                              getField(conn.data(), boarddb::ConnRec::fromPin)};
            const PadKey to{getField(conn.data(), boarddb::ConnRec::toComp),
                            getField(conn.data(), boarddb::ConnRec::toPin)};
            for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
                const PadKey pad = end == ConnEnd::From ? from : to;
                if (pad.first <= 0)
                    continue;
                padsInA_[net].insert(pad);
                // Free vias and mechanical parts, which B does not list, keep their ends.
                const CompInfo info = compInfo(pad.first);
                if (want.count(pad) || info.freeVia || info.nonElectric)
                    continue;
                cut = true;
                setField(conn.data(), boarddb::ConnRec::comp(end), int16_t(0));
                setField(conn.data(), boarddb::ConnRec::pin(end), int16_t(0));
                cutEndSegment(conn.data(), end);
            }
            if (!cut)
                continue;
            if (from.first > 0 && to.first > 0)
                job_.report.line(ecoFormat("Deleting connection from %s.%d  to  %s.%d\n",
                                           compInfo(from.first).ref.c_str(), int(from.second),
                                           compInfo(to.first).ref.c_str(), int(to.second)));
            if (job_.sw.cutAllCorners)
                setField(conn.data(), boarddb::ConnRec::cornerCount, int16_t(0));
            const int32_t n = getField(conn.data(), boarddb::ConnRec::cornerCount);
            cutRecords_[id].assign(conn.begin(), conn.begin() + boarddb::ConnRec::sizeFor(n));
            changed_[size_t(net)] = true;
        }
    }

    // The segment that leaves a cut end no longer runs in copper.
    static void cutEndSegment(uint8_t* conn, ConnEnd end) {
        const int32_t n = getField(conn, boarddb::ConnRec::cornerCount);
        if (n < 1)
            return;
        const int32_t corner = end == ConnEnd::From || n < 2 ? 0 : n - 2;
        setField(element(conn, boarddb::ConnRec::corners, corner), boarddb::ConnCorner::layer, uint8_t(0));
    }

    // Pads only in B join their net; pads only in A leave it (they were cut off above).
    void comparePads() {
        std::vector<uint8_t> netRec(boarddb::NetRec::size);
        for (size_t i = 0; i < job_.b.nets.size(); ++i) {
            const int32_t net = job_.maps.nets.a(int32_t(i + 1));
            if (!net)
                continue;
            const std::set<PadKey>& want = padsInB_[net];
            const std::set<PadKey>& have = padsInA_[net];
            NetGet(net, netRec.data());
            const std::string netName = ecoNameText(getField(netRec.data(), boarddb::NetRec::name));
            const bool existed = net <= job_.aNetCountBefore;
            // A pin alone on its net leaves no connection on the board to show it is there.
            const bool lonePin = want.size() == 1 && have.empty();
            bool changed = !existed;
            for (const PadKey& p : want) {
                if (have.count(p))
                    continue;
                changed = true;
                if (existed && !lonePin)
                    job_.report.line(ecoFormat("Adding %s.%s to net %s\n", compInfo(p.first).ref.c_str(),
                                               padName(p.first, p.second).c_str(), netName.c_str()));
                addPadInput(net, p);
            }
            for (const PadKey& p : have) {
                if (want.count(p))
                    continue;
                const CompInfo info = compInfo(p.first);
                // A mechanical part keeps its copper on the net without a word.
                if (info.freeVia || info.nonElectric)
                    continue;
                changed = true;
                job_.report.line(ecoFormat("Deleting %s.%s from net %s\n", info.ref.c_str(),
                                           padName(p.first, p.second).c_str(), netName.c_str()));
            }
            if (changed)
                changed_[size_t(net)] = true;
        }
    }

    // Switch n: every pad of B joins its net; nothing is cut or deleted. Only a net that gains a
    // pad goes to the reconnection: rebuilding a net that stays as it was would only put its
    // copper (and the via corners of its free vias) down a second time.
    void addEntriesOfB() {
        collectPadsOfB();
        std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
        for (const auto& [net, want] : padsInB_) {
            std::set<PadKey> onNet;
            for (int32_t c = ConnNetFirst(net); c > 0; c = ConnNetNext(c)) {
                ConnGet(c, conn.data());
                for (const ConnEnd end : {ConnEnd::From, ConnEnd::To})
                    if (getField(conn.data(), boarddb::ConnRec::comp(end)) > 0)
                        onNet.insert({getField(conn.data(), boarddb::ConnRec::comp(end)),
                                      getField(conn.data(), boarddb::ConnRec::pin(end))});
            }
            // A pin alone on its net leaves no connection on the board to show it is there.
            const bool lonePin = want.size() == 1 && onNet.empty();
            for (const PadKey& p : want) {
                if (onNet.count(p))
                    continue;
                changed_[size_t(net)] = true;
                if (net <= job_.aNetCountBefore && !lonePin) {
                    uint8_t netRec[boarddb::NetRec::size];
                    NetGet(net, netRec);
                    job_.report.line(ecoFormat("Adding %s.%s to net %s\n", compInfo(p.first).ref.c_str(),
                                               padName(p.first, p.second).c_str(),
                                               ecoNameText(getField(netRec, boarddb::NetRec::name)).c_str()));
                }
                addPadInput(net, p);
            }
        }
    }

    void addInput(const uint8_t* conn) {
        if (job_.sw.segmentReconnect)
            SegAdd(conn);
        else
            TraceAdd(conn);
    }

    // A one-ended connection that puts the pad on the net.
    void addPadInput(int32_t net, const PadKey& p) {
        const PadPoint at = EcoPadPosition(p.first, p.second);
        std::vector<uint8_t> r(size_t(boarddb::ConnRec::sizeFor(1)), 0);
        setField(r.data(), boarddb::ConnRec::fromComp, int16_t(p.first));
        setField(r.data(), boarddb::ConnRec::fromPin, int16_t(p.second));
        setField(r.data(), boarddb::ConnRec::net, int16_t(net));
        setField(r.data(), boarddb::ConnRec::cornerCount, int16_t(1));
        uint8_t* c = element(r.data(), boarddb::ConnRec::corners, 0);
        setField(c, boarddb::ConnCorner::x, at.x);
        setField(c, boarddb::ConnCorner::y, at.y);
        addInput(r.data());
    }

    // Every connection of a changed net goes to the reconnection, which writes the net anew.
    void repairAllNets() {
        DbRec h{};
        DbGet(&h);
        std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
        for (int32_t id = h.connCount; id >= 1; --id) {
            ConnGet(id, conn.data());
            const int32_t net = getField(conn.data(), boarddb::ConnRec::net);
            if (net <= 0 || size_t(net) >= changed_.size() || !changed_[size_t(net)] || !paired(net))
                continue;
            const auto cut = cutRecords_.find(id);
            addInput(cut != cutRecords_.end() ? cut->second.data() : conn.data());
            ConnDelete(id);
        }
        if (std::find(changed_.begin(), changed_.end(), true) == changed_.end())
            return;
        if (!job_.sw.segmentReconnect) {
            EcoReconn();
            return;
        }
        SegReconn(0);
        for (int32_t net = int32_t(changed_.size()) - 1; net >= 1; --net) {
            if (!changed_[size_t(net)] || !paired(net))
                continue;
            uint8_t netRec[boarddb::NetRec::size];
            NetGet(net, netRec);
            setField(netRec, boarddb::NetRec::flags,
                     uint16_t(getField(netRec, boarddb::NetRec::flags) & ~boarddb::NetFlagNeedsReconnect));
            NetPut(net, netRec);
            SegReconn(net);
        }
    }

    EcoJobState& job_;
    std::map<int32_t, std::set<PadKey>> padsInB_, padsInA_;
    std::vector<bool> changed_;
    std::map<int32_t, std::vector<uint8_t>> cutRecords_; // connection id -> record after cutting
};

} // namespace

int32_t MergeConn(EcoJobState& job) {
    ConnectionMerge(job).run();
    return 1;
}

} // namespace ecoeditor
