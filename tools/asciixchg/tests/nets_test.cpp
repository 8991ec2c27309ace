/*
 * Checks how *NET and the older *SEG directive turn into Net and Conn records. The tests put
 * kParts before their own text, so that the pins have components to refer to. A net is numbered by
 * its first appearance and a connection stores that number with the component's number. *NET pins
 * are identified by a name written before the connection, *SEG pins by a number inside it. Widths
 * are given in user units and stored times 60.
 */
#include "netlist_fixture.h"
#include "netlist_records.h"

namespace asciixchg::test {
namespace {

using boarddb::DbRecordKind;

// U1, U2 and U3 get the component numbers 1, 2 and 3 in this order, which the fromComp checks rely
// on. The line break lets the next directive start on its own line.
const std::string kParts = "*COMP U1 7400 U2 7400 U3 7400\n";

using NetsTest = NetlistTest;

TEST_F(NetsTest, WidthsAreUserUnitsAndNeverNarrowerThanTheWidth) {
    const Conversion c =
        convertBody(kParts + "*NET \"GND\" W: 12 MIN: 20 MAX: 30 WT: 7 GROUP: 3 RECONRULE: ECL");
    EXPECT_EQ(c.job.result, 1);
    const std::vector<NamedRecord> nets = c.of(DbRecordKind::Net);
    ASSERT_EQ(nets.size(), 1u);
    EXPECT_EQ(nets[0].names, std::vector<std::string>{"GND"});
    EXPECT_EQ(field32(nets[0], NetRec::width.offset), 720);
    EXPECT_EQ(field32(nets[0], NetRec::minWidth.offset), 720); // MIN above the width is not taken
    EXPECT_EQ(field32(nets[0], NetRec::maxWidth.offset), 1800);
    EXPECT_EQ(field8(nets[0], NetRec::weight.offset), 7);
    EXPECT_EQ(field8(nets[0], NetRec::group.offset), 3);
    EXPECT_EQ(field8(nets[0], NetRec::style.offset), 64);
    // No NETLEV: is given, so every bit of the layer mask is set.
    EXPECT_EQ(field32(nets[0], NetRec::layerMask.offset), -1);
}

TEST_F(NetsTest, FlagsAndLayers) {
    struct Case {
        std::string options;
        int32_t flags;
        int32_t layer;
        int errors;
    };
    // ROUTE takes back an earlier NOROUTE. TOP is bit 1, and "TOP,BOT" joins two bits to 3. One
    // unknown layer spoils the whole list: TOP is not kept, and the mask stays at -1.
    const Case cases[] = {
        {"NOROUTE ROUTE", 0, -1, 0}, {"NORIPUP NETTESTPT", 0x4004, -1, 0}, {"NETLEV: TOP", 0, 1, 0},
        {"NETLEV: 3", 0, 3, 0},      {"NETLEV: \"TOP,BOT\"", 0, 3, 0},     {"NETLEV: \"TOP,XYZ\"", 0, -1, 2},
    };
    for (const Case& k : cases) {
        const Conversion c = convertBody(kParts + "*NET \"N\" W: 10 " + k.options + " U1.1");
        // The net must be written even when its layer list is wrong, so the first record is
        // fetched in the error case too.
        const NamedRecord n = c.of(DbRecordKind::Net).at(0);
        EXPECT_EQ(field16(n, NetRec::flags.offset), k.flags) << k.options;
        EXPECT_EQ(field32(n, NetRec::layerMask.offset), k.layer) << k.options;
        EXPECT_EQ(c.job.errorCount, k.errors) << k.options;
    }
}

TEST_F(NetsTest, PinsBecomeConnectionsNamedByTheirPin) {
    const Conversion c =
        convertBody(kParts + "*NET \"N1\" W: 10 U1.5 U[1-3].2 L: 2 [10, 20] LOCKED U2.\"A1\" X9.1 U3.B");
    EXPECT_EQ(c.job.result, 0); // X9 is undefined
    EXPECT_TRUE(c.reportedError("Undefined reference designator X9"));
    const std::vector<NamedRecord> conns = c.of(DbRecordKind::Conn);
    std::vector<std::pair<int32_t, std::string>> pins;
    for (const NamedRecord& r : conns) {
        ASSERT_EQ(r.names.size(), 1u);
        // The pin field holds a marker instead of a number, and the pin itself is the one name
        // before the record. This holds even for a pin written as 5.
        EXPECT_EQ(field16(r, ConnRec::fromPin.offset), rec::ConnPinByName);
        EXPECT_EQ(field16(r, ConnRec::net.offset), 1);
        EXPECT_EQ(field16(r, ConnRec::cornerCount.offset), 0);
        EXPECT_EQ(r.payload.size(), ConnRec::headerSize);
        pins.emplace_back(field16(r, ConnRec::fromComp.offset), r.names[0]);
    }
    // The order is that of the text, with nothing in place of X9.1.
    EXPECT_EQ(pins, (std::vector<std::pair<int32_t, std::string>>{
                        {1, "5"}, {1, "2"}, {2, "2"}, {3, "2"}, {2, "A1"}, {3, "B"}}));
}

TEST_F(NetsTest, ANetNamedAgainJoinsItsPinsToTheFirst) {
    const Conversion c =
        convertBody(kParts + "*NET \"VCC\" W: 10 U1.14\n*NET \"OTHER\" U2.1\n*NET \"VCC\" U3.14");
    const std::vector<NamedRecord> nets = c.of(DbRecordKind::Net);
    ASSERT_EQ(nets.size(), 2u);
    const std::vector<NamedRecord> conns = c.of(DbRecordKind::Conn);
    ASSERT_EQ(conns.size(), 3u);
    EXPECT_EQ(field16(conns[2], ConnRec::net.offset), 1);
    EXPECT_EQ(field16(conns[2], ConnRec::fromComp.offset), 3);
}

TEST_F(NetsTest, OlderSegmentFormWithNumberedPins) {
    const Conversion c =
        convertBody(kParts + "*NET \"A\" U1.1\n*SEG \"B\" W: 10 NOROUTE U1.1 U2.1 P: U3.\"x\"");
    const std::vector<NamedRecord> nets = c.of(DbRecordKind::Net);
    ASSERT_EQ(nets.size(), 2u);
    EXPECT_EQ(nets[1].names, std::vector<std::string>{"B"});
    EXPECT_EQ(field32(nets[1], NetRec::width.offset), 600);
    const std::vector<NamedRecord> conns = c.of(DbRecordKind::Conn);
    ASSERT_EQ(conns.size(), 4u);
    for (size_t i = 1; i < conns.size(); ++i) {
        EXPECT_TRUE(conns[i].names.empty());
        // The numbered form stores the pin directly, hence no Name record.
        EXPECT_EQ(field16(conns[i], ConnRec::fromPin.offset), 1); // U3's string pin keeps the previous number
        EXPECT_EQ(field16(conns[i], ConnRec::net.offset), 2);
    }
    EXPECT_TRUE(c.reportedError("Pin number expected in *SEG, found x"));
}

TEST_F(NetsTest, ErrorsSkipOnlyTheirItem) {
    struct Case {
        std::string body;
        std::string error;
        size_t conns;
    };
    // An error normally costs only its own item, and the next pin still gives a connection. The
    // two cases with 0 are *SEG lines without a quoted name or without W:, where the directive is
    // given up. 35791394 * 60 = 2147483640 still fits 32 bits, so it passes the number check and
    // is caught by the workspace limit instead, while 99999999999 is already too large as a
    // number.
    const Case cases[] = {
        {"*NET \"N\" W: -5 U1.1", "Negative net width -5", 1},
        {"*NET \"N\" W: U1.1", "Missing net width", 1},
        {"*NET \"N\" MIN: -1 U1.1", "Negative minimum net width -1", 1},
        {"*NET \"N\" U1 2 U2.1", "Missing . between a reference designator", 1},
        {"*NET \"N\" U1., U2.1", "Unexpected , in the pin list", 1},
        {"*NET \"N\" W: 99999999999 U1.1", "Number out of range", 1},
        {"*SEG N W: 10 U1.1", "Unexpected token N", 0},
        {"*SEG \"N\" U1.1", "*SEG needs W:", 0},
        {"*NET \"N\" W: 35791394 U1.1", "Width 2147483640 is wider than the workspace", 1},
        {"*NET \"N\" W: 10 MAX: 35791394 U1.1", "Width 2147483640 is wider than the workspace", 1},
        {"*SEG \"N\" W: 35791394 U1.1", "Width 2147483640 is wider than the workspace", 1},
    };
    for (const Case& k : cases) {
        const Conversion c = convertBody(kParts + k.body);
        EXPECT_EQ(c.job.result, 0) << k.body;
        EXPECT_TRUE(c.reportedError(k.error)) << k.body;
        // The count shows where reading resumed: after "W: U1.1" the token U1 must not be
        // swallowed as the missing width.
        EXPECT_EQ(c.of(DbRecordKind::Conn).size(), k.conns) << k.body;
    }
}

} // namespace
} // namespace asciixchg::test
