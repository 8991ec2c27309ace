/*
 * Checks the subnet tables, which record connected pins and corners, against generated boards and
 * small hand-made merges. A board test first generates a board into the active database, then
 * calls SubnetMarkAll, and after that asks for roots: two pins are connected when SubnetPinRoot
 * gives both the same root. The two largest runs write the board out as text, let a Python script
 * group the pins by itself and compare its groups with the roots. The others cover merging, the
 * limit on subnets, gaps in routes, edited connections and the text dump.
 */
#include "board_generator.h"
#include "engine_fixture.h"

#include "pcb/connectivity.h"
#include "pcb/subnets.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <map>
#include <sstream>

namespace {

using namespace boarddb;

class Connectivity : public pcbtest::EngineFixture {
protected:
    // The subnet tables go first, while the design they were built from is still active; the base
    // TearDown then deletes the database. The base call has to stay, because this override
    // replaces it.
    void TearDown() override {
        pcb::SubnetTablesFree();
        pcbtest::EngineFixture::TearDown();
    }
};

// The board as the union-find script reads it, taken from the records directly.
std::string describeBoard(const pcbgen::Board& board) {
    // One record per line, led by its kind: plane, padstack, pin or conn. The script parses fields
    // by position, so a change of order here needs the same change there.
    std::ostringstream out;
    DbRec h;
    DbGet(&h);
    out << "plane " << board.planeLayer << " " << board.groundNet << "\n";
    for (int32_t p = 1; p <= h.padstackCount; ++p) {
        uint8_t r[ThruRec::size];
        ThruGet(p, r);
        int32_t mask = 0;
        // Layers count from 1 and bits from 0, so a padstack with pads on layers 1 and 2 gives
        // mask 3. A layer without a pad shape leaves its bit clear.
        for (int32_t l = 1; l <= h.layerCount; ++l)
            if (getField(element(r, ThruRec::pads, l), ThruPad::shape) != ThruShapeNone)
                mask |= 1 << (l - 1);
        const bool drilled = getField(element(r, ThruRec::pads, board.drillLayer), ThruPad::shape) != ThruShapeNone;
        // Fields are the number, 1 if the drill layer has a shape, 1 if flag 0x2 is clear, and the
        // layer mask.
        out << "padstack " << p << " " << drilled << " " << !(getField(r, ThruRec::flags) & 0x2) << " " << mask << "\n";
    }
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t comp[CompRec::size];
        CompGet(c, comp);
        for (int32_t pin = 1; pin <= SymPads(getField(comp, CompRec::footprint)); ++pin) {
            uint8_t pad[SymPad::size];
            SymGetPad(comp, pin, pad);
            out << "pin " << c << " " << pin << " " << getField(pad, SymPad::x) << " " << getField(pad, SymPad::y)
                << " " << getField(pad, SymPad::padstack) << "\n";
        }
    }
    // One buffer of the largest record size serves all connections; each ConnGet overwrites the
    // last, so pointers into it hold for one pass.
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, r.data());
        const int n = getField(r.data(), ConnRec::cornerCount);
        out << "conn " << id << " " << getField(r.data(), ConnRec::fromComp) << " "
            << getField(r.data(), ConnRec::fromPin) << " " << getField(r.data(), ConnRec::toComp) << " "
            << getField(r.data(), ConnRec::toPin) << " " << getField(r.data(), ConnRec::net) << " " << n;
        // The corner count printed above tells the reader how many groups of four numbers follow.
        // The int casts make byte-sized fields print as numbers, not characters.
        for (int i = 0; i < n; ++i) {
            const uint8_t* c = element(r.data(), ConnRec::corners, i);
            out << " " << getField(c, ConnCorner::x) << " " << getField(c, ConnCorner::y) << " "
                << int(getField(c, ConnCorner::layer)) << " " << int(getField(c, ConnCorner::via));
        }
        out << "\n";
    }
    return out.str();
}

// Passes when script groups and engine roots match one to one. Two maps are needed: the first
// catches a group split over several roots, the second catches one root spanning several groups.
void compareWithUnionFind(const pcbgen::BoardShape& shape, const std::filesystem::path& folder) {
    const pcbgen::Board board = pcbgen::generateBoard(shape);
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    const auto input = folder / "board.txt";
    tsn::test::writeFile(input, describeBoard(board));
    const auto result = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "connectivity_union_find.py").string(), input.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::istringstream lines(result.output);
    std::map<int, int32_t> rootOfGroup;
    std::map<int32_t, int> groupOfRoot;
    int pins = 0, joinedPairs = 0;
    for (int comp, pin, group; lines >> comp >> pin >> group; ++pins) {
        // Root 0 means the pin is in no subnet, so it could not be told apart from other
        // unregistered pins and ends the comparison.
        const int32_t root = pcb::SubnetPinRoot(comp, pin);
        ASSERT_NE(root, 0) << "pin " << comp << "." << pin << " is registered";
        // emplace keeps an existing entry, so g and r point to the pairing made by the first pin
        // of that group or root, and later pins are held against it.
        const auto [g, newGroup] = rootOfGroup.emplace(group, root);
        const auto [r, newRoot] = groupOfRoot.emplace(root, group);
        EXPECT_EQ(g->second, root) << "pin " << comp << "." << pin << " is joined to its group's pins";
        EXPECT_EQ(r->second, group) << "pin " << comp << "." << pin << " is joined to no other group";
        // Counts pins beyond the first of their group: groups of three pins and one pin give 2
        // joined out of 4.
        joinedPairs += !newGroup;
        // Stops at the first mismatch, since one wrong merge could otherwise report thousands of
        // pins.
        if (::testing::Test::HasFailure())
            return;
    }
    // These three guard against an empty pass: no output, no joined pins or a single group would
    // satisfy the loop without testing much.
    EXPECT_GT(pins, shape.components) << "the script listed the pins";
    EXPECT_GT(joinedPairs, pins / 4) << "the board has joined pins";
    EXPECT_LT(int(rootOfGroup.size()), pins) << "and separate groups";
}

TEST_F(Connectivity, EqualsAnIndependentUnionFind) {
    TSN_REQUIRE_PYTHON("networkx");
    compareWithUnionFind({.components = 1500, .seed = 17, .centred = true}, dir.path());
}

TEST_F(Connectivity, EqualsAnIndependentUnionFindOnTheLargestBoard) {
    TSN_REQUIRE_PYTHON("networkx");
    compareWithUnionFind({.components = 8000, .seed = 23, .routedShare = 0.7}, dir.path());
}

// The first argument's root survives a merge. Merging b with c answers a, because b already
// belongs to a, and c then resolves to a as well.
TEST_F(Connectivity, MergedRootsStayFlatAndMergingIsStable) {
    const int32_t a = pcb::SubnetNew(), b = pcb::SubnetNew(), c = pcb::SubnetNew();
    EXPECT_EQ(pcb::SubnetMerge(a, b), a);
    EXPECT_EQ(pcb::SubnetMerge(b, c), a) << "the root of the first";
    for (int32_t s : {a, b, c})
        EXPECT_EQ(pcb::SubnetRoot(s), a);
    EXPECT_EQ(pcb::SubnetMerge(a, a), a);
    // With an unknown number on one side nothing is merged and the other argument comes back as
    // given: b itself, not its root a.
    EXPECT_EQ(pcb::SubnetMerge(0, b), b);
    EXPECT_EQ(pcb::SubnetMerge(b, 999), b);
    EXPECT_EQ(pcb::SubnetRoot(0), 0);
    EXPECT_EQ(pcb::SubnetRoot(999), 0);
    // A repeated pair after the root it gave was absorbed elsewhere answers the new root.
    const int32_t d = pcb::SubnetNew(), e = pcb::SubnetNew();
    EXPECT_EQ(pcb::SubnetMerge(d, e), d);
    EXPECT_EQ(pcb::SubnetMerge(a, d), a);
    EXPECT_EQ(pcb::SubnetMerge(d, e), a);
}

// Numbers run out after 65535 subnets. The next request answers 0, the same value that stands for
// no subnet, and reports through a message box. Batch mode must be off, since boxes are not shown
// in a batch run.
TEST_F(Connectivity, TheSubnetCounterStopsAt65535WithAMessage) {
    setBatch(false);
    for (int i = 0; i < 65535; ++i)
        ASSERT_NE(pcb::SubnetNew(), 0);
    EXPECT_EQ(pcb::SubnetNew(), 0);
    ASSERT_FALSE(pcb::headlessHost().boxes.empty());
    EXPECT_NE(pcb::headlessHost().boxes.back().text.find("Out of Memory allocating subnets at( 1156 )"),
              std::string::npos);
}

TEST_F(Connectivity, AGapSplitsTheCornersBetweenTheTwoPins) {
    pcbgen::generateBoard({.components = 200, .seed = 4, .routedShare = 1.0, .gapShare = 1.0});
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    int checked = 0;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, r.data());
        // With three corners, index 2 is the last one, on the far side of the gap, so its subnet
        // must be that of the to pin.
        if (getField(r.data(), ConnRec::cornerCount) != 3)
            continue;
        const int32_t to = pcb::SubnetPinRoot(getField(r.data(), ConnRec::toComp), getField(r.data(), ConnRec::toPin));
        // The corner may hold a number that was merged away later, so it is resolved to its root
        // before comparing.
        EXPECT_EQ(pcb::SubnetRoot(pcb::connCornerSubnet(id, 2)), to) << "the corners after the gap";
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST_F(Connectivity, AnEditedConnectionJoinsItsPinsAndConsolidationMarksJoinedEnds) {
    const pcbgen::Board board = pcbgen::generateBoard({.components = 300, .seed = 9, .routedShare = 1.0, .gapShare = 0.5});
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    int routed = 0, joinedThroughPlane = 0;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, r.data());
        const int n = getField(r.data(), ConnRec::cornerCount);
        // Layer 0 on the first corner marks the gap, the stretch left unrouted.
        const bool gap = getField(element(r.data(), ConnRec::corners, 0), ConnCorner::layer) == 0;
        // Two-corner routes have no middle via to check; longer ones join their layers here only
        // if corner 1 carries the board's regular via padstack.
        const bool goodVia = n < 3 || getField(element(r.data(), ConnRec::corners, 1), ConnCorner::via) == board.viaPadstack;
        // Works on the record in the buffer, and the flags are read from that buffer after the
        // call. The corner facts above are taken before it.
        pcb::ConnSubnetsUpdate(r.data());
        const int32_t from = pcb::SubnetPinRoot(getField(r.data(), ConnRec::fromComp), getField(r.data(), ConnRec::fromPin));
        const int32_t to = pcb::SubnetPinRoot(getField(r.data(), ConnRec::toComp), getField(r.data(), ConnRec::toPin));
        if (!gap && goodVia) {
            EXPECT_EQ(from, to) << "connection " << id << " is routed through";
            ++routed;
        }
        // A connection with a gap can still have joined ends; flag 0x100 marks that case, and both
        // pins must then share a root.
        if (gap && (getField(r.data(), ConnRec::flags) & 0x100)) {
            EXPECT_EQ(from, to) << "ends joined through the plane";
            ++joinedThroughPlane;
        }
    }
    EXPECT_GT(routed, 50);
    // The updates leave work pending until SubnetConsolidate runs, which answers 0 on success and
    // clears the mark.
    EXPECT_EQ(pcb::SubnetPending(), 1);
    EXPECT_EQ(pcb::SubnetConsolidate(), 0);
    EXPECT_EQ(pcb::SubnetPending(), 0);
}

TEST_F(Connectivity, RegressionDumpListsViasAndSubnets) {
    pcbgen::generateBoard({.components = 60, .seed = 6, .routedShare = 1.0, .gapShare = 0});
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    ASSERT_TRUE(pcb::MinconRegressionDump(dir / "dump.txt"));
    const std::string text = tsn::test::readFile(dir / "dump.txt");
    // rfind with position 0 can match only at the start, so this tests the prefix without
    // searching the whole dump.
    EXPECT_EQ(text.rfind("\n-----Mincon Regression Test Dump\n", 0), 0u);
    EXPECT_NE(text.find("\nNet 1\nvia count "), std::string::npos);
    EXPECT_NE(text.find("Subnet "), std::string::npos);
    EXPECT_NE(text.find("Via("), std::string::npos);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 90u) << "subnet lines wrap";
    // The parent folder does not exist, so the file cannot be opened and the dump answers false.
    EXPECT_FALSE(pcb::MinconRegressionDump(dir / "missing" / "dump.txt"));
}

} // namespace
