// The package model: gates and their names, gate types, pins assigned to gates, pads and pins
// of a footprint assignment.

#include "capture/package_defs/pkg_def_model.h"
#include "pkg_def_fixture.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using pkgtest::gateLabelsOf;
using pkgtest::pinGatesOf;
using pkgtest::pinNamesOf;
using Names = std::vector<std::string>;

// A package with one footprint assignment of n pins placed on pads "1".."n".
CPkgDefFootprint& withPads(CPkgDefPackage& package, int n) {
    package.footprints.push_back(std::make_unique<CPkgDefFootprint>(&package));
    // The vector holds pointers, so this reference stays good when further assignments are added.
    // It ends when the assignment itself is removed.
    CPkgDefFootprint& fp = *package.footprints.back();
    fp.setFootprints("DIP" + std::to_string(n), true);
    package.setPinCount(n);
    fp.padNames = pkgtest::numberedPads(n);
    // padNames and padPins run in parallel and must have the same length. A 0 marks a pad without
    // a pin, and syncPads then replaces each with the number of its pin, which is why it comes
    // last.
    fp.padPins.assign(static_cast<size_t>(n), 0);
    fp.syncPads();
    return fp;
}

// An empty type name stands for the package's own name, so the first gate becomes "A:7400".
// Letters run over the package and not per type, which makes the first NAND gate B.
TEST(PackageGates, GatesAreLetteredUpToTheLimitAndShareTheirType) {
    // Must exist before the limit is reached, so that the message goes into texts. No answer is
    // queued, so the box gets its unattended answer.
    pkgtest::boxRecorder boxes;
    CPkgDefPackage package;
    package.name = "7400";
    ASSERT_TRUE(package.addGate(""));
    ASSERT_TRUE(package.addGate("NAND"));
    ASSERT_TRUE(package.addGate("NAND"));
    EXPECT_EQ(gateLabelsOf(package), (Names{"A:7400", "B:NAND", "C:NAND"}));
    ASSERT_EQ(package.gateTypes.size(), 2u);
    EXPECT_EQ(package.findGateType("NAND")->gates.size(), 2u);
    EXPECT_EQ(package.findGateType("nand"), nullptr) << "names compare with regard to case";
    while (package.gates.size() < 26)
        ASSERT_TRUE(package.addGate("NAND"));
    EXPECT_EQ(package.gates.back()->name, "Z");
    // The 27th gate is refused with one message and nothing is added. This limit belongs to adding
    // gates; a load accepts more than 26.
    EXPECT_FALSE(package.addGate("NAND"));
    EXPECT_EQ(package.gates.size(), 26u);
    EXPECT_EQ(boxes.texts, (Names{"The limit of gates is reached"}));
}

// Gate B is removed from A:NAND, B:NAND, C:INV. INV moves up to the letter B and index 1, its pin
// stays with it, and the pin Y of the removed gate ends up with neither gate nor name.
TEST(PackageGates, RemovingAGateRenamesTheFollowingOnesAndFreesItsPins) {
    CPkgDefPackage package;
    CPkgDefFootprint& fp = withPads(package, 6);
    package.addGate("NAND");
    package.addGate("NAND");
    package.addGate("INV");
    ASSERT_TRUE(package.assignPinToGate(fp.pins[0].get(), "A:NAND", false));
    fp.pins[1]->name = "Y";
    ASSERT_TRUE(package.assignPinToGate(fp.pins[1].get(), "B:NAND", false));
    fp.pins[2]->name = "Q";
    ASSERT_TRUE(package.assignPinToGate(fp.pins[2].get(), "C:INV", false));

    package.removeGate(package.gates[1].get());
    EXPECT_EQ(gateLabelsOf(package), (Names{"A:NAND", "B:INV"}));
    // Gate indexes count from 0, so the second gate has index 1, while pin indexes count from 1.
    EXPECT_EQ(package.gates[1]->index, 1);
    EXPECT_EQ(pinNamesOf(fp), (Names{"", "", "Q", "", "", ""})) << "the removed gate's pin loses its name";
    EXPECT_EQ(pinGatesOf(fp), (Names{"A:NAND", "-", "B:INV", "-", "-", "-"}));
    EXPECT_NE(fp.findGatePins("B:INV"), nullptr) << "the group follows its gate's new label";

    package.removeGate(package.gates[1].get());
    EXPECT_EQ(package.findGateType("INV"), nullptr) << "a type without gates goes";
    package.removeAllGates();
    EXPECT_TRUE(package.gates.empty());
    EXPECT_TRUE(package.gateTypes.empty());
    // The pin groups of each footprint assignment must go along with the gates, as they would
    // otherwise refer to gates that no longer exist.
    EXPECT_TRUE(fp.gatePins.empty());
}

TEST(PackageGates, ExchangingTypesSwapsLabelsAndPlaces) {
    CPkgDefPackage package;
    package.addGate("NAND");
    package.addGate("INV");
    package.addGate("NAND");
    // Two gates of the same type have nothing to exchange, so the call returns false and leaves
    // the order as it was.
    EXPECT_FALSE(package.exchangeGateTypes(package.gates[0].get(), package.gates[2].get()));
    ASSERT_TRUE(package.exchangeGateTypes(package.gates[0].get(), package.gates[1].get()));
    EXPECT_EQ(gateLabelsOf(package), (Names{"A:INV", "B:NAND", "C:NAND"}));
    // Labels alone wouldn't show that the lists inside the types were updated too, so the gate
    // objects are compared: NAND now begins with the second gate of the package and INV holds the
    // first.
    EXPECT_EQ(package.findGateType("NAND")->gates.front(), package.gates[1].get());
    EXPECT_EQ(package.findGateType("INV")->gates.front(), package.gates[0].get());
}

TEST(PackagePins, AssigningToAGateNamesFromTheSymbolAndMovesBetweenGroups) {
    CPkgDefPackage package;
    CPkgDefFootprint& fp = withPads(package, 4);
    package.addGate("NAND");
    package.addGate("NAND");
    // The result counts the symbol pins passed, including the one with an empty name, but that
    // name doesn't enter the package's name set. A type that doesn't exist still gets its count,
    // and its X is added to the names.
    EXPECT_EQ(package.setGateTypeSymbolPins("NAND", {"IN1", "", "OUT"}, {"1", "2", "3"}), 3);
    EXPECT_EQ(package.setGateTypeSymbolPins("NOPE", {"X"}, {"9"}), 1);
    EXPECT_EQ(package.pinNames, (pkgNameSet{"IN1", "OUT", "X"}));

    CPkgDefPin* one = fp.pins[0].get();
    // An unknown gate label is refused before anything changes, so the pin is still without a
    // gate.
    EXPECT_FALSE(package.assignPinToGate(one, "Q:NAND", true));
    EXPECT_EQ(one->gate, nullptr);
    ASSERT_TRUE(package.assignPinToGate(one, "A:NAND", true));
    // The pin had no name, so it takes the one the symbol gives for its number: number 1 is the
    // first entry, IN1.
    EXPECT_EQ(one->name, "IN1");
    fp.pins[2]->name = "KEEP";
    ASSERT_TRUE(package.assignPinToGate(fp.pins[2].get(), "A:NAND", true));
    EXPECT_EQ(fp.pins[2]->name, "KEEP") << "a pin with a name keeps it";
    ASSERT_TRUE(package.assignPinToGate(one, "A:NAND", true)) << "its own gate: nothing to do";
    ASSERT_TRUE(package.assignPinToGate(one, "B:NAND", true));
    EXPECT_EQ(fp.findGatePins("A:NAND")->pins.size(), 1u);
    EXPECT_EQ(fp.findGatePins("B:NAND")->pins.size(), 1u);
    // An empty label takes the pin out of its gate but keeps its name, unlike removing the gate,
    // which clears the names of its pins.
    ASSERT_TRUE(package.assignPinToGate(one, "", true));
    EXPECT_EQ(one->gate, nullptr);
    EXPECT_EQ(one->name, "IN1");
    EXPECT_TRUE(fp.findGatePins("B:NAND")->pins.empty()) << "the group stays, empty";

    // A shared pin put into a gate leaves the shared list too, so it is not saved twice.
    fp.pins[3]->shared = true;
    fp.sharedPins.push_back(fp.pins[3].get());
    ASSERT_TRUE(package.assignPinToGate(fp.pins[3].get(), "A:NAND", true));
    EXPECT_FALSE(fp.pins[3]->shared);
    EXPECT_TRUE(fp.sharedPins.empty());
}

// Names are split at commas, with empty parts skipped and blanks kept. " C,D" therefore contains "
// C" but not "C". Comparison works on sets: "B,A,A" equals A and B, since order and repeats don't
// count.
TEST(PackagePins, SwapGroupsAndNameSets) {
    CPkgDefGateType type;
    type.addSwapGroup("A,,B");
    type.addSwapGroup(" C,D");
    EXPECT_EQ(type.swapGroups[0], (pkgNameSet{"A", "B"}));
    EXPECT_TRUE(type.inSwapGroup(" C"));
    EXPECT_FALSE(type.inSwapGroup("C"));
    EXPECT_TRUE(sameNames({"A", "B"}, "B,A,A"));
    EXPECT_FALSE(sameNames({"A", "B", "C"}, "B,A,A"));
    EXPECT_EQ(joinNames({"SO14", "DIP14"}), "DIP14,SO14");
}

TEST(FootprintAssignment, FootprintNamesAndPinCount) {
    CPkgDefPackage package;
    package.footprints.push_back(std::make_unique<CPkgDefFootprint>(&package));
    CPkgDefFootprint& fp = *package.footprints.back();
    fp.setFootprints("SO14,DIP14", true);
    EXPECT_EQ(fp.footprintText, "DIP14,SO14");
    // The flag chooses the order of the text: true sorts the names, false leaves them as given. A
    // later change to the list sorts again, as adding CERDIP shows.
    fp.setFootprints("SO14,DIP14", false);
    EXPECT_EQ(fp.footprintText, "SO14,DIP14");
    EXPECT_FALSE(fp.addFootprintName("SO14"));
    EXPECT_FALSE(fp.removeFootprintName("SOIC"));
    EXPECT_TRUE(fp.addFootprintName("CERDIP"));
    EXPECT_EQ(fp.footprintText, "CERDIP,DIP14,SO14");
    EXPECT_TRUE(package.isFootprintAssigned("CERDIP"));

    package.setPinCount(14);
    EXPECT_EQ(fp.pins.size(), 14u);
    EXPECT_EQ(fp.pins[13]->index, 14);
    package.setPinCount(16);
    // Once the count is set, a different one is ignored and no pins are added. It returns to 0
    // when the last footprint assignment goes.
    EXPECT_EQ(package.pinCount, 14);
    EXPECT_EQ(fp.pins.size(), 14u);
    // removeFootprint sets the pointer passed to it to null, so it needs a variable of its own.
    // The reference fp refers to a destroyed object after the call and must not be used again.
    CPkgDefFootprint* p = &fp;
    package.removeFootprint(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(package.pinCount, 0);
}

// Whichever is shorter, pads or pins, is extended to the length of the other, and pin i then takes
// the name of pad i as its number. With pads A1, B1 and one pin, a second pin is made and numbered
// B1.
TEST(FootprintAssignment, SyncPadsPutsPinIOnPadI) {
    struct row {
        const char* id;
        Names pads;
        int pins;
        Names padsAfter;
        Names numbers;
    } cases[] = {
        {"an unnamed pad takes its position", {"1", "", "3"}, 0, {"1", "2", "3"}, {"1", "2", "3"}},
        {"more pins than pads adds pads", {"1", "2"}, 4, {"1", "2", "3", "4"}, {"1", "2", "3", "4"}},
        {"pad names become pin numbers", {"A1", "B1"}, 1, {"A1", "B1"}, {"A1", "B1"}},
        {"nothing at all", {}, 0, {}, {}},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.id);
        CPkgDefPackage package;
        package.footprints.push_back(std::make_unique<CPkgDefFootprint>(&package));
        CPkgDefFootprint& fp = *package.footprints.back();
        fp.padNames = c.pads;
        fp.padPins.assign(c.pads.size(), 0);
        for (int i = 0; i < c.pins; ++i)
            fp.appendNewPin();
        fp.syncPads();
        EXPECT_EQ(fp.padNames, c.padsAfter);
        Names numbers;
        for (size_t i = 0; i < fp.pins.size(); ++i) {
            numbers.push_back(fp.pins[i]->number);
            EXPECT_EQ(fp.pins[i]->index, static_cast<int>(i + 1));
            // padPins holds pin positions counted from 1, because 0 means that the pad has no pin.
            // The pad at offset i must therefore name pin i + 1.
            EXPECT_EQ(fp.padPins[i], static_cast<int>(i + 1));
        }
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST(FootprintAssignment, ReservePadFindsOrMakesThePadOfANumber) {
    // Reserving and finding pads works on the footprint's own lists, so no owning package is
    // needed here.
    CPkgDefFootprint fp(nullptr);
    fp.padNames = {"1", "2", "3"};
    fp.padPins = {0, 0, 0};
    EXPECT_EQ(fp.reservePad(""), 0);
    EXPECT_EQ(fp.reservePad("2"), 2);
    // With three pads, asking for 5 adds an unnamed pad 4 to fill the gap and then pad 5. Text
    // that isn't a usable position, such as "VCC", "0" or "-3", gets just one new pad at the end.
    EXPECT_EQ(fp.reservePad("5"), 5);
    EXPECT_EQ(fp.padNames, (Names{"1", "2", "3", "", "5"}));
    EXPECT_EQ(fp.reservePad("5"), 5) << "taken by name, then reached by its number";
    EXPECT_EQ(fp.reservePad("VCC"), 6);
    EXPECT_EQ(fp.reservePad("0"), 7);
    EXPECT_EQ(fp.reservePad("-3"), 8) << "a negative number gets a pad of its own";
    EXPECT_EQ(fp.reservePad("4000000000"), 9) << "a number past any footprint makes no run of empty pads";
    EXPECT_EQ(fp.padNames.back(), "4000000000");
    EXPECT_EQ(fp.findPad("VCC"), 6);
    EXPECT_EQ(fp.findPad("vcc"), 0);
}

// Symbol pins are matched by number and only fill pins that have no name yet. Pin 2 was named MINE
// beforehand, so it stays out of the gate although the symbol has a pin 2.
TEST(FootprintAssignment, AutoAssignNamesFromTheSymbolUnlessAnotherTypeDisagrees) {
    CPkgDefPackage package;
    CPkgDefFootprint& fp = withPads(package, 4);
    package.addGate("NAND");
    package.setGateTypeSymbolPins("NAND", {"IN1", "IN2", "OUT"}, {"1", "2", "3"});
    fp.pins[1]->name = "MINE";
    package.autoAssignGate("A");
    EXPECT_EQ(pinNamesOf(fp), (Names{"IN1", "MINE", "OUT", ""}));
    EXPECT_EQ(pinGatesOf(fp), (Names{"A:NAND", "-", "A:NAND", "-"})) << "a named pin without gate is left alone";

    package.addGate("INV");
    package.setGateTypeSymbolPins("INV", {"X", "OUT"}, {"1", "3"});
    package.autoAssignGate("A");
    // A repeated assignment can also undo an earlier one. NAND calls pin 1 IN1 and INV calls it X,
    // so the pin loses both name and gate. Both types call pin 3 OUT, so it stays in gate A.
    EXPECT_EQ(pinNamesOf(fp), (Names{"", "MINE", "OUT", ""})) << "pin 1 is claimed under another name";
    EXPECT_EQ(pinGatesOf(fp), (Names{"-", "-", "A:NAND", "-"}));
    package.autoAssignGate("Q");
    package.autoAssignGate("");
}

} // namespace
} // namespace capture
