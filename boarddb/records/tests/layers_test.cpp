// The layer table: creating and finding layers, deleting a layer of a four-layer design with
// every reference that moves, and the repair of jumper segments.
#include "boarddb/attributes.h"
#include "boarddb/colour_rules.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/error_markers.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/reports.h"
#include "boarddb/strategies.h"
#include "boarddb/texts.h"
#include "records_fixture.h"
#include "tsn_test/support.h"

#include <filesystem>
#include <string>

namespace records_test {
namespace {

// A second database whose design has the given number of layers, made active.
void designWithLayers(int32_t layers) {
    CreateDatabase("second.qel");
    DbRec h;
    DbGet(&h);
    h.layerCount = int16_t(layers);
    DbPut(&h);
    DbInit();
}

void nameLayer(int32_t lev, const char* name, const char* nick, uint8_t mirror = 0, int16_t flags = 1) {
    std::vector<uint8_t> r(LevRec::size);
    LevGet(lev, r.data());
    setField(r, LevRec::name, int32_t(NameCreate(name)));
    setField(r, LevRec::nickname, int32_t(NameCreate(nick)));
    setField(r, LevRec::mirror, mirror);
    setField(r, LevRec::flags, flags);
    LevPut(lev, r.data());
}

std::vector<uint8_t> layerRecord(int32_t lev) {
    std::vector<uint8_t> r(LevRec::size);
    LevGet(lev, r.data());
    return r;
}

// Two components on a two-pad footprint and one net, for connections to run between.
void twoParts(int32_t layers) {
    const int32_t thru = ThruCreate();
    auto ps = roundPadstack("PAD", 10, layers);
    for (int32_t lev = 1; lev <= layers; ++lev)
        setBox(elementOf(ps, ThruRec::pads, lev), ThruPad::extents, {10 * lev, 10 * lev, 10 * lev, 10 * lev});
    ThruPut(thru, ps.data());
    auto fp = footprint("FP", {{0, 0}, {100, 0}}, thru);
    SymPut(SymCreate(), fp.data());
    for (const char* n : {"U1", "U2"}) {
        auto c = component(n, 1, n[1] == '1' ? 0 : 700, 0);
        CompPut(CompCreate(), c.data());
    }
    auto n = net("N1");
    NetPut(NetCreate(), n.data());
}

// A connection of the corners with segment i on layers[i].
int32_t addConnection(const std::vector<std::pair<int32_t, int32_t>>& corners,
                      const std::vector<uint8_t>& layers) {
    auto r = connection(1, 1, 1, 2, 2, corners);
    for (size_t i = 0; i < layers.size(); ++i)
        setField(elementOf(r, ConnRec::corners, int32_t(i)), ConnCorner::layer, layers[i]);
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    return id;
}

std::vector<uint8_t> segmentLayers(int32_t conn) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conn, r.data());
    std::vector<uint8_t> layers;
    for (int32_t i = 0; i + 1 < getField(r, ConnRec::cornerCount); ++i)
        layers.push_back(getField(elementOf(r, ConnRec::corners, i), ConnCorner::layer));
    return layers;
}

void addColourRule(uint8_t layer, uint32_t value) {
    std::vector<uint8_t> r(ColorRec::size);
    setField(r, ColorRec::objectClass, ColorClassLayerDefault);
    setField(r, ColorRec::layer, layer);
    setField(r, ColorRec::value, value);
    DbColorPut(DbColorCreate(), r.data());
}

} // namespace

using Layers = RecordsDb;

// A new database starts with the default layer table: names, nicknames, library names and the
// mirror layers of the two sides.
TEST_F(Layers, ANewDatabaseHasTheDefaultLayers) {
    const struct {
        int32_t lev;
        const char* name;
        const char* nickname;
        const char* library;
        int32_t mirror;
    } cases[] = {{0, "GLOBAL", "0", "0", 0},         {1, "TOP", "TOP", "TOP", 2},
                 {2, "BOTTOM", "BOT", "BOT", 1},     {3, "GND", "GND", "PLANE", 0},
                 {4, "POWER", "PWR", "PLANE", 0},    {5, "INNER1", "IN1", "INNER", 0},
                 {14, "INNER10", "I10", "INNER", 0}, {16, "INNER12", "I12", "INNER", 0},
                 {17, "SMTOP", "SMT", "SMTOP", 18},  {18, "SMBOT", "SMB", "SMBOT", 17},
                 {22, "SSBOT", "SSB", "SSBOT", 21},  {24, "ASYBOT", "ASB", "ASYBOT", 23},
                 {26, "DRILL", "DRL", "DRILL", 0},   {27, "27", "27", "27", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.lev));
        uint8_t r[LevRec::size];
        LevGet(c.lev, r);
        EXPECT_STREQ(NameStr(NameId(getField(r, LevRec::name))), c.name);
        EXPECT_STREQ(NameStr(NameId(getField(r, LevRec::nickname))), c.nickname);
        EXPECT_STREQ(NameStr(NameId(getField(r, LevRec::libraryName))), c.library);
        EXPECT_EQ(getField(r, LevRec::mirror), c.mirror);
    }
    EXPECT_EQ(LevFind("TOP"), 1);
    EXPECT_EQ(LevNickFind("BOT"), 2);
    EXPECT_EQ(LevLibFind("PLANE"), 3);
}

TEST_F(Layers, CreatingAndFindingLayers) {
    designWithLayers(29);
    EXPECT_EQ(LevCreate(), 30);
    EXPECT_EQ(LevCreate(), 0); // 30 is the most
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.layerCount, 30);

    nameLayer(1, "Top", "TOP");
    nameLayer(2, "Inner", "IN1");
    nameLayer(3, "IN1", "BOT"); // named like layer 2's nickname
    EXPECT_EQ(LevFind("Top"), 1);
    EXPECT_EQ(LevFind("TOP"), 1); // by nickname when no layer has the name
    EXPECT_EQ(LevFind("IN1"), 3); // the name wins
    EXPECT_EQ(LevNickFind("IN1"), 2);
    EXPECT_EQ(LevFind("top"), 0); // exact names only
    EXPECT_EQ(LevFind("never named"), 0);
    EXPECT_EQ(LevLibFind("28"), 28); // layers beyond the default table are named by their numbers
    nameLayer(4, "Plane", "PWR", 0, LevFlagPlane);
    EXPECT_EQ(LevIsRoutable(4), 0);
    EXPECT_EQ(LevIsRoutable(1), 1);
    EXPECT_EQ(LevEtchLevs(), 3);
}

TEST_F(Layers, DeletingALayerMovesEveryReferenceAboveIt) {
    designWithLayers(4);
    nameLayer(1, "L1", "TOP", 4);
    nameLayer(2, "L2", "IN1");
    nameLayer(3, "L3", "IN2", 2);
    nameLayer(4, "L4", "BOT", 1);
    twoParts(4);
    addColourRule(2, 0x222222);
    addColourRule(3, 0x333333);
    addColourRule(4, 0x444444);
    std::vector<uint8_t> report(ReportRec::size);
    DbReportGet(DbReportCreate(), report.data());
    setField(report, ReportRec::colourCount, 2);
    setField(elementOf(report, ReportRec::colours, 0), ColorRec::layer, 3);
    setField(elementOf(report, ReportRec::colours, 1), ColorRec::layer, 4);
    DbReportPut(1, report.data());
    std::vector<uint8_t> sf(SfRec::size);
    SfGet(sf.data());
    setField(sf, fieldAt<uint8_t>(SfRec::layerDirections, 3), 33);
    setField(sf, fieldAt<uint8_t>(SfRec::layerDirections, 4), 44);
    SfPut(sf.data());
    const int32_t conn = addConnection({{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}}, {1, 2, 2, 3});
    for (uint8_t lev : {2, 4}) { // obstacles and markers on layers 2 and 4
        std::vector<uint8_t> o(ObsRec::bufferSize);
        DbDefault(DbKind::Obs, o.data(), 1);
        setField(o, ObsRec::layer, lev);
        setField(o, ObsRec::cornerCount, 1);
        ObsPut(ObsCreate(), o.data());
        std::vector<uint8_t> e(ErrorRec::size);
        setField(e, ErrorRec::errorType, 2);
        setField(e, ErrorRec::layer, lev);
        DbErrorPut(DbErrorCreate(), e.data());
    }
    for (uint8_t lev : {2, 3}) { // texts on layers 2 and 3
        std::vector<uint8_t> t(TextRec::size);
        DbDefault(DbKind::Text, t.data(), 1);
        setField(t, TextRec::layer, lev);
        TextPut(TextCreate(), t.data());
    }

    ASSERT_EQ(LevDelete(2), 1);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.layerCount, 3);
    // Layer records and their mirrors.
    EXPECT_STREQ(NameStr(NameId(getField(layerRecord(2), LevRec::name))), "L3");
    EXPECT_STREQ(NameStr(NameId(getField(layerRecord(3), LevRec::name))), "L4");
    EXPECT_EQ(getField(layerRecord(1), LevRec::mirror), 3);
    EXPECT_EQ(getField(layerRecord(2), LevRec::mirror), 0); // its mirror layer went
    EXPECT_EQ(getField(layerRecord(3), LevRec::mirror), 1);
    // Padstack pads.
    std::vector<uint8_t> pad(ThruPad::size);
    const int32_t thru = ThruFind("PAD");
    ThruGetLev(thru, 2, pad.data());
    EXPECT_EQ(getField(pad, ThruPad::extent(0)), 30);
    ThruGetLev(thru, 3, pad.data());
    EXPECT_EQ(getField(pad, ThruPad::extent(0)), 40);
    // Colour rules: the one on layer 2 went, the others moved down.
    ASSERT_EQ(h.colourCount, 2);
    for (int32_t id = 1; id <= 2; ++id) {
        std::vector<uint8_t> r(ColorRec::size);
        DbColorGet(id, r.data());
        EXPECT_EQ(getField(r, ColorRec::value) >> 20, uint32_t(getField(r, ColorRec::layer) + 1)) << id;
    }
    // Report items and strategy values.
    DbReportGet(1, report.data());
    EXPECT_EQ(getField(elementOf(report, ReportRec::colours, 0), ColorRec::layer), 2);
    EXPECT_EQ(getField(elementOf(report, ReportRec::colours, 1), ColorRec::layer), 3);
    SfGet(sf.data());
    EXPECT_EQ(getField(sf, fieldAt<uint8_t>(SfRec::layerDirections, 2)), 33);
    EXPECT_EQ(getField(sf, fieldAt<uint8_t>(SfRec::layerDirections, 3)), 44);
    // The run on layer 2 became one unrouted segment; layer 3 is layer 2 now.
    EXPECT_EQ(segmentLayers(conn), (std::vector<uint8_t>{1, 0, 2}));
    // Obstacles, texts and markers on layer 2 went; those above moved down.
    ASSERT_EQ(h.obsCount, 1);
    std::vector<uint8_t> o(ObsRec::bufferSize);
    ObsGet(1, o.data());
    EXPECT_EQ(getField(o, ObsRec::layer), 3);
    ASSERT_EQ(h.textCount, 1);
    std::vector<uint8_t> t(TextRec::size);
    TextGet(1, t.data());
    EXPECT_EQ(getField(t, TextRec::layer), 2);
    ASSERT_EQ(h.errorCount, 1);
    std::vector<uint8_t> e(ErrorRec::size);
    DbErrorGet(1, e.data());
    EXPECT_EQ(getField(e, ErrorRec::layer), 3);

    // Two layers are the fewest: deleting then is refused and changes nothing.
    ASSERT_EQ(LevDelete(3), 1);
    EXPECT_EQ(LevDelete(1), 0);
    DbGet(&h);
    EXPECT_EQ(h.layerCount, 2);
    EXPECT_EQ(segmentLayers(conn), (std::vector<uint8_t>{1, 0, 2}));
}

TEST_F(Layers, JumperSegmentsOfTheWrongLengthLeaveTheJumperLayer) {
    designWithLayers(4);
    twoParts(4);
    // A segment of 500 between unrouted runs on layer 3, from U1's pad 1 to U2's pad 2.
    const int32_t conn = addConnection({{0, 0}, {100, 0}, {600, 0}, {800, 0}}, {0, 3, 0});
    // The first repair moves the design into the workspace and onto its grid; later ones keep it.
    DbRepair();
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conn, r.data());
    const std::vector<uint8_t> before = r;
    const int32_t startX = getField(elementOf(before, ConnRec::corners, 0), ConnCorner::x);

    // Without jumper lengths on the layer any straight segment with proper ends stays.
    nameLayer(3, "JMP", "J", 0, LevFlagJumper);
    DbRepair();
    ConnGet(conn, r.data());
    EXPECT_EQ(r, before);

    // With lengths 300 and 400 the segment leaves the layer, its unrouted neighbours joining it.
    for (int32_t length : {300, 400}) {
        auto a = attribute(AttrKeyJumperLength, DbKind::Lev, 3, length / 100);
        setField(a, AttrRec::number, length);
        AttrPut(a.data());
    }
    nameLayer(3, "JMP", "J", 0, 0);
    nameLayer(3, "JMP", "J", 0, LevFlagJumper); // asks the next repair again
    DbRepair();
    ConnGet(conn, r.data());
    ASSERT_EQ(getField(r, ConnRec::cornerCount), 2);
    EXPECT_EQ(getField(elementOf(r, ConnRec::corners, 0), ConnCorner::layer), 0);
    EXPECT_EQ(getField(elementOf(r, ConnRec::corners, 1), ConnCorner::x), startX + 800);
    const std::string log = tsn::test::readFile(std::filesystem::path(recordsWorkFolder()) / "layout.log");
    EXPECT_NE(log.find("Jumper repair changed 1 connections on layer JMP"), std::string::npos);
}

} // namespace records_test
