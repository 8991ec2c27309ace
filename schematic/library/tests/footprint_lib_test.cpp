// Footprint libraries named by the configuration: the key walk, quotes and the default
// extension, a missing library reported, and the sorted table of names.

#include "library_fixture.h"

#include "capture/cfg_registry.h"
#include "capture/footprint_lib.h"
#include "capture/index_entry.h"

#include "platform/paths.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace capture;
using tsn::test::writeFile;

namespace {

// A footprint library: each entry's index line carries its pin count and technology.
std::string footprintLibrary(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string index, area;
    size_t offset = 0;
    // Offsets count from the start of the definition area, not of the file. For smd.flb the first
    // body is 26 bytes and the second 22, giving "symloc SOIC8,SO8 0 26 8 SMT" and "symloc R0805
    // 26 22 2 smt".
    for (const auto& [names, trailing] : entries) {
        std::string body = "*footprint " + names + "\nbody\n";
        index += "symloc " + names + " " + std::to_string(offset) + " " + std::to_string(body.size()) + " " +
                 trailing + "\n";
        offset += body.size();
        area += body;
    }
    return "*version 16.6 0\n@index\n" + index + area;
}

class FootprintLibraries : public ::testing::Test {
protected:
    // Loads the global registry, so a test must call this before its list reads the configuration.
    void configure(const std::string& section) {
        writeFile(dir / "NimbCapture.ini", "[Brevane]\n[WENDARO FOOTPRINTS]\n" + section);
        cfgRegistry::global().load(platform::toStoredPath(dir / "NimbCapture.ini").c_str(), "Brevane");
    }
    void SetUp() override {
        writeFile(dir / "lib" / "smd.flb", footprintLibrary({{"SOIC8,SO8", "8 SMT"}, {"R0805", "2 smt"}}));
        writeFile(dir / "lib" / "thru.flb", footprintLibrary({{"DIP8", "8 THRU"}, {"so8", "8 SMT"}}));
        // Drops codes collected before this test, so the checks below see just their own.
        libtest::reportedCodes();
    }

    tsn::test::TempDir dir;
};

TEST_F(FootprintLibraries, ConfiguredLibrariesLoadInKeyOrderAndTheTableIsSortedOnce) {
    // LIB1 is quoted and has no extension, while LIB2 is a bare name found through the library
    // path. There is no LIB3, so the walk ends there: LIB4 is not tried, which is why the count is
    // 2 and no missing library is reported.
    configure("LIB1=\"" + (dir / "lib" / "smd").string() + "\"\nLIB2=thru.flb\nLIB4=never.flb\n");
    libtest::libraryPathScope scope((dir / "lib").string());
    pfpliblist list;
    EXPECT_FALSE(list.loaded());
    const auto& rows = list.buildFootprintTable(true);
    EXPECT_TRUE(list.loaded());
    EXPECT_TRUE(list.ownsLibraries());
    ASSERT_EQ(list.count(), 2u);
    std::vector<std::string> names;
    for (const footprintRow& r : rows)
        names.push_back(r.name + "@" + r.fileName);
    // Sorted by name over both libraries. The so8 of thru.flb has no row because SO8 of the
    // earlier library already holds that name, letter case ignored.
    EXPECT_EQ(names, (std::vector<std::string>{"DIP8@thru.flb", "R0805@smd.flb", "SO8@smd.flb", "SOIC8@smd.flb"}));
    // The same address shows that the second call returns the table already built.
    EXPECT_EQ(&list.buildFootprintTable(false), &rows);

    auto* entry = dynamic_cast<indexpfp*>(list.findIndexEntry("R0805"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->pinCount, 2);
    // The index line says "smt"; reading it raises the technology to upper case.
    EXPECT_EQ(entry->technology, "SMT");
    EXPECT_TRUE(libtest::reportedCodes().empty());
}

TEST_F(FootprintLibraries, AListNamingAMissingLibraryReportsItAndLoadsTheRest) {
    configure("LIB1=missing\nLIB2=thru\n");
    libtest::libraryPathScope scope((dir / "lib").string());
    pfpliblist list;
    // The missing LIB1 does not end the walk as a missing key would: it gives one report, and LIB2
    // is still opened.
    EXPECT_EQ(list.loadFromIni(), 1);
    EXPECT_EQ(list.count(), 1u);
    auto codes = libtest::reportedCodes();
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0], libmsg::libraryNotFound);
}

} // namespace
