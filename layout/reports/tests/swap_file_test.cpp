// The back-annotation swap file on the flow board (a rename and a pin swap, checked against the
// file's layout and the records, and the saved board), gate swaps from both sides, units that
// do not match the schematic, and a failed write that must keep the swap records.
#include "report_fixture.h"

#include "small_board.h"

#include "pcb/reports/report_framework.h"
#include "pcb/reports/report_writers.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "platform/atomic_file.h"

#include <map>
#include <set>
#include <sstream>

namespace {

using namespace boarddb;
namespace fs = std::filesystem;

using smallboard::putSwapRecord;

void rename(const char* from, const char* to) {
    ASSERT_TRUE(smallboard::renameComponent(from, to)) << from;
}

int swapRecordsWithText() {
    int n = 0;
    uint8_t a[AttrRec::size];
    AttrSearch(AttrKeyFlagged3, DbKind::Comp, 0, 0);
    while (AttrNext(a))
        n += getField(a, AttrRec::key) == AttrKeyFlagged3 && getField(a, AttrRec::text) != 0;
    return n;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, '\t');)
        fields.push_back(f);
    return fields;
}

class SwapFile : public reporttest::ReportFixture {
protected:
    std::string swapPath() const { return (dir / (fs::path(design).stem().string() + ".SWP")).string(); }
    // The file's sections by name, each with its lines up to ".End".
    std::map<std::string, std::vector<std::string>> sections() const {
        std::map<std::string, std::vector<std::string>> result;
        std::string current;
        for (const std::string& l : splitLines(tsn::test::readFile(swapPath()))) {
            if (l.rfind(".Section", 0) == 0)
                current = l;
            else if (l == ".End")
                current.clear();
            else if (!current.empty())
                result[current].push_back(l);
            else
                EXPECT_TRUE(l.empty() || l[0] == ';') << "outside a section: " << l;
        }
        return result;
    }
};

TEST_F(SwapFile, CarriesARenameAndAPinSwapOfTheFlowBoard) {
    loadFlowBoard();
    rename("R1", "R10");
    const int32_t r2 = CompFind("R2");
    putSwapRecord(r2, 1, "R2", 2);
    putSwapRecord(r2, 2, "R2", 1);
    ASSERT_EQ(pcb::reports::RptBackAnnotate(), 1);
    EXPECT_TRUE(pcb::reports::reportRunLog().messages.empty());

    auto s = sections();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[".Section1 Flags"], std::vector<std::string>{"View=Unknown"});
    // A part without a package has no gate name: its pins are written with an empty one.
    EXPECT_EQ(s[".Section2 GateAndPinSwap"],
              (std::vector<std::string>{"ChangeRef\tR1\tR10", "ChangePin\tR2.\t\"2\"\t\"1\"", "ChangePin\tR2.\t\"1\"\t\"2\""}));
    // The tables name every part and net of the records, one quoted field per heading.
    const auto& parts = s[".Section3 UpdateProperties Parts"];
    ASSERT_FALSE(parts.empty());
    const size_t columns = splitTabs(parts[0]).size();
    EXPECT_EQ(parts[0], "\"{Reference}\"\t\"COMPHEIGHT\"\t\"VALUE\"");
    std::set<std::string> refs, expectedRefs;
    for (size_t i = 1; i < parts.size(); ++i) {
        const auto fields = splitTabs(parts[i]);
        EXPECT_EQ(fields.size(), columns) << parts[i];
        refs.insert(fields[0]);
    }
    DbRec h;
    DbGet(&h);
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t r[CompRec::size];
        CompGet(c, r);
        expectedRefs.insert("\"" + std::string(NameStr(NameId(getField(r, CompRec::name)))) + "\"");
    }
    EXPECT_EQ(refs, expectedRefs);
    EXPECT_EQ(s[".Section4 UpdateProperties Nets"].size(), size_t(h.netCount) + 1);

    // The records are cleared and the board saved: loaded again it has R10 and no swap record.
    EXPECT_EQ(swapRecordsWithText(), 0);
    DeleteActiveDatabase();
    ASSERT_EQ(DbLoad(design.c_str(), DbLoadDesign), 1);
    EXPECT_NE(CompFind("R10"), 0);
    EXPECT_EQ(CompFind("R1"), 0);
    EXPECT_EQ(swapRecordsWithText(), 0);
}

TEST_F(SwapFile, WritesAGateSwapFromBothSidesAndRefusesOtherSwaps) {
    loadSmallBoard();
    // A package of two gates, A (pins 1, 2) and B (pins 3, 4), on two components.
    smallboard::addDualGateComponents({"U2", "U3"}, {"1", "2", "3", "4"});
    const int32_t u2 = CompFind("U2"), u3 = CompFind("U3");
    // Gate A of U2 and gate A of U3 exchanged: each side's pins name the other's.
    putSwapRecord(u2, 1, "U3", 1);
    putSwapRecord(u2, 2, "U3", 2);
    putSwapRecord(u3, 1, "U2", 1);
    putSwapRecord(u3, 2, "U2", 2);
    // One pin of gate B taken from U3 without the rest of its gate: refused as an external swap.
    putSwapRecord(u2, 4, "U3", 4);
    ASSERT_EQ(pcb::reports::RptBackAnnotate(), 1);
    auto s = sections();
    EXPECT_EQ(s[".Section2 GateAndPinSwap"],
              (std::vector<std::string>{"ChangeRef\tR9\tR2", "ChangeRef\tU3.A\tU2.A", "ChangeRef\tU2.A\tU3.A"}));
    const auto& messages = pcb::reports::reportRunLog().messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "External pin swap (U3.4 and U2.4) not supported");
}

TEST_F(SwapFile, StopsBeforeWritingWhenTheUnitsDoNotMatch) {
    loadSmallBoard(); // a board in inches
    rename("R1", "R11");
    tsn::test::writeFile(swapPath(), "old swap file\n");
    uint8_t view[AttrRec::size] = {};
    setField(view, AttrRec::key, uint8_t(27));
    setField(view, AttrRec::majorKind, uint8_t(22));
    setField(view, AttrRec::majorId, int16_t(100));
    setField(view, AttrRec::text, int32_t(NameCreate("TOP")));
    setField(view, AttrRec::number, 101); // a metric schematic
    AttrPut(view);
    EXPECT_EQ(pcb::reports::RptBackAnnotate(), 0);
    ASSERT_EQ(pcb::reports::reportRunLog().messages.size(), 1u);
    EXPECT_EQ(pcb::reports::reportRunLog().messages[0], "Warning: Capture is expecting metric units. Please convert board.");
    EXPECT_EQ(tsn::test::readFile(swapPath()), "old swap file\n");
    EXPECT_EQ(swapRecordsWithText(), 2);
}

TEST_F(SwapFile, KeepsTheRecordsAndTheBoardWhenTheFileCannotBeWritten) {
    loadSmallBoard();
    rename("R1", "R11");
    const std::string board = tsn::test::readFile(design);
    tsn::test::writeFile(swapPath(), "old swap file\n");
    {
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename);
        EXPECT_EQ(pcb::reports::RptBackAnnotate(), 0);
    }
    EXPECT_EQ(tsn::test::readFile(swapPath()), "old swap file\n");
    EXPECT_EQ(tsn::test::readFile(design), board);
    EXPECT_EQ(swapRecordsWithText(), 2); // R2's and R1's rename records
    ASSERT_FALSE(pcb::reports::reportRunLog().messages.empty());
    EXPECT_NE(pcb::reports::reportRunLog().messages.back().find(swapPath()), std::string::npos);
}

} // namespace
