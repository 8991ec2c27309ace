/*
 * Drives the edit store through whole edits and compares the database before and after. An edit
 * opens a level with AltPush, puts changed, new or deleted records in it and closes it with
 * AltPop, where 1 installs and 0 discards. AltUndo then opens a level holding the former records;
 * AltPop(1) installs them, and the same pair of calls once more redoes the edit. The helpers
 * snapshot and compX read the database itself, so they show what is installed, while AltGet sees
 * the open level. Some tests use the undo file instead, which swaps the whole design.
 */
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "records/db_snapshot.h"
#include "records/edit_store_internal.h"
#include "records_fixture.h"

#include <cstdio>
#include <functional>
#include <map>

namespace records_test {
namespace {

using Snapshot = std::map<std::pair<int, int>, std::vector<uint8_t>>;

// Copies the stored components, nets and connections, keyed by kind and id, so two states compare
// with one ==. Ids run from 1 to the counts in the header. Footprints and attributes are not
// included; a test that changes those has to check them separately.
Snapshot snapshot() {
    Snapshot s;
    DbRec h;
    DbGet(&h);
    for (int32_t id = 1; id <= h.compCount; ++id) {
        std::vector<uint8_t> r(CompRec::size);
        CompGet(id, r.data());
        s[{DbKind::Comp, id}] = r;
    }
    for (int32_t id = 1; id <= h.netCount; ++id) {
        std::vector<uint8_t> r(NetRec::size);
        NetGet(id, r.data());
        s[{DbKind::Net, id}] = r;
    }
    for (int32_t id = 1; id <= h.connCount; ++id) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(id, r.data());
        // The buffer has room for the longest connection. Cutting it to the size for its own
        // corner count keeps the unused tail out of the comparison: a route of two corners is
        // compared over sizeFor(2) bytes.
        r.resize(size_t(ConnRec::sizeFor(getField(r, ConnRec::cornerCount))));
        s[{DbKind::Conn, id}] = r;
    }
    return s;
}

// Puts the record of an object new to the database into the open level.
int32_t putNew(int32_t kind, int32_t id, const std::vector<uint8_t>& r) {
    // AltPut only returns the entry's position, so the view is loaded first and the flag is added
    // to it; that way the depth and the flags already set go back unchanged with AltStore.
    const int32_t position = AltPut(kind, id, 0, r.data());
    AltView view;
    std::vector<uint8_t> buf(UnionBufferSize);
    AltLoad(position, &view, buf.data());
    view.flags |= kAltViewNew;
    AltStore(&view, r.data());
    return position;
}

// Marks an object for deletion in the open level; the object itself goes when the edit is
// installed. The record put is the version AltGet sees, so changes made earlier in the edit stay
// in it. The size must be that of the kind's record, and a level must be open, as AltPut is fatal
// without one.
void markDeleted(int32_t kind, int32_t id, size_t size) {
    std::vector<uint8_t> r(size);
    AltGet(kind, id, r.data());
    const int32_t position = AltPut(kind, id, 0, r.data());
    AltView view;
    GetAltView(position, &view);
    view.flags |= kAltViewDelete;
    AltStore(&view, r.data());
}

// Net 1 widened (width 200, maximum 1000) in the level open.
void widenNet1() {
    std::vector<uint8_t> n1(NetRec::size);
    // Read with AltGet, so a change of net 1 already held by an outer level would be carried on
    // instead of overwritten by the stored record.
    AltGet(DbKind::Net, 1, n1.data());
    setField(n1, NetRec::width, 200);
    setField(n1, NetRec::maxWidth, 1000);
    AltPut(DbKind::Net, 1, 0, n1.data());
}

// Gives the name of the stored component, not of a version held in an open level. It is used to
// see which object stands at an id after deletions have renumbered the rest.
std::string compName(int32_t id) {
    std::vector<uint8_t> r(CompRec::size);
    CompGet(id, r.data());
    return NameStr(NameId(getField(r, CompRec::name)));
}

// Moves U1 of the board to x in one installed edit.
void moveU1(int32_t x) {
    // The level opened here is closed with install at once, so with no other level open this one
    // move becomes the step that the next AltUndo takes back.
    AltPush();
    auto moved = component("U1", 1, x, 0);
    AltPut(DbKind::Comp, 1, 0, moved.data());
    AltPop(1);
}

// Reads the stored position: a move held in an open level does not show here until it is
// installed.
int32_t compX(int32_t id) {
    std::vector<uint8_t> r(CompRec::size);
    CompGet(id, r.data());
    return getField(r, CompRec::x);
}

} // namespace

using RecordsEditStore = RecordsDb;

// One outer edit holds three nested levels, closed with install, discard and install. The nested
// installs only pass their entries to the outer level, so the whole edit reaches the database at
// the last AltPop and is undone and redone as a single step.
TEST_F(RecordsEditStore, NestedEditsUndoAndRedoToIdenticalRecords) {
    buildBoard();
    const Snapshot before = snapshot();

    AltPush();
    auto u1 = component("U1", 1, 1000, 1000, 5400);
    AltPut(DbKind::Comp, 1, 7, u1.data());
    {
        AltPush();
        widenNet1();
        // Id 3 is the next free one, since the board has two components. The entry takes that id
        // before any component 3 exists in the database.
        putNew(DbKind::Comp, 3, component("U3", 1, 9000, 0));
        EXPECT_EQ(AltPop(1), 0);
    }
    {
        // This level is discarded, so connection 1 must come out of the outer install byte for
        // byte as it was.
        AltPush();
        auto rerouted = connection(1, 1, 2, 2, 1, {{500, 0}, {4500, 0}});
        AltPut(DbKind::Conn, 1, 0, rerouted.data());
        AltPop(0);
    }
    {
        AltPush();
        // The route ends at component 3, which so far exists only as an entry of the outer level.
        // The numbers fit: U3 is at 9000 and its first pin lies 500 to the left, at 8500.
        putNew(DbKind::Conn, 2, connection(1, 2, 2, 3, 1, {{5500, 0}, {8500, 0}}));
        markDeleted(DbKind::Net, 2, NetRec::size);
        AltPop(1);
    }
    // Closing the nested levels leaves just the outer one open.
    EXPECT_EQ(AltGetDepth(), 1);
    AltPop(1);
    EXPECT_EQ(AltGetDepth(), 0);

    const Snapshot edited = snapshot();
    ASSERT_EQ(edited.count({DbKind::Comp, 3}), 1u);
    EXPECT_EQ(compName(3), "U3");
    EXPECT_EQ(getField(edited.at({DbKind::Comp, 1}), CompRec::x), 1000);
    EXPECT_EQ(getField(edited.at({DbKind::Net, 1}), NetRec::width), 200);
    EXPECT_EQ(edited.count({DbKind::Net, 2}), 0u);
    EXPECT_EQ(edited.at({DbKind::Conn, 1}), before.at({DbKind::Conn, 1}))
        << "the discarded level left the route alone";
    EXPECT_EQ(getField(edited.at({DbKind::Conn, 2}), ConnRec::toComp), 3)
        << "the new connection ends at the created component";

    // A return of 1 means that AltUndo opened a level with the former records, which still has to
    // be closed. Installing it leaves the edited records as the next undo, so the second pair
    // below is the redo.
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(snapshot(), before);

    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(snapshot(), edited);
}

// A level that only held records as they stand (a pick) and is closed with install changes
// nothing and leaves the last edit's undo in place; one that changes a record takes its place.
TEST_F(RecordsEditStore, APickClosedWithInstallKeepsTheLastEditsUndo) {
    buildBoard();
    const Snapshot before = snapshot();
    AltPush();
    widenNet1();
    AltPop(1);
    const Snapshot edited = snapshot();
    ASSERT_NE(edited, before);
    // The pick: two records held unchanged, installed.
    AltPush();
    std::vector<uint8_t> c1(CompRec::size), n2(NetRec::size);
    AltGet(DbKind::Comp, 1, c1.data());
    AltPut(DbKind::Comp, 1, 0, c1.data());
    AltGet(DbKind::Net, 2, n2.data());
    AltPut(DbKind::Net, 2, 0, n2.data());
    // Counted after the puts and just before the close, so a difference could come only from
    // AltPop storing a record.
    const uint32_t counted = DbChangeCount();
    AltPop(1);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(snapshot(), edited);
    EXPECT_EQ(DbChangeCount(), counted) << "nothing was stored";
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(snapshot(), before) << "the undo takes back the width, not the pick";
}

// A part made in one step with its own new footprint: undo takes both away, redo brings the part
// back on that footprint, and the next undo takes both away again.
TEST_F(RecordsEditStore, APartAndItsOwnFootprintMadeInOneStepUndoAndRedoTogether) {
    buildBoard();
    const Snapshot before = snapshot();
    DbRec h;
    DbGet(&h);
    // New records take the id after the present count, so both counts are read before anything is
    // added.
    const int32_t footprints = h.footprintCount, parts = h.compCount;
    AltPush();
    // The part below names this footprint by the id it will get, footprints + 1, though at this
    // point the footprint is only an entry in the same level.
    putNew(DbKind::Sym, footprints + 1, footprint("R0805_U9", {{-500, 0}, {500, 0}}));
    putNew(DbKind::Comp, parts + 1, component("U9", footprints + 1, 9000, 0));
    AltPop(1);
    const int32_t copy = SymFind("R0805_U9");
    ASSERT_GT(copy, 0);
    ASSERT_GT(CompFind("U9"), 0);
    const std::vector<uint8_t> made = fetch(DbKind::Comp, CompFind("U9"));
    EXPECT_EQ(getField(made, CompRec::footprint), copy);
    // The second round starts from a redone state, so it shows that a redo leaves an undo as
    // complete as the first edit did. Undo and redo alternate, and each AltUndo must be followed
    // by its AltPop(1).
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(AltUndo(0), 1);
        AltPop(1);
        DbGet(&h);
        // The snapshot does not cover footprints, so their count and the name look-up are checked
        // on their own.
        EXPECT_EQ(h.footprintCount, footprints);
        EXPECT_EQ(SymFind("R0805_U9"), 0);
        EXPECT_EQ(CompFind("U9"), 0);
        EXPECT_EQ(snapshot(), before);
        ASSERT_EQ(AltUndo(0), 1); // the redo
        AltPop(1);
        ASSERT_GT(CompFind("U9"), 0);
        EXPECT_EQ(SymFind("R0805_U9"), copy);
        EXPECT_EQ(fetch(DbKind::Comp, CompFind("U9")), made) << "the part is back on its own footprint";
    }
}

// A snapshot of the database puts back its records and its edit store as they were: the open
// level, its entries, and the undo that follows, whatever happened in between.
TEST_F(RecordsEditStore, ASnapshotPutsBackRecordsAndTheEditStore) {
    buildBoard();
    const Snapshot original = snapshot();
    AltPush();
    auto u1 = component("U1", 1, 1000, 1000, 5400);
    AltPut(DbKind::Comp, 1, 7, u1.data());
    // The level is open but not installed, so this still shows U1 where the board has it; the
    // position 1000 exists only in the edit store.
    const Snapshot taken = snapshot();
    {
        // The copy is taken here, on construction. What follows disturbs each part it has to bring
        // back: a stored net, an added component, a deleted one and the entry in the open level.
        boarddb::rec::DbSnapshot copy(21901);
        std::vector<uint8_t> n1(NetRec::size);
        NetGet(1, n1.data());
        setField(n1, NetRec::width, 999);
        NetPut(1, n1.data());
        auto extra = component("U9", 1, 7000, 7000);
        CompPut(CompCreate(), extra.data());
        CompDelete(2);
        AltPut(DbKind::Comp, 1, 7, component("U1", 1, 3000, 3000).data());
        copy.restore();
    }
    EXPECT_EQ(snapshot(), taken);
    EXPECT_EQ(AltGetDepth(), 1);
    std::vector<uint8_t> seen(CompRec::size);
    // The entry was overwritten with x 3000 after the copy was taken, so reading 1000 shows that
    // the edit store was put back as well as the records.
    AltGet(DbKind::Comp, 1, seen.data());
    EXPECT_EQ(getField(seen, CompRec::x), 1000) << "the level holds the edit made before the snapshot";
    AltPop(1);
    EXPECT_EQ(getField(snapshot().at({DbKind::Comp, 1}), CompRec::x), 1000);
    // The undo must lead to the state before the level was opened, not to the one at the time of
    // the copy's restore.
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(snapshot(), original);
}

// An attribute that an edit writes where the design had none is gone again after the undo, and
// the redo brings it back.
TEST_F(RecordsEditStore, AnAttributeAnEditWroteIsGoneAfterItsUndo) {
    buildBoard();
    uint8_t a[AttrRec::size] = {}, r[AttrRec::size] = {};
    setField(a, AttrRec::key, AttrKeyFlagged3);
    setField(a, AttrRec::majorKind, uint8_t(DbKind::Comp));
    setField(a, AttrRec::majorId, int16_t(1));
    setField(a, AttrRec::minorId, int16_t(2));
    setField(a, AttrRec::text, int32_t(NameCreate("U1")));
    setField(a, AttrRec::number, 3);
    AltPush();
    // The attribute is read back below by its key, major kind and the two ids in the record, not
    // by the id 4 passed here.
    AltPut(DbKind::Attr, 4, 0, a);
    AltPop(1);
    AttrGet(AttrKeyFlagged3, DbKind::Comp, 1, 2, r);
    EXPECT_EQ(getField(r, AttrRec::number), 3);
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    // The buffer still holds the number 3 from the read before, so the zeros checked next show
    // that AttrGet clears the record when it finds no such attribute.
    AttrGet(AttrKeyFlagged3, DbKind::Comp, 1, 2, r);
    EXPECT_EQ(getField(r, AttrRec::number), 0);
    EXPECT_EQ(getField(r, AttrRec::text), 0);
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    AttrGet(AttrKeyFlagged3, DbKind::Comp, 1, 2, r);
    EXPECT_EQ(getField(r, AttrRec::number), 3);
}

// Follows one component through two levels. A put at a deeper level reuses the object's position
// and keeps the older version beneath it as the shadow. Discarding that level brings back both
// record and flags, and with only the first level left the shadow is the database record.
TEST_F(RecordsEditStore, ReadsPutsAndNestedDiscard) {
    buildBoard();
    std::vector<uint8_t> r(CompRec::size), stored(CompRec::size);
    // Kept from before the first put, to compare with the shadow of the top-level entry.
    CompGet(1, stored.data());

    AltPush();
    auto first = component("U1", 1, 100, 0);
    auto second = component("U1", 1, 200, 0);
    const int32_t position = AltPut(DbKind::Comp, 1, 3, first.data());
    EXPECT_EQ(AltPut(DbKind::Comp, 1, 3, second.data()), position) << "one entry per object within a level";
    AltPush();
    auto third = component("U1", 1, 300, 0);
    EXPECT_EQ(AltPut(DbKind::Comp, 1, 3, third.data()), position);
    AltView view;
    GetAltView(position, &view);
    view.flags |= kAltViewDelete;
    AltStore(&view, third.data());
    // The nested level holds x 300; the shadow is the version of the level around it, the second
    // put with 200, and not the first put with 100, which was replaced within its own level.
    EXPECT_EQ(AltGetShadow(DbKind::Comp, 1, r.data()), 1);
    EXPECT_EQ(getField(r, CompRec::x), 200);
    AltPop(0);
    EXPECT_EQ(AltGet(DbKind::Comp, 1, r.data()), 1);
    EXPECT_EQ(getField(r, CompRec::x), 200) << "the nested discard restores the level's version";
    GetAltView(position, &view);
    EXPECT_EQ(view.flags & kAltViewDelete, 0) << "and its flags";
    EXPECT_EQ(AltLoadShadow(position, &view, r.data()), 1);
    EXPECT_EQ(r, stored) << "the shadow of a top-level entry is the database record";
    AltPop(1);

    // The return value tells the source: 1 for an entry of the open level, 0 for the database.
    EXPECT_EQ(AltGet(DbKind::Comp, 1, r.data()), 0) << "no level open: the database, though images are kept";
    EXPECT_EQ(getField(r, CompRec::x), 200);
}

// Former records kept for an undo must move along when the design is shifted. U1 goes from 0 to
// 100, so the kept image has x 0; the shift by 1000 makes that 1000, and the undo installs it.
TEST_F(RecordsEditStore, KeptImagesFollowADesignShift) {
    buildBoard();
    moveU1(100);
    boarddb::rec::AltApplyTransform(
        [](int32_t, void* record) { setField(record, CompRec::x, getField(record, CompRec::x) + 1000); },
        DbKind::Comp, 1000, 0, 1.0);
    AltUndo(0);
    AltPop(1);
    EXPECT_EQ(compX(1), 1000) << "the undo puts back the shifted former position";
}

namespace {

// A design file of component positions only: enough for the undo file to swap designs.
int32_t saveXs(const char* path) {
    // Writes one int32_t for each component, in id order and without a count or header.
    FILE* f = std::fopen(path, "wb");
    DbRec h;
    DbGet(&h);
    for (int32_t id = 1; id <= h.compCount; ++id) {
        const int32_t x = compX(id);
        std::fwrite(&x, sizeof x, 1, f);
    }
    std::fclose(f);
    return 1;
}

// Builds a new database from the saved positions. It names the database "loaded", so a test can
// tell whether the design gets its own name back after a swap.
int32_t loadXs(const char* path) {
    CreateDatabase("loaded");
    DbInit();
    FILE* f = std::fopen(path, "rb");
    // The end of the file ends the loop, since the file carries no count. Components are created
    // in file order, so they get the same ids as when they were saved.
    for (int32_t x; std::fread(&x, sizeof x, 1, f) == 1;) {
        auto c = component("C", 0, x, 0);
        CompPut(CompCreate(), c.data());
    }
    std::fclose(f);
    return 1;
}

// Component 1 is enough to tell which of the two designs is in place.
int32_t firstX() {
    return compX(1);
}

} // namespace

// Covers undo through a saved design file: nested brackets, swapping both ways, and when the edit
// store's own undo takes over again. Here AltUndo returns 0 after swapping the design, as no level
// is left open to be closed.
TEST_F(RecordsEditStore, UndoFileSwapsWholeDesigns) {
    auto c = component("C", 0, 10, 0);
    CompPut(CompCreate(), c.data());
    boarddb::rec::setDesignFileIo({saveXs, loadXs});
    EXPECT_EQ(AltPushUndoFile(0), 1);
    EXPECT_EQ(AltPushUndoFile(0), 1) << "an inner bracket saves nothing";
    c = component("C", 0, 20, 0);
    // CompPut changes the database without an entry in the edit store, so only the saved file can
    // bring back x 10.
    CompPut(1, c.data());
    // The result is 1 while the outer bracket is still open and 0 once it is closed.
    EXPECT_EQ(AltPopUndoFile(), 1);
    EXPECT_EQ(AltPopUndoFile(), 0);

    EXPECT_EQ(AltUndo(0), 0);
    EXPECT_EQ(firstX(), 10);
    char name[600];
    GetActiveDatabaseName(name);
    EXPECT_STREQ(name, "records.qel") << "the design keeps its name";
    // Undoing saved the design with x 20 in place of the one it loaded, so undoing again brings
    // that back.
    EXPECT_EQ(AltUndo(0), 0);
    EXPECT_EQ(firstX(), 20) << "a second undo swaps back";

    AltPush();
    AltPop(0);
    EXPECT_EQ(AltUndo(0), 0) << "an abandoned level leaves the undo file the next undo";
    EXPECT_EQ(firstX(), 10);
    AltPush();
    AltPop(1);
    // The installed level was empty, so this undo opens a level with nothing to restore. The 1
    // shows that the edit store answered and not the undo file, which would have returned 0 and
    // moved x back to 20.
    EXPECT_EQ(AltUndo(0), 1) << "after an install the undo is the edit store's again";
    AltPop(0);
    EXPECT_EQ(firstX(), 10);
    boarddb::rec::setDesignFileIo({});
}

// A passing large operation, its undo in the undo file, marked for revert: the next push takes
// it back from the file and keeps nothing of it. Without a design file to bring back, the
// operation stays and the push still opens its level.
TEST_F(RecordsEditStore, RevertFlagTakesBackALargeOperationFromTheUndoFile) {
    for (const bool withFiles : {true, false}) {
        SCOPED_TRACE(withFiles ? "design files" : "no design files");
        auto c = component("C", 0, 10, 0);
        CompPut(CompCreate(), c.data());
        boarddb::rec::setDesignFileIo({saveXs, loadXs});
        // The bracket saves the design with x 10. The edit inside it is installed as usual and
        // sets x to 20, so the file holds the state before the operation.
        EXPECT_EQ(AltPushUndoFile(0), 1);
        AltPush();
        AltPut(DbKind::Comp, 1, 0, component("C", 0, 20, 0).data());
        AltPop(1);
        AltPopUndoFile();
        if (!withFiles)
            boarddb::rec::setDesignFileIo({});
        AltSetRevert();

        // With the flag set, the push first tries to undo and then opens its level. It returns 1,
        // clears the flag and leaves an empty level in both rounds, whether or not the design
        // could be brought back.
        EXPECT_EQ(AltPush(), 1);
        EXPECT_EQ(AltGetDepth(), 1);
        EXPECT_EQ(AltGetRevert(), 0);
        EXPECT_EQ(AltGetMax(), 0) << "the new level starts empty";
        const int32_t x = withFiles ? 10 : 20;
        EXPECT_EQ(firstX(), x);
        char name[600];
        GetActiveDatabaseName(name);
        EXPECT_STREQ(name, "records.qel");
        AltPut(DbKind::Comp, 1, 0, component("C", 0, 30, 0).data());
        AltPop(0);
        EXPECT_EQ(firstX(), x);
        // The file functions are set again, so an undo that still relied on the undo file would be
        // able to run and would show up as a changed position.
        boarddb::rec::setDesignFileIo({saveXs, loadXs});
        // A level may or may not be opened here. If one is, it has to be closed, and in both cases
        // x must stay as it is.
        if (AltUndo(0) == 1)
            AltPop(1);
        EXPECT_EQ(firstX(), x) << "nothing of the operation taken back is kept for an undo";
        boarddb::rec::setDesignFileIo({});
        // Starts the next round with a fresh database; otherwise the next CompCreate would add
        // component 2 while the checks look at component 1.
        TearDown();
        SetUp();
    }
}

// A trial level opened and abandoned (a preview checked and cancelled) leaves the one-step undo
// and its redo as they were; only an install replaces it.
TEST_F(RecordsEditStore, AnAbandonedLevelKeepsTheLastUndoAndAnInstallReplacesIt) {
    // Each trial is run inside a level that the loop opens and abandons, so it must leave that
    // level as the only one open. The one with a nested install shows that such an install does
    // not count as an install of the whole edit.
    const struct {
        const char* what;
        std::function<void()> trial;
    } cases[] = {
        {"an empty level", [] {}},
        {"a changed component under a nested install",
         [] {
             AltPut(DbKind::Comp, 1, 0, component("U1", 1, 99, 0).data());
             AltPush();
             AltPut(DbKind::Comp, 2, 0, component("U2", 1, 77, 0).data());
             AltPop(1);
         }},
        {"a new component", [] { putNew(DbKind::Comp, 3, component("U3", 1, 9000, 0)); }},
        {"a deleted net", [] { markDeleted(DbKind::Net, 2, NetRec::size); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buildBoard();
        const Snapshot before = snapshot();
        moveU1(4242);
        const Snapshot moved = snapshot();
        // The trial is abandoned while the move to 4242 is the next undo; that undo must still
        // work afterwards.
        AltPush();
        c.trial();
        AltPop(0);
        EXPECT_EQ(snapshot(), moved) << "the abandoned level changed nothing";
        ASSERT_EQ(AltUndo(0), 1);
        AltPop(1);
        EXPECT_EQ(snapshot(), before) << "the move before it is undone";
        // The same trial again, now with the redo of the move waiting.
        AltPush();
        c.trial();
        AltPop(0);
        ASSERT_EQ(AltUndo(0), 1);
        AltPop(1);
        EXPECT_EQ(snapshot(), moved) << "and redone";

        AltPush();
        // After this install only U2's move can be undone. Undoing it has to give the snapshot
        // with U1 at 4242, not the one from before both edits.
        AltPut(DbKind::Comp, 2, 0, component("U2", 1, 6000, 0).data());
        AltPop(1);
        ASSERT_EQ(AltUndo(0), 1);
        AltPop(1);
        EXPECT_EQ(snapshot(), moved) << "an install replaces the undo: only its own edit is undone";
        TearDown();
        SetUp();
    }
}

// A component deleted directly while a trial level is open renumbers the undo set aside too.
TEST_F(RecordsEditStore, TheUndoSetAsideFollowsADeletionMadeWhileTheLevelIsOpen) {
    // B is component 2 when its move from 10 to 77 is installed. Deleting A makes B component 1,
    // and the undo record set aside must take the new number; with the old one it would point past
    // the single component left.
    for (const char* name : {"A", "B"}) {
        auto c = component(name, 0, 10, 0);
        CompPut(CompCreate(), c.data());
    }
    AltPush();
    AltPut(DbKind::Comp, 2, 0, component("B", 0, 77, 0).data());
    AltPop(1);
    AltPush();
    // Deletes from the database at once, outside the level, so discarding the level does not bring
    // A back.
    CompDelete(1);
    AltPop(0);
    ASSERT_EQ(compName(1), "B");
    EXPECT_EQ(compX(1), 77);
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.compCount, 1);
    EXPECT_EQ(compName(1), "B");
    EXPECT_EQ(compX(1), 10) << "the move of B is undone where B now stands";
}

// AltPopNoWithUndo closes the level without storing its entries but keeps them for AltUndo. U1
// therefore stays at 0 first and moves to 4242 only when the undo level is installed.
TEST_F(RecordsEditStore, AnEditKeptUnappliedIsInstalledByTheNextUndo) {
    buildBoard();
    AltPush();
    auto moved = component("U1", 1, 4242, 0);
    AltPut(DbKind::Comp, 1, 5, moved.data());
    AltPopNoWithUndo();
    EXPECT_EQ(compX(1), 0);
    ASSERT_EQ(AltUndo(0), 1);
    AltView view;
    // Positions start at 1, and this level has a single entry.
    GetAltView(1, &view);
    EXPECT_EQ(view.flags & kAltViewUndoLevel, kAltViewUndoLevel) << "entries of an undo level are marked";
    AltPop(1);
    EXPECT_EQ(compX(1), 4242);
}

// AltSetRevert changes nothing by itself; the next AltPush acts on it. That push takes U1 from
// 4242 back to 0, clears the flag and then opens an empty level for the caller.
TEST_F(RecordsEditStore, RevertFlagUndoesTheLastEditOnTheNextPush) {
    buildBoard();
    moveU1(4242);
    AltSetRevert();
    EXPECT_EQ(AltGetRevert(), 1);
    EXPECT_EQ(AltPush(), 1);
    EXPECT_EQ(AltGetRevert(), 0);
    EXPECT_EQ(compX(1), 0);
    EXPECT_EQ(AltGetMax(), 0) << "the new level starts empty";
    AltPop(0);
}

// The order of the puts must not matter. Entries name objects by id, and a deletion renumbers
// those behind it, so installing has to keep the ids of the remaining entries valid. From ten
// components, two are added and 3 and 7 go, which leaves ten.
TEST_F(RecordsEditStore, InstallOrderOfCreationsAndDeletions) {
    for (int i = 1; i <= 10; ++i) {
        auto c = component(("C" + std::to_string(i)).c_str(), 0, 0, 0);
        CompPut(CompCreate(), c.data());
    }
    AltPush();
    // The higher id is put first on purpose of the check: NEW11 must still come out before NEW12.
    putNew(DbKind::Comp, 12, component("NEW12", 0, 0, 0));
    putNew(DbKind::Comp, 11, component("NEW11", 0, 0, 0));
    markDeleted(DbKind::Comp, 3, CompRec::size);
    markDeleted(DbKind::Comp, 7, CompRec::size);
    const int32_t temp = putNew(DbKind::Comp, 13, component("TEMP", 0, 0, 0));
    // The view already carries the new flag from putNew. Adding the delete flag to it makes an
    // object both created and deleted within the edit, which never shows in the database.
    AltView view;
    GetAltView(temp, &view);
    view.flags |= kAltViewDelete;
    auto t = component("TEMP", 0, 0, 0);
    AltStore(&view, t.data());
    AltPop(1);

    DbRec h;
    DbGet(&h);
    ASSERT_EQ(h.compCount, 10);
    // C3 and C7 are gone and the rest have moved up: C4 stands at 3, C8 at 6 and C10 at 8. The new
    // ones, put as 11 and 12, end at 9 and 10.
    const std::vector<std::string> want = {"C1", "C2", "C4", "C5", "C6", "C8", "C9", "C10", "NEW11", "NEW12"};
    for (int32_t id = 1; id <= 10; ++id)
        EXPECT_EQ(compName(id), want[size_t(id) - 1]) << id;
}

// Each database has its own entries, levels and undo. An edit left open in the first must survive
// an install and a discard in the second, and then be installed and undone as if nothing had
// happened between.
TEST_F(RecordsEditStore, ImagesOfOneDatabaseSurviveAnotherDatabasesEdits) {
    buildBoard();
    AltPush();
    auto moved = component("U1", 1, 777, 0);
    const int32_t position = AltPut(DbKind::Comp, 1, 0, moved.data());

    const uint8_t first = GetActiveDatabase();
    CreateDatabase("second.qel");
    DbInit();
    buildBoard();
    AltPush();
    auto other = component("U2", 1, 1, 1);
    AltPut(DbKind::Comp, 2, 0, other.data());
    AltPop(1);
    AltPush();
    AltPop(0);
    // The position from before the switch is used again below, and it means the same entry only
    // while the first database is active.
    SetActiveDatabase(first);

    AltView view;
    std::vector<uint8_t> r(CompRec::size);
    AltLoad(position, &view, r.data());
    EXPECT_EQ(view.depth, 1);
    EXPECT_EQ(getField(r, CompRec::x), 777);
    AltPop(1);
    EXPECT_EQ(compX(1), 777);
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(compX(1), 0);
}

} // namespace records_test

namespace records_test {

// An object held in an open level and deleted directly before the level closes: the entry has
// no object left, so it takes no part in the install, the undo or the redo, while the other
// entries of the edit undo and redo as usual.
TEST_F(RecordsEditStore, AnEntryWhoseObjectWasDeletedDirectlyTakesNoPartInUndoAndRedo) {
    // The direct deletion happens while the level already holds an entry for the object. U1's
    // entry next to it shows that the rest of the edit goes on as usual.
    const struct {
        const char* what;
        std::function<void()> holdAndDelete;
    } cases[] = {
        {"a changed component",
         [] {
             AltPut(DbKind::Comp, 2, 0, component("U2", 1, 7000, 0).data());
             CompDelete(2);
         }},
        {"a component marked for deletion",
         [] {
             markDeleted(DbKind::Comp, 2, CompRec::size);
             CompDelete(2);
         }},
        {"a changed connection",
         [] {
             AltPut(DbKind::Conn, 1, 0, connection(1, 1, 2, 2, 1, {{500, 0}, {4500, 0}}).data());
             ConnDelete(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buildBoard();
        AltPush();
        AltPut(DbKind::Comp, 1, 0, component("U1", 1, 1234, 0).data());
        c.holdAndDelete();
        AltPop(1);
        // Taken after the install, so it already lacks the deleted object. The undo does not bring
        // that object back, which is why only U1's position is checked after it, while the redo
        // can be compared in full.
        const Snapshot edited = snapshot();
        EXPECT_EQ(compX(1), 1234);

        ASSERT_EQ(AltUndo(0), 1);
        AltPop(1);
        EXPECT_EQ(compX(1), 0) << "the rest of the edit is undone";
        ASSERT_EQ(AltUndo(0), 1);
        AltPop(1);
        EXPECT_EQ(snapshot(), edited) << "and redone";
        TearDown();
        SetUp();
    }
}

// The flag bits of a view other than those the store names belong to the callers: the store
// keeps them and they change nothing of how the entry is installed.
TEST_F(RecordsEditStore, CallersFlagBitsAreKeptAndChangeNothing) {
    constexpr uint16_t kCallersBit = 0x4000;
    buildBoard();
    AltPush();
    const int32_t position = AltPut(DbKind::Comp, 1, 0, component("U1", 1, 1111, 0).data());
    // One entry exists at this point and gets the bit; the entry for U2, put later, is given it
    // through its view.
    AltSetFlag(kCallersBit);
    AltView view;
    GetAltView(position, &view);
    EXPECT_EQ(view.flags & kCallersBit, kCallersBit);
    EXPECT_EQ(AltFind(DbKind::Comp, 1), position) << "the entry is still found";
    std::vector<uint8_t> r(CompRec::size);
    EXPECT_EQ(AltGet(DbKind::Comp, 1, r.data()), 1);
    auto moved = component("U2", 1, 2222, 0);
    const int32_t second = AltPut(DbKind::Comp, 2, 0, moved.data());
    GetAltView(second, &view);
    view.flags |= kCallersBit;
    AltStore(&view, moved.data());
    EXPECT_EQ(AltFind(DbKind::Comp, 2), second);
    AltPop(1);
    EXPECT_EQ(compX(1), 1111);
    EXPECT_EQ(compX(2), 2222) << "an edit flagged by the caller is installed";
}

} // namespace records_test

namespace records_test {
namespace {

// A run of look-ups gives each id what AltGetPtr gives it: the open level's version inside the
// edit store's id range, the database's record outside it and at the gaps of the range.
TEST_F(RecordsEditStore, ARunOfRecordLookUpsAgreesWithSingleOnes) {
    // The board has one connection and four are added, so ids 1 to 5 exist. With 2 and 4 in the
    // level, 3 is a gap in the range and 1 and 5 lie outside it; 3 and 1 come twice to show that
    // order and repeats do not matter.
    buildBoard();
    for (int k = 0; k < 4; ++k)
        ConnPut(ConnCreate(), connection(1, 1, 2, 2, 1, {{500, k * 100}, {4500, k * 100}}).data());
    const std::vector<int16_t> ids{1, 2, 3, 4, 5, 3, 1};
    auto agree = [&](const char* when) {
        std::vector<const void*> run(ids.size());
        // Pointers are compared, not contents, so both ways must lead to the same stored bytes.
        AltGetPtrs(DbKind::Conn, ids.data(), int32_t(ids.size()), run.data());
        for (size_t k = 0; k < ids.size(); ++k)
            EXPECT_EQ(run[k], AltGetPtr(DbKind::Conn, ids[k])) << when << ", connection " << ids[k];
    };
    agree("no level open");
    AltPush();
    AltPut(DbKind::Conn, 2, 0, connection(1, 1, 2, 2, 1, {{600, 0}, {4400, 0}}).data());
    AltPut(DbKind::Conn, 4, 0, connection(1, 1, 2, 2, 1, {{700, 0}, {4300, 0}}).data());
    agree("two routes in the level");
    EXPECT_NE(AltGetPtr(DbKind::Conn, 2), ConnGetPtr(2)) << "the level's version is read";
    EXPECT_EQ(AltGetPtr(DbKind::Conn, 3), ConnGetPtr(3)) << "a gap of the range reads the database";
    // The level has no component entries at all, so this covers a kind without a range in the
    // store.
    const int16_t comps[] = {1, 2};
    const void* compRun[2] = {};
    AltGetPtrs(DbKind::Comp, comps, 2, compRun);
    EXPECT_EQ(compRun[0], AltGetPtr(DbKind::Comp, 1));
    EXPECT_EQ(compRun[1], AltGetPtr(DbKind::Comp, 2));
    AltPop(0);
    agree("the level discarded");
}

} // namespace
} // namespace records_test
