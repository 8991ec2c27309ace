/*
 * Gives each record test a new database and the tools to build raw records for it. The library is
 * bound once per process, and databases are created and deleted around every test. The builders
 * return byte vectors with fields at fixed offsets; apart from entering names they store nothing,
 * so a test can alter a record before putting it. buildBoard combines them into the board that
 * many tests start from.
 */
#include "records_fixture.h"

#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "frame/byte_io.h"

#include <cstdio>
#include <filesystem>

namespace records_test {
namespace {

// Handed to DllInit as a callback, it turns a fatal code into text on stderr and flushes it at
// once.
void reportFatal(int32_t code) {
    std::fprintf(stderr, "fatal %d\n", int(code));
    std::fflush(stderr);
}

} // namespace

void RecordsDb::SetUp() {
    // The static initialiser runs for the first test only. If binding fails, the false result is
    // kept and every later SetUp stops at the assertion as well.
    static const bool bound = [] {
        const std::string work = std::string(TSN_TEST_BINARY_DIR) + "/records_work";
        std::filesystem::create_directories(work);
        SetWorkFolder(work.c_str());
        return DllInit(DbInterfaceVersion, nullptr, nullptr, reportFatal, "records tests") == 1;
    }();
    ASSERT_TRUE(bound);
    CreateDatabase("records.qel");
    DbInit();
}

void RecordsDb::TearDown() {
    // Deletes whichever database is active until neither name is found, so a test may leave a
    // second one open under the name second.qel.
    while (FindDatabaseName("records.qel") != 0 || FindDatabaseName("second.qel") != 0)
        DeleteActiveDatabase();
}

int32_t get32(const std::vector<uint8_t>& r, size_t off) {
    return boarddb::getI32(r.data() + off);
}
int16_t get16(const std::vector<uint8_t>& r, size_t off) {
    return boarddb::getI16(r.data() + off);
}
void set32(std::vector<uint8_t>& r, size_t off, int32_t v) {
    boarddb::putI32(r.data() + off, v);
}
// Only the low 16 bits are kept, so 0x8001 can be passed as is and get16 reads it back as -32767.
void set16(std::vector<uint8_t>& r, size_t off, int32_t v) {
    boarddb::putU16(r.data() + off, uint16_t(v));
}

std::vector<uint8_t> net(const char* name) {
    std::vector<uint8_t> r(44);
    set32(r, 0, int32_t(NameCreate(name)));
    set32(r, 20, 100);
    r[31] = 2;
    return r;
}

std::vector<uint8_t> footprint(const char* name, const std::vector<std::pair<int32_t, int32_t>>& pads,
                               int32_t thru) {
    std::vector<uint8_t> r(52 + 20 * pads.size());
    set32(r, 0, int32_t(NameCreate(name)));
    set16(r, 8, int32_t(pads.size()));
    for (size_t i = 0; i < pads.size(); ++i) {
        const size_t p = 52 + 20 * i;
        // Pad n gets the name value 30001 + n, so the first pad has 30002.
        set32(r, p, 30001 + int32_t(i) + 1);
        set32(r, p + 4, pads[i].first);
        set32(r, p + 8, pads[i].second);
        set16(r, p + 12, thru);
    }
    return r;
}

std::vector<uint8_t> component(const char* name, int32_t fp, int32_t x, int32_t y, int32_t rotation) {
    std::vector<uint8_t> r(60);
    set32(r, 0, int32_t(NameCreate(name)));
    set32(r, 24, x);
    set32(r, 28, y);
    set16(r, 38, fp);
    set16(r, 44, rotation);
    return r;
}

std::vector<uint8_t> connection(int32_t netId, int32_t fromComp, int32_t fromPin, int32_t toComp,
                                int32_t toPin, const std::vector<std::pair<int32_t, int32_t>>& corners,
                                int32_t width) {
    std::vector<uint8_t> r(36 + 20 * corners.size());
    set16(r, 20, fromComp);
    set16(r, 22, toComp);
    set16(r, 24, fromPin);
    set16(r, 26, toPin);
    set16(r, 28, netId);
    set16(r, 34, int32_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        const size_t c = 36 + 20 * i;
        set32(r, c, corners[i].first);
        set32(r, c + 4, corners[i].second);
        // Width and byte 13 belong to the segment that starts at a corner. The last corner starts
        // none and keeps zeros: three corners give two segments.
        if (i + 1 < corners.size()) {
            set32(r, c + 8, width);
            r[c + 13] = 1;
        }
    }
    return r;
}

std::vector<uint8_t> roundPadstack(const char* name, int32_t radius, int32_t layers) {
    std::vector<uint8_t> r(756);
    set32(r, 0, int32_t(NameCreate(name)));
    // Levels count from 1 and take 24 bytes each, the first at 12 + 24 = 36. The 756 bytes end
    // after level 30, so layers must not be larger than that.
    for (int32_t lev = 1; lev <= layers; ++lev) {
        const size_t d = 12 + 24 * size_t(lev);
        for (int i = 0; i < 4; ++i)
            set32(r, d + 4 * size_t(i), radius);
        r[d + 20] = 1;
    }
    return r;
}

// The order matters because each record refers to earlier ones: footprint to padstack, component
// to footprint, connection to components and net. The literal ids 1 and 2 hold only in a database
// where none of these kinds has been created yet.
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
    // The ends match the pads: U1 pin 2 lies at 0 + 500 and U2 pin 1 at 5000 - 500.
    auto c = connection(1, 1, 2, 2, 1, {{500, 0}, {2500, 1000}, {4500, 0}});
    ConnPut(ConnCreate(), c.data());
}

} // namespace records_test
