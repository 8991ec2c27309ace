// Name map files: keys, prefixes, ako chains, the default entry, reverse look-ups.
#include "capture/netlist_writers/name_map_table.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

TEST(NameMapTable, LooksUpNewestKeyFirstWithPrefixesAndDefault) {
    nameMapTable map;
    map.readText("# comment line\r\n\n74* TTL\n7400,7402 NAND gate  quad\nR* ako RES\nRES resistor\n");
    struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"7400", "NAND gate  quad"}, // a later line is searched first; inner blanks stay
        {"7402", "NAND gate  quad"},
        {"74ls00", "TTL"},          // prefix, ignoring case
        {"R12", "resistor"},        // ako followed to the other key
        {"XYZ", ""},                // the added empty default
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.valueOf(c.name), c.value) << c.name;
    EXPECT_EQ(map.reverseLookup("resistor"), "RES");
    EXPECT_EQ(map.reverseLookup("unknown"), "unknown");
    EXPECT_EQ(map.findEntry(nullptr), nullptr);
}

TEST(NameMapTable, DefaultKeyAndEmptyDefinitions) {
    nameMapTable map;
    map.readText("DEFAULT generic\nBLANK\nLOST ako\n");
    EXPECT_EQ(map.valueOf("anything"), "generic");
    EXPECT_EQ(map.valueOf("blank"), "");       // a key alone has an empty value
    EXPECT_EQ(map.valueOf("LOST"), "generic"); // "ako" with nothing after it is ignored
}

TEST(NameMapTable, CircularAkoYieldsErrorOnce) {
    nameMapTable map;
    map.readText("A ako B\nB ako A\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(map.valueOf("A"), "error");
    EXPECT_EQ(map.valueOf("A"), "error");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "circular ako!\n");
}

TEST(NameMapTable, ReadsFromTheDesignFolderAndPassesNamesWithoutFile) {
    tsn::test::TempDir dir("name-map-");
    tsn::test::writeFile(dir / "torvy.xmp", "7400 SN7400\n");
    nameMapTable found("torvy.xmp", dir.path().string());
    EXPECT_EQ(found.valueOf("7400"), "SN7400");
    EXPECT_EQ(found.lookup("7400"), "SN7400");
    nameMapTable missing("none.xmp", dir.path().string());
    EXPECT_EQ(missing.valueOf("7400"), "");
    EXPECT_TRUE(missing.sourcePath().empty());
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST(NameMapTable, DamagedFilesReadWithoutHarm) {
    nameMapTable map;
    std::string damaged("BIN\0ARY value\n", 14);
    damaged += std::string(100000, 'K') + " long\n"; // one very long key
    damaged += ",,, commas only\n\t \tX   spaced   value  \nako\nY ako\n";
    map.readText(damaged);
    EXPECT_EQ(map.valueOf(std::string(100000, 'K')), "long");
    EXPECT_EQ(map.valueOf("X"), "spaced   value  ");
    EXPECT_EQ(map.valueOf("Y"), "");   // "ako" with nothing after it: the line is ignored
    EXPECT_EQ(map.valueOf("ako"), ""); // a key alone
}

} // namespace
} // namespace capture
