// The figures of the reports against the same figures taken from BoardDb's records by the test
// itself (and, for routed lengths, by shapely): drill holes per size, pick-and-place parts and
// positions, net lengths, unrouted connections and unused pins, on the flow board and on the
// small board.
#include "board_generator.h"
#include "report_fixture.h"
#include "small_board.h"

#include "pcb/reports/net_measures.h"
#include "pcb/statistics.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace {

using namespace boarddb;
namespace fs = std::filesystem;

// Works out the reports' figures a second time from the raw database records and compares them
// with the numbers parsed back from the report files. The check methods read files that
// runAllReports has written, so that call must come first, as checkAll does it. Records are byte
// buffers read through field descriptors, with ids counted from 1, and the helpers at the top turn
// them into pads, corners and names. Routed lengths go through a text file to a Python script,
// whose answer is the expected side. The tests differ in the board they build or load before these
// checks.
class ReportFigures : public reporttest::ReportFixture {
protected:
    void checkAll() {
        runAllReports();
        checkDrills();
        checkPickAndPlace();
        checkNetLengths();
        checkUnrouted();
        checkUnusedPins();
    }

    // Read anew on each call, so the counts, datum and scale are those of the board active at that
    // moment, including after a reload.
    DbRec header() const {
        DbRec h;
        DbGet(&h);
        return h;
    }
    // Id 0 stands for no name. A null from NameStr also becomes an empty string, since a
    // std::string cannot be built from a null pointer.
    static std::string str(int32_t id) {
        const char* s = id ? NameStr(NameId(id)) : nullptr;
        return s ? s : "";
    }
    // With 60 base units to the mil, inchesPerBase is 1/60000 and 600 base units give 600 / 60000
    // * 1000 = 10 mils.
    double mils(double base) const { return base * header().inchesPerBase * 1000; }
    std::vector<std::string> lines(const std::string& file) const {
        std::istringstream in(tsn::test::readFile(out() / file));
        std::vector<std::string> result;
        for (std::string l; std::getline(in, l);)
            result.push_back(l);
        return result;
    }
    std::vector<uint8_t> padstack(int32_t id) const {
        std::vector<uint8_t> r(ThruRec::size);
        ThruGet(id, r.data());
        return r;
    }
    // A shape of 0 on a layer means that the padstack has no pad there.
    bool hasPad(int32_t ps, int32_t layer) const {
        return getField(element(padstack(ps).data(), ThruRec::pads, layer), ThruPad::shape) != 0;
    }
    struct Pad {
        int32_t comp, pin, x, y, ps;
    };
    // Lists the pads of all components, each with its component and pin number. SymGetPad is given
    // the component's record, not just its footprint, and the coordinates it fills in are used as
    // places on the board. The test for fp > 0 sits in the loop condition, so a component without
    // a footprint adds nothing.
    std::vector<Pad> pads() const {
        std::vector<Pad> all;
        for (int32_t c = 1; c <= header().compCount; ++c) {
            uint8_t comp[CompRec::size];
            CompGet(c, comp);
            const int16_t fp = getField(comp, CompRec::footprint);
            for (int32_t p = 1; fp > 0 && p <= SymPads(fp); ++p) {
                uint8_t pad[SymPad::size];
                SymGetPad(comp, p, pad);
                all.push_back({c, p, getField(pad, SymPad::x), getField(pad, SymPad::y), getField(pad, SymPad::padstack)});
            }
        }
        return all;
    }
    // Hands each connection to f through one reused buffer. The pointer shows the next connection
    // after f returns, so f must copy what it wants to keep.
    template <typename F> void eachConnection(F f) const {
        std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
        for (int32_t id = 1; id <= header().connCount; ++id) {
            ConnGet(id, r.data());
            f(r.data());
        }
    }
    static const uint8_t* corner(const uint8_t* r, int i) { return element(r, ConnRec::corners, i); }

    // Expects one hole for each drilled place and compares the number of holes per size as well as
    // the set of places. The drill layer is the first one flagged as reference, with layer 0
    // included in the search; if none is flagged, the last layer is taken.
    void checkDrills() {
        const DbRec h = header();
        int32_t drill = h.layerCount;
        for (int32_t l = 0; l <= h.layerCount; ++l) {
            uint8_t lev[LevRec::size];
            LevGet(l, lev);
            if (getField(lev, LevRec::flags) & LevFlagReference) {
                drill = l;
                break;
            }
        }
        // The drill size is the full width of the pad on the drill layer, twice its left extent:
        // 1200 gives 2400, or 40 mils at 60 units to the mil. A padstack without a pad there gives
        // 0.
        auto size = [&](int32_t ps) {
            return hasPad(ps, drill) ? 2 * getBox(element(padstack(ps).data(), ThruRec::pads, drill), ThruPad::extents).left : 0;
        };
        // Each drilled place once, with its largest drill.
        std::map<std::pair<int32_t, int32_t>, int32_t> places;
        // Places are relative to the datum, as the report prints them. A new place starts at 0 and
        // keeps the larger size, so drills of 20 and 40 at one point count once, as 40.
        auto add = [&](int32_t x, int32_t y, int32_t ps) {
            int32_t& s = places[{x - h.datumX, y - h.datumY}];
            s = std::max(s, size(ps));
        };
        // Pads without a drill must be left out before add, which would otherwise create a place
        // of size 0.
        for (const Pad& p : pads())
            if (size(p.ps) > 0)
                add(p.x, p.y, p.ps);
        eachConnection([&](const uint8_t* r) {
            for (int i = 0; i < getField(r, ConnRec::cornerCount); ++i)
                if (const int v = getField(corner(r, i), ConnCorner::via); v && size(v) > 0)
                    add(getField(corner(r, i), ConnCorner::x), getField(corner(r, i), ConnCorner::y), v);
        });
        // Both sides are rounded to whole mils, so the decimals printed in the report cannot cause
        // a mismatch.
        std::map<long, int> expected, listed;
        std::set<std::pair<long, long>> expectedPlaces, listedPlaces;
        for (const auto& [place, s] : places) {
            ++expected[std::lround(mils(s))];
            expectedPlaces.insert({std::lround(mils(place.first)), std::lround(mils(place.second))});
        }
        for (const std::string& l : lines("DRILLS.TXT")) {
            const auto n = reporttest::numbersIn(l);
            // A hole's line is known by its four numbers and the unit "m". The first is the size,
            // the third and fourth are the position.
            if (n.size() == 4 && l.find(" m ") != std::string::npos) {
                ++listed[std::lround(n[0])];
                listedPlaces.insert({std::lround(n[2]), std::lround(n[3])});
            }
        }
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(listedPlaces, expectedPlaces);
    }

    void checkPickAndPlace() {
        const DbRec h = header();
        std::map<std::string, std::pair<double, double>> expected, listed;
        for (int32_t c = 1; c <= h.compCount; ++c) {
            // Free vias are stored among the components but are no parts to place.
            if (FrViaIsFreeVia(c, FrViaMaskBoth) == 1)
                continue;
            // Surface parts: no pad with copper on two copper layers, one at least on one.
            bool several = false, some = false;
            for (const Pad& p : pads()) {
                if (p.comp != c)
                    continue;
                int n = 0;
                for (int32_t l = 1; l <= h.layerCount; ++l) {
                    uint8_t lev[LevRec::size];
                    LevGet(l, lev);
                    // Adds 1 for each routing or plane layer on which the pad has copper. A
                    // through pad on a two-layer board reaches 2, which sets several and drops the
                    // part; a surface pad gives 1.
                    n += (getField(lev, LevRec::flags) & (LevFlagRouting | LevFlagPlane)) && hasPad(p.ps, l);
                }
                several = several || n >= 2;
                some = some || n == 1;
            }
            if (several || !some)
                continue;
            uint8_t comp[CompRec::size];
            CompGet(c, comp);
            // Millimetres from the datum, whatever the base unit: base units to inches, then times
            // 25.4.
            expected[str(getField(comp, CompRec::name))] = {
                (getField(comp, CompRec::x) - h.datumX) * h.inchesPerBase * 25.4,
                (getField(comp, CompRec::y) - h.datumY) * h.inchesPerBase * 25.4};
        }
        for (const std::string& l : lines("PICKPLC.TXT")) {
            const size_t eq = l.find("= (");
            if (eq == std::string::npos)
                continue;
            std::vector<std::string> fields;
            std::stringstream in(l.substr(eq + 3));
            for (std::string f; std::getline(in, f, ',');)
                fields.push_back(f);
            // Stops the method on a malformed line, because fields 4 and 5 are read next without
            // another test.
            ASSERT_EQ(fields.size(), 8u) << l;
            listed[l.substr(0, eq)] = {std::stod(fields[4]), std::stod(fields[5])};
        }
        ASSERT_EQ(listed.size(), expected.size());
        for (const auto& [ref, xy] : expected) {
            EXPECT_NEAR(listed[ref].first, xy.first, 0.006) << ref;
            EXPECT_NEAR(listed[ref].second, xy.second, 0.006) << ref;
        }
    }

    // Writes each net's tracks to a file, lets the Python script work out the length per net and
    // layer, and compares that with the net length report and the design statistics. Unrouted
    // lengths are summed here instead. Net names are separated by blanks in the file, so a name
    // containing a blank would upset the reading.
    void checkNetLengths() {
        TSN_REQUIRE_PYTHON("shapely");
        std::ofstream segments(dir / "segments.txt");
        std::map<std::string, double> unrouted;
        eachConnection([&](const uint8_t* r) {
            const std::string net = str(getField(static_cast<const uint8_t*>(NetGetPtr(getField(r, ConnRec::net))), NetRec::name));
            const int n = getField(r, ConnRec::cornerCount);
            // A connection that starts and ends on the same pin still adds its tracks, but nothing
            // in it counts as unrouted.
            const bool samePin = getField(r, ConnRec::fromComp) == getField(r, ConnRec::toComp) &&
                                 getField(r, ConnRec::fromPin) == getField(r, ConnRec::toPin);
            for (int i = 0; i + 1 < n; ++i) {
                const uint8_t *a = corner(r, i), *b = corner(r, i + 1);
                // A segment lies on the layer of its first corner; layer 0 there means that it is
                // not routed.
                const int la = getField(a, ConnCorner::layer), lb = getField(b, ConnCorner::layer);
                const uint16_t flags = getField(b, ConnCorner::flags);
                // An arc takes three corners: start, centre and end. The test i + 2 < n makes sure
                // that the end corner exists before it is read.
                if (i + 2 < n && (flags & ConnCornerArcCentre)) {
                    // An arc: start, centre, end and its direction (1 counter-clockwise, -1
                    // clockwise, 0 the shorter way).
                    const uint8_t* e = corner(r, i + 2);
                    if (la)
                        segments << net << ' ' << la << ' ' << getField(a, ConnCorner::x) << ' '
                                 << getField(a, ConnCorner::y) << ' ' << getField(b, ConnCorner::x) << ' '
                                 << getField(b, ConnCorner::y) << ' ' << getField(e, ConnCorner::x) << ' '
                                 << getField(e, ConnCorner::y) << ' '
                                 << ((flags & ConnCornerCounterClockwise) ? 1
                                     : (flags & ConnCornerClockwise)      ? -1
                                                                          : 0)
                                 << '\n';
                    // Together with the loop's own step this moves on by two corners, so the next
                    // segment starts at the arc's end and not at its centre.
                    ++i;
                    continue;
                }
                const double length = std::hypot(double(getField(b, ConnCorner::x) - getField(a, ConnCorner::x)),
                                                  double(getField(b, ConnCorner::y) - getField(a, ConnCorner::y)));
                if (la)
                    segments << net << ' ' << la << ' ' << getField(a, ConnCorner::x) << ' ' << getField(a, ConnCorner::y)
                             << ' ' << getField(b, ConnCorner::x) << ' ' << getField(b, ConnCorner::y) << '\n';
                // A change between two real layers with no via at either corner is a gap in the
                // route. The last segment is exempt: with four corners, i = 0 and 1 can be jumps
                // and i = 2 cannot.
                const bool jump = la && lb && la != lb && !getField(a, ConnCorner::via) && !getField(b, ConnCorner::via) &&
                                  i < n - 2;
                if (!samePin && (la == 0 || jump))
                    unrouted[net] += length;
            }
        });
        // Closing flushes the file, which the script must find complete.
        segments.close();
        const auto py = tsn::test::runTool({tsn::test::pythonProgram(), (tsn::test::sourceDir() / "net_lengths.py").string(),
                                            (dir / "segments.txt").string()});
        ASSERT_EQ(py.exitCode, 0) << py.output;
        std::map<std::pair<std::string, std::string>, double> expected;
        std::istringstream in(py.output);
        for (std::string net, layer, length; in >> net >> layer >> length;) {
            uint8_t lev[LevRec::size];
            LevGet(std::stoi(layer), lev);
            // The script answers with layer numbers and base units, while the report shows layer
            // nicknames and mils, so both are converted here.
            expected[{net, str(getField(lev, LevRec::nickname))}] = mils(std::stod(length));
        }
        // The report: a net's name, its line of figures, then one line per routing layer.
        std::string net;
        int checked = 0;
        // Lines are told apart by shape: one word at the margin is a net's name, seven words after
        // an indent are its figures with the unrouted length third, and three words ending in "m"
        // are one layer. The net's name carries over to the lines below it.
        for (const std::string& l : lines("NETLEN.TXT")) {
            if (l.rfind("TOTALS:", 0) == 0)
                break;
            std::istringstream wordsIn(l);
            std::vector<std::string> words;
            for (std::string w; wordsIn >> w;)
                words.push_back(w);
            if (words.size() == 1 && l[0] != ' ' && l[0] != '-' && l[0] != '*') {
                net = words[0];
            } else if (!net.empty() && l[0] == ' ' && words.size() == 7) {
                EXPECT_NEAR(std::stod(words[2]), mils(unrouted[net]), 1.0) << net;
                ++checked;
            } else if (!net.empty() && l[0] != ' ' && words.size() == 3 && words[2] == "m") {
                const auto it = expected.find({net, words[0]});
                // A layer on which the net has no track is missing from the script's answer, and
                // the report must then show 0.
                EXPECT_NEAR(std::stod(words[1]), it == expected.end() ? 0.0 : it->second, 1.0) << net << " " << words[0];
                ++checked;
            }
        }
        // Without this, a changed report layout that matches none of the shapes above would pass
        // unnoticed.
        EXPECT_GT(checked, 0);
        // Design Statistics (and the statistics report, PCB Status) give the same routed length.
        double total = 0;
        for (const auto& [key, length] : expected)
            total += length;
        pcb::recalc();
        EXPECT_NEAR(mils(pcb::designStatistics().routedLength.all), total, 0.5);
    }

    // Counts unrouted segments by the rule that checkNetLengths uses for their length, and expects
    // one "----- Net " heading for each. Corners on layers 1, 0, 0 give one: the first segment
    // starts on layer 1, the second on layer 0.
    void checkUnrouted() {
        int expected = 0;
        eachConnection([&](const uint8_t* r) {
            if (getField(r, ConnRec::fromComp) == getField(r, ConnRec::toComp) &&
                getField(r, ConnRec::fromPin) == getField(r, ConnRec::toPin))
                return;
            const int n = getField(r, ConnRec::cornerCount);
            for (int i = 0; i + 1 < n; ++i) {
                const int la = getField(corner(r, i), ConnCorner::layer), lb = getField(corner(r, i + 1), ConnCorner::layer);
                expected += la == 0 || (lb && la != lb && !getField(corner(r, i), ConnCorner::via) &&
                                        !getField(corner(r, i + 1), ConnCorner::via) && i < n - 2);
            }
        });
        int listed = 0;
        for (const std::string& l : lines("UNROUTE.TXT"))
            listed += l.find("----- Net ") != std::string::npos;
        EXPECT_EQ(listed, expected);
    }

    // A pin is used when a connection starts or ends on it. The report must list the remaining
    // pins by name under their component, in any order, since both sides are sets.
    void checkUnusedPins() {
        std::set<std::pair<int32_t, int32_t>> used;
        eachConnection([&](const uint8_t* r) {
            used.insert({getField(r, ConnRec::fromComp), getField(r, ConnRec::fromPin)});
            used.insert({getField(r, ConnRec::toComp), getField(r, ConnRec::toPin)});
        });
        std::map<std::string, std::set<std::string>> expected, listed;
        for (const Pad& p : pads()) {
            uint8_t comp[CompRec::size];
            CompGet(p.comp, comp);
            const std::string ref = str(getField(comp, CompRec::name));
            // Creates the entry even when no pin is left over: a component whose pins are all used
            // must still be listed, with an empty set.
            expected[ref];
            if (!used.count({p.comp, p.pin})) {
                const auto* pad = static_cast<const uint8_t*>(SymGetPadPtr(getField(comp, CompRec::footprint), p.pin));
                expected[ref].insert(str(getField(pad, SymPad::pinName)));
            }
        }
        bool body = false;
        for (const std::string& l : lines("UNUSED.TXT")) {
            // Everything before the first dashed line is heading and must not be taken for a
            // component.
            if (l.rfind("----", 0) == 0) {
                body = true;
                continue;
            }
            std::istringstream words(l);
            std::string ref, pins;
            if (!body || !(words >> ref))
                continue;
            listed[ref];
            // If the line holds nothing but the component's name, this leaves pins empty and the
            // loop below adds no pin.
            words >> pins;
            std::stringstream list(pins);
            for (std::string pin; std::getline(list, pin, ',');)
                listed[ref].insert(pin);
        }
        EXPECT_EQ(listed, expected);
    }
};

TEST_F(ReportFigures, FlowBoard) {
    loadFlowBoard();
    checkAll();
}

TEST_F(ReportFigures, SmallBoard) {
    loadSmallBoard();
    checkAll();
}

// Arcs (a half circle counter-clockwise, a clockwise quarter, a 45-degree arc whose direction is
// the shorter way) count along their curve, not through their centre corner.
TEST_F(ReportFigures, ArcsCountAlongTheirCurve) {
    CreateDatabase("small.qel");
    smallboard::build();
    uint8_t n[NetRec::size];
    const int32_t arcs = NetCreate();
    NetGet(arcs, n);
    setField(n, NetRec::name, int32_t(NameCreate("ARCS")));
    setField(n, NetRec::width, 10 * smallboard::kMil);
    NetPut(arcs, n);
    const int32_t m = smallboard::kMil;
    // The last arc's end lies at 45 degrees from its centre, d to the right and d up. Dividing by
    // the root of 2 keeps it 500 mils from the centre, the same radius as at the start.
    const int32_t d = int32_t(std::lround(500 * m / std::sqrt(2.0)));
    // The arcs all have a radius of 500 mils, and each end corner is also the start of what
    // follows. The half circle, quarter and eighth come to 0.875 * pi * 1000, about 2749 mils, and
    // the straight piece brings the net to about 3249.
    const struct {
        int32_t x, y;
        uint16_t flags;
    } corners[] = {{0, 0, 0},
                   {500 * m, 0, ConnCornerArcCentre | ConnCornerCounterClockwise},
                   {1000 * m, 0, 0},
                   {1000 * m, -500 * m, ConnCornerArcCentre | ConnCornerClockwise},
                   {1500 * m, -500 * m, 0},
                   {2000 * m, -500 * m, 0},
                   {2000 * m, -1000 * m, ConnCornerArcCentre},
                   {2000 * m + d, -1000 * m + d, 0}};
    // The ends are the pads of two one-pad parts, so that the connection is whole.
    const int32_t pad = pcbgen::addFootprint("END", {{0, 0, smallboard::kSmd}});
    int16_t ends[2] = {};
    for (int e = 0; e < 2; ++e) {
        const auto& at = corners[e == 0 ? 0 : std::size(corners) - 1];
        uint8_t c[CompRec::size] = {};
        setField(c, CompRec::name, int32_t(NameCreate(e == 0 ? "A1" : "A2")));
        setField(c, CompRec::footprint, int16_t(pad));
        // The same shift is added to the corners below, so each pad lies exactly on its end of the
        // route. Shifting everything alike changes no length.
        setField(c, CompRec::x, at.x + 500 * m);
        setField(c, CompRec::y, at.y + 2500 * m);
        ends[e] = int16_t(CompCreate());
        CompPut(ends[e], c);
    }
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    setField(r.data(), ConnRec::net, int16_t(arcs));
    setField(r.data(), ConnRec::fromComp, ends[0]);
    setField(r.data(), ConnRec::fromPin, int16_t(1));
    setField(r.data(), ConnRec::toComp, ends[1]);
    setField(r.data(), ConnRec::toPin, int16_t(1));
    setField(r.data(), ConnRec::cornerCount, int16_t(std::size(corners)));
    for (size_t i = 0; i < std::size(corners); ++i) {
        uint8_t* e = element(r.data(), ConnRec::corners, int32_t(i));
        setField(e, ConnCorner::x, corners[i].x + 500 * m);
        setField(e, ConnCorner::y, corners[i].y + 2500 * m);
        setField(e, ConnCorner::flags, corners[i].flags);
        // The last corner starts no segment, so it gets neither a layer nor a width.
        setField(e, ConnCorner::layer, uint8_t(i + 1 < std::size(corners) ? 1 : 0));
        setField(e, ConnCorner::width, i + 1 < std::size(corners) ? 10 * m : 0);
    }
    ConnPut(ConnCreate(), r.data());
    loadActiveBoard("arcs.qel");
    runAllReports();
    checkNetLengths();
    // Half of 1000 mils round, a quarter and an eighth of 1000 round, and 500 straight.
    // The reports sort the nets: the net is found again by its name.
    EXPECT_NEAR(mils(pcb::NetRoutedLength(NetFind("ARCS"), 1)),
                (0.5 + 0.25 + 0.125) * M_PI * 1000 + 500, 0.5);
}

// Random tracks of three nets on two layers, on a coarse grid so that many lie on one line and
// overlap there: level, upright, at 45 degrees and at other slopes.
TEST_F(ReportFigures, OverlappingTracksOfAnySlopeCountTheirUnion) {
    CreateDatabase("random.qel");
    smallboard::build();
    const int32_t m = smallboard::kMil;
    const int32_t pad = pcbgen::addFootprint("END", {{0, 0, smallboard::kSmd}});
    int16_t ends[2] = {};
    for (int e = 0; e < 2; ++e) {
        uint8_t c[CompRec::size] = {};
        setField(c, CompRec::name, int32_t(NameCreate(e == 0 ? "R1" : "R2")));
        setField(c, CompRec::footprint, int16_t(pad));
        setField(c, CompRec::x, 3000 * m * e);
        setField(c, CompRec::y, -3000 * m);
        ends[e] = int16_t(CompCreate());
        CompPut(ends[e], c);
    }
    // A fixed seed gives the same tracks on every run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(158);
    std::uniform_int_distribution<int> cell(0, 6), count(2, 5), layer(1, 2), kind(0, 3);
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    for (const char* name : {"RA", "RB", "RC"}) {
        uint8_t n[NetRec::size];
        const int32_t net = NetCreate();
        NetGet(net, n);
        setField(n, NetRec::name, int32_t(NameCreate(name)));
        setField(n, NetRec::width, 10 * m);
        NetPut(net, n);
        for (int c = 0; c < 12; ++c) {
            // The buffer is shared by all connections; clearing it removes corners left by a
            // longer one before.
            std::fill(r.begin(), r.end(), uint8_t(0));
            setField(r.data(), ConnRec::net, int16_t(net));
            setField(r.data(), ConnRec::fromComp, ends[0]);
            setField(r.data(), ConnRec::fromPin, int16_t(1));
            setField(r.data(), ConnRec::toComp, ends[1]);
            setField(r.data(), ConnRec::toPin, int16_t(1));
            const int corners = count(random);
            int32_t x = cell(random) * 200 * m, y = cell(random) * 200 * m;
            for (int i = 0; i < corners; ++i) {
                uint8_t* e = element(r.data(), ConnRec::corners, i);
                setField(e, ConnCorner::x, x);
                setField(e, ConnCorner::y, y);
                // The layer is drawn anew for each corner and no via is set, so many routes change
                // layers without one. checkNetLengths counts those segments as unrouted too.
                setField(e, ConnCorner::layer, uint8_t(i + 1 < corners ? layer(random) : 0));
                setField(e, ConnCorner::width, i + 1 < corners ? 10 * m : 0);
                // The next corner: along x, along y, at 45 degrees or at a slope of 1 in 3.
                const int steps = cell(random) - 3;
                const int k = kind(random);
                // Kind 0 moves along x, 1 along y, 2 along both equally, and 3 goes three across
                // for one up: with steps = 2 that is 600 mils in x and 200 in y. Steps run from -3
                // to 3, and 0 repeats the corner as a segment of no length.
                x += (k == 1 ? 0 : k == 3 ? 3 : 1) * steps * 100 * m;
                y += (k == 0 ? 0 : 1) * steps * 100 * m;
            }
            setField(r.data(), ConnRec::cornerCount, int16_t(corners));
            ConnPut(ConnCreate(), r.data());
        }
    }
    loadActiveBoard("random.qel");
    runAllReports();
    checkNetLengths();
}

// A generated board of 80 components: through and surface pads, vias that join the layers and
// vias without a drill, routed, partly routed and unrouted connections.
TEST_F(ReportFigures, GeneratedBoard) {
    CreateDatabase("generated.qel");
    DbRec h;
    DbGet(&h);
    h.viaPadstackCount = 2;
    h.padstackCount = 2;
    // The padstack counts are stored before DbInit and the generator run.
    DbPut(&h);
    DbInit();
    pcbgen::generateBoard({.components = 80, .seed = 5, .centred = true});
    // Read again because the board has grown since: writing back the earlier copy would restore
    // its old counts.
    DbGet(&h);
    h.displayUnit = 1; // mils, as the report is read
    DbPut(&h);
    loadActiveBoard("generated.qel");
    checkAll();
}

} // namespace
