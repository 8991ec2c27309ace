/*
 * Checks how cross-reference files are read, looked up, changed and written back, and what becomes
 * of them when a design opens. A line ties a key to a reference designator with an optional gate,
 * then a package and a pin-out column. The tests put literal text into a temporary folder, load it
 * into an xrfFile, and compare either its entries or the text that save or text() produces. Entry
 * order matters throughout, since it decides the order of the lines written.
 */
#include "capture/document_strings.h"
#include "capture/schematic.h"
#include "capture/xref_file.h"
#include "capture/zpath.h"

#include "platform/atomic_file.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

// Builds the normalized path that load and save take; the file itself need not exist.
zpath pathIn(const tsn::test::TempDir& dir, const char* name) {
    zpath p;
    p.constructNormalized((dir.path() / name).string());
    return p;
}

TEST(XrefFile, MissingFileLeavesItEmptyAndCreatesNothing) {
    tsn::test::TempDir dir;
    xrfFile x;
    const zpath path = pathIn(dir, "top.xrf");
    // A missing file has an error code of its own, and the object stays usable: the save below
    // still succeeds.
    EXPECT_EQ(x.load(path, false), docerr::noXrefFile);
    EXPECT_TRUE(x.entries.empty());
    // Saving nothing where there was no file writes no file.
    EXPECT_EQ(x.save(path), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "top.xrf"));
}

// An empty cross-reference file beside a schematic is deleted when the schematic is read, and
// when a new design is set up at that name; one with entries stays as it is.
TEST(XrefFile, AnEmptyFileBesideADesignIsDeletedWhenTheDesignOpens) {
    tsn::test::TempDir dir;
    const std::filesystem::path example = tsn::test::projectDir() / "examples/preamp";
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(example / f, dir.path() / f);
    const std::filesystem::path xrf = dir.path() / "preamp.xrf";
    tsn::test::writeFile(xrf, "");
    {
        schematic read;
        ASSERT_EQ(read.load((dir.path() / "preamp.sch").string().c_str()), 0);
        EXPECT_FALSE(std::filesystem::exists(xrf)) << "read: the empty file is gone";
    }
    tsn::test::writeFile(dir.path() / "new.xrf", "");
    {
        // new.sch does not exist beforehand, so here the empty file has to go through createNew
        // and not through load.
        schematic started;
        ASSERT_EQ(started.createNew((dir.path() / "new.sch").string().c_str()), 0);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "new.xrf"))
            << "set up anew: the empty file is gone";
    }
    // The same name now has one entry. It is compared while the schematic is open and again after
    // its destructor has run, since either could have touched the file.
    const std::string entries = "1;1:\tU1:A\t7400\tDIP14\n";
    tsn::test::writeFile(xrf, entries);
    {
        schematic read;
        ASSERT_EQ(read.load((dir.path() / "preamp.sch").string().c_str()), 0);
        EXPECT_EQ(tsn::test::readFile(xrf), entries);
    }
    EXPECT_EQ(tsn::test::readFile(xrf), entries) << "closing leaves a file with entries";
}

TEST(XrefFile, ReadsRewritesAndReassigns) {
    tsn::test::TempDir dir;
    // The second key includes a quoted instance name and further numbers and must come back
    // character for character. The third line has a colon but no gate.
    const std::string text = "1;5:\tU1:A\tDIP14\t7400\n"
                             "1;5:\"amp\";2;7:\tU2:B\tDIP14\t7400\n"
                             "2;9:\tR1:\tR0805\tRES\n";
    tsn::test::writeFile(dir.path() / "top.xrf", text);
    xrfFile x;
    const zpath path = pathIn(dir, "top.xrf");
    ASSERT_EQ(x.load(path, false), 0);
    ASSERT_EQ(x.entries.size(), 3u);
    EXPECT_EQ(x.text(), text);

    std::string package, pinOut, key;
    // The lower-case u2 finds U2, and no gate is needed for the columns.
    EXPECT_EQ(x.lookupColumns("u2", package, pinOut), 0);
    EXPECT_EQ(package, "DIP14");
    // The designator and gate are given run together: U1A matches the entry with U1 and gate A.
    // U9A matches none and gives an error code.
    EXPECT_EQ(x.findKey("U1A", key), 0);
    EXPECT_EQ(key, "1;5:");
    EXPECT_EQ(x.findKey("U9A", key), docerr::noXrefEntry);

    // The key stays and its columns go along, while the designator and gate change from U1:A to
    // U3:C. The entry moves to the end, which is why the saved file lists it after R1.
    EXPECT_EQ(x.reassign("1;5:", "U3", "C"), 0);
    EXPECT_EQ(x.keysOf("U1").size(), 0u);
    EXPECT_EQ(x.keysOf("U3").size(), 1u);
    ASSERT_EQ(x.save(path), 0);
    EXPECT_EQ(tsn::test::readFile(dir.path() / "top.xrf"),
              "1;5:\"amp\";2;7:\tU2:B\tDIP14\t7400\n2;9:\tR1:\tR0805\tRES\n1;5:\tU3:C\tDIP14\t7400\n");
}

TEST(XrefFile, DamagedLineIsReportedWithTheLinesBeforeItKept) {
    tsn::test::TempDir dir;
    // Four ways to spoil a line: a key with nothing after it, an empty second field, an empty key,
    // and a gate without a designator.
    for (const char* damaged : {"lonely\n", "1;6:\t\tDIP14\n", "\tU2:A\n", "1;6:\t:A\n"}) {
        SCOPED_TRACE(damaged);
        tsn::test::writeFile(dir.path() / "top.xrf", std::string("1;5:\tU1:A\tDIP14\t7400\n") + damaged);
        xrfFile x;
        EXPECT_EQ(x.load(pathIn(dir, "top.xrf"), false), docerr::badXrefLine);
        // The good line read before the bad one is kept although load returns an error, so a
        // caller must check the result and not whether entries is empty.
        EXPECT_EQ(x.entries.size(), 1u);
    }
}

// Lines of two to four fields, with or without a gate, separated by tabs or (written elsewhere)
// by blanks, a quoted instance name holding a blank; comment and Ctrl-Z lines skipped.
TEST(XrefFile, ShortLinesAndBlankSeparatedLinesAreRead) {
    tsn::test::TempDir dir;
    // Between tabs an empty field counts, so RC05 lands in the pin-out column and the package
    // stays empty. Between blanks a run is one separator, so CAP in the last line is the package.
    // Words after the fourth field are dropped.
    tsn::test::writeFile(dir.path() / "top.xrf", "U1inst\tU1:A\t7400\tDIP14\n"
                                                 "U1inst2\tU1\n"
                                                 "# a comment\n\x1a\n"
                                                 "3;1:\tR7:\t\tRC05\n"
                                                 "\"my amp\";2;7:  U3:B   7400  DIP14 extra words\n"
                                                 "4;1: C1 CAP\n");
    xrfFile x;
    ASSERT_EQ(x.load(pathIn(dir, "top.xrf"), false), 0);
    std::vector<std::string> read;
    for (const auto& e : x.entries)
        read.push_back(e.key + "|" + e.refdes + "|" + e.gate + "|" + e.package + "|" + e.pinOutType);
    EXPECT_EQ(read, (std::vector<std::string>{"U1inst|U1|A|7400|DIP14", "U1inst2|U1|||", "3;1:|R7|||RC05",
                                              "\"my amp\";2;7:|U3|B|7400|DIP14", "4;1:|C1||CAP|"}));
    std::string key;
    // The key comes back with its quotes and the blank inside them, just as it stood in the file.
    EXPECT_EQ(x.findKey("U3B", key), 0);
    EXPECT_EQ(key, "\"my amp\";2;7:");
    // Written back, every line takes the tab-separated form.
    EXPECT_EQ(x.text(), "U1inst\tU1:A\t7400\tDIP14\nU1inst2\tU1:\t\t\n3;1:\tR7:\t\tRC05\n"
                        "\"my amp\";2;7:\tU3:B\t7400\tDIP14\n4;1:\tC1:\tCAP\t\n");
}

TEST(XrefFile, FailedSaveLeavesTheOldFile) {
    tsn::test::TempDir dir;
    const std::string text = "1;5:\tU1:A\tDIP14\t7400\n";
    tsn::test::writeFile(dir.path() / "top.xrf", text);
    xrfFile x;
    const zpath path = pathIn(dir, "top.xrf");
    ASSERT_EQ(x.load(path, false), 0);
    // Changes the entry first, so that a save which got through would be seen as different text in
    // the file.
    x.reassign("1;5:", "U7", "A");
    // One failure for each step of the write. Even when the last one, the rename, fails, the old
    // text must still be under the real name, so new text may not be written straight into that
    // file.
    for (auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                      platform::AtomicWriteStep::Flush, platform::AtomicWriteStep::Rename}) {
        // Lives for one turn of the loop, so a single step is made to fail at a time.
        platform::AtomicWriteFault fault(step);
        EXPECT_NE(x.save(path), 0);
        EXPECT_EQ(tsn::test::readFile(dir.path() / "top.xrf"), text);
    }
}

} // namespace
} // namespace capture
