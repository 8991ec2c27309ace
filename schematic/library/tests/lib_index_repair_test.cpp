// Library index repair: damaged indexes of the bundled libraries rebuilt from their
// definitions, checked by the outside reader and read back by the library code; the base
// symbol report; refusals (read-only output, missing input) that leave files as they were.
#include "capture/lib_index_repair.h"

#include "capture/pkgdef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zpath.h"
#include "library_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace capture {
namespace {

namespace fs = std::filesystem;
using tsn::test::readFile;
using tsn::test::writeFile;

zpath libraryPath(const fs::path& p) {
    zpath z;
    z.constructFromString(p.string());
    return z;
}

// Gives an empty string when the checker exits with 0 and its output otherwise, so a comparison
// with "" prints the checker's complaint on failure.
std::string checkWithOutsideReader(const fs::path& file) {
    const std::string checker = (tsn::test::sourceDir() / "check_library_file.py").string();
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(), checker, file.string()});
    return r.exitCode == 0 ? std::string() : r.output;
}

// The definition area of a library (everything after its index lines).
std::string definitions(const std::string& library) {
    // npos is the largest size_t, so the minimum picks whichever marker is present, or the earlier
    // of the two. It stays npos when the text has neither.
    const size_t at = std::min(library.find("*symbol"), library.find("*package"));
    return at == std::string::npos ? std::string() : library.substr(at);
}

// Keeps the head of the library up to and including its "@index" line, puts newIndex behind it and
// adds the untouched definitions. The library must have that line; the 7 covers its six characters
// and the newline.
std::string replaceIndex(const std::string& library, const std::string& newIndex) {
    const size_t start = library.find("@index") + 7;
    return library.substr(0, start) + newIndex + definitions(library);
}

TEST(LibraryIndexRepair, DamagedIndexesAreRebuiltSoEveryWholeDefinitionIsFoundAgain) {
    tsn::test::TempDir dir;
    const std::string slb = readFile(libtest::sampleFolder() / "sample.slb");
    const std::string plb = readFile(libtest::sampleFolder() / "sample.plb");
    // Each row damages a bundled library in one way. The ending of file matters, as it selects the
    // package or the symbol checks below.
    struct row {
        const char* what;
        std::string damaged;
        const char* file;
        bool aliasesKept = true; // the damaged index still names the aliases
    } rows[] = {
        {"every offset wrong", replaceIndex(slb, "symloc RBASE 9 346 b\nsymloc R:RBASE 1 1\nsymloc C 77 372\n"
                                                 "symloc 74LS00,7400,74HC00 0 0\nsymloc LM358 5 5\nsymloc VCC 2 2\n"
                                                 "symloc GND 1 1\nsymloc OFFPAGE 0 1\nsymloc HPORT 0 0\n"
                                                 "symloc NC 1 1\nsymloc TITLE 3 3\n"), "a.slb"},
        {"entries missing", replaceIndex(slb, "symloc RBASE 0 346 b\nsymloc C 472 372\n"), "b.slb", false},
        {"index cut in a line", replaceIndex(slb, "symloc RBASE 0 346 b\nsymloc R:RB"), "c.slb", false},
        {"no index at all, stamp wrong",
         "*version 16.6 12345\n" + definitions(slb), "d.slb", false},
        {"version line lost", definitions(slb), "e.slb", false},
        {"CRLF line ends", [&] {
             std::string t;
             // Every newline gains a carriage return, in the index as well as in the definitions,
             // so all the lengths in the old index are wrong too.
             for (char c : slb)
                 t += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return t;
         }(), "f.slb"},
        {"package library with a wrong length", replaceIndex(plb, "symloc 74LS00,7400,74HC00 0 99\n"), "g.plb"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Input and output have different names, so the repaired file can be compared with the
        // damaged text.
        const fs::path in = dir / (std::string("in-") + r.file), out = dir / r.file;
        writeFile(in, r.damaged);
        std::vector<std::string> errors;
        ASSERT_TRUE(libIndexRepair::repairFile(in.string(), out.string(), errors));
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(checkWithOutsideReader(out), "");
        const std::string repaired = readFile(out);
        // Both searches give the same place when "@index" is the second line, directly after the
        // version line, even for the rows that lost one or both of these lines.
        EXPECT_EQ(repaired.find("\n@index\n"), repaired.find('\n'));
        // The definitions byte for byte, whatever the line ends.
        EXPECT_EQ(definitions(repaired), definitions(r.damaged));
        // The first symloc line must follow the "@index" line at once, with nothing between them.
        EXPECT_EQ(repaired.find("symloc"), repaired.find("@index\n") + 7);

        if (std::string(r.file).ends_with(".plb")) {
            pkglib lib;
            ASSERT_EQ(lib.load(libraryPath(out)), 0);
            pkgdef* pkg = nullptr;
            for (const char* name : {"74LS00", "7400", "LM358"})
                EXPECT_EQ(lib.getPackage(name, &pkg), 0) << name;
            // In a package library no index line may end in the base flag.
            EXPECT_EQ(repaired.find(" b\n"), std::string::npos);
            continue;
        }
        // The derived symbol is written with its base after a colon, and RBASE, the first
        // definition, gets offset 0.
        EXPECT_NE(repaired.find("symloc R:RBASE "), std::string::npos);
        EXPECT_NE(repaired.find("symloc RBASE 0 "), std::string::npos);
        symlib lib;
        ASSERT_EQ(lib.load(libraryPath(out)), 0) << testing::PrintToString(libtest::reportedCodes());
        for (const char* name : {"RBASE", "R", "C", "74LS00", "LM358", "VCC", "GND", "OFFPAGE", "HPORT", "NC", "TITLE"}) {
            symdef* def = nullptr;
            EXPECT_EQ(lib.findSymbol(name, &def), 0) << name;
        }
        symdef* alias = nullptr;
        // 7400 is an alias that the repair can take here just from the damaged index, so it is
        // found exactly in the rows where that index still names it.
        EXPECT_EQ(lib.findSymbol("7400", &alias) == 0, r.aliasesKept);
        // Empties the collected codes, since a lookup that fails on purpose may have left one for
        // the next row.
        libtest::reportedCodes();
    }
}

TEST(LibraryIndexRepair, MarkersCountOnlyWhereALineBeginsAndBasesAreReported) {
    // These texts hold markers that must not start a block: "*symbol" and "*package" in the middle
    // of a line, and "*symbols" at the start of a line, which is a longer word. Three blocks are
    // expected, not six.
    const std::string gate = "*symbol 74LS00A b ako 74LS00\nd a gate; see *symbol 74LS00\n";
    const std::string base = "*symbol 74LS00,7400 b\nd *package here is text\n*symbols are text too\n";
    const std::string orphan = "*symbol X ako MISSING\nd orphan\n";
    libIndexRepair repair;
    // The junk index line and the old stamp are there to be discarded; the expected output below
    // has neither.
    repair.read("*version 16.6 1\n@index\nsymloc junk 0 0\n" + gate + base + orphan);
    repair.parseHeads();
    ASSERT_EQ(repair.symbols.size(), 3u);
    EXPECT_EQ(repair.symbols[0].bytes, gate);
    EXPECT_EQ(repair.symbols[1].bytes, base);
    EXPECT_EQ(repair.symbols[0].baseName, "74LS00");
    EXPECT_TRUE(repair.symbols[0].baseFlag);
    EXPECT_EQ(repair.indexOfName("7400"), 1) << "an alias names the block";
    // The stamp is the checksum of the definitions alone, without the index. The blocks are 58, 68
    // and 31 bytes long, so the new index places them at 0, 58 and 126.
    EXPECT_EQ(repair.write(), "*version 16.6 " + std::to_string(checksumBytes((gate + base + orphan).data(), (gate + base + orphan).size())) +
                                  "\n@index\nsymloc 74LS00A:74LS00 0 " + std::to_string(gate.size()) + " b\n" +
                                  "symloc 74LS00,7400 " + std::to_string(gate.size()) + " " + std::to_string(base.size()) +
                                  " b\nsymloc X:MISSING " + std::to_string(gate.size() + base.size()) + " " +
                                  std::to_string(orphan.size()) + "\n" + gate + base + orphan);
    std::vector<std::string> errors;
    repair.report("lib.slb", errors);
    // The gate is reported because its base comes after it, and X because its base is nowhere in
    // the library. Neither stops write from indexing the block.
    EXPECT_EQ(errors, (std::vector<std::string>{"=== lib.slb ===", "Symbol 74LS00A is located before its base symbol 74LS00",
                                                "Symbol X requires base symbol MISSING, which is not found in the library"}));
    libIndexRepair none;
    none.read("");
    // Even an empty text has a stamp: the largest unsigned 32-bit value.
    EXPECT_EQ(none.stamp(), 4294967295u);
}

TEST(LibraryIndexRepair, RefusalsLeaveEveryFileAsItWasAndSayWhy) {
    tsn::test::TempDir dir;
    const std::string damaged = replaceIndex(readFile(libtest::sampleFolder() / "sample.slb"), "symloc C 1 1\n");
    writeFile(dir / "lib.slb", damaged);
    // Input and output are the same file here, so the refusal has to come before anything is
    // written.
    ASSERT_EQ(::chmod((dir / "lib.slb").c_str(), 0444), 0);
    std::vector<std::string> errors;
    EXPECT_FALSE(libIndexRepair::repairFile((dir / "lib.slb").string(), (dir / "lib.slb").string(), errors));
    // The reason is the second of the two lines, which is why errors[1] is searched.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("read-only"), std::string::npos) << errors[1];
    EXPECT_EQ(readFile(dir / "lib.slb"), damaged);

    // repairFile adds to the list it is given, so it is emptied before each new count.
    errors.clear();
    EXPECT_FALSE(libIndexRepair::repairFile((dir / "none.slb").string(), (dir / "out.slb").string(), errors));
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(fs::exists(dir / "out.slb"));

    // A definition without a name cannot be indexed: it is reported, the rest is written.
    writeFile(dir / "noname.slb", "*version 16.6 0\n@index\n*symbol\nd nameless\n*symbol OK\nd fine\n");
    errors.clear();
    // True together with errors: success means that a file was written, not that every definition
    // got into it. Callers have to look at the list as well.
    EXPECT_TRUE(libIndexRepair::repairFile((dir / "noname.slb").string(), (dir / "fixed.slb").string(), errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(checkWithOutsideReader(dir / "fixed.slb"), "");
    // Offset 0 shows that the nameless block was left out of the written definitions. The length
    // is the 11 bytes of "*symbol OK" and the 7 of "d fine", newlines included.
    EXPECT_NE(readFile(dir / "fixed.slb").find("symloc OK 0 18\n"), std::string::npos);
}

TEST(LibraryIndexRepair, FolderRepairAndOutputNames) {
    tsn::test::TempDir dir;
    std::vector<std::string> errors;
    // A folder without libraries is no error, and the output folder is created all the same.
    EXPECT_TRUE(repairLibraryFolder(dir.path().string(), errors));
    EXPECT_TRUE(fs::is_directory(dir / "Index_Repair"));
    EXPECT_TRUE(errors.empty());

    fs::copy(libtest::sampleFolder() / "sample.slb", dir / "a.slb");
    // The upper-case ending checks that libraries are picked by extension in any letter case and
    // that the copy keeps its name as spelled.
    fs::copy(libtest::sampleFolder() / "sample.plb", dir / "b.PLB");
    writeFile(dir / "notes.txt", "not a library");
    // The output folder exists by now, so this also covers a second run over the same folder.
    EXPECT_TRUE(repairLibraryFolder(dir.path().string(), errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(readFile(dir / "Index_Repair" / "a.slb"), readFile(dir / "a.slb")) << "a sound library stays as it was";
    EXPECT_EQ(readFile(dir / "Index_Repair" / "b.PLB"), readFile(dir / "b.PLB"));
    EXPECT_FALSE(fs::exists(dir / "Index_Repair" / "notes.txt"));

    struct row {
        const char* chosen;
        bool package;
        const char* result;
    } rows[] = {{"/x/fixed", false, "/x/fixed.slb"}, {"/x/fixed", true, "/x/fixed.plb"},
                {"/x.d/fixed", true, "/x.d/fixed.plb"}, {"/x/fixed.lib", true, "/x/fixed.lib"}};
    // An ending is added when the last part of the path has none. The dot in "/x.d/fixed" belongs
    // to the folder and does not count, while "/x/fixed.lib" keeps its own ending although a
    // package library is asked for.
    for (const row& r : rows)
        EXPECT_EQ(repairOutputName(r.chosen, r.package), r.result);
}

} // namespace
} // namespace capture
