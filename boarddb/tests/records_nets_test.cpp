/*
 * Checks how nets and attributes are stored, sorted, searched and removed, and how a change to one
 * shows up in others: a width attribute alters its net and the net's connections, and sorting nets
 * renumbers the net stored in a connection. The last test fills the attribute name table from an
 * INI file. That table and the TSN_HOME variable outlive a single test, so the test resets both
 * when it is done.
 */
#include "boarddb/attributes.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "records_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace records_test {
namespace {

std::vector<uint8_t> netRecord(int32_t id) {
    std::vector<uint8_t> r(44);
    NetGet(id, r.data());
    return r;
}

std::string nameOf(int32_t id) {
    return NameStr(NameId(get32(netRecord(id), 0)));
}

} // namespace

using RecordsNets = RecordsDb;

TEST_F(RecordsNets, CreateAndPutDeriveFromDefaultsAndFlags) {
    EXPECT_EQ(NetCreate(), 1);
    auto r = netRecord(1);
    EXPECT_EQ(get32(r, 0), 30002);
    EXPECT_EQ(get32(r, 16), 480);
    EXPECT_EQ(get16(r, 30), 0x1032);

    const struct {
        int32_t width, min, max;
        uint8_t style;
        int32_t storedWidth;
        bool noReconnect;
    } cases[] = {{50, 10, 40, 64, 40, true}, {5, 10, 40, 2, 10, false}, {70, 0, 0, 1, 70, true}};
    // Width 50 is cut to the maximum 40 and 5 is raised to the minimum 10, while limits of 0 leave
    // 70 alone. Styles 64 and 1 set the 0x10 flag, style 2 does not.
    for (auto c : cases) {
        set32(r, 16, c.min);
        set32(r, 20, c.width);
        set32(r, 24, c.max);
        r[31] = c.style;
        NetPut(1, r.data());
        const auto got = netRecord(1);
        EXPECT_EQ(get32(got, 20), c.storedWidth) << c.width;
        EXPECT_EQ((get16(got, 40) & 0x10) != 0, c.noReconnect) << int(c.style);
    }
    EXPECT_LT(get32(netRecord(1), 4), 0) << "a unique id on the first put";
    // 0 means not found, so it must not match a net even when asked for.
    EXPECT_EQ(NetFindUID(0), 0);
    EXPECT_EQ(NetFindUID(get32(netRecord(1), 4)), 1);
}

TEST_F(RecordsNets, PerLayerWidthAttributesWidenTheNetAndFlagItsConnections) {
    buildBoard();
    std::vector<uint8_t> a(52);
    a[0] = 18;
    a[1] = 11;
    // Offset 4 ties the attribute to net 1. Neither the net nor the connection is put again
    // afterwards, so the changes seen below come from AttrPut alone.
    set16(a, 4, 1);
    set16(a, 6, 3);
    set32(a, 16, 5000);
    AttrPut(a.data());
    const auto n = netRecord(1);
    EXPECT_TRUE(get16(n, 40) & 0x80);
    EXPECT_EQ(get32(n, 24), 5000);
    std::vector<uint8_t> c(20056);
    ConnGet(1, c.data());
    EXPECT_TRUE(get16(c, 30) & 0x10) << "connections take the per-layer flag of their net";
}

TEST_F(RecordsNets, SortAndRemoveUnused) {
    buildBoard(); // N1 used by connection 1, N2 unused
    for (const char* name : {"DEFAULT", "A9", "A10"}) {
        auto r = net(name);
        NetPut(NetCreate(), r.data());
    }
    // N2, A9 and A10 go. DEFAULT has no connection either but is kept, and it moves down to id 2.
    EXPECT_EQ(NetRemoveUnused(), 3);
    DbRec h;
    DbGet(&h);
    ASSERT_EQ(h.netCount, 2);
    EXPECT_EQ(nameOf(1), "N1");
    EXPECT_EQ(nameOf(2), "DEFAULT");

    for (const char* name : {"A10", "A9"}) {
        auto r = net(name);
        NetPut(NetCreate(), r.data());
    }
    EXPECT_EQ(NetSort(1), 4);
    // Digits compare as numbers, which puts A9 before A10. N1 moves from id 1 to 4, and its
    // connection and net list must follow.
    const char* order[] = {"A9", "A10", "DEFAULT", "N1"};
    for (int32_t id = 1; id <= 4; ++id)
        EXPECT_EQ(nameOf(id), order[id - 1]);
    std::vector<uint8_t> c(20056);
    ConnGet(1, c.data());
    EXPECT_EQ(get16(c, 28), 4);
    EXPECT_EQ(ConnNetFirst(4), 1);
    EXPECT_EQ(NetFind("A10"), 2);
}

using RecordsAttributes = RecordsDb;

TEST_F(RecordsAttributes, IdentityEmptyValuesAndSearchOrder) {
    std::vector<uint8_t> a(52);
    EXPECT_EQ(AttrGet(5, 10, 3, 4, a.data()), 0);
    std::vector<uint8_t> want(52);
    want[0] = 5;
    want[1] = 10;
    set16(want, 4, 3);
    set16(want, 6, 4);
    EXPECT_EQ(a, want) << "a missing attribute comes back ready to be filled in";

    a[2] = 22;
    set32(a, 16, 11);
    AttrPut(a.data());
    // Same key, major kind and numbers as before, so this put replaces the value of the existing
    // attribute instead of adding a second one.
    a[2] = 23;
    set32(a, 16, 12);
    AttrPut(a.data());
    ASSERT_EQ(AttrGet(5, 10, 3, 4, a.data()), 1);
    EXPECT_EQ(get32(a, 16), 12);
    EXPECT_EQ(a[2], 22) << "the minor kind is not part of the identity";

    std::vector<uint8_t> b(52);
    b[0] = 6;
    b[1] = 10;
    set16(b, 4, 3);
    set32(b, 8, int32_t(NameCreate("value")));
    AttrPut(b.data());
    b[0] = 7;
    AttrPut(b.data());
    set32(b, 8, 0);
    // With neither text nor number left, the put empties the attribute; a later AttrGet returns 0
    // for it.
    AttrPut(b.data()); // key 7 emptied
    EXPECT_EQ(AttrGet(7, 10, 3, 0, b.data()), 0);

    std::vector<int> keys;
    // Zeros match anything here: this search finds all attributes, and the one for key 5 below
    // finds it although its other parts are not zero.
    AttrSearch(0, 0, 0, 0);
    while (AttrNext(b.data()))
        keys.push_back(b[0]);
    EXPECT_EQ(keys, (std::vector<int>{6, 5})) << "newest first, empty ones skipped";
    AttrSearch(5, 0, 0, 0);
    EXPECT_EQ(AttrNext(b.data()), 1);
    EXPECT_EQ(AttrNext(b.data()), 0);
    // When the search runs out, the caller's record is cleared, so nothing of the last hit
    // remains.
    EXPECT_EQ(b, std::vector<uint8_t>(52));
}

} // namespace records_test

namespace records_test {
namespace {

// Points the install root at a folder whose product INI holds the given text.
void productIni(const std::string& text) {
    const std::string root = std::string(TSN_TEST_BINARY_DIR) + "/records_ini";
    std::filesystem::create_directories(root + "/Tessarine/1.1");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the table is read from it.
    std::ofstream(root + "/Tessarine/1.1/NimbPCB.ini") << text;
    setenv("TSN_HOME", root.c_str(), 1);
}

std::pair<std::string, int> entry(int32_t index, int32_t kind) {
    AttrNameEntry e;
    GetQueryAttrib(index, kind, &e);
    return {e.name, e.number};
}

} // namespace

TEST_F(RecordsAttributes, NameTableFromTheProductIni) {
    // Copied because setenv below may invalidate the pointer. TSN_HOME has to be set beforehand,
    // as a string cannot be made from a null pointer.
    const std::string home = std::getenv("TSN_HOME");
    // An earlier test may have built the table, and it would otherwise be kept.
    UCloseINITable();
    EXPECT_EQ(entry(0, 0), (std::pair<std::string, int>{"", 0})) << "nothing before the table is built";
    productIni("[SYMATTR]\nValue=3\nTolerance=\nBad=12a\nAfter=4\n"
               "[netattr]\nWidth=2000\n[PINATTR]\nPinType=7\n");
    EXPECT_EQ(UInitINITable(), 0) << "refused lines make the result 0";
    // The limit is the last valid index, not a count: Value and Tolerance are 0 and 1, and After
    // is lost behind the refused line.
    EXPECT_EQ(SchemAttribLimit(0), 1) << "a refused line ends its section";
    EXPECT_EQ(entry(1, 0), (std::pair<std::string, int>{"Tolerance", 0}));
    // The lower-case section name is not recognised, so this kind stays empty, shown as -1.
    EXPECT_EQ(SchemAttribLimit(1), -1);
    EXPECT_EQ(entry(0, 2), (std::pair<std::string, int>{"PinType", 7}));
    EXPECT_EQ(SchemAttribLimit(5), 0);
    // Index 2 is one past the last entry; once the table exists this is fatal rather than an empty
    // answer.
    EXPECT_FATAL(GetQueryAttrib(2, 0, nullptr), 33221);

    productIni("[SYMATTR]\nOther=1\n");
    EXPECT_NE(UInitINITable(), 0);
    EXPECT_EQ(entry(0, 0), (std::pair<std::string, int>{"Value", 3})) << "built once per process";
    UCloseINITable();
    EXPECT_EQ(UInitINITable(), 1);
    EXPECT_EQ(entry(0, 0), (std::pair<std::string, int>{"Other", 1}));
    // Dropping the table here keeps the test's entries from reaching later tests.
    UCloseINITable();
    setenv("TSN_HOME", home.c_str(), 1);
}

} // namespace records_test
