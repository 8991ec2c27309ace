// The fill engine on generated boards and on the flow's board, checked by shapely from the fill's
// strokes and the board's records; bad outlines; the cache across edits, saves and loads; and
// the pour rule check with its markers.
#include "pour_fixture.h"

#include "pcb/file_commands.h"
#include "pcb/pour_units.h"

#include "boarddb/args.h"

#include <cstring>
#include <regex>
#include <sstream>

namespace {

using namespace boarddb;
using namespace pourtest;

struct GeneratedCase {
    const char* name;
    uint8_t style, angle;
    int32_t spacing;
    uint64_t seed;
};

TEST_F(PourFill, GroundPourOnGeneratedBoardsPassesTheIndependentCheck) {
    const GeneratedCase cases[] = {
        {"solid", 4, 0, 0, 3},
        {"hatch45", 0, 45, 25 * kMil, 5},
        {"cross90", 2, 90, 30 * kMil, 7},
    };
    for (const GeneratedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        pcbgen::BoardShape shape;
        shape.components = 36;
        shape.seed = c.seed;
        const pcbgen::Board board = pcbgen::generateBoard(shape);
        setLayerLengths(1, 5 * kMil);
        setTieWidths(8 * kMil);
        DbRec h;
        DbGet(&h);
        PourSpec s;
        s.net = board.groundNet;
        s.style = c.style;
        s.angle = c.angle;
        s.spacing = c.spacing;
        s.corners = rect(h.minX + 50 * kMil, h.minY + 50 * kMil, h.maxX - 50 * kMil, h.maxY - 50 * kMil);
        const int32_t id = addPour(s);
        pcb::PourFillRec* f = fill(id);
        ASSERT_NE(f, nullptr) << (pcb::PourMessages().empty() ? "" : pcb::PourMessages().back());
        EXPECT_GT(f->ties, 0);
        const std::string out = shapelyCheck(*f, board.groundNet, 1, s.clearance, 8 * kMil, c.name);
        if (out != "skip") {
            EXPECT_EQ(out.rfind("ok", 0), 0u) << out;
        }
    }
}

TEST_F(PourFill, FlowBoardGroundPourPassesTheIndependentCheck) {
    const auto copy = dir.path() / "flow.qel";
    std::filesystem::copy_file(TSN_FLOW_BOARD, copy);
    ASSERT_EQ(DbLoad(copy.string().c_str(), DbLoadDesign), 1);
    DbRec h;
    DbGet(&h);
    // The net with the most pins takes the pour.
    std::map<int, std::set<std::pair<int, int>>> pins;
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        auto& p = pins[getField(c.data(), ConnRec::net)];
        p.emplace(getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin));
        p.emplace(getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin));
    }
    ASSERT_FALSE(pins.empty());
    int net = pins.begin()->first;
    for (const auto& [n, p] : pins)
        if (p.size() > pins[net].size())
            net = n;
    setLayerLengths(1, 5 * kMil);
    setTieWidths(8 * kMil);
    PourSpec s;
    s.net = net;
    s.corners = rect(h.minX - 100 * kMil, h.minY - 100 * kMil, h.maxX + 100 * kMil, h.maxY + 100 * kMil);
    const int32_t id = addPour(s);
    pcb::PourFillRec* f = fill(id);
    ASSERT_NE(f, nullptr) << (pcb::PourMessages().empty() ? "" : pcb::PourMessages().back());
    const std::string out = shapelyCheck(*f, net, 1, s.clearance, 8 * kMil, "flow");
    if (out != "skip") {
        EXPECT_EQ(out.rfind("ok", 0), 0u) << out;
    }
    EXPECT_EQ(pcb::PourDrc(), 0) << "the pour check finds the fill clean";
}

TEST_F(PourSmall, BadOutlinesAreReportedAndSkipped) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> corners;
        std::vector<int16_t> flags;
        const char* message;
    };
    const int32_t x = h.minX, y = h.minY;
    const Case cases[] = {
        {"bow tie",
         {{x, y}, {x + 6000, y + 6000}, {x + 6000, y}, {x, y + 6000}, {x, y}},
         {},
         "Self-intersecting"},
        {"two points", {{x, y}, {x + 6000, y}}, {}, "Vestigial"},
        {"zero radius arc",
         {{x, y}, {x, y}, {x + 6000, y}, {x + 6000, y + 6000}, {x, y + 6000}, {x, y}},
         {0, ObsCornerCounterClockwise, 0, 0, 0},
         "zero radius"},
        {"beyond the workspace",
         rect(-2000000000, -2000000000, 2000000000, 2000000000),
         {},
         "larger than the workspace"},
        {"three corners on a line",
         {{x, y}, {x + 3000, y + 3000}, {x + 6000, y + 6000}, {x, y}},
         {},
         "encloses no area"},
        {"four corners on a point", {{x, y}, {x, y}, {x, y}, {x, y}}, {0, 0, 0, 0}, "encloses no area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pcb::PourMessagesClear();
        PourSpec s;
        s.net = board.groundNet;
        s.corners = c.corners;
        s.cornerFlags = c.flags;
        const int32_t id = addPour(s, c.name);
        const auto stored = obstacle(id);
        auto before = stored;
        if (c.flags.size() > 1) {
            // The database drops repeated corners: the repeated ones come as the pour is handed over.
            setField(before.data(), ObsRec::cornerCount, int16_t(c.corners.size()));
            for (size_t k = 0; k < c.corners.size(); ++k) {
                uint8_t* corner = element(before.data(), ObsRec::corners, int32_t(k));
                setField(corner, ObsCorner::x, c.corners[k].first);
                setField(corner, ObsCorner::y, c.corners[k].second);
                setField(corner, ObsCorner::flags, k < c.flags.size() ? c.flags[k] : int16_t(0));
            }
        }
        int interrupted = 0;
        EXPECT_EQ(pcb::drawfillzone(before.data(), &interrupted), 1)
            << int(getField(before.data(), ObsRec::obsKind)) << " corners " << getField(before.data(), ObsRec::cornerCount)
            << " uid " << getField(before.data(), ObsRec::uid);
        ASSERT_FALSE(pcb::PourMessages().empty());
        EXPECT_NE(pcb::PourMessages().back().find(c.message), std::string::npos) << pcb::PourMessages().back();
        EXPECT_EQ(obstacle(id), stored) << "the obstacle is left as it was";
        const pcb::PourFillRec* f = pcb::PourCacheFind(getField(before.data(), ObsRec::uid));
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->flags & pcb::PourFillFailed);
        const size_t messages = pcb::PourMessages().size();
        EXPECT_EQ(pcb::drawfillzone(before.data(), &interrupted), 1);
        EXPECT_EQ(pcb::PourMessages().size(), messages) << "a repaint does not report it again";
        ObsDelete(id);
    }
}

TEST_F(PourSmall, FillFailuresLeaveTheObstacleAlone) {
    PourSpec s;
    s.net = board.groundNet;
    s.corners = rect(h.minX, h.minY, h.maxX, h.maxY);
    const int32_t id = addPour(s);
    const auto before = obstacle(id);
    pcb::pourLimits().edges = 50; // memory runs out
    int interrupted = 0;
    EXPECT_EQ(pcb::drawfillzone(before.data(), &interrupted), 1);
    pcb::pourLimits().edges = 0;
    ASSERT_FALSE(pcb::PourMessages().empty());
    EXPECT_NE(pcb::PourMessages().back().find("Out of Memory"), std::string::npos);
    EXPECT_EQ(getField(obstacle(id).data(), ObsRec::obsKind), ObsKindCopperPour) << "not turned into a free track";
    EXPECT_EQ(obstacle(id), before);

    // Zero width on a layer without a track width.
    auto zero = obstacle(id);
    setField(zero.data(), ObsRec::width, 0);
    uint8_t lev[LevRec::size];
    LevGet(1, lev);
    setField(lev, LevRec::length(6), 0);
    LevPut(1, lev);
    pcb::PourCacheClear();
    EXPECT_EQ(pcb::drawfillzone(zero.data(), &interrupted), 1);
    EXPECT_NE(pcb::PourMessages().back().find("Fill Width must be non-zero"), std::string::npos);
}

TEST_F(PourSmall, AnInterruptedFillLeavesNothingCached) {
    PourSpec s;
    s.net = board.groundNet;
    s.corners = rect(h.minX, h.minY, h.maxX, h.maxY);
    const int32_t id = addPour(s);
    const auto o = obstacle(id);
    pcb::interruptFlag = 1; // Escape was pressed
    int interrupted = 0;
    EXPECT_EQ(pcb::drawfillzone(o.data(), &interrupted), 1);
    EXPECT_EQ(interrupted, 1);
    EXPECT_EQ(pcb::PourCacheFind(getField(o.data(), ObsRec::uid)), nullptr);
    pcb::AskInterruptReset();
    EXPECT_EQ(pcb::drawfillzone(o.data(), &interrupted), 0) << "the next display fills it";
    EXPECT_EQ(interrupted, 0);
}

TEST_F(PourSmall, OutputCallBacksReceiveTheStrokes) {
    const pcb::PourFillRec* f = groundFill();
    ASSERT_NE(f, nullptr);
    struct Seen {
        std::vector<std::array<int32_t, 5>> segments;
        int arcs = 0;
    } seen;
    pcb::PourSetSegmentOutput(
        [](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w, void* c) {
            static_cast<Seen*>(c)->segments.push_back({x1, y1, x2, y2, w});
        },
        &seen);
    pcb::PourSetArcOutput([](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                             void* c) { ++static_cast<Seen*>(c)->arcs; },
                          &seen);
    pcb::PourOutputFill(*f);
    // The dump lists the same strokes; ties go from the pad centre to the tie end.
    std::istringstream dump(pcb::PourFillDump(*f));
    size_t lines = 0, arcs = 0, ties = 0;
    for (std::string kind, rest; dump >> kind && std::getline(dump, rest);) {
        if (kind == "A") {
            ++arcs;
            continue;
        }
        std::istringstream v(rest);
        std::array<int32_t, 5> a{};
        v >> a[0] >> a[1] >> a[2] >> a[3] >> a[4];
        ASSERT_LT(lines, seen.segments.size());
        EXPECT_EQ(seen.segments[lines], a);
        ++lines;
        ties += kind == "T";
    }
    EXPECT_EQ(lines, seen.segments.size());
    EXPECT_EQ(int(arcs), seen.arcs);
    EXPECT_GT(ties, 0u);
    // Fast screen pours: one unit wide, except while plotting.
    pcb::preferences().SKELETONPOUR = 1;
    seen = {};
    pcb::PourOutputFill(*f);
    auto widths = [&] {
        std::set<int32_t> w;
        for (const auto& segment : seen.segments)
            w.insert(segment[4]);
        return w;
    };
    EXPECT_EQ(widths(), std::set<int32_t>{1});
    pcb::PourPlotBegin();
    seen = {};
    pcb::PourOutputFill(*f);
    EXPECT_EQ(*widths().rbegin(), 10 * kMil);
    pcb::PourPlotEnd();
    pcb::preferences().SKELETONPOUR = 0;
    // A pour not stored yet (unique id 0) is filled and drawn on every call and never cached.
    auto unsaved = obstacle(groundPour);
    setField(unsaved.data(), ObsRec::uid, 0);
    seen = {};
    int interrupted = 0;
    EXPECT_EQ(pcb::drawfillzone(unsaved.data(), &interrupted), 0);
    EXPECT_FALSE(seen.segments.empty());
    EXPECT_EQ(pcb::PourCacheFind(0), nullptr);
    EXPECT_EQ(pcb::drawfillarea(unsaved.data(), &interrupted), 0) << "a pour is not a copper area: nothing drawn";
    pcb::PourSetSegmentOutput(nullptr);
    pcb::PourSetArcOutput(nullptr);
}

TEST_F(PourSmall, WithExtentsDefiningTheAreaTheCopperStaysInsideTheOutline) {
    for (bool option : {false, true}) {
        SCOPED_TRACE(option ? "extents define the area" : "the outline's stroke reaches beyond it");
        PourSpec s; // without a net, so that every piece of copper stays
        s.flags = option ? pcb::PourOptionExtentsDefine : 0;
        const int32_t x1 = h.minX + 3000, y1 = h.minY + 3000, x2 = h.maxX - 3000, y2 = h.maxY - 3000;
        s.corners = rect(x1, y1, x2, y2);
        const int32_t id = addPour(s, option ? "INSIDE" : "STROKED");
        const pcb::PourFillRec* f = fill(id);
        ASSERT_NE(f, nullptr);
        std::istringstream dump(pcb::PourFillDump(*f));
        int64_t reach = 0; // how far the copper reaches beyond the outline
        size_t strokes = 0;
        for (std::string kind, rest; dump >> kind && std::getline(dump, rest); ++strokes) {
            std::istringstream v(rest);
            std::vector<int64_t> a;
            for (int64_t x; v >> x;)
                a.push_back(x);
            const int64_t half = a.back() / 2;
            const size_t points = kind == "A" ? 6 : 4;
            for (size_t i = 0; i + 1 < points; i += 2) {
                if (kind == "A" && i == 2)
                    continue; // the centre
                reach = std::max({reach, x1 - (a[i] - half), a[i] + half - x2, y1 - (a[i + 1] - half), a[i + 1] + half - y2});
            }
        }
        EXPECT_GT(strokes, 10u);
        if (option) {
            EXPECT_LE(reach, 4);
        } else {
            EXPECT_NEAR(double(reach), 5 * kMil, 4);
        }
        ObsDelete(id); // two pours without a net on one place cut each other out
    }
}

// Whether a straight stroke of the fill covers the point.
bool copperAt(const pcb::PourFillRec& f, double x, double y) {
    std::istringstream dump(pcb::PourFillDump(f));
    for (std::string kind, rest; dump >> kind && std::getline(dump, rest);) {
        if (kind == "A")
            continue;
        std::istringstream v(rest);
        double x1, y1, x2, y2, w;
        v >> x1 >> y1 >> x2 >> y2 >> w;
        const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / l2, 0.0, 1.0) : 0.0;
        if (std::hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= w / 2)
            return true;
    }
    return false;
}

// A copper void is cut out of a pour of its Z order or below, and filled over by a pour above it.
TEST_F(PourSmall, AVoidBelowThePoursZOrderIsFilledOver) {
    PourSpec s;
    s.net = board.groundNet;
    s.zOrder = 1;
    s.corners = rect(h.minX, h.minY, h.maxX, h.maxY);
    const int32_t pour = addPour(s);
    const pcb::PourFillRec* f = fill(pour);
    ASSERT_NE(f, nullptr);
    // The void goes where the fill has copper: the middle of its first stroke.
    std::istringstream first(pcb::PourFillDump(*f));
    std::string kind;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    first >> kind >> x1 >> y1 >> x2 >> y2;
    const int32_t x = (x1 + x2) / 2, y = (y1 + y2) / 2, half = 4 * s.width;
    ASSERT_TRUE(copperAt(*f, x, y));
    for (const int16_t voidZ : {0, 1}) {
        SCOPED_TRACE("void of Z order " + std::to_string(voidZ));
        PourSpec v;
        v.kind = ObsKindCopperVoid;
        v.zOrder = voidZ;
        v.corners = rect(x - half, y - half, x + half, y + half);
        const int32_t id = addPour(v, "VOID");
        pcb::PourCacheClear();
        f = fill(pour);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(copperAt(*f, x, y), voidZ < s.zOrder);
        ObsDelete(id);
    }
}

TEST_F(PourSmall, SolidPitchOfAOneUnitWidthEnds) {
    PourSpec s;
    s.net = board.groundNet;
    s.width = 1;
    const int32_t x = h.minX + 1000, y = h.minY + 1000;
    s.corners = rect(x, y, x + 30, y + 30);
    const int32_t id = addPour(s);
    pcb::PourFillRec* f = fill(id);
    ASSERT_NE(f, nullptr);
    EXPECT_GE(f->pitch, 1);
}

TEST_F(PourSmall, CacheIsDroppedByEditsAndRefilledAfterALoad) {
    PourSpec s;
    s.net = board.groundNet;
    s.corners = rect(h.minX, h.minY, h.maxX, h.maxY);
    const int32_t id = addPour(s);
    pcb::PourFillRec* f = fill(id);
    ASSERT_NE(f, nullptr);
    const std::string first = relativeDump(*f);
    const int32_t uid = getField(obstacle(id).data(), ObsRec::uid);
    EXPECT_EQ(fill(id), f) << "a cached fill is drawn again without a refill";

    // An edit of another object near the pour drops it; one far away does not.
    EXPECT_EQ(pcb::PourDropTouching(1, h.maxX + 1000000, h.maxY + 1000000, h.maxX + 1000100, h.maxY + 1000100), 0);
    EXPECT_EQ(pcb::PourDropTouching(1, h.minX + 10, h.minY + 10, h.minX + 20, h.minY + 20), 1);
    EXPECT_EQ(pcb::PourCacheFind(uid), nullptr);

    // An edit of the pour itself.
    f = fill(id);
    auto changed = obstacle(id);
    EXPECT_EQ(pcb::PourDropIfChanged(changed.data()), 0) << "unchanged";
    setField(changed.data(), ObsRec::clearance, 20 * kMil);
    EXPECT_EQ(pcb::PourDropIfChanged(changed.data()), 1);
    EXPECT_EQ(pcb::PourCacheFind(uid), nullptr);

    // Saved and loaded: the fill is not in the file; the refill equals the fill before the save.
    f = fill(id);
    ASSERT_NE(f, nullptr);
    const auto file = dir.path() / "saved.qel";
    ASSERT_EQ(DbSave(file.string().c_str(), DbSaveDesign), 1);
    pcb::PourCacheClear();
    DeleteActiveDatabase();
    ASSERT_EQ(DbLoad(file.string().c_str(), DbLoadDesign), 1);
    pcb::PourCacheClear();
    EXPECT_EQ(pcb::PourCacheFind(uid), nullptr);
    const int32_t loaded = ObsFindUID(uid);
    ASSERT_GT(loaded, 0);
    f = fill(loaded);
    ASSERT_NE(f, nullptr);
    // The loaded design may sit elsewhere on the pour grid: equal strokes within its rounding.
    auto sorted = [](const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        std::sort(lines.begin(), lines.end());
        std::string out;
        for (const auto& l : lines)
            out += l + '\n';
        return out;
    };
    const std::string again = sorted(relativeDump(*f));
    const std::string before = sorted(first);
    std::istringstream a(before), b(again);
    std::string la, lb;
    size_t lines = 0;
    while (std::getline(a, la) && std::getline(b, lb)) {
        ++lines;
        std::istringstream fa(la), fb(lb);
        std::string ka, kb;
        fa >> ka;
        fb >> kb;
        ASSERT_EQ(ka, kb) << la << " / " << lb;
        for (int64_t va, vb; fa >> va && fb >> vb;)
            ASSERT_LE(std::llabs(va - vb), 4) << la << " / " << lb;
    }
    EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), std::count(again.begin(), again.end(), '\n'));
    EXPECT_GT(lines, 10u);
}

TEST_F(PourSmall, EditsInAnEditLevelDropTheFillsTheyReach) {
    const pcb::PourFillRec* f = groundFill();
    ASSERT_NE(f, nullptr);
    const int32_t uid = f->key;
    ASSERT_GT(h.connCount, 0);
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    // A connection moved far away from the board: it leaves the pour's area, which drops the fill.
    AltPush();
    ConnGet(1, c.data());
    for (int i = 0; i < getField(c.data(), ConnRec::cornerCount); ++i) {
        uint8_t* k = element(c.data(), ConnRec::corners, i);
        setField(k, ConnCorner::x, getField(k, ConnCorner::x) + 50000000);
    }
    AltPut(DbKind::Conn, 1, 0, c.data());
    EXPECT_EQ(pcb::PourDropForEdits(), 1);
    EXPECT_EQ(pcb::PourCacheFind(uid), nullptr);
    AltPop(0);
    // An edit level that touches nothing near the pour keeps it.
    ASSERT_NE(fill(groundPour), nullptr);
    AltPush();
    addFreeTrack(h.maxX + 40000000, h.maxX + 40001000, h.maxY + 40000000, 600);
    EXPECT_EQ(pcb::PourDropForEdits(), 0);
    EXPECT_NE(pcb::PourCacheFind(uid), nullptr);
    AltPop(0);
}

// The edit hook brings the subnets of each changed connection up to date: a gap closed in an
// edit level joins the connection's two pins and its corners as soon as the level is installed,
// as a full marking of the design afterwards confirms; without it the pins stayed apart until a
// pour cache clear ran the full marking.
TEST_F(PourFill, TheEditHookJoinsThePinsOfAConnectionWhoseGapWasRouted) {
    pcbgen::generateBoard({.components = 60, .seed = 6, .routedShare = 1.0, .gapShare = 0.5});
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    auto pins = [&](const std::vector<uint8_t>& r) {
        return std::pair(pcb::SubnetPinRoot(getField(r.data(), ConnRec::fromComp), getField(r.data(), ConnRec::fromPin)),
                         pcb::SubnetPinRoot(getField(r.data(), ConnRec::toComp), getField(r.data(), ConnRec::toPin)));
    };
    std::vector<int32_t> edited;
    for (int32_t id = 1; id <= h.connCount && edited.size() < 5; ++id) {
        ConnGet(id, c.data());
        const int n = getField(c.data(), ConnRec::cornerCount);
        int gap = -1;
        for (int i = 0; i + 1 < n; ++i)
            if (getField(element(c.data(), ConnRec::corners, i), ConnCorner::layer) == 0)
                gap = i;
        const auto [from, to] = pins(c);
        if (gap < 0 || getField(c.data(), ConnRec::fromComp) < 1 || getField(c.data(), ConnRec::toComp) < 1 ||
            from == to)
            continue;
        // The gap routed on the layer of the segment beside it.
        const int beside = gap > 0 ? gap - 1 : gap + 1;
        const int layer = beside + 1 < n ? getField(element(c.data(), ConnRec::corners, beside), ConnCorner::layer) : 1;
        setField(element(c.data(), ConnRec::corners, gap), ConnCorner::layer, uint8_t(layer == 0 ? 1 : layer));
        AltPush();
        AltPut(DbKind::Conn, id, 0, c.data());
        pcb::PourDropForEdits();
        AltPop(1);
        ConnGet(id, c.data());
        const auto [a, b] = pins(c);
        EXPECT_EQ(a, b) << "connection " << id << ": its pins are joined after the edit";
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(pcb::SubnetRoot(pcb::connCornerSubnet(id, i)), a) << "connection " << id << " corner " << i;
        edited.push_back(id);
    }
    ASSERT_FALSE(edited.empty()) << "no connection with a gap between unjoined pins";
    // A full marking of the design agrees on the edited connections.
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    for (const int32_t id : edited) {
        ConnGet(id, c.data());
        const auto [a, b] = pins(c);
        EXPECT_EQ(a, b) << "connection " << id << " after a full marking";
    }
}

// Route mode's undo asks through its hooks whether the undone edit made a fill stale: a board
// pour only when its record changed, and any fill the working set's objects reach.
TEST_F(PourSmall, RouteModeHooksDropTheFillsAnEditMadeStale) {
    struct HooksOff {
        ~HooksOff() { pcb::installPourRouteHooks(false); }
    } off;
    pcb::installPourRouteHooks();
    const pcb::RouteModeHooks& k = pcb::routeModeHooks();
    ASSERT_TRUE(k.pourObstaclesChanged && k.poursChanged);
    ASSERT_NE(groundFill(), nullptr);
    const int32_t uid = getField(obstacle(groundPour).data(), ObsRec::uid);
    auto pour = obstacle(groundPour);
    AltPush();
    AltPut(DbKind::Obs, groundPour, 0, pour.data());
    EXPECT_EQ(k.pourObstaclesChanged(), 0) << "the pour as stored";
    EXPECT_NE(pcb::PourCacheFind(uid), nullptr);
    setField(pour.data(), ObsRec::clearance, 20 * kMil);
    AltPut(DbKind::Obs, groundPour, 0, pour.data());
    EXPECT_EQ(k.pourObstaclesChanged(), 1);
    EXPECT_EQ(pcb::PourCacheFind(uid), nullptr);
    AltPop(0);

    ASSERT_NE(fill(groundPour), nullptr);
    AltPush();
    EXPECT_EQ(k.poursChanged(1), 0) << "an empty working set";
    // A connection moved away from the board: its old place lies under the pour.
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    ConnGet(1, c.data());
    for (int i = 0; i < getField(c.data(), ConnRec::cornerCount); ++i) {
        uint8_t* e = element(c.data(), ConnRec::corners, i);
        setField(e, ConnCorner::x, getField(e, ConnCorner::x) + 50000000);
    }
    AltPut(DbKind::Conn, 1, 0, c.data());
    EXPECT_EQ(k.poursChanged(1), 1);
    EXPECT_EQ(pcb::PourCacheFind(uid), nullptr);
    AltPop(0);

    pcb::installPourRouteHooks(false);
    EXPECT_FALSE(k.pourObstaclesChanged || k.poursChanged);
}

TEST_F(PourSmall, IslandsAndTiesFollowTheNet) {
    PourSpec s;
    s.corners = rect(h.minX, h.minY, h.maxX, h.maxY);
    const int32_t noNet = addPour(s, "NONET");
    pcb::PourFillRec* f = fill(noNet);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->islandsDropped, 0) << "a pour without a net keeps all its copper";
    EXPECT_FALSE(pcb::PourFillDump(*f).empty());
    EXPECT_EQ(f->ties, 0);
    ObsDelete(noNet);

    // A net that no pad reaches inside the pour: everything is an island.
    s.net = NetCreate();
    uint8_t n[NetRec::size];
    NetGet(s.net, n);
    setField(n, NetRec::name, int32_t(NameCreate("LONELY")));
    NetPut(s.net, n);
    const int32_t lonely = addPour(s, "LONELY");
    f = fill(lonely);
    ASSERT_NE(f, nullptr);
    EXPECT_GT(f->islandsDropped, 0);
    EXPECT_EQ(pcb::PourFillDump(*f), "");
}

TEST_F(PourSmall, PourCheckReportsCopperTooCloseAndKeepsKnownGoodMarkers) {
    const pcb::PourFillRec* f = groundFill();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(pcb::PourDrcCached(), 0) << "a fresh fill is clean";
    // A free track is drawn across the fill, and the fill is not dropped.
    crossFirstStroke(*f);
    EXPECT_EQ(pcb::PourDrcCached(), 1);
    const int made = pcb::PourDrcErrorCount();
    EXPECT_GT(made, 0);
    DbRec after;
    DbGet(&after);
    ASSERT_EQ(after.errorCount, made);
    uint8_t m[ErrorRec::size];
    DbErrorGet(1, m);
    EXPECT_EQ(getField(m, ErrorRec::errorType), 32);
    EXPECT_EQ(getField(m, ErrorRec::layer), 1);
    // The user marks one known good: the check does not make it again, and a refill keeps it.
    setField(m, ErrorRec::flags, uint8_t(ErrorFlagAuthorised));
    DbErrorPut(1, m);
    EXPECT_EQ(pcb::PourDrcCached(), 1);
    EXPECT_EQ(pcb::PourDrcErrorCount(), made - 1);
    EXPECT_EQ(pcb::PourDrc(), 0) << "the refilled pour keeps its clearance from the new track";
    DbGet(&after);
    ASSERT_EQ(after.errorCount, 1) << "only the known-good marker stays";
    DbErrorGet(1, m);
    EXPECT_TRUE(getField(m, ErrorRec::flags) & ErrorFlagAuthorised);
}

TEST_F(PourSmall, CopperAreaJoinsThePinsOfItsNetThatItTouches) {
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    // A net whose pins on the top layer are not all joined yet.
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> byNet;
    for (int32_t comp = 1; comp <= h.compCount; ++comp) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        for (int32_t pin = 1; pin <= SymPads(getField(c, CompRec::footprint)); ++pin) {
            uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
            CompPadLoc(comp, pin, 1, pad, loc);
            if (getField(loc, CompPadLocRec::shape) != 0 && pcb::SubnetPinNet(comp, pin) != 0)
                byNet[pcb::SubnetPinNet(comp, pin)].emplace_back(comp, pin);
        }
    }
    std::vector<std::pair<int32_t, int32_t>> pins;
    auto rootsOf = [](const std::vector<std::pair<int32_t, int32_t>>& list) {
        std::set<int32_t> r;
        for (const auto& [comp, pin] : list)
            r.insert(pcb::SubnetRoot(pcb::SubnetPinRoot(comp, pin)));
        return r;
    };
    int32_t net = 0;
    for (const auto& [n, list] : byNet)
        if (rootsOf(list).size() > 1) {
            net = n;
            pins = list;
            break;
        }
    ASSERT_NE(net, 0) << "the board has a net in separate pieces";
    auto roots = [&] { return rootsOf(pins); };
    PourSpec s;
    s.kind = ObsKindCopper;
    s.net = net;
    s.corners = rect(h.minX, h.minY, h.maxX, h.maxY);
    const int32_t id = addPour(s, "AREA");
    int interrupted = 0;
    ASSERT_EQ(pcb::drawfillarea(obstacle(id).data(), &interrupted), 0);
    EXPECT_EQ(roots().size(), 1u) << "the area's copper joins every pin of its net that it touches";
    EXPECT_EQ(pcb::drawfillzone(obstacle(id).data(), &interrupted), 0) << "a copper area is not a pour";
}

TEST_F(PourSmall, RegressionDumpsListEveryCachedFill) {
    const pcb::PourFillRec* f = groundFill();
    ASSERT_NE(f, nullptr);
    const auto out = dir.path() / "dumps";
    std::filesystem::create_directories(out);
    ASSERT_EQ(pcb::PourDumpAll(out), 0);
    EXPECT_EQ(tsn::test::readFile(out / "allpours.txt"), "pour1.txt uid(" + std::to_string(f->key) + ")\n");
    // One line per stroke, in pour units, as "(x1,y1) - (x2,y2) w(w)" (an arc with its centre
    // between its ends): the same strokes, line by line, as the fill holds them.
    const std::string listing = tsn::test::readFile(out / "pour1.txt");
    std::istringstream lines(listing), strokes(pcb::PourFillDump(*f));
    const std::regex segment(R"(\((-?\d{2,}),(-?\d{2,})\) - \((-?\d{2,}),(-?\d{2,})\) w\((\d+)\))");
    const std::regex arc(R"(\(-?\d{2,},-?\d{2,}\) - \(-?\d{2,},-?\d{2,}\) - \(-?\d{2,},-?\d{2,}\) w\(\d+\))");
    std::string line, stroke;
    int count = 0;
    pcb::PourUnitsInit(f->key);
    while (std::getline(strokes, stroke)) {
        ASSERT_TRUE(std::getline(lines, line)) << "a line for each stroke";
        ++count;
        std::smatch m;
        if (stroke[0] == 'A') {
            EXPECT_TRUE(std::regex_match(line, arc)) << line;
            continue;
        }
        ASSERT_TRUE(std::regex_match(line, m, segment)) << line;
        std::istringstream in(stroke.substr(2));
        int32_t x1 = 0, y1 = 0;
        in >> x1 >> y1;
        if (stroke[0] == 'L') {
            EXPECT_EQ(pcb::PourFromGridX(std::stoi(m[1])), x1) << line << " / " << stroke;
            EXPECT_EQ(pcb::PourFromGridY(std::stoi(m[2])), y1) << line << " / " << stroke;
        }
    }
    EXPECT_GT(count, 0);
    EXPECT_FALSE(std::getline(lines, line)) << "no line more than strokes: " << line;
    // The batch check of a clean design writes no report line.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(out);
    EXPECT_EQ(pcb::PourDrcBatch("clean.qel"), 0);
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(std::filesystem::exists(out / "pourdiff.out"));
}

// Switch v beside a marker script runs the pours' regression work through the engine: the listing
// of every fill, the pour check (a clean board writes no report line) and the refills around a
// full reconnection.
TEST_F(PourSmall, SwitchVRunsThePourListingCheckAndRefillsThroughTheEngine) {
    groundFill();
    const auto folder = dir.path() / "run";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "board.qel").string();
    ASSERT_EQ(DbSave(path.c_str(), DbSaveDesign), 1);
    pcb::installPourRunServices(true);
    const auto cwd = std::filesystem::current_path();
    Flags['v' - 'a'] = 1;
    StratFilename[0] = 0;
    const auto run = [&](const char* script) {
        for (const char* s : {"poursort.bat", "pourdrc.bat", "domincon.bat"})
            std::filesystem::remove(folder / s);
        tsn::test::writeFile(folder / script, "rem\n");
        std::strcpy(LoadFilename, path.c_str());
        pcb::FileStartupLoad();
        std::filesystem::current_path(cwd);
    };
    run("poursort.bat");
    const std::string index = tsn::test::readFile(folder / "allpours.txt");
    EXPECT_EQ(index.rfind("pour1.txt uid(", 0), 0u) << index;
    EXPECT_FALSE(tsn::test::readFile(folder / "pour1.txt").empty());
    run("pourdrc.bat");
    EXPECT_FALSE(std::filesystem::exists(folder / "pourdiff.out")) << "the refilled pour is clean";
    EXPECT_TRUE(pcb::PourMessages().empty()) << pcb::PourMessages().front();
    pcb::PourCacheClear();
    run("domincon.bat");
    EXPECT_TRUE(std::filesystem::exists(folder / "after.txt"));
    EXPECT_FALSE(pcb::PourCacheList().empty()) << "the run refilled the pours";
    Flags['v' - 'a'] = 0;
    pcb::installPourRunServices(false);
}

// The connectivity code fills stale pours before it joins connections through them, only when
// connections through pours are on, and only once until the fills are dropped.
TEST_F(PourSmall, ConnectionsThroughPoursFillThePoursOnlyWhenNeeded) {
    groundFill();
    pcb::installPourRunServices(true);
    const bool through = pcb::preferences().CONNECT_THRU_POURS;
    for (const bool on : {false, true}) {
        pcb::preferences().CONNECT_THRU_POURS = on;
        pcb::PourCacheClear();
        pcb::SubnetConsolidate();
        EXPECT_EQ(pcb::PourCacheList().empty(), !on) << "connections through pours " << on;
    }
    const auto fills = pcb::PourCacheList();
    pcb::SubnetConsolidate();
    EXPECT_EQ(pcb::PourCacheList(), fills) << "filled once";
    pcb::preferences().CONNECT_THRU_POURS = through;
    pcb::installPourRunServices(false);
}

TEST_F(PourSmall, PourCheckGoesOnAfterAGroupTooSmallToCheck) {
    PourSpec tiny;
    tiny.net = board.groundNet;
    tiny.clearance = 1; // below the check's resolution
    tiny.corners = rect(h.minX, h.minY, (h.minX + h.maxX) / 2, h.maxY);
    addPour(tiny, "TINY");
    PourSpec other;
    other.net = 2;
    other.corners = rect((h.minX + h.maxX) / 2, h.minY, h.maxX, h.maxY);
    const int32_t second = addPour(other, "OTHER");
    pcb::PourRefillAll();
    // A free track drawn into the second pour after it was filled.
    const pcb::PourFillRec* f = pcb::PourCacheFind(getField(obstacle(second).data(), ObsRec::uid));
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(pcb::PourFillDump(*f).empty());
    crossFirstStroke(*f);
    pcb::PourMessagesClear();
    EXPECT_EQ(pcb::PourDrcCached(), 1) << "the group after the one too small is checked";
    bool told = false;
    for (const auto& text : pcb::PourMessages())
        told |= text.find("too small to permit a full DRC") != std::string::npos;
    EXPECT_TRUE(told);
}

} // namespace

// A cross-hatched pour whose zone edges lie on the hatch grid: the outline's stroke covers each
// edge once, with no hatch line doubled on it (shapely measures the strokes along each edge).
TEST_F(PourFill, FillLinesOnTheZoneOutlineAreRemovedAndTheEdgeKept) {
    if (!tsn::test::havePythonModules({"shapely"}))
        GTEST_SKIP() << "shapely missing";
    struct Case {
        const char* name;
        uint8_t angle;
        std::vector<std::pair<int32_t, int32_t>> corners;
    };
    const int32_t x0 = 10000 * kMil, y0 = 10000 * kMil, s = 1000 * kMil, m = s / 2;
    const Case cases[] = {
        {"square", 0, rect(x0, y0, x0 + s, y0 + s)},
        {"diamond", 45, {{x0, y0 + m}, {x0 + m, y0 + s}, {x0 + s, y0 + m}, {x0 + m, y0}, {x0, y0 + m}}},
        // an L whose bottom is two collinear edges: the line under both goes
        {"notched", 0, {{x0, y0}, {x0, y0 + s}, {x0 + m, y0 + s}, {x0 + m, y0 + m}, {x0 + s, y0 + m}, {x0 + s, y0}, {x0 + m, y0}, {x0, y0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PourSpec p;
        p.style = pcb::PourStyleCross;
        p.angle = c.angle;
        p.width = 10 * kMil;
        p.spacing = 50 * kMil;
        p.corners = c.corners;
        const int32_t id = addPour(p, c.name);
        const pcb::PourFillRec* f = fill(id);
        ASSERT_NE(f, nullptr) << (pcb::PourMessages().empty() ? "" : pcb::PourMessages().back());
        const auto input = dir.path() / (std::string("overlap-") + c.name + ".txt");
        tsn::test::writeFile(input, fillRecords(*f));
        const auto r = tsn::test::runTool({tsn::test::pythonProgram(),
                                           (tsn::test::sourceDir() / "pour_overlap_check.py").string(), input.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        ObsDelete(id);
        pcb::PourCacheClear();
    }
}

// A pour reaching far beyond the workspace cannot be filled itself, but a pour beside it is cut
// by its side with the clearance, and the band's round caps about corners at the end of the unit
// range stay in range (they overflowed there). A free track, a text and a component out there are
// isolated or passed over the same way.
TEST_F(PourSmall, APourBeyondTheWorkspaceCutsItsNeighbourAtItsSide) {
    constexpr int32_t far = 1'500'000'000;
    const int32_t mid = h.minX + (h.maxX - h.minX) / 2, midY = h.minY + (h.maxY - h.minY) / 2;
    PourSpec big;
    big.net = board.groundNet;
    big.corners = rect(-far, -far, mid, far);
    const int32_t bigPour = addPour(big, "BEYOND");
    addFreeTrack(-far, h.minX + 100 * kMil, midY, 8 * kMil);
    uint8_t t[TextRec::size];
    const int32_t text = UnionCreate(DbKind::Text);
    DbDefault(DbKind::Text, t, text);
    setField(t, TextRec::layer, uint8_t(1));
    setField(t, TextRec::x, far);
    setField(t, TextRec::y, -far);
    std::snprintf(reinterpret_cast<char*>(bytesAt(t, TextRec::text)), TextRec::text.size, "FAR");
    UnionPut(DbKind::Text, text, t);
    uint8_t c[CompRec::size];
    CompGet(1, c);
    setField(c, CompRec::name, int32_t(NameCreate("FAR")));
    setField(c, CompRec::uid, 0);
    setField(c, CompRec::x, 1'000'000'000);
    setField(c, CompRec::y, -1'000'000'000);
    CompPut(CompCreate(), c);

    EXPECT_EQ(fill(bigPour), nullptr);
    ASSERT_FALSE(pcb::PourMessages().empty());
    EXPECT_NE(pcb::PourMessages().back().find("larger than the workspace"), std::string::npos)
        << pcb::PourMessages().back();

    // A pour of no net over the board keeps every island.
    PourSpec s;
    s.corners = rect(h.minX, h.minY, h.maxX, h.maxY);
    const pcb::PourFillRec* f = fill(addPour(s));
    ASSERT_NE(f, nullptr) << (pcb::PourMessages().empty() ? "" : pcb::PourMessages().back());
    std::istringstream dump(pcb::PourFillDump(*f));
    size_t strokes = 0;
    double left = 1e18;
    for (std::string kind, rest; dump >> kind && std::getline(dump, rest); ++strokes) {
        std::istringstream v(rest);
        double x1, y1, x2, y2, r, w = 0;
        v >> x1 >> y1 >> x2 >> y2;
        if (kind == "A")
            v >> x2 >> y2 >> r; // after the centre, the second end and the radius
        v >> w;
        left = std::min({left, x1 - w / 2, x2 - w / 2});
    }
    EXPECT_GT(strokes, 10u);
    // The copper keeps the pour clearance from the other pour's side, half its stroke beyond it.
    EXPECT_GE(left, mid + big.width / 2 + s.clearance - 2);
    EXPECT_LE(left, mid + big.width / 2 + s.clearance + s.width);
    EXPECT_EQ(pcb::PourDrc(), 0) << "the pour check finds the fill clean";
}
