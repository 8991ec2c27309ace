// The model built from library package definitions and written back: pins placed on pads,
// gates renamed A, B, ..., rows and shared rows written again, and the warnings of a save.

#include "../../library/tests/library_fixture.h"
#include "capture/package_defs/pkg_def_model.h"
#include "capture/pkgdef.h"
#include "capture/zpath.h"
#include "pkg_def_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace capture {
namespace {

using pkgtest::gateLabelsOf;
using pkgtest::pinGatesOf;
using pkgtest::pinNamesOf;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// A package library of the bodies, loaded from a file in a temporary folder.
class libraryOf {
public:
    // Member order matters here: dir is declared before backups, so its path exists when the
    // backup folder is derived from it. On the way out the library goes first, then the backup
    // setting is restored, and the temporary folder is removed last. The load result is kept in
    // loaded for the test to check, 0 being success, and the constructor itself reports nothing.
    explicit libraryOf(std::initializer_list<libtest::definitionText> defs)
        : dir("capture-pkgdefs-"), backups(dir.path() / "backups") {
        path = dir.path() / "test.plb";
        tsn::test::writeFile(path, libtest::libraryText(std::vector<libtest::definitionText>(defs)));
        zpath p;
        p.constructFromString(path.string());
        loaded = lib.load(p);
    }
    // The result code of getPackage is dropped, so a failed lookup shows only through def, which
    // starts as null. Callers that go on to use the pointer should assert it first, as the round
    // trip tests do.
    pkgdef* get(const char* name) {
        pkgdef* def = nullptr;
        lib.getPackage(name, &def);
        return def;
    }
    tsn::test::TempDir dir;
    pkgtest::backupScope backups;
    fs::path path;
    pkglib lib;
    int loaded = -1;
};

// Warnings keep their code and other reports are negated, so an error can't pass for a warning of
// the same number: warning 792 gives 792, an error 792 gives -792. Tests call takeLibraryReports()
// just before a save so that this list holds the reports of that save alone.
std::vector<int> warningCodes() {
    std::vector<int> out;
    for (const logRecord& r : takeLibraryReports())
        out.push_back(r.warning ? r.code : -r.code);
    return out;
}

// Each p row lists one pad per gate, in the order of the g line. Gate B therefore has IN1 on pad
// 4, nothing for IN2 (the empty second entry) and OUT on pad 6. The s rows add the shared pins on
// 14 and 7, which leaves pad 5 as the one pad of the fourteen without a pin. Several tests below
// depend on that gap.
const char* const quadBody = "*package 7400\n@types 4\ng NAND A,B,C,D\nw IN1,IN2\n@pinout\nt DIP14\ng NAND\n"
                             "p IN1 1,4,9,12\np IN2 2,,10,13\np OUT 3,6,8,11\ns VCC 14\ns GND 7\n";

// Checks the load by position: entry i of the pin lists is pad i + 1. Gate C, for example, has the
// third number of each row, IN1 9, IN2 10 and OUT 8, so entries 7, 8 and 9 read OUT, IN1, IN2.
TEST(PackageLoad, RowsBecomePinsOnTheirPads) {
    libraryOf library({{"7400", quadBody}});
    ASSERT_EQ(library.loaded, 0);
    pkgtest::padTable pads;
    pads.footprints["DIP14"] = pkgtest::numberedPads(14);
    CPkgDefPackage package;
    package.load(library.get("7400"), "7400", "", &pads);
    ASSERT_EQ(package.footprints.size(), 1u);
    const CPkgDefFootprint& fp = *package.footprints[0];
    EXPECT_EQ(package.pinCount, 14) << "the shared pin on pad 14 is the highest pad used";
    EXPECT_EQ(pinNamesOf(fp), (Names{"IN1", "IN2", "OUT", "IN1", "", "OUT", "GND", "OUT", "IN1", "IN2", "OUT",
                                     "IN1", "IN2", "VCC"}))
        << "the empty number of IN2 for gate B gives no pin";
    EXPECT_EQ(pinGatesOf(fp), (Names{"A:NAND", "A:NAND", "A:NAND", "B:NAND", "-", "B:NAND", "-", "C:NAND",
                                     "C:NAND", "C:NAND", "D:NAND", "D:NAND", "D:NAND", "-"}));
    // Shared pins are listed apart from the gates but also occupy their place among the
    // footprint's pins, as the next check on pad 14 shows.
    EXPECT_EQ(fp.sharedPins.size(), 2u);
    EXPECT_TRUE(fp.pins[13]->shared);
    EXPECT_EQ(fp.pins[13]->number, "14");
    EXPECT_EQ(package.findGateType("NAND")->swapGroups, (std::vector<pkgNameSet>{{"IN1", "IN2"}}));
    // The package's name set holds each name once, however many gates use it, and the unnamed pin
    // on pad 5 adds no empty entry.
    EXPECT_EQ(package.pinNames, (pkgNameSet{"GND", "IN1", "IN2", "OUT", "VCC"}));
    EXPECT_EQ(package.editState, 0);
}

// Gate names read from the library are replaced by letters that run over the whole package, across
// gate types. In BA the gates b,a of T become B and A, and U1,U2 of S go on with C and D. No pad
// source is passed, so these loads must work from the definition alone.
TEST(PackageLoad, GateNamesAreGivenByPosition) {
    std::string many = "*package BIG\n@types 28\ng T ";
    // Builds "G0,G1,...,G27" on a single gate line. The 28 gates are two more than there are
    // letters, which brings the names after Z into play.
    for (int i = 0; i < 28; ++i)
        many += (i ? "," : "") + std::string("G") + std::to_string(i);
    many += "\n@pinout\nt X\ng T\n";
    libraryOf library({{"BA", "*package BA\n@types 4\ng T b,a\ng S U1,U2\n@pinout\nt X\ng T\ng S\n"},
                       {"BIG", many},
                       {"TWICE", "*package TWICE\n@types 2\ng T A,A\n@pinout\nt X\ng T\np P 1,2\n"}});
    CPkgDefPackage package;
    package.load(library.get("BA"), "BA", "", nullptr);
    EXPECT_EQ(gateLabelsOf(package), (Names{"A:T", "B:T", "C:S", "D:S"}));
    EXPECT_EQ(package.findGateType("T")->gates[0]->name, "B") << "the type keeps its order: the former b first";

    package.load(library.get("BIG"), "BIG", "", nullptr);
    ASSERT_EQ(package.gates.size(), 28u);
    // Index 25 is the last plain letter. Beyond it a load and a later renaming form the names
    // differently: the load gives index 26 the name "Z0", while the renaming after a removal gives
    // the gate at that index "Z 1".
    EXPECT_EQ(package.gates[25]->name, "Z");
    EXPECT_EQ(package.gates[26]->name, "Z0");
    EXPECT_EQ(package.gates[27]->name, "Z1");
    package.removeGate(package.gates[0].get());
    EXPECT_EQ(package.gates[24]->name, "Y");
    EXPECT_EQ(package.gates[25]->name, "Z");
    EXPECT_EQ(package.gates[26]->name, "Z 1");

    // One letter used twice in a gate type: both gates stay in the package, each with its pin.
    package.load(library.get("TWICE"), "TWICE", "", nullptr);
    EXPECT_EQ(gateLabelsOf(package), (Names{"A:T", "B:T"}));
    EXPECT_EQ(pinGatesOf(*package.footprints[0]), (Names{"A:T", "B:T"}));
}

// In P both gates put X on pad 1, and the only other number is Y on pad 3, so gate B's X can move
// to pad 2. In Q gate A already holds pads 1 and 2, both pads of F2, so neither of gate B's pins
// finds a place and both are dropped.
TEST(PackageLoad, PinsThatMeetOnOnePadMoveToFreePadsOrGo) {
    libraryOf library({{"P", "*package P\n@types 2\ng T A,B\n@pinout\nt F3\ng T\np X 1,1\np Y 3,\n"},
                       {"Q", "*package Q\n@types 2\ng T A,B\n@pinout\nt F2\ng T\np X 1,1\np Y 2,2\n"}});
    pkgtest::padTable pads;
    pads.footprints["F3"] = pkgtest::numberedPads(3);
    pads.footprints["F2"] = pkgtest::numberedPads(2);
    CPkgDefPackage package;
    package.load(library.get("P"), "P", "", &pads);
    EXPECT_EQ(pinNamesOf(*package.footprints[0]), (Names{"X", "X", "Y"})) << "the second X takes the free pad";
    EXPECT_EQ(package.footprints[0]->pins[1]->number, "2");

    package.load(library.get("Q"), "Q", "", &pads);
    EXPECT_EQ(pinNamesOf(*package.footprints[0]), (Names{"X", "Y"}));
    EXPECT_EQ(pinGatesOf(*package.footprints[0]), (Names{"A:T", "A:T"}));
    EXPECT_TRUE(package.footprints[0]->findGatePins("B:T")->pins.empty()) << "the dropped pins left their gate";
    package.load(nullptr, "Q", "", &pads);
    // Loading a null definition is allowed and clears what the previous load left, the name
    // included, even though a name was passed.
    EXPECT_TRUE(package.gates.empty());
    EXPECT_TRUE(package.name.empty());
}

// Two shapes go through load and save: a package of four gates with an unused pad and shared pins,
// and one with a single unnamed gate. R0805 isn't in the pad table, so the second also covers a
// footprint the pad source doesn't know.
TEST(PackageSave, ALoadedPackageIsWrittenBackEqual) {
    const char* single = "*package R\n@types 1\ng RES \n@pinout\nt R0805\ng RES\np 1 1\np 2 2\n";
    libraryOf library({{"7400", quadBody}, {"R", single}});
    pkgtest::padTable pads;
    pads.footprints["DIP14"] = pkgtest::numberedPads(14);
    for (const char* name : {"7400", "R"}) {
        SCOPED_TRACE(name);
        pkgdef* def = library.get(name);
        ASSERT_NE(def, nullptr);
        // The text must be taken before the save, since the save writes into this same definition
        // object and would otherwise be compared with itself.
        const std::string before = def->bodyText(nullptr);
        CPkgDefPackage package;
        package.load(def, name, "", &pads);
        package.editState = CPkgDefPackage::changed;
        // Drops the reports of loading, so that the codes checked below come from the save.
        takeLibraryReports();
        ASSERT_TRUE(package.save(&library.lib));
        EXPECT_EQ(package.definition, def);
        EXPECT_EQ(def->bodyText(nullptr), before);
        // Unused pad 5 of the quad package is reported; the resistor has none.
        EXPECT_EQ(warningCodes(), std::string(name) == "7400" ? std::vector<int>{792} : std::vector<int>{});
    }
    // Written to the file and read by a new library object: the same text again.
    ASSERT_EQ(library.lib.saveAs(nullptr), 0);
    zpath p;
    p.constructFromString(library.path.string());
    // A second library object has to parse the file from disk, so the comparison can't be met by
    // definitions still held in memory by the first one.
    pkglib again;
    ASSERT_EQ(again.load(p), 0);
    pkgdef* def = nullptr;
    ASSERT_EQ(again.getPackage("7400", &def), 0);
    EXPECT_EQ(def->bodyText(nullptr), library.get("7400")->bodyText(nullptr));
}

// One package object is saved three times into the same definition, each step building on the
// state the previous one left: first a new pin and swap group, then a duplicate name, then a base
// package.
TEST(PackageSave, EditsReachTheLibraryDefinition) {
    libraryOf library({{"7400", quadBody}, {"BASE", quadBody}});
    pkgtest::padTable pads;
    pads.footprints["DIP14"] = pkgtest::numberedPads(14);
    pkgdef* def = library.get("7400");
    CPkgDefPackage package;
    package.load(def, "7400", "", &pads);
    CPkgDefFootprint& fp = *package.footprints[0];
    // Pad 5 becomes IN3 of gate A, a second swap group, a renamed package.
    fp.pins[4]->name = "IN3";
    // IN3 exists for gate A alone, so its row is written as "5,,," with empty places for B, C and
    // D. The added swap group "OUT,IN3" comes out as "w IN3,OUT", because the names of a group are
    // kept as a sorted set.
    ASSERT_TRUE(package.assignPinToGate(fp.pins[4].get(), "A:NAND", false));
    package.findGateType("NAND")->addSwapGroup("OUT,IN3");
    package.name = "7400X";
    package.editState = CPkgDefPackage::changed;
    takeLibraryReports();
    ASSERT_TRUE(package.save(&library.lib));
    EXPECT_EQ(def->bodyText(nullptr),
              "*package 7400X\n@types 4\ng NAND A,B,C,D\nw IN1,IN2\nw IN3,OUT\n@pinout\nt DIP14\ng NAND\n"
              "p IN1 1,4,9,12\np IN2 2,,10,13\np OUT 3,6,8,11\np IN3 5,,,\ns VCC 14\ns GND 7\n");
    EXPECT_EQ(warningCodes(), std::vector<int>{}) << "every pad is used now";

    // Two pins of one gate under one name: two rows and the duplicate warning.
    fp.pins[6]->shared = false;
    // The shared flag and the entry in sharedPins describe the same fact, so both are cleared
    // together. The pin on pad 7, formerly GND, then gets the name IN3 and joins gate A, which
    // already has an IN3 on pad 5.
    fp.sharedPins.erase(std::remove(fp.sharedPins.begin(), fp.sharedPins.end(), fp.pins[6].get()),
                        fp.sharedPins.end());
    fp.pins[6]->name = "IN3";
    ASSERT_TRUE(package.assignPinToGate(fp.pins[6].get(), "A:NAND", false));
    package.save(&library.lib);
    // Only the duplicate is reported. Every pad still has a pin, so the unused pad warning doesn't
    // appear.
    EXPECT_EQ(warningCodes(), (std::vector<int>{1073}));

    // A derivative writes only its base.
    package.akoBase = "BASE";
    package.save(&library.lib);
    // With a base set, the gates, rows and swap groups in the model are left out of the text,
    // which shrinks to the header line.
    EXPECT_EQ(def->bodyText(nullptr), "*package 7400X ako BASE\n");
}

// Builds a package from nothing, in the order the model needs: a footprint assignment first, then
// the pin count that creates its pins, then pads for them, and only then gates that can take those
// pins.
TEST(PackageSave, ANewPackageEntersTheLibrary) {
    libraryOf library({{"R", "*package R\n@types 1\ng RES \n@pinout\nt R0805\ng RES\np 1 1\np 2 2\n"}});
    CPkgDefPackage package;
    package.name = "SW";
    package.editState = CPkgDefPackage::created;
    package.footprints.push_back(std::make_unique<CPkgDefFootprint>(&package));
    CPkgDefFootprint& fp = *package.footprints[0];
    fp.setFootprints("SW4", true);
    package.setPinCount(4);
    // Gives the four new pins the pads and numbers 1 to 4. The numbers have to exist before the
    // automatic assignment, which matches symbol pins to pins by number.
    fp.syncPads();
    package.addGate("SWITCH");
    package.addGate("SWITCH");
    package.setGateTypeSymbolPins("SWITCH", {"1", "2"}, {"1", "2"});
    package.autoAssignGate("A");
    // The symbol has pins numbered 1 and 2 only, so pads 3 and 4 match none of them and gate B's
    // pins are named by hand. Using the names of gate A's pins puts both gates into the same rows,
    // "1 1,3" and "2 2,4".
    fp.pins[2]->name = "1";
    fp.pins[3]->name = "2";
    package.assignPinToGate(fp.pins[2].get(), "B:SWITCH", false);
    package.assignPinToGate(fp.pins[3].get(), "B:SWITCH", false);
    takeLibraryReports();
    ASSERT_TRUE(package.save(&library.lib));
    ASSERT_NE(package.definition, nullptr);
    // The save created a definition, recorded it in the package and entered it in the library, and
    // the lookup must return that same object rather than an equal one.
    EXPECT_EQ(library.get("SW"), package.definition);
    EXPECT_EQ(package.definition->bodyText(nullptr),
              "*package SW\n@types 2\ng SWITCH A,B\n@pinout\nt SW4\ng SWITCH\np 1 1,3\np 2 2,4\n");
    EXPECT_EQ(warningCodes(), std::vector<int>{});
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The text with each gate entry's pin rows in name order: a save writes the rows in the order of
// their first pad, which need not be the order they were read in.
std::string rowsSorted(const std::string& text) {
    // Consecutive p rows collect in run and are sorted when another kind of line ends them. Since
    // a g line stands between two gate types, no row can move from one type to another and hide a
    // real difference.
    std::vector<std::string> lines, run;
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // On a last line without a newline end is npos, and substr cuts the oversized length down
        // to the rest of the text. That line then gains a newline, which is harmless as both
        // compared texts pass through here.
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    auto flush = [&] {
        std::sort(run.begin(), run.end());
        for (const std::string& l : run)
            out += l + "\n";
        run.clear();
    };
    for (const std::string& l : lines) {
        if (l.rfind("p ", 0) == 0) {
            run.push_back(l);
            continue;
        }
        flush();
        out += l + "\n";
    }
    // Rows at the very end of the text have no following line to release them, as in a package
    // without shared pins.
    flush();
    return out;
}

// Random packages whose rows name distinct pads: loading one into the model and saving it back
// gives the library text it came from, whatever the gate types, gate names, rows, shared pins
// and swap groups.
TEST(PackageSave, RandomPackagesComeBackAsTheyWere) {
    // A fixed seed repeats the same packages on each run with one standard library. The shuffle
    // below isn't specified exactly by the standard, so another library may produce other
    // packages.
    std::mt19937 random(20261216);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Pads are dealt from a shuffled list, so no number is used twice and the load has no
        // collision to resolve. At most 3 types of 4 gates with 4 pins take 48 pads, and 2 shared
        // pins make it 50, so nextPad stays within the 60.
        std::vector<int> pads(60);
        std::iota(pads.begin(), pads.end(), 1);
        std::shuffle(pads.begin(), pads.end(), random);
        size_t nextPad = 0;
        const int typeCount = 1 + static_cast<int>(random() % 3);
        std::string types, rows;
        int totalGates = 0;
        // Runs on across the gate types, so no two named gates share a letter. At most 12 are
        // used, well short of Z.
        int letter = 0;
        for (int t = 0; t < typeCount; ++t) {
            const int gates = 1 + static_cast<int>(random() % 4);
            totalGates += gates;
            const std::string typeName = "T" + std::to_string(t);
            types += "g " + typeName + " ";
            for (int g = 0; g < gates; ++g) {
                // One gate alone keeps an empty name, as the save writes it.
                if (gates > 1)
                    types += (g ? "," : "") + std::string(1, static_cast<char>('A' + letter++));
            }
            types += "\n";
            const int pins = 1 + static_cast<int>(random() % 4);
            // A swap group names the first two pins of the type, so a type with a single pin can't
            // have one.
            if (pins > 1 && random() % 2)
                types += "w P" + std::to_string(t) + "_0,P" + std::to_string(t) + "_1\n";
            rows += "g " + typeName + "\n";
            for (int p = 0; p < pins; ++p) {
                rows += "p P" + std::to_string(t) + "_" + std::to_string(p) + " ";
                for (int g = 0; g < gates; ++g)
                    rows += (g ? "," : "") + std::to_string(pads[nextPad++]);
                rows += "\n";
            }
        }
        std::string shared;
        for (int s = 0, n = static_cast<int>(random() % 3); s < n; ++s)
            shared += "s S" + std::to_string(s) + " " + std::to_string(pads[nextPad++]) + "\n";
        // The number after @types is the count of gates, not of gate types: quadBody has 4 there
        // for its one type NAND.
        const std::string body = "*package RND\n@types " + std::to_string(totalGates) + "\n" + types +
                                 "@pinout\nt FP\n" + rows + shared;
        libraryOf library({{"RND", body}});
        pkgdef* def = library.get("RND");
        ASSERT_NE(def, nullptr) << body;
        pkgtest::padTable pads60;
        pads60.footprints["FP"] = pkgtest::numberedPads(60);
        CPkgDefPackage package;
        package.load(def, "RND", "", &pads60);
        package.editState = CPkgDefPackage::changed;
        package.save(&library.lib);
        // At least 10 of the 60 pads stay free in each round, so reports of unused pads are
        // expected. They are dropped here and don't reach the next test.
        takeLibraryReports();
        EXPECT_EQ(rowsSorted(def->bodyText(nullptr)), rowsSorted(body));
    }
}

} // namespace
} // namespace capture
