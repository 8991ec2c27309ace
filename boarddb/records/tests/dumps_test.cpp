/*
 * Fills one record of each of several kinds with known values, dumps each through its own output
 * function while debug output is on, and checks that the expected lines appear in debug.lis. The
 * records are local buffers handed straight to the dump functions. Text is held in them as name
 * ids, so the names are created first and the dumps turn them back into words.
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
#include "tsn_test/support.h"

#include <filesystem>

namespace records_test {
namespace {

std::string debugLis() {
    return tsn::test::readFile(std::filesystem::path(recordsWorkFolder()) / "debug.lis");
}

using RecordsDumps = RecordsDb;

// The families' debug dumps, line for line, in a design shown in base units.
TEST_F(RecordsDumps, FamiliesWriteTheirRecordsToTheDebugOutput) {
    // The dump calls take no unit, so it is set in the stored header. In base units the pad at
    // (100, -50) prints unscaled as [100,-50].
    DbRec header;
    DbGet(&header);
    header.displayUnit = DisplayBase;
    DbPut(&header);
    ASSERT_EQ(OutMode(4), 1);

    auto fp = footprint("DIP14", {{100, -50}});
    setField(fp, SymRec::classBits, SymClassDip);
    setField(fp, SymRec::flags, SymFlagSmd | SymFlagFreeVia);
    // The two flags together are 32769 in the dump, which int16_t can hold only as a negative
    // number. The cast makes that narrowing explicit, and the dump still prints the unsigned
    // value.
    setField(elementOf(fp, SymRec::pads, 0), SymPad::flags, int16_t(SymPadSelected | SymPadAnyDirection));
    SymOut(fp.data(), "fp");

    auto comp = component("U1", 1, 0, 0, 5400);
    setField(comp, CompRec::state, CompStateMirrored | CompStateUnplaced);
    setField(comp, CompRec::group, 2);
    CompOut(comp.data(), "comp");

    std::vector<uint8_t> pack(size_t(PackRec::sizeFor(1)));
    setField(pack, PackRec::name, int32_t(NameCreate("PK")));
    setField(pack, PackRec::pinCount, 1);
    setField(pack, PackRec::flags, PackFlagWithinComponent);
    uint8_t* pin = elementOf(pack, PackRec::pins, 0);
    setField(pin, PackPin::gateName, int32_t(NameCreate("G")));
    setField(pin, PackPin::pinName, int32_t(NameCreate("A1")));
    setField(pin, PackPin::pinGroup, 3);
    setField(pin, PackPin::gateGroup, 2);
    PackOut(pack.data(), "pk");

    // The 5 and 3 are the major and minor ids; with minor kind 22 the dump reads major=10:5
    // minor=22:3.
    auto attr = attribute(AttrKeyUser, DbKind::Comp, 5, 3);
    setField(attr, AttrRec::minorKind, 22);
    setField(attr, AttrRec::text, int32_t(NameCreate("VAL")));
    setField(attr, AttrRec::number, 42);
    AttrOut(attr.data(), "at");

    auto n = net("CLK");
    UnionOut(DbKind::Net, n.data(), "un");
    EXPECT_EQ(OutMode(0), 1);

    // Read only after the output mode has been set back to 0.
    const std::string text = debugLis();
    for (const char* line :
         {"fp: Symbol \"DIP14\"\n", "\tNumber of pins: 1, Class: SMD Free Via Free Via & Tp DIP\n",
          "\tPin 1: [100,-50] thru=1\n", "\tflags: 32769, Any dir Selected for editing in ALT \n",
          "\tflag 516, symbol 1, group 2, cluster 0, rotation 5400\n", "pk: Package Name = PK\n",
          "\tWithin Comp Only\n", "\tPin #1, Name = \"A1\", group = 3\n",
          "\t  Gate Name = \"G\", group = 2\n", "at: key=19, major=10:5 minor=22:3, \"VAL\" 42\n",
          "un: Net CLK\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
    EXPECT_NE(text.find("\"U1\""), std::string::npos) << "the component names its reference designator";
}

} // namespace
} // namespace records_test
