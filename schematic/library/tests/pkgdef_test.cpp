// Package definitions: the body text read and written, derivation (AKO), the consistency
// check, the report, and the package-wide queries, edits and checks.

#include "library_fixture.h"

#include "capture/pkgdef.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace capture;
using libtest::libraryText;

namespace {

// Each pin row lists its numbers in the order of the gates on the g line, so column three of
// "1,4,9,12" belongs to gate C. The s rows hold one number that serves the whole package. DIP14
// and SO14 stand on one t line and share the rows below it. The layout is exactly the one the
// writer produces, so the text can be compared byte for byte after a round trip.
const char* const kQuad = "*package QUAD2IN\n@types 4\ng NAND A,B,C,D\nw IN1,IN2\n@pinout\nt DIP14,SO14\ng NAND\n"
                          "p IN1 1,4,9,12\np IN2 2,5,10,13\np OUT 3,6,8,11\ns VCC 14\ns GND 7\n";

// Writes the given definitions into a library file in a temporary folder and loads it. The last
// call in the constructor throws away the codes reported so far, so a test that compares reported
// codes sees just what its own calls caused.
struct packageFixture {
    packageFixture(std::initializer_list<libtest::definitionText> defs) {
        tsn::test::writeFile(dir / "t.plb", libraryText(defs));
        zpath p;
        p.constructFromString((dir / "t.plb").string());
        EXPECT_EQ(lib.load(p), 0);
        libtest::reportedCodes();
    }
    // The expectation on the code does not stop the test, and the result may be null. A failing
    // code does not imply null either: a missing base gives noPackageAko together with a usable
    // definition, while a damaged body gives packageReadin and null.
    pkgdef* get(const char* name, int expected = 0) {
        pkgdef* def = nullptr;
        EXPECT_EQ(lib.getPackage(name, &def), expected) << name;
        return def;
    }
    // Declared before lib, so it is destroyed after it: the library goes away while its folder
    // still exists.
    tsn::test::TempDir dir;
    pkglib lib;
};

TEST(PackageBody, TheExampleReadsAndWritesBack) {
    packageFixture f({{"QUAD2IN", kQuad}});
    pkgdef* q = f.get("QUAD2IN");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->totalGates, 4);
    EXPECT_EQ(q->bodyText(nullptr), kQuad);
    std::string pin;
    // C is the third gate, so the third number of the IN1 row 1,4,9,12 is the answer. The name
    // SO14 reaches the same rows as DIP14.
    EXPECT_EQ(q->findPkgPin("SO14", "C", "IN1", pin, "NAND"), 0);
    EXPECT_EQ(pin, "9");
    // GND is a shared row with a single number, so naming gate B still gives 7. Leaving out the
    // package type and gate type works here because the package has one of each.
    EXPECT_EQ(q->findPkgPin(nullptr, "B", "GND", pin, nullptr), 0);
    EXPECT_EQ(pin, "7");
    EXPECT_EQ(q->findPkgPin(nullptr, "E", "IN1", pin, nullptr), libmsg::invalidGate);
    EXPECT_EQ(q->findPkgPin("QFN", "A", "IN1", pin, nullptr), libmsg::invalidPackageType);
}

TEST(PackageBody, RowsThatStretchTheGrammar) {
    // Empty places in the text are kept as empty strings. A g line without gates means one gate
    // with an empty name, a p line without numbers one empty number, and "1,,3" three values with
    // an empty middle one, though SOLO has just one gate.
    packageFixture f({{"ONE", "*package ONE\n@types 1\ng SOLO\n@pinout\nt SOT23\ng SOLO\np X\np Y 1,,3\n"}});
    pkgdef* one = f.get("ONE");
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->gateTypes().size(), 1u);
    EXPECT_EQ(one->gateTypes()[0]->gates, std::vector<std::string>{""});
    nameArray row;
    ASSERT_EQ(one->copyPinRow(row, "X", "SOLO", nullptr), 0);
    EXPECT_EQ(row.values, std::vector<std::string>{""});
    ASSERT_EQ(one->copyPinRow(row, "Y", "SOLO", nullptr), 0);
    EXPECT_EQ(row.values, (std::vector<std::string>{"1", "", "3"}));
    // The writer puts a blank after the name even when the list behind it is empty, so "g SOLO" in
    // the types section and "p X" come back with a trailing blank. The g line inside the pin-out
    // has no list and gets none.
    EXPECT_EQ(one->bodyText(nullptr), "*package ONE\n@types 1\ng SOLO \n@pinout\nt SOT23\ng SOLO\np X \np Y 1,,3\n");
}

TEST(PackageBody, HeaderWordsAndDerivation) {
    // In the index the base follows the name after a colon. In the header it follows "ako", with
    // an optional "b" in front. K4 names a base that the library does not hold.
    packageFixture f({{"QUAD2IN", kQuad},
                      {"K1:QUAD2IN", "*package K1 ako QUAD2IN\n"},
                      {"K2:QUAD2IN", "*package K2 b ako QUAD2IN\n@types 1\ng X A\n"},
                      {"K3", "*package K3 b\n@types 1\ng X A\n"},
                      {"K4:NONE", "*package K4 ako NONE\n@types 1\ng X A\n"}});
    pkgdef* base = f.get("QUAD2IN");
    pkgdef* k1 = f.get("K1");
    ASSERT_NE(k1, nullptr);
    EXPECT_EQ(k1->ako(), base);
    // This compares pointers, not contents: the derived package uses the very gate type objects of
    // its base.
    EXPECT_EQ(k1->gateTypes()[0], base->gateTypes()[0]);
    // The flag marks a pin-out type as taken from the base. Since that content belongs to the
    // base, the edit on the next line is refused.
    EXPECT_EQ(k1->pinOutTypes()[0]->flags & pinOutFromBase, pinOutFromBase);
    EXPECT_EQ(k1->addPin("EXTRA", "NAND"), libmsg::akoNotModifiable);
    // Own sections of a derived package are dropped when the base is attached; it writes its
    // header line only.
    pkgdef* k2 = f.get("K2");
    // The "b" word alone sets this. K2 is itself derived, and K3 carries the word without any
    // base.
    EXPECT_TRUE(k2->isBasePart());
    EXPECT_EQ(k2->gateTypes().size(), 1u);
    EXPECT_EQ(k2->gateTypes()[0]->name, "NAND");
    EXPECT_EQ(k2->bodyText(nullptr), "*package K2 b ako QUAD2IN\n");
    EXPECT_TRUE(f.get("K3")->isBasePart());
    EXPECT_EQ(f.get("K3")->ako(), nullptr);
    // A missing base keeps the package loaded with its own sections, which are written too.
    pkgdef* k4 = f.get("K4", libmsg::noPackageAko);
    ASSERT_NE(k4, nullptr);
    EXPECT_EQ(k4->gateTypes().size(), 1u);
    // The "@pinout" line is written although K4 has no pin-out types, so the text is one line
    // longer than the one it was read from.
    EXPECT_EQ(k4->bodyText(nullptr), "*package K4 ako NONE\n@types 1\ng X A\n@pinout\n");
    // The base goes away: its loaded children drop what they shared.
    EXPECT_EQ(f.lib.rebindAkoChildren("QUAD2IN", nullptr), 0);
    EXPECT_TRUE(k1->gateTypes().empty());
}

// A derived package shares its base's gate types. When the base's content is replaced (the
// package definition dialog's OK copies the edited package into it) or the base is deleted, a
// loaded child follows the new content or lets go of what it shared, never keeping gate types
// the base has freed.
TEST(PackageBody, LoadedChildrenFollowTheirBaseWhenItIsReplacedOrDeleted) {
    packageFixture f({{"QUAD2IN", kQuad}, {"K1:QUAD2IN", "*package K1 ako QUAD2IN\n"}});
    pkgdef* base = f.get("QUAD2IN");
    pkgdef* k1 = f.get("K1");
    ASSERT_NE(k1, nullptr);
    ASSERT_EQ(k1->ako(), base);

    // The copy stands for the package being edited. Gate 0 changes from A to G1 and the names
    // DIP14,SO14 become DIP8, while base and its child stay as they were until copyFrom.
    pkgdef edited(*base, nullptr);
    ASSERT_EQ(edited.setGateName("NAND", "G1", 0), 0);
    edited.pinOutTypes()[0]->setNames("DIP8");
    // The library is passed along so that the loaded children can be found and bound to the new
    // content. Without that step k1 would still point at the gate types that were replaced.
    ASSERT_EQ(base->copyFrom(edited, &f.lib), 0);
    ASSERT_EQ(k1->ako(), base);
    ASSERT_EQ(k1->gateTypes().size(), base->gateTypes().size());
    // Equal pointers show that k1 was bound again to the base's present objects and does not
    // merely hold equal text.
    EXPECT_EQ(k1->gateTypes()[0], base->gateTypes()[0]);
    EXPECT_EQ(k1->gateTypes()[0]->gates[0], "G1");
    ASSERT_EQ(k1->pinOutTypes().size(), 1u);
    EXPECT_EQ(k1->pinOutTypes()[0]->names, "DIP8");
    std::string pin;
    // G1 took over column one of the IN1 row 1,4,9,12, so the number is 1.
    EXPECT_EQ(k1->findPkgPin("DIP8", "G1", "IN1", pin, "NAND"), 0);
    EXPECT_EQ(pin, "1");

    // From here on the checks ask k1 alone, since the base object belonged to the deleted entry.
    f.lib.deleteEntry("QUAD2IN");
    EXPECT_EQ(k1->ako(), nullptr);
    EXPECT_TRUE(k1->gateTypes().empty());
    EXPECT_TRUE(k1->pinOutTypes().empty());
}

// One damaged body with two outcomes: result is the code getPackage returns, reported the full
// list of codes reported on the way, in order. For most rows the returned code is the general
// packageReadin, and the reported one tells the cause.
struct badBody {
    const char* what;
    std::string body;
    int result;
    std::vector<int> reported;
};

TEST(PackageBody, DamagedBodiesGiveTheirNumbers) {
    // Two rows differ in when an unknown gate type is found. With @types first, "g H" is refused
    // while reading, so the result is packageReadin. With @pinout first, NOPE cannot be judged
    // until the types are known, so the later check finds it and its own code is returned.
    const badBody rows[] = {
        {"blank line after the header", "*package P\n\n@types 1\n", libmsg::packageReadin, {libmsg::invalidFormat}},
        {"not a package", "*symbol P\n", libmsg::packageReadin, {libmsg::invalidFormat}},
        {"types without a count", "*package P\n@types\n", libmsg::packageReadin, {libmsg::errorReadingTypes}},
        {"gate row without a name", "*package P\n@types 1\ng\n", libmsg::packageReadin,
         {libmsg::errorReadingGateTypes}},
        {"type without a gate entry", "*package P\n@types 1\ng G A\n@pinout\nt DIP8\np X 1\n", libmsg::packageReadin,
         {libmsg::missingGateType}},
        {"unknown gate type in the pin-out", "*package P\n@types 1\ng G A\n@pinout\nt DIP8\ng H\n",
         libmsg::packageReadin, {libmsg::invalidGateType}},
        {"pin row without a name", "*package P\n@types 1\ng G A\n@pinout\nt DIP8\ng G\np\n", libmsg::packageReadin,
         {libmsg::invalidPinName}},
        {"gate entry after the shared rows", "*package P\n@types 1\ng G A\n@pinout\nt DIP8\ng G\ns V 8\ng G\n",
         libmsg::packageReadin, {libmsg::invalidFormat}},
        {"gate type not resolved on the check", "*package P\n@pinout\nt DIP8\ng NOPE\n@types 1\ng G A\n",
         libmsg::invalidGateType, {libmsg::invalidGateType}},
        {"name past 99 characters", "*package P\n@types 1\ng " + std::string(120, 'G') + " A\n",
         libmsg::packageReadin, {libmsg::errorReadingGateTypes}},
    };
    for (const badBody& r : rows) {
        SCOPED_TRACE(r.what);
        packageFixture f({{"P", r.body}});
        EXPECT_EQ(f.get("P", r.result), nullptr);
        EXPECT_EQ(libtest::reportedCodes(), r.reported);
        // The index entry survives a failed read but holds no definition, so no half-read package
        // stays attached to it.
        EXPECT_EQ(f.lib.index().find("P")->definition(), nullptr);
    }
}

// An index length far past the end of the file is reported before anything of that size is
// allocated: the package is read in a child whose address space leaves no room for 2 GB.
TEST(PackageBody, AnIndexLengthPastTheFileIsReportedWithoutAllocatingIt) {
    // The file is written by hand because the index must lie: it gives R a length of 2147483647
    // bytes for a body of a few lines.
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "t.plb",
                         "*version 16.6 0\n@index\nsymloc R 0 2147483647\n*package R\n@types 1\n");
    // The statement runs in a child process, so the lowered limit does not touch the other tests.
    // The limit is the child's current size, given in kB and multiplied by 1024, plus 512 MB. A 2
    // GB buffer cannot fit into that, so trying to allocate one would fail. The child exits with 0
    // only if the package is refused and unexpectedEnd is the first code reported.
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            std::ifstream status("/proc/self/status");
            long long sizeKb = 0;
            for (std::string word; status >> word;)
                if (word == "VmSize:")
                    status >> sizeKb;
            limit.rlim_cur = static_cast<rlim_t>(sizeKb) * 1024 + (512ull << 20);
            setrlimit(RLIMIT_AS, &limit);
            zpath p;
            p.constructFromString((dir / "t.plb").string());
            pkglib lib;
            lib.load(p);
            libtest::reportedCodes();
            pkgdef* def = nullptr;
            const int code = lib.getPackage("R", &def);
            const std::vector<int> reported = libtest::reportedCodes();
            const bool refused = code == libmsg::packageReadin && def == nullptr && !reported.empty() &&
                                 reported[0] == libmsg::unexpectedEnd;
            std::exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The attributes section is skipped up to the next section line, but never beyond its own
// body: the next package in the file is not read into it.
TEST(PackageBody, AnAttributesSectionStaysInsideItsBody) {
    // A shows that a line starting with "*" does not end the skipping, as its @types section is
    // still found. B has nothing behind its attributes, so a reader that ran on would pick up
    // "@types 3" from C and give B three gates.
    packageFixture f({{"A", "*package A\n@attributes\nx=1\n*odd line\n@types 1\ng G X\n"},
                      {"B", "*package B\n@attributes\nx=1\n"},
                      {"C", "*package C\n@types 3\ng CC A,B,C\n"}});
    EXPECT_EQ(f.get("A")->gateTypes().size(), 1u);
    pkgdef* b = f.get("B");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->gateTypes().empty());
    EXPECT_EQ(b->totalGates, 0);
}

TEST(PackageQueries, GatesTypesAndTheDefaultType) {
    packageFixture f({{"QUAD2IN", kQuad}, {"TWO", "*package TWO\n@types 2\ng G1 A\ng G2 B\n"}});
    pkgdef* q = f.get("QUAD2IN");
    pkgdef* two = f.get("TWO");
    // The count is of gates, not of pin rows: NAND has the rows IN1, IN2 and OUT, but four gates.
    EXPECT_EQ(q->gatePinCount(nullptr), 4);
    std::vector<std::string> gates;
    // A null gate type stands for the single one a package has. TWO has two of them, so the call
    // cannot choose and fails.
    EXPECT_EQ(two->gatePins(nullptr, gates), libmsg::invalidGateType);
    EXPECT_EQ(q->gatePins(nullptr, gates), 0);
    EXPECT_EQ(gates, (std::vector<std::string>{"A", "B", "C", "D"}));
    std::string gate, name;
    // Number 14 is the shared VCC, which belongs to no gate. Number 11 is the fourth value of the
    // OUT row, so it maps to gate D.
    EXPECT_EQ(q->mapPin("SO14", nullptr, "14", gate, name), libmsg::invalidGate);
    EXPECT_EQ(q->mapPin("SO14", nullptr, "11", gate, name), 0);
    EXPECT_EQ(gate + "/" + name, "D/OUT");

    pkgdef choice("CHOICE", nullptr, nullptr);
    choice.addGate("G");
    ASSERT_EQ(choice.addPinOutType("P1"), 0);
    ASSERT_EQ(choice.addPinOutType("P2"), 0);
    const std::vector<std::string> classes{"X", "Y"};
    std::string chosen;
    // The order of the class list decides before the order of the types. X comes first in the list
    // and P2 has it, so P2 wins although P1 was added earlier. Once both have class X, the first
    // type added is taken.
    packageClassMap map{{"P1", "Y"}, {"P2", "X"}};
    EXPECT_EQ(choice.chooseType(chosen, 100, &classes, false, &map), 0);
    EXPECT_EQ(chosen, "P2");
    map["P1"] = "X";
    EXPECT_EQ(choice.chooseType(chosen, 100, &classes, false, &map), 0);
    EXPECT_EQ(chosen, "P1");
    packageClassMap none;
    // No type has a class now. The flag decides between failing and falling back to the first
    // type.
    EXPECT_EQ(choice.chooseType(chosen, 100, &classes, false, &none), libmsg::noDefaultPackageType);
    EXPECT_EQ(choice.chooseType(chosen, 100, &classes, true, &none), 0);
    EXPECT_EQ(chosen, "P1");
    EXPECT_EQ(choice.chooseType(chosen, 100, nullptr, false), 0);
    EXPECT_EQ(chosen, "P1");
    // The limit of 2 is too small for the two characters of "P1", so the length a caller passes
    // must leave room beyond the name itself.
    EXPECT_EQ(choice.chooseType(chosen, 2, nullptr, false), libmsg::invalidPackageType);
}

TEST(PackageEdits, KeepEveryPinOutTypeInStep) {
    pkgdef p("P", nullptr, nullptr);
    p.addGate("NAND");
    EXPECT_EQ(p.addSharedPin("VCC"), libmsg::duplicatePinName);
    // A null name adds the default type, which the later calls address as DIP14. Adding it twice
    // therefore meets a name that is already listed.
    ASSERT_EQ(p.addPinOutType(nullptr), 0);
    EXPECT_EQ(p.addPinOutType(nullptr), libmsg::packageTypeListed);
    ASSERT_EQ(p.addPinOutType("SO14,TSSOP14"), 0);
    ASSERT_EQ(p.addPin("IN1", "NAND"), 0);
    EXPECT_EQ(p.addPin("IN1", "NAND"), libmsg::duplicatePinName);
    // The type starts with one unnamed gate, and B becomes the second. Each pin-out type must
    // widen its IN1 row to two values, or the columns would no longer match the gates.
    ASSERT_EQ(p.addGateToType("NAND", "B"), 0);
    EXPECT_EQ(p.addGateToType("NAND", "B"), libmsg::duplicateGateName);
    EXPECT_EQ(p.gatePinCount("NAND"), 2);
    for (const auto& t : p.pinOutTypes())
        EXPECT_EQ(t->findGate("NAND")->row("IN1")->values.size(), 2u);
    ASSERT_EQ(p.setPinNumbers("IN1", {"1", "4"}, "NAND", "SO14"), 0);
    // The number of values must equal the number of gates, which is two by now.
    EXPECT_EQ(p.setPinNumbers("IN1", {"1"}, "NAND", "SO14"), libmsg::invalidPinNumber);
    std::vector<std::string> incomplete;
    // Only the SO14,TSSOP14 type was given numbers. The IN1 row of DIP14 is still empty and is
    // listed, while TSSOP14 shares the filled row.
    EXPECT_EQ(p.checkPinNumbers("NAND", "DIP14", &incomplete), libmsg::incompletePins);
    EXPECT_EQ(incomplete, std::vector<std::string>{"IN1"});
    EXPECT_EQ(p.checkPinNumbers("NAND", "TSSOP14", nullptr), 0);
    // Removing gate 0 must also take column one out of each row. IN1 in SO14 goes from 1,4 to 4,
    // so B keeps its number.
    ASSERT_EQ(p.removeGate("NAND", 0), 0);
    std::string pin;
    EXPECT_EQ(p.findPkgPin("SO14", "B", "IN1", pin, "NAND"), 0);
    EXPECT_EQ(pin, "4");
    ASSERT_EQ(p.renamePin("IN1", "A1", "NAND"), 0);
    // The pin is found regardless of case, and its own present name does not count as a duplicate.
    EXPECT_EQ(p.renamePin("a1", "A1", "NAND"), 0);
    ASSERT_EQ(p.addSharedPin("VCC"), 0);
    // Gate pins and shared pins must not have a name in common, and the check works in both
    // directions.
    EXPECT_EQ(p.addPin("VCC", "NAND"), libmsg::duplicatePinName);
    EXPECT_EQ(p.renameSharedPin("VCC", "A1"), libmsg::duplicatePinName);
    EXPECT_EQ(p.setSharedNumber("VCC", "14", "DIP14"), 0);
    EXPECT_EQ(p.findPkgPin("DIP14", "B", "VCC", pin, "NAND"), 0);
    EXPECT_EQ(pin, "14");
    // A comma separates list entries and a blank separates words in the body text, so a name
    // holding one could not be read back as one name.
    EXPECT_EQ(p.addPin("BAD,NAME", "NAND"), libmsg::invalidPinName);
    EXPECT_EQ(p.addPinOutType("DIP 8"), libmsg::invalidPackageType);
}

TEST(PackageChecks, DuplicatesAndConsistency) {
    // Each check has its own defect here. Gate A is listed twice, pin Y is in both swap groups,
    // and T1 gives number 1 to both gates of X. X is also a shared pin of T1, T2 lacks pin Y, and
    // the shared pins are X in one type and V in the other.
    packageFixture f({{"D", "*package D\n@types 2\ng G A,A\nw X,Y\nw Y,Z\n@pinout\nt T1\ng G\np X 1,1\np Y 2,3\n"
                            "s X 4\nt T2\ng G\np X 1,2\ns V 5\n"}});
    pkgdef* d = f.get("D");
    ASSERT_NE(d, nullptr);
    std::vector<std::string> list;
    EXPECT_EQ(d->checkGateNamesUnique(&list), libmsg::duplicateGateName);
    EXPECT_EQ(d->checkSwapsUnique("G", &list), libmsg::pinInTwoSwaps);
    EXPECT_EQ(d->duplicatePkgPins("T1", &list), libmsg::duplicatePackagePin);
    EXPECT_EQ(d->duplicatePinNames("G", "T1", &list), libmsg::duplicatePinName);
    EXPECT_EQ(d->checkPinNamesConsistent("G", &list), libmsg::pinNamesInconsistent);
    EXPECT_EQ(d->checkSharedConsistent(&list), libmsg::sharedInconsistent);
    // Emptied so that the exact comparison sees the finding of one check alone: Y, listed once.
    list.clear();
    EXPECT_EQ(d->checkSwapsUnique("G", &list), libmsg::pinInTwoSwaps);
    EXPECT_EQ(list, std::vector<std::string>{"Y"});
}

TEST(PackageReport, OneGateAndManyGates) {
    packageFixture f({{"QUAD2IN", kQuad}, {"R", "*package R\n@types 1\ng RES\n@pinout\nt AXIAL\ng RES\np 1 1\np 2 2\n"}});
    const std::string single = f.get("R")->reportText();
    // The single gate of R has no name, so the report leaves out both the gate list and the gate
    // remark on the pin lines.
    EXPECT_EQ(single.find("        Gates:"), std::string::npos);
    EXPECT_EQ(single.find("gate"), std::string::npos);
    // Each line: eight blanks, the package pin right-aligned in 14 columns, then the rest.
    EXPECT_NE(single.find(std::string(21, ' ') + "1 = 1\n"), std::string::npos) << single;
    const std::string quad = f.get("QUAD2IN")->reportText();
    EXPECT_NE(quad.find("        Gates:\n          A,B,C,D\n"), std::string::npos);
    EXPECT_NE(quad.find(std::string(21, ' ') + "9 = IN1     gate C\n"), std::string::npos) << quad;
    EXPECT_NE(quad.find(std::string(20, ' ') + "14 = VCC     shared\n"), std::string::npos);
}

TEST(PackageCopy, DeepCopiesResolveAgainstTheirOwnGateTypes) {
    packageFixture f({{"QUAD2IN", kQuad}});
    pkgdef* q = f.get("QUAD2IN");
    // Starts at a value other than success, so the expectation fails if the copy does not store
    // its check result.
    int check = -1;
    pkgdef copy(*q, &check);
    EXPECT_EQ(check, 0);
    EXPECT_NE(copy.gateTypes()[0], q->gateTypes()[0]);
    // The pin-out entries hold pointers to gate types, and a plain member copy would leave them
    // aimed at the original. They must be resolved again by name within the copy.
    EXPECT_EQ(copy.pinOutTypes()[0]->findGate("NAND")->gateType, copy.gateTypes()[0]);
    ASSERT_EQ(copy.addPin("IN3", "NAND"), 0);
    EXPECT_EQ(q->pinOutTypes()[0]->findGate("NAND")->row("IN3"), nullptr);
}

} // namespace
