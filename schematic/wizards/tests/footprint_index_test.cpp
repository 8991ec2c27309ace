// The footprint index over record files: which records name a footprint and its pins, the
// INI's library list, filters and the pin comparison; one library written by a Python program.
#include "capture/wizards/footprint_index.h"
#include "platform/paths.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

namespace fs = std::filesystem;

// A record file built record by record.
struct recordFile {
    std::string bytes;
    recordFile& record(int16_t kind, const std::string& payload) {
        const auto k = static_cast<uint16_t>(kind);
        bytes += char(k & 0xff);
        bytes += char(k >> 8);
        bytes += char(payload.size() & 0xff);
        bytes += char(payload.size() >> 8);
        bytes += payload;
        return *this;
    }
    recordFile& name(const std::string& text) { return record(5, text + '\0'); }
    recordFile& footprint(const std::string& fp, const std::vector<std::string>& pins) {
        name(fp);
        for (const std::string& p : pins)
            name(p);
        return record(8, std::string(16, '\0'));
    }
    static recordFile library() {
        recordFile f;
        f.record(1, std::string(1102, '\0'));
        return f;
    }
};

std::vector<std::string> listedFootprints(const std::vector<footprintEntry>& list) {
    std::vector<std::string> out;
    for (const footprintEntry& e : list)
        out.push_back(e.name + "/" + std::to_string(e.pinNames.size()));
    return out;
}

TEST(FootprintIndex, RecordsBetweenNamesDecideWhatBecomesAFootprint) {
    tsn::test::TempDir dir;
    recordFile f = recordFile::library();
    f.footprint("DIP8", {"1", "2", "3", "4", "5", "6", "7", "8"});
    f.name("LOST").name("1").record(7, "pad").record(8, "x"); // padstack between: forgotten
    f.name("LOST2").record(9, "pkg").record(8, "x");          // package between: forgotten
    f.name("SO8").record(15, "note").name("A").record(1, "h").name("B").record(8, "x"); // note, header: kept
    f.record(8, "x");                                                                   // no names: nothing
    f.record(-3, "neg").footprint("AXIAL", {"1", "2"});
    f.footprint("DIP8", {"8", "7", "6", "5", "4", "3", "2", "1"}); // the later one replaces
    f.record(11, "net").footprint("AFTER", {"1"});                 // past the stop: unread
    tsn::test::writeFile(dir / "a.llb", f.bytes);

    footprintIndex index;
    std::vector<footprintEntry> out;
    ASSERT_TRUE(index.collectFromFile(out, (dir / "a.llb").string(), {}));
    EXPECT_EQ(listedFootprints(out), (std::vector<std::string>{"AXIAL/2", "DIP8/8", "SO8/2"}));
    EXPECT_EQ(out[1].pinNames.front(), "8");
    EXPECT_EQ(out[2].pinNames, (std::vector<std::string>{"A", "B"}));

    // A filter that takes nothing: the file was still read.
    EXPECT_TRUE(index.collectFromFile(out, (dir / "a.llb").string(), footprintFilter("QFP*", true, -1, -1)));
    EXPECT_TRUE(out.empty());
}

TEST(FootprintIndex, DamagedLibrariesFailTheirQueryAndShowNothing) {
    tsn::test::TempDir dir;
    const std::string good = recordFile::library().footprint("R", {"1", "2"}).record(20, "e").bytes;
    struct row {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"empty file", ""},
        {"no header first", recordFile().record(5, std::string("R\0", 2)).record(20, "e").bytes},
        {"no stopping record", recordFile::library().footprint("R", {"1", "2"}).bytes},
        {"truncated record", good.substr(0, good.size() - 1)},
        {"zero-length record",
         recordFile::library().footprint("R", {"1"}).record(2, "").record(20, "e").bytes},
        {"length past the end", recordFile::library().bytes + std::string("\x05\x00\xff\xff"
                                                                          "AB",
                                                                          6)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        tsn::test::writeFile(dir / "bad.llb", r.bytes);
        footprintIndex index;
        std::vector<footprintEntry> out{footprintEntry{"stale", {}}};
        EXPECT_FALSE(index.collectFromFile(out, (dir / "bad.llb").string(), {}));
        EXPECT_TRUE(out.empty());
    }
    footprintIndex index;
    std::vector<footprintEntry> out;
    EXPECT_FALSE(index.collectFromFile(out, (dir / "missing.llb").string(), {}));
    tsn::test::writeFile(dir / "good.llb", good);
    EXPECT_TRUE(index.collectFromFile(out, (dir / "good.llb").string(), {}));
}

TEST(FootprintIndex, TheIniNamesLibrariesByTheirFilesAndOneBadLibrarySpoilsCollectAll) {
    tsn::test::TempDir dir;
    fs::create_directories(dir / "prog" / "lib");
    fs::create_directories(dir / "other");
    const std::string lib =
        recordFile::library().footprint("DIP14", std::vector<std::string>(14, "p")).record(12, "c").bytes;
    tsn::test::writeFile(dir / "prog" / "lib" / "pads.llb", lib);
    tsn::test::writeFile(dir / "other" / "pads.llb",
                         recordFile::library().footprint("SOT23", {"1", "2", "3"}).record(13, "o").bytes);
    tsn::test::writeFile(dir / "other" / "smd.llb", recordFile::library()
                                                        .footprint("SOT23", {"B", "C", "E"})
                                                        .footprint("0805", {"1", "2"})
                                                        .record(14, "t")
                                                        .bytes);
    const std::string ini = "[PADSTACK_LIB]\nx=" + (dir / "other" / "smd.llb").string() +
                            "\r\n[library\r\n\r\n"
                            "abc = " +
                            (dir / "other" / "pads.llb").string() + "\r\n" +
                            "nothing=" + (dir / "none.llb").string() + "\n" + ".\\..\\lib\\pads.llb\n" +
                            (dir / "other" / "smd.llb").string() + "\n[NEXT]\n" +
                            "late=" + (dir / "other" / "smd.llb").string() + "\n";
    tsn::test::writeFile(dir / "NimbPCB.ini", ini);

    footprintIndex index;
    index.programFile = dir / "prog" / "nimbcapture";
    ASSERT_TRUE(index.load(dir / "NimbPCB.ini"));
    footprintIndex::libraryMap libs;
    ASSERT_TRUE(index.getLibraries(libs));
    ASSERT_EQ(libs.size(), 2u) << "named by file, not by key; the later pads wins";
    EXPECT_EQ(fs::path(libs["pads"]), dir / "prog" / "lib" / "pads.llb");
    EXPECT_EQ(fs::path(libs["smd"]), dir / "other" / "smd.llb");

    std::vector<footprintEntry> out;
    ASSERT_TRUE(index.collectAll(out, {}));
    EXPECT_EQ(listedFootprints(out), (std::vector<std::string>{"0805/2", "DIP14/14", "SOT23/3"}));
    EXPECT_TRUE(index.collectFromLibrary(out, "pads", {}));
    EXPECT_EQ(listedFootprints(out), (std::vector<std::string>{"DIP14/14"}));
    EXPECT_FALSE(index.collectFromLibrary(out, "abc", {}));
    EXPECT_FALSE(index.collectAll(out, footprintFilter("", false, 8, 8))) << "nothing accepted";

    // A library damaged after the load: collectAll reports no footprint of any library.
    tsn::test::writeFile(dir / "other" / "smd.llb", "garbage");
    EXPECT_FALSE(index.collectAll(out, {}));
    EXPECT_TRUE(out.empty());

    footprintIndex none;
    EXPECT_FALSE(none.load(dir / "missing.ini"));
    tsn::test::writeFile(dir / "empty.ini", "[LIBRARY] \nx=" + (dir / "other" / "pads.llb").string() + "\n");
    EXPECT_FALSE(none.load(dir / "empty.ini")) << "a blank after ']' is another section";
}

// A relative path, as the shipped settings list the bundled library, is the install root's
// product folder's, whatever the current folder.
TEST(FootprintIndex, ARelativePathIsTheProductFolders) {
    tsn::test::TempDir dir;
    fs::create_directories(dir / "Tessarine" / "1.1" / "library");
    tsn::test::writeFile(dir / "Tessarine" / "1.1" / "library" / "sample.llb",
                         recordFile::library().footprint("TO220", {"1", "2", "3"}).record(20, "").bytes);
    tsn::test::writeFile(dir / "NimbPCB.ini", "[LIBRARY]\nsample=library/sample.llb\n");
    tsn::test::ScopedEnv home("TSN_HOME", dir.path().string());
    footprintIndex index;
    ASSERT_TRUE(index.load(dir / "NimbPCB.ini"));
    footprintIndex::libraryMap libs;
    ASSERT_TRUE(index.getLibraries(libs));
    EXPECT_EQ(fs::path(libs["sample"]), dir / "Tessarine" / "1.1" / "library" / "sample.llb");
}

TEST(FootprintIndex, FiltersAndPinComparison) {
    const footprintEntry dip8{"DIP8", std::vector<std::string>(8, "p")},
        so14{"SO14", std::vector<std::string>(14, "p")};
    footprintFilter f;
    EXPECT_TRUE(f.accepts(dip8) && f.accepts(so14));
    f.set("", false, 8, 8);
    EXPECT_EQ(f.test(dip8), 0);
    EXPECT_EQ(f.test(so14), 2);
    f.set("so", false, 8, -1);
    EXPECT_EQ(f.test(dip8), 1) << "the name is tested first";
    EXPECT_EQ(f.test(so14), 0);
    f.reset();
    EXPECT_TRUE(f.accepts(dip8));

    using pins = std::vector<std::string>;
    struct row {
        pins a, b;
        int result;
    } rows[] = {
        {{"1", "2"}, {"1", "2"}, 0},           {{"1", "2"}, {"2", "1"}, 4},
        {{"1", "2"}, {"1", "3"}, 3},           {{"1", "1", "2"}, {"1", "2", "3"}, 3},
        {{"1", "1", "2"}, {"1", "2", "2"}, 4}, {{"1"}, {"1", "2"}, 2},
    };
    for (const row& r : rows)
        EXPECT_EQ((footprintEntry{"a", r.a}.comparePins(footprintEntry{"b", r.b})), r.result);
}

// A library written by another program (Python's struct module, from the record layout).
TEST(FootprintIndex, ReadsALibraryAnotherProgramWrote) {
    tsn::test::TempDir dir;
    const std::string generator = R"(
import struct, sys
def rec(kind, payload):
    return struct.pack('<hH', kind, len(payload)) + payload
out = rec(1, bytes(1102))
for i in range(300):
    out += rec(5, b'FP%03d\0' % i)
    for p in range(i % 40 + 1):
        out += rec(5, b'P%d\0' % p)
    out += rec(8, bytes(40))
    out += rec(6 if i % 7 == 0 else 21, b'junk')
out += rec(20, b'e')
open(sys.argv[1], 'wb').write(out)
)";
    tsn::test::writeFile(dir / "gen.py", generator);
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), (dir / "gen.py").string(), (dir / "big.llb").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    footprintIndex index;
    std::vector<footprintEntry> out;
    ASSERT_TRUE(
        index.collectFromFile(out, (dir / "big.llb").string(), footprintFilter("fp1?5", true, -1, -1)));
    EXPECT_EQ(listedFootprints(out),
              (std::vector<std::string>{"FP105/26", "FP115/36", "FP125/6", "FP135/16", "FP145/26", "FP155/36",
                                        "FP165/6", "FP175/16", "FP185/26", "FP195/36"}));
    EXPECT_EQ(out[0].pinNames.back(), "P25");
}

// The shipped library lists its sample footprints, not the free-via footprint every board file
// carries (a one-pad footprint named "1"), as the layout program's own list does.
TEST(FootprintIndex, TheShippedLibraryListsItsSampleFootprintsAlone) {
    footprintIndex index;
    std::vector<footprintEntry> out;
    ASSERT_TRUE(index.collectFromFile(out, (platform::installRoot() / "Tessarine/1.1/library/sample.llb").string(),
                                      footprintFilter()));
    EXPECT_EQ(listedFootprints(out),
              (std::vector<std::string>{"C0805/2", "CONN4/4", "DIP14/14", "DIP8/8", "R0805/2", "TO220/3"}));
}

} // namespace
} // namespace capture

