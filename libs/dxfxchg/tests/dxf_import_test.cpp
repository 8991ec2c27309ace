// The import: a drawing made by ezdxf becomes a new active design in either unit, an export
// comes back with its geometry, and damaged files leave the active design as it was.
#include "dxf_entry.h"
#include "dxf_fixture.h"
#include "dxf_runtime.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"
#include "boarddb/names.h"
#include "boarddb/sym_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include "tsn_test/support.h"

#include <cstdlib>
#include <random>

namespace {

using namespace dxftest;
using namespace boarddb;
namespace fs = std::filesystem;

// Tests run import() on a drawing and read the result back through obstacles() and the record
// getters. A successful import leaves a new database active, so a test that goes on must save the
// old id first, then delete the imported design and set the old one active again. A refused import
// must leave the old id in place.
class DxfImportTest : public DxfDesignTest {
protected:
    tsn::test::TempDir dir{"dxf-", true}; // the run log goes to the current folder
    // Returns RunImport's result: 1 for an imported drawing, 0 for a refused one. The dialog is
    // built afresh on each call, so no field carries over from one import to the next.
    int import(const fs::path& dxf, const fs::path& mapping) {
        dxfxchg::CdxfqelDialog d;
        d.dxfFile = dxf.string();
        d.technologyFile = writeTechnology(dir.path()).string();
        d.mappingFile = mapping.string();
        d.designName = (dir.path() / "imported.qel").string();
        d.purge = 1;
        return dxfxchg::RunImport(d, true);
    }
    // Copies the obstacles of one kind in id order. It reads whatever database is active at the
    // call, so the same call before and after an import answers for two different designs, while
    // copies taken earlier stay valid.
    std::vector<std::vector<uint8_t>> obstacles(uint8_t kind) {
        std::vector<std::vector<uint8_t>> out;
        // Record ids start at 1, so the count itself is the last id.
        for (int32_t o = 1; o <= dxfHeader().obsCount; ++o) {
            std::vector<uint8_t> r(ObsRec::bufferSize);
            ObsGet(o, r.data());
            if (getField(r.data(), ObsRec::obsKind) == kind)
                out.push_back(std::move(r));
        }
        return out;
    }
};

// Writes the corners as text in base units, so that one string comparison covers their number,
// order, place and arc sense. An arc's centre is a corner of its own between the arc's two ends
// and carries the flags: (300000,60000)(300000,150000 ccw)(300000,240000) is a half circle of
// radius 90000 about the middle point.
std::string cornersOf(const std::vector<uint8_t>& r) {
    std::string s;
    for (int32_t i = 0; i < getField(r.data(), ObsRec::cornerCount); ++i) {
        const uint8_t* c = element(r.data(), ObsRec::corners, i);
        s += "(" + std::to_string(getField(c, ObsCorner::x)) + "," + std::to_string(getField(c, ObsCorner::y));
        if (getField(c, ObsCorner::flags) & ObsCornerArc)
            s += getField(c, ObsCorner::flags) & ObsCornerCounterClockwise ? " ccw" : " cw";
        s += ")";
    }
    return s;
}

// The technology's first via padstack is VIA20, with round pads on the two outer layers.
void addViaPadstack() {
    DbRec h = dxfHeader();
    // Takes over padstack 1 when the design has one, and creates a padstack only when there is
    // none.
    const int32_t id = h.padstackCount >= 1 ? 1 : ThruCreate();
    std::vector<uint8_t> t(ThruRec::size);
    ThruGet(id, t.data());
    setField(t.data(), ThruRec::name, int32_t(NameCreate("VIA20")));
    // Pads are indexed by layer number. Extents of 1200 each way make a radius of 0.02 inch at
    // 60000 units to the inch.
    for (int32_t lev : {1, 2}) {
        uint8_t* d = element(t.data(), ThruRec::pads, lev);
        setBox(d, ThruPad::extents, {1200, 1200, 1200, 1200});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    ThruPut(id, t.data());
    // The header is read again because h was taken before ThruCreate: putting back the old copy
    // would undo any count changed in between.
    h = dxfHeader();
    h.viaPadstackCount = int16_t(std::max<int>(h.viaPadstackCount, 1));
    DbPut(&h);
}

// Draws one board in inches and in millimetres and expects the same base units from both, so the
// divisor must reach every kind of entity checked here: outline, keep-out, hole, via and text.
TEST_F(DxfImportTest, ADrawingOfEzdxfArrivesWhereItWasDrawnInEitherUnit) {
    TSN_REQUIRE_PYTHON("ezdxf");
    // Must come before import(), which writes the technology file that has to hold VIA20.
    addViaPadstack();
    for (const double scale : {1.0, 25.4}) {
        SCOPED_TRACE(scale);
        const fs::path dxf = dir.path() / "drawing.dxf";
        std::string output;
        ASSERT_TRUE(runScript("draw_dxf.py", {dxf.string(), std::to_string(scale)}, output)) << output;
        fs::path mapping = mappingFile();
        if (scale != 1.0) {
            mapping = dir.path() / "mm.ini";
            // The divisor goes ahead of the mapping text so that the entries after it pick it up.
            // A point drawn at 25.4 is divided by 25.4 and lands on 1 inch, or 60000 units, as in
            // the first pass.
            tsn::test::writeFile(mapping, "UNITS_DIVISOR = 25.4\n" + tsn::test::readFile(mappingFile()));
        }
        const uint8_t before = GetActiveDatabase();
        ASSERT_EQ(import(dxf, mapping), 1) << dxfxchg::runtime().log;
        ASSERT_NE(GetActiveDatabase(), before);
        const auto outlines = obstacles(ObsKindBoardOutline);
        ASSERT_EQ(outlines.size(), 1u);
        // From (1, 1) inch: the half circle about (5, 2.5) runs counter-clockwise to (5, 4).
        EXPECT_EQ(cornersOf(outlines[0]),
                  "(60000,60000)(300000,60000)(300000,150000 ccw)(300000,240000)(60000,240000)(60000,60000)");
        const auto keepouts = obstacles(ObsKindTraceKeepout);
        ASSERT_EQ(keepouts.size(), 2u);
        EXPECT_EQ(cornersOf(keepouts[0]), "(120000,120000)(180000,120000)(180000,180000)(120000,180000)(120000,120000)");
        EXPECT_EQ(cornersOf(keepouts[1]), "(210000,150000)(240000,150000)(240000,180000)(210000,180000)(210000,150000)");
        EXPECT_EQ(obstacles(ObsKindFreeTrace).size(), 1u); // the arc on the copper layer
        ASSERT_EQ(dxfHeader().compCount, 2) << dxfxchg::runtime().log; // the mounting hole and the via
        uint8_t c[CompRec::size];
        // The mounting hole is component 1, at (1.5, 1.5) inch, and the via is component 2.
        CompGet(1, c);
        EXPECT_EQ(getField(c, CompRec::x), 90000);
        EXPECT_EQ(getField(c, CompRec::y), 90000);
        CompGet(2, c);
        // A free via is held as a component, so its place comes from the component record and its
        // padstack is asked for by component id.
        EXPECT_TRUE(FrViaIsFreeVia(2, FrViaMaskFreeVia));
        EXPECT_EQ(FrViaGetPinPadstack(2), ThruFind("VIA20"));
        EXPECT_EQ(getField(c, CompRec::x), 270000);
        EXPECT_EQ(getField(c, CompRec::y), 90000);
        // A via layer that names an unknown padstack costs a line in the log, while the import as
        // a whole still returns 1.
        EXPECT_NE(dxfxchg::runtime().log.find("The via padstack of 'viastack_NOSUCH' is not in the technology file"),
                  std::string::npos)
            << dxfxchg::runtime().log;
        ASSERT_EQ(dxfHeader().textCount, 1);
        uint8_t t[TextRec::size];
        TextGet(1, t);
        EXPECT_STREQ(reinterpret_cast<const char*>(bytesAt(t, TextRec::text)), "DXF TEST");
        EXPECT_EQ(getField(t, TextRec::x), 72000);
        EXPECT_EQ(dxfxchg::TempFilesOpen(), 0);
        // Deletes the imported design while it is the active one. With the two calls swapped, the
        // test's own design would go instead, and the second pass would have no VIA20.
        DeleteActiveDatabase();
        SetActiveDatabase(before);
    }
}

TEST_F(DxfImportTest, AnExportComesBackWithItsGeometry) {
    addObstacle(ObsKindBoardOutline, 0, {{60000, 60000}, {300000, 60000}, {300000, 240000}, {60000, 240000}, {60000, 60000}});
    // The right side is a half circle of radius 30000 about (180000, 150000), so the round trip
    // covers an arc too: its centre must come back as the third corner with the counter-clockwise
    // flag.
    addObstacle(ObsKindTraceKeepout, 1,
                {{120000, 120000}, {180000, 120000}, {180000, 150000}, {180000, 180000}, {120000, 180000}, {120000, 120000}},
                0, ObsFlagArcs, {0, 0, ObsCornerCounterClockwise, 0, 0, 0});
    // Taken before the import, because afterwards obstacles() reads the new design.
    const std::string original = cornersOf(obstacles(ObsKindBoardOutline)[0]) + cornersOf(obstacles(ObsKindTraceKeepout)[0]);
    const fs::path dxf = dir.path() / "board.dxf";
    // The export takes its file names from the shared settings(), whereas import() passes them in
    // a dialog.
    dxfxchg::settings().outputName = dxf.string();
    dxfxchg::settings().mappingFile = mappingFile().string();
    ASSERT_EQ(dxfxchg::RunTranslation(1), 1) << dxfxchg::runtime().log;
    ASSERT_EQ(import(dxf, mappingFile()), 1) << dxfxchg::runtime().log;
    ASSERT_EQ(obstacles(ObsKindBoardOutline).size(), 1u);
    ASSERT_EQ(obstacles(ObsKindTraceKeepout).size(), 1u);
    EXPECT_EQ(cornersOf(obstacles(ObsKindBoardOutline)[0]) + cornersOf(obstacles(ObsKindTraceKeepout)[0]), original);
}

// Group codes and values alternate, one to a line; this is a line from (1, 1) to (2, 1). The "cut
// short" case drops the last 20 characters: the 19 of the ENDSEC and EOF groups and the newline
// before them, so that file stops right after a complete value.
const char* const kGoodDxf = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nKEEPOUT_TOP\n 10\n1\n 20\n1\n 11\n2\n 21\n1\n"
                             "  0\nENDSEC\n  0\nEOF\n";

// A line of the keep-out layer whose end's x is `x`.
std::string line(const std::string& x) {
    // The text is pasted in as given, so '3 in' or '1e999' reaches the reader unchanged. The line
    // runs from (3, 0) to (x, 2).
    return "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nKEEPOUT_TOP\n 10\n3\n 20\n0\n 11\n" + x +
           "\n 21\n2\n  0\nENDSEC\n  0\nEOF\n";
}

// Feeds broken files one after another to the import with the same design active. Each must be
// refused with its own message, and the database id, the design's dump and the number of open
// temporary files must be as if no import had run.
TEST_F(DxfImportTest, DamagedFilesLeaveTheActiveDesignAsItWas) {
    addObstacle(ObsKindBoardOutline, 0, {{0, 0}, {6000, 0}, {6000, 6000}, {0, 0}});
    const std::string good = kGoodDxf;
    // 1e300 is a valid double and fails the range check, while 1e999 does not fit a double and is
    // refused as no number. The binary header is given its length of 22 because its last byte is a
    // NUL, at which a plain C string would end. The block SELF inserts itself, so its expansion
    // has no end but a depth limit.
    const struct {
        const char* name;
        std::string content;
        const char* message;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 20), "without finding an 'EOF' tag"},
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "rest", "binary DXF"},
        {"huge coordinate",
         "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nKEEPOUT_TOP\n 10\n1e300\n 20\n1\n 11\n2\n 21\n1\n"
         "  0\nENDSEC\n  0\nEOF\n",
         "outside the range"},
        {"nested without end",
         "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nSELF\n 10\n0\n 20\n0\n  0\nINSERT\n  2\nSELF\n"
         " 10\n1\n 20\n1\n  0\nENDBLK\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n"
         "  2\nSELF\n 10\n0\n 20\n0\n  0\nENDSEC\n  0\nEOF\n",
         "nested more than"},
        {"list naming a missing file", ";list\nBOARD_OUTLINE = missing.dxf\n", "Unable to open the DXF file"},
        {"no layer count",
         "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  0\nENDTAB\n  0\nENDSEC\n"
         "  0\nEOF\n",
         "missing the layer count"},
        // Values that are no number, and a code that is none: read as 0 they would move a
        // corner to the origin or leave a hole without its diameter.
        {"nan", line("nan"), "The DXF value 'nan' is not a number"},
        {"inf", line("-inf"), "The DXF value '-inf' is not a number"},
        {"overflow", line("1e999"), "The DXF value '1e999' is not a number"},
        {"word", line("abc"), "The DXF value 'abc' is not a number"},
        {"empty", line(""), "The DXF value '' is not a number"},
        {"trailing text", line("3 in"), "The DXF value '3 in' is not a number"},
        {"colour",
         "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nKEEPOUT_TOP\n 62\nred\n  0\nENDSEC\n  0\nEOF\n",
         "The DXF value 'red' is not a whole number"},
        {"code",
         "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n  8\nHOLES\n 10\n1\n 20\n1\nX40\n0.125\n  0\nENDSEC\n"
         "  0\nEOF\n",
         "The DXF group code 'X40' is not a number"},
    };
    const uint8_t before = GetActiveDatabase();
    // The dump is needed beside the id, since the same database could be active and still have
    // been changed.
    const std::string design = dumpDxfDesign();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dxf = dir.path() / "bad.dxf";
        tsn::test::writeFile(dxf, c.content);
        // Text left by an earlier case, above all the shared "bad.dxf, line ", could otherwise
        // satisfy the searches below.
        dxfxchg::runtime().log.clear();
        EXPECT_EQ(import(dxf, mappingFile()), 0);
        EXPECT_NE(dxfxchg::runtime().log.find(c.message), std::string::npos) << dxfxchg::runtime().log;
        // The complaints about values and group codes are picked out by the word "number", and
        // these must also name the file and line. A new case whose message holds that word comes
        // under the same demand.
        if (std::string_view(c.message).find("number") != std::string_view::npos) {
            EXPECT_NE(dxfxchg::runtime().log.find("bad.dxf, line "), std::string::npos)
                << dxfxchg::runtime().log;
        }
        EXPECT_EQ(GetActiveDatabase(), before);
        EXPECT_EQ(dumpDxfDesign(), design);
        EXPECT_EQ(dxfxchg::TempFilesOpen(), 0);
    }
    // Unknown sections and groups out of their order are passed over.
    const fs::path odd = dir.path() / "odd.dxf";
    // The x under code 70 is no number, but it goes by with its unknown section. The line gives
    // its groups in reverse, with the layer after the coordinates, and 999 is the code of a DXF
    // comment.
    tsn::test::writeFile(odd, "  0\nSECTION\n  2\nSTRANGE\n 70\nx\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n"
                              " 21\n1\n 11\n2\n 20\n1\n 10\n1\n  8\nKEEPOUT_TOP\n999\nnote\n  0\nENDSEC\n  0\nEOF\n");
    // This import succeeds, so the obstacle count below is that of the new design and not of the
    // test's own.
    EXPECT_EQ(import(odd, mappingFile()), 1) << dxfxchg::runtime().log;
    // A keep-out must be closed: the open line becomes a free track, with a warning.
    EXPECT_EQ(obstacles(ObsKindFreeTrace).size(), 1u);
    EXPECT_NE(dxfxchg::runtime().log.find("was not closed"), std::string::npos);
}

TEST_F(DxfImportTest, AListFileGivesEachDrawingItsTarget) {
    // Lines on any layer: the list says they are the board outline.
    tsn::test::writeFile(dir.path() / "outline.dxf",
                         "  0\nSECTION\n  2\nENTITIES\n"
                         "  0\nLINE\n  8\nA\n 10\n1\n 20\n1\n 11\n2\n 21\n1\n"
                         "  0\nLINE\n  8\nB\n 10\n2\n 20\n2\n 11\n2\n 21\n1\n"
                         "  0\nLINE\n  8\nC\n 10\n1\n 20\n1\n 11\n1\n 21\n2\n"
                         "  0\nLINE\n  8\nD\n 10\n2\n 20\n2\n 11\n1\n 21\n2\n  0\nENDSEC\n  0\nEOF\n");
    const fs::path list = dir.path() / "boards.lst";
    tsn::test::writeFile(list, "; the drawings of one board\n[MECHANICAL]\nBOARD_OUTLINE = outline.dxf\n");
    ASSERT_EQ(import(list, mappingFile()), 1) << dxfxchg::runtime().log;
    const auto outlines = obstacles(ObsKindBoardOutline);
    ASSERT_EQ(outlines.size(), 1u);
    // Four lines closed into a square give four corners and the first one again. They are drawn in
    // mixed directions, A and B both ending at (2, 1), so the chaining has to turn some of them
    // round.
    EXPECT_EQ(getField(outlines[0].data(), ObsRec::cornerCount), 5);
    // [MECHANICAL] was accepted as a section, [LAYERS] is refused, although the entry under it is
    // the one that worked before.
    tsn::test::writeFile(list, ";\n[LAYERS]\nBOARD_OUTLINE = outline.dxf\n");
    EXPECT_EQ(import(list, mappingFile()), 0);
    EXPECT_NE(dxfxchg::runtime().log.find("Unknown Section Name"), std::string::npos);
}

// A chain longer than one obstacle record can hold must be split over several records without
// losing a corner.
TEST_F(DxfImportTest, AMillionLinesBecomeOutlinesOfAtMostAThousandCorners) {
    const fs::path dxf = dir.path() / "many.dxf";
    {
        // The inner block frees this text, tens of megabytes long, before the import starts.
        std::string text = "  0\nSECTION\n  2\nENTITIES\n";
        // A line takes at most 68 characters in this form, so 80 million hold all of them without
        // the string having to grow.
        text.reserve(80000000);
        // A zig-zag of a million lines, written out of order so that the chaining must search.
        char line[160];
        for (int i = 0; i < 1000000; ++i) {
            // 7919 shares no factor with 1000000, so k takes each value from 0 to 999999 once. For
            // i = 1 it is 7919, the piece from (7.919, 0.01) to (7.920, 0.00). The product reaches
            // about 7.9 billion, too much for 32 bits, so it is formed in 64.
            const int k = int((int64_t(i) * 7919) % 1000000);
            const int n = std::snprintf(line, sizeof line,
                                        "  0\nLINE\n  8\nKEEPOUT_TOP\n 10\n%d.%03d\n 20\n0.0%d\n 11\n%d.%03d\n 21\n0.0%d\n",
                                        k / 1000, k % 1000, k % 2, (k + 1) / 1000, (k + 1) % 1000, (k + 1) % 2);
            text.append(line, size_t(n));
        }
        text += "  0\nENDSEC\n  0\nEOF\n";
        tsn::test::writeFile(dxf, text);
    }
    ASSERT_EQ(import(dxf, mappingFile()), 1) << dxfxchg::runtime().log.substr(0, 2000);
    int64_t corners = 0;
    // The chain lies on the keep-out layer but is open, so it arrives as free tracks. A million
    // joined lines have 1000001 corners; split into two pieces, the corner at the split counts
    // twice, which makes 1000002.
    for (const auto& r : obstacles(ObsKindFreeTrace)) {
        EXPECT_LT(getField(r.data(), ObsRec::cornerCount), ObsRec::maxCorners);
        corners += getField(r.data(), ObsRec::cornerCount);
    }
    // Each piece repeats the last corner of the one before.
    EXPECT_EQ(corners, 1000001 + int64_t(obstacles(ObsKindFreeTrace).size()) - 1);
}

// Damages good files at random and accepts either result of the import. What counts is that the
// process survives and that the test's design is the active one after each round.
TEST_F(DxfImportTest, MutatedFilesNeverEndTheProcess) {
    TSN_REQUIRE_PYTHON("ezdxf");
    const fs::path dxf = dir.path() / "drawing.dxf";
    std::string output;
    ASSERT_TRUE(runScript("draw_dxf.py", {dxf.string(), "1"}, output)) << output;
    // Two seeds: the ezdxf drawing, and an export with blocks, inserts and attributes.
    std::vector<std::string> seeds{tsn::test::readFile(dxf)};
    // Fills the design for the second seed, so it must come before RunTranslation exports it.
    addObstacle(ObsKindBoardOutline, 0, {{0, 0}, {120000, 0}, {120000, 90000}, {0, 90000}, {0, 0}});
    addComponent("U7", 30000, 30000, {{0, 0}, {6000, 0}, {6000, 6000}});
    addText("NOTE", 3, 6000, 6000);
    dxfxchg::settings().outputName = (dir.path() / "board.dxf").string();
    dxfxchg::settings().mappingFile = mappingFile().string();
    ASSERT_EQ(dxfxchg::RunTranslation(1), 1) << dxfxchg::runtime().log;
    seeds.push_back(tsn::test::readFile(dir.path() / "board.dxf"));
    const char* seed = std::getenv("DXF_FUZZ_SEED");
    // Without DXF_FUZZ_SEED the generator starts from 59, so ordinary runs draw the same numbers
    // each time and a failure can be repeated.
    std::mt19937 random(seed ? unsigned(std::atoi(seed)) : 59u);
    const uint8_t before = GetActiveDatabase();
    const fs::path mutated = dir.path() / "mutated.dxf";
    // DXF_FUZZ_ROUNDS runs longer, under the sanitizers.
    const char* rounds = std::getenv("DXF_FUZZ_ROUNDS");
    const int count = rounds ? std::atoi(rounds) : 60;
    for (int round = 0; round < count; ++round) {
        // Even rounds start from the ezdxf drawing, odd ones from the export. The edits work on a
        // copy, so the seeds stay whole.
        std::string text = seeds[size_t(round) % seeds.size()];
        // Makes up to four edits. An erase can empty the text, and taking a remainder by its size
        // would then divide by zero, hence the second condition.
        for (int k = 0; k < 4 && !text.empty(); ++k) {
            const size_t at = random() % text.size();
            // An edit overwrites one byte, cuts out up to 199, or repeats up to 99 from elsewhere
            // in the text. std::string shortens a cut or copy that would run past the end.
            switch (random() % 3) {
            case 0: text[at] = char(random() % 256); break;
            case 1: text.erase(at, random() % 200); break;
            default: text.insert(at, text.substr(random() % text.size(), random() % 100)); break;
            }
        }
        tsn::test::writeFile(mutated, text);
        // Some damaged files still import. Their design is dropped at once, so that designs do not
        // pile up and the next round starts from the same database.
        if (import(mutated, mappingFile()) == 1) {
            DeleteActiveDatabase();
            SetActiveDatabase(before);
        }
        ASSERT_EQ(GetActiveDatabase(), before);
    }
}

} // namespace

namespace {

using namespace dxftest;
using namespace boarddb;

// Tests how circles on a pad layer become the pads of a component. The dialog is a member, so a
// test can write pads.dxf anew and run the import again with the same technology and mapping.
class DxfPadsTest : public DxfDesignTest {
protected:
    tsn::test::TempDir dir{"dxf-", true}; // the run log goes to the current folder
    dxfxchg::CdxfqelDialog d;
    // An import of pads.dxf, circles of radius 0.05 at the points on layer PADS, for component J1
    // whose through pads that layer holds; more mapping lines and entities as given.
    void writePadsImport(const std::string& mappingLines, const std::vector<std::pair<double, double>>& points,
                         const std::string& entities = {}) {
        const fs::path mapping = dir.path() / "pads.ini";
        // The extra mapping lines land inside [LAYER], ahead of the pad line. The pieces are
        // joined as they stand, so mappingLines must end in a newline.
        tsn::test::writeFile(mapping, "[VERSION]\nINI_VERSION = 2.00\n[LAYER]\nCOMP_NAME = J1\n" + mappingLines +
                                          "COMP_PADS_THRU = PADS\n");
        std::string dxf = "  0\nSECTION\n  2\nENTITIES\n";
        for (const auto& [x, y] : points)
            dxf += "  0\nCIRCLE\n  8\nPADS\n 10\n" + std::to_string(x) + "\n 20\n" + std::to_string(y) + "\n 40\n0.05\n";
        // The extra entities must be whole pairs of code and value ending in a newline, because
        // the end of the section follows directly.
        dxf += entities + "  0\nENDSEC\n  0\nEOF\n";
        tsn::test::writeFile(dir.path() / "pads.dxf", dxf);
        d.dxfFile = (dir.path() / "pads.dxf").string();
        d.technologyFile = writeTechnology(dir.path()).string();
        d.mappingFile = mapping.string();
    }
};

// Circles on a pad layer of a named component become its pads, ordered around the footprint.
TEST_F(DxfPadsTest, CirclesBecomeOrderedPadsOfTheNamedComponent) {
    // Corners and edge middles of a rectangle, in a jumbled order.
    writePadsImport("COMP_ORIGIN = 1, 1\n", {{3, 2}, {1, 1}, {2, 2}, {3, 1}, {1, 2}, {2, 1}});
    ASSERT_EQ(dxfxchg::RunImport(d, true), 1) << dxfxchg::runtime().log;
    ASSERT_EQ(dxfHeader().compCount, 1);
    uint8_t c[CompRec::size];
    CompGet(1, c);
    EXPECT_STREQ(NameStr(NameId(getField(c, CompRec::name))), "J1");
    EXPECT_EQ(getField(c, CompRec::x), 60000);
    std::vector<uint8_t> fp(SymRec::bufferSize);
    SymGet(getField(c, CompRec::footprint), fp.data());
    ASSERT_EQ(getField(fp.data(), SymRec::padCount), 6);
    std::string order;
    int16_t padstack = 0;
    // Pads hold offsets from the component's origin: with the origin at (1, 1) inch, the circle at
    // (3, 2) shows up as (2,1). The first pad's padstack is the measure for the rest, as circles
    // of equal size must share one.
    for (int32_t i = 0; i < 6; ++i) {
        const uint8_t* p = element(fp.data(), SymRec::pads, i);
        order += "(" + std::to_string(getField(p, SymPad::x) / 60000) + "," + std::to_string(getField(p, SymPad::y) / 60000) + ")";
        if (i == 0)
            padstack = getField(p, SymPad::padstack);
        EXPECT_EQ(getField(p, SymPad::padstack), padstack);
    }
    // Bottom row left to right, then up the right side and back along the top.
    EXPECT_EQ(order, "(0,0)(1,0)(2,0)(2,1)(1,1)(0,1)");
    EXPECT_EQ(dxfxchg::TempFilesOpen(), 0);

    // A footprint holds at most 3201 pads: one more is refused and the import undone.
    std::string many = "  0\nSECTION\n  2\nENTITIES\n";
    // Rows of 60 circles, 0.05 apart with a radius of 0.01, so none touch or coincide and each
    // counts as a pad of its own. i / 60 is a whole division: the last circle, i = 3201, is in row
    // 53 at place 21, both counted from 0.
    for (int i = 0; i < 3202; ++i)
        many += "  0\nCIRCLE\n  8\nPADS\n 10\n" + std::to_string(1 + i % 60 * 0.05) + "\n 20\n" +
                std::to_string(1 + i / 60 * 0.05) + "\n 40\n0.01\n";
    many += "  0\nENDSEC\n  0\nEOF\n";
    // d still points at pads.dxf, so overwriting the file is enough to change the next import.
    tsn::test::writeFile(dir.path() / "pads.dxf", many);
    const uint8_t before = GetActiveDatabase();
    EXPECT_EQ(dxfxchg::RunImport(d, true), 0);
    EXPECT_NE(dxfxchg::runtime().log.find("more than 3201 pads"), std::string::npos);
    EXPECT_EQ(GetActiveDatabase(), before);
}

// A through pad is copper on the routing layers, a clearance on the planes and a drill a little
// smaller than the pad on the drill layer (the layer typed so, else the last one, as the shipped
// templates have it); the silkscreen and the other drawing layers get nothing. A second circle of
// the same size shares the padstack. A mounting hole is drilled through at its diameter.
TEST_F(DxfPadsTest, ThroughPadsArePaddedOnlyWhereCopperAndDrillAre) {
    const DbRec h = dxfHeader();
    // With at least eight layers, layers 5, 6 and the last are three different ones, so the
    // expectations for drill and plane cannot fall on the same layer.
    ASSERT_GE(h.layerCount, 8);
    const int32_t clearance = 600;
    for (const bool typedDrillLayer : {true, false}) {
        SCOPED_TRACE(typedDrillLayer ? "drill layer typed" : "the last layer drills");
        const uint8_t before = GetActiveDatabase();
        const int32_t drill = typedDrillLayer ? 5 : h.layerCount;
        std::vector<uint8_t> lev(LevRec::size);
        // Both passes write each layer, because the reference flag that the first pass gives layer
        // 5 stays in the test's design and would still mark a drill layer in the second. The loop
        // must also precede writePadsImport, which writes the technology file.
        for (int32_t layer = 1; layer <= h.layerCount; ++layer) {
            const int16_t flags = layer <= 2                        ? LevFlagRouting
                                  : layer == 6                      ? LevFlagPlane
                                  : layer == 5 && typedDrillLayer ? LevFlagReference
                                                                    : int16_t(0);
            LevGet(layer, lev.data());
            setField(lev.data(), LevRec::flags, flags);
            // Only the routing layers get the 600. The plane's own value stays 0, yet its pad is
            // expected at r + 600, so the clearance has to come from the routing layers.
            setField(lev.data(), LevRec::length(1), flags == LevFlagRouting ? clearance : 0);
            LevPut(layer, lev.data());
        }
        // The hole's radius of 0.1 is twice the pads' 0.05; the checks on the hole at the end
        // compare it with 2 * r.
        writePadsImport("PLATED_MOUNTING_HOLES = HOLES\n", {{1, 1}, {2, 1}},
                        "  0\nCIRCLE\n  8\nHOLES\n 10\n5\n 20\n5\n 40\n0.1\n");
        ASSERT_EQ(dxfxchg::RunImport(d, true), 1) << dxfxchg::runtime().log;
        std::vector<uint8_t> t(ThruRec::size);
        // Gives the radius of the pad on a layer, or 0 where there is no round pad. It sees t by
        // reference, so it answers for the padstack of the latest ThruGet.
        auto padOn = [&](int32_t layer) {
            const uint8_t* p = element(t.data(), ThruRec::pads, layer);
            return getField(p, ThruPad::shape) == ThruShapeRound ? getBox(p, ThruPad::extents).left : 0;
        };
        const int32_t j1 = CompFind("J1");
        ASSERT_GT(j1, 0);
        uint8_t c[CompRec::size];
        CompGet(j1, c);
        std::vector<uint8_t> fp(SymRec::bufferSize);
        SymGet(getField(c, CompRec::footprint), fp.data());
        ASSERT_EQ(getField(fp.data(), SymRec::padCount), 2);
        const int16_t padstack = getField(element(fp.data(), SymRec::pads, 0), SymPad::padstack);
        EXPECT_EQ(getField(element(fp.data(), SymRec::pads, 1), SymPad::padstack), padstack);
        ThruGet(padstack, t.data());
        const int32_t r = padOn(1);
        // With r at 1, the drill's r - 1 would be 0, which padOn also returns for a missing pad.
        ASSERT_GT(r, 1);
        EXPECT_EQ(padOn(2), r);
        EXPECT_EQ(padOn(6), r + clearance) << "plane";
        EXPECT_EQ(padOn(drill), r - 1) << "drill";
        // In the second pass layer 5 has no flag and belongs to this group too, so it must be
        // empty there.
        for (int32_t layer = 3; layer <= h.layerCount; ++layer) {
            if (layer != 6 && layer != drill) {
                EXPECT_EQ(padOn(layer), 0) << "drawing layer " << layer;
            }
        }

        int32_t holeComp = 0;
        // The hole is found as the component that is not J1, so the test does not depend on which
        // of them the import creates first.
        for (int32_t id = 1; id <= dxfHeader().compCount; ++id)
            if (id != j1)
                holeComp = id;
        ASSERT_GT(holeComp, 0);
        CompGet(holeComp, c);
        SymGet(getField(c, CompRec::footprint), fp.data());
        // Refills t, so from here on padOn speaks of the hole's padstack.
        ThruGet(getField(element(fp.data(), SymRec::pads, 0), SymPad::padstack), t.data());
        // The slack of one unit allows for the radii 0.1 and 0.05 being rounded separately.
        EXPECT_NEAR(padOn(drill), 2 * r, 1) << "the hole drilled at its diameter";
        EXPECT_NEAR(padOn(1), 2 * r, 1);
        DeleteActiveDatabase(); // back to the test's design for the next technology
        SetActiveDatabase(before);
    }
}

} // namespace
