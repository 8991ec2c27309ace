// What the fill tests share: pours and free tracks added to a design, the board's copper as the
// shapely check reads it (pour_fill_check.py), the fill dumps, and the fixtures (a fresh design
// per test; a small generated board with the layer's spacing and tie widths set).
#pragma once

#include "board_generator.h"
#include "engine_fixture.h"

#include "pcb/connectivity.h"
#include "pcb/messages.h"
#include "pcb/pour_check.h"
#include "pcb/pour_fill.h"
#include "pcb/pour_route_hooks.h"
#include "pcb/preferences.h"
#include "pcb/route/route_hooks.h"
#include "pcb/subnets.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace pourtest {

using namespace boarddb;

// Lengths in these tests are written as multiples of this, so 12 * kMil is 720 database units.
constexpr int32_t kMil = 60;

// The input of addPour. The defaults describe a solid copper pour of no net on layer 1, with a
// width of 600 and a clearance of 720 units; a test sets just what it cares about, but must supply
// the corners itself, since an empty list gives a record with a corner count of 0.
struct PourSpec {
    int layer = 1;
    // Zero stands for no net; addPour stores it as ObsRec::noNet.
    int32_t net = 0;
    int32_t width = 10 * kMil, spacing = 0, clearance = 12 * kMil;
    uint8_t style = PourStyleSolidValue();
    uint8_t angle = 0;
    int16_t flags = 0;
    int16_t zOrder = 0;
    uint8_t kind = ObsKindCopperPour;
    // Written to the record exactly as given. addPour doesn't close the outline, so the first
    // corner has to be repeated at the end, as rect does.
    std::vector<std::pair<int32_t, int32_t>> corners;
    // Runs parallel to corners and may be shorter: with five corners and two flags, corners 2 to 4
    // keep the flags the buffer had after DbDefault.
    std::vector<int16_t> cornerFlags;
    static constexpr uint8_t PourStyleSolidValue() { return 4; }
};

// Gives a closed outline of five points, going up the x1 side first: rect(0, 0, 100, 50) is (0,0),
// (0,50), (100,50), (100,0), (0,0).
inline std::vector<std::pair<int32_t, int32_t>> rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
}

// Builds the complete record in a local buffer and stores it with one UnionPut at the end. The
// returned id is what PourFill::fill takes.
inline int32_t addPour(const PourSpec& s, const char* name = "POUR") {
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    const int32_t id = UnionCreate(DbKind::Obs);
    // The defaults go in before the fields below are set; filling them in later would overwrite
    // those values.
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::name, int32_t(NameCreate(name)));
    setField(o.data(), ObsRec::obsKind, s.kind);
    setField(o.data(), ObsRec::layer, uint8_t(s.layer));
    setField(o.data(), ObsRec::net, int16_t(s.net == 0 ? ObsRec::noNet : s.net));
    setField(o.data(), ObsRec::width, s.width);
    setField(o.data(), ObsRec::hatchSpacing, s.spacing);
    setField(o.data(), ObsRec::clearance, s.clearance);
    setField(o.data(), ObsRec::fillStyle, s.style);
    setField(o.data(), ObsRec::setting35, s.angle);
    setField(o.data(), ObsRec::flags, s.flags);
    setField(o.data(), ObsRec::setting44, s.zOrder);
    setField(o.data(), ObsRec::cornerCount, int16_t(s.corners.size()));
    for (size_t k = 0; k < s.corners.size(); ++k) {
        uint8_t* c = element(o.data(), ObsRec::corners, int32_t(k));
        setField(c, ObsCorner::x, s.corners[k].first);
        setField(c, ObsCorner::y, s.corners[k].second);
        if (k < s.cornerFlags.size())
            setField(c, ObsCorner::flags, s.cornerFlags[k]);
    }
    UnionPut(DbKind::Obs, id, o.data());
    return id;
}

// A free track (an obstacle of no net) on layer 1 through the points.
inline void addFreeTrack(const std::vector<std::pair<int32_t, int32_t>>& points, int32_t width) {
    // The points are an open path: n points make n - 1 segments, and nothing joins the last one to
    // the first.
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    const int32_t id = UnionCreate(DbKind::Obs);
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, ObsKindFreeTrace);
    setField(o.data(), ObsRec::layer, uint8_t(1));
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    setField(o.data(), ObsRec::width, width);
    setField(o.data(), ObsRec::cornerCount, int16_t(points.size()));
    for (size_t k = 0; k < points.size(); ++k) {
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::x, points[k].first);
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::y, points[k].second);
    }
    UnionPut(DbKind::Obs, id, o.data());
}

// A free track on layer 1 from (x1, y) to (x2, y).
inline void addFreeTrack(int32_t x1, int32_t x2, int32_t y, int32_t width) {
    addFreeTrack({{x1, y}, {x2, y}}, width);
}

// A short free track across the middle of the fill's first stroke.
inline void crossFirstStroke(const pcb::PourFillRec& f) {
    // The first line of the dump starts with a kind and two end points, and the rest of it isn't
    // needed here. An empty dump leaves all four coordinates at 0, which puts the track around the
    // origin.
    std::istringstream in(pcb::PourFillDump(f));
    std::string kind;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    in >> kind >> x1 >> y1 >> x2 >> y2;
    // The track is horizontal, 6000 units long and centred on the stroke's middle: a stroke from
    // (6000, 0) to (6000, 1200) gets a track from (3000, 600) to (9000, 600).
    const int32_t x = (x1 + x2) / 2, y = (y1 + y2) / 2;
    addFreeTrack(x - 3000, x + 3000, y, 8 * kMil);
}

// Returns the record in a buffer of its own, so changes made to it reach the database only if the
// caller puts it back.
inline std::vector<uint8_t> obstacle(int32_t id) {
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    AltGet(DbKind::Obs, id, o.data());
    return o;
}

inline void setLayerLengths(int layer, int32_t value) {
    uint8_t lev[LevRec::size];
    // The record is read first so that its other fields go back unchanged when every length is
    // overwritten.
    LevGet(layer, lev);
    for (int i = 0; i < LevRec::lengthCount; ++i)
        setField(lev, LevRec::length(i), value);
    LevPut(layer, lev);
}

// Writes one width to entries 2 and 5 of the header's defaultDims. A DbRec read before this call
// still holds the old widths.
inline void setTieWidths(int32_t w) {
    DbRec h;
    DbGet(&h);
    h.defaultDims[2] = w;
    h.defaultDims[5] = w;
    DbPut(&h);
}

// The board's copper on the layer, as the shapely check reads it, from the records alone.
inline std::string describeBoard(int layer, int32_t clearance) {
    // Each line of the output is a shape word, its net (BLOCK has none), its geometry in database
    // units and, last, the clearance. Connections must be walked before components, because they
    // supply the pad nets, and components before obstacles and texts, because they supply the
    // placements of each footprint.
    std::ostringstream out;
    DbRec h;
    DbGet(&h);
    // Maps (component, pin) to a net, filled from both ends of every connection. A pad that no
    // connection reaches isn't found here and is written with net 0.
    std::map<std::pair<int, int>, int> nets;
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    // Vias already met, by position and padstack, so that one shared by several corners or
    // connections is written once, with the net of the first connection that has it.
    std::set<std::tuple<int32_t, int32_t, int>> vias;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        const int net = getField(c.data(), ConnRec::net);
        nets[{getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin)}] = net;
        nets[{getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin)}] = net;
        const int n = getField(c.data(), ConnRec::cornerCount);
        for (int i = 0; i < n; ++i) {
            const uint8_t* a = element(c.data(), ConnRec::corners, i);
            const int32_t x = getField(a, ConnCorner::x), y = getField(a, ConnCorner::y);
            if (const int via = getField(a, ConnCorner::via);
                via && vias.emplace(x, y, via).second && ThruIsDefined(via, layer)) {
                // A via becomes a round pad given by its box: radius 1500 at (6000, 9000) gives
                // 4500 7500 7500 10500, and the 1 after it marks it round.
                const int32_t r = ThruGetRadius(via, layer, 0, nullptr);
                out << "PAD " << net << ' ' << x - r << ' ' << y - r << ' ' << x + r << ' ' << y + r << " 1 "
                    << clearance << '\n';
            }
            // A corner with this flag is the centre of an arc, not a point the track passes
            // through.
            const auto arcCentre = [&](int k) {
                return (getField(element(c.data(), ConnRec::corners, k), ConnCorner::flags) &
                        ConnCornerArcCentre) != 0;
            };
            // Layer and width come from the corner a piece starts at. For corners P, C, Q with C a
            // centre, i = 0 writes the arc, i = 1 writes nothing because a centre starts no piece,
            // and i = 2 carries on from Q.
            if (i + 2 < n && arcCentre(i + 1) && getField(a, ConnCorner::layer) == layer) {
                // An arc from corner i about corner i + 1 to corner i + 2, the short way round.
                const uint8_t* m = element(c.data(), ConnRec::corners, i + 1);
                const uint8_t* b = element(c.data(), ConnRec::corners, i + 2);
                out << "ARC " << net << ' ' << x << ' ' << y << ' ' << getField(m, ConnCorner::x) << ' '
                    << getField(m, ConnCorner::y) << ' ' << getField(b, ConnCorner::x) << ' '
                    << getField(b, ConnCorner::y) << ' ' << getField(a, ConnCorner::width) << ' ' << clearance
                    << '\n';
            } else if (i + 1 < n && !arcCentre(i) && getField(a, ConnCorner::layer) == layer) {
                const uint8_t* b = element(c.data(), ConnRec::corners, i + 1);
                out << "TRACK " << net << ' ' << x << ' ' << y << ' ' << getField(b, ConnCorner::x) << ' '
                    << getField(b, ConnCorner::y) << ' ' << getField(a, ConnCorner::width) << ' ' << clearance
                    << '\n';
            }
        }
    }
    // Lists the components placed with each footprint. The obstacle and text loops below use it to
    // repeat a footprint's shapes once per component.
    std::map<int, std::vector<int>> users;
    for (int32_t id = 1; id <= h.compCount; ++id) {
        uint8_t comp[CompRec::size];
        CompGet(id, comp);
        const int fp = getField(comp, CompRec::footprint);
        users[fp].push_back(id);
        for (int pin = 1; pin <= SymPads(fp); ++pin) {
            uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
            CompPadLoc(id, pin, layer, pad, loc);
            // Shape 0 means there is no pad to write for this layer. Round pads are marked 1; any
            // other shape is described by its box alone.
            const int shape = getField(loc, CompPadLocRec::shape);
            if (shape == 0)
                continue;
            const DbBox b = getBox(loc, CompPadLocRec::box);
            const auto it = nets.find({id, pin});
            out << "PAD " << (it == nets.end() ? 0 : it->second) << ' ' << b.left << ' ' << b.bottom << ' '
                << b.right << ' ' << b.top << ' ' << (shape == ThruShapeRound ? 1 : 0) << ' ' << clearance
                << '\n';
        }
    }
    // The first buffer holds the obstacle as stored, the second the same obstacle as placed for
    // one component.
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize}), placed(size_t{ObsRec::bufferSize});
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, o.data());
        const int kind = getField(o.data(), ObsRec::obsKind), l = getField(o.data(), ObsRec::layer);
        // Only free tracks and details count, on this layer or on layer 0, which is taken as every
        // layer. Pours are left out by their kind, and obstacles with a positive net are skipped,
        // as the lines below are written with net 0.
        if (!(kind == ObsKindFreeTrace || kind == ObsKindDetail) || (l != 0 && l != layer) ||
            getField(o.data(), ObsRec::net) > 0)
            continue;
        // The owner's sign selects the placements: 0 is the board itself, visited once as
        // component 0; -7 is component 7 alone; 7 is footprint 7, visited once for each component
        // that uses it and not at all if none does.
        const int owner = getField(o.data(), ObsRec::owner);
        for (int comp : owner == 0  ? std::vector<int>{0}
                        : owner < 0 ? std::vector<int>{-owner}
                                    : users[owner]) {
            ObsGetAbs(id, comp, placed.data());
            const int n = getField(placed.data(), ObsRec::cornerCount);
            // Stops one short of the last corner, as each segment needs two; a closed shape is
            // complete only if its first corner is repeated.
            for (int i = 0; i + 1 < n; ++i) {
                const uint8_t* a = element(placed.data(), ObsRec::corners, i);
                const uint8_t* b = element(placed.data(), ObsRec::corners, i + 1);
                out << "TRACK 0 " << getField(a, ObsCorner::x) << ' ' << getField(a, ObsCorner::y) << ' '
                    << getField(b, ObsCorner::x) << ' ' << getField(b, ObsCorner::y) << ' '
                    << getField(placed.data(), ObsRec::width) << ' ' << clearance << '\n';
            }
        }
    }
    for (int32_t id = 1; id <= h.textCount; ++id) {
        uint8_t t[TextRec::size];
        TextGet(id, t);
        // The layer must match exactly here; unlike an obstacle, a text on layer 0 isn't taken for
        // every layer.
        if (getField(t, TextRec::layer) != layer)
            continue;
        const int owner = getField(t, TextRec::owner);
        for (int comp : owner == 0  ? std::vector<int>{0}
                        : owner < 0 ? std::vector<int>{-owner}
                                    : users[owner]) {
            uint8_t p[TextRec::size];
            TextGetAbs(id, comp, p);
            const DbBox e = getBox(p, TextRec::extents);
            // The box grows by half the stroke width on each side: extents of 1000 to 5000 with a
            // stroke of 300 are written as 850 to 5150.
            const int32_t half = getField(p, TextRec::strokeWidth) / 2;
            out << "BLOCK " << e.left - half << ' ' << e.bottom - half << ' ' << e.right + half << ' '
                << e.top + half << ' ' << clearance << '\n';
        }
    }
    return out.str();
}

// The dump with coordinates taken from the pour's first corner, so that a design moved by a save
// and load compares equal.
inline std::string relativeDump(const pcb::PourFillRec& fill) {
    // The pour needs at least one corner, since the first is the origin for the whole dump.
    const uint8_t* c0 = element(fill.obstacle.data(), ObsRec::corners, 0);
    // Held in 64 bits so that the subtraction below can't overflow when the coordinates lie far
    // apart.
    const int64_t x0 = getField(c0, ObsCorner::x), y0 = getField(c0, ObsCorner::y);
    std::istringstream in(pcb::PourFillDump(fill));
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string kind;
        f >> kind;
        std::vector<int64_t> v;
        for (int64_t x; f >> x;)
            v.push_back(x);
        // An A line starts with three points, other lines with two; the values after them aren't
        // positions and stay as they are. With the first corner at (1000, 2000), a leading 1500
        // 2500 becomes 500 500, while a seventh value on an A line is copied unchanged.
        const size_t points = kind == "A" ? 6 : 4;
        out << kind;
        for (size_t i = 0; i < v.size(); ++i)
            out << ' ' << (i < points ? v[i] - (i % 2 ? y0 : x0) : v[i]);
        out << '\n';
    }
    return out.str();
}

// Writes the pour's width, its outline on one ZONE line and then the strokes. shapelyCheck puts
// this between the PARAM line and the board's copper.
inline std::string fillRecords(const pcb::PourFillRec& fill) {
    std::ostringstream out;
    out << "FILLW " << getField(fill.obstacle.data(), ObsRec::width) << '\n';
    out << "ZONE";
    const int n = getField(fill.obstacle.data(), ObsRec::cornerCount);
    for (int i = 0; i < n; ++i)
        out << ' ' << getField(element(fill.obstacle.data(), ObsRec::corners, i), ObsCorner::x) << ' '
            << getField(element(fill.obstacle.data(), ObsRec::corners, i), ObsCorner::y);
    out << '\n' << pcb::PourFillDump(fill);
    return out.str();
}

class PourFill : public pcbtest::EngineFixture {
protected:
    // The messages and the fill cache live outside the fixture object, so they are emptied here to
    // keep one test's fills from showing up in the next.
    void SetUp() override {
        EngineFixture::SetUp();
        setBatch(true);
        pcb::PourMessagesClear();
        pcb::PourCacheClear();
    }
    // Undoes SetUp in reverse: the cache is emptied before the base fixture takes the design down.
    void TearDown() override {
        pcb::PourCacheClear();
        EngineFixture::TearDown();
    }
    // Fills the pour and returns its record (nullptr after a failure).
    pcb::PourFillRec* fill(int32_t id) {
        // Read anew on each call, so a pour edited since it was added is filled as it now stands.
        const auto o = obstacle(id);
        int interrupted = 0;
        if (pcb::drawfillzone(o.data(), &interrupted) != 0)
            return nullptr;
        // The cache is searched by the record's uid, not by the database id passed in.
        return pcb::PourCacheFind(getField(o.data(), ObsRec::uid));
    }
    // Runs the shapely check; returns its output.
    // `inside`: the outline's extents define the fill (the copper stays inside the outline).
    std::string shapelyCheck(const pcb::PourFillRec& f, int32_t net, int layer, int32_t clearance,
                             int32_t tieWidth, const std::string& name, bool inside = false) {
        // Without shapely nothing is written or run and no expectation fails; the caller has to
        // recognise the "skip" result.
        if (!tsn::test::havePythonModules({"shapely"}))
            return "skip";
        const auto input = dir.path() / (name + ".txt");
        std::ostringstream text;
        // Net 3 with a tie width of 480 and inside set gives "PARAM 3 6 480 4 1"; the last number
        // is left off when inside is false.
        text << "PARAM " << net << " 6 " << tieWidth << " 4" << (inside ? " 1" : "") << "\n"
             << fillRecords(f) << describeBoard(layer, clearance);
        tsn::test::writeFile(input, text.str());
        // A second copy goes to the artefact directory under the test's name, so two checks given
        // the same name overwrite each other's copy.
        tsn::test::writeFile(tsn::test::artefactDir() / ("pour-" + name + ".txt"), text.str());
        const auto r =
            tsn::test::runTool({tsn::test::pythonProgram(),
                                (tsn::test::sourceDir() / "pour_fill_check.py").string(), input.string()});
        // EXPECT rather than ASSERT, which can't be used in a function that returns a value; the
        // caller still gets the output after a failure.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }
};

// A small board: a pad of the pour's net and one of another net, a track of the other net.
class PourSmall : public PourFill {
protected:
    // The board has to exist before its layer and header are changed.
    void SetUp() override {
        PourFill::SetUp();
        pcbgen::BoardShape shape;
        shape.components = 4;
        shape.seed = 11;
        board = pcbgen::generateBoard(shape);
        setLayerLengths(1, 5 * kMil);
        setTieWidths(8 * kMil);
        // Read last, so that it holds the extents of the generated board and the new tie widths.
        // It is a snapshot: records a test adds later don't change its counts.
        DbGet(&h);
    }
    // A ground pour over the whole board, filled.
    const pcb::PourFillRec* groundFill() {
        // The remaining fields keep the PourSpec defaults, so this is a solid pour on layer 1, the
        // layer whose lengths SetUp set.
        PourSpec s;
        s.net = board.groundNet;
        s.corners = rect(h.minX, h.minY, h.maxX, h.maxY);
        groundPour = addPour(s);
        // groundPour is already set at this point, so the pour's id is available even when the
        // fill fails and nullptr comes back.
        return fill(groundPour);
    }
    pcbgen::Board board;
    DbRec h{};
    // Stays 0 until groundFill has run.
    int32_t groundPour = 0;
};

} // namespace pourtest
