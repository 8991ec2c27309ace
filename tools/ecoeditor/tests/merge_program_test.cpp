// What the merge writes besides components and nets, through the programs: netlist text through
// AsciiXchg, or a second design saved through BoardDb, merged by EcoEditor, and the merged board
// loaded back through BoardDb. Also the NET_COLORS reader on its own.
#include "eco_merge_parts.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/file_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/pin_map.h"
#include "boarddb/pin_map_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/units.h"

#include "eco_program_harness.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using boarddb::element;
using boarddb::getField;
using boarddb::setField;
using tsn::test::readFile;

int32_t mergeMils(int32_t n) {
    return UiUnitsToBase(std::to_string(n).c_str(), 1);
}

std::string mergeName(int32_t id) {
    const char* s = id > 0 ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

// Opens a board in this process, runs `body` on it and, when `saveAs` is given, saves it there.
void onBoard(const fs::path& path, const std::function<void()>& body, const fs::path& saveAs = {}) {
    static const bool bound = DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "ecoeditor_merge_tests") == 1;
    ASSERT_TRUE(bound);
    ASSERT_EQ(DbLoad(path.c_str(), DbLoadDesign), 1) << path;
    body();
    if (!saveAs.empty()) {
        EXPECT_EQ(DbSave(saveAs.c_str(), DbSaveDesign), 1) << saveAs;
    }
    DeleteActiveDatabase();
}

std::vector<uint8_t> footprintOf(int32_t comp) {
    uint8_t c[boarddb::CompRec::size];
    CompGet(comp, c);
    std::vector<uint8_t> fp(size_t(boarddb::SymRec::bufferSize), 0);
    SymGet(getField(c, boarddb::CompRec::footprint), fp.data());
    return fp;
}

std::string originalName(const std::vector<uint8_t>& fp) {
    std::vector<uint8_t> head(size_t(boarddb::SymRec::bufferSize), 0);
    const int16_t original = getField(fp.data(), boarddb::SymRec::original);
    if (original <= 0)
        return "";
    SymGetHeader(original, head.data());
    return mergeName(getField(head.data(), boarddb::SymRec::name));
}

// A footprint of pads in a row, 100 mils apart, on the board's pad padstack.
void addRowFootprint(const char* name, const std::vector<const char*>& pins) {
    const int32_t n = int32_t(pins.size());
    std::vector<uint8_t> r(size_t(boarddb::SymRec::bufferSize), 0);
    setField(r.data(), boarddb::SymRec::name, int32_t(NameCreate(name)));
    setField(r.data(), boarddb::SymRec::padCount, int16_t(n));
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* pad = element(r.data(), boarddb::SymRec::pads, i);
        setField(pad, boarddb::SymPad::pinName, int32_t(NameCreate(pins[size_t(i)])));
        setField(pad, boarddb::SymPad::x, mergeMils(100) * i);
        setField(pad, boarddb::SymPad::padstack, int16_t(2));
    }
    SymPut(SymCreate(), r.data());
}

// A rectangle obstacle of the kind on layer 1.
void addObstacle(const char* name, int32_t owner, uint8_t kind, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t xs[] = {x0, x1, x1, x0, x0};
    const int32_t ys[] = {y0, y0, y1, y1, y0};
    std::vector<uint8_t> r(size_t(boarddb::ObsRec::bufferSize), 0);
    setField(r.data(), boarddb::ObsRec::name, int32_t(NameCreate(name)));
    setField(r.data(), boarddb::ObsRec::obsKind, kind);
    setField(r.data(), boarddb::ObsRec::layer, uint8_t(1));
    setField(r.data(), boarddb::ObsRec::owner, int16_t(owner));
    setField(r.data(), boarddb::ObsRec::width, mergeMils(10));
    setField(r.data(), boarddb::ObsRec::cornerCount, int16_t(5));
    for (int32_t i = 0; i < 5; ++i) {
        uint8_t* c = element(r.data(), boarddb::ObsRec::corners, i);
        setField(c, boarddb::ObsCorner::x, xs[i]);
        setField(c, boarddb::ObsCorner::y, ys[i]);
    }
    ObsPut(ObsCreate(), r.data());
}

void addText(const char* name, const char* text, int32_t x, int32_t y) {
    uint8_t r[boarddb::TextRec::size] = {};
    setField(r, boarddb::TextRec::name, int32_t(NameCreate(name)));
    setField(r, boarddb::TextRec::x, x);
    setField(r, boarddb::TextRec::y, y);
    setField(r, boarddb::TextRec::height, mergeMils(60));
    setField(r, boarddb::TextRec::strokeWidth, mergeMils(8));
    setField(r, boarddb::TextRec::charWidth, int16_t(100));
    setField(r, boarddb::TextRec::layer, uint8_t(1));
    std::strcpy(reinterpret_cast<char*>(r + boarddb::TextRec::text.offset), text);
    TextPut(TextCreate(), r);
}

// Obstacles (texts) by name, with their first corner (origin).
std::map<std::string, std::pair<int32_t, int32_t>> obstaclesByName() {
    std::map<std::string, std::pair<int32_t, int32_t>> out;
    DbRec h{};
    DbGet(&h);
    std::vector<uint8_t> r(size_t{boarddb::ObsRec::bufferSize});
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, r.data());
        const uint8_t* c = element(r.data(), boarddb::ObsRec::corners, 0);
        out[mergeName(getField(r.data(), boarddb::ObsRec::name))] = {getField(c, boarddb::ObsCorner::x),
                                                                     getField(c, boarddb::ObsCorner::y)};
    }
    return out;
}

std::map<std::string, std::pair<int32_t, int32_t>> textsByName() {
    std::map<std::string, std::pair<int32_t, int32_t>> out;
    DbRec h{};
    DbGet(&h);
    uint8_t r[boarddb::TextRec::size];
    for (int32_t id = 1; id <= h.textCount; ++id) {
        TextGet(id, r);
        out[mergeName(getField(r, boarddb::TextRec::name))] = {getField(r, boarddb::TextRec::x),
                                                              getField(r, boarddb::TextRec::y)};
    }
    return out;
}

class EcoMergeProgram : public EcoProgramHarness {
protected:
    EcoMergeProgram() : EcoProgramHarness("ecoeditor-merge-") {}
    void SetUp() override { amplifier = readFile(tsn::test::projectDir() / "examples/amplifier/amplifier.asc"); }

    void netlist(const std::string& name, const std::string& text) { writeNetlist(name, text); }
    // EcoEditor in batch with the extra switches; the report of board A in `report`.
    tsn::test::ToolResult eco(const std::string& switches, const std::string& board, const std::string& b,
                              const std::string& output) {
        auto r = EcoProgramHarness::eco(switches, board, b, output);
        report = lis(board);
        return r;
    }
    static std::string replaced(std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    }
    bool reported(const std::string& line) const { return report.find(line) != std::string::npos; }

    std::string amplifier, report;
};

TEST_F(EcoMergeProgram, NetlistBringsOwnFootprintsAttributesPinMapsAndNetColours) {
    std::string text = replaced(amplifier, "*NET \"VCC\" W: 20 MIN: 12", "*NET \"VCC\" W: 20 MIN: 12 GROUP: 35");
    text = replaced(text, "VALUE=\"10UF\"", "VALUE=\"10UF\" ROT= 90 MIRRORED");
    // Group numbers beyond the five components move down to the lowest free ones.
    text = replaced(text, "VALUE=\"10K\"", "VALUE=\"10K\" GROUP= 40");
    text = replaced(text, "VALUE=\"4.7K\"", "VALUE=\"4.7K\" GROUP= 40");
    text = replaced(text, "VALUE=\"1K\"", "VALUE=\"1K\" GROUP= 1");
    text = replaced(text, "VALUE=\"2N3904\"", "VALUE=\"2N3904\" GROUP= 77");
    text = replaced(text, "*END",
                    "*ATTR Key=\"Named\" \"Net\" \"VCC\" \"Count\" \"WidthByLayer\" \"TOP=10,BOT=12\"\n*END");
    netlist("amplifier", text);
    const auto r = eco("", "template.qel", "amplifier.mnl", "amplifier.qel");
    ASSERT_EQ(r.exitCode, 0) << r.output << report;

    onBoard(work / "amplifier.qel", [] {
        // Each component stands on its own copy of the library footprint.
        for (const auto& [ref, library] : {std::pair{"R1", "RES400"}, {"Q1", "TO92"}, {"C1", "CK05"}}) {
            const std::vector<uint8_t> fp = footprintOf(CompFind(ref));
            EXPECT_EQ(mergeName(getField(fp.data(), boarddb::SymRec::name)), std::string(library) + "_" + ref);
            EXPECT_EQ(originalName(fp), library);
        }
        // C1 is on the bottom side: its copy is turned over, its first pad right of the origin.
        uint8_t c1[boarddb::CompRec::size];
        CompGet(CompFind("C1"), c1);
        EXPECT_TRUE(getField(c1, boarddb::CompRec::state) & boarddb::CompStateMirrored);
        EXPECT_EQ(getField(c1, boarddb::CompRec::rotation), 5400);
        const std::vector<uint8_t> c1Fp = footprintOf(CompFind("C1"));
        EXPECT_EQ(getField(element(c1Fp.data(), boarddb::SymRec::pads, 0), boarddb::SymPad::x), mergeMils(100));
        for (const auto& [ref, group] : {std::pair{"R1", 2}, {"R2", 2}, {"R3", 1}, {"Q1", 3}, {"C1", 0}}) {
            uint8_t comp[boarddb::CompRec::size];
            CompGet(CompFind(ref), comp);
            EXPECT_EQ(getField(comp, boarddb::CompRec::group), group) << ref;
        }
        // Group 35 takes GROUP_30TO39's colour (127, 0, 127); group 0 GROUP_0's (255, 255, 0).
        uint8_t net[boarddb::NetRec::size];
        NetGet(NetFind("VCC"), net);
        EXPECT_EQ(getField(net, boarddb::NetRec::colour), 127 + 65536 * 127);
        NetGet(NetFind("BASE"), net);
        EXPECT_EQ(getField(net, boarddb::NetRec::colour), 255 + 256 * 255);

        uint8_t attr[boarddb::AttrRec::size];
        AttrSearch(boarddb::AttrKeyAlternateFootprint, 10, CompFind("Q1"), 0);
        ASSERT_EQ(AttrNext(attr), 1);
        EXPECT_EQ(mergeName(getField(attr, boarddb::AttrRec::text)), "TO92");
        int widths = 0;
        AttrSearch(boarddb::AttrKeyNetLayerWidth, 11, NetFind("VCC"), 0);
        while (AttrNext(attr) == 1)
            ++widths;
        EXPECT_EQ(widths, 2);
    });

    // Run again: nothing to add, the attributes A has are not added twice.
    const auto again = eco("", "amplifier.qel", "amplifier.mnl", "again.qel");
    ASSERT_EQ(again.exitCode, 0) << again.output << report;
    EXPECT_TRUE(reported("no changes were made\n*EOF*\n")) << report;

    // A pin map names a pin of a component of the board by the component's unique id (one that
    // came from outside, so positive).
    const int32_t q1Uid = 4242;
    onBoard(
        work / "again.qel",
        [&] {
            uint8_t c[boarddb::CompRec::size];
            CompGet(CompFind("Q1"), c);
            setField(c, boarddb::CompRec::uid, q1Uid);
            CompPut(CompFind("Q1"), c);
        },
        work / "again.qel");
    netlist("mapped", replaced(text, "*END",
                               "*PINMAP DBUID= " + std::to_string(q1Uid) +
                                   " DBPIN= \"B\" ORIGINUID= \"X1\" ORIGINPIN= \"3\"\n"
                                   "*PINMAP DBPIN= \"E\" ORIGINUID= \"X1\" ORIGINPIN= \"1\"\n*END"));
    ASSERT_EQ(eco("", "again.qel", "mapped.mnl", "mapped.qel").exitCode, 0) << report;
    onBoard(work / "mapped.qel", [&] {
        uint8_t map[boarddb::PinMapRec::size];
        ASSERT_EQ(PinMapGet(q1Uid, int32_t(NameCreate("B")), map), 1);
        EXPECT_EQ(mergeName(getField(map, boarddb::PinMapRec::originUid)), "X1");
        EXPECT_EQ(PinMapGet(q1Uid, int32_t(NameCreate("E")), map), 0); // no unique id: left out
    });
}

// A value or part changed in the schematic reaches the board and the report says so: a report
// that reads as if nothing changed would hide what Accept sends to the board.
TEST_F(EcoMergeProgram, AChangedValueOrPartIsListedInTheReport) {
    netlist("before", amplifier);
    ASSERT_EQ(eco("", "template.qel", "before.mnl", "before.qel").exitCode, 0) << report;
    std::string changed = replaced(amplifier, "VALUE=\"10K\"", "VALUE=\"22K\"");
    changed = replaced(changed, "Q1 \"2N3904\"", "Q1 \"2N2222\"");
    netlist("after", changed);
    const auto r = eco("", "before.qel", "after.mnl", "after.qel");
    ASSERT_EQ(r.exitCode, 0) << r.output << report;
    EXPECT_TRUE(reported("Component R1 value changed from 10K to 22K\n")) << report;
    EXPECT_TRUE(reported("Component Q1 part changed from 2N3904 to 2N2222\n")) << report;
    EXPECT_FALSE(reported("no changes were made\n*EOF*")) << report;
    EXPECT_FALSE(reported("Component R2 ")) << report << "an unchanged component is not listed";
    onBoard(work / "after.qel", [] {
        uint8_t r1[boarddb::CompRec::size];
        CompGet(CompFind("R1"), r1);
        EXPECT_EQ(mergeName(getField(r1, boarddb::CompRec::value)), "22K");
    });
}

TEST_F(EcoMergeProgram, SwitchRCarriesNetAttributesOfAnOlderDesign) {
    // B: the amplifier whose net VCC has widths by layer; A: the same design without them.
    netlist("plain", amplifier);
    netlist("attributed", replaced(amplifier, "*END",
                                   "*ATTR Key=\"Named\" \"Net\" \"VCC\" \"Count\" \"WidthByLayer\" "
                                   "\"TOP=10,BOT=12\"\n*END"));
    ASSERT_EQ(eco("", "template.qel", "plain.mnl", "a.qel").exitCode, 0) << report;
    ASSERT_EQ(eco("", "template.qel", "attributed.mnl", "b.qel").exitCode, 0) << report;
    const auto r = eco("-r", "a.qel", "b.qel", "carried.qel");
    ASSERT_EQ(r.exitCode, 0) << r.output << report;
    EXPECT_TRUE(reported("Net VCC -- overriding attributes\n")) << report;
    EXPECT_FALSE(reported("Component ")) << report; // components are not touched
    onBoard(work / "carried.qel", [] {
        uint8_t attr[boarddb::AttrRec::size];
        int widths = 0;
        AttrSearch(boarddb::AttrKeyNetLayerWidth, 11, NetFind("VCC"), 0);
        while (AttrNext(attr) == 1)
            ++widths;
        EXPECT_EQ(widths, 2);
        DbRec h{};
        DbGet(&h);
        EXPECT_EQ(h.compCount, 5);
    });
}

TEST_F(EcoMergeProgram, ASmallerFootprintDropsTheConnectionsOfItsLostPins) {
    onBoard(work / "template.qel", [] { addRowFootprint("TO92S", {"E", "B"}); }, work / "board.qel");
    netlist("amplifier", amplifier);
    ASSERT_EQ(eco("", "board.qel", "amplifier.mnl", "first.qel").exitCode, 0) << report;

    // Q1 loses its collector: a two-pad footprint and a package without C.
    std::string text = replaced(amplifier, "2 \"A\" \"C\" 1 0\n3 \"A\" \"E\" 1 0", "2 \"A\" \"E\" 1 0");
    text = replaced(text, "*COMP", "*SYMBOL 4 \"TO92S\"\n1 \"E\"\n2 \"B\"\n*COMP");
    text = replaced(text, "Q1 \"2N3904\" SYMBOL=2", "Q1 \"2N3904\" SYMBOL=4");
    text = replaced(text, "R2.2 Q1.C C1.1", "R2.2 C1.1");
    netlist("smaller", text);
    const auto r = eco("-v", "first.qel", "smaller.mnl", "second.qel");
    ASSERT_EQ(r.exitCode, 0) << r.output << report;
    EXPECT_TRUE(reported("Component Q1 has changed footprints:\nfrom  TO92_Q1\nto    TO92S\n")) << report;
    EXPECT_TRUE(reported("and the pincount has dropped from 3 pins to 2 pins.\n")) << report;
    EXPECT_TRUE(reported("Deleting connection from ")) << report;
    EXPECT_NE(report.find("Q1.3"), std::string::npos) << report;
    // Components whose footprint kept its name keep their own copies.
    EXPECT_FALSE(reported("Component R1 has changed footprints")) << report;

    onBoard(work / "second.qel", [] {
        const int32_t q1 = CompFind("Q1");
        EXPECT_EQ(originalName(footprintOf(q1)), "TO92S");
        EXPECT_EQ(originalName(footprintOf(CompFind("R1"))), "RES400");
        DbRec h{};
        DbGet(&h);
        // What Q1 owned with its old footprint went with it: one outline, none marked.
        int outlines = 0;
        std::vector<uint8_t> o(size_t{boarddb::ObsRec::bufferSize});
        for (int32_t id = 1; id <= h.obsCount; ++id) {
            ObsGet(id, o.data());
            EXPECT_FALSE(getField(o.data(), boarddb::ObsRec::flags) & ecoeditor::ObsFlagDeleteAfterEco);
            outlines += getField(o.data(), boarddb::ObsRec::owner) == -q1 &&
                        getField(o.data(), boarddb::ObsRec::obsKind) == boarddb::ObsKindComponentOutline;
        }
        EXPECT_EQ(outlines, 1);
        std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
        for (int32_t id = 1; id <= h.connCount; ++id) {
            ConnGet(id, conn.data());
            for (const auto end : {boarddb::ConnEnd::From, boarddb::ConnEnd::To}) {
                if (getField(conn.data(), boarddb::ConnRec::comp(end)) == q1) {
                    EXPECT_LE(getField(conn.data(), boarddb::ConnRec::pin(end)), 2);
                }
            }
        }
    });
}

// A second design saved through BoardDb: a component on the bottom side with an obstacle of its
// own, a free obstacle and a free text, and its origin 1000 mils from A's.
class EcoMergeSecondDesign : public EcoMergeProgram {
protected:
    void SetUp() override {
        EcoMergeProgram::SetUp();
        onBoard(
            work / "template.qel",
            [] {
                DbRec h{};
                DbGet(&h);
                h.datumX -= mergeMils(1000);
                DbPut(&h);
                uint8_t c[boarddb::CompRec::size] = {};
                setField(c, boarddb::CompRec::name, int32_t(NameCreate("R9")));
                setField(c, boarddb::CompRec::footprint, int16_t(SymFind("RES400")));
                setField(c, boarddb::CompRec::x, mergeMils(500));
                setField(c, boarddb::CompRec::y, mergeMils(700));
                setField(c, boarddb::CompRec::rotation, int16_t(5400));
                setField(c, boarddb::CompRec::state, boarddb::CompStateMirrored);
                const int32_t r9 = CompCreate();
                CompPut(r9, c);
                addObstacle("R9_KEEPOUT", -r9, boarddb::ObsKindDetail, 0, 0, mergeMils(50), mergeMils(50));
                addObstacle("KEEPOUT", 0, boarddb::ObsKindDetail, mergeMils(100), mergeMils(100), mergeMils(300),
                            mergeMils(200));
                addText("LABEL", "REV A", mergeMils(400), mergeMils(100));
                // A padstack A lacks, and the top layer under another name (its nickname pairs it).
                std::vector<uint8_t> thru(size_t(boarddb::ThruRec::size), 0);
                setField(thru.data(), boarddb::ThruRec::name, int32_t(NameCreate("PAD80")));
                for (int32_t layer = 1; layer <= h.layerCount; ++layer) {
                    uint8_t* d = element(thru.data(), boarddb::ThruRec::pads, layer);
                    const int32_t r = mergeMils(40);
                    boarddb::setBox(d, boarddb::ThruPad::extents, {r, r, r, r});
                    setField(d, boarddb::ThruPad::shape, boarddb::ThruShapeRound);
                }
                ThruPut(ThruCreate(), thru.data());
                uint8_t lev[boarddb::LevRec::size];
                LevGet(1, lev);
                setField(lev, boarddb::LevRec::name, int32_t(NameCreate("COMPONENT SIDE")));
                LevPut(1, lev);
            },
            work / "second.qel");
    }
};

TEST_F(EcoMergeSecondDesign, SwitchXAddsFreeObstaclesAndTextsAtAsOrigin) {
    const auto r = eco("-x", "template.qel", "second.qel", "with.qel");
    ASSERT_EQ(r.exitCode, 0) << r.output << report;
    EXPECT_TRUE(reported("Adding obs KEEPOUT\n")) << report;
    EXPECT_TRUE(reported("Adding txt LABEL\n")) << report;
    EXPECT_FALSE(reported("Adding obs BOARD")) << report; // A has a board outline of that name
    EXPECT_FALSE(reported("R9")) << report;               // components are not merged with x

    // The name is taken on the second run: the next free one.
    ASSERT_EQ(eco("-x", "with.qel", "second.qel", "twice.qel").exitCode, 0) << report;
    onBoard(work / "twice.qel", [] {
        const auto obstacles = obstaclesByName();
        ASSERT_TRUE(obstacles.count("DXF_KEEPOUT"));
        EXPECT_TRUE(obstacles.count("DXF_KEEPOUT2"));
        // B's origin lies 1000 mils left of A's: everything moves 1000 mils right.
        EXPECT_EQ(obstacles.at("DXF_KEEPOUT"), std::pair(mergeMils(1100), mergeMils(100)));
        const auto texts = textsByName();
        ASSERT_TRUE(texts.count("DXF_LABEL"));
        EXPECT_EQ(texts.at("DXF_LABEL"), std::pair(mergeMils(1400), mergeMils(100)));
        EXPECT_EQ(CompFind("R9"), 0);
    });
}

TEST_F(EcoMergeSecondDesign, ABottomSideComponentArrivesMirroredWithItsObstacles) {
    const auto r = eco("", "template.qel", "second.qel", "merged.qel");
    ASSERT_EQ(r.exitCode, 0) << r.output << report;
    EXPECT_TRUE(reported("Adding component R9\n")) << report;
    EXPECT_TRUE(reported("Adding comp obstacles R9_KEEPOUT\n")) << report;
    EXPECT_TRUE(reported("Adding padstacks PAD80\n")) << report;
    EXPECT_TRUE(reported(" renamed to COMPONENT SIDE\n")) << report;
    onBoard(work / "merged.qel", [] {
        const int32_t r9 = CompFind("R9");
        ASSERT_GT(r9, 0);
        uint8_t c[boarddb::CompRec::size];
        CompGet(r9, c);
        EXPECT_TRUE(getField(c, boarddb::CompRec::state) & boarddb::CompStateMirrored);
        EXPECT_EQ(getField(c, boarddb::CompRec::rotation), 5400);
        EXPECT_EQ(getField(c, boarddb::CompRec::x), mergeMils(1500));
        // Its own copy is turned over: the first pad lies right of the origin.
        const std::vector<uint8_t> fp = footprintOf(r9);
        EXPECT_EQ(originalName(fp), "RES400");
        EXPECT_EQ(getField(element(fp.data(), boarddb::SymRec::pads, 0), boarddb::SymPad::x), mergeMils(200));
        int owned = 0;
        DbRec h{};
        DbGet(&h);
        std::vector<uint8_t> o(size_t{boarddb::ObsRec::bufferSize});
        for (int32_t id = 1; id <= h.obsCount; ++id) {
            ObsGet(id, o.data());
            // Besides the outline BoardDb generates, the one B gave it.
            owned += getField(o.data(), boarddb::ObsRec::owner) == -r9 &&
                     !(getField(o.data(), boarddb::ObsRec::flags) & boarddb::ObsFlagGenerated);
        }
        EXPECT_EQ(owned, 1);

        EXPECT_EQ(LevFind("COMPONENT SIDE"), 1);
        const int32_t pad80 = ThruFind("PAD80");
        ASSERT_GT(pad80, 0);
        std::vector<uint8_t> thru(size_t(boarddb::ThruRec::size), 0);
        ThruGet(pad80, thru.data());
        const uint8_t* top = element(thru.data(), boarddb::ThruRec::pads, 1);
        EXPECT_EQ(getField(top, boarddb::ThruPad::shape), boarddb::ThruShapeRound);
        EXPECT_EQ(getField(top, boarddb::ThruPad::extent(0)), mergeMils(40));
    });
}

// The record of a kind whose last Name record (just before it) is the name, in a record file's
// bytes; npos when there is none. The record's payload starts 4 bytes after the offset.
size_t recordNamed(const std::string& file, int16_t kind, const std::string& name) {
    size_t at = 0;
    std::string lastName;
    while (at + 4 <= file.size()) {
        const int16_t k = int16_t(uint8_t(file[at]) | uint8_t(file[at + 1]) << 8);
        const size_t length = size_t(uint8_t(file[at + 2]) | uint8_t(file[at + 3]) << 8);
        if (k == boarddb::kindNo(boarddb::DbRecordKind::Name)) {
            lastName = file.substr(at + 4, file.find('\0', at + 4) - at - 4);
        } else {
            if (k == kind && lastName == name)
                return at;
            lastName.clear();
        }
        at += 4 + length;
    }
    return std::string::npos;
}

TEST_F(EcoMergeSecondDesign, ADamagedObstacleOrTextFailsTheJobAndLeavesBoardA) {
    struct Case {
        const char* what;
        boarddb::DbRecordKind kind;
        const char* name;
        uint32_t offset; // the field made impossible
        std::string bytes;
        const char* line;
    } cases[] = {
        {"obstacle of negative width", boarddb::DbRecordKind::Obs, "KEEPOUT", boarddb::ObsRec::width.offset,
         std::string(4, '\xff'), "ERROR: FILE-B obstacle DXF_KEEPOUT is damaged\n"},
        {"text of no width", boarddb::DbRecordKind::Text, "LABEL", boarddb::TextRec::charWidth.offset,
         std::string(2, '\0'), "ERROR: FILE-B text DXF_LABEL is damaged\n"},
    };
    const std::string good = readFile(work / "second.qel");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        const size_t at = recordNamed(bad, int16_t(boarddb::kindNo(c.kind)), c.name);
        ASSERT_NE(at, std::string::npos);
        bad.replace(at + 4 + c.offset, c.bytes.size(), c.bytes);
        tsn::test::writeFile(work / "bad.qel", bad);
        const std::string before = readFile(work / "template.qel");
        const auto r = eco("-x", "template.qel", "bad.qel", "out.qel");
        EXPECT_EQ(r.exitCode, 1) << r.output << report;
        EXPECT_TRUE(reported(c.line)) << report;
        EXPECT_EQ(readFile(work / "template.qel"), before);
        EXPECT_FALSE(fs::exists(work / "out.qel"));
    }
}

TEST(EcoObjectLimits, TheObstacleThatReachesTheLimitIsWrittenAndLaterOnesAreNot) {
    const tsn::test::TempDir dir{"ecoeditor-limits-"};
    fs::copy_file(ECO_TEMPLATE, dir.path() / "board.qel");
    onBoard(dir.path() / "board.qel", [] {
        while (ObsCreate() < ecoeditor::ObstacleIdLimit - 1) {
        }
        ecoeditor::EcoJobState job;
        std::vector<uint8_t> rec(size_t(boarddb::ObsRec::bufferSize), 0);
        setField(rec.data(), boarddb::ObsRec::name, int32_t(NameCreate("LAST")));
        setField(rec.data(), boarddb::ObsRec::cornerCount, int16_t(2));
        setField(element(rec.data(), boarddb::ObsRec::corners, 1), boarddb::ObsCorner::x, mergeMils(100));
        std::vector<uint8_t> again = rec;
        EXPECT_EQ(ecoeditor::EcoCreateObstacle(job, rec), ecoeditor::ObstacleIdLimit);
        EXPECT_EQ(job.report.reportText(),
                  "Warning: Obstacle limit reached.  Unable to add any more obstacles to database.\n");
        EXPECT_EQ(ecoeditor::EcoCreateObstacle(job, again), 0);
        DbRec h{};
        DbGet(&h);
        EXPECT_EQ(h.obsCount, ecoeditor::ObstacleIdLimit);
    });
}

TEST(EcoNetColors, GroupKeysTakeColoursAndBadValuesStopReading) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> lines;
        int32_t group, colour;
        const char* log; // the first log line, "" for none
    } cases[] = {
        {{}, 35, 127 + 65536 * 127, ""},
        {{}, 0, 255 + 256 * 255, ""},
        {{}, 100, 255 + 65536 * 255, ""},
        {{}, 140, 255 + 65536 * 255, ""}, // above 100: GROUP_100's colour
        {{{"GROUP_30TO39", "3"}}, 31, 65536 * 255, ""},
        {{{"GROUP_5", ""}}, 5, 0, ""},
        {{{"GROUP_7", "16"}, {"GROUP_8", "1"}}, 8, 127 + 256 * 127 + 65536 * 127,
         "Net color attribute number out-of-range: 16"},
        {{{"GROUP_7", "red"}, {"GROUP_8", "1"}}, 8, 127 + 256 * 127 + 65536 * 127,
         "Net color attribute value must be an integer: red"},
        {{{"GROUP_X", "1"}, {"GROUP_8", "1"}}, 8, 255, "Unknown net group range GROUP_X"},
        {{{std::string(256, 'G'), "1"}, {"GROUP_8", "1"}}, 8, 127 + 256 * 127 + 65536 * 127,
         "NET_COLORS value too long: "},
    };
    for (const Case& c : cases) {
        ecoeditor::NetColorGroups groups;
        std::vector<std::string> log;
        ecoeditor::EcoParseNetColors(c.lines, groups, log);
        EXPECT_EQ(ecoeditor::EcoGroupColor(groups, c.group), c.colour) << c.group;
        if (*c.log) {
            EXPECT_TRUE(!log.empty() && log.front().starts_with(c.log)) << (log.empty() ? "" : log.front());
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
}

// Sets the component flag that asks for a package rebuilt from the footprint (0x2000 of the
// state word) in every component record of a binary netlist, by the record layouts alone: the
// AsciiXchg netlist never sets it.
void flagPackagesFromFootprints(const fs::path& netlist) {
    std::string bytes = readFile(netlist);
    auto* data = reinterpret_cast<uint8_t*>(bytes.data());
    int32_t flagged = 0;
    for (size_t at = 0; at + boarddb::DbRecordHeader::size <= bytes.size();) {
        const int16_t kind = getField(data + at, boarddb::DbRecordHeader::kind);
        const uint16_t length = getField(data + at, boarddb::DbRecordHeader::length);
        uint8_t* payload = data + at + boarddb::DbRecordHeader::size;
        if (kind == int16_t(boarddb::DbRecordKind::Comp)) {
            setField(payload, boarddb::CompRec::state, uint16_t(getField(payload, boarddb::CompRec::state) | 0x2000));
            ++flagged;
        }
        at += size_t(boarddb::DbRecordHeader::size) + length;
    }
    ASSERT_GT(flagged, 0);
    tsn::test::writeFile(netlist, bytes);
}

// The pin names of a component's package, and the pad names of its footprint, in order.
std::pair<std::string, std::string> pinsAndPadsOf(const char* ref) {
    const int32_t comp = CompFind(ref);
    EXPECT_GT(comp, 0) << ref;
    if (comp <= 0)
        return {};
    uint8_t c[boarddb::CompRec::size];
    CompGet(comp, c);
    std::vector<uint8_t> pack(size_t(boarddb::PackRec::bufferSize), 0);
    PackGet(getField(c, boarddb::CompRec::package), pack.data());
    std::string pins, pads;
    for (int32_t i = 0; i < getField(pack.data(), boarddb::PackRec::pinCount); ++i)
        pins += mergeName(getField(element(pack.data(), boarddb::PackRec::pins, i), boarddb::PackPin::pinName)) + " ";
    const std::vector<uint8_t> fp = footprintOf(comp);
    for (int32_t i = 0; i < getField(fp.data(), boarddb::SymRec::padCount); ++i)
        pads += mergeName(getField(element(fp.data(), boarddb::SymRec::pads, i), boarddb::SymPad::pinName)) + " ";
    return {pins, pads};
}

// The template's TO92 has its pads in the order E B C; the netlist's own TO92 lists them
// differently, and its package's pins follow the netlist's pads. Each rebuilt pin is the
// netlist's pin of the pad of the same name, its name within the gate included.
TEST_F(EcoMergeProgram, APackageFlaggedForItsFootprintIsRebuiltFromThePadsOfAsFootprint) {
    const std::string ownPins = "1 \"A\" \"B\" 1 0\n2 \"A\" \"C\" 1 0\n3 \"A\" \"E\" 1 0";
    struct Case {
        const char* pads; // the netlist's TO92 pads, one per package pin
        const char* line; // expected in the report ("" for none)
        bool fails;
        const char* pins = "E B C "; // the rebuilt package's pin names
        std::string pinLines = "";   // in place of NPN's own pins B C E
    };
    const Case cases[] = {
        {"1 \"B\"\n2 \"C\"\n3 \"E\"", "", false},
        // Pad B twice: the last B pad's pin (named E) wins; pad E is left a pin of its own name.
        {"1 \"B\"\n2 \"C\"\n3 \"B\"", "Pin \"B\" in footprint TO92 is used more than once by package NPN\n",
         false, "E E C "},
        {"1 \"B\"\n2 \"C\"\n3 \"X\"", "ERROR: Pin \"X\" in package NPN wasn't defined by footprint TO92\n",
         true},
        {"1 \"B\"\n2 \"C\"\n3 \"E\"", "", false, "OUT IN GND ",
         "1 \"A\" \"IN\" 1 0\n2 \"A\" \"GND\" 1 0\n3 \"A\" \"OUT\" 1 0"},
    };
    const std::string templateBytes = readFile(work / "template.qel");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pads + (" " + k.pinLines));
        const std::string text = k.pinLines.empty() ? amplifier : replaced(amplifier, ownPins, k.pinLines);
        netlist("flagged", replaced(text, "1 \"E\"\n2 \"B\"\n3 \"C\"", k.pads));
        flagPackagesFromFootprints(work / "flagged.mnl");
        fs::remove(work / "flagged.qel");
        const auto r = eco("", "template.qel", "flagged.mnl", "flagged.qel");
        if (*k.line) {
            EXPECT_TRUE(reported(k.line)) << report;
        }
        const std::string errors = readFile(work / "template.ERR");
        if (k.fails) {
            EXPECT_EQ(r.exitCode, 1) << report;
            EXPECT_NE(errors.find(k.line), std::string::npos) << errors;
            EXPECT_TRUE(reported("Unable to complete ECO")) << report;
            EXPECT_FALSE(fs::exists(work / "flagged.qel"));
            EXPECT_EQ(readFile(work / "template.qel"), templateBytes);
            continue;
        }
        ASSERT_EQ(r.exitCode, 0) << r.output << report;
        EXPECT_NE(errors.find("No errors found"), std::string::npos) << errors;
        onBoard(work / "flagged.qel", [&] {
            // Q1's pins follow the template's pads, not the netlist's order; the netlist's own
            // footprint did not replace the template's.
            EXPECT_EQ(pinsAndPadsOf("Q1"), std::make_pair(std::string(k.pins), std::string("E B C ")));
            EXPECT_EQ(pinsAndPadsOf("R1").first, "1 2 ");
            // Each net reaches Q1 at the pad of its pin name.
            const int32_t q1 = CompFind("Q1");
            const std::vector<uint8_t> fp = footprintOf(q1);
            std::vector<uint8_t> conn(size_t(boarddb::ConnRec::bufferSize), 0);
            for (const auto& [net, pin] : {std::pair{"BASE", "B"}, {"COLLECTOR", "C"}, {"EMITTER", "E"}}) {
                std::set<std::string> padsOfNet;
                for (int32_t id = ConnNetFirst(NetFind(net)); id > 0; id = ConnNetNext(id)) {
                    ConnGet(id, conn.data());
                    for (const auto end : {boarddb::ConnEnd::From, boarddb::ConnEnd::To}) {
                        const int16_t pad = getField(conn.data(), boarddb::ConnRec::pin(end));
                        if (getField(conn.data(), boarddb::ConnRec::comp(end)) == q1 && pad >= 1 &&
                            pad <= getField(fp.data(), boarddb::SymRec::padCount))
                            padsOfNet.insert(mergeName(getField(element(fp.data(), boarddb::SymRec::pads, pad - 1),
                                                                boarddb::SymPad::pinName)));
                    }
                }
                EXPECT_EQ(padsOfNet, std::set<std::string>{pin}) << net;
            }
        });
    }
}

// A package's pins keep their names within their gates (a regulator's IN, GND, OUT); the pin
// list of the package (its *SYMBOL block) names the footprint's pad each pin stands on. The
// footprint fits when it has a pad of every name the list gives; a mismatch goes to the error
// file only, once, and does not count as an error.
TEST_F(EcoMergeProgram, PackagePinsAreCheckedByThePadsTheirPinListNames) {
    const std::string ownNames = "1 \"\" \"IN\" 1 0\n2 \"\" \"GND\" 1 0\n3 \"\" \"OUT\" 1 0";
    struct Case {
        std::string pins; // the package's pin lines in place of NPN's
        const char* pads; // its pin list in place of TO92's E B C
        const char* line; // expected in the error file ("" for no ERROR line)
    };
    const Case cases[] = {
        {ownNames, "1 \"E\"\n2 \"B\"\n3 \"C\"", ""},
        {ownNames, "1 \"E\"\n2 \"K\"\n3 \"C\"",
         "ERROR: Electrical package NPN for comp Q1 has at least one pin (K)                        \n"
         "which has no corresponding pin on footprint TO92."},
        {ownNames + "\n4 \"\" \"TAB\" 1 0", "1 \"E\"\n2 \"B\"\n3 \"C\"\n4 \"T\"",
         "ERROR: Electrical package NPN for comp Q1 has 4 pins,                \n"
         " but footprint TO92 has only 3 pins."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pins + " / " + k.pads);
        std::string text =
            replaced(amplifier, "1 \"A\" \"B\" 1 0\n2 \"A\" \"C\" 1 0\n3 \"A\" \"E\" 1 0", k.pins);
        netlist("named", replaced(text, "1 \"E\"\n2 \"B\"\n3 \"C\"", k.pads));
        fs::remove(work / "named.qel");
        const auto r = eco("", "template.qel", "named.mnl", "named.qel");
        ASSERT_EQ(r.exitCode, 0) << r.output << report;
        const std::string errors = err("template.qel");
        EXPECT_NE(errors.find("No errors found"), std::string::npos) << errors;
        if (*k.line) {
            EXPECT_NE(errors.find(k.line), std::string::npos) << errors;
            EXPECT_EQ(errors.find("ERROR"), errors.rfind("ERROR")) << errors;
            continue;
        }
        EXPECT_EQ(errors.find("ERROR"), std::string::npos) << errors;
        onBoard(work / "named.qel", [&] {
            EXPECT_EQ(pinsAndPadsOf("Q1"), std::make_pair(std::string("IN GND OUT "), std::string("E B C ")));
        });
    }
}

// A flagged component whose footprint name finds nothing: an existing one rebuilds its package
// from the footprint it has in A, a new one from the footprint its part name finds.
TEST_F(EcoMergeProgram, AFlaggedComponentWithoutItsFootprintRebuildsFromAsOrByPartName) {
    netlist("amplifier", amplifier);
    ASSERT_EQ(eco("", "template.qel", "amplifier.mnl", "first.qel").exitCode, 0) << report;
    onBoard(work / "first.qel", [] { EXPECT_EQ(pinsAndPadsOf("Q1").first, "B C E "); });

    const std::string unknownFootprint =
        replaced(amplifier, "*SYMBOL 2 \"TO92\"\n1 \"E\"\n2 \"B\"\n3 \"C\"", "*SYMBOL 2 \"NOFP\"\n1 \"B\"\n2 \"C\"\n3 \"E\"");
    struct Case {
        const char* board;
        std::string text;
    };
    const Case cases[] = {
        {"first.qel", unknownFootprint},
        {"template.qel", replaced(unknownFootprint, "Q1 \"2N3904\"", "Q1 \"TO92\"")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.board);
        netlist("flagged", k.text);
        flagPackagesFromFootprints(work / "flagged.mnl");
        const auto r = eco("", k.board, "flagged.mnl", "second.qel");
        ASSERT_EQ(r.exitCode, 0) << r.output << report;
        EXPECT_FALSE(reported("Adding footprint NOFP")) << report;
        onBoard(work / "second.qel", [] {
            EXPECT_EQ(pinsAndPadsOf("Q1"), std::make_pair(std::string("E B C "), std::string("E B C ")));
        });
    }
}

} // namespace
