// The reporting path and the markers in the design: duplicates and known-good twins, the check
// modes, the marker limit, saving and loading, and what a re-check clears.
#include "drc_board.h"

#include "pcb/colour_rules.h"
#include "pcb/drc/checks.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/drc/drc_report.h"
#include "pcb/host.h"
#include "pcb/quad_tree.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/layers.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"
#include "platform/log.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace drctest {
namespace {

using namespace boarddb;

void pendingPadPair(int x) {
    pcb::DrcPendingClear();
    pcb::DrcPendingA(-5, pcb::DrcKindComponent, 1);
    pcb::DrcPendingB(-6, pcb::DrcKindComponent, 1);
    pcb::DrcPendingAt(x, 100, kTop, 6);
}

int markerCount() {
    DbRec h;
    DbGet(&h);
    return h.errorCount;
}

using Reporting = DrcFixture;

TEST_F(Reporting, DuplicatesAndKnownGoodTwinsMakeNoSecondMarker) {
    pcb::DrcCheckState& s = pcb::drcState();
    pcb::DrcBeginRun();
    s.mode = pcb::DrcReport;
    s.errorCount = 0;
    pendingPadPair(1000);
    pcb::CheckAddError(0, 0, kTop);
    pcb::CheckAddError(0, 0, kTop);
    EXPECT_EQ(markerCount(), 1);
    EXPECT_EQ(s.errorCount, 1) << "the repeat is counted and taken back";
    const Marker m = markers().front();
    EXPECT_EQ(m.flags, pcb::DrcFlagByCheck);

    // The user accepts the marker: the same error reported again makes nothing new.
    uint8_t r[ErrorRec::size];
    DbErrorGet(1, r);
    setField(r, ErrorRec::flags, uint8_t(pcb::DrcFlagKnownGood | pcb::DrcFlagByCheck));
    DbErrorPut(1, r);
    pcb::DrcBeginRun();
    pcb::CheckAddError(0, 0, kTop);
    EXPECT_EQ(markerCount(), 1);
    EXPECT_EQ(pcb::DrcKnownGoodPair(1, s.pending), 1);

    // Count-only mode counts every violation and writes nothing.
    s.mode = pcb::DrcCountOnly;
    s.errorCount = 0;
    for (int x : {2000, 3000, 4000}) {
        pendingPadPair(x);
        pcb::CheckAddError(0, 0, kTop);
    }
    EXPECT_EQ(s.errorCount, 3);
    EXPECT_EQ(markerCount(), 1);

    // A re-check of type 6 clears that type's markers, but never a known-good one.
    s.mode = pcb::DrcReport;
    pendingPadPair(5000);
    pcb::CheckAddError(0, 0, kTop);
    ASSERT_EQ(markerCount(), 2);
    EXPECT_EQ(pcb::DrcClearMarkerTypes(std::bitset<pcb::DrcMaxErrorType + 1>().set(6)), 1);
    ASSERT_EQ(markerCount(), 1);
    EXPECT_EQ(markers().front().flags & pcb::DrcFlagKnownGood, pcb::DrcFlagKnownGood);
    s.mode = pcb::DrcFailFast;
}

// The user is told how many errors found no marker: in a box, or in a batch run (where no box
// is shown) in the log.
TEST_F(Reporting, MarkersBeyondTheLimitAreCountedAndTheUserIsTold) {
    uint8_t r[ErrorRec::size] = {};
    setField(r, ErrorRec::errorType, uint8_t(6));
    for (int i = 0; i < ErrorRec::maxMarkers; ++i) {
        const int32_t id = DbErrorCreate();
        ASSERT_GT(id, 0);
        setField(r, ErrorRec::x, i);
        DbErrorPut(id, r);
    }
    const auto told = toldInBothRuns("2 further errors were found but not marked", [] {
        pcb::DrcCheckState& s = pcb::drcState();
        pcb::DrcBeginRun();
        s.mode = pcb::DrcReport;
        s.errorCount = 0;
        pendingPadPair(-1);
        pcb::CheckAddError(0, 0, kTop);
        pendingPadPair(-2);
        pcb::CheckAddError(0, 0, kTop);
        EXPECT_EQ(markerCount(), ErrorRec::maxMarkers);
        EXPECT_EQ(s.refused, 2);
        pcb::DrcEndRun();
        s.mode = pcb::DrcFailFast;
    });
    EXPECT_EQ(told[0].boxes, 1) << "told once, in a box";
    EXPECT_EQ(told[0].logged, 0);
    EXPECT_EQ(told[1].boxes, 0) << "a batch run shows no box but logs it";
    EXPECT_EQ(told[1].logged, 1);
}

TEST_F(Reporting, MarkersAreSavedAndARecheckClearsThoseOfErrorsThatAreGone) {
    const int fp = board.footprint({{0, 0}}, board.smd);
    board.component(fp, 1000 * kMil, 1000 * kMil);
    const int moved = board.component(fp, 1045 * kMil, 1000 * kMil);
    const int apart = board.component(fp, 2000 * kMil, 1000 * kMil);
    board.component(fp, 2045 * kMil, 1000 * kMil);
    runBatch(0);
    ASSERT_EQ(markers().size(), 4u) << "two pad pairs, each reported from both pads";

    // Accept the second pair's markers.
    for (int32_t id = 1; id <= markerCount(); ++id) {
        uint8_t r[ErrorRec::size];
        DbErrorGet(id, r);
        if (getField(r, ErrorRec::x) > 1500 * kMil) {
            setField(r, ErrorRec::flags, uint8_t(getField(r, ErrorRec::flags) | pcb::DrcFlagKnownGood));
            DbErrorPut(id, r);
        }
    }
    const auto path = dir.path() / "saved.qel";
    ASSERT_EQ(host->save(path.string()), 1);
    const std::vector<Marker> before = markers();
    ASSERT_EQ(host->open(path.string()), 1);
    const std::vector<Marker> loaded = markers();
    ASSERT_EQ(loaded.size(), before.size());
    for (size_t i = 0; i < loaded.size(); ++i)
        EXPECT_TRUE(loaded[i].type == before[i].type && loaded[i].x == before[i].x &&
                    loaded[i].flags == before[i].flags);

    // The first pair is mended; the re-check removes its markers, keeps the accepted ones and
    // reports no new one for the accepted pair.
    uint8_t c[CompRec::size];
    CompGet(moved, c);
    setField(c, CompRec::x, 1100 * kMil);
    CompPut(moved, c);
    (void)apart;
    runBatch(0);
    const std::vector<Marker> after = markers();
    ASSERT_EQ(after.size(), 2u);
    for (const Marker& m : after)
        EXPECT_EQ(m.flags & pcb::DrcFlagKnownGood, pcb::DrcFlagKnownGood);
}

// A spacing re-check (the spacing command, or a batch run without the pass) keeps the markers of
// the passes it does not run: a pad exit, a wrong via at a layer change, a layer the net may not
// use and a width rule stay reported.
TEST_F(Reporting, ASpacingRecheckKeepsTheMarkersOfThePassesItDoesNotRun) {
    // A tall pad left on a diagonal (pad exit, 0x20).
    const int tall = ThruCreate();
    board.padstackPad(tall, kTop, ThruShapeRectangle, 10 * kMil, 30 * kMil, 10 * kMil, 30 * kMil);
    const int u = board.component(board.footprint({{0, 0}}, tall), 1000 * kMil, 1000 * kMil);
    const int v = board.component(board.footprint({{0, 0}}, board.smd), 1300 * kMil, 1300 * kMil);
    board.connection(board.net("EXIT"), u, 1, v, 1,
                     {{1000 * kMil, 1000 * kMil, kTop, 8 * kMil}, {1300 * kMil, 1300 * kMil}});
    // Too narrow on a layer the net may not use, changing layer without a via (net rules, 0x40).
    const int net = board.net("RULES", 10 * kMil, 0);
    uint8_t r[NetRec::size];
    NetGet(net, r);
    setField(r, NetRec::layerMask, int32_t(1 << (kTop - 1)));
    NetPut(net, r);
    const int a = board.component(board.footprint({{0, 0}}, board.through), 2000 * kMil, 2000 * kMil);
    const int b = board.component(board.footprint({{0, 0}}, board.through), 2300 * kMil, 2300 * kMil);
    board.connection(net, a, 1, b, 1,
                     {{2000 * kMil, 2000 * kMil, kTop, 10 * kMil},
                      {2300 * kMil, 2000 * kMil, kBot, 8 * kMil},
                      {2300 * kMil, 2300 * kMil}});
    const std::set<int> passes{1, 13, 21, 22};
    auto passTypes = [&] {
        std::set<int> found;
        for (const Marker& m : markers())
            if (passes.count(m.type))
                found.insert(m.type);
        return found;
    };
    runBatch(0x20 | 0x40);
    ASSERT_EQ(passTypes(), passes);
    runBatch(0);
    EXPECT_EQ(passTypes(), passes) << "a batch run without the passes";
    pcb::DrcCheckSpacingAll();
    EXPECT_EQ(passTypes(), passes) << "the spacing command";
}

TEST_F(Reporting, AProgressCallBackThatAnswersNoStopsTheRunAndEveryLaterStep) {
    const int fp = board.footprint({{0, 0}}, board.smd);
    board.component(fp, 1000 * kMil, 1000 * kMil);
    board.component(fp, 1045 * kMil, 1000 * kMil);
    static int asked = 0;
    asked = 0;
    pcb::DrcProgress& p = pcb::drcProgress();
    p = {};
    p.callback = [](void*, int, int, int) { return ++asked, 0; };
    pcb::drcState().options = 0x26E;
    pcb::DrcCheckSpacingAll();
    EXPECT_EQ(p.stop, 1);
    EXPECT_EQ(asked, 1) << "asked once, then every loop given the record ends at once";
    EXPECT_EQ(pcb::DrcRunChecks(), 1) << "a cancelled run still ends normally";
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(markers().empty());
    EXPECT_EQ(pcb::drcState().options, 0x26E) << "the option word is put back";
    p = {};
}

TEST_F(Reporting, EveryMarkerTypeIsNamedAfterWhatItReports) {
    // What each check reports under each type; the types no check makes keep their number.
    const std::pair<int, const char*> kNames[] = {
        {1, "Pad Exit"},
        {2, "Track Spacing"},
        {3, "Via Spacing"},
        {4, "Pad to Obstacle Spacing"},
        {5, "Pin on Two Nets"},
        {6, "Pad to Pad Spacing"},
        {7, "Via Restriction"},
        {8, "Off-Grid Via"},
        {9, "Jumper Segment"},
        {10, "Placement Conflict"},
        {11, "Placement Error 11"},
        {12, "Placement Error 12"},
        {13, "Wrong Via at Layer Change"},
        {14, "Copper Obstacle Touches Another Net"},
        {15, "Copper Obstacle Not Connected"},
        {16, "Pin Not Connected to Plane"},
        {17, "Copper Not Continuous"},
        {18, "Net Length"},
        {19, "Design Rule Error 19"},
        {20, "Obstacle Spacing"},
        {21, "Layer Not Allowed for Net"},
        {22, "Track Width Rule"},
        {23, "Missing Test Point"},
        {24, "Test Point Spacing"},
        {25, "Test Point Under Component"},
        {26, "Copper Pour"},
        {27, "No Jumper of That Length"},
        {28, "Silkscreen over Pad"},
        {29, "Design Rule Error 29"},
        {30, "Text Spacing"},
        {31, "Plane Pad Smaller Than Drill and Clearance"},
        {32, "Copper Pour Spacing"},
        {33, "Design Rule Error 33"},
        {34, "Design Rule Error"},
    };
    std::set<std::string> seen;
    for (const auto& [type, name] : kNames) {
        EXPECT_EQ(pcb::DrcErrorTypeText(type), name) << "type " << type;
        EXPECT_TRUE(seen.insert(name).second) << name << " names two types";
    }
}

TEST_F(Reporting, AnUnknownErrorKindIsLoggedInABatchRun) {
    std::vector<std::string> logged;
    const platform::LogSink previous =
        platform::setLogSink([&](std::string_view line) { logged.emplace_back(line); });
    Flags['b' - 'a'] = 1;
    uint8_t r[ErrorRec::size] = {};
    setField(r, ErrorRec::errorType, uint8_t(34));
    const size_t boxes = host->boxes.size();
    EXPECT_EQ(pcb::DrcErrorIsKnownGood(r), 0);
    EXPECT_EQ(host->boxes.size(), boxes) << "no box waits for an answer in a batch run";
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Unknown error kind"), std::string::npos);
    platform::setLogSink(previous);
    Flags['b' - 'a'] = 0;
    EXPECT_EQ(pcb::DrcErrorTypeText(34), "Design Rule Error") << "type 34 has a description too";
}

// Markers written into one board and then into another in the same process: the second board
// is judged by its own layers and markers, not by what the first one held.
TEST_F(Reporting, MarkersWrittenIntoASecondBoardAreJudgedByThatBoard) {
    DbRec h;
    DbGet(&h);
    const int top = h.layerCount + 3; // a layer only the first board has
    while (h.layerCount < top) {
        LevCreate();
        DbGet(&h);
    }
    const uint8_t first = GetActiveDatabase();
    auto marker = [](int layer, int x) {
        std::array<uint8_t, ErrorRec::size> r{};
        setField(r.data(), ErrorRec::errorType, uint8_t(6));
        setField(r.data(), ErrorRec::layer, uint8_t(layer));
        setField(r.data(), ErrorRec::x, x);
        return r;
    };
    pcb::DrcBeginRun();
    ASSERT_EQ(pcb::DrcWriteMarker(marker(top, 100).data()), 1);
    ASSERT_EQ(pcb::DrcWriteMarker(marker(1, 200).data()), 2);

    // The second board has three layers fewer and no markers.
    CreateDatabase((dir.path() / "second.qel").c_str());
    DbGet(&h);
    h.viaPadstackCount = 1;
    h.padstackCount = 1;
    DbPut(&h);
    DbInit();
    Board second;
    second.build();
    const uint8_t other = GetActiveDatabase();
    ASSERT_NE(other, first);
    EXPECT_EQ(pcb::DrcWriteMarker(marker(top, 100).data()), 0) << "that layer does not exist here";
    EXPECT_EQ(pcb::DrcWriteMarker(marker(1, 200).data()), 1) << "not a repeat of the first board's";
    EXPECT_EQ(markerCount(), 1);

    // A marker deleted by someone else may be written again.
    DbErrorDelete(1);
    EXPECT_EQ(pcb::DrcWriteMarker(marker(1, 200).data()), 1);
    DeleteActiveDatabase();
    SetActiveDatabase(first);
    EXPECT_EQ(markerCount(), 2);
}

} // namespace
} // namespace drctest
