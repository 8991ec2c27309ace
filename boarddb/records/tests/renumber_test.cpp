#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/union_access.h"
#include "records/alt_entries.h"
#include "records/connections_internal.h"
#include "records/db_context.h"
#include "records/db_snapshot.h"
#include "records/records_state.h"
#include "records_fixture.h"

#include <algorithm>
#include <random>
#include <string>

namespace records_test {
namespace {

void putAttr(int32_t majorKind, int32_t majorId, const char* value) {
    auto a = attribute(AttrKeyUser, majorKind, majorId, 1);
    setField(a, AttrRec::minorKind, 22);
    setField(a, AttrRec::text, int32_t(NameCreate(value)));
    AttrPut(a.data());
}

// The value of the attribute put by putAttr, "" when there is none (or it was emptied).
std::string attrOf(int32_t majorKind, int32_t majorId) {
    std::vector<uint8_t> a(AttrRec::size);
    if (!AttrGet(AttrKeyUser, majorKind, majorId, 1, a.data()))
        return "";
    return NameStr(NameId(getField(a, AttrRec::text)));
}

std::vector<uint8_t> conn(int32_t id) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(id, r.data());
    return r;
}

// The name of a component or a net.
std::string name(int32_t kind, int32_t id) {
    return NameStr(NameId(getField(fetch(kind, id), kind == DbKind::Comp ? CompRec::name : NetRec::name)));
}

DbRec header() {
    DbRec h;
    DbGet(&h);
    return h;
}

// Footprint 1 with two pads; components C1..C5 on it; net N1 and N2.
void buildParts() {
    const int32_t thru = ThruCreate();
    auto ps = roundPadstack("P40", 20, 2);
    ThruPut(thru, ps.data());
    auto fp = footprint("SO2", {{-100, 0}, {100, 0}}, thru);
    SymPut(SymCreate(), fp.data());
    for (int i = 1; i <= 5; ++i) {
        const std::string n = "C" + std::to_string(i);
        auto c = component(n.c_str(), 1, 1000 * i, 0);
        CompPut(CompCreate(), c.data());
        putAttr(DbKind::Comp, i, n.c_str());
    }
    for (const char* n : {"N1", "N2"}) {
        auto r = net(n);
        NetPut(NetCreate(), r.data());
    }
}

void addConn(int32_t netId, int32_t from, int32_t to) {
    auto r = connection(netId, from, 2, to, 1, {{1000 * from + 100, 0}, {1000 * to - 100, 0}});
    ConnPut(ConnCreate(), r.data());
}

} // namespace

using RecordsRenumber = RecordsDb;

TEST_F(RecordsRenumber, DeletingAComponentRenumbersEveryReference) {
    buildParts();
    addConn(1, 3, 4); // 1: cut loose at its from end
    addConn(1, 4, 5); // 2: follows the renumbering
    addConn(2, 1, 2); // 3: untouched
    auto toNode = connection(2, 0, 7, 3, 2, {{0, 500}, {3100, 0}});
    ConnPut(ConnCreate(), toNode.data()); // 4: from node 7 to C3 pin 2
    std::vector<uint8_t> c5(CompRec::size);
    CompGet(5, c5.data());
    setField(c5, CompRec::cluster, 4);
    CompPut(5, c5.data());

    CompDelete(3);

    EXPECT_EQ(header().compCount, 4);
    EXPECT_EQ(name(DbKind::Comp, 3), "C4");
    EXPECT_EQ(name(DbKind::Comp, 4), "C5");
    EXPECT_EQ(getField(conn(1), ConnRec::fromComp), 0);
    EXPECT_EQ(getField(conn(1), ConnRec::fromPin), 0);
    EXPECT_EQ(getField(conn(1), ConnRec::toComp), 3);
    std::vector<uint8_t> n1(NetRec::size);
    NetGet(1, n1.data());
    EXPECT_TRUE(getField(n1, NetRec::flags) & NetFlagNeedsReconnect) << "the cut net waits for reconnection";
    EXPECT_TRUE(header().flags & DbRepairNet);
    EXPECT_EQ(getField(conn(2), ConnRec::fromComp), 3);
    EXPECT_EQ(getField(conn(2), ConnRec::toComp), 4);
    EXPECT_EQ(getField(conn(3), ConnRec::fromComp), 1);
    EXPECT_EQ(getField(conn(4), ConnRec::fromPin), 7) << "a node end is no component reference and stays";
    EXPECT_EQ(getField(conn(4), ConnRec::toComp), 0);
    CompGet(4, c5.data());
    EXPECT_EQ(getField(c5, CompRec::cluster), 3) << "cluster references follow";

    EXPECT_EQ(attrOf(DbKind::Comp, 3), "C4");
    EXPECT_EQ(attrOf(DbKind::Comp, 4), "C5");
    EXPECT_EQ(attrOf(DbKind::Comp, 5), "") << "the deleted component's attribute went with it";
    EXPECT_EQ(CompCreate(), 5);
    EXPECT_EQ(attrOf(DbKind::Comp, 5), "") << "a new component under the old count inherits nothing";
}

TEST_F(RecordsRenumber, DeletionsInsideAnOpenLevelApplyWhenItCloses) {
    buildParts();
    addConn(1, 3, 4);
    AltPush();
    auto moved = component("C3", 1, 3333, 0);
    AltPut(DbKind::Comp, 3, 0, moved.data());
    CompDelete(5);
    CompDelete(3);
    EXPECT_EQ(getField(conn(1), ConnRec::toComp), 4) << "references wait for the level to close";
    AltPop(1);

    EXPECT_EQ(header().compCount, 3);
    EXPECT_EQ(name(DbKind::Comp, 1), "C1");
    EXPECT_EQ(name(DbKind::Comp, 2), "C2");
    EXPECT_EQ(name(DbKind::Comp, 3), "C4");
    std::vector<uint8_t> c(CompRec::size);
    CompGet(3, c.data());
    EXPECT_EQ(getField(c, CompRec::x), 4000) << "the edit of the deleted component went nowhere";
    EXPECT_EQ(getField(conn(1), ConnRec::fromComp), 0);
    EXPECT_EQ(getField(conn(1), ConnRec::toComp), 3);
    EXPECT_EQ(attrOf(DbKind::Comp, 3), "C4");
}

TEST_F(RecordsRenumber, NestedVersionsFollowASortAndStillDiscard) {
    buildParts();
    auto renamed = component("A0", 1, 5000, 0);
    CompPut(5, renamed.data());
    AltPush();
    AltPut(DbKind::Comp, 5, 0, renamed.data());
    AltPush();
    auto moved = component("A0", 1, 5500, 0);
    AltPut(DbKind::Comp, 5, 0, moved.data());
    ASSERT_EQ(CompSort(5), 1) << "A0 sorts first";
    AltPop(0);
    std::vector<uint8_t> c(CompRec::size);
    EXPECT_EQ(AltGet(DbKind::Comp, 1, c.data()), 1);
    EXPECT_EQ(getField(c, CompRec::x), 5000) << "the older version came back under the new number";
    AltPop(1);
    EXPECT_EQ(name(DbKind::Comp, 1), "A0");
    EXPECT_EQ(name(DbKind::Comp, 5), "C4");
}

TEST_F(RecordsRenumber, ADeletedConnectionLeavesNoEntryOrAttributeOnItsNumber) {
    buildParts();
    for (int i = 0; i < 4; ++i)
        addConn(1, 1, 2);
    TrackConnIndexRenumber(4);
    auto a = attribute(40, DbKind::Conn, 2);
    setField(a, AttrRec::number, 77);
    AttrPut(a.data());

    AltPush();
    std::vector<uint8_t> r = conn(2);
    r.resize(size_t(ConnRec::sizeFor(2)));
    setField(elementOf(r, ConnRec::corners, 0), ConnCorner::width, 300);
    AltPut(DbKind::Conn, 2, 0, r.data());
    ConnDelete(2);
    EXPECT_EQ(ReturnTrackConnIndex(), 2) << "the last connection moved into the hole";
    EXPECT_EQ(ConnCreate(), 4);
    std::vector<uint8_t> fresh = connection(2, 3, 2, 4, 1, {{3100, 0}, {3900, 0}});
    ConnPut(4, fresh.data());
    std::vector<uint8_t> seen(ConnRec::bufferSize);
    EXPECT_EQ(AltGet(DbKind::Conn, 4, seen.data()), 0) << "the number belongs to the new connection";
    EXPECT_EQ(getField(seen, ConnRec::net), 2);
    EXPECT_EQ(AttrGet(40, DbKind::Conn, 4, 0, a.data()), 0);
    AltPop(1);
    EXPECT_EQ(getField(conn(4), ConnRec::net), 2)
        << "the install did not write the deleted connection over it";
}

TEST_F(RecordsRenumber, DeletingANetMovesLaterNetsDown) {
    buildParts();
    auto n3 = net("N3");
    NetPut(NetCreate(), n3.data());
    addConn(2, 1, 2);
    addConn(3, 2, 3);
    addConn(1, 3, 4);
    auto a = attribute(AttrKeyNetLayer12, DbKind::Net, 2, 1);
    setField(a, AttrRec::number, 5);
    AttrPut(a.data());

    NetDelete(2);
    EXPECT_EQ(header().netCount, 2);
    EXPECT_EQ(header().connCount, 2);
    EXPECT_EQ(name(DbKind::Net, 2), "N3");
    int nets[2] = {getField(conn(1), ConnRec::net), getField(conn(2), ConnRec::net)};
    std::sort(nets, nets + 2);
    EXPECT_EQ(nets[0], 1);
    EXPECT_EQ(nets[1], 2);
    EXPECT_EQ(ConnNetNext(ConnNetFirst(2)), 0);
    EXPECT_EQ(getField(conn(ConnNetFirst(2)), ConnRec::net), 2);
    EXPECT_EQ(NetCreate(), 3);
    EXPECT_EQ(AttrGet(AttrKeyNetLayer12, DbKind::Net, 3, 1, a.data()), 0)
        << "the deleted net's attribute is gone";
}

TEST_F(RecordsRenumber, DeletingAFootprintDeletesItsComponentsAndRenumbersTheRest) {
    buildParts();
    auto fp2 = footprint("SO2B", {{0, 0}}, 2);
    setField(fp2, SymRec::original, 1);
    SymPut(SymCreate(), fp2.data());
    auto fp3 = footprint("SO2C", {{0, 0}}, 2);
    setField(fp3, SymRec::original, 2);
    SymPut(SymCreate(), fp3.data());
    std::vector<uint8_t> c(CompRec::size);
    CompGet(2, c.data());
    setField(c, CompRec::footprint, 2);
    CompPut(2, c.data());
    CompGet(4, c.data());
    setField(c, CompRec::footprint, 3);
    CompPut(4, c.data());

    EXPECT_EQ(SymDelete(2), 2);
    EXPECT_EQ(header().compCount, 4);
    EXPECT_EQ(name(DbKind::Comp, 2), "C3");
    CompGet(3, c.data());
    EXPECT_EQ(name(DbKind::Comp, 3), "C4");
    EXPECT_EQ(getField(c, CompRec::footprint), 2);
    std::vector<uint8_t> h(SymRec::storedHeadSize);
    SymGetHeader(2, h.data());
    EXPECT_EQ(getField(h, SymRec::original), 2) << "an original id equal to the deleted one is kept as it is";
    EXPECT_EQ(attrOf(DbKind::Comp, 2), "C3");
}

namespace {

// The edit store as a text: every entry with its older versions (view, detachment, record and
// kept image), what a lookup of each connection number finds, the stored connections and the
// attributes on connection numbers.
std::string describeStore() {
    const rec::EditStore& s = rec::activeState(0).alt;
    std::string out = "depth " + std::to_string(s.depth) + "\n";
    // Records go in as raw bytes: the text is compared, not read.
    const auto bytes = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
    for (const auto& top : s.linear) {
        for (const rec::AltEntry* e = top.get(); e; e = e->older.get()) {
            out += "  kind " + std::to_string(e->view.kind) + " id " + std::to_string(e->view.id) +
                   " depth " + std::to_string(e->view.depth) + " flags " + std::to_string(e->view.flags) +
                   (e->detached ? " detached" : "") + (e->orphaned ? " orphaned" : "") + " rec " +
                   bytes(e->rec) + (e->undo ? " undo " + bytes(*e->undo) : "") + "\n";
        }
        out += "\n";
    }
    const int32_t n = header().connCount;
    for (int32_t id = 1; id <= n + 3; ++id) {
        out += "find " + std::to_string(id) + ": " + std::to_string(AltFind(DbKind::Conn, id)) + "\n";
        std::vector<uint8_t> a(AttrRec::size);
        if (AttrGet(AttrKeyUser, DbKind::Conn, id, 0, a.data()))
            out += "attr " + std::to_string(id) + ": " + std::to_string(getField(a, AttrRec::number)) + "\n";
        if (id <= n) {
            std::vector<uint8_t> r = conn(id);
            r.resize(size_t(ConnRec::sizeFor(getField(r, ConnRec::cornerCount))));
            out += "conn " + std::to_string(id) + ": " + bytes(r) + "\n";
        }
    }
    return out;
}

enum class StoreOp { Push, PutConn, PutCreated, PutDeleted, PutAttr, Discard, Keep, Delete };

struct Step {
    StoreOp op;
    uint32_t pick;
};

// Runs the steps; deletions through ConnDelete, or (wholeWalk) through the list deletion, which
// renumbers by walking every entry of the store. Returns the store's description after each step.
std::vector<std::string> runSteps(const std::vector<Step>& steps, bool wholeWalk) {
    std::vector<std::string> seen;
    for (const Step& st : steps) {
        const int32_t n = header().connCount, depth = AltGetDepth();
        const int32_t id = n > 0 ? 1 + int32_t(st.pick % uint32_t(n)) : 0;
        switch (st.op) {
        case StoreOp::Push:
            if (depth < 3)
                AltPush();
            break;
        case StoreOp::PutConn:
        case StoreOp::PutDeleted:
            if (depth > 0 && id > 0) {
                std::vector<uint8_t> r = conn(id);
                r.resize(size_t(ConnRec::sizeFor(getField(r, ConnRec::cornerCount))));
                setField(elementOf(r, ConnRec::corners, 0), ConnCorner::width, int32_t(st.pick % 500));
                rec::altPutMarked(DbKind::Conn, id, r.data(),
                                  st.op == StoreOp::PutDeleted ? kAltViewDelete : 0);
            }
            break;
        case StoreOp::PutCreated:
            // A creation's placeholder number lies above every number the level holds, as the
            // callers that create in a level choose it.
            if (depth > 0) {
                const int32_t placeholder = std::max(n, rec::altHighestId(DbKind::Conn, true)) + 1;
                auto r = connection(1 + int32_t(st.pick % 2), 1, 2, 2, 1, {{1100, 0}, {1900, 0}});
                rec::altPutMarked(DbKind::Conn, placeholder, r.data(), kAltViewNew);
            }
            break;
        case StoreOp::PutAttr:
            if (depth > 0 && id > 0) {
                auto a = attribute(AttrKeyUser, DbKind::Conn, id);
                setField(a, AttrRec::number, int32_t(st.pick % 1000));
                AltPut(DbKind::Attr, id, 0, a.data());
            }
            break;
        case StoreOp::Discard:
        case StoreOp::Keep:
            if (depth > 0)
                AltPop(st.op == StoreOp::Keep ? 1 : 0);
            break;
        case StoreOp::Delete:
            if (id > 0 && n > 1) {
                if (wholeWalk) {
                    const int16_t list[] = {1, int16_t(id)};
                    rec::ConnDeleteList(list);
                } else {
                    ConnDelete(id);
                }
            }
            break;
        }
        seen.push_back(describeStore());
    }
    return seen;
}

} // namespace

TEST_F(RecordsRenumber, DeletingAConnectionRenumbersTheEditStoreAsAWalkOverEveryEntryDoes) {
    buildParts();
    std::mt19937 rng(20240617);
    for (int round = 0; round < 60; ++round) {
        while (header().connCount < 24)
            addConn(1 + int32_t(rng() % 2), 1 + int32_t(rng() % 4), 5);
        for (int32_t id = 1; id <= header().connCount; id += 3) {
            auto a = attribute(AttrKeyUser, DbKind::Conn, id);
            setField(a, AttrRec::number, id);
            AttrPut(a.data());
        }
        std::vector<Step> steps;
        for (int i = 0; i < 40; ++i) {
            const uint32_t roll = rng() % 100;
            const StoreOp op = roll < 10   ? StoreOp::Push
                               : roll < 35 ? StoreOp::PutConn
                               : roll < 42 ? StoreOp::PutCreated
                               : roll < 48 ? StoreOp::PutDeleted
                               : roll < 54 ? StoreOp::PutAttr
                               : roll < 58 ? StoreOp::Discard
                               : roll < 64 ? StoreOp::Keep
                                           : StoreOp::Delete;
            steps.push_back({op, uint32_t(rng())});
        }
        std::vector<std::string> walked;
        {
            rec::DbSnapshot before(0);
            walked = runSteps(steps, true);
            before.restore();
        }
        const std::vector<std::string> indexed = runSteps(steps, false);
        ASSERT_EQ(indexed.size(), walked.size());
        for (size_t i = 0; i < indexed.size(); ++i)
            ASSERT_EQ(indexed[i], walked[i]) << "round " << round << ", after step " << i;
        while (AltGetDepth() > 0)
            AltPop(1);
    }
}

} // namespace records_test
