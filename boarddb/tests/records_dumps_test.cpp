/*
 * Passes hand-built records of several families to their dump functions and looks for the expected
 * lines in debug.lis. OutMode(4) has to come before the dumps and OutMode(0) before the file is
 * read back. The lines are searched for one by one, so their order in the file is not checked.
 */
#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/packages.h"
#include "boarddb/union_access.h"
#include "boarddb/units.h"
#include "records_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace records_test {
namespace {

std::string debugLis() {
    // This must be the same work folder that the fixture sets.
    std::ifstream in(std::filesystem::path(TSN_TEST_BINARY_DIR) / "records_work" / "debug.lis");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using RecordsDumps = RecordsDb;

// The families' debug dumps, line for line, in a design shown in base units.
TEST_F(RecordsDumps, FamiliesWriteTheirRecordsToTheDebugOutput) {
    DbRec header;
    DbGet(&header);
    // In base units the pad prints with the numbers stored in it, [100,-50].
    header.displayUnit = DisplayBase;
    DbPut(&header);
    ASSERT_EQ(OutMode(4), 1);

    auto fp = footprint("DIP14", {{100, -50}});
    fp[10] = 0x02;        // DIP
    fp[11] = 0x04 | 0x20; // SMD, free via
    // Offset 14 within the first pad holds its flags; 0x8001 prints as 32769.
    set16(fp, 52 + 14, 0x8001);
    SymOut(fp.data(), "fp");

    auto comp = component("U1", 1, 0, 0, 5400);
    // 0x204 is the 516 expected in the component's flag line.
    set16(comp, 36, 0x204);
    set16(comp, 40, 2);
    CompOut(comp.data(), "comp");

    std::vector<uint8_t> pack(48);
    set32(pack, 0, int32_t(NameCreate("PK")));
    set16(pack, 8, 1);
    set16(pack, 10, 0x1);
    // The first pin starts at 32, after the package header: gate name, pin name, then group 3 for
    // the pin and 2 for the gate.
    set32(pack, 32, int32_t(NameCreate("G")));
    set32(pack, 36, int32_t(NameCreate("A1")));
    set16(pack, 40, 3);
    pack[42] = 2;
    PackOut(pack.data(), "pk");

    std::vector<uint8_t> attr(52);
    attr[0] = 19;
    attr[1] = 10;
    attr[2] = 22;
    set16(attr, 4, 5);
    set16(attr, 6, 3);
    set32(attr, 8, int32_t(NameCreate("VAL")));
    set32(attr, 16, 42);
    AttrOut(attr.data(), "at");

    auto n = net("CLK");
    UnionOut(11, n.data(), "un");
    EXPECT_EQ(OutMode(0), 1);

    const std::string text = debugLis();
    for (const char* line :
         {"fp: Symbol \"DIP14\"\n", "\tNumber of pins: 1, Class: SMD Free Via Free Via & Tp DIP\n",
          "\tPin 1: [100,-50] thru=1\n", "\tflags: 32769, Any dir Selected for editing in ALT \n",
          "\tflag 516, symbol 1, group 2, cluster 0, rotation 5400\n", "pk: Package Name = PK\n",
          "\tWithin Comp Only\n", "\tPin #1, Name = \"A1\", group = 3\n",
          "\t  Gate Name = \"G\", group = 2\n", "at: key=19, major=10:5 minor=22:3, \"VAL\" 42\n",
          "un: Net CLK\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
    // Checked apart from the list because only the quoted name is expected, not a whole line.
    EXPECT_NE(text.find("\"U1\""), std::string::npos) << "the component names its reference designator";
}

} // namespace
} // namespace records_test
