// Net labels of wires, buses and ports: the checks and their codes, the names that ports take
// from what they touch, and what merging labeled wires reports.

#include "capture/bus_names.h"
#include "capture/item_strings.h"
#include "capture/string_table.h"

#include "copper_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace capture {
namespace {

using test::addSymbol;
using test::copperFixture;

// Adds three port symbols and two helpers that draw a labeled wire or bus. The protected base
// gives the tests the fixture's page, schematic and drawing calls.
class ModelNetLabels : public ::testing::Test, protected copperFixture {
protected:
    symdef* offPage = nullptr;
    symdef* global = nullptr;
    symdef* interfacePort = nullptr;

    void SetUp() override {
        registerItemStrings();
        // Takes away reports that an earlier test may have left, so that the checks see those of
        // this test.
        civReport::take();
        // The type letter tells the port kinds apart: 'o' for off-page, 'g' for global and 'h' for
        // interface ports. The names are mere labels for the lookup.
        offPage = addSymbol(symbols, "OFFPAGE", 'o', {"P"}, {});
        global = addSymbol(symbols, "GLOBAL", 'g', {"P"}, {});
        interfacePort = addSymbol(symbols, "IF", 'h', {"P"}, {});
    }
    copper* labeledWire(zpoint a, zpoint b, const char* label) {
        wireseg* s = drawWire(a, b);
        // The owner is read after the label has been set, so callers get the wire that holds the
        // segment at that moment.
        s->labelWith(label, pg, &sch);
        return s->owner;
    }
    copper* labeledBus(zpoint a, zpoint b, const char* label) {
        busseg* s = drawBus(a, b);
        s->labelWith(label, pg, &sch);
        return s->owner;
    }
};

TEST_F(ModelNetLabels, LabelChecksGiveTheirCodes) {
    labeledWire({0, 0}, {100, 0}, "VCC");
    copper* addressBus = labeledBus({0, 100}, {200, 100}, "A[0-7]");
    copper* onAddressBus = drawWire({100, 100}, {100, 150})->owner;
    labeledBus({0, 200}, {200, 200}, "D[0-7]");
    port* onDataBus = placePort(offPage, 100, 200, nullptr);
    copper* freeWire = drawWire({0, 300}, {100, 300})->owner;
    copper* freeBus = drawBus({0, 400}, {100, 400})->owner;
    port* freePort = placePort(offPage, 300, 500, nullptr);
    // The rows about a wire on a bus need this junction; without it the label would be checked as
    // that of a free wire.
    ASSERT_TRUE(onAddressBus->hasJunctionAt(addressBus, pg, {100, 100}));

    // The check can answer in two ways, by its return value or through code. The return value wins
    // here if it is nonzero, so a row can compare one number for either.
    auto portCheck = [&](port* p, const char* label) {
        attribute a(akLABEL, label, 14);
        int code = 0;
        const int signal = p->checkAttributeValue(&a, nullptr, &code);
        return signal ? signal : code;
    };
    struct row {
        const char* what;
        std::function<int()> check;
        int code;
    };
    // The rows run in order on one page, so a row sees what those before it left behind. A[0-7]
    // contains A3 but not CLK, which decides the two rows about a wire on a bus. "VCC,X" fails
    // through its member VCC, which the first wire already uses, and D[0-3] has four signals where
    // the bus under the port has eight.
    const row rows[] = {
        {"an empty wire label", [&] { return freeWire->applyNetName("", pg); }, 0},
        {"a wire label with a blank", [&] { return freeWire->applyNetName("A B", pg); },
         itemerr::badWireLabel},
        {"a wire label of four signals", [&] { return freeWire->applyNetName("D[0-3]", pg); },
         itemerr::wireLabelManySignals},
        {"a wire on a bus that lacks the signal", [&] { return onAddressBus->applyNetName("CLK", pg); },
         itemerr::wireNotInBus},
        {"a wire on a bus that carries the signal", [&] { return onAddressBus->applyNetName("A3", pg); }, 0},
        {"a label another wire uses", [&] { return freeWire->applyNetName("VCC", pg); }, itemerr::labelInUse},
        {"a free wire label", [&] { return freeWire->applyNetName("CLK", pg); }, 0},
        {"a bus label with a blank", [&] { return freeBus->applyNetName("D[0 3]", pg); },
         itemerr::badBusLabel},
        {"a bus label of no signal", [&] { return freeBus->applyNetName("D[3-]", pg); },
         itemerr::badBusLabel},
        {"a bus label whose member another net uses", [&] { return freeBus->applyNetName("VCC,X", pg); },
         itemerr::labelInUse},
        {"a free bus label", [&] { return freeBus->applyNetName("Q[0-3]", pg); }, 0},
        {"an empty port label", [&] { return portCheck(freePort, ""); }, itemerr::unlabeledPort},
        {"a port label of no signal", [&] { return portCheck(freePort, "D[a-b]"); }, itemerr::invalidFormat},
        {"a port narrower than its bus", [&] { return portCheck(onDataBus, "D[0-3]"); },
         itemerr::portWidthDiffers},
        {"a port label another net uses", [&] { return portCheck(freePort, "VCC"); }, itemerr::labelInUse},
        {"a port label with a blank fails the signal check first", [&] { return portCheck(freePort, "A B"); },
         1208},
        {"a free port label", [&] { return portCheck(freePort, "RESET"); }, 0},
    };
    for (const row& r : rows)
        EXPECT_EQ(r.check(), r.code) << r.what;
}

TEST_F(ModelNetLabels, PortsNameTheirNets) {
    port* vcc = placePort(global, 500, 0, "VCC");
    EXPECT_STREQ(vcc->getPinName(0, nullptr), "VCC");
    // A global port without a label answers null, not an empty string.
    port* unnamed = placePort(global, 500, 100, nullptr);
    EXPECT_EQ(unnamed->getPinName(0, nullptr), nullptr);

    labeledWire({0, 0}, {100, 0}, "CLK");
    // The port sits on the end of the CLK wire, and that name beats its own label OTHER. The port
    // placed next touches nothing and falls back on its own label.
    port* onClock = placePort(offPage, 100, 0, "OTHER");
    ASSERT_EQ(onClock->junctionList().size(), 1u);
    EXPECT_STREQ(onClock->getPinName(0, nullptr), "CLK")
        << "an off-page port takes the name of what it touches";
    port* alone = placePort(offPage, 300, 300, "ALONE");
    EXPECT_STREQ(alone->getPinName(0, nullptr), "ALONE");

    // Both pins lie on the same point, so each port is what the other touches. Asking the
    // neighbour for its name would lead straight back, and each port ends with its own label
    // instead.
    port* left = placePort(offPage, 600, 600, "LEFT");
    port* right = placePort(offPage, 600, 600, "RIGHT");
    ASSERT_EQ(left->junctionList().size(), 1u) << "the two ports' pins touch";
    EXPECT_STREQ(left->getPinName(0, nullptr), "LEFT")
        << "two ports joined only to each other do not recurse";
    EXPECT_STREQ(right->getPinName(0, nullptr), "RIGHT");

    char name[32];
    // The name is rewritten without brackets, ".." and ":" become "-", and the comma becomes "_":
    // A[0..3] turns into A0-3 and B:1 into B-1.
    port* stimulus = placePort(interfacePort, 700, 700, "A[0..3],B:1");
    EXPECT_STREQ(stimulus->stimulusName(name, sizeof name, nullptr), "A0-3_B-1");
    char type[16];
    int width = -1;
    // Without a stimulus the call still returns 1 but leaves the name empty, so a caller has to
    // look at the name and not just at the result.
    EXPECT_EQ(stimulus->getSignalType(name, sizeof name, &width, type, sizeof type), 1);
    EXPECT_STREQ(name, "");
    stimulus->setStimulus("S1", &sch, pg);
    EXPECT_EQ(stimulus->getSignalType(name, sizeof name, &width, type, sizeof type), 1);
    EXPECT_STREQ(name, "S1");
    EXPECT_STREQ(type, "DIGITAL");

    EXPECT_EQ(stimulus->firstPinErcType(), 'x');
    // The type is set on the symbol's pin definition, not on the placed port, and the port reports
    // it at once.
    interfacePort->pinDefAt(0)->setErcType('i');
    EXPECT_EQ(stimulus->firstPinErcType(), 'i');
}

TEST_F(ModelNetLabels, HasSignalMatchesMembersOfABusOrPortName) {
    copper* data = labeledBus({0, 0}, {100, 0}, "D[0-7]");
    copper* address = labeledBus({0, 100}, {100, 100}, "A[0-7]");
    port* dataPort = placePort(global, 300, 300, "D[0-7]");
    attrList query;
    query.adopt(std::make_unique<attribute>("HASSIGNAL", "D3"));
    list2p found;
    // D3 is a member of D[0-7], although the label does not contain that text. Matching items are
    // added to found, and the address bus is not, which leaves the data bus and the port.
    EXPECT_EQ(data->matchAttributes(&query, &found), 1);
    EXPECT_EQ(address->matchAttributes(&query, &found), 0);
    EXPECT_EQ(dataPort->matchAttributes(&query, &found), 1);
    EXPECT_EQ(found.count(), 2);
    query.release();
}

TEST_F(ModelNetLabels, MergingLabeledWiresReportsWhichLabelWon) {
    labeledWire({0, 0}, {100, 0}, "CLK");
    labeledWire({200, 0}, {300, 0}, "SYSCLK");
    // The new wire fills the gap from 100 to 200 and touches both labeled wires, so all three
    // become one. The log then holds a record for the label that was kept and one for the label
    // that was dropped, both at the same place.
    edit([&] { drawWire({100, 0}, {200, 0}); });
    const std::vector<copper*> wires = coppers(pg->wires);
    ASSERT_EQ(wires.size(), 1u) << pageText();
    EXPECT_STREQ(wires[0]->labelValue(), "CLK");
    const std::vector<logRecord>& records = sch.getMessageLog()->records;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].code, itemerr::labeledWiresMerged);
    EXPECT_NE(records[0].text.find("Label: CLK - selected as resulting label."), std::string::npos);
    EXPECT_NE(records[1].text.find("Label: SYSCLK - not used."), std::string::npos);
    EXPECT_EQ(records[0].x, records[1].x);
    EXPECT_EQ(records[0].y, records[1].y);
    EXPECT_EQ(invalidReports(), std::vector<std::string>{});
}

TEST_F(ModelNetLabels, ClearingAWireLabelWhileASegmentShowsItKeepsItOnThatSegment) {
    copper* w = labeledWire({0, 0}, {100, 0}, "CLK");
    drawWire({100, 0}, {200, 0});
    segment* shown = w->labeledSegment;
    ASSERT_NE(shown, nullptr);
    // The wire is made to forget which segment shows its label. Clearing the label then has to
    // find that segment again, and the label stays on it as an attribute with an empty value.
    w->labeledSegment = nullptr;
    attribute cleared(akLABEL, "", 3);
    w->changeAttributeValue(&cleared, 0, 0);
    EXPECT_EQ(w->labeledSegment, shown);
    ASSERT_NE(w->attrs->findByKind(akLABEL), nullptr);
    EXPECT_EQ(w->attrs->findByKind(akLABEL)->value(), "");
}

TEST_F(ModelNetLabels, BusMembersMapToThePinNameOrItsWidth) {
    copper* b = labeledBus({0, 0}, {100, 0}, "D[0-3]");
    symdef* pins = addSymbol(symbols, "PINS", 's', {"D[0-3]", "*Q", "X"}, {});
    part holder("PINS", pins);
    holder.id = 77;
    struct row {
        int pin;
        int pairs;
        int firstMember;
    };
    // The bus has four members. Pin 0 has a name of the same width and pin 1, named *Q, is also
    // spread over all four, so both start at member 0. The plain pin X gets a single entry with
    // member -1.
    const row rows[] = {{0, 4, 0}, {1, 4, 0}, {2, 1, -1}};
    for (const row& r : rows) {
        junction j;
        b->mapBusMembers(nullptr, &j, &holder, holder.getPinName(r.pin, nullptr), "D[0-3]", r.pin);
        EXPECT_EQ(j.conn[0].entryCount(), r.pairs) << r.pin;
        EXPECT_EQ(j.conn[1].members->entry(0)->member, r.firstMember) << r.pin;
    }

    // Two entries, the second without a member, produce a single extra line. It holds the id of
    // the bus and no member number.
    jconnArray withGap;
    withGap.appendEntry(-1, 0);
    withGap.appendEntry(-1, -1);
    const std::string file = (folder / "extra.txt").string();
    {
        zfile out(file, "w");
        EXPECT_EQ(b->writeExtraLines(&out, &withGap), 0);
        EXPECT_EQ(out.close(), 0);
    }
    EXPECT_EQ(tsn::test::readFile(file), "+ b " + std::to_string(b->id) + "\n");
}

TEST_F(ModelNetLabels, BusNamesLentToSegmentsAndTakenBack) {
    auto* b = static_cast<bus*>(labeledBus({0, 0}, {100, 0}, "D[0-3]"));
    drawBus({100, 0}, {100, 100});
    drawBus({100, 100}, {200, 100});
    ASSERT_EQ(b->liveSegmentCount(), 3);
    segment* far = b->segmentAt({150, 100});
    segment* middle = b->segmentAt({100, 50});
    // The first piece carries the label, and the far piece touches it solely through the middle
    // one. With both of these dragged, the name has to travel over two joints to reach the far
    // piece.
    far->setDragState(dragstate::selected);
    middle->setDragState(dragstate::selected);
    b->setSegmentBusNames(0);
    EXPECT_STREQ(far->getBusName(), "D[0-3]")
        << "a dragged piece takes the name through the pieces it touches";
    // The names lent to the pieces are taken back, so far has none again, while the label of the
    // bus itself is untouched.
    b->clearSegmentBusNames();
    EXPECT_EQ(far->getBusName(), nullptr);
    EXPECT_STREQ(b->labelValue(), "D[0-3]") << "the labeled segment still shows the name";
}

TEST_F(ModelNetLabels, AWiresNetlistNameNeedsRoomForTheWholeName) {
    symdef* board = addSymbol(symbols, "CONN", 'p', {"1"}, {});
    // The number in the net name comes from this PIN attribute: refdes J1 and value 7 give J1.7.
    board->pinDefAt(0)->attrs.append(new attribute(akPIN, "7", 13));
    part* p = placePart(board, 0, 0);
    p->setRefdes("J1");
    copper* w = drawWire({0, 0}, {100, 0})->owner;
    char name[64];
    int error = -1;
    ASSERT_NE(w->netlistName(name, sizeof name, &error), nullptr);
    EXPECT_STREQ(name, "NET J1.7");
    // "NET J1.7" has eight characters and needs a ninth byte for the closing zero. With 8 the
    // result is null, not a shortened name, and error is 0, so null does not by itself mean a
    // failure.
    EXPECT_EQ(w->netlistName(name, 8, &error), nullptr);
    EXPECT_EQ(error, 0);
}

TEST_F(ModelNetLabels, AWiresNearestDevicePinSkipsConnectorKindsOfSymbol) {
    symdef* edge = addSymbol(symbols, "EDGE", 'e', {"1"}, {});
    part* r = placePart(resistor, 0, 0);
    placePart(edge, 200, 0);
    // The wire starts at {10,0}, where pin 1 of the resistor is. Asked from {190,0}, the part of
    // type 'e' is 10 away and the resistor 180, yet the resistor is the answer because 'e' does
    // not count as a device.
    copper* w = drawWire({10, 0}, {200, 0})->owner;
    ASSERT_EQ(w->junctionList().size(), 2u) << "both parts sit on the wire";
    junctionPin nearest;
    ASSERT_EQ(static_cast<wire*>(w)->nearestDevicePinTo({190, 0}, nearest), 1);
    EXPECT_EQ(nearest.item, r) << "the nearer part is of a symbol type that is no device";
    EXPECT_EQ(nearest.pin, 1);
    copper* alone = drawWire({0, 500}, {100, 500})->owner;
    // A wire with no part on it gives 0, so nearest must not be read without looking at the result
    // first.
    EXPECT_EQ(static_cast<wire*>(alone)->nearestDevicePinTo({0, 500}, nearest), 0);
}

} // namespace
} // namespace capture
