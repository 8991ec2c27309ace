// Merging another file into the open design: components by name, nets by name, layers by name,
// the shift between the grid origins, the technology settings, and the merge report.
#include "files_fixture.h"

#include "boarddb/color_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"
#include "platform/message_box.h"
#include "records/records_internal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace files_test {
namespace {

using FilesMerge = FilesDb;

// Makes a footprint whose pins are named "1", "2" and so on, 1000 units apart: with three pads
// they stand at x 0, 1000 and 2000. The record's size depends on the pad count, so the buffer
// comes from sizeFor. The merge tests choose the pad count to make pins agree or differ between
// two files.
int32_t addFootprint(const char* name, int32_t pads) {
    std::vector<uint8_t> r(static_cast<size_t>(SymRec::sizeFor(pads)));
    setField(r.data(), SymRec::name, int32_t(NameCreate(name)));
    setField(r.data(), SymRec::padCount, int16_t(pads));
    for (int32_t i = 0; i < pads; ++i) {
        setField(element(r.data(), SymRec::pads, i), SymPad::pinName,
                 int32_t(NameCreate(std::to_string(i + 1).c_str())));
        setField(element(r.data(), SymRec::pads, i), SymPad::x, 1000 * i);
        setField(element(r.data(), SymRec::pads, i), SymPad::padstack, int16_t(1));
    }
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return id;
}

// The footprint id must belong to the database that is active now. Fields not set here stay zero
// from the initializer, and y is the same for every component, so tests tell positions apart by x
// alone.
int32_t addComponent(const char* name, int32_t fp, int32_t x) {
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate(name)));
    setField(c, CompRec::footprint, int16_t(fp));
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, 100000);
    const int32_t id = CompCreate();
    CompPut(id, c);
    return id;
}

int32_t addNet(const char* name, int32_t mask) {
    std::vector<uint8_t> n(NetRec::size);
    const int32_t id = NetCreate();
    // The new record is read back before it is changed, so the fields not set here, such as the
    // unique id that the net test compares, keep what NetCreate gave them.
    NetGet(id, n.data());
    setField(n.data(), NetRec::name, int32_t(NameCreate(name)));
    setField(n.data(), NetRec::layerMask, mask);
    NetPut(id, n.data());
    return id;
}

// Builds another design in a database of its own, saves it and makes the design active again.
template <class F> void otherFile(const char* path, F build) {
    // Record ids and name ids belong to one database, so build has to make or look up what it uses
    // itself instead of bringing ids from the design. The design's number is kept because the new
    // database takes its place as the active one until it is deleted.
    const uint8_t design = GetActiveDatabase();
    CreateDatabase("second.qel");
    DbInit();
    build();
    ASSERT_EQ(DbSave(path, DbSaveDesign), 1);
    DeleteActiveDatabase();
    SetActiveDatabase(design);
}

// Gives "x,uid" for a component, such as "100000,17", or "(none)" when the name is unknown. Tests
// compare the start of the string when only the position matters and the part after the comma for
// the unique id.
std::string component(const char* name) {
    const int32_t id = CompFind(name);
    if (id == 0)
        return "(none)";
    uint8_t c[CompRec::size];
    CompGet(id, c);
    return std::to_string(getField(c, CompRec::x)) + "," + std::to_string(getField(c, CompRec::uid));
}

TEST_F(FilesMerge, ComponentsOfTheSameNameAreUpdatedOrCopiedAndRenamed) {
    // The file's U1 has three pins against two here, so it cannot update the design's U1 and
    // arrives under a new name. U2 has two pins on both sides and is updated in place, moving from
    // x 200000 to 400000.
    addComponent("U1", addFootprint("SO2", 2), 100000);
    addComponent("U2", SymFind("SO2"), 200000);
    otherFile("other.qel", [] {
        addComponent("U1", addFootprint("SO3", 3), 300000);
        addComponent("U2", addFootprint("SO2", 2), 400000);
    });
    // Taken before the merge, since afterwards the record already holds the file's data and there
    // would be nothing to compare with.
    const int32_t u2uid = std::stoi(component("U2").substr(component("U2").find(',') + 1));

    ASSERT_EQ(DbLoad("other.qel", DbLoadBoardMerge), 1);
    EXPECT_EQ(component("U1").substr(0, 7), "100000,") << "the design's U1 stays";
    EXPECT_NE(CompFind("U1000"), 0);
    EXPECT_EQ(component("U2"), "400000," + std::to_string(u2uid))
        << "same pins: updated, keeping its unique id";
    std::string report = fileBytes("merge.txt");
    EXPECT_EQ(report, "Starting\n"
                      "Loading merge file other.qel\n"
                      "Unable to update existing component U1 -- number of pins does not match.\n"
                      "Component U1 copied and renamed to U1000\n"
                      "Component U2 copied, existing comp updated\n"
                      "Complete\n");

    // The same file again: U1 still differs in pins, and now U1000 exists as well, so the new name
    // grows from U1000 to U1000000.
    ASSERT_EQ(DbLoad("other.qel", DbLoadBoardMerge), 1);
    EXPECT_NE(CompFind("U1000000"), 0) << "U1000 is taken: three zeros more";

    // With DbLoadBoardCopy even U2, whose pins match, is added under a new name. The earlier
    // merges did report "Unable to update", so its absence also shows that each load starts the
    // report afresh.
    ASSERT_EQ(DbLoad("other.qel", DbLoadBoardCopy), 1);
    report = fileBytes("merge.txt");
    EXPECT_EQ(report.find("Unable to update"), std::string::npos) << "copying every component asks nothing";
    EXPECT_NE(report.find("Component U2 copied and renamed to U2000\n"), std::string::npos) << report;
    // The report's lines also go to the layout log, there with "Merge file: " in front.
    const std::string log = layoutLog();
    EXPECT_NE(log.find("Merge file: Component U2 copied and renamed to U2000"), std::string::npos);
}

// The report goes beside the board merged in, not into the program's current folder.
TEST_F(FilesMerge, ReportStandsBesideTheBoardMergedIn) {
    std::filesystem::create_directory("boards");
    otherFile("boards/other.qel", [] { addComponent("U7", addFootprint("SO2", 2), 300000); });
    ASSERT_EQ(DbLoad("boards/other.qel", DbLoadBoardMerge), 1);
    EXPECT_NE(fileBytes("boards/merge.txt").find("Complete\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("merge.txt"));
    // A folder where the report cannot be written (here a folder stands in its name): the report
    // goes to the work folder instead of being lost.
    std::filesystem::create_directories("shipped/merge.txt");
    // An earlier report in the work folder could satisfy the check below, so it is removed first.
    // The load still has to return 1 although the report cannot stand beside the board.
    std::filesystem::remove(workFolder() / "merge.txt");
    otherFile("shipped/other.qel", [] { addComponent("U8", addFootprint("SO2", 2), 300000); });
    ASSERT_EQ(DbLoad("shipped/other.qel", DbLoadBoardMerge), 1);
    EXPECT_NE(fileBytes((workFolder() / "merge.txt").string()).find("Component U8 copied and added\n"),
              std::string::npos);
}

// A colour scheme holds layers and colour rules and no design header: its rules for each layer
// come back onto the layers of the same name, and the design keeps the rules the scheme lacks.
TEST_F(FilesMerge, AColourSchemeBringsBackItsRulesForEveryLayer) {
    const auto addRule = [](uint8_t objectClass, uint8_t layer, uint32_t value) {
        uint8_t c[ColorRec::size] = {};
        setField(c, ColorRec::objectClass, objectClass);
        setField(c, ColorRec::layer, layer);
        setField(c, ColorRec::value, value);
        UnionPut(DbKind::Color, UnionCreate(DbKind::Color), c);
    };
    // Writes each rule as "class/layer=value", so layer 3 of the first loop gives "1/3=259"
    // (0x103). Sorting makes the comparison independent of the record ids, which a merge may
    // assign differently.
    const auto rules = [] {
        std::vector<std::string> out;
        for (int32_t id = 1, n = boarddb::rec::kindCount(DbKind::Color); id <= n; ++id) {
            const auto c = fetch(DbKind::Color, id);
            out.push_back(std::to_string(getField(c.data(), ColorRec::objectClass)) + "/" +
                          std::to_string(getField(c.data(), ColorRec::layer)) + "=" +
                          std::to_string(getField(c.data(), ColorRec::value)));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    // Each of the 26 rules gets a value of its own, 256 for layer 0 up to 281 for layer 25, so a
    // rule that came back onto the wrong layer would show.
    for (uint8_t lev = 0; lev <= 25; ++lev)
        addRule(1, lev, 0x100u + lev);
    ASSERT_EQ(boarddb::rec::kindCount(DbKind::Color), 26);
    ASSERT_EQ(DbSave("scheme.col", DbSaveColourScheme), 1);
    const std::vector<std::string> saved = rules();
    // All the saved rules are overwritten with one value, so the expected values can only return
    // from the scheme file.
    for (int32_t id = 1; id <= 26; ++id) {
        auto c = fetch(DbKind::Color, id);
        setField(c.data(), ColorRec::value, 0x00FF00u);
        UnionPut(DbKind::Color, id, c.data());
    }
    addRule(6, 3, 0x123456u); // a rule the scheme does not have

    ASSERT_EQ(DbLoad("scheme.col", DbLoadColourScheme), 1);
    // The result must be 27 rules: the 26 from the scheme, replaced and not added a second time,
    // and the design's own "6/3=1193046".
    std::vector<std::string> expected = saved;
    expected.push_back("6/3=" + std::to_string(0x123456u));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rules(), expected);
}

// DbDefault fills the whole record first, because t starts uninitialized and only some fields are
// set here. Owner 0 makes a free text, any other owner the id of a footprint. The copy does not
// check the length, so the text with its NUL must fit the record's text field.
int32_t addText(int32_t owner, uint8_t type, const char* text, int32_t x, int32_t y) {
    uint8_t t[TextRec::size];
    const int32_t id = UnionCreate(DbKind::Text);
    DbDefault(DbKind::Text, t, id);
    setField(t, TextRec::owner, int16_t(owner));
    setField(t, TextRec::layer, uint8_t(1));
    setField(t, TextRec::textType, type);
    setField(t, TextRec::x, x);
    setField(t, TextRec::y, y);
    std::strcpy(reinterpret_cast<char*>(bytesAt(t, TextRec::text)), text);
    UnionPut(DbKind::Text, id, t);
    return id;
}

// Texts of a merged file replace the design's text that duplicates them where it stands. A
// footprint's reference text is saved as its macro and matched whatever it shows, so merging
// the board again leaves one; a free text the user moved since stays where it was moved.
TEST_F(FilesMerge, MergedTextsReplaceTheirDuplicatesAndLeaveMovedOnesAlone) {
    const int32_t fp = addFootprint("SO2", 2);
    addText(fp, 1, "&Comp", 0, 2000);
    addText(fp, 7, "&Value", 0, -2000);
    const int32_t free = addText(0, 0, "BOARD REV A", 50000, 60000);
    ASSERT_EQ(DbSave("board.qel", DbSaveDesign), 1);
    EXPECT_EQ(fileBytes("board.qel").find("RefDes"), std::string::npos) << "the stored string is saved";
    EXPECT_NE(fileBytes("board.qel").find("&Comp"), std::string::npos);

    // The move comes after the save, so the file still has the text at x 50000 while the design
    // has it at 90000.
    auto moved = fetch(DbKind::Text, free);
    setField(moved.data(), TextRec::x, 90000);
    UnionPut(DbKind::Text, free, moved.data());

    ASSERT_EQ(DbLoad("board.qel", DbLoadBoardMerge), 1);
    // Collects the positions of the texts with one owner and type, so the number of entries shows
    // whether a merge left duplicates.
    const auto texts = [](int32_t owner, uint8_t type) {
        std::vector<std::pair<int32_t, int32_t>> at;
        for (int32_t id = 1, n = boarddb::rec::kindCount(DbKind::Text); id <= n; ++id) {
            const auto t = fetch(DbKind::Text, id);
            if (getField(t.data(), TextRec::owner) == owner && getField(t.data(), TextRec::textType) == type)
                at.emplace_back(getField(t.data(), TextRec::x), getField(t.data(), TextRec::y));
        }
        std::sort(at.begin(), at.end());
        return at;
    };
    // The footprint is looked up by name again, so the checks do not rely on the merge having kept
    // the id in fp.
    const int32_t sym = SymFind("SO2");
    EXPECT_EQ(texts(sym, 1).size(), 1u) << "one reference text";
    EXPECT_EQ(texts(sym, 7).size(), 1u) << "one value text";
    // Only a text at the moved position is required, not a count of one: the file's copy at 50000
    // no longer stands where the design's text does, so it is no duplicate to replace.
    const auto freeTexts = texts(0, 0);
    EXPECT_NE(std::find(freeTexts.begin(), freeTexts.end(), std::pair{90000, 60000}), freeTexts.end())
        << "the moved text stays where it was moved";
}

TEST_F(FilesMerge, NetsMergeByNameAndLayersMapByName) {
    // These four layers bring the design to the 30 that the layer count check at the end expects.
    for (int i = 0; i < 4; ++i)
        LevCreate();
    ASSERT_EQ(NetFind("N1"), 0);
    const int32_t n1 = addNet("N1", 0);
    // Read before the merge, so the check afterwards can tell whether the design's net kept its
    // identity or took the one in the file.
    const int32_t uid = getField(fetch(DbKind::Net, n1).data(), NetRec::uid);
    otherFile("other.qel", [] {
        // Layer 30 of the other design has a name the design does not know.
        for (int i = 0; i < 4; ++i)
            LevCreate();
        uint8_t lev[LevRec::size];
        LevGet(30, lev);
        setField(lev, LevRec::name, int32_t(NameCreate("EXTRA")));
        setField(lev, LevRec::nickname, int32_t(NameCreate("EXT")));
        LevPut(30, lev);
        addNet("N0", 0);
        // Bit n - 1 of the mask stands for layer n, so this is 0x20000001. On merging, bit 0
        // survives through the layer of the same name, while bit 29 belongs to EXTRA, finds no
        // layer in the design and is dropped, leaving 1. N1 is the second net made here but the
        // first in the design, so the match has to go by name.
        addNet("N1", (1 << 0) | (1 << 29)); // layers 1 and 30
    });
    ASSERT_EQ(DbLoad("other.qel", DbLoadBoardMerge), 1);
    EXPECT_EQ(NetFind("N1"), n1);
    const auto merged = fetch(DbKind::Net, n1);
    EXPECT_EQ(getField(merged.data(), NetRec::uid), uid) << "a merged net keeps its id and unique id";
    EXPECT_EQ(getField(merged.data(), NetRec::layerMask), 1) << "layer 1 maps to layer 1; EXTRA maps nowhere";
    EXPECT_NE(NetFind("N0"), 0);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.layerCount, 30) << "a design of 30 layers takes no more";
    const std::string report = fileBytes("merge.txt");
    EXPECT_NE(report.find("Net N1 merged into existing net\n"), std::string::npos);
    EXPECT_NE(report.find("Net N0 copied and added\n"), std::string::npos);
}

TEST_F(FilesMerge, MergedObjectsMoveByTheDifferenceOfTheGridOrigins) {
    DbRec h;
    DbGet(&h);
    // The shift is the design's origin less the file's: 6000 - 1500 = 4500, which takes J1 from x
    // 50000 to 54500. The design's origin must be stored before the load, which reads it from the
    // database.
    h.datumX = 6000;
    DbPut(&h);
    otherFile("other.qel", [] {
        DbRec o;
        DbGet(&o);
        o.datumX = 1500;
        DbPut(&o);
        addComponent("J1", addFootprint("HDR", 1), 50000);
    });
    ASSERT_EQ(DbLoadExtended("other.qel", DbLoadMerge | DbLoadParts), 1);
    EXPECT_EQ(component("J1").substr(0, 6), "54500,");
}

TEST_F(FilesMerge, ATechnologyFileOfOtherUnitsRescalesTheDesign) {
    addComponent("J1", addFootprint("HDR", 1), 60000);
    otherFile("metric.tch", [] {
        DbRec o;
        DbGet(&o);
        // The file counts 100000 units to the inch. J1 at 60000 ends up at 100000 and both are one
        // inch, so the design's own unit is 1/60000 inch and the load scales positions by 5/3.
        o.inchesPerBase = 1.0 / 100000.0;
        o.resolution = 100;
        o.gridDiv = 2500;
        o.displayFactor = 0;
        DbPut(&o);
    });
    std::vector<std::string> boxes;
    // The sink answers Ok in place of a user and keeps the wording of each box for the checks. It
    // refers to the local boxes, so the previous sink is put back straight after the load.
    const auto previous = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.caption + ": " + r.text);
        return platform::MbResult::Ok;
    });
    ASSERT_EQ(DbLoadExtended("metric.tch", DbLoadMerge | DbLoadTechnology), 1);
    platform::setMessageBoxSink(previous);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.resolution, 100);
    EXPECT_EQ(h.gridDiv, 2500) << "the design takes the routing grid of the technology file";
    EXPECT_EQ(component("J1").substr(0, 7), "100000,") << "one inch stays one inch";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Database: Note: You are loading a metric technology file onto an inch based design.\n"
              "If this was not intended, reload the board without saving.");
}

TEST_F(FilesMerge, StrategyColourAndPostProcessFilesMergeIntoTheDesign) {
    buildDesign();
    for (const auto& [file, type] :
         {std::pair{"routing.sf", DbSaveStrategyFile}, std::pair{"colours.col", DbSaveColourScheme},
          std::pair{"output.pps", DbSavePostProcess}})
        ASSERT_EQ(DbSave(file, type), 1) << file;
    // Saved after the three partial files and before any of them is loaded, so it records the
    // state that the merges have to give back.
    ASSERT_EQ(DbSave("before.qel", DbSaveDesign), 1);
    const std::string before = fileBytes("before.qel");
    // A merged report setting is always added, so the design gives up its own first and the
    // post-process file brings them back.
    if (boarddb::rec::kindAccess(DbKind::Rpt).erase)
        for (int32_t id = boarddb::rec::kindCount(DbKind::Rpt); id > 0; --id)
            UnionDelete(DbKind::Rpt, id);
    EXPECT_EQ(DbLoad("routing.sf", DbLoadStrategyFile), 1);
    EXPECT_EQ(DbLoad("colours.col", DbLoadColourScheme), 1);
    EXPECT_EQ(DbLoad("output.pps", DbLoadPostProcess), 1);
    ASSERT_EQ(DbSave("after.qel", DbSaveDesign), 1);
    // Byte equality also rules out settings that were added twice or came back in another order.
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files.
    EXPECT_TRUE(fileBytes("after.qel") == before) << "the design's own settings came back into it";
    DbRec h;
    // The header is read after after.qel was written, so the check also expects that this save
    // leaves the mark set.
    DbGet(&h);
    EXPECT_EQ(h.modified, 1) << "a merge leaves the design marked modified";
}

} // namespace
} // namespace files_test
