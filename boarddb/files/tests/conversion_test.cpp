// Copies between databases of different base units and layer sets, mirroring, and the fix-ups
// that a load and a library save run.
#include "files_fixture.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_copy.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/mirror.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"
#include "files/files_internal.h"
#include "files/late_fixups.h"
#include "records/footprints_internal.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace files_test {
namespace {

using FilesConversion = FilesDb;

// A database of the other unit: one mil is 100 base units there.
uint8_t metricDatabase() {
    CreateDatabase("second.qel");
    DbInit();
    DbRec h;
    DbGet(&h);
    h.inchesPerBase = 1.0 / 100000.0;
    h.resolution = 100;
    h.displayFactor = 0;
    DbPut(&h);
    return GetActiveDatabase();
}

// Reads the stored layer first and writes it back, so fields not set here keep their values. The
// mirror argument is the number of the layer that this one trades places with when a part is
// turned over.
void nameLayer(int32_t lev, const char* name, const char* nick, int32_t mirror) {
    uint8_t r[LevRec::size];
    LevGet(lev, r);
    setField(r, LevRec::name, int32_t(NameCreate(name)));
    setField(r, LevRec::nickname, int32_t(NameCreate(nick)));
    setField(r, LevRec::libraryName, int32_t(NameCreate(name)));
    setField(r, LevRec::mirror, uint8_t(mirror));
    LevPut(lev, r);
}

// A padstack with an offset oblong pad on TOP only.
int32_t oblong(const char* name) {
    // The vector starts zeroed, so only the fields set below carry data. The pads are indexed by
    // layer number: element 1 belongs to layer 1.
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, int32_t(NameCreate(name)));
    uint8_t* top = element(r.data(), ThruRec::pads, 1);
    // Left 600 and right 1200 differ on purpose: with equal extents a mirrored pad would look the
    // same and the exchange could not be checked.
    setBox(top, ThruPad::extents, {600, 300, 1200, 300});
    setField(top, ThruPad::shape, ThruShapeOblong);
    // Angles are in arc minutes, so 900 is 15 degrees and a full turn is 21600.
    setField(top, ThruPad::rotation, int16_t(900));
    const int32_t id = ThruCreate();
    ThruPut(id, r.data());
    return id;
}

// ScaleBase takes its factor from the last SetDatabaseConversion(from, to) call. The test checks
// it once between databases of equal units, where only the snapping shows, and once between
// different units.
TEST_F(FilesConversion, ScaleBaseSnapsToTheTargetUnitCount) {
    const uint8_t design = GetActiveDatabase();
    CreateDatabase("second.qel");
    DbInit();
    const uint8_t same = GetActiveDatabase();
    SetDatabaseConversion(same, design);
    SetActiveDatabase(design);
    // At 60 base units to the mil, 120 is two whole mils. 119 and 121 lie one unit off and move
    // onto it, with the same result for negative values; 118 lies two units off and stays, and 60
    // is already a whole mil.
    const std::pair<int32_t, int32_t> cases[] = {{119, 120},   {121, 120}, {-119, -120},
                                                 {-121, -120}, {118, 118}, {60, 60}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ScaleBase(in), out) << in;
    // DeleteActiveDatabase acts on whichever database is active, so the scratch database has to be
    // made active before the call and the design put back after it.
    SetActiveDatabase(same);
    DeleteActiveDatabase();
    SetActiveDatabase(design);
    const uint8_t metric = metricDatabase();
    // The factor is now 60000 / 100000 = 0.6, so 10000 units become 6000.
    SetDatabaseConversion(metric, design);
    SetActiveDatabase(design);
    EXPECT_EQ(ScaleBase(10000), 6000) << "100 mils in the other unit are 100 mils here";
    SetActiveDatabase(metric);
    DeleteActiveDatabase();
    SetActiveDatabase(design);
}

// The copy has to translate three things that differ between the databases: lengths by the unit
// size, layers by their names, and name and padstack references into ids of the target.
TEST_F(FilesConversion, AFootprintCopiesBetweenDesignsOfOtherUnits) {
    const uint8_t design = GetActiveDatabase();
    nameLayer(1, "TOP", "TOP", 2);
    nameLayer(2, "BOTTOM", "BOT", 1);
    // metricDatabase leaves the new database active, so the layers, names, padstack and footprint
    // that follow are created there and not in the design.
    const uint8_t metric = metricDatabase();
    nameLayer(1, "BOTTOM", "BOT", 2); // the layers of the other design in the other order
    nameLayer(2, "TOP", "TOP", 1);
    std::vector<uint8_t> thru(ThruRec::size);
    setField(thru.data(), ThruRec::name, int32_t(NameCreate("SMD")));
    // TOP is layer 2 in this database, so its pad is element 2. In the design the same pad must
    // arrive on layer 1.
    uint8_t* top = element(thru.data(), ThruRec::pads, 2);
    setBox(top, ThruPad::extents, {5000, 2500, 5000, 2500});
    setField(top, ThruPad::shape, ThruShapeRectangle);
    const int32_t smd = ThruCreate();
    ThruPut(smd, thru.data());
    // A footprint record's length depends on its pad count; sizeFor(2) leaves room for exactly the
    // two pads filled in below.
    std::vector<uint8_t> fp(static_cast<size_t>(SymRec::sizeFor(2)));
    setField(fp.data(), SymRec::name, int32_t(NameCreate("R1206")));
    setField(fp.data(), SymRec::padCount, int16_t(2));
    for (int32_t i = 0; i < 2; ++i) {
        uint8_t* p = element(fp.data(), SymRec::pads, i);
        setField(p, SymPad::pinName, int32_t(NameCreate(i ? "2" : "1")));
        setField(p, SymPad::x, i ? 7000 : -7000);
        setField(p, SymPad::padstack, int16_t(smd));
    }
    const int32_t source = SymCreate();
    SymPut(source, fp.data());

    // The design is made active before the copy, while the source is the other database. The copy
    // gets both ids as arguments and has to leave this one active.
    SetActiveDatabase(design);
    const int32_t copied = DbCopyFootprint(metric, source, design, 0);
    EXPECT_EQ(GetActiveDatabase(), design) << "the active database is the one active before";
    ASSERT_GT(copied, 0);
    std::vector<uint8_t> got(static_cast<size_t>(SymRec::bufferSize));
    SymGet(copied, got.data());
    EXPECT_EQ(nameText(getField(got.data(), SymRec::name)), "R1206");
    const uint8_t* pad2 = element(got.data(), SymRec::pads, 1);
    EXPECT_EQ(getField(pad2, SymPad::x), 4200) << "70 mils";
    EXPECT_EQ(nameText(getField(pad2, SymPad::pinName)), "2");
    uint8_t lev[ThruPad::size];
    ThruGetLevIgnore(getField(pad2, SymPad::padstack), 1, lev);
    EXPECT_EQ(getField(lev, ThruPad::shape), ThruShapeRectangle)
        << "the pad of the other's TOP is on this TOP";
    // 5000 * 0.6 = 3000, and 2500 * 0.6 = 1500 for the bottom extent.
    EXPECT_EQ(getField(lev, ThruPad::extents.left()), 3000);
    EXPECT_EQ(getField(lev, ThruPad::extents.bottom()), 1500);
    // Layer 2 is BOTTOM here but TOP in the source. A copy that went by layer number would have
    // put the rectangle on this layer.
    ThruGetLevIgnore(getField(pad2, SymPad::padstack), 2, lev);
    EXPECT_EQ(getField(lev, ThruPad::shape), ThruShapeNone);

    // The same padstack again is found; a different one of the name gets the next free name.
    std::vector<uint8_t> again(ThruRec::size);
    SetActiveDatabase(metric);
    ThruGet(smd, again.data());
    EXPECT_EQ(DbCopyThru(metric, again.data(), design, 0), getField(pad2, SymPad::padstack));
    // The other database is made active again before each use, so the test does not depend on
    // which one DbCopyThru leaves active.
    SetActiveDatabase(metric);
    // 9000 scales to 5400 where the design's SMD has 3000, so the contents differ under one name.
    // With 0 as the last argument the existing padstack is kept and the newcomer is renamed.
    setField(element(again.data(), ThruRec::pads, 2), ThruPad::extents.left(), 9000);
    const int32_t other = DbCopyThru(metric, again.data(), design, 0);
    SetActiveDatabase(design);
    EXPECT_EQ(ThruFind("SMD_1"), other);
    const int32_t named = ThruFind("SMD");
    SetActiveDatabase(metric);
    // 8000 scales to 4800, which matches neither SMD (3000) nor SMD_1 (5400), so the call cannot
    // succeed by finding an equal padstack; it has to overwrite SMD.
    setField(element(again.data(), ThruRec::pads, 2), ThruPad::extents.left(), 8000);
    EXPECT_EQ(DbCopyThru(metric, again.data(), design, 1), named) << "with replace the name keeps its id";
}

TEST_F(FilesConversion, MirroringTwiceRestoresTheComponent) {
    nameLayer(1, "TOP", "TOP", 2);
    nameLayer(2, "BOTTOM", "BOT", 1);
    const int32_t thru = oblong("OBLONG");
    std::vector<uint8_t> fp(static_cast<size_t>(SymRec::sizeFor(1)));
    setField(fp.data(), SymRec::name, int32_t(NameCreate("ONE")));
    setField(fp.data(), SymRec::padCount, int16_t(1));
    setField(element(fp.data(), SymRec::pads, 0), SymPad::pinName, int32_t(NameCreate("1")));
    setField(element(fp.data(), SymRec::pads, 0), SymPad::x, 500);
    setField(element(fp.data(), SymRec::pads, 0), SymPad::padstack, int16_t(thru));
    const int32_t source = SymCreate();
    SymPut(source, fp.data());
    // The same buffer is stored again as the component's own footprint: a name ending in the
    // component's name, and original pointing at the source. MirrorComp can therefore turn this
    // copy in place, and the checks below read it by the same id.
    setField(fp.data(), SymRec::name, int32_t(NameCreate("ONE_U1")));
    setField(fp.data(), SymRec::original, int16_t(source));
    const int32_t copy = SymCreate();
    SymPut(copy, fp.data());
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate("U1")));
    setField(c, CompRec::footprint, int16_t(copy));
    setField(c, CompRec::rotation, int16_t(5400));
    CompPut(CompCreate(), c);
    // Texts of the component at several turns relative to it, a mirrored one among them.
    const int16_t turns[] = {0, 5400, 10800, 16200, 1800};
    for (const int16_t turn : turns) {
        uint8_t t[TextRec::size];
        const int32_t id = TextCreate();
        DbDefault(DbKind::Text, t, id);
        setField(t, TextRec::layer, uint8_t(1));
        // A negative owner is a component's number negated, so -1 ties the text to component 1,
        // the one created above.
        setField(t, TextRec::owner, int16_t(-1));
        setField(t, TextRec::x, 300);
        setField(t, TextRec::y, 100);
        setField(t, TextRec::rotation, turn);
        setField(t, TextRec::flags, uint8_t(turn == 1800 ? TextFlagMirrored : 0));
        TextPut(id, t);
    }
    // The way a text runs on the board, in arc minutes: its turn and the component's, half round
    // when its characters are mirrored.
    auto runs = [](int32_t id) {
        uint8_t comp[CompRec::size], t[TextRec::size];
        CompGet(1, comp);
        TextGet(id, t);
        const int32_t mirrored = (getField(t, TextRec::flags) & TextFlagMirrored) ? 10800 : 0;
        // With the component at 5400, the five texts give 5400, 10800, 16200, 0 and 18000. The
        // last is 5400 + 1800 + 10800 for the mirrored one.
        return (getField(comp, CompRec::rotation) + getField(t, TextRec::rotation) + mirrored) % 21600;
    };
    std::vector<int32_t> before;
    for (int32_t id = 1; id <= int32_t(std::size(turns)); ++id)
        before.push_back(runs(id));

    MirrorComp(1, 0);
    // Turned over about the vertical axis, a text that ran along d runs along 180 - d.
    for (int32_t id = 1; id <= int32_t(std::size(turns)); ++id) {
        // Adding 21600 keeps the left side of % positive. A text that ran at 16200 is expected at
        // 10800 - 16200 + 21600 = 16200, and one at 18000 at 14400.
        EXPECT_EQ(runs(id), (10800 - before[size_t(id - 1)] + 21600) % 21600) << "text " << id;
        uint8_t t[TextRec::size];
        TextGet(id, t);
        EXPECT_EQ(getField(t, TextRec::x), -300);
        EXPECT_EQ(getField(t, TextRec::layer), 2);
    }
    CompGet(1, c);
    // The component's rotation is negated, 21600 - 5400, while a text's direction becomes 180
    // degrees minus the old one. The half turn between the two has to come from each text's own
    // turn or mirror flag.
    EXPECT_EQ(getField(c, CompRec::rotation), 16200);
    EXPECT_TRUE(getField(c, CompRec::state) & CompStateMirrored);
    SymGet(copy, fp.data());
    EXPECT_EQ(getField(element(fp.data(), SymRec::pads, 0), SymPad::x), -500);
    const int32_t mirrored = getField(element(fp.data(), SymRec::pads, 0), SymPad::padstack);
    EXPECT_EQ(nameText(getField(fetch(DbKind::Thru, mirrored).data(), ThruRec::name)), "OBLONG-M");
    uint8_t bottom[ThruPad::size];
    ThruGetLevIgnore(mirrored, 2, bottom);
    EXPECT_EQ(getField(bottom, ThruPad::shape), ThruShapeOblong) << "the top pad is the bottom pad now";
    EXPECT_EQ(getField(bottom, ThruPad::extents.left()), 1200) << "its left and right extents exchanged";
    EXPECT_EQ(getField(bottom, ThruPad::extents.right()), 600);
    EXPECT_EQ(getField(bottom, ThruPad::rotation), 21600 - 900);

    MirrorComp(1, 0);
    for (int32_t id = 1; id <= int32_t(std::size(turns)); ++id)
        EXPECT_EQ(runs(id), before[size_t(id - 1)]) << "text " << id;
    CompGet(1, c);
    EXPECT_EQ(getField(c, CompRec::rotation), 5400);
    EXPECT_FALSE(getField(c, CompRec::state) & CompStateMirrored);
    SymGet(copy, fp.data());
    EXPECT_EQ(getField(element(fp.data(), SymRec::pads, 0), SymPad::x), 500);
    // The second turn must find the existing OBLONG again; comparing ids, not contents, shows that
    // no further padstack took its place.
    EXPECT_EQ(getField(element(fp.data(), SymRec::pads, 0), SymPad::padstack), thru)
        << "the mirror of the mirror is the first padstack again";
}

// Turning a part over turns its footprint over: a part on a library footprint gets a copy of its
// own first, in the edit like the rest of the turn.
TEST_F(FilesConversion, TurningOverAPartGivesItAFootprintOfItsOwn) {
    nameLayer(1, "TOP", "TOP", 2);
    nameLayer(2, "BOTTOM", "BOT", 1);
    std::vector<uint8_t> fp(static_cast<size_t>(SymRec::sizeFor(1)));
    setField(fp.data(), SymRec::name, int32_t(NameCreate("LIB")));
    setField(fp.data(), SymRec::padCount, int16_t(1));
    setField(element(fp.data(), SymRec::pads, 0), SymPad::pinName, int32_t(NameCreate("1")));
    setField(element(fp.data(), SymRec::pads, 0), SymPad::x, 500);
    setField(element(fp.data(), SymRec::pads, 0), SymPad::padstack, int16_t(oblong("OBLONG")));
    const int32_t library = SymCreate();
    SymPut(library, fp.data());
    // Both parts point straight at the library footprint, so turning its pads in place for one
    // part would turn the other as well.
    for (const char* name : {"U1", "U2"}) {
        uint8_t c[CompRec::size] = {};
        setField(c, CompRec::name, int32_t(NameCreate(name)));
        setField(c, CompRec::footprint, int16_t(library));
        CompPut(CompCreate(), c);
    }
    const auto padX = [](int32_t footprint) {
        std::vector<uint8_t> r(static_cast<size_t>(SymRec::bufferSize));
        SymGet(footprint, r.data());
        return getField(element(r.data(), SymRec::pads, 0), SymPad::x);
    };
    const auto footprintOf = [](const char* name) {
        uint8_t c[CompRec::size];
        CompGet(CompFind(name), c);
        return int32_t(getField(c, CompRec::footprint));
    };

    AltPush();
    // Run between AltPush and AltPop with 1 as the second argument, so that the new footprint and
    // the part's change to it go back together in the undo below.
    MirrorComp(CompFind("U1"), 1);
    AltPop(1);
    const int32_t own = footprintOf("U1");
    ASSERT_NE(own, library);
    EXPECT_EQ(nameText(getField(fetch(DbKind::Sym, own).data(), SymRec::name)), "LIB_U1");
    EXPECT_EQ(getField(fetch(DbKind::Sym, own).data(), SymRec::original), library);
    EXPECT_EQ(padX(own), -500);
    EXPECT_EQ(padX(library), 500) << "the library footprint stays as it was";
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(footprintOf("U1"), library) << "undo puts the part back on its footprint";

    MirrorComp(CompFind("U2"), 0);
    EXPECT_EQ(nameText(getField(fetch(DbKind::Sym, footprintOf("U2")).data(), SymRec::name)), "LIB_U2");
    EXPECT_EQ(padX(footprintOf("U2")), -500);
    EXPECT_EQ(padX(library), 500);

    // With the footprint table full the part stays as it is, and the program goes on.
    std::vector<uint8_t> blank(static_cast<size_t>(SymRec::sizeFor(0)));
    // The comma expression reads the header again before each comparison, because the count grows
    // with each footprint created; a header read once would never end the loop.
    for (DbRec h{}; (DbGet(&h), h.footprintCount) < boarddb::rec::symTableReach();) {
        setField(blank.data(), SymRec::uid, 0);
        SymPut(SymCreate(), blank.data());
    }
    uint8_t before[CompRec::size], after[CompRec::size];
    CompGet(CompFind("U1"), before);
    // After the undo U1 is on the library footprint again, so turning it needs a new footprint,
    // for which there is no room. The whole record is compared, so a half-done change to rotation
    // or state would show too.
    MirrorComp(CompFind("U1"), 0);
    CompGet(CompFind("U1"), after);
    EXPECT_EQ(std::memcmp(before, after, CompRec::size), 0);
    EXPECT_NE(layoutLog().find("Not turned over (footprint table full):U1"), std::string::npos);
}

TEST_F(FilesConversion, LoadingGivesEachComponentOnePrivateFootprint) {
    buildDesign();
    std::vector<uint8_t> fp(static_cast<size_t>(SymRec::bufferSize));
    SymGet(SymFind("R0805"), fp.data());
    setField(fp.data(), SymRec::name, int32_t(NameCreate("DIP14")));
    // The record was read from R0805 and still carries its unique id, which is cleared so that
    // DIP14 is not stored with the same one.
    setField(fp.data(), SymRec::uid, 0);
    const int32_t dip = SymCreate();
    SymPut(dip, fp.data());
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate("U1")));
    setField(c, CompRec::footprint, int16_t(dip));
    setField(c, CompRec::x, 300000);
    setField(c, CompRec::y, 200000);
    CompPut(CompCreate(), c);
    ASSERT_EQ(DbSave("board.qel", DbSaveDesign), 1);
    ASSERT_EQ(DbLoad("board.qel", DbLoadDesign), 1);
    CompGet(CompFind("U1"), c);
    SymGetHeader(getField(c, CompRec::footprint), fp.data());
    EXPECT_EQ(nameText(getField(fp.data(), SymRec::name)), "DIP14_U1");
    // The ids are those of the loaded design, so the source is looked up by name and not taken
    // from dip.
    EXPECT_EQ(getField(fp.data(), SymRec::original), SymFind("DIP14"));
    ASSERT_EQ(DbSave("again.qel", DbSaveDesign), 1);
    ASSERT_EQ(DbLoad("again.qel", DbLoadDesign), 1);
    EXPECT_EQ(SymFind("DIP14_U1_U1"), 0) << "a component on a copy gets no copy of the copy";
    ASSERT_EQ(DbSave("third.qel", DbSaveDesign), 1);
    // Equal files show that loading a design whose parts already have their own footprints changes
    // nothing that a save writes.
    EXPECT_TRUE(fileBytes("again.qel") == fileBytes("third.qel"));
}

TEST_F(FilesConversion, ComponentHeightNumberFromTheIniSection) {
    namespace fs = std::filesystem;
    const fs::path home = fs::absolute("home");
    // Copied into a string at once, because the pointer getenv returns may not stay valid after
    // the setenv below.
    const std::string previous = std::getenv("TSN_HOME") ? std::getenv("TSN_HOME") : "";
    setenv("TSN_HOME", home.c_str(), 1);
    // The file stands as the user's own settings (the shipped file and the user's copy in one).
    const tsn::test::ScopedEnv config("XDG_CONFIG_HOME", home.string());
    struct Case {
        const char* line;
        int32_t number;
        const char* logged;
    };
    // Digits before other characters still count (12a gives 12), a number out of range falls back
    // to the default 121, the first of two equal keys wins, and a missing key gives the default. A
    // null message skips the log check.
    const Case cases[] = {{"COMPHEIGHT=12a", 12, "Property value must be an integer: 12a"},
                          {"COMPHEIGHT=600", 121, "Property value out-of-range: 600"},
                          {"COMPHEIGHT=44\nCOMPHEIGHT=45", 44, nullptr},
                          {"VALUE=3", 121, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The file is rewritten for each case, so the result depends on symAttrNumber reading the
        // settings anew at each call.
        tsn::test::writeFile(home / "Tessarine" / "1.1" / "NimbPCB.ini",
                             std::string("[SYMATTR]\n") + c.line + "\n");
        EXPECT_EQ(boarddb::files::symAttrNumber("COMPHEIGHT", 121), c.number);
        if (c.logged) {
            const std::string log = layoutLog();
            EXPECT_NE(log.find(c.logged), std::string::npos);
        }
    }
    setenv("TSN_HOME", previous.c_str(), 1);
}

TEST_F(FilesConversion, ALibraryKeepsFootprintsAndLosesTheBoard) {
    buildDesign();
    DbFixupLibrary();
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.compCount, 0);
    EXPECT_EQ(h.netCount, 0);
    EXPECT_NE(SymFind("R0805"), 0);
    // R2's private copy equals its source and folds into it; R1's owns an outline and a text
    // that the source lacks (when the library keeps those kinds), so it becomes its own.
    const bool ownGraphics =
        boarddb::files::kindUsable(DbKind::Obs) || boarddb::files::kindUsable(DbKind::Text);
    // With graphics kept, R0805 and R0805_2 remain; without them R1's copy equals the source as
    // well and folds into it, leaving one.
    EXPECT_EQ(h.footprintCount, ownGraphics ? 2 : 1);
    EXPECT_EQ(SymFind("R0805_2") != 0, ownGraphics);
}

} // namespace
} // namespace files_test
