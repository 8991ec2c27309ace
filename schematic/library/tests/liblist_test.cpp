// Index entries and lists, library lists and managers, library texts, the index cache, the
// time stamp, and a search thread reading a list while another thread unloads its library.

#include "library_fixture.h"

#include "capture/liblist.h"
#include "capture/pkgdef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/time_stamp.h"
#include "capture/zfile.h"

#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <utime.h>

namespace fs = std::filesystem;
using namespace capture;
using libtest::libraryText;
using tsn::test::readFile;
using tsn::test::writeFile;

namespace {

// Builds a minimal readable symbol with one pin. The name here is the one in the definition's
// head; lookups go by the index line, which a test may spell differently.
std::string symbolRecord(const std::string& name, const std::string& description = "d") {
    return "*symbol " + name + "\nd " + description + "\n@type p\n@pins\np 0 0 0 hln 100 P n 0 10 h\n";
}

using libtest::managersReset;

TEST(IndexEntries, TheNamesTokenAndItsFlag) {
    indexsym e;
    // One token packs everything: names split by commas, extra text after the semicolon and the
    // base after the colon. The keyword is accepted in any letter case, and the empty name between
    // the two commas is skipped.
    ASSERT_EQ(e.parseIndexLine("SYMLOC A,B,,C;note:BASE 0 120 b", nullptr), 0);
    EXPECT_EQ(e.name(), "A");
    EXPECT_EQ(e.aliases(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(e.extraText(), std::optional<std::string>("note"));
    EXPECT_EQ(e.baseName(), std::optional<std::string>("BASE"));
    EXPECT_EQ(e.length(), 120);
    EXPECT_TRUE(e.isBasePart());
    std::string line;
    EXPECT_EQ(e.writeIndexLine(line, 0), 120);
    // Writing normalises the line: the keyword is in lower case and the empty alias is gone.
    EXPECT_EQ(line, "symloc A,B,C;note:BASE 0 120 b\n");
    // Two malformed lines: the first has no length, the second has an offset that is not a number.
    EXPECT_EQ(e.parseIndexLine("symloc A 0", nullptr), libmsg::invalidIndexEntry);
    EXPECT_EQ(e.parseIndexLine("symloc A x 12", nullptr), libmsg::invalidIndexEntry);

    indexpfp smt, thru;
    ASSERT_EQ(smt.parseIndexLine("symloc SO8 0 300 8 smt", nullptr), 0);
    ASSERT_EQ(thru.parseIndexLine("symloc DIP8 0 300 8 TH", nullptr), 0);
    EXPECT_EQ(smt.pinCount, 8);
    EXPECT_EQ(smt.technology, "SMT");
    // The short form TH is stored as THRU, and smt in upper case, so later comparisons have one
    // spelling per technology.
    EXPECT_EQ(thru.technology, "THRU");
    indexsym empty;
    ASSERT_EQ(empty.parseIndexLine("symloc ,X 0 10", nullptr), 0);
    // An empty first name becomes "?"; the alias X does not move up to take its place.
    EXPECT_EQ(empty.name(), "?");
}

TEST(IndexEntries, FindAndRemoveKeepTheOrder) {
    indexsymlist list;
    // Makes four blank entries, which the loop fills by position.
    list.create(4);
    const char* lines[] = {"symloc A,ALIAS 0 1", "symloc B 1 1", "symloc C 2 1", "symloc D 3 1"};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(list.entryAt(i)->parseIndexLine(lines[i], nullptr), 0);
    EXPECT_EQ(list.find("alias"), list.entryAt(0));
    indexlib* b = list.find("B");
    // Removal hands the entry to the caller. Because removed keeps it alive, b still points to a
    // valid object when it is passed to remove again below, and that second call finds nothing.
    std::unique_ptr<indexlib> removed = list.remove(b);
    ASSERT_EQ(removed.get(), b);
    EXPECT_EQ(removed->mark(), entryMark::removed);
    EXPECT_EQ(list.find("b"), nullptr);
    EXPECT_EQ(list.remove(b), nullptr);
    std::string walk;
    for (const auto& e : list)
        walk += e->name();
    // The remaining entries close up in their old order.
    EXPECT_EQ(walk, "ACD");
}

TEST(LibraryLists, OpeningByNameSharesAndShadows) {
    managersReset reset;
    tsn::test::TempDir dir;
    fs::create_directories(dir / "own");
    // X exists in both libraries with different descriptions, which tell later which one was
    // found. Y is in the global library alone.
    writeFile(dir / "own" / "a.slb", libraryText({{"X", symbolRecord("X", "own")}}));
    writeFile(dir / "global.slb", libraryText({{"X", symbolRecord("X", "global")}, {"Y", symbolRecord("Y")}}));
    writeFile(dir / "empty.slb", "");
    libtest::libraryPathScope scope(dir.path().string());

    ASSERT_EQ(symbolLibraryManager().addLibrary("global.slb", false), 0);
    curlibs schematicList;
    // a.slb lies outside the library path and is found through the folder given as the last
    // argument.
    ASSERT_EQ(schematicList.insertByName("a.slb", false, true, (dir / "own").string().c_str()), 0);
    ASSERT_EQ(schematicList.insertByName("global.slb", false, true, nullptr), 0);
    // The list shares the library object that the manager already opened instead of reading the
    // file again. That is why two libraries are open, not three.
    EXPECT_EQ(schematicList.at(1), symbolLibraryManager().at(0));
    EXPECT_EQ(symbolLibraryManager().openLibraries().snapshot().size(), 2u);

    libraryRef none;
    libtest::reportedCodes();
    // An empty file counts as not found, the same as a missing one. Both calls fail, yet a single
    // code is collected; the calls differ in their third argument.
    EXPECT_EQ(schematicList.openLibraryByName("empty.slb", none, true, nullptr), libmsg::libraryNotFound);
    EXPECT_EQ(schematicList.openLibraryByName("missing.slb", none, false, nullptr), libmsg::libraryNotFound);
    EXPECT_EQ(libtest::reportedCodes(), std::vector<int>{libmsg::libraryNotFound});

    // This list holds a.slb alone. Its own X wins over the global one, and Y is found when the
    // second argument is true, because the search then goes on to the manager's libraries.
    curlibs ownOnly;
    ownOnly.append(schematicList.at(0));
    EXPECT_EQ(ownOnly.findDefinition("X", true)->description, "own");
    EXPECT_EQ(ownOnly.findDefinition("Y", false), nullptr);
    EXPECT_NE(ownOnly.findDefinition("Y", true), nullptr);
    EXPECT_NE(ownOnly.findIndexEntry("x"), nullptr);

    // The lookup by file name ignores letter case.
    EXPECT_EQ(schematicList.libraryAt("A.SLB"), schematicList.at(0));
    EXPECT_EQ(schematicList.containsPath(symbolLibraryManager().at(0)->getPath().fullPath()), 1);
    EXPECT_EQ(schematicList.removeByPath(schematicList.at(0)), nullptr);
}

// A configured library is found however the setting spells it: without its ending, and with
// either separator in a path relative to the current folder or to a folder of the library path.
TEST(LibraryLists, ConfiguredNamesFindTheLibraryInEverySpelling) {
    tsn::test::TempDir dir{"library-test-", true};
    fs::create_directories(dir / "library");
    writeFile(dir / "library" / "sample.slb", libraryText({{"X", symbolRecord("X")}}));
    libtest::libraryPathScope scope((dir / "library").string());
    // The last spelling fits the library path rather than the current folder: from the folder
    // library it goes up one level and back into library.
    for (const char* name : {"sample.slb", "sample", "SAMPLE", ".\\library\\sample.slb",
                             "library\\sample.slb", "library/sample", "..\\library\\sample.slb"}) {
        // Starts each spelling with no library open, so the count of 1 below belongs to this name.
        managersReset reset;
        libtest::reportedCodes();
        EXPECT_EQ(symbolLibraryManager().addLibrary(name, false), 0) << name;
        // Skips to the next spelling instead of ending the test, and keeps at(0) from being used
        // on an empty list.
        if (symbolLibraryManager().count() != 1) {
            ADD_FAILURE() << name << " opened no library";
            continue;
        }
        EXPECT_EQ(symbolLibraryManager().at(0)->getFileName(), "sample.slb") << name;
        // The stored path may keep the spelling it was opened with, so both sides are resolved to
        // their canonical form before they are compared.
        EXPECT_EQ(fs::canonical(symbolLibraryManager().at(0)->getPath().nativePath()),
                  fs::canonical(dir / "library" / "sample.slb"))
            << name;
        EXPECT_EQ(libtest::reportedCodes(), std::vector<int>{}) << name;
    }
}

TEST(LibraryLists, PackagesFromThePreferredLibrary) {
    managersReset reset;
    tsn::test::TempDir dir;
    // Both libraries define a package P; the gate type name, ONE or TWO, shows which of them was
    // read.
    writeFile(dir / "one.plb", libraryText({{"P", "*package P\n@types 1\ng ONE A\n"}}));
    writeFile(dir / "two.plb", libraryText({{"P", "*package P\n@types 1\ng TWO A\n"},
                                            {"BAD", "*package BAD\n@types\n"}}));
    libtest::libraryPathScope scope(dir.path().string());
    pkgliblist list;
    ASSERT_EQ(list.addLibrary("one.plb", false), 0);
    ASSERT_EQ(list.addLibrary("two.plb", false), 0);
    int err = -1;
    // Without a preferred path the libraries are searched in list order, so one.plb wins. With the
    // path of two.plb, that library wins although it comes second.
    EXPECT_EQ(list.findDefinitionFrom("P", &err, false, nullptr)->gateTypes()[0]->name, "ONE");
    const std::string second = list.at(1)->getPath().fullPath();
    EXPECT_EQ(list.findDefinitionFrom("P", &err, false, second.c_str())->gateTypes()[0]->name, "TWO");
    // The "@types" line of BAD has no count, so the package is in the index but cannot be read.
    // The null result comes with a code in err that tells this case from a name that is not found.
    EXPECT_EQ(list.findDefinitionFrom("BAD", &err, false, nullptr), nullptr);
    EXPECT_EQ(err, libmsg::packageReadin);
}

TEST(LibraryLists, LibrarySpecTexts) {
    struct row {
        const char* text;
        const char* symbols;
        const char* packages;
    } rows[] = {
        {"C:\\lib\\ [std.slb,std.plb]", "C:\\lib\\std.slb", "C:\\lib\\std.plb"},
        {"C:\\lib\\ [ std.slb , ]", "C:\\lib\\std.slb", ""},
        {"C:\\lib\\ [,std.plb]", "", "C:\\lib\\std.plb"},
        {"sample.slb", "sample.slb", ""},
        {"\"my lib\\\" [\"a b.slb\",c.plb]", "my lib\\a b.slb", "my lib\\c.plb"},
    };
    for (const row& r : rows) {
        std::string symbols, packages, shown;
        // The text is a folder followed by a bracket with the symbol library and then the package
        // library. Either may be left empty, blanks around the names are trimmed, and quotes are
        // removed from folder and names alike. Without a bracket the whole text is the symbol
        // library.
        parseLibrarySpec(r.text, symbols, packages, &shown);
        EXPECT_EQ(symbols, r.symbols) << r.text;
        EXPECT_EQ(packages, r.packages) << r.text;
    }
    std::string s, p, shown;
    parseLibrarySpec("sample.slb", s, p, &shown);
    EXPECT_EQ(shown, "sample.slb");
}

class IndexCache : public ::testing::Test {
protected:
    void SetUp() override {
        // The index names are aSYM, bSYM and cSYM, while the tests ask for them in upper case,
        // since lookups ignore case. Each description is the file name, so a test can tell which
        // file a definition came from.
        for (const char* name : {"a.slb", "b.slb", "c.slb"})
            writeFile(dir / name, libraryText({{std::string(1, name[0]) + "SYM", symbolRecord("S", name)}}));
    }
    // Runs before the members are destroyed, so the managers let go of the libraries while the
    // temporary folder still exists.
    void TearDown() override { managersReset{}; }

    // Reads the configured names through the cache file; the list and what the libraries read.
    std::unique_ptr<curlibs> readThroughCache(const std::vector<std::string>& names) {
        auto list = std::make_unique<curlibs>();
        // The cache file may be missing, as on the first read of each test. The read still returns
        // 0, takes the libraries from their own files and leaves the list marked stale.
        zfile cache((dir / "global.six").string(), "rb");
        EXPECT_EQ(list->readIndexCache(&cache, names, nullptr), 0);
        return list;
    }
    void writeCache(const curlibs& list) {
        zpath p;
        p.constructFromString((dir / "global.six").string());
        ASSERT_EQ(list.writeIndexCache(p), 0);
    }
    // Gives the file a fixed time in the past. It differs from the time just recorded, so the
    // library counts as changed without the test having to wait for the clock.
    void touch(const char* name) {
        const fs::path p = dir / name;
        struct utimbuf t{1000000000, 1000000000};
        ::utime(p.c_str(), &t);
    }
    managersReset reset_;
    tsn::test::TempDir dir;
    libtest::libraryPathScope scope{dir.path().string()};
};

TEST_F(IndexCache, IsReusedWhileNothingChangedAndMarkedStaleWhenALibraryChanges) {
    const std::vector<std::string> names{"a.slb", "b.slb", "c.slb"};
    auto first = readThroughCache(names);
    EXPECT_TRUE(first->cacheStale);
    ASSERT_EQ(first->count(), 3u);
    writeCache(*first);
    const std::string cacheText = readFile(dir / "global.six");
    EXPECT_EQ(cacheText.substr(0, 8), "*symlib ");
    // Drops the open libraries; otherwise the next read could share them and prove nothing about
    // the cache.
    managersReset{};

    // Unchanged: every library comes from the cache, and its definitions load at their
    // rebased offsets. Writing with the flag clear writes nothing.
    auto second = readThroughCache(names);
    EXPECT_FALSE(second->cacheStale);
    ASSERT_EQ(second->count(), 3u);
    EXPECT_EQ(second->findDefinition("BSYM", false)->description, "b.slb");
    // The file is emptied first so that any write would show. Afterwards the saved text is put
    // back, because the next part needs a valid cache.
    writeFile(dir / "global.six", "");
    writeCache(*second);
    EXPECT_EQ(readFile(dir / "global.six"), "");
    writeFile(dir / "global.six", cacheText);
    managersReset{};

    // The second library changed: it and the third are read from their files.
    touch("b.slb");
    auto third = readThroughCache(names);
    EXPECT_TRUE(third->cacheStale);
    ASSERT_EQ(third->count(), 3u);
    EXPECT_EQ(third->findDefinition("CSYM", false)->description, "c.slb");
    managersReset{};

    // Another order: stale at the first name whose path differs.
    auto reordered = readThroughCache({"b.slb", "a.slb", "c.slb"});
    EXPECT_TRUE(reordered->cacheStale);
    EXPECT_EQ(reordered->count(), 3u);
}

// A library saved again within the second the cache recorded keeps its time stamp; its index
// moved, and the cached one must not be used to read it.
TEST_F(IndexCache, ALibraryRewrittenWithinTheCachedSecondIsReadFromItsFile) {
    writeCache(*readThroughCache({"a.slb", "b.slb"}));
    managersReset{};
    // Keeps the time of the file before the rewrite, to be put back below so that the time alone
    // cannot reveal the change.
    struct stat before = {};
    ASSERT_EQ(::stat((dir / "b.slb").c_str(), &before), 0);
    // The new first entry pushes BSYM to a later offset. Reading it at the cached offset would
    // land in the record of LONGER_NAME and not give the description "rewritten".
    writeFile(dir / "b.slb", libraryText({{"LONGER_NAME", symbolRecord("S", "a longer description")},
                                          {"BSYM", symbolRecord("S", "rewritten")}}));
    const struct utimbuf same = {before.st_mtime, before.st_mtime};
    ASSERT_EQ(::utime((dir / "b.slb").c_str(), &same), 0);
    auto list = readThroughCache({"a.slb", "b.slb"});
    EXPECT_TRUE(list->cacheStale);
    ASSERT_EQ(list->count(), 2u);
    ASSERT_NE(list->findDefinition("BSYM", false), nullptr);
    EXPECT_EQ(list->findDefinition("BSYM", false)->description, "rewritten");
    EXPECT_EQ(list->findDefinition("ASYM", false)->description, "a.slb");
}

TEST_F(IndexCache, ADamagedCacheCostsOnlyTime) {
    // Three kinds of damage: an empty file, a header cut short, and a whole header followed by an
    // index line whose length is not a number. In each case the libraries are read from their own
    // files and the list is marked stale, so that the cache can be written anew.
    for (const std::string& text : {std::string(), std::string("*symlib 12"),
                                   std::string("*symlib 40 16.6 1 \"nowhere\"\nsymloc X 0 notanumber\n")}) {
        writeFile(dir / "global.six", text);
        auto list = readThroughCache({"a.slb", "b.slb"});
        EXPECT_TRUE(list->cacheStale);
        ASSERT_EQ(list->count(), 2u);
        EXPECT_NE(list->findDefinition("ASYM", false), nullptr);
        managersReset{};
    }
    curlibs list;
    // Without a cache file object nothing is opened, not even the configured names, and this is no
    // error.
    EXPECT_EQ(list.readIndexCache(nullptr, {"a.slb"}, nullptr), 0);
    EXPECT_EQ(list.count(), 0u);
}

TEST_F(IndexCache, AFailedWriteLeavesTheOldCache) {
    // Read while no cache exists, so the list is stale and the write below is really tried; with
    // the flag clear it would be skipped and the fault not reached.
    auto list = readThroughCache({"a.slb"});
    writeFile(dir / "global.six", "old");
    // Makes the rename step of the atomic write fail while this object lives. The old file is
    // replaced by that step, so its contents must survive.
    platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename);
    zpath p;
    p.constructFromString((dir / "global.six").string());
    EXPECT_EQ(list->writeIndexCache(p), libmsg::cannotWrite);
    EXPECT_EQ(readFile(dir / "global.six"), "old");
}

// The part search reads a list on its own thread while the user-interface thread unloads and
// reopens the library: the library the search holds lives until the search lets it go.
TEST(LibraryThreads, ASearchedLibraryIsNeverUnloadedUnderTheSearch) {
    managersReset reset;
    tsn::test::TempDir dir;
    std::vector<libtest::definitionText> defs;
    // Every description begins with the letter p, which the filter below looks for, so a complete
    // search gives 200 rows.
    for (int i = 0; i < 200; ++i)
        defs.push_back({"S" + std::to_string(i), symbolRecord("S" + std::to_string(i), "part " + std::to_string(i))});
    writeFile(dir / "big.slb", libraryText(defs));
    libtest::libraryPathScope scope(dir.path().string());
    ASSERT_EQ(symbolLibraryManager().addLibrary("big.slb", false), 0);

    std::atomic<bool> stop{false};
    std::atomic<int> searches{0};
    std::thread search([&] {
        while (!stop) {
            // The snapshot holds references of its own, which keep each library alive for the loop
            // even when the other thread unloads it. A snapshot taken between unloading and
            // reopening may be empty; the pass then checks nothing but is still counted.
            for (const libraryRef& l : symbolLibraryManager().snapshot()) {
                auto* lib = dynamic_cast<symlib*>(l.get());
                const auto rows = lib->listSymbolEntries([](const char* d) { return d[0] == 'p'; }, true);
                // Fewer rows would mean that the search saw a library half loaded or half taken
                // apart.
                EXPECT_EQ(rows.size(), 200u);
            }
            ++searches;
        }
    });
    for (int round = 0; round < 30; ++round) {
        // The path is copied before unloading, because the library it comes from may be destroyed
        // by that call.
        const std::string path = symbolLibraryManager().at(0)->getPath().fullPath();
        symbolLibraryManager().unloadLibrary(path);
        ASSERT_EQ(symbolLibraryManager().addLibrary("big.slb", false), 0);
    }
    // The 30 rounds can be over before the search thread has done much, so the test waits for five
    // finished passes before it stops the thread.
    while (searches < 5)
        std::this_thread::yield();
    stop = true;
    search.join();
}

TEST(TimeStamps, NowAndTheRangeOfTheRecord) {
    const timeStamp now;
    timeStamp zero;
    // A count of 0 asks for the current time, so zero is taken after now and cannot be smaller
    // unless the clock is set back.
    zero.set(0);
    EXPECT_GT(now.time, 0);
    EXPECT_GE(zero.time, now.time);
    timeStamp negative(-5);
    timeStamp epoch(0);
    epoch.set(0);
    // A negative count has no place in the record: set stores 0 and takes the date fields of the
    // epoch.
    EXPECT_EQ(negative.time, 0);
    // Local date of the epoch: 1969-12-31 or 1970-01-01 depending on the zone.
    EXPECT_TRUE(negative.year == 70 || negative.year == 69);
    // 365 days after the epoch is the first of January 1971 in UTC, and still December 1970 in
    // zones west of it. The year field counts from 1900, hence 71 or 70.
    const timeStamp fixed(86400 * 365);
    EXPECT_EQ(fixed.time, 86400 * 365);
    EXPECT_TRUE(fixed.year == 71 || fixed.year == 70);
}

} // namespace
