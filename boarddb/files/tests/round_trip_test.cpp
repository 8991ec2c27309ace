// A design saved and loaded again comes back whole, and saving it again writes the same bytes.
#include "files_fixture.h"

#include "boarddb/attr_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/ext_rec.h"
#include "boarddb/file_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/memory.h"
#include "boarddb/nets.h"
#include "boarddb/note_rec.h"
#include "boarddb/notes.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/pin_map.h"
#include "boarddb/pin_map_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rescale.h"
#include "boarddb/sym_rec.h"
#include "boarddb/union_access.h"
#include "files/files_internal.h"
#include "frame/db_rec_codec.h"
#include "records/records_internal.h"

namespace files_test {
namespace {

using FilesRoundTrip = FilesDb;

// The test compares the two saves, not the records in memory: the second file is written from what
// the load rebuilt, so a record that was dropped, reordered or renumbered on the way changes its
// bytes.
TEST_F(FilesRoundTrip, SaveLoadSaveWritesTheSameBytes) {
    buildDesign();
    ASSERT_EQ(DbSave(path("first.qel").c_str(), DbSaveDesign), 1);
    ASSERT_EQ(DbLoad(path("first.qel").c_str(), DbLoadDesign), 1);
    ASSERT_EQ(DbSave(path("second.qel").c_str(), DbSaveDesign), 1);
    const std::string first = fileBytes(path("first.qel"));
    // This floor keeps the comparison below from passing on two empty or nearly empty files.
    EXPECT_GT(first.size(), 1000u);
    // EXPECT_TRUE on a plain comparison keeps a mismatch from printing both binary files into the
    // test log, as EXPECT_EQ would.
    EXPECT_TRUE(first == fileBytes(path("second.qel")));
}

// The reader takes a file in pieces: a file several of them long, of records of every length up
// to the longest (footprints of up to the most pads, each with Name records for its pins), comes
// back whole, and saves again byte for byte.
TEST_F(FilesRoundTrip, AFileOfManyReadPiecesSavesAgainByteForByte) {
    buildDesign();
    for (int32_t k = 0; k < 24; ++k) {
        // Every third footprint (k = 0, 3, ... 21) has the full number of pads. The others get a
        // remainder plus one, so the count runs from 1 to maxPads and is never zero.
        const int32_t pads = k % 3 == 0 ? SymRec::maxPads : 1 + (k * 977) % SymRec::maxPads;
        // The buffer is sized for exactly this pad count and starts zeroed, so the fields not set
        // below go into the table as zero.
        std::vector<uint8_t> fp(static_cast<size_t>(SymRec::sizeFor(pads)));
        setField(fp.data(), SymRec::name, int32_t(NameCreate(("LONG" + std::to_string(k)).c_str())));
        setField(fp.data(), SymRec::padCount, int16_t(pads));
        for (int32_t i = 0; i < pads; ++i) {
            uint8_t* pad = element(fp.data(), SymRec::pads, i);
            // Names overlap between footprints on purpose of the formula: P7 is pad 7 of footprint
            // 0 and pad 0 of footprint 1. The file therefore has to bring back names that several
            // records share.
            setField(pad, SymPad::pinName, int32_t(NameCreate(("P" + std::to_string(k * 7 + i)).c_str())));
            // k stays below 24 and pads are 100 apart, so no two pads of the whole loop have the
            // same x (i = 3, k = 2 gives 302). A pad that lands in the wrong place or the wrong
            // footprint changes the bytes.
            setField(pad, SymPad::x, 100 * i + k);
            setField(pad, SymPad::padstack, int16_t(1));
        }
        SymPut(SymCreate(), fp.data());
    }
    ASSERT_EQ(DbSave(path("first.qel").c_str(), DbSaveDesign), 1);
    ASSERT_EQ(DbLoad(path("first.qel").c_str(), DbLoadDesign), 1);
    ASSERT_EQ(DbSave(path("second.qel").c_str(), DbSaveDesign), 1);
    const std::string first = fileBytes(path("first.qel"));
    // The floor is 1048576 bytes. Without it, a smaller pad limit or record size could shrink the
    // file until the read no longer crosses from one piece to the next, and the test would still
    // pass.
    EXPECT_GT(first.size(), size_t(1) << 20) << "the file is four read pieces long or more";
    EXPECT_TRUE(first == fileBytes(path("second.qel")));
}

TEST_F(FilesRoundTrip, EveryKindComesBackWithItsNames) {
    buildDesign();
    // Attributes and counts are taken before the save, because the load replaces the design in
    // memory and nothing would be left to compare with.
    const std::vector<std::string> attributes = attributeValues();
    const int32_t kinds[] = {DbKind::Obs, DbKind::Text,  DbKind::Color,
                             DbKind::Rpt, DbKind::Error, DbKind::App};
    // The counts stand in the same order as the kinds, so counts[i] belongs to kinds[i] in the
    // loop near the end.
    std::vector<int32_t> counts;
    for (int32_t kind : kinds)
        counts.push_back(boarddb::rec::kindCount(kind));
    ASSERT_EQ(DbSave(path("design.qel").c_str(), DbSaveDesign), 1);
    ASSERT_EQ(DbLoad(path("design.qel").c_str(), DbLoadDesign), 1);

    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.versionMajor, 10);
    EXPECT_EQ(h.versionMinor, 2);
    EXPECT_EQ(h.footprintCount, 4) << "three footprints and the free-via footprint of the via padstack";
    // The footprint is reached through padstack 1, and its first pad has to name padstack 1 in
    // turn, so the link is checked in both directions.
    const auto viaFp = fetch(DbKind::Sym, FrViaGetFootprint(1));
    EXPECT_EQ(getField(viaFp.data(), SymRec::flags), SymFlagFreeVia);
    EXPECT_EQ(getField(element(viaFp.data(), SymRec::pads, 0), SymPad::padstack), 1);
    EXPECT_EQ(h.packageCount, 2);
    EXPECT_EQ(h.compCount, 2);
    EXPECT_EQ(h.netCount, 2);
    EXPECT_EQ(h.connCount, 1);
    // getField reads from a byte image at a field's offset, so the header struct is encoded first
    // to reach its drill entries and library names that way.
    uint8_t image[DbRecSize];
    encodeDbRec(h, image);
    // Element indexes count from zero: this is the second drill entry.
    EXPECT_EQ(nameText(getField(element(image, DrillEntry::entries, 1), DrillEntry::secondName)),
              "NON-PLATED");
    EXPECT_EQ(nameText(getField(image, fieldAt<int32_t>(DesignLibraryNames, 2))), "PADSTACK-LIBRARY");

    // The component is looked up by name and not by a remembered id, since the ids in use after a
    // load are those the load gave. Zero means not found, and the fetches below need a real id.
    const int32_t r2 = CompFind("R2");
    ASSERT_NE(r2, 0);
    const auto comp = fetch(DbKind::Comp, r2);
    EXPECT_EQ(nameText(getField(comp.data(), CompRec::value)), "220R");
    EXPECT_EQ(nameText(getField(comp.data(), CompRec::partName)), "RES-0805");
    const auto fp = fetch(DbKind::Sym, getField(comp.data(), CompRec::footprint));
    EXPECT_EQ(nameText(getField(fp.data(), SymRec::name)), "R0805_R2")
        << "the private footprint stays the component's";
    // The private footprint stores the id of the one it was made from. Comparing it with a lookup
    // by name shows that the link still leads to R0805 after the load.
    EXPECT_EQ(getField(fp.data(), SymRec::original), SymFind("R0805"));

    const int32_t pinless = PackFind("NOPINS");
    ASSERT_NE(pinless, 0) << "a package without pins keeps its name";
    EXPECT_EQ(PackPads(pinless), 0);
    std::vector<uint8_t> pack(PackRec::bufferSize);
    PackGet(PackFind("RES"), pack.data());
    EXPECT_EQ(nameText(getField(element(pack.data(), PackRec::pins, 1), PackPin::pinName)), "2");
    EXPECT_EQ(nameText(getField(element(pack.data(), PackRec::pins, 1), PackPin::gateName)), "A");

    EXPECT_NE(NetFind("SIGNAL-WITH-A-LONG-NAME"), 0);
    const auto conn = fetch(DbKind::Conn, 1);
    // The flags are compared as a whole, so a lost bit and an extra bit both fail.
    EXPECT_EQ(getField(element(conn.data(), ConnRec::corners, 1), ConnCorner::flags),
              ConnCornerArcCentre | ConnCornerLocked)
        << "the arc centre survives the load";

    EXPECT_EQ(attributeValues(), attributes) << "attributes keep their order";

    // This is an ASSERT because the reads below ask for notes 1 and 2 by number.
    ASSERT_EQ(h.noteCount, 2) << "notes are saved and loaded";
    char note[NoteRec::maxSize];
    NoteGet(1, note);
    EXPECT_STREQ(note, "A note of the design");
    NoteGet(2, note);
    EXPECT_STREQ(note, "and another");

    for (size_t i = 0; i < std::size(kinds); ++i) {
        // A kind the library cannot use here is passed over, as its count after the load says
        // nothing about the file.
        if (boarddb::files::kindUsable(kinds[i])) {
            EXPECT_EQ(boarddb::rec::kindCount(kinds[i]), counts[i]) << "kind " << kinds[i];
        }
    }

    std::vector<uint8_t> ext(static_cast<size_t>(UnionBufferSize));
    // The cursor starts zeroed, and GetFirstExtRecType begins the walk from it.
    uint8_t cursor[ExtCursor::size] = {};
    ASSERT_EQ(GetFirstExtRecType(cursor, ext.data(), UnionBufferSize, 32), 20);
    EXPECT_EQ(nameText(getField(ext.data(), fieldAt<int32_t>(ExtNames::names, 1))),
              "3,TOP,Copper,1.400000,0.500000,1");
}

// The load gives every component a copy of its footprint's graphics. On a design near the
// obstacle limit those copies would pass it: the load checks the total first and keeps the
// graphic on the footprint, so that a design that saves also loads.
TEST_F(FilesRoundTrip, ADesignNearTheObstacleLimitThatSavesAlsoLoads) {
    // One buffer serves every obstacle. DbDefault has to run before the fields are set, or it
    // would undo them, and it also clears what the obstacle before left behind.
    std::vector<uint8_t> o(static_cast<size_t>(ObsRec::bufferSize));
    const auto obstacle = [&](int32_t owner, int32_t x) {
        const int32_t id = UnionCreate(DbKind::Obs);
        DbDefault(DbKind::Obs, o.data(), id);
        setField(o.data(), ObsRec::obsKind, ObsKindComponentOutline);
        // Owner 0 makes an obstacle of the board itself; a footprint's id makes it part of that
        // footprint's graphics, which a load copies for each component.
        setField(o.data(), ObsRec::owner, int16_t(owner));
        setField(o.data(), ObsRec::layer, uint8_t(1));
        setField(o.data(), ObsRec::cornerCount, int16_t(2));
        setField(element(o.data(), ObsRec::corners, 0), ObsCorner::x, x);
        setField(element(o.data(), ObsRec::corners, 1), ObsCorner::x, x + 600);
        UnionPut(DbKind::Obs, id, o.data());
    };
    // The numbers are chosen to pass the limit only through the copies: 31700 board obstacles and
    // the footprint's one make 31701, which fits under 32000, but 400 copies more would make
    // 32101.
    for (int32_t i = 0; i < 31700; ++i)
        obstacle(0, 1000 * (i % 500));
    std::vector<uint8_t> fp(static_cast<size_t>(SymRec::sizeFor(1)));
    setField(fp.data(), SymRec::name, name("SHARED"));
    setField(fp.data(), SymRec::padCount, int16_t(1));
    setField(element(fp.data(), SymRec::pads, 0), SymPad::pinName, name("1"));
    setField(element(fp.data(), SymRec::pads, 0), SymPad::padstack, int16_t(1));
    const int32_t shared = SymCreate();
    SymPut(shared, fp.data());
    // One graphic on the shared footprint is enough, because each of the 400 components placed
    // below would need its own copy.
    obstacle(shared, 0);
    for (int32_t i = 0; i < 400; ++i) {
        uint8_t c[CompRec::size] = {};
        setField(c, CompRec::name, name(("U" + std::to_string(i + 1)).c_str()));
        setField(c, CompRec::footprint, int16_t(shared));
        setField(c, CompRec::x, 2000 * i);
        CompPut(CompCreate(), c);
    }
    // The log grows through the test, so searches start at this position and see only what the
    // save and the load wrote.
    const size_t logged = layoutLog().size();
    ASSERT_EQ(DbSave(path("full.qel").c_str(), DbSaveDesign), 1);
    // The warning counts all 400 copies, although 299 of them would still fit under 32000: the
    // copying is given up as a whole, not cut off at the limit.
    EXPECT_NE(
        layoutLog().find("Warning: footprint obstacles a load cannot copy to their components:400", logged),
        std::string::npos)
        << "the save reports the design beyond the limit";
    ASSERT_EQ(DbLoad(path("full.qel").c_str(), DbLoadDesign), 1);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.compCount, 400);
    // The lower bound shows that no board obstacle was given up to make room, the upper bound that
    // the copies did not push the table past its limit.
    EXPECT_GE(h.obsCount, 31700);
    EXPECT_LE(h.obsCount, 32000);
    EXPECT_NE(layoutLog().find("Footprint obstacle not copied to its components", logged), std::string::npos);
}

// A load gives every component a footprint of its own. When those copies would pass the
// footprint table, the load keeps the shared footprint (and says so) instead of failing: a board
// that saves also opens. The save warns of it.
TEST_F(FilesRoundTrip, ComponentsBeyondTheFootprintTableKeepTheirSharedFootprintAndTheDesignLoads) {
    std::vector<uint8_t> fp(static_cast<size_t>(SymRec::sizeFor(1)));
    setField(fp.data(), SymRec::name, int32_t(NameCreate("SHARED")));
    setField(fp.data(), SymRec::padCount, int16_t(1));
    setField(element(fp.data(), SymRec::pads, 0), SymPad::pinName, int32_t(NameCreate("1")));
    setField(element(fp.data(), SymRec::pads, 0), SymPad::padstack, int16_t(1));
    const int32_t shared = SymCreate();
    SymPut(shared, fp.data());
    // All these components share one footprint, so the design has a single footprint when saved
    // and would need thousands once each component got its own.
    constexpr int32_t kComponents = 15800;
    for (int32_t i = 0; i < kComponents; ++i) {
        uint8_t c[CompRec::size] = {};
        setField(c, CompRec::name, int32_t(NameCreate(("U" + std::to_string(i + 1)).c_str())));
        setField(c, CompRec::footprint, int16_t(shared));
        // The components stand in rows of 100: number 250 lies at x = 100000, y = 4000. This keeps
        // the coordinates small and gives each component its own place.
        setField(c, CompRec::x, 2000 * (i % 100));
        setField(c, CompRec::y, 2000 * (i / 100));
        CompPut(CompCreate(), c);
    }
    const size_t logged = layoutLog().size();
    ASSERT_EQ(DbSave(path("many.qel").c_str(), DbSaveDesign), 1);
    // The count is that of all the components, not just of those beyond the table, so the fallback
    // applies to the whole design.
    EXPECT_NE(
        layoutLog().find("Warning: components a load cannot give footprints of their own (footprint table "
                         "full):15800",
                         logged),
        std::string::npos)
        << layoutLog().substr(logged);
    ASSERT_EQ(DbLoad(path("many.qel").c_str(), DbLoadDesign), 1) << layoutLog().substr(logged);
    EXPECT_NE(
        layoutLog().find("Components keep their shared footprints (footprint table full):15800", logged),
        std::string::npos);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.compCount, kComponents);
    // The last component is checked by following its footprint id to the name. A private copy
    // would carry a name of its own instead of SHARED.
    const int32_t kept = getField(fetch(DbKind::Comp, kComponents).data(), CompRec::footprint);
    EXPECT_EQ(nameText(getField(fetch(DbKind::Sym, kept).data(), SymRec::name)), "SHARED");
    // The design as the fallback left it must itself save and load, so a second round trip
    // follows.
    ASSERT_EQ(DbSave(path("again.qel").c_str(), DbSaveDesign), 1);
    EXPECT_EQ(DbLoad(path("again.qel").c_str(), DbLoadDesign), 1);
}

// An open outline of 1000 corners is closed by a 1001st when it is put; that outline saves,
// loads, and takes the moves of the load's grid shift and of a rescale.
TEST_F(FilesRoundTrip, AnOutlineOfAThousandOpenCornersSavesAndLoads) {
    std::vector<uint8_t> o(static_cast<size_t>(ObsRec::bufferSize));
    const int32_t id = UnionCreate(DbKind::Obs);
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, ObsKindBoardOutline);
    setField(o.data(), ObsRec::layer, uint8_t(1));
    // The outline is put with maxCorners corners, the most a caller may fill in; the closing
    // corner is added by the put and is not counted here.
    setField(o.data(), ObsRec::cornerCount, int16_t(ObsRec::maxCorners));
    for (int32_t i = 0; i < ObsRec::maxCorners; ++i) {
        // A comb: up and down along x, open at the end.
        setField(element(o.data(), ObsRec::corners, i), ObsCorner::x, 6000 + 600 * (i / 2));
        // The first corners are (6000, 6000), (6000, 12000), (6600, 12000), (6600, 6000), (7200,
        // 6000). The last, number 999, is (305400, 6000), away from the first, so the outline is
        // open and the put has to close it.
        setField(element(o.data(), ObsRec::corners, i), ObsCorner::y, 6000 + 6000 * (((i + 1) / 2) % 2));
    }
    UnionPut(DbKind::Obs, id, o.data());
    // The rest of the test is about the 1001st corner, so it stops here if the put did not add it.
    ASSERT_EQ(getField(fetch(DbKind::Obs, id).data(), ObsRec::cornerCount), ObsRec::maxCorners + 1);
    ASSERT_EQ(DbSave(path("outline.qel").c_str(), DbSaveDesign), 1);
    ASSERT_EQ(DbLoad(path("outline.qel").c_str(), DbLoadDesign), 1) << layoutLog();
    DbRec h;
    DbGet(&h);
    ASSERT_EQ(h.obsCount, 1);
    // The count is still 1001: the load keeps the closing corner and does not close the outline a
    // second time.
    EXPECT_EQ(getField(fetch(DbKind::Obs, 1).data(), ObsRec::cornerCount), ObsRec::maxCorners + 1);
    // The rescale has to handle the extra corner too, and the save and load after it show that the
    // result is still a valid file.
    EXPECT_EQ(DbScale(2, 600, 0), 1);
    ASSERT_EQ(DbSave(path("again.qel").c_str(), DbSaveDesign), 1);
    EXPECT_EQ(DbLoad(path("again.qel").c_str(), DbLoadDesign), 1);
}

// Pin maps are keyed by the component's unique id, which the library hands out counting down
// from -1: an entry of either sign comes back, and one that names no component is left out
// without costing the rest of the file.
TEST_F(FilesRoundTrip, ThePinMapOfAPlacedPinComesBack) {
    for (int32_t uid : {4242, -17}) {
        SCOPED_TRACE("unique id " + std::to_string(uid));
        buildDesign();
        std::vector<uint8_t> comp(CompRec::size);
        // The record is read, changed in one field and put back, so the component keeps its name,
        // footprint and place and only its unique id differs.
        CompGet(1, comp.data());
        setField(comp.data(), CompRec::uid, uid);
        CompPut(1, comp.data());
        std::vector<uint8_t> entry(PinMapRec::size, 0);
        // An entry is found by the unique id and the pin name together; the origin fields are the
        // values stored under that key.
        setField(entry.data(), PinMapRec::componentUid, uid);
        setField(entry.data(), PinMapRec::pin, name("2"));
        setField(entry.data(), PinMapRec::originUid, name("X7"));
        setField(entry.data(), PinMapRec::originPin, name("B"));
        PinMapPut(entry.data());
        ASSERT_EQ(DbSave(path("mapped.qel").c_str(), DbSaveDesign), 1);
        ASSERT_EQ(DbLoad(path("mapped.qel").c_str(), DbLoadDesign), 1);
        std::vector<uint8_t> out(PinMapRec::size, 0);
        // The name id of the pin is asked for again rather than kept from before the save, because
        // the load rebuilds the design and an earlier id need not name the same text.
        ASSERT_EQ(PinMapGet(uid, name("2"), out.data()), 1);
        EXPECT_EQ(nameText(getField(out.data(), PinMapRec::originUid)), "X7");
        EXPECT_EQ(CompFind("R1"), 1);
    }
}

} // namespace
} // namespace files_test
