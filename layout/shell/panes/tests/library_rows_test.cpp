// The rows of packages, layers and padstacks read from records made here, on the flow's board
// for the names of its layers.
#include "pane_fixture.h"

#include "pcb/panes/library_rows.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/pack_rec.h"
#include "boarddb/thru_rec.h"
#include "tsn_test/support.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace pcbpanes {
namespace {

using namespace pcb::panes;
using namespace boarddb;

namespace fs = std::filesystem;
using LibraryRows = PaneFixture;

// Each test fills raw records or files by hand, passes them to the row builders and compares the
// cells that come back. The board opened first supplies the name table for NameCreate and the
// layer count and layer names that the padstack rows are checked against. Records start out
// zeroed, so a field a test leaves alone reads as 0, and that is itself a tested case for pin
// types, layer types and mirrors. The last test goes through padstackList instead, with a cache
// that outlives the settings and the library file.
TEST_F(LibraryRows, PackagePinsTakeTheirTypeFromTheFirstBitThatIsSet) {
    openBoard();
    std::vector<uint8_t> p(PackRec::sizeFor(5));
    setField(p.data(), PackRec::name, int32_t(NameCreate("PKG")));
    setField(p.data(), PackRec::flags, PackFlagWithinComponent);
    setField(p.data(), PackRec::pinCount, int16_t(5));
    // The lowest set bit decides: 0x06 has both the 0x02 and 0x04 bits and reads as Load, not
    // Terminator, while 0x00 reads as None.
    const uint8_t kinds[] = {0x01, 0x02, 0x04, 0x06, 0x00};
    const char* types[] = {"Source", "Load", "Terminator", "Load", "None"};
    for (int i = 0; i < 5; ++i) {
        uint8_t* pin = element(p.data(), PackRec::pins, i);
        setField(pin, PackPin::gateName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        setField(pin, PackPin::pinName, int32_t(NameCreate(("P" + std::to_string(i)).c_str())));
        // Group counts in tens and gate in ones, so from the second pin on a mix-up of the two
        // fields shows as a wrong number.
        setField(pin, PackPin::pinGroup, int16_t(i * 10));
        setField(pin, PackPin::gateGroup, uint8_t(i));
        setField(pin, PackPin::pinKind, kinds[i]);
    }
    PackageRow row;
    FillPackageRows(row, p.data());
    EXPECT_EQ(row.name.value, "PKG");
    EXPECT_TRUE(row.sameFlag.value);
    ASSERT_EQ(row.pins.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const PackagePinRow& r = row.pins[size_t(i)];
        // Pins are stored from element 0 but shown from 1. The number cell comes from gateName and
        // the name cell from pinName.
        EXPECT_EQ(r.index.value, i + 1);
        EXPECT_EQ(r.number.value, std::to_string(i + 1));
        EXPECT_EQ(r.name.value, "P" + std::to_string(i));
        EXPECT_EQ(r.gate.value, i);
        EXPECT_EQ(r.group.value, i * 10);
        EXPECT_EQ(r.type.value, types[i]) << i;
    }
}

TEST_F(LibraryRows, LayersShowTheirTypeMirrorAndTheGlobalLayer) {
    openBoard();
    struct Case {
        int16_t flags;
        const char* type;
    };
    // Combined bits check the precedence: 0x04 alone is Doc but Plane together with 0x02, and 0x10
    // gives Drill even when 0x20 is set as well. No bits at all still reads as Routing.
    const Case cases[] = {
        {0, "Routing"},  {LevFlagRouting, "Routing"}, {0x02 | 0x04, "Plane"}, {0x04, "Doc"}, {0x08, "Jumper"},
        {0x10, "Drill"}, {0x20 | 0x10, "Drill"},      {0x20, "Unused"}};
    for (const Case& c : cases) {
        uint8_t lev[LevRec::size] = {};
        setField(lev, LevRec::flags, c.flags);
        LayerRow row;
        FillLayerRow(false, lev, row);
        EXPECT_EQ(row.type.value, c.type) << c.flags;
        // A mirror of 0 means no mirror layer, so the cell stays empty rather than naming the
        // global layer.
        EXPECT_EQ(row.mirror.value, "");
    }
    uint8_t lev[LevRec::size] = {};
    setField(lev, LevRec::name, int32_t(NameCreate("TOP")));
    setField(lev, LevRec::mirror, uint8_t(1));
    LayerRow row;
    // With true the fixed global names win over the stored name TOP, yet the mirror is still read
    // from the record. The same row is then filled again with false, which must overwrite the name
    // left by the first call.
    FillLayerRow(true, lev, row);
    EXPECT_EQ(row.name.value, "Global Layer");
    EXPECT_EQ(row.nickname.value, "GLB");
    EXPECT_EQ(row.mirror.value, layerNameOrGlobal(1));
    FillLayerRow(false, lev, row);
    EXPECT_EQ(row.name.value, "TOP");
}

TEST_F(LibraryRows, PadstackLayersGiveSizeAndOffsetFromTheFourExtents) {
    openBoard();
    std::vector<uint8_t> ps(ThruRec::size);
    setField(ps.data(), ThruRec::name, int32_t(NameCreate("VIA20")));
    setField(ps.data(), ThruRec::flags, int16_t(0x02 | 0x08));
    // Element n of the pads belongs to board layer n, so element 1 arrives in layers[0] and
    // element 2 in layers[1]; element 0 gets no layer row.
    uint8_t* pad = element(ps.data(), ThruRec::pads, 1);
    // The extents are left, bottom, right and top distances from the origin. Width is 10 + 30 =
    // 40, height 20 + 40 = 60, and both offsets are half the difference: (30 - 10) / 2 = 10 and
    // (40 - 20) / 2 = 10.
    const int32_t e[] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i)
        setField(pad, ThruPad::extent(i), e[i]);
    setField(pad, ThruPad::shape, ThruShapeOblong);
    setField(pad, ThruPad::flags, ThruPadOff);
    setField(pad, ThruPad::rotation, int16_t(5400));
    // Extents that leave an odd difference: the offset is cut toward zero.
    uint8_t* pad2 = element(ps.data(), ThruRec::pads, 2);
    setField(pad2, ThruPad::extent(0), 5);
    setField(pad2, ThruPad::extent(2), 0);
    // 9 lies outside the named shapes 1 to 7 and must show as Undefined. The x offset of this pad
    // is (0 - 5) / 2, which gives -2.
    setField(pad2, ThruPad::shape, uint8_t(9));
    PadstackRow row;
    FillPadstackRows(row, ps.data());
    EXPECT_EQ(row.name.value, "VIA20");
    EXPECT_TRUE(row.flags[0].value);
    EXPECT_FALSE(row.flags[1].value);
    EXPECT_FALSE(row.flags[2].value);
    EXPECT_TRUE(row.flags[3].value);
    ASSERT_EQ(row.layers.size(), size_t(pcbshell::header().layerCount));
    const PadstackLayerRow& l1 = row.layers[0];
    EXPECT_EQ(l1.layer.value, layerNameOrGlobal(1));
    EXPECT_EQ(l1.shape.value, "Oblong");
    EXPECT_EQ(l1.width.value, 40);
    EXPECT_EQ(l1.height.value, 60);
    EXPECT_EQ(l1.xOffset.value, 10);
    EXPECT_EQ(l1.yOffset.value, 10);
    EXPECT_EQ(l1.value.value, 5400);
    EXPECT_TRUE(l1.flag.value);
    EXPECT_EQ(row.layers[1].xOffset.value, -2);
    EXPECT_EQ(row.layers[1].shape.value, "Undefined");
    // Names and numbers convert both ways for 1 to 7; 0 and 8 on either side of that range come
    // back as 0.
    for (int s = 0; s <= 8; ++s)
        EXPECT_EQ(PadShapeFromName(PadShapeName(s)), s >= 1 && s <= 7 ? s : 0) << s;
}

TEST_F(LibraryRows, PadstackCellsOfferTheDesignsPadstacksThenTheLibrariesReadOnce) {
    openBoard();
    // A library another program wrote (the record format's own writer), and one that is no
    // library, named in the INI file's PADSTACK_LIB after it.
    const fs::path lib = dir / "pads.llb", junk = dir / "junk.llb";
    const auto r =
        tsn::test::runTool({tsn::test::pythonProgram(),
                            (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(),
                            "write", lib.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // list is read.
    std::ofstream(junk) << "not a board";
    const fs::path home = dir / "home";
    fs::create_directories(home / "Tessarine" / "1.1");
    // The good library stands on both sides of the junk file, so the position at which reading
    // stops can be told from the length of the list.
    std::ofstream(home / "Tessarine" / "1.1" / "NimbPCB.ini") << "[PADSTACK_LIB]\n"
                                                              << lib.string() << "\n"
                                                              << junk.string() << "\n"
                                                              << lib.string() << "\n";
    // A copy of the header, taken before the libraries are read, to compare with the active
    // database afterwards.
    const DbRec before = pcbshell::header();
    PadstackCache cache;
    std::vector<std::string> list;
    {
        // The installation's file stands as the user's own settings too.
        const tsn::test::ScopedEnv install("TSN_HOME", home.string());
        const tsn::test::ScopedEnv config("XDG_CONFIG_HOME", home.string());
        list = padstackList(cache);
    }
    // The via padstacks are left out of the offer, so only the remainder of the design's count is
    // expected.
    const int own = before.padstackCount - before.viaPadstackCount;
    ASSERT_EQ(list.size(), size_t(own) + 1) << "the junk file ends the reading";
    for (int i = 0; i < own; ++i)
        EXPECT_EQ(list[size_t(i)].substr(list[size_t(i)].size() - 8), " [Local]") << list[size_t(i)];
    // The library's one padstack above its reserved one.
    EXPECT_EQ(list.back(), "PAD60 [" + lib.string() + "]");
    // The design is the active database again, as it was.
    EXPECT_EQ(pcbshell::header().padstackCount, before.padstackCount);
    EXPECT_EQ(std::string(pcbshell::header().name), std::string(before.name));
    // Read once: the library gone, the list still offers its padstack.
    fs::remove(lib);
    // The two environment settings ended with the block above, so this call has neither them nor
    // the file to read from; the equal list has to come from the cache.
    EXPECT_EQ(padstackList(cache), list);
}

} // namespace
} // namespace pcbpanes
