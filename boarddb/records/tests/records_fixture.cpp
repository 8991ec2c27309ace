#include "records_fixture.h"

#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/union_access.h"
#include "tsn_test/support.h"

#include <cstdio>
#include <filesystem>

namespace records_test {
namespace {

void reportFatal(int32_t code) {
    std::fprintf(stderr, "fatal %d\n", int(code));
    std::fflush(stderr);
}

} // namespace

std::vector<uint8_t> fetch(int32_t kind, int32_t id) {
    std::vector<uint8_t> r(UnionBufferSize);
    UnionGet(kind, id, r.data());
    r.resize(size_t(DbSizeOf(kind, r.data())));
    return r;
}

std::string recordsWorkFolder() {
    return (tsn::test::binaryDir() / "records_work").string();
}

void RecordsDb::SetUp() {
    static const bool bound = [] {
        std::filesystem::create_directories(recordsWorkFolder());
        SetWorkFolder(recordsWorkFolder().c_str());
        return DllInit(DbInterfaceVersion, nullptr, nullptr, reportFatal, "records tests") == 1;
    }();
    ASSERT_TRUE(bound);
    CreateDatabase("records.qel");
    DbInit();
}

void RecordsDb::TearDown() {
    while (FindDatabaseName("records.qel") != 0 || FindDatabaseName("second.qel") != 0)
        DeleteActiveDatabase();
}

std::vector<uint8_t> net(const char* name) {
    std::vector<uint8_t> r(NetRec::size);
    setField(r, NetRec::name, int32_t(NameCreate(name)));
    setField(r, NetRec::width, 100);
    setField(r, NetRec::style, NetStyleVertical);
    return r;
}

std::vector<uint8_t> footprint(const char* name, const std::vector<std::pair<int32_t, int32_t>>& pads,
                               int32_t thru) {
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(int32_t(pads.size()))));
    setField(r, SymRec::name, int32_t(NameCreate(name)));
    setField(r, SymRec::padCount, int32_t(pads.size()));
    for (size_t i = 0; i < pads.size(); ++i) {
        uint8_t* p = elementOf(r, SymRec::pads, int32_t(i));
        setField(p, SymPad::pinName, 30001 + int32_t(i) + 1);
        setField(p, SymPad::x, pads[i].first);
        setField(p, SymPad::y, pads[i].second);
        setField(p, SymPad::padstack, thru);
    }
    return r;
}

std::vector<uint8_t> component(const char* name, int32_t fp, int32_t x, int32_t y, int32_t rotation) {
    std::vector<uint8_t> r(CompRec::size);
    setField(r, CompRec::name, int32_t(NameCreate(name)));
    setField(r, CompRec::x, x);
    setField(r, CompRec::y, y);
    setField(r, CompRec::footprint, fp);
    setField(r, CompRec::rotation, rotation);
    return r;
}

std::vector<uint8_t> connection(int32_t netId, int32_t fromComp, int32_t fromPin, int32_t toComp,
                                int32_t toPin, const std::vector<std::pair<int32_t, int32_t>>& corners,
                                int32_t width) {
    std::vector<uint8_t> r(size_t(ConnRec::sizeFor(int32_t(corners.size()))));
    setField(r, ConnRec::fromComp, fromComp);
    setField(r, ConnRec::toComp, toComp);
    setField(r, ConnRec::fromPin, fromPin);
    setField(r, ConnRec::toPin, toPin);
    setField(r, ConnRec::net, netId);
    setField(r, ConnRec::cornerCount, int32_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = elementOf(r, ConnRec::corners, int32_t(i));
        setField(c, ConnCorner::x, corners[i].first);
        setField(c, ConnCorner::y, corners[i].second);
        if (i + 1 < corners.size()) {
            setField(c, ConnCorner::width, width);
            setField(c, ConnCorner::layer, 1);
        }
    }
    return r;
}

std::vector<uint8_t> attribute(uint8_t key, int32_t majorKind, int32_t majorId, int32_t minorId) {
    std::vector<uint8_t> a(AttrRec::size);
    setField(a, AttrRec::key, key);
    setField(a, AttrRec::majorKind, uint8_t(majorKind));
    setField(a, AttrRec::majorId, majorId);
    setField(a, AttrRec::minorId, minorId);
    return a;
}

std::vector<uint8_t> roundPadstack(const char* name, int32_t radius, int32_t layers) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r, ThruRec::name, int32_t(NameCreate(name)));
    for (int32_t lev = 1; lev <= layers; ++lev) {
        uint8_t* d = elementOf(r, ThruRec::pads, lev);
        setBox(d, ThruPad::extents, {radius, radius, radius, radius});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    return r;
}

std::vector<uint8_t> rectangleObstacle(uint8_t kind, DbBox box, int16_t owner) {
    std::vector<uint8_t> r(ObsRec::bufferSize);
    DbDefault(DbKind::Obs, r.data(), 1);
    setField(r, ObsRec::obsKind, kind);
    setField(r, ObsRec::owner, owner);
    setField(r, ObsRec::width, 10);
    setField(r, ObsRec::layer, uint8_t(1));
    const int32_t xs[5] = {box.left, box.left, box.right, box.right, box.left};
    const int32_t ys[5] = {box.bottom, box.top, box.top, box.bottom, box.bottom};
    for (int32_t k = 0; k < 5; ++k) {
        setField(elementOf(r, ObsRec::corners, k), ObsCorner::x, xs[k]);
        setField(elementOf(r, ObsRec::corners, k), ObsCorner::y, ys[k]);
    }
    setField(r, ObsRec::cornerCount, int16_t(5));
    return r;
}

int32_t addRectangleObstacle(uint8_t kind, DbBox box, int16_t owner) {
    auto r = rectangleObstacle(kind, box, owner);
    const int32_t id = ObsCreate();
    ObsPut(id, r.data());
    return id;
}

void buildBoard() {
    const int32_t thru = ThruCreate();
    auto ps = roundPadstack("P60", 30, 26);
    ThruPut(thru, ps.data());
    auto fp = footprint("R0805", {{-500, 0}, {500, 0}}, thru);
    SymPut(SymCreate(), fp.data());
    for (auto [name, x] : {std::pair{"U1", 0}, std::pair{"U2", 5000}}) {
        auto c = component(name, 1, x, 0);
        CompPut(CompCreate(), c.data());
    }
    for (const char* name : {"N1", "N2"}) {
        auto n = net(name);
        NetPut(NetCreate(), n.data());
    }
    auto c = connection(1, 1, 2, 2, 1, {{500, 0}, {2500, 1000}, {4500, 0}});
    ConnPut(ConnCreate(), c.data());
}

} // namespace records_test
