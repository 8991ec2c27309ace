// The layer list's commands and jumper insertion.
#include "board_fixture.h"

#include "board_generator.h"

#include "pcb/board_edit/jumpers.h"
#include "pcb/board_edit/layer_commands.h"
#include "pcb/edit/edit_context.h"

#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"

#include <deque>

namespace boardtest {
namespace {

using namespace boarddb;

// Tests adding, deleting and unrouting held layers, and turning segments on a jumper layer into
// jumper components. A test builds its board, holds layers with hold(6, ids) and calls the
// command, either directly or by its command number. The commands end the selection, so a test
// holds the layers again before each further command. JumperTest builds on the layer fixture with
// a jumper layer, jumper types and one route, and checks the components and error markers that
// insertion leaves.
int layerCount() {
    DbRec h;
    DbGet(&h);
    return h.layerCount;
}

// Gives the layer the same name and nickname. The flags are or-ed into those already set, so this
// helper can add a flag but not clear one.
void nameLayer(int layer, const char* name, int16_t flags = 0) {
    uint8_t l[LevRec::size];
    LevGet(layer, l);
    setField(l, LevRec::name, int32_t(NameCreate(name)));
    setField(l, LevRec::nickname, int32_t(NameCreate(name)));
    setField(l, LevRec::flags, int16_t(getField(l, LevRec::flags) | flags));
    LevPut(layer, l);
}

std::string layerName(int layer) {
    uint8_t l[LevRec::size];
    LevGet(layer, l);
    return NameStr(getField(l, LevRec::name));
}

class LayerCommandsTest : public ChainFixture {
protected:
    // Layers 1 and 2 get known names so that the names made for copies can be predicted.
    void board() {
        chainBoard();
        nameLayer(1, "TOP");
        nameLayer(2, "BOT");
    }
};

TEST_F(LayerCommandsTest, AddingCopiesTheSelectedLayerUnderTheNextFreeName) {
    board();
    hold(6, {1});
    const int before = layerCount();
    ASSERT_EQ(pcb::layerAdd(), 1) << pcb::edit::lastRefusal();
    EXPECT_EQ(AltGetDepth(), 0);
    ASSERT_EQ(layerCount(), before + 1);
    EXPECT_EQ(layerName(before + 1), "TOP2");
    // A second copy steps past the first.
    hold(6, {1});
    // The source is still TOP, but TOP2 now exists, so the search for a free name goes on to TOP3.
    ASSERT_EQ(pcb::layerAdd(), 1);
    EXPECT_EQ(layerName(before + 2), "TOP3");
}

TEST_F(LayerCommandsTest, RefusalsChangeNothing) {
    board();
    // Emptied first, so that the text found below must come from this call.
    pcb::edit::lastRefusal().clear();
    EXPECT_EQ(pcb::layerAdd(), 0) << "no layer held";
    EXPECT_NE(pcb::edit::lastRefusal().find("No layer"), std::string::npos);
    // Each successful add uses up the selection, so layer 1 is held anew on every pass until the
    // count reaches the maximum.
    while (layerCount() < LevRec::maxLayers) {
        hold(6, {1});
        ASSERT_EQ(pcb::layerAdd(), 1) << layerCount();
    }
    hold(6, {1});
    EXPECT_EQ(pcb::layerAdd(), 0) << "a design of 30 layers";
    EXPECT_EQ(layerCount(), LevRec::maxLayers);
    EXPECT_EQ(AltGetDepth(), 0);
}

TEST_F(LayerCommandsTest, DeletingKeepsTwoLayersAndAsksFirst) {
    board();
    hold(6, {1});
    ASSERT_EQ(pcb::layerAdd(), 1);
    const int all = layerCount();
    // Holding layers 2 to the last would leave layer 1 alone, one fewer than a design must keep.
    std::vector<int> allButOne;
    for (int l = 2; l <= all; ++l)
        allButOne.push_back(l);
    struct Case {
        const char* what;
        std::vector<int> held;
        std::deque<int> answers;
        int result, layersAfter;
    };
    // The case that really deletes stands last, because all the expected counts are based on the
    // count taken before the loop.
    const std::vector<Case> cases = {
        {"one layer would be left", allButOne, {1}, 0, all},
        {"cancelled", {all}, {0}, 0, all},
        {"the copy deleted", {all}, {1}, 1, all - 1},
    };
    for (const Case& k : cases) {
        // A refused or cancelled delete may leave its layers held, so each case starts from an
        // empty edit store.
        pcb::edit::popAll(0);
        hold(6, k.held);
        host->answers = k.answers;
        EXPECT_EQ(pcb::layerDeleteSelected(), k.result) << k.what;
        EXPECT_EQ(layerCount(), k.layersAfter) << k.what;
    }
}

TEST_F(LayerCommandsTest, UnroutingALayerLeavesTheOtherLayersAndTheLockedSegments) {
    board();
    // Connection 1 (net N) runs on layer 1, connection 2 on layer 2; lock the second segment of 1.
    const int locked = conn(n, a, 1, b, 1, {{0, 0, 1}, {0, 2500, 1, 1}, {0, 5000, 0}});
    hold(6, {1});
    // The layer comes from the selection; the argument 1 spares locked segments. The result counts
    // segments: two of connection 1 and the unlocked one of the new connection.
    EXPECT_EQ(pcb::layerUnroute(1), 3) << "the locked segment stays";
    for (const ConnView& v : conns(n)) {
        // The locked connection also starts at A, so it has to be tested by id before the branch
        // on fromComp.
        if (v.id == locked) {
            ASSERT_EQ(v.corners.size(), 3u);
            EXPECT_EQ(v.corners[0].layer, 0);
            EXPECT_EQ(v.corners[1].layer, 1);
        } else if (v.fromComp == a) {
            ASSERT_EQ(v.corners.size(), 2u) << "the unrouted run is one line";
            EXPECT_EQ(v.corners[0].layer, 0);
        } else {
            EXPECT_EQ(v.corners[0].layer, 2) << "layer 2 is kept";
        }
    }
    hold(6, {1});
    // With argument 0 the lock no longer protects, and the one segment left on layer 1 goes too.
    EXPECT_EQ(pcb::layerUnroute(0), 1);
    // The call before ended the selection, so this one finds no layer and answers -1 rather than a
    // count of 0.
    EXPECT_EQ(pcb::layerUnroute(0), -1) << "nothing held";
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 C.1\nnet 2: A.2 B.2\n");
}

// Jumper layer 3 with a type of length 400 (footprint JMP, pads along x) and one of 600 with no
// footprint; net N runs from A.1 down to B.1 with a vertical 400 and a 500 jump on layer 3.
class JumperTest : public LayerCommandsTest {
protected:
    void jumperBoard(int16_t layerFlags = LevFlagJumper) {
        board();
        nameLayer(3, "JUMP", layerFlags);
        // The pads lie 400 apart along x, the length of the shorter jump but at right angles to
        // it.
        pcbgen::addFootprint("JMP", {{0, 0, 1}, {400, 0, 1}});
        jumperType(1, "JMP", 600);
        jumperType(2, "JMP", 400);
        DbRec h;
        DbGet(&h);
        for (int id = h.connCount; id >= 1; --id)
            if (conns(n).size() && ConnNetFirst(n) == id)
                ConnDelete(id);
        // The first connection is asked for again after each delete, since the one just removed
        // can't be used to step on. The loop ends when the net has none.
        while (ConnNetFirst(n) > 0)
            ConnDelete(ConnNetFirst(n));
        // Corners 1 and 3 start the jumps on layer 3: y 1000 to 1400 is 400 long, y 2000 to 2500
        // is 500. The segments around them run on layer 1.
        route = conn(n, a, 1, b, 1,
                     {{0, 0, 1}, {0, 1000, 3}, {0, 1400, 1}, {0, 2000, 3}, {0, 2500, 1}, {0, 5000, 0}});
        // The four inner corners are where the route changes between layers 1 and 3, so each gets
        // a via; corners 0 and 5 are the pins.
        setVias(route, {1, 2, 3, 4});
    }
    // Stores one jumper type as an attribute of layer 3. The minor id is the type's number, the
    // text its footprint name and the number its length.
    static void jumperType(int n, const char* footprint, int32_t length) {
        uint8_t a[AttrRec::size] = {};
        setField(a, AttrRec::key, AttrKeyJumperLength);
        setField(a, AttrRec::majorKind, uint8_t(6));
        setField(a, AttrRec::majorId, int16_t(3));
        setField(a, AttrRec::minorId, int16_t(n));
        setField(a, AttrRec::text, int32_t(NameCreate(footprint)));
        setField(a, AttrRec::number, length);
        AttrPut(a);
    }
    static void setVias(int id, const std::vector<int>& corners) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(id, r.data());
        for (const int i : corners)
            setField(element(r.data(), ConnRec::corners, i), ConnCorner::via, uint8_t(1));
        ConnPut(id, r.data());
    }
    // Counts the error records of type 27, so markers of other types don't disturb the expected
    // numbers.
    static int jumperMarkers() {
        DbRec h;
        DbGet(&h);
        int n = 0;
        uint8_t e[ErrorRec::size];
        for (int id = 1; id <= h.errorCount; ++id) {
            DbErrorGet(id, e);
            n += getField(e, ErrorRec::errorType) == 27 ? 1 : 0;
        }
        return n;
    }
    int route = 0;
};

TEST_F(JumperTest, AMatchingSegmentBecomesATurnedJumperAndTheOtherAMarker) {
    jumperBoard();
    ASSERT_EQ(pcb::jumperInsertCommand(), 1);
    const int w = CompFind("W1");
    ASSERT_GT(w, 0);
    std::vector<uint8_t> r(UnionBufferSize);
    CompGet(w, r.data());
    EXPECT_EQ(getField(r.data(), CompRec::kindFlags) & CompKindJumper, CompKindJumper);
    // 5400 is a quarter turn. It brings the pads from (0, 0) and (400, 0) onto the ends of the
    // jump, (0, 1000) and (0, 1400), which the pad checks below confirm.
    EXPECT_EQ(getField(r.data(), CompRec::rotation), 5400) << "pads along x over a segment along y";
    EXPECT_EQ(std::string(NameStr(getField(r.data(), CompRec::partName))).rfind("JUMPER", 0), 0u);
    EXPECT_EQ(padX(w, 1), 0);
    EXPECT_EQ(padY(w, 1), 1000);
    EXPECT_EQ(padX(w, 2), 0);
    EXPECT_EQ(padY(w, 2), 1400);
    // The inserted jumper has a footprint under its own name, made of the type's footprint name
    // and the component's name.
    EXPECT_GT(SymFind("JMP_W1"), 0);
    EXPECT_EQ(jumperMarkers(), 1) << "the 500 segment has no type";
    // The net still joins A.1 and B.1, through the jumper.
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 W1.1 W1.2\nnet 2: A.2 B.2\n");
}

TEST_F(JumperTest, ALayerWithoutVerticalJumpersGetsMarkersOnlyAndKnownGoodOnesOnce) {
    // Both jumps run along y, so with this flag neither may become a component, and each is marked
    // instead.
    jumperBoard(int16_t(LevFlagJumper | 0x200));
    ASSERT_EQ(pcb::jumperInsertCommand(), 1);
    EXPECT_EQ(CompFind("W1"), 0);
    ASSERT_EQ(jumperMarkers(), 2);
    // The designer accepts one; a second run renews the other and keeps the accepted one.
    uint8_t e[ErrorRec::size];
    DbRec h;
    DbGet(&h);
    DbErrorGet(h.errorCount, e);
    setField(e, ErrorRec::flags, uint8_t(ErrorFlagAuthorised));
    DbErrorPut(h.errorCount, e);
    ASSERT_EQ(pcb::jumperInsertCommand(), 1);
    // The count would grow if the second run kept the unaccepted marker beside its new one, or
    // marked the accepted segment again.
    EXPECT_EQ(jumperMarkers(), 2);
}

TEST_F(JumperTest, BothJumpsOfOneConnectionGetJumpers) {
    jumperBoard();
    pcbgen::addFootprint("JMP5", {{0, 0, 1}, {0, 500, 1}});
    // Type 1 is written again with length 500, so that each of the two jumps now has a type of its
    // own length.
    jumperType(1, "JMP5", 500);
    ASSERT_EQ(pcb::jumperInsertCommand(), 1);
    const int w2 = CompFind("W2");
    ASSERT_GT(w2, 0) << "the second jump is found in a piece of the first split";
    EXPECT_EQ(padY(w2, 1), 2000);
    EXPECT_EQ(padY(w2, 2), 2500);
    EXPECT_EQ(jumperMarkers(), 0);
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 W1.1 W1.2 W2.1 W2.2\nnet 2: A.2 B.2\n");
}

TEST_F(JumperTest, DeletingEveryJumperJoinsTheNetAgain) {
    jumperBoard();
    pcb::jumperPrefix() = "J";
    // An ordinary part takes the first name under the prefix. Insertion has to move on to J2, and
    // deleting all jumpers must tell them by kind, not by name.
    part("J1", 20000, 0);
    ASSERT_EQ(pcb::jumperInsertCommand(), 1);
    EXPECT_GT(CompFind("J2"), 0) << "J1 exists";
    EXPECT_EQ(pcb::jumperDeleteAll(), 1);
    EXPECT_EQ(CompFind("J2"), 0);
    EXPECT_GT(CompFind("J1"), 0) << "not a jumper";
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1\nnet 2: A.2 B.2\n");
    // The prefix is reached by reference and isn't part of the board, so it is emptied here to
    // keep "J" out of later tests.
    pcb::jumperPrefix().clear();
}

TEST_F(JumperTest, TheLayersPaneSelectionTakesTheLayerCommands) {
    board();
    hold(6, {1});
    const int before = layerCount();
    EXPECT_EQ(command(pcb::layercmd::Add), 1);
    EXPECT_EQ(layerCount(), before + 1);
    hold(6, {1});
    // Layer 1 is held once more, so the original is unrouted and not the copy. Its run from A then
    // collapses to a single line of two corners.
    EXPECT_EQ(command(pcb::layercmd::Unroute), 1);
    for (const ConnView& v : conns(n)) {
        if (v.fromComp == a) {
            EXPECT_EQ(v.corners.size(), 2u);
        }
    }
}

} // namespace
} // namespace boardtest
