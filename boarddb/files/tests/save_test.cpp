// Saving: what each save type writes, the host's lock around it, a failure at each step of the
// atomic writer, the rotating backups and the garbage collector.
#include "files_fixture.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/file_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "platform/atomic_file.h"
#include "records/records_internal.h"

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace files_test {
namespace {

using FilesSave = FilesDb;

// Shared between recordLock and the tests: one entry per call, in order. A test clears it before
// the save it wants to watch, or calls of earlier saves would be counted too.
std::vector<std::pair<std::string, int32_t>> g_lockCalls;
// Set for a single save only. While it is true, recordLock tries a second save from inside the
// first.
bool g_saveFromCallback = false;

// Phase 0 comes before the file is written, when the host lets go of its lock, and phase 1
// afterwards, when it takes the lock again.
int32_t recordLock(const char* path, int32_t phase) {
    // Only the file name is kept, so the expected list does not depend on the directory the save
    // passes.
    g_lockCalls.emplace_back(std::filesystem::path(path).filename().string(), phase);
    // The nested save has to be turned away before it reaches the lock callback. If it called this
    // function again with phase 0, the two would go on calling each other.
    if (g_saveFromCallback && phase == 0) {
        EXPECT_EQ(DbSave("nested.qel", DbSaveDesign), 0) << "a save from inside a save writes nothing";
    }
    return 1;
}

// The kinds of the records in the file, in order, without the Name records.
std::vector<int16_t> kindsOf(const std::string& file) {
    // Name records are dropped because they stand among the records that use them and would break
    // up a run of one kind, which the caller reduces with std::unique.
    std::vector<int16_t> kinds;
    // Each step passes one header and the body length it states: a 4-byte header with a body of 20
    // moves on by 24. The loop needs a whole header within the file, so it stops at the end or at
    // a cut-off tail.
    for (size_t at = 0; at + DbRecordHeader::size <= file.size();
         at += DbRecordHeader::size + tsn::test::getU16(file.data(), at + DbRecordHeader::length.offset)) {
        const auto kind = int16_t(tsn::test::getU16(file.data(), at));
        if (kind != DbKind::Name)
            kinds.push_back(kind);
    }
    return kinds;
}

size_t countOf(const std::vector<int16_t>& kinds, int16_t kind) {
    return size_t(std::count(kinds.begin(), kinds.end(), kind));
}

TEST_F(FilesSave, AFailureAtAnyStepLeavesTheOldFileAndRetakesTheLock) {
    buildDesign();
    ASSERT_EQ(DbSave("board.qel", DbSaveDesign), 1);
    const std::string old = fileBytes("board.qel");
    // A net is added after the first save so that the design differs from the file. Without it, a
    // save that wrongly replaced the file would write the same bytes and go unseen.
    NetPut(NetCreate(), std::vector<uint8_t>(NetRec::size).data());
    // SetLockCallback returns the callback it replaces, which is put back at the end of the test.
    const DbLockCallback before = SetLockCallback(recordLock);
    for (const auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                            platform::AtomicWriteStep::Flush, platform::AtomicWriteStep::Rename}) {
        SCOPED_TRACE(int(step));
        g_lockCalls.clear();
        {
            // The fault is armed only within this block, so it is gone before the file, the lock
            // calls and the directory are checked.
            const platform::AtomicWriteFault fault(step);
            EXPECT_EQ(DbSave("board.qel", DbSaveDesign), 0);
            // A count of one proves that the save reached this step and failed there, not
            // somewhere earlier for another reason.
            EXPECT_EQ(fault.fired(), 1);
        }
        EXPECT_TRUE(fileBytes("board.qel") == old) << "the old file is byte for byte as it was";
        // Both phases are expected once each, even though the save failed: a host that let go of
        // its lock must get the call to retake it.
        EXPECT_EQ(g_lockCalls,
                  (std::vector<std::pair<std::string, int32_t>>{{"board.qel", 0}, {"board.qel", 1}}));
        size_t leftovers = 0;
        // Anything besides the design counts as a leftover, so the test needs a working directory
        // that holds nothing else.
        for (const auto& entry : std::filesystem::directory_iterator("."))
            leftovers += entry.path().filename() != "board.qel";
        EXPECT_EQ(leftovers, 0u) << "no staging file stays behind";
    }
    const std::string log = layoutLog();
    // The log is searched once after all four steps, so each message has to come from at least one
    // of them, not from every one.
    EXPECT_NE(log.find("Error opening file:"), std::string::npos);
    EXPECT_NE(log.find("Error writing to file:"), std::string::npos);

    g_lockCalls.clear();
    g_saveFromCallback = true;
    EXPECT_EQ(DbSave("board.qel", DbSaveDesign), 1) << "the outer save goes on";
    g_saveFromCallback = false;
    EXPECT_FALSE(std::filesystem::exists("nested.qel"));
    // With no fault armed the added net is now written. The changed bytes also show that the
    // comparisons in the loop could have failed.
    EXPECT_FALSE(fileBytes("board.qel") == old);
    SetLockCallback(before);
}

TEST_F(FilesSave, AHostThatRefusesTheWriteKeepsTheFileAsItWas) {
    buildDesign();
    ASSERT_EQ(DbSave("board.qel", DbSaveDesign), 1);
    const std::string old = fileBytes("board.qel");
    // As in the test above, the extra net makes the design differ from the file, so a write
    // despite the refusal would show.
    NetPut(NetCreate(), std::vector<uint8_t>(NetRec::size).data());
    // The callback refuses at phase 0. A later call with phase 1 would fail the expectation inside
    // it, which is how the test notices a lock retaken without having been let go.
    const DbLockCallback before = SetLockCallback([](const char*, int32_t phase) {
        EXPECT_EQ(phase, 0) << "nothing was let go, so nothing is retaken";
        return DbLockRefuse;
    });
    EXPECT_EQ(DbSave("board.qel", DbSaveDesign), 0);
    // A refusal must hold for a path with no file yet as well: nothing may be created there.
    EXPECT_EQ(DbSave("new.qel", DbSaveDesign), 0);
    SetLockCallback(before);
    EXPECT_TRUE(fileBytes("board.qel") == old);
    EXPECT_FALSE(std::filesystem::exists("new.qel"));
}

// How a child process running `body` ended: its exit code, or 128 + the signal.
int savedInChild(int (*body)()) {
    // The child starts with a copy of the parent's memory, design included. What it changes, such
    // as an added net or a resource limit, stays in the child.
    const pid_t pid = ::fork();
    // _exit ends the child at once, without exit handlers or static destructors, so it does not
    // run the test program's own clean-up a second time.
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Adding 128 keeps a crash apart from the small codes the bodies return: a child killed by
    // signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Real failures rather than the fault seam: a save that meets a file-size limit (the disk full as
// the writer sees it) fails and keeps the old file; two processes saving the same design at
// once leave one of their two files whole.
TEST_F(FilesSave, AFullDiskOrARacingSaveLeavesOneWholeFile) {
    buildDesign();
    ASSERT_EQ(DbSave("board.qel", DbSaveDesign), 1);
    const std::string old = fileBytes("board.qel");
    // The old file has to be larger than the limit set below, or the new one might fit within 512
    // bytes and the save would succeed.
    ASSERT_GT(old.size(), 512u);
    EXPECT_EQ(savedInChild([] {
                  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit
                  // return an error, which is the path the save has to handle.
                  std::signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{512, 512};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  NetPut(NetCreate(), std::vector<uint8_t>(NetRec::size).data());
                  // The result is turned round: the child exits with 0 when the save failed, as it
                  // should.
                  return DbSave("board.qel", DbSaveDesign) == 0 ? 0 : 1;
              }),
              0);
    EXPECT_TRUE(fileBytes("board.qel") == old);
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_TRUE(entry.path().filename() == "board.qel") << entry.path();

    // The first saver's design has one net more than the second's. Each first saves a copy of
    // its own to compare with.
    const auto saveOften = [](const char* copy) {
        // The copy is saved to a name that only this process writes, so it shows the whole file
        // this design gives, untouched by the race.
        if (DbSave(copy, DbSaveDesign) != 1)
            return 1;
        int failed = 0;
        // The saves are repeated so that the two processes overlap many times. The number of
        // failures becomes the exit code, and at most 40 fits well within its eight bits.
        for (int i = 0; i < 40; ++i)
            failed += DbSave("shared.qel", DbSaveDesign) != 1;
        return failed;
    };
    const pid_t first = ::fork();
    if (first == 0) {
        NetPut(NetCreate(), std::vector<uint8_t>(NetRec::size).data());
        ::_exit(saveOften("first.qel"));
    }
    // The second child is started before the first is waited for, so both write shared.qel at the
    // same time.
    const pid_t second = ::fork();
    if (second == 0)
        ::_exit(saveOften("second.qel"));
    // Both children must have ended before the files are read; otherwise a save could still
    // replace shared.qel.
    for (const pid_t pid : {first, second}) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::string shared = fileBytes("shared.qel");
    // If the two designs gave equal files, the check below could not tell one saver's file from
    // the other's, nor notice a mixture.
    EXPECT_NE(fileBytes("first.qel"), fileBytes("second.qel"));
    EXPECT_TRUE(shared == fileBytes("first.qel") || shared == fileBytes("second.qel")) << shared.size();
    ASSERT_EQ(DbLoad("shared.qel", DbLoadDesign), 1);
}

TEST_F(FilesSave, EachTypeWritesItsSelection) {
    buildDesign();
    // An empty list of kinds marks a full save. It is checked by its two components only, while
    // the other cases compare the whole list.
    struct Case {
        const char* file;
        int32_t type;
        std::vector<int16_t> kinds; // the kinds in order, each once at most
    };
    // Strategies, post-process settings, colour rules and report records are in the list; a
    // kind whose record module this library lacks is expected to be left out.
    const std::vector<Case> cases = {
        {"full.qel", DbSaveDesign, {}},
        {"noext.qel", DbSaveNoExtended, {}},
        {"tech.imp", DbSaveDesign, {1, 33, 2, 3, 4, 6, 7, 16, 20}},
        {"tech.MET", DbSaveNoExtended, {1, 33, 2, 3, 4, 6, 7, 16, 20}},
        {"strategy.sf", DbSaveStrategyFile, {1, 33, 2, 3, 4, 6, 16, 20}},
        {"scheme.col", DbSaveColourScheme, {1, 33, 6, 16, 20}},
        {"post.pps", DbSavePostProcess, {1, 33, 18, 20}},
    };
    // A kind outside the optional list is always expected. One of the four in it is expected only
    // if the library has a function to get its records.
    const auto servedKind = [](int16_t kind) {
        const std::vector<int16_t> optional = {DbKind::Sf, DbKind::Ps, DbKind::Color, DbKind::Rpt};
        return std::find(optional.begin(), optional.end(), kind) == optional.end() ||
               boarddb::rec::kindAccess(kind).get;
    };
    // The file extension can outweigh the type: tech.imp and tech.MET pass different types but
    // expect the same kinds, and the capitals of .MET make no difference.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(DbSave(c.file, c.type), 1);
        std::vector<int16_t> kinds = kindsOf(fileBytes(c.file));
        if (c.kinds.empty()) {
            EXPECT_EQ(countOf(kinds, DbKind::Comp), 2u);
            continue;
        }
        // std::unique removes only neighbouring repeats: 2, 2, 3 becomes 2, 3, but 2, 3, 2 stays.
        // The comparison therefore also requires that records of one kind stand together.
        kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
        std::vector<int16_t> expected;
        std::copy_if(c.kinds.begin(), c.kinds.end(), std::back_inserter(expected), servedKind);
        EXPECT_EQ(kinds, expected);
    }
    const std::string full = fileBytes("full.qel"), noext = fileBytes("noext.qel");
    EXPECT_EQ(countOf(kindsOf(full), DbKind::Extended), 1u);
    EXPECT_EQ(countOf(kindsOf(noext), DbKind::Extended), 0u);
    // The difference is 90 bytes: a 4-byte header and a 20-byte body for the extended record, two
    // name headers of 4, and the texts of 24 and 32 characters, each with its closing zero.
    EXPECT_EQ(full.size() - noext.size(), 4u + 20u + 2u * 4u +
                                              std::string("1,62.000000,50.000000,10").size() + 1 +
                                              std::string("3,TOP,Copper,1.400000,0.500000,1").size() + 1)
        << "type 7 leaves out the extended record and its names, nothing else";

    ASSERT_EQ(DbSave("board.imp.qel", DbSaveDesign), 1);
    EXPECT_EQ(countOf(kindsOf(fileBytes("board.imp.qel")), DbKind::Comp), 2u)
        << "a path that merely contains .imp is a full save";
    const std::string sf = fileBytes("strategy.sf");
    // The full-save marker of a file's design header.
    const auto saveMarker = [](const std::string& file) {
        size_t dbAt = 0;
        for (size_t at = 0; at + DbRecordHeader::size <= file.size();
             at += DbRecordHeader::size + tsn::test::getU16(file.data(), at + DbRecordHeader::length.offset))
            if (tsn::test::getU16(file.data(), at + DbRecordHeader::kind.offset) == DbKind::Db)
                dbAt = at;
        // The record's body follows its header directly, so the marker lies at the header's start
        // plus the header size plus the field's offset in DbRec.
        return tsn::test::getU32(file.data(), dbAt + DbRecordHeader::size + offsetof(DbRec, saveMarker));
    };
    EXPECT_NE(saveMarker(full), 0u);
    EXPECT_EQ(saveMarker(sf), 0u)
        << "a strategy file carries no full-save marker";
}

TEST_F(FilesSave, AComponentWithoutFootprintIsLeftOutAndTheOthersKeepTheirReferences) {
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate("LOOSE")));
    // The loose component is created before buildDesign so that it takes the first id. Leaving it
    // out of the file then shifts the ids of the components after it, which is what the test is
    // about.
    const int32_t loose = CompCreate();
    CompPut(loose, c);
    uint8_t a[AttrRec::size] = {};
    setField(a, AttrRec::key, AttrKeyUser);
    setField(a, AttrRec::majorKind, uint8_t(DbKind::Comp));
    setField(a, AttrRec::majorId, int16_t(loose));
    // The same minor id is used for the lookup of R2's value at the end, so an attribute that
    // followed the wrong component would be found there.
    setField(a, AttrRec::minorId, int16_t(3));
    setField(a, AttrRec::text, int32_t(NameCreate("LOOSE-VALUE")));
    AttrPut(a);
    buildDesign();
    // R1 has id 2 before the save and 1 after the load. A reference that was not renumbered would
    // still say 2 and no longer lead to R1.
    ASSERT_EQ(CompFind("R1"), 2);
    ASSERT_EQ(DbSave("board.qel", DbSaveDesign), 1);
    ASSERT_EQ(DbLoad("board.qel", DbLoadDesign), 1);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.compCount, 2);
    EXPECT_EQ(CompFind("LOOSE"), 0);
    EXPECT_EQ(CompFind("R1"), 1);
    const auto conn = fetch(DbKind::Conn, 1);
    EXPECT_EQ(getField(conn.data(), ConnRec::fromComp), CompFind("R1"))
        << "the connection follows its components";
    EXPECT_EQ(getField(conn.data(), ConnRec::toComp), CompFind("R2"));
    EXPECT_EQ(attributeValues(), (std::vector<std::string>{"first", "220R", "100R"}))
        << "the attributes of the components that stay follow them; the loose one's goes";
    // Looking the attribute up by R2's new id proves that its owner was renumbered; the list above
    // shows only that the texts are there.
    ASSERT_EQ(AttrGet(AttrKeyUser, DbKind::Comp, CompFind("R2"), 3, a), 1);
    EXPECT_EQ(nameText(getField(a, AttrRec::text)), "220R");
}

TEST_F(FilesSave, TheOlderFormatSavesAndLoadsBack) {
    buildDesign();
    ASSERT_EQ(DbSaveV70("old.qel", DbSaveNoExtended), 1);
    // The header is read before the load, so this checks the design still in memory: the older
    // version number may be in force only while the file is written.
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.versionMajor, 10) << "the design's own version is back after the save";
    EXPECT_EQ(h.versionMinor, 2);
    // The load brings the old file up to the current version, so the header reads 10.2 again, as
    // after a load of a current file.
    ASSERT_EQ(DbLoad("old.qel", DbLoadDesign), 1);
    DbGet(&h);
    EXPECT_EQ(h.versionMajor, 10);
    EXPECT_EQ(h.versionMinor, 2);
    EXPECT_EQ(h.compCount, 2);
    // The net's width, the corner's width and the corner flags are checked one by one, since a
    // wrong conversion could spoil them and still leave a file that loads.
    const auto net = fetch(DbKind::Net, NetFind("GND"));
    EXPECT_EQ(getField(net.data(), NetRec::width), 1200);
    const auto conn = fetch(DbKind::Conn, 1);
    EXPECT_EQ(getField(element(conn.data(), ConnRec::corners, 0), ConnCorner::width), 1200);
    EXPECT_EQ(getField(element(conn.data(), ConnRec::corners, 1), ConnCorner::flags),
              ConnCornerArcCentre | ConnCornerLocked);
    EXPECT_NE(CompFind("R2"), 0);
}

TEST_F(FilesSave, BackupsRotateAndTheNewestIsTheFirst) {
    buildDesign();
    uint8_t a[AttrRec::size] = {};
    setField(a, AttrRec::key, uint8_t(17));
    setField(a, AttrRec::majorKind, uint8_t(DbKind::Db));
    setField(a, AttrRec::majorId, int16_t(1));
    // The attribute belongs to the design record and holds 3. With three copies already on disk,
    // the backup is expected to end with three files and no fourth.
    setField(a, AttrRec::number, 3);
    AttrPut(a);
    // Each old copy holds its own number as text, so the checks can tell where its contents went.
    for (int i = 1; i <= 3; ++i)
        tsn::test::writeFile("BACKUP" + std::to_string(i) + ".QEL", "copy " + std::to_string(i));
    ASSERT_EQ(DbBackup(), 1);
    // Copy 2 moves to place 3 and copy 1 to place 2, while the old copy 3 drops out and the new
    // save takes place 1.
    EXPECT_EQ(fileBytes("BACKUP3.QEL"), "copy 2");
    EXPECT_EQ(fileBytes("BACKUP2.QEL"), "copy 1");
    EXPECT_EQ(fileBytes("BACKUP1.QEL").substr(4, 16), "Torvy INC., Layo");
    EXPECT_FALSE(std::filesystem::exists("BACKUP4.QEL"));
    const std::string newest = fileBytes("BACKUP1.QEL");
    // The state is the same before each round because a failed backup moves nothing, so both steps
    // are checked against the same three files.
    for (const auto step : {platform::AtomicWriteStep::Write, platform::AtomicWriteStep::Rename}) {
        const platform::AtomicWriteFault fault(step);
        EXPECT_EQ(DbBackup(), 0);
        EXPECT_TRUE(fileBytes("BACKUP1.QEL") == newest) << "a backup that cannot be written moves no copy";
        EXPECT_EQ(fileBytes("BACKUP2.QEL"), "copy 1");
        EXPECT_EQ(fileBytes("BACKUP3.QEL"), "copy 2");
        // This counts all regular files, so a staging file or an extra copy would raise it above
        // three, and a lost copy would lower it.
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 3u) << "and leaves nothing behind";
    }
}

TEST_F(FilesSave, GarbageCollectionRemovesWhatNothingUses) {
    buildDesign();
    // Neither net gets a connection. They differ only in name, so the checks below show that
    // DEFAULT is kept for its name.
    for (const char* name : {"UNUSED", "DEFAULT"}) {
        std::vector<uint8_t> n(NetRec::size);
        setField(n.data(), NetRec::name, int32_t(NameCreate(name)));
        NetPut(NetCreate(), n.data());
    }
    std::vector<uint8_t> thru(ThruRec::size);
    setField(thru.data(), ThruRec::name, int32_t(NameCreate("SPARE")));
    ThruPut(ThruCreate(), thru.data());
    DbGarbageCollect();
    EXPECT_NE(NetFind("GND"), 0) << "a net with a connection stays";
    // This net comes from buildDesign and has a name but no connection; a name alone does not keep
    // a net.
    EXPECT_EQ(NetFind("SIGNAL-WITH-A-LONG-NAME"), 0);
    EXPECT_EQ(NetFind("UNUSED"), 0);
    EXPECT_NE(NetFind("DEFAULT"), 0);
    // The private footprints refer to R0805 as their original, and that reference counts as a use.
    EXPECT_NE(SymFind("R0805"), 0) << "the source of the private footprints stays";
    EXPECT_NE(SymFind("R0805_R1"), 0);
    EXPECT_EQ(ThruFind("SPARE"), 0);
    EXPECT_NE(ThruFind("PAD60"), 0);
}

} // namespace
} // namespace files_test
