// Footprint and padstack libraries found through the INI file's lists, the readers of a file's
// header and version, and the part tables.
#include "files_fixture.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/ext_rec.h"
#include "boarddb/file_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/libraries.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"
#include "frame/db_rec_codec.h"
#include "platform/message_box.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace files_test {
namespace {

namespace fs = std::filesystem;

// An install root of the test's own, with the product INI file the test writes.
class LibraryHome {
public:
    // The file stands as the user's own settings (the shipped file and the user's copy in one).
    explicit LibraryHome(const std::string& ini)
        : root_(fs::absolute("home")), config_("XDG_CONFIG_HOME", root_.string()) {
        // The earlier value is copied into a string before setenv, because the pointer from getenv
        // may stop being valid once the environment changes.
        const char* old = std::getenv("TSN_HOME");
        previous_ = old ? old : "";
        // The settings file is in place before TSN_HOME points at the root, so a lookup through
        // the variable finds it.
        tsn::test::writeFile(root_ / "Tessarine" / "1.1" / "NimbPCB.ini", ini);
        setenv("TSN_HOME", root_.c_str(), 1);
    }
    // Handles TSN_HOME only; the other variable is held by config_.
    ~LibraryHome() { setenv("TSN_HOME", previous_.c_str(), 1); }

private:
    // Declared before config_ on purpose of order: members are initialised in declaration order
    // and config_ takes its value from root_.
    fs::path root_;
    tsn::test::ScopedEnv config_;
    std::string previous_;
};

using FilesLibraries = FilesDb;

int32_t padstack(const char* name, int32_t radius) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, int32_t(NameCreate(name)));
    // The same radius goes on layers 1 and 2; index 0 of the pad list stays zero, as pads are
    // indexed by layer number.
    for (int32_t lev = 1; lev <= 2; ++lev) {
        uint8_t* d = element(r.data(), ThruRec::pads, lev);
        setBox(d, ThruPad::extents, {radius, radius, radius, radius});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    const int32_t id = ThruCreate();
    ThruPut(id, r.data());
    return id;
}

// The padstack must already be in the active database, since both pads store its id. Pads sit at
// -2000 and 2000 with y left at 0.
int32_t footprint(const char* name, int32_t thru) {
    std::vector<uint8_t> r(static_cast<size_t>(SymRec::sizeFor(2)));
    setField(r.data(), SymRec::name, int32_t(NameCreate(name)));
    setField(r.data(), SymRec::padCount, int16_t(2));
    for (int32_t i = 0; i < 2; ++i) {
        uint8_t* p = element(r.data(), SymRec::pads, i);
        setField(p, SymPad::pinName, int32_t(NameCreate(i == 0 ? "1" : "2")));
        setField(p, SymPad::x, i == 0 ? -2000 : 2000);
        setField(p, SymPad::padstack, int16_t(thru));
    }
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return id;
}

// A library file of one design with the named footprints, each on its own padstack, and with
// an extended record as libraries are saved with.
void library(const char* path, std::initializer_list<const char*> footprints, bool extended = false) {
    // Remembered because the library is built in a second database, which is the active one until
    // the end of this helper.
    const uint8_t design = GetActiveDatabase();
    CreateDatabase("second.qel");
    DbInit();
    int32_t radius = 300;
    // Gives every footprint a padstack of its own name and size: {"A1", "A2"} yields PA1 with
    // radius 400 and PA2 with 500. Tests rely on the "P" prefix to look the padstack up.
    for (const char* name : footprints)
        footprint(name, padstack((std::string("P") + name).c_str(), radius += 100));
    // The net gives the file something after its footprints; the test of DbLoadFpNames depends on
    // it to show that reading stopped earlier.
    std::vector<uint8_t> n(NetRec::size);
    setField(n.data(), NetRec::name, int32_t(NameCreate("GND")));
    NetPut(NetCreate(), n.data());
    if (extended) {
        // One name handle makes a record of 16 bytes, and the length field has to say the same.
        std::vector<uint8_t> ext(16);
        setField(ext.data(), ExtRec::type, uint16_t(32));
        setField(ext.data(), ExtRec::length, uint16_t(16));
        setField(ext.data(), ExtRec::key, 7);
        setField(ext.data(), ExtNames::count, 1);
        setField(ext.data(), fieldAt<int32_t>(ExtNames::names, 0), int32_t(NameCreate("stackup")));
        PutExtendedRecord(ext.data());
    }
    // A failed assertion returns from this helper only, which is why it must be void; the calling
    // test carries on.
    ASSERT_EQ(DbSave(path, DbSaveDesign), 1);
    DeleteActiveDatabase();
    // Deleting a database makes the newest of the others active, which need not be the one the
    // caller had, so that one is selected by its id.
    SetActiveDatabase(design);
}

std::string activeName() {
    char name[600];
    GetActiveDatabaseName(name);
    return name;
}

TEST_F(FilesLibraries, AFootprintIsFoundInTheThirdLibraryOfTheList) {
    library("lib1.llb", {"A1", "A2"});
    library("lib2.llb", {"B1"});
    library("lib3.llb", {"C1", "C2"});
    // The list has an entry for a file that does not exist between the first and second libraries,
    // so reaching C2 in the third also shows that a missing file does not end the search.
    const LibraryHome home("[LIBRARY]\nfirst=" + fs::absolute("lib1.llb").string() +
                           "\nmissing=nowhere.llb\n" + "second=" + fs::absolute("lib2.llb").string() +
                           "\nthird=" + fs::absolute("lib3.llb").string() + "\n");
    const int16_t id = DbLoadSym("C2", "");
    ASSERT_GT(id, 0);
    EXPECT_EQ(activeName(), "design.qel") << "the design is active again";
    EXPECT_EQ(SymFind("C2"), id);
    std::vector<uint8_t> fp(static_cast<size_t>(SymRec::bufferSize));
    SymGet(id, fp.data());
    // Follows the link from the loaded footprint's first pad. library() named the padstack of C2
    // "PC2", so the id stored in the pad must be the one that name has in the design.
    const int32_t thru = getField(element(fp.data(), SymRec::pads, 0), SymPad::padstack);
    EXPECT_EQ(ThruFind("PC2"), thru) << "the pads' padstack came with the footprint";
    // The databases used for reading must be closed again, both the scratch one and those named
    // after the library files.
    for (const char* scratch : {"DbLoadSymToNewDatabase", "lib1.llb", "lib3.llb"})
        EXPECT_EQ(FindDatabaseName(scratch), 0) << scratch;
    EXPECT_EQ(DbLoadSym("NOWHERE", ""), 0);
    // A1 is in lib1.llb, which the list still names, so finding nothing here shows that the list
    // is not consulted.
    EXPECT_EQ(DbLoadSym("A1", "lib2.llb"), 0) << "with a library named only that file is searched";
    EXPECT_GT(DbLoadSym("A1", "lib1.llb"), 0);
}

// Extended records (and the kinds the reader reports as extended) are skipped by the footprint
// reader, as by every other reader of record files.
TEST_F(FilesLibraries, AFootprintComesFromALibraryWithExtendedRecords) {
    library("ext.llb", {"FPA", "FPB"}, true);
    const int16_t id = DbLoadSym("FPA", "ext.llb");
    ASSERT_GT(id, 0);
    EXPECT_EQ(SymFind("FPA"), id);
    EXPECT_EQ(activeName(), "design.qel");
}

TEST_F(FilesLibraries, PadstacksComeFromTheirListThenPadstackLlb) {
    library("padstack.llb", {"Q1"});
    // The section has no entries, which leaves padstack.llb as the place where PQ1, the padstack
    // of Q1, can be found.
    const LibraryHome home("[PADSTACK_LIB]\n");
    const int16_t id = DbLoadThru("pq1", "");
    ASSERT_GT(id, 0) << "names compare ignoring case";
    EXPECT_EQ(ThruFind("PQ1"), id);
    EXPECT_EQ(activeName(), "design.qel");
    EXPECT_EQ(DbLoadThru("1", ""), 0) << "a name only a permanent padstack has is not found";
}

TEST_F(FilesLibraries, TheNamesOfALibraryEndBeforeItsNets) {
    library("lib.llb", {"F1"});
    ASSERT_EQ(DbLoadFpNames("lib.llb"), 1);
    // On success the library stays open as the active database under its file name, so the test
    // has to delete it and select the design again.
    EXPECT_EQ(activeName(), "lib.llb");
    EXPECT_NE(SymFind("F1"), 0);
    DbRec h;
    DbGet(&h);
    // The file was saved with the net GND, so a count of 0 shows that reading ended before the
    // nets.
    EXPECT_EQ(h.netCount, 0);
    DeleteActiveDatabase();
    SetActiveDatabase(FindDatabaseName("design.qel"));
    tsn::test::writeFile("broken.llb", "not a record file");
    EXPECT_EQ(DbLoadFpNames("broken.llb"), 0);
    // On failure no database is left active in the design's place, unlike the successful load
    // above.
    EXPECT_EQ(activeName(), "design.qel");
}

TEST_F(FilesLibraries, VersionAndHeaderOfAFile) {
    buildDesign();
    ASSERT_EQ(DbSaveV70("old.qel", DbSaveDesign), 1);
    ASSERT_EQ(DbSave("new.qel", DbSaveDesign), 1);
    int16_t major = 0, minor = 0;
    // The same design saved by two calls reports two versions: 7.0 from DbSaveV70 and 10.2 from
    // DbSave.
    EXPECT_EQ(DbLoadVersion("old.qel", &major, &minor), 1);
    EXPECT_EQ(major, 7);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(DbLoadVersion("new.qel", &major, &minor), 1);
    EXPECT_EQ(major, 10);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(DbLoadVersion("missing.qel", &major, &minor), 0);
    // DbLoadHeader gives the header as a byte image, so it goes through decodeDbRec before its
    // fields can be read. The count of 2 stands for R1 and R2 of buildDesign.
    uint8_t header[DbRecSize];
    ASSERT_EQ(DbLoadHeader("new.qel", header), 1);
    DbRec h;
    decodeDbRec(header, h);
    EXPECT_EQ(h.compCount, 2);
    EXPECT_EQ(h.saveMarker, DbSaveMarker);
}

TEST_F(FilesLibraries, DrillSymbolsUsedTwiceAreReportedOnce) {
    DbRec h;
    DbGet(&h);
    uint8_t image[DbRecSize];
    encodeDbRec(h, image);
    setField(image, DrillEntry::count, uint8_t(3));
    // The symbols come out as 1, 2, 1: the first and third drills share symbol 1 and the second
    // differs.
    for (int32_t i = 0; i < 3; ++i)
        setField(element(image, DrillEntry::entries, i), DrillEntry::symbol, uint8_t(i == 2 ? 1 : i + 1));
    decodeDbRec(image, h);
    DbPut(&h);
    std::vector<std::string> boxes;
    // The sink answers in place of a user and records the caption. It holds boxes by reference, so
    // the previous sink must be back before that vector goes out of scope.
    const auto previous = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.caption);
        return platform::MbResult::Ok;
    });
    DbVerifyDrillSymbols();
    platform::setMessageBoxSink(previous);
    // Comparing the whole list checks the number of boxes as well as the caption.
    EXPECT_EQ(boxes, std::vector<std::string>{"Drill Chart Duplicate"});
}

TEST_F(FilesLibraries, PartTablesGivePackageFootprintAndAlternates) {
    library("lib.llb", {"SOT23", "SOT23-ALT"});
    const LibraryHome home("[LIBRARY]\nlib=" + fs::absolute("lib.llb").string() + "\n");
    // The package is made in the design beforehand because the library file has footprints only;
    // the part must then refer to this id.
    const int32_t pack = PackCreate();
    std::vector<uint8_t> p(static_cast<size_t>(PackRec::sizeFor(0)));
    setField(p.data(), PackRec::name, int32_t(NameCreate("TRANSISTOR")));
    PackPut(pack, p.data());
    // The table mixes a comment line, a blank line, a quoted part name with a space, and both
    // comma and space as separators. BC 547 occurs twice here and once in SYSTEM.PRT; the values
    // expected below are those of its first line in USER.PRT.
    tsn::test::writeFile("USER.PRT", "! part table of the test\n"
                                     "   \n"
                                     "\"BC 547\"  TRANSISTOR, SOT23 SOT23-ALT\n"
                                     "\"BC 547\"  -  SOT23 NOT-THERE\n"
                                     "OTHER - SOT23\n");
    tsn::test::writeFile("SYSTEM.PRT", "\"BC 547\" - NOT-THERE\n");
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate("Q1")));
    setField(c, CompRec::partName, int32_t(NameCreate("BC 547")));
    const int32_t q1 = CompCreate();
    // The package and footprint are written into the caller's record c, while the alternate is
    // stored in the database as an attribute of q1.
    ASSERT_EQ(DbLoadPart(q1, c), 1);
    EXPECT_EQ(getField(c, CompRec::package), pack);
    EXPECT_EQ(getField(c, CompRec::footprint), SymFind("SOT23"));
    EXPECT_EQ(activeName(), "design.qel");
    uint8_t a[AttrRec::size];
    // The alternate's own footprint id serves as the attribute's minor id, so the alternate must
    // already be loaded for this lookup to work.
    ASSERT_EQ(AttrGet(AttrKeyAlternateFootprint, DbKind::Comp, q1, SymFind("SOT23-ALT"), a), 1);
    EXPECT_EQ(nameText(getField(a, AttrRec::text)), "SOT23-ALT");

    char fp[300] = {};
    ASSERT_EQ(DbLoadSymNameFromPart("OTHER", fp, q1), 1);
    EXPECT_STREQ(fp, "SOT23");
    EXPECT_EQ(DbLoadSymNameFromPart("NONE", fp, q1), 0);

    ASSERT_EQ(DbWriteOnePart("NE555", "TIMER", "DIP8"), 1);
    const std::string table = fileBytes("USER.PRT");
    // The new line is the last 33 characters: the part name padded to 17, the package to 11, four
    // for DIP8 and one for the newline.
    EXPECT_EQ(table.substr(table.size() - 33), "NE555            TIMER      DIP8\n");
    ASSERT_EQ(DbWriteOnePart("A-VERY-LONG-PART-NAME", "PACKAGE-NAME", "FP"), 1);
    // Names longer than their columns are kept whole and followed by a single space.
    EXPECT_NE(fileBytes("USER.PRT").find("A-VERY-LONG-PART-NAME PACKAGE-NAME FP\n"), std::string::npos);
}

TEST_F(FilesLibraries, AScanEndsAtALineWithoutItsFootprint) {
    tsn::test::writeFile("scan.prt", "R1 RES 0805 0603\nC1 CAP\nL1 IND 1206\n");
    char part[300], package[300], fp[300], alt[300];
    // A first argument of 1 starts a scan at the top of the file and 0 asks for the next line of
    // the scan in progress.
    ASSERT_EQ(DbScanNextPart(1, "scan.prt", part, package, fp, alt), 1);
    EXPECT_STREQ(part, "R1");
    EXPECT_STREQ(alt, "0603");
    // C1 CAP has no footprint, so the scan returns 0 there and L1 is not reached, although its
    // line is complete.
    EXPECT_EQ(DbScanNextPart(0, "scan.prt", part, package, fp, alt), 0);
    // SetUp gave this test its own work folder, so the message can't come from another test's log.
    const std::string log = layoutLog();
    EXPECT_NE(log.find("ScanNextPart: Missing footprint entry"), std::string::npos);
    ASSERT_EQ(DbScanNextPart(1, "scan.prt", part, package, fp, alt), 1)
        << "the scan was closed: a new one may start";
    EXPECT_EQ(DbScanNextPart(0, "scan.prt", part, package, fp, alt), 0);
}

} // namespace
} // namespace files_test
