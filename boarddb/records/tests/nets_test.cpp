/*
 * Stores net and attribute records in a board database and reads them back to check what the put
 * calls derive, clamp and pass on to other records. The net tests edit a record buffer, store it
 * with NetPut and compare a fresh copy. The attribute tests look records up by key and owner, then
 * walk them with AttrSearch and AttrNext. The last test builds a name table from INI text it
 * writes itself, and must close that table before new text is read.
 */
#include "boarddb/attributes.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "records_fixture.h"
#include "tsn_test/support.h"

#include <cstdlib>
#include <filesystem>

namespace records_test {
namespace {

std::vector<uint8_t> netRecord(int32_t id) {
    return fetch(DbKind::Net, id);
}

std::string netNameOf(int32_t id) {
    return NameStr(NameId(getField(netRecord(id), NetRec::name)));
}

} // namespace

using RecordsNets = RecordsDb;

TEST_F(RecordsNets, CreateAndPutDeriveFromDefaultsAndFlags) {
    EXPECT_EQ(NetCreate(), 1);
    auto r = netRecord(1);
    EXPECT_EQ(getField(r, NetRec::name), 30002);
    EXPECT_EQ(getField(r, NetRec::minWidth), 480);
    EXPECT_EQ(getField(r, NetRec::weight), 50);
    EXPECT_EQ(getField(r, NetRec::style), 16);

    const struct {
        int32_t width, min, max;
        uint8_t style;
        int32_t storedWidth;
        bool noReconnect;
    } cases[] = {{50, 10, 40, NetStyleEclTree, 40, true},
                 {5, 10, 40, NetStyleVertical, 10, false},
                 {70, 0, 0, NetStyleNone, 70, true}};
    // A width of 50 is cut to the maximum 40, and 5 is raised to the minimum 10. A maximum of 0
    // sets no upper limit, so 70 stays 70. All three puts go to net 1, so the second case also
    // shows the no-reconnect flag going off again.
    for (auto c : cases) {
        setField(r, NetRec::minWidth, c.min);
        setField(r, NetRec::width, c.width);
        setField(r, NetRec::maxWidth, c.max);
        setField(r, NetRec::style, c.style);
        NetPut(1, r.data());
        const auto got = netRecord(1);
        EXPECT_EQ(getField(got, NetRec::width), c.storedWidth) << c.width;
        EXPECT_EQ((getField(got, NetRec::flags) & NetFlagNoReconnect) != 0, c.noReconnect) << int(c.style);
    }
    EXPECT_LT(getField(netRecord(1), NetRec::uid), 0) << "a unique id on the first put";
    EXPECT_EQ(NetFindUID(0), 0);
    EXPECT_EQ(NetFindUID(getField(netRecord(1), NetRec::uid)), 1);
}

TEST_F(RecordsNets, PerLayerWidthAttributesWidenTheNetAndFlagItsConnections) {
    buildBoard();
    auto a = attribute(AttrKeyNetLayerWidth, DbKind::Net, 1, 3);
    setField(a, AttrRec::number, 5000);
    // Only the attribute is put. The net and connection 1 are read afterwards without a put of
    // their own, so AttrPut itself has to carry the change to both.
    AttrPut(a.data());
    const auto n = netRecord(1);
    EXPECT_TRUE(getField(n, NetRec::flags) & NetFlagLayerWidths);
    EXPECT_EQ(getField(n, NetRec::maxWidth), 5000);
    std::vector<uint8_t> c(ConnRec::bufferSize);
    ConnGet(1, c.data());
    EXPECT_TRUE(getField(c, ConnRec::flags) & ConnFlagNetAttribute)
        << "connections take the per-layer flag of their net";
}

TEST_F(RecordsNets, SortAndRemoveUnused) {
    buildBoard(); // N1 used by connection 1, N2 unused
    for (const char* name : {"DEFAULT", "A9", "A10"}) {
        auto r = net(name);
        NetPut(NetCreate(), r.data());
    }
    // The nets are now N1, N2, DEFAULT, A9 and A10. N2, A9 and A10 go because no connection uses
    // them; DEFAULT is just as unused but stays, moving from id 3 to 2.
    EXPECT_EQ(NetRemoveUnused(), 3);
    DbRec h;
    DbGet(&h);
    ASSERT_EQ(h.netCount, 2);
    EXPECT_EQ(netNameOf(1), "N1");
    EXPECT_EQ(netNameOf(2), "DEFAULT");

    for (const char* name : {"A10", "A9"}) {
        auto r = net(name);
        NetPut(NetCreate(), r.data());
    }
    // Digits in names compare as numbers, so A9 comes before A10, where a plain character compare
    // would put A10 first. N1 moves from id 1 to 4, and both connection 1 and the per-net
    // connection list must follow it.
    EXPECT_EQ(NetSort(1), 4);
    const char* order[] = {"A9", "A10", "DEFAULT", "N1"};
    for (int32_t id = 1; id <= 4; ++id)
        EXPECT_EQ(netNameOf(id), order[id - 1]);
    std::vector<uint8_t> c(ConnRec::bufferSize);
    ConnGet(1, c.data());
    EXPECT_EQ(getField(c, ConnRec::net), 4);
    EXPECT_EQ(ConnNetFirst(4), 1);
    EXPECT_EQ(NetFind("A10"), 2);
}

using RecordsAttributes = RecordsDb;

TEST_F(RecordsAttributes, IdentityEmptyValuesAndSearchOrder) {
    std::vector<uint8_t> a(AttrRec::size);
    EXPECT_EQ(AttrGet(5, DbKind::Comp, 3, 4, a.data()), 0);
    EXPECT_EQ(a, attribute(5, DbKind::Comp, 3, 4)) << "a missing attribute comes back ready to be filled in";

    setField(a, AttrRec::minorKind, 22);
    setField(a, AttrRec::number, 11);
    AttrPut(a.data());
    // This put finds the record stored above despite the new minor kind: the number becomes 12,
    // while the minor kind keeps its first value.
    setField(a, AttrRec::minorKind, 23);
    setField(a, AttrRec::number, 12);
    AttrPut(a.data());
    ASSERT_EQ(AttrGet(5, DbKind::Comp, 3, 4, a.data()), 1);
    EXPECT_EQ(getField(a, AttrRec::number), 12);
    EXPECT_EQ(getField(a, AttrRec::minorKind), 22) << "the minor kind is not part of the identity";

    auto b = attribute(6, DbKind::Comp, 3);
    setField(b, AttrRec::text, int32_t(NameCreate("value")));
    AttrPut(b.data());
    setField(b, AttrRec::key, 7);
    AttrPut(b.data());
    setField(b, AttrRec::text, 0);
    AttrPut(b.data()); // key 7 emptied
    EXPECT_EQ(AttrGet(7, DbKind::Comp, 3, 0, b.data()), 0);

    std::vector<int> keys;
    // Zero arguments leave the search open, so keys 5 and 6 both turn up.
    AttrSearch(0, 0, 0, 0);
    while (AttrNext(b.data()))
        keys.push_back(getField(b, AttrRec::key));
    EXPECT_EQ(keys, (std::vector<int>{6, 5})) << "newest first, empty ones skipped";
    AttrSearch(5, 0, 0, 0);
    EXPECT_EQ(AttrNext(b.data()), 1);
    EXPECT_EQ(AttrNext(b.data()), 0);
    // When no match is left AttrNext clears the caller's buffer, so the last record has to be used
    // before that call.
    EXPECT_EQ(b, std::vector<uint8_t>(AttrRec::size));
}

} // namespace records_test

namespace records_test {
namespace {

// Points the install root at a folder whose product INI holds the given text.
void productIni(const std::string& text) {
    const std::filesystem::path root = tsn::test::binaryDir() / "records_ini";
    tsn::test::writeFile(root / "Tessarine" / "1.1" / "NimbPCB.ini", text);
    setenv("TSN_HOME", root.c_str(), 1);
    // The file stands as the user's own settings (the shipped file and the user's copy in one).
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
}

std::pair<std::string, int> entry(int32_t index, int32_t kind) {
    AttrNameEntry e;
    GetQueryAttrib(index, kind, &e);
    return {e.name, e.number};
}

} // namespace

TEST_F(RecordsAttributes, NameTableFromTheProductIni) {
    const std::string home = tsn::test::installRoot().string();
    const tsn::test::ScopedEnv config("XDG_CONFIG_HOME",
                                      std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "");
    UCloseINITable();
    EXPECT_EQ(entry(0, 0), (std::pair<std::string, int>{"", 0})) << "nothing before the table is built";
    productIni("[SYMATTR]\nValue=3\nTolerance=\nBad=12a\nAfter=4\n"
               "[netattr]\nWidth=2000\n[PINATTR]\nPinType=7\n");
    EXPECT_EQ(UInitINITable(), 0) << "refused lines make the result 0";
    // Value gets index 0 and Tolerance index 1 with number 0; 12a is refused, so After is never
    // read. The limit is the highest index, not a count, which is why a kind without entries gives
    // -1.
    EXPECT_EQ(SchemAttribLimit(0), 1) << "a refused line ends its section";
    EXPECT_EQ(entry(1, 0), (std::pair<std::string, int>{"Tolerance", 0}));
    EXPECT_EQ(SchemAttribLimit(1), -1);
    EXPECT_EQ(entry(0, 2), (std::pair<std::string, int>{"PinType", 7}));
    EXPECT_EQ(SchemAttribLimit(5), 0);
    EXPECT_FATAL(GetQueryAttrib(2, 0, nullptr), 33221);

    productIni("[SYMATTR]\nOther=1\n");
    EXPECT_NE(UInitINITable(), 0);
    EXPECT_EQ(entry(0, 0), (std::pair<std::string, int>{"Value", 3})) << "built once per process";
    UCloseINITable();
    EXPECT_EQ(UInitINITable(), 1);
    EXPECT_EQ(entry(0, 0), (std::pair<std::string, int>{"Other", 1}));
    UCloseINITable();
    // productIni overwrote TSN_HOME, so the saved root goes back for later tests in this process.
    setenv("TSN_HOME", home.c_str(), 1);
}

} // namespace records_test
