// The package wizard's parameter record on packages read from a library: the text checks, pin
// assignments per gate, reducing the gate count, shared pins turned into pins, package names
// against the library, and the consistency and completeness answers.

#include "library_fixture.h"

#include "capture/pkg_wiz_params.h"
#include "capture/pkgdef.h"

#include <gtest/gtest.h>

using namespace capture;
using libtest::libraryText;

namespace {

// Each p line gives one package pin per gate, in the order A to D: IN1 is pin 1 on A and pin 4 on
// B. The w line makes the inputs swappable, and the s lines are pins shared by all gates. The
// tests rely on all three.
const char* const kQuadGates = "*package QUAD\n@types 4\ng NAND A,B,C,D\nw IN1,IN2\n@pinout\nt DIP14\ng NAND\n"
                               "p IN1 1,4,9,12\np IN2 2,5,10,13\np OUT 3,6,8,11\ns VCC 14\ns GND 7\n";
const char* const kTwoGates = "*package DUAL\n@types 2\ng INV A,B\n@pinout\nt DIP8\ng INV\np IN 1,3\np OUT 2,4\n";

struct wizardFixture {
    wizardFixture() {
        tsn::test::writeFile(dir / "w.plb", libraryText({{"QUAD", kQuadGates}, {"DUAL", kTwoGates}}));
        zpath p;
        p.constructFromString((dir / "w.plb").string());
        EXPECT_EQ(lib.load(p), 0);
        // Takes away the reports made while loading, so they can't be counted among those of a
        // test.
        libtest::reportedCodes();
    }
    // Gives null when the library lacks the package; the EXPECT does not stop the caller.
    pkgdef* get(const char* name) {
        pkgdef* def = nullptr;
        EXPECT_EQ(lib.getPackage(name, &def), 0) << name;
        return def;
    }
    tsn::test::TempDir dir;
    pkglib lib;
};

// The number of entries must match the number of gates. "3, 5" has the right number for two gates
// and still fails for its blank, and a comma with a single gate has a code of its own.
TEST(PackageWizardChecks, TextsTheUserTypes) {
    const struct {
        const char* text;
        int gates;
        int expected;
    } assignments[] = {
        {"3,5", 2, 0},
        {"3", 2, wizmsg::assignmentPerGate},
        {"3, 5", 2, wizmsg::blankInAssignment},
        {"3,5", 1, wizmsg::commaSingleGate},
        {"3", 1, 0},
        {"", 2, wizmsg::pinNumberRequired},
    };
    for (const auto& a : assignments)
        EXPECT_EQ(checkPinAssignment(a.text, a.gates), a.expected) << a.text << " " << a.gates;
    EXPECT_EQ(checkPinName(""), wizmsg::pinNameRequired);
    EXPECT_EQ(checkPinName("A,B"), wizmsg::commaInPinName);
    EXPECT_EQ(checkPinName("A B"), wizmsg::blankInPinName);
    EXPECT_EQ(checkPinName("IN1"), 0);
    EXPECT_EQ(checkPackageName(""), wizmsg::packageNameRequired);
    EXPECT_EQ(checkPackageName("MY PKG"), wizmsg::blankInPackageName);
    EXPECT_EQ(checkPackageName("A,B"), wizmsg::commaInPackageName);
}

TEST(PackageWizard, AssignmentsGatesSharedPinsAndNames) {
    wizardFixture f;
    pkgdef* dual = f.get("DUAL");
    ASSERT_NE(dual, nullptr);
    // No gate type is named here, and the record is valid all the same; DUAL has just INV.
    pkgWizParams dualWiz(dual, nullptr, &f.lib, nullptr);
    ASSERT_EQ(dualWiz.valid, 1);
    EXPECT_EQ(dualWiz.multiGate, 1);
    EXPECT_EQ(dualWiz.check(), 0);
    EXPECT_EQ(dualWiz.isComplete(), 1);
    // Refused because both gates would use package pin 3. "5,6" is accepted since OUT holds 2 and
    // 4.
    EXPECT_EQ(dualWiz.setPinAssignment("IN", "3,3"), wizmsg::duplicateNumber);
    EXPECT_EQ(dualWiz.setPinAssignment("IN", "5,6"), 0);
    std::vector<std::string> rows;
    dualWiz.pinAssignments(rows);
    EXPECT_EQ(rows, (std::vector<std::string>{"5,6", "2,4"}));
    EXPECT_EQ(dualWiz.addPin("OUT"), wizmsg::duplicatePinName);

    // From four gates to two: the first two stay, renamed A and B, and the package pins of the
    // removed gates leave every row.
    pkgdef* quad = f.get("QUAD");
    ASSERT_NE(quad, nullptr);
    pkgWizParams wiz(quad, nullptr, &f.lib, "NAND");
    ASSERT_EQ(wiz.valid, 1);
    EXPECT_EQ(wiz.swaps, 1);
    EXPECT_TRUE(wiz.shared);
    // Renames the first gate, so that the A expected below shows setGateCount naming the gates
    // again and not just keeping old names.
    quad->setGateName("NAND", "Q", 0);
    wiz.setGateCount(2);
    EXPECT_EQ(quad->gateTypes()[0]->gates, (std::vector<std::string>{"A", "B"}));
    rows.clear();
    wiz.pinAssignments(rows);
    // The first two numbers of each row remain: IN1 goes from 1,4,9,12 to 1,4. The checks through
    // quad show that the record edits the package it was given and not a copy.
    EXPECT_EQ(rows, (std::vector<std::string>{"1,4", "2,5", "3,6"}));

    // Shared pins switched off without a wizard option become pins of the gate type.
    wiz.setShared(0);
    std::vector<std::string> pins;
    quad->typeGatePins(pins, "NAND", nullptr);
    EXPECT_EQ(pins, (std::vector<std::string>{"IN1", "IN2", "OUT", "VCC", "GND"}));
    EXPECT_EQ(wiz.isComplete(), 0) << "VCC and GND have no package pins yet";

    wiz.setSwaps(0);
    // Starts at -1, so the 0 below must come from the call.
    int32_t groups = -1;
    quad->swapGroupCount(&groups, "NAND");
    EXPECT_EQ(groups, 0);

    EXPECT_EQ(wiz.setPackageName("DUAL"), wizmsg::packageExists);
    EXPECT_EQ(wiz.setPackageName("MY QUAD"), wizmsg::blankInPackageName);
    EXPECT_EQ(wiz.setPackageName("QUAD2"), 0);
    EXPECT_EQ(wiz.packageName(), "QUAD2");
    // Without a library there is nothing to check a new name against, and the change is refused
    // with the same code as a name already taken.
    pkgWizParams noLibrary(quad, nullptr, nullptr, nullptr);
    EXPECT_EQ(noLibrary.setPackageName("OTHER"), wizmsg::packageExists);
    EXPECT_STREQ(wiz.firstTypeName(), "DIP14");
}

TEST(PackageWizard, ARecordWithoutPackageOrGateTypeIsInvalid) {
    wizardFixture f;
    pkgWizParams none(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(none.valid, 0);
    EXPECT_EQ(none.check(), wizmsg::inconsistent);
    // A gate type the package lacks invalidates the record just as a missing package does, and
    // check() then reports the inconsistency instead of looking at pins.
    pkgWizParams missing(f.get("DUAL"), nullptr, &f.lib, "NOSUCH");
    EXPECT_EQ(missing.valid, 0);
    EXPECT_EQ(missing.check(), wizmsg::inconsistent);
}

} // namespace
