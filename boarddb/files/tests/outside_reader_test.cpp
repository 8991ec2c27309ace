// The reader against files written byte by byte from the format's tables by a script of ours
// (record_fixture.py, Python's struct module), and our writer's files against the same
// script's reader.
#include "files_fixture.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/ext_rec.h"
#include "boarddb/file_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/nets.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/union_access.h"
#include "frame/db_rec_codec.h"

namespace files_test {
namespace {

using FilesOutsideReader = FilesDb;

// Found through the source folder, because the tests write their files by relative path and the
// script does not lie beside them.
std::string script() {
    return (tsn::test::sourceDir() / "record_fixture.py").string();
}

// A failed assertion here ends only this helper and not the calling test, so the script's output
// is attached to show the cause before the load that follows fails as well.
void writeFixture(const std::string& path, bool v7) {
    std::vector<std::string> argv = {tsn::test::pythonProgram(), script(), "write", path};
    if (v7)
        argv.push_back("--v7");
    const auto run = tsn::test::runTool(argv);
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(FilesOutsideReader, AFileWrittenFromTheTablesLoads) {
    // Both layouts go through the same checks, so a V7 file has to arrive in memory as the same
    // current records. The differences are the free-via flag and the parts tested under !v7.
    for (const bool v7 : {false, true}) {
        SCOPED_TRACE(v7 ? "V7 layouts" : "current layouts");
        const std::string path = v7 ? "fixture7.qel" : "fixture.qel";
        writeFixture(path, v7);
        // Called before the load with its result ignored, so that what the second call reports
        // comes from this load and not from something earlier.
        FrViaNeedsReset(1);
        ASSERT_EQ(DbLoad(path.c_str(), DbLoadDesign), 1);
        EXPECT_EQ(FrViaNeedsReset(1), v7 ? 1 : 0) << "a design from before free vias asks for their set-up";
        DbRec h;
        DbGet(&h);
        EXPECT_EQ(h.versionMajor, 10) << "after a load the design is of the current version";
        EXPECT_EQ(h.versionMinor, 2);
        EXPECT_EQ(h.layerCount, 4);
        EXPECT_EQ(h.compCount, 2);
        // Components on private copies get no new footprints; the load's repair gives the via
        // padstack its free-via footprint.
        EXPECT_EQ(h.footprintCount, 4);
        const auto viaFp = fetch(DbKind::Sym, FrViaGetFootprint(1));
        EXPECT_EQ(nameText(getField(viaFp.data(), SymRec::name)), "VIA");
        // Compared for equality, so the repaired via footprint may carry no other flag. R1's
        // footprint further down must have neither the free-via nor the test-point flag.
        EXPECT_EQ(getField(viaFp.data(), SymRec::flags), SymFlagFreeVia);
        uint8_t lev[LevRec::size];
        LevGet(2, lev);
        EXPECT_EQ(nameText(getField(lev, LevRec::nickname)), "BOT");
        EXPECT_EQ(getField(lev, LevRec::mirror), 1);

        const auto r1 = fetch(DbKind::Comp, CompFind("R1"));
        EXPECT_EQ(nameText(getField(r1.data(), CompRec::value)), "4K7");
        EXPECT_EQ(nameText(getField(r1.data(), CompRec::partName)), "RES-0805");
        // R1 stands on a private copy, which is why the footprint is reached through the
        // component's record and its name ends in the component's: R0805_R1.
        const auto fp = fetch(DbKind::Sym, getField(r1.data(), CompRec::footprint));
        EXPECT_EQ(nameText(getField(fp.data(), SymRec::name)), "R0805_R1");
        EXPECT_EQ(getField(element(fp.data(), SymRec::pads, 1), SymPad::x), 1000);
        EXPECT_EQ(nameText(getField(element(fp.data(), SymRec::pads, 1), SymPad::pinName)), "2");
        EXPECT_EQ(getField(fp.data(), SymRec::flags) & (SymFlagFreeVia | SymFlagTestPoint), 0);
        EXPECT_NE(PackFind("EMPTY"), 0);

        const auto gnd = fetch(DbKind::Net, NetFind("GND"));
        EXPECT_EQ(getField(gnd.data(), NetRec::width), 1200) << "a V7 width comes back times the unit count";
        // The three corners are stored in the record itself, and the middle one is the centre of
        // an arc. The exact comparison of its flags fails if the loader keeps the latch or drops
        // the arc bit.
        const auto conn = fetch(DbKind::Conn, 1);
        ASSERT_EQ(getField(conn.data(), ConnRec::cornerCount), 3);
        const uint8_t* middle = element(conn.data(), ConnRec::corners, 1);
        EXPECT_EQ(getField(middle, ConnCorner::width), 1200);
        EXPECT_EQ(getField(middle, ConnCorner::layer), 1);
        EXPECT_EQ(getField(middle, ConnCorner::flags), ConnCornerArcCentre)
            << "the loader clears the latch and keeps the arc centre";

        uint8_t a[AttrRec::size];
        // The attribute belongs to R1 through the kind and id given here, so it has to be asked
        // for with the id that R1 received in this database.
        ASSERT_EQ(AttrGet(AttrKeyUser, DbKind::Comp, CompFind("R1"), 3, a), 1);
        EXPECT_EQ(nameText(getField(a, AttrRec::text)), "4K7");
        // Library names and the extended record are checked for the current layout only.
        if (!v7) {
            uint8_t image[DbRecSize];
            // The library names are read by their offset in the stored form of the header, so the
            // decoded DbRec is turned back into bytes first.
            encodeDbRec(h, image);
            EXPECT_EQ(nameText(getField(image, fieldAt<int32_t>(DesignLibraryNames, 3))), "LIB-D");
            std::vector<uint8_t> ext(static_cast<size_t>(UnionBufferSize));
            // A cursor of zeros starts the search at the first extended record. The call returns
            // the record's length, here 16 bytes, and its first field is a name id and not the
            // text itself.
            uint8_t cursor[ExtCursor::size] = {};
            ASSERT_EQ(GetFirstExtRecType(cursor, ext.data(), UnionBufferSize, 32), 16);
            EXPECT_EQ(nameText(getField(ext.data(), fieldAt<int32_t>(ExtNames::names, 0))),
                      "1,62.000000,50.000000,10,0.000000,1.00,0.000000,1.00,2,0");
        }
    }
}

TEST_F(FilesOutsideReader, OurFilesReadWithTheScript) {
    buildDesign();
    ASSERT_EQ(DbSave("ours.qel", DbSaveDesign), 1);
    ASSERT_EQ(DbSaveV70("ours7.qel", DbSaveNoExtended), 1);
    // One set of expected lines serves both files, so the V7 writer must not lose names, values,
    // pin counts or layer nicknames that the current writer keeps.
    for (const char* file : {"ours.qel", "ours7.qel"}) {
        SCOPED_TRACE(file);
        const auto run = tsn::test::runTool({tsn::test::pythonProgram(), script(), "decode", file});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("Comp R2|RES-0805|220R\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Pack NOPINS\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Sym R0805_R1|1|2\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Lev BOTTOM|BOT|BOTTOM\n"), std::string::npos) << run.output;
    }
    // Decoded once more outside the loop because these checks apply to the current file alone. The
    // empty place between FOOTPRINT-LIBRARY and PADSTACK-LIBRARY is part of the expectation: an
    // unset name must stay empty without moving the ones after it.
    const auto current = tsn::test::runTool({tsn::test::pythonProgram(), script(), "decode", "ours.qel"});
    EXPECT_NE(
        current.output.find("Db DRILL-A|PLATED|DRILL-B|NON-PLATED|FOOTPRINT-LIBRARY||PADSTACK-LIBRARY|X\n"),
        std::string::npos)
        << current.output;
    EXPECT_NE(current.output.find("Header\nResizable\nDb"), std::string::npos)
        << "the marker follows the header";
    EXPECT_NE(current.output.find("Ext 1,62"), std::string::npos);
}

} // namespace
} // namespace files_test
