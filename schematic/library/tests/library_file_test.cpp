// The library file layer on the bundled sample libraries and on small fixtures: opening reads
// the index only, definitions load on first use, unchanged libraries save back byte for byte,
// saving never harms the old file, and damaged files give their message numbers.

#include "library_fixture.h"

#include "capture/liblist.h"
#include "capture/pkgdef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zfile.h"

#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace capture;
using libtest::definitionText;
using libtest::libraryText;
using tsn::test::readFile;
using tsn::test::writeFile;

namespace {

// Goes through the path's string form, because the loaders under test take a zpath while the tests
// build their paths with std::filesystem.
zpath zpathOf(const fs::path& p) {
    zpath z;
    z.constructFromString(p.string());
    return z;
}

// Gives a test its own copies of both sample libraries, so it may overwrite, damage or lock them
// without touching the bundled ones. Backups are sent to a folder inside the same temporary
// directory, where tests compare them with the text from before the save.
class LibraryFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Called for its side effect: reading the reported codes also empties the list. Dropping
        // the result here means a later check sees just what its own test reported.
        libtest::reportedCodes();
        fs::copy(libtest::sampleFolder() / "sample.slb", dir / "sample.slb");
        fs::copy(libtest::sampleFolder() / "sample.plb", dir / "sample.plb");
        backups = dir / "backups";
        fs::create_directories(backups);
        // The old setting is held as a std::string of its own, so it stays valid after the set
        // below replaces the value and can be put back in TearDown.
        savedBackup = cfg::BACKUP.c_str();
        cfg::BACKUP.set(backups.string().c_str());
    }
    // cfg::BACKUP outlives the fixture, so without this a later test would go on using a backup
    // folder that belongs to a finished one.
    void TearDown() override { cfg::BACKUP.set(savedBackup.c_str()); }

    tsn::test::TempDir dir;
    fs::path backups;
    std::string savedBackup;
};

TEST_F(LibraryFile, SampleIsFoundAlongThePathListsItsNamesAndLoadsOnFirstUse) {
    libtest::managersReset reset;
    // The first folder on the list does not exist, so the search has to pass over it and go on to
    // the second one, where the fixture put the samples.
    libtest::libraryPathScope scope((dir.path() / "nothing").string() + ";" + dir.path().string());
    curlibs list;
    ASSERT_EQ(list.addLibrary("sample.slb", false), 0);
    ASSERT_EQ(list.count(), 1u);
    // The list hands out its libraries by a base type; the cast also proves that the .slb name
    // produced a symbol library.
    auto* lib = dynamic_cast<symlib*>(list.at(0).get());
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->getFileName(), "sample.slb");
    // This has to run before the first findDefinition below, since a lookup fills in the
    // definition of the entry it finds.
    for (const auto& e : lib->index())
        EXPECT_EQ(e->definition(), nullptr) << e->name();

    std::vector<std::string> names;
    for (const nameRow& r : lib->listSymbolNames(0, false))
        names.push_back(r.name);
    // RBASE is a hidden base part; the NAND gate lists its aliases after its name.
    EXPECT_EQ(names, (std::vector<std::string>{"R",     "C",      "74LS00",    "7400",    "74HC00",
                                               "LM358", "VCC",    "GND",       "OFFPAGE", "HPORT",
                                               "NC",    "TITLE",  "VSRC",      "ISRC",    "GND_ANALOG",
                                               "IF_IN", "IF_OUT", "interface", "CONN4",   "REG3",
                                               "OPTPARAM"}));

    // The lookup uses an alias in the wrong case. "74hc00" matches the alias 74HC00, and the
    // definition that comes back carries its entry's first name, 74LS00.
    symdef* gate = list.findDefinition("74hc00", false);
    ASSERT_NE(gate, nullptr);
    EXPECT_STREQ(gate->name(), "74LS00");
    EXPECT_EQ(gate->description, "Quad 2-input NAND gate");
    EXPECT_EQ(gate->getPinCount(), 5);
    // Starts at -1 so that a lookup that returned 0 without setting the index would show up in the
    // check for 2.
    int index = -1;
    EXPECT_EQ(gate->pinIndexByName("y", &index), 0);
    EXPECT_EQ(index, 2);
    std::string pinName;
    EXPECT_EQ(gate->pinNameByNumber("14", pinName), 0);
    EXPECT_EQ(pinName, "VCC");
    int implicit = 0;
    const char* net = nullptr;
    // Pin 3 is implicit: instead of waiting for a wire it names the net it belongs to, here VCC.
    gate->pinAt(3, &implicit, &net);
    EXPECT_EQ(implicit, 1);
    EXPECT_STREQ(net, "VCC");
    EXPECT_EQ(gate->pinErcLetter(2), 'o');
    // The gate was loaded above, but its neighbour C still has no definition, so one lookup does
    // not pull in the rest of the library.
    EXPECT_EQ(lib->index().find("C")->definition(), nullptr);

    // A derived symbol takes its base's pins and graphics; its own VALUE overrides the base's.
    symdef* r = list.findDefinition("R", false);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isDerived());
    EXPECT_EQ(r->getPinCount(), 2);
    EXPECT_EQ(r->graphics.size(), 3u);
    EXPECT_EQ(r->attrs.valueOfName("VALUE"), std::string("10k"));
    EXPECT_NE(r->attrs.findByName("REFDES"), nullptr);
    EXPECT_TRUE(libtest::reportedCodes().empty());
}

// Checks both directions of the pin tables: from gate and pin name to a package pin number, and
// from a number back to gate and name.
TEST_F(LibraryFile, PackagesAnswerPinLookups) {
    pkglib lib;
    ASSERT_EQ(lib.load(zpathOf(dir / "sample.plb")), 0);
    pkgdef* nand = nullptr;
    ASSERT_EQ(lib.getPackage("7400", &nand), 0);
    std::string pin;
    EXPECT_EQ(nand->findPkgPin("SO14", "C", "Y", pin, nullptr), 0);
    EXPECT_EQ(pin, "8");
    // With a null package type the lookup still gives an answer, here pin 14 for VCC asked through
    // gate D.
    EXPECT_EQ(nand->findPkgPin(nullptr, "D", "VCC", pin, nullptr), 0);
    EXPECT_EQ(pin, "14");
    std::string gate, name;
    // The reverse lookup: pin 13 of the DIP14 body belongs to gate D, where it is input B. The
    // gate and the name come back through the last two arguments.
    EXPECT_EQ(nand->mapPin("DIP14", nullptr, "13", gate, name), 0);
    EXPECT_EQ(gate, "D");
    EXPECT_EQ(name, "B");

    pkgdef* derived = nullptr;
    ASSERT_EQ(lib.getPackage("74HCT00", &derived), 0);
    // Compares pointers, not contents: the base of the derived package has to be the very object
    // getPackage returned before, not a second copy of it.
    EXPECT_EQ(derived->ako(), nand);
    EXPECT_EQ(derived->findPkgPin("DIP14", "A", "Y", pin, nullptr), 0);
    EXPECT_EQ(pin, "3");
    EXPECT_EQ(lib.getPackage("74LS01", &derived), libmsg::partNotFound);
}

TEST_F(LibraryFile, UnchangedLibrariesSaveBackByteForByte) {
    for (const char* file : {"sample.slb", "sample.plb"}) {
        const std::string before = readFile(dir / file);
        // Held through the common base class, so the same load and save calls are exercised for
        // both kinds of library.
        std::unique_ptr<genericLib> lib;
        if (std::string(file).ends_with(".slb"))
            lib = std::make_unique<symlib>();
        else
            lib = std::make_unique<pkglib>();
        ASSERT_EQ(lib->load(zpathOf(dir / file)), 0);
        // Nothing was changed, yet save still does its full work: the backup compared below exists
        // only because this call made it.
        ASSERT_EQ(lib->save(), 0) << file;
        EXPECT_EQ(readFile(dir / file), before) << file;
        EXPECT_EQ(readFile(backups / file), before) << file;
    }
}

// Follows one edit the whole way: change the definition, store it, save the library, then read the
// file with a new object. The inner scope ends the first library's life before the second one
// opens the file, so nothing can be answered from its memory.
TEST_F(LibraryFile, AnEditedPackageSavesAndReloadsEqual) {
    const std::string before = readFile(dir / "sample.plb");
    {
        pkglib lib;
        ASSERT_EQ(lib.load(zpathOf(dir / "sample.plb")), 0);
        pkgdef* opamp = nullptr;
        ASSERT_EQ(lib.getPackage("LM358", &opamp), 0);
        ASSERT_EQ(opamp->addPinOutType("TSSOP8"), 0);
        // The numbers are given in gate order for the pin OUT: gate A gets 1 and gate B gets 7.
        // The reload below asks for gate B on TSSOP8 and expects 7.
        ASSERT_EQ(opamp->setPinNumbers("OUT", {"1", "7"}, "OPAMP", "TSSOP8"), 0);
        ASSERT_EQ(opamp->addSwapGroup("IN+,IN-", "OPAMP"), 0);
        opamp->markModified();
        // Storing comes between editing and saving. It writes the definition's new text and moves
        // the library to the changed state; the library file itself is not replaced until save.
        // With three null arguments the text goes to a private file.
        ASSERT_EQ(opamp->store(nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(lib.state, libState::changed);
        ASSERT_EQ(lib.save(), 0);
        EXPECT_FALSE(lib.modified);
    }
    // The backup holds the text from before the edit, so it was taken from the old file and not
    // from the new contents.
    EXPECT_EQ(readFile(backups / "sample.plb"), before);
    pkglib again;
    ASSERT_EQ(again.load(zpathOf(dir / "sample.plb")), 0);
    pkgdef* opamp = nullptr;
    ASSERT_EQ(again.getPackage("LM358", &opamp), 0);
    std::string types;
    EXPECT_EQ(opamp->typeNames(types), 3);
    EXPECT_EQ(types, "DIP8,SO8,TSSOP8");
    std::string pin;
    EXPECT_EQ(opamp->findPkgPin("TSSOP8", "B", "OUT", pin, nullptr), 0);
    EXPECT_EQ(pin, "7");
    EXPECT_EQ(opamp->pinInSwapGroup("IN-", "OPAMP"), 1);
    // Every other package is as it was.
    pkgdef* r = nullptr;
    ASSERT_EQ(again.getPackage("R", &r), 0);
    EXPECT_EQ(r->bodyText(nullptr),
              "*package R\n@types 1\ng RES \n@pinout\nt R0805,R0603\ng RES\np 1 1\np 2 2\n"
              "t AXIAL400\ng RES\np 1 1\np 2 2\n");
}

TEST_F(LibraryFile, SavedFilesHaveContiguousOffsetsAndAnEmptyLibraryRoundTrips) {
    const fs::path file = dir / "new.slb";
    {
        symlib lib;
        // The path does not exist yet, so the check passes and the library takes it as its own;
        // that is why the save below needs no path. Once the file is there, the same check on
        // another library answers notNew.
        ASSERT_EQ(lib.checkWritable(zpathOf(file)), 0);
        ASSERT_EQ(lib.save(), 0);
    }
    // Skips the first line, which holds the version, and compares the rest: an empty library is
    // just the index keyword with no entries after it.
    EXPECT_EQ(readFile(file).substr(readFile(file).find('\n') + 1), "@index\n");
    symlib empty;
    ASSERT_EQ(empty.load(zpathOf(file)), 0);
    EXPECT_EQ(empty.index().count(), 0);
    EXPECT_EQ(empty.checkWritable(zpathOf(file)), libmsg::notNew);

    symlib lib;
    ASSERT_EQ(lib.load(zpathOf(dir / "sample.slb")), 0);
    symdef* c = nullptr;
    ASSERT_EQ(lib.findSymbol("C", &c), 0);
    c->description = "Capacitor";
    c->markModified();
    ASSERT_EQ(c->store(nullptr, nullptr, nullptr), 0);
    const zpath target = zpathOf(file);
    // Writes over the empty library made above. The entries in memory are moved to the new file as
    // well, which the loop below relies on when it reads their offsets from this same object.
    ASSERT_EQ(lib.saveAs(&target), 0);
    // Sums the lengths so far, so a gap or an overlap between two texts fails at the entry where
    // it begins. If the text area started at 500 and the first two lengths were 100 and 60, the
    // offsets would have to be 500, 600 and 660.
    int64_t running = 0;
    for (const auto& e : lib.index()) {
        EXPECT_EQ(e->offset(), lib.pageAreaStart + running) << e->name();
        running += e->length();
    }
    symlib reloaded;
    ASSERT_EQ(reloaded.load(zpathOf(file)), 0);
    symdef* again = nullptr;
    ASSERT_EQ(reloaded.findSymbol("C", &again), 0);
    EXPECT_EQ(again->description, "Capacitor");
    EXPECT_EQ(again->versionMajor, 16);
    EXPECT_EQ(again->getPinCount(), 2);
}

// Every step of the save can fail: the old file stays byte-identical, the failure is
// reported, and the library can be saved later. Saving over another library file makes no
// backup, so each step's first pass is the library's own; over its own file the backup comes
// first and passes once through the rename.
TEST_F(LibraryFile, AFailedSaveLeavesTheOldLibraryAndIsReported) {
    const std::string before = readFile(dir / "sample.slb");
    // A small valid library with an empty index, used as the target to be overwritten. Its exact
    // text is compared after each failed attempt.
    writeFile(dir / "other.slb", "*version 16.6 0\n@index\n");
    symlib lib;
    ASSERT_EQ(lib.load(zpathOf(dir / "sample.slb")), 0);
    symdef* c = nullptr;
    ASSERT_EQ(lib.findSymbol("C", &c), 0);
    c->description = "Changed";
    c->markModified();
    ASSERT_EQ(c->store(nullptr, nullptr, nullptr), 0);
    // Remembered because a save gives entries new offsets. If a failed save kept those, later
    // reads would look in the wrong place of the old file.
    const int32_t offsetBefore = lib.index().find("LM358")->offset();
    const zpath other = zpathOf(dir / "other.slb");
    for (auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                      platform::AtomicWriteStep::Flush, platform::AtomicWriteStep::Rename}) {
        // The fault is armed for the life of this object, so it ends with the loop body and the
        // next step starts with a new one.
        platform::AtomicWriteFault fault(step);
        libtest::reportedCodes();
        EXPECT_EQ(lib.saveAs(&other), libmsg::cannotWrite);
        // Proves that the save really reached the step under test, and did not fail earlier for
        // some other reason with the same code.
        EXPECT_EQ(fault.fired(), 1);
        EXPECT_EQ(readFile(dir / "other.slb"), "*version 16.6 0\n@index\n");
        EXPECT_EQ(libtest::reportedCodes(), std::vector<int>{libmsg::cannotWrite});
    }
    {
        // The 1 lets one pass through the rename succeed. That pass is the backup's, so the
        // failure hits the second rename, the one that would replace the library itself.
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename, 1);
        EXPECT_EQ(lib.save(), libmsg::cannotWrite);
        EXPECT_EQ(readFile(dir / "sample.slb"), before);
    }
    // The library has to stay marked as modified, or the user's edit would look saved although the
    // file still holds the old text.
    EXPECT_TRUE(lib.modified);
    EXPECT_EQ(lib.index().find("LM358")->offset(), offsetBefore);
    symdef* lm = nullptr;
    // LM358 had not been loaded before, so its text is read now, after five failed saves, and
    // shows that its entry still points at the right place in the old file.
    ASSERT_EQ(lib.findSymbol("LM358", &lm), 0);
    EXPECT_EQ(lm->getPinCount(), 5);
    ASSERT_EQ(lib.save(), 0);
    symlib reloaded;
    ASSERT_EQ(reloaded.load(zpathOf(dir / "sample.slb")), 0);
    symdef* again = nullptr;
    ASSERT_EQ(reloaded.findSymbol("C", &again), 0);
    EXPECT_EQ(again->description, "Changed");
}

TEST_F(LibraryFile, AFailedBackupIsReportedAndNothingIsWrittenElsewhere) {
    const std::string before = readFile(dir / "sample.slb");
    symlib lib;
    ASSERT_EQ(lib.load(zpathOf(dir / "sample.slb")), 0);
    // Set directly, without an edit, so that the check after the failed save can show that the
    // mark is kept.
    lib.modified = true;
    // The backup is the first file the save creates, so this fault stops the backup and the
    // library's own write is never begun.
    platform::AtomicWriteFault fault(platform::AtomicWriteStep::Create);
    EXPECT_EQ(lib.save(), libmsg::backupFailed);
    EXPECT_EQ(libtest::reportedCodes(), std::vector<int>{libmsg::backupFailed});
    EXPECT_EQ(readFile(dir / "sample.slb"), before);
    EXPECT_TRUE(lib.modified);
    EXPECT_FALSE(fs::exists(backups / "sample.slb"));
}

TEST_F(LibraryFile, SavingOverAReadOnlyFileIsRefused) {
    const fs::path file = dir / "sample.slb";
    const std::string before = readFile(file);
    symlib lib;
    ASSERT_EQ(lib.load(zpathOf(file)), 0);
    ::chmod(file.c_str(), 0444);
    // The library was loaded before its mode changed, so the refusal comes from the save. The
    // check matters because replacing a file by rename needs write permission on its folder, not
    // on the file, and would go through in spite of the read-only mode.
    EXPECT_EQ(lib.save(), libmsg::cannotWrite);
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(readFile(file), before);
}

// One table of damaged files: each gives the message numbers the loader reports, or, when the
// index loads, the result and reports of the first use of a definition.
struct damagedCase {
    const char* what;
    std::string text;
    // Zero means the index was readable, and the case goes on to the use step if it names a
    // definition. Other values end the case after the load.
    int loadResult;
    // The codes are compared as a whole list, so their order and number count too.
    std::vector<int> reported;
    const char* use = nullptr; // a definition to load after a good load
    int useResult = 0;
    // Codes reported by the first use alone, because the ones from the load have been read and
    // emptied by then.
    std::vector<int> useReported = {};
};

// Builds a symbol G in which just the pin lines vary, so a failure in such a case can be traced to
// the pins. An empty string gives a symbol without pins.
std::string gateBody(const std::string& pins) {
    return "*symbol G\nd gate\n@type p\n@attributes\n@pins\n" + pins + "@graphics 40 20 0 0 10\n";
}

// The cases fall into two groups. Damage to the version line or the index makes the load itself
// fail with symbolReadin, and the reported code tells the reason. Damage inside a definition lets
// the load succeed and shows on first use. There the detailed code comes before that of the
// section, as with invalidPinType followed by errorReadingPins.
std::vector<damagedCase> damagedCases() {
    // The case that points past the end cuts 40 characters off this text. The closing @graphics
    // line takes 23 with its line end, so the cut reaches into the pin line and the expected code
    // is the one for pins.
    const std::string good = libraryText({{"G", gateBody("p 0 0 0 hln 100 A n 0 10 h\n")}});
    const int bad = libmsg::symbolRecordBad;
    return {
        {"empty file", "", libmsg::symbolReadin, {libmsg::cannotReadVersion}},
        {"comment lines only", "# nothing\n\n", libmsg::symbolReadin, {libmsg::cannotReadVersion}},
        {"version with two numbers",
         "*version 16.6\n@index\n",
         libmsg::symbolReadin,
         {libmsg::cannotReadVersion}},
        {"no line after the version", "*version 16.6 0\n", libmsg::symbolReadin, {libmsg::unexpectedEnd}},
        {"index keyword missing",
         "*version 16.6 0\nsymloc G 0 10\n",
         libmsg::symbolReadin,
         {libmsg::unexpectedEnd}},
        {"other section", "*version 16.6 0\n@views\n", libmsg::symbolReadin, {libmsg::noIndex}},
        {"truncated index line",
         "*version 16.6 0\n@index\nsymloc G 0\n",
         libmsg::symbolReadin,
         {libmsg::invalidIndexEntry}},
        {"negative length",
         "*version 16.6 0\n@index\nsymloc G 0 -5\n*symbol G\n",
         libmsg::symbolReadin,
         {libmsg::invalidIndexEntry}},
        {"stray line in the index",
         "*version 16.6 0\n@index\nsymloc G 0 4\nG 0 4\n*sym",
         libmsg::symbolReadin,
         {libmsg::cannotReadIndex}},
        {"index line past 1023 characters",
         "*version 16.6 0\n@index\nsymloc " + std::string(1100, 'N') + " 0 4\n",
         libmsg::symbolReadin,
         {libmsg::invalidIndexEntry}},
        {"index pointing past the end",
         good.substr(0, good.size() - 40),
         0,
         {},
         "G",
         bad,
         {libmsg::errorReadingPins}},
        {"offset past the end",
         "*version 16.6 0\n@index\nsymloc G 900 10\n",
         0,
         {},
         "G",
         bad,
         {libmsg::symUnexpectedEnd}},
        {"bad pin count on a pin line",
         libraryText({{"G", gateBody("p 0 0 0 hln 100 A n 0 10\n")}}),
         0,
         {},
         "G",
         bad,
         {libmsg::errorReadingPins}},
        {"pin beyond the drawable range",
         libraryText({{"G", gateBody("p 0 0 0 hln 100 A n 0 99999999999 h\n")}}),
         0,
         {},
         "G",
         bad,
         {libmsg::errorReadingPins}},
        {"box beyond the drawable range",
         libraryText({{"G", "*symbol G\nd x\n@graphics 40 4000000000 0 0\n"}}),
         0,
         {},
         "G",
         bad,
         {libmsg::errorReadingGraphics}},
        {"unknown pin type",
         libraryText({{"G", gateBody("p 0 0 0 hln 100 A q 0 10 h\n")}}),
         0,
         {},
         "G",
         bad,
         {libmsg::invalidPinType, libmsg::errorReadingPins}},
        {"pin attributes ending the file",
         libraryText(
             {{"G", "*symbol G\nd x\n@pins\np 0 0 0 hln 100 A n 0 10 h\na 0 s 13 0 0 0 hrn 60 PIN=1\n"}}),
         0,
         {},
         "G",
         bad,
         {libmsg::errorReadingPins}},
        {"type letter q",
         libraryText({{"G", "*symbol G\nd x\n@type q\n"}}),
         0,
         {},
         "G",
         bad,
         {libmsg::invalidSymbolType, libmsg::errorReadingTypeLine}},
        {"blank line after the description",
         libraryText({{"G", "*symbol G\nd x\n\n@type p\n"}}),
         0,
         {},
         "G",
         bad,
         {libmsg::symInvalidFormat}},
        {"header not a symbol",
         libraryText({{"G", "*package G\nd x\n"}}),
         0,
         {},
         "G",
         bad,
         {libmsg::symInvalidFormat}},
        {"derived symbol whose base is missing",
         libraryText({{"D:NOBASE", "*symbol D ako NOBASE\nd x\n@type p\n"}}),
         0,
         {},
         "D",
         libmsg::baseNotFound,
         {libmsg::baseNotFound}},
        {"alias that is not a name",
         libraryText({{"G", "*symbol G,A:B\nd x\n"}}),
         0,
         {},
         "G",
         libmsg::nameNotAllowed},
        // Duplicate names load; the name list marks the second one (see the name table test).
        {"duplicate names", libraryText({{"G", gateBody("")}, {"g", gateBody("")}}), 0, {}, "G", 0},
    };
}

TEST(DamagedLibraries, GiveTheirMessageNumbers) {
    tsn::test::TempDir dir;
    for (const damagedCase& c : damagedCases()) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / "damaged.slb";
        writeFile(file, c.text);
        libtest::reportedCodes();
        symlib lib;
        EXPECT_EQ(lib.load(zpathOf(file)), c.loadResult);
        EXPECT_EQ(libtest::reportedCodes(), c.reported);
        // After a failed load there is no usable index, so looking up a definition would say
        // nothing about the case.
        if (c.loadResult || !c.use)
            continue;
        symdef* def = nullptr;
        EXPECT_EQ(lib.findSymbol(c.use, &def), c.useResult);
        EXPECT_EQ(libtest::reportedCodes(), c.useReported);
        // A failed lookup has to leave the pointer null. A missing base is left out here, so
        // nothing is claimed about the pointer in that case.
        if (c.useResult && c.useResult != libmsg::baseNotFound) {
            EXPECT_EQ(def, nullptr);
        }
    }
}

// A library whose index promises more text than the file holds is never saved with that
// text cut short.
TEST(DamagedLibraries, ATruncatedBodyIsNotSaved) {
    tsn::test::TempDir dir;
    const std::string good = libraryText({{"G", gateBody("p 0 0 0 hln 100 A n 0 10 h\n")}});
    // The cut falls inside the closing @graphics line, while the index still gives the full
    // length.
    const std::string cut = good.substr(0, good.size() - 10);
    const fs::path file = dir / "cut.slb";
    writeFile(file, cut);
    symlib lib;
    ASSERT_EQ(lib.load(zpathOf(file)), 0);
    // G is never looked up, so no definition is in memory and the save has to copy its text from
    // the file, where it comes up short.
    lib.modified = true;
    libtest::reportedCodes();
    EXPECT_EQ(lib.save(), libmsg::cannotOpenSymbolData);
    EXPECT_EQ(readFile(file), cut);
}

// An index entry that sends a definition a few bytes away: that package fails to read, the
// others load and can be edited, but the save copied the misplaced text and wrote a library
// that no longer opened.
TEST_F(LibraryFile, AMisplacedDefinitionIsNeverCopiedIntoASave) {
    const std::string good = readFile(dir / "sample.plb");
    struct misplaced {
        const char* name;
        const char* line; // null: the damage is appended
        const char* damaged;
        bool saves;
    };
    // The first two replacements are as long as the text they replace, so the index keeps its size
    // and the texts stay where they were; just the numbers are off. Offset 3 with length 133
    // starts inside the first header and runs 3 bytes into the next definition. The appended bytes
    // belong to no entry, so they do not stop the save.
    const misplaced cases[] = {
        {"first offset 3 bytes in", "symloc 74LS00,7400,74HC00 0 133", "symloc 74LS00,7400,74HC00 3 133",
         false},
        {"first length 2 short", "symloc 74LS00,7400,74HC00 0 133", "symloc 74LS00,7400,74HC00 0 131", false},
        {"a blank line and an end-of-file mark after the last text", nullptr, "\n\x1a", true},
    };
    const std::string checker = (tsn::test::sourceDir() / "check_library_file.py").string();
    for (const misplaced& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again from the undamaged text, so neither the damage nor the save of one case
        // carries over into the next.
        std::string text = good;
        if (c.line)
            text.replace(text.find(c.line), std::string(c.line).size(), c.damaged);
        else
            text += c.damaged;
        writeFile(dir / "sample.plb", text);
        pkglib lib;
        ASSERT_EQ(lib.load(zpathOf(dir / "sample.plb")), 0);
        pkgdef* opamp = nullptr;
        // The edited package is not the damaged one. It loads and stores normally, and the trouble
        // does not show until the save has to copy the entry nobody opened.
        ASSERT_EQ(lib.getPackage("LM358", &opamp), 0);
        ASSERT_EQ(opamp->addPinOutType("TSSOP8"), 0);
        opamp->markModified();
        ASSERT_EQ(opamp->store(nullptr, nullptr, nullptr), 0);
        libtest::reportedCodes();
        if (c.saves) {
            EXPECT_EQ(lib.save(), 0);
            continue;
        }
        EXPECT_EQ(lib.save(), libmsg::cannotOpenSymbolData);
        const std::vector<int> codes = libtest::reportedCodes();
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), libmsg::cannotOpenSymbolData) << "the entry is named";
        EXPECT_EQ(readFile(dir / "sample.plb"), text);

        // Taking the damaged entry out is the user's way to save the rest.
        lib.deleteEntry("74LS00");
        // The same library object is saved again after the refusal, so the edit to LM358 must have
        // survived it. The three pin-out types found after the reload confirm that.
        ASSERT_EQ(lib.save(), 0);
        const auto r =
            tsn::test::runTool({tsn::test::pythonProgram(), checker, (dir / "sample.plb").string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        pkglib again;
        ASSERT_EQ(again.load(zpathOf(dir / "sample.plb")), 0);
        ASSERT_EQ(again.getPackage("LM358", &opamp), 0);
        std::string types;
        EXPECT_EQ(opamp->typeNames(types), 3);
    }
}

} // namespace

namespace {

// An outside reader of the format (a small Python program) checks the bundled files and a
// library the suite saved after edits: checksum, offsets, lengths and header lines.
TEST_F(LibraryFile, OutsideReaderAcceptsBundledAndSavedLibraries) {
    const std::string checker = (tsn::test::sourceDir() / "check_library_file.py").string();
    for (const char* file : {"sample.slb", "sample.plb"}) {
        const auto r = tsn::test::runTool({tsn::test::pythonProgram(), checker, (dir / file).string()});
        EXPECT_EQ(r.exitCode, 0) << file << "\n" << r.output;
    }
    symlib lib;
    ASSERT_EQ(lib.load(zpathOf(dir / "sample.slb")), 0);
    symdef* gate = nullptr;
    ASSERT_EQ(lib.findSymbol("74LS00", &gate), 0);
    gate->setDefaultView("nand.sch");
    gate->markModified();
    ASSERT_EQ(gate->store(nullptr, nullptr, nullptr), 0);
    // Removing an entry in the same save as an edit makes both the number of entries and the
    // offsets change, which the outside reader then checks against the texts.
    lib.deleteEntry("OFFPAGE");
    ASSERT_EQ(lib.save(), 0);
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(), checker, (dir / "sample.slb").string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The reader's output lists the entry names, so it also shows that the deleted symbol is gone
    // and that the edited gate kept its two aliases.
    EXPECT_EQ(r.output.find("OFFPAGE"), std::string::npos);
    EXPECT_NE(r.output.find("74LS00,7400,74HC00"), std::string::npos);
}

} // namespace

namespace {

// A library of several thousand symbols opens with its index only; a definition is read when
// it is first asked for, and only that one.
TEST(LargeLibraries, OpenWithTheIndexAndLoadLazily) {
    tsn::test::TempDir dir;
    std::vector<definitionText> defs;
    // Each of the 3000 symbols has one alias, which gives the 6000 names counted below.
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "PART" + std::to_string(i);
        defs.push_back(
            {name + ",ALT" + std::to_string(i),
             "*symbol " + name + "\nd part " + std::to_string(i) + "\n@pins\np 0 0 0 hln 100 A n 0 10 h\n"});
    }
    writeFile(dir / "large.slb", libraryText(defs));
    symlib lib;
    ASSERT_EQ(lib.load(zpathOf(dir / "large.slb")), 0);
    EXPECT_EQ(lib.index().count(), 3000);
    EXPECT_EQ(lib.countNames(false), 6000);
    symdef* last = nullptr;
    int loaded = 0;
    // Looks for the last entry through its alias and in lower case, so the answer depends on the
    // names in the index and not on a definition that was already read.
    ASSERT_EQ(lib.findSymbol("alt2999", &last, &loaded), 0);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(last->description, "part 2999");
    int definitions = 0;
    for (const auto& e : lib.index())
        definitions += e->definition() != nullptr;
    EXPECT_EQ(definitions, 1);
    // The same symbol by its first name: the definition is already in memory, so the call has to
    // set loaded back to 0, not leave the 1 from before.
    ASSERT_EQ(lib.findSymbol("PART2999", &last, &loaded), 0);
    EXPECT_EQ(loaded, 0);
}

} // namespace

namespace {

// Storing a definition writes its text to a private file that its entry then points at.
TEST(StoringDefinitions, PrivateFilesExportsAndBlocks) {
    tsn::test::TempDir dir;
    // Belongs to no library, and its name holds two characters, the slash and the star, that
    // cannot be used as they are in a file name.
    symdef free("A/B*C");
    ASSERT_EQ(free.store(nullptr, nullptr, nullptr), 0);
    // Kept as a copy, because the next store points the entry at another file and the old path is
    // still needed to see that its file is gone.
    const zpath first = free.entry()->file()->getPath();
    // Both special characters become underscores. Just the start of the name is compared, so
    // whatever follows it is left open.
    EXPECT_EQ(first.baseName().rfind("A_B_C", 0), 0u) << first.fullPath();
    EXPECT_EQ(free.entry()->offset(), 0);
    EXPECT_EQ(free.state, defState::stored);
    ASSERT_EQ(free.store(nullptr, nullptr, nullptr), 0);
    EXPECT_FALSE(first.exists()) << "the first private file is deleted";

    // A text that lies in a ".sym" file is kept when the definition is stored again.
    const fs::path symFile = dir / "kept.sym";
    ASSERT_EQ(free.store(symFile.string().c_str(), nullptr, nullptr), 0);
    // The 14 characters are the whole header line with its line end. The text keeps the true name
    // A/B*C; the underscores are used for the private file's name alone.
    EXPECT_EQ(readFile(symFile).substr(0, 14), "*symbol A/B*C\n");
    symlib lib;
    writeFile(dir / "lib.slb", libraryText({{"D:B", "*symbol D ako B\nd d\n"}, {"B", "*symbol B\nd b\n"}}));
    ASSERT_EQ(lib.load(zpathOf(dir / "lib.slb")), 0);
    symdef* derived = nullptr;
    ASSERT_EQ(lib.findSymbol("D", &derived), 0);
    zfile block((dir / "block.txt").string(), "w+b");
    libtest::reportedCodes();
    // The third argument asks for the text to be written as a block. D is derived from B, and such
    // a symbol is refused with a code of its own.
    EXPECT_EQ(derived->store(nullptr, nullptr, &block), libmsg::symbolReadin);
    EXPECT_EQ(libtest::reportedCodes(), std::vector<int>{libmsg::blockCannotBeAko});

    symdef* base = nullptr;
    ASSERT_EQ(lib.findSymbol("B", &base), 0);
    // Marking a base part changes the index line, where the entry now ends in a b, so the library
    // has to count as modified although no text was stored.
    base->setBasePart(true);
    EXPECT_TRUE(lib.modified);
    std::string line;
    base->entry()->writeIndexLine(line, 0);
    EXPECT_EQ(line.substr(line.size() - 3), " b\n");
}

} // namespace

namespace {

// The configured library path of the default settings (".\library" beside the settings file)
// leads to the bundled samples of the installed data.
TEST(BundledSamples, AreFoundAlongTheDefaultLibraryPath) {
    libtest::managersReset reset;
    libtest::libraryPathScope scope(".\\library");
    curlibs symbols;
    pkgliblist packages;
    ASSERT_EQ(symbols.addLibrary("sample.slb", false), 0);
    // Asked for in upper case although the sample's name is in lower case, so the search must not
    // depend on the case of the file name.
    ASSERT_EQ(packages.addLibrary("SAMPLE.PLB", false), 0);
    symdef* op = symbols.findDefinition("LM358", false);
    ASSERT_NE(op, nullptr);
    // Goes from a symbol in one list to its package in the other, the step that joins the two
    // kinds of library.
    pkgdef* package = packages.findPackageFor(op, "LM358");
    ASSERT_NE(package, nullptr);
    std::string pin;
    EXPECT_EQ(package->findPkgPin("SO8", "B", "OUT", pin, nullptr), 0);
    EXPECT_EQ(pin, "7");
}

} // namespace

namespace {

// What the reader lets pass around the version line and the index.
TEST(LibraryHeaders, BlankAndCommentLinesAndUpperCaseKeywords) {
    tsn::test::TempDir dir;
    // Its two lines take 10 and 4 bytes, which is the length 14 given in the index lines below.
    const std::string body = "*symbol G\nd g\n";
    struct row {
        const char* what;
        std::string text;
        int entries;
    } rows[] = {
        {"comments first", "# a library\n\n#more\n*version 16.6 0\n@index\nsymloc G 0 14\n" + body, 1},
        {"upper case keywords", "*version 16.6 0\n@INDEX\nSYMLOC G 0 14\n" + body, 1},
        {"blank lines after the index", "*version 16.6 0\n@index\nsymloc G 0 14\n\n\r\n" + body, 1},
        {"CR LF line ends", "*version 16.6 0\r\n@index\r\nsymloc G 0 14\r\n" + body, 1},
        {"index followed by a definition", "*version 16.6 0\n@index\n" + body, 0},
        {"index at the end of the file", "*version 16.6 0\n@index", 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        writeFile(dir / "h.slb", r.text);
        symlib lib;
        ASSERT_EQ(lib.load(zpathOf(dir / "h.slb")), 0);
        ASSERT_EQ(lib.index().count(), r.entries);
        if (r.entries) {
            // The index counts from the start of the text area, while the loaded entry holds the
            // position in the file. In the upper case row the three lines before the text take 16,
            // 7 and 14 bytes, so offset 0 becomes 37. In the row with blank lines it becomes 40,
            // since those 3 bytes are passed over before the area starts.
            EXPECT_EQ(lib.index().entryAt(0)->offset(), static_cast<int32_t>(r.text.find("*symbol")));
            EXPECT_EQ(lib.pageAreaStart, static_cast<int64_t>(r.text.find("*symbol")));
            symdef* g = nullptr;
            EXPECT_EQ(lib.findSymbol("G", &g), 0);
        }
    }
}

} // namespace
