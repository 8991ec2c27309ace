/*
 * Builds small boards straight through the database calls and runs the check sweep on them, then
 * reads back what was found. SetUp makes a new database with its layers, padstacks and engine
 * host; a test adds nets, footprints, components and connections, calls runBatch and reads the
 * result with markers(). Each adding method returns the record number that later calls take, so a
 * footprint has to exist before its component and the components before their connection. The
 * database, the letter flags, the preferences and the check state are shared by the whole process,
 * which is why SetUp resets most of them. Pad shapes can also be written out as text for a Python
 * script that computes figures independently.
 */
#include "drc_board.h"

#include "pcb/drc/drc_report.h"
#include "pcb/preferences.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"
#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace drctest {

using namespace boarddb;

namespace {

int32_t nameOf(const std::string& text) {
    return int32_t(NameCreate(text.c_str()));
}

// Binds the database library once per process, however many tests run. The outcome is kept in a
// static, so after a failed binding each later test fails on the stored false without a second
// attempt. The assertion stands outside the lambda because a fatal one can only return from a void
// function.
void bindOnce() {
    static const bool bound = [] {
        // Static, so the work folder lasts until the process ends and not just until this lambda
        // returns; the library is given its path once and later tests still rely on it.
        static tsn::test::TempDir work("pcb-drc-work-");
        SetWorkFolder(work.path().c_str());
        ParseArgs("");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "drc tests") == 1;
    }();
    ASSERT_TRUE(bound);
}

// Reads the layer first so that only the names and flags change.
void nameLayer(int layer, const char* text, int16_t flags) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    setField(r, LevRec::name, nameOf(text));
    setField(r, LevRec::nickname, nameOf(text));
    setField(r, LevRec::flags, flags);
    LevPut(layer, r);
}

// Layers that are not listed keep a zero pad, with no extent. Extents are measured from the centre
// to each side, so a radius of 12 mil makes a pad 24 mil across. An id of 0 asks for a new record;
// another value overwrites that record, which must already exist.
int makePadstack(const char* name, uint8_t shape, int32_t radius, const std::vector<int>& layers,
                 int id = 0) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, nameOf(name));
    for (int lev : layers) {
        uint8_t* d = element(r.data(), ThruRec::pads, lev);
        setBox(d, ThruPad::extents, {radius, radius, radius, radius});
        setField(d, ThruPad::shape, shape);
    }
    if (id == 0)
        id = ThruCreate();
    ThruPut(id, r.data());
    return id;
}

} // namespace

// Each layer of the pair becomes the other when a component turns over to the other side.
void pairLayers(int a, int b) {
    // Both directions are written because each layer stores just its own partner; with one pass,
    // turning over would work from one side only.
    for (const auto& [from, to] : {std::pair(a, b), std::pair(b, a)}) {
        uint8_t r[LevRec::size];
        LevGet(from, r);
        setField(r, LevRec::mirror, uint8_t(to));
        LevPut(from, r);
    }
}

// The six lengths of the layer all get the same value, so a test need not know which of them a
// given check looks up.
void Board::layerClearance(int layer, int32_t value) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    for (int k = 0; k < 6; ++k)
        setField(r, LevRec::length(k), value);
    LevPut(layer, r);
}

// Expects the database as SetUp leaves it, with padstack record 1 already counted: the via is
// written to that number and not to a new one.
void Board::build() {
    DbRec h;
    DbGet(&h);
    while (h.layerCount < 5) {
        LevCreate();
        // The count is read again after each new layer because LevCreate changes the database and
        // not this copy; without that the loop would not end.
        DbGet(&h);
    }
    nameLayer(kTop, "TOP", 0);
    nameLayer(kBot, "BOT", 0);
    nameLayer(kSilkTop, "SSTOP", 0x4);
    nameLayer(kSilkBot, "SSBOT", 0x4);
    nameLayer(kDrill, "DRL", 0x20);
    pairLayers(kTop, kBot);
    pairLayers(kSilkTop, kSilkBot);
    for (int l = 1; l <= 4; ++l)
        layerClearance(l, kClearance);
    // The via is drilled, so it joins the layers it has copper on.
    via = makePadstack("VIA24", ThruShapeRound, 12 * kMil, {kTop, kBot, kDrill}, 1);
    smd = makePadstack("SMD40", ThruShapeSquare, 20 * kMil, {kTop});
    through = makePadstack("PAD60", ThruShapeRound, 30 * kMil, {kTop, kBot});
}

// Replaces the pad on one layer and keeps the others. Extents of 20, 10, 20 and 10 mil give a pad
// 40 mil wide and 20 mil high. The record is shared, so each via or pin using the padstack changes
// with it, including those placed earlier.
void Board::padstackPad(int padstack, int layer, uint8_t shape, int32_t e0, int32_t e1, int32_t e2,
                        int32_t e3) {
    std::vector<uint8_t> r(ThruRec::size);
    ThruGet(padstack, r.data());
    uint8_t* d = element(r.data(), ThruRec::pads, layer);
    setBox(d, ThruPad::extents, {e0, e1, e2, e3});
    setField(d, ThruPad::shape, shape);
    ThruPut(padstack, r.data());
}

// The new record is fetched before it is filled, so fields not set here keep the values the
// database gave them. The width is 8 mil whatever limits are passed; a test may therefore choose
// limits that exclude it.
int Board::net(const std::string& name, int32_t minWidth, int32_t maxWidth) {
    uint8_t r[NetRec::size];
    const int id = NetCreate();
    NetGet(id, r);
    setField(r, NetRec::name, nameOf(name));
    setField(r, NetRec::width, 8 * kMil);
    setField(r, NetRec::minWidth, minWidth);
    setField(r, NetRec::maxWidth, maxWidth);
    NetPut(id, r);
    return id;
}

// Pins are named from 1, so pads[0] is pin 1, the number the tests pass to connection(). The
// record grows with the pad count, hence the computed size. The serial runs on through all tests
// of the process, which keeps names distinct when one board gets several footprints.
int Board::footprint(const std::vector<std::pair<int32_t, int32_t>>& pads, int padstack) {
    static int serial = 0;
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(int32_t(pads.size()))));
    setField(r.data(), SymRec::name, nameOf("FP" + std::to_string(++serial)));
    setField(r.data(), SymRec::padCount, int16_t(pads.size()));
    for (size_t i = 0; i < pads.size(); ++i) {
        uint8_t* p = element(r.data(), SymRec::pads, int32_t(i));
        setField(p, SymPad::pinName, nameOf(std::to_string(i + 1)));
        setField(p, SymPad::x, pads[i].first);
        setField(p, SymPad::y, pads[i].second);
        setField(p, SymPad::padstack, int16_t(padstack));
    }
    const int id = SymCreate();
    SymPut(id, r.data());
    return id;
}

// The position is that of the footprint's origin: a pad at (0,0) lands exactly on x, y, while
// other pads are offset from it.
int Board::component(int fp, int32_t x, int32_t y, int16_t rotation) {
    static int serial = 0;
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, nameOf("U" + std::to_string(++serial)));
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    setField(c, CompRec::rotation, rotation);
    setField(c, CompRec::footprint, int16_t(fp));
    const int id = CompCreate();
    CompPut(id, c);
    return id;
}

// Stores the connection, unlike a record that is only built in memory. Layer and via take one byte
// each, so a padstack number has to stay below 256, and the corners have to fit the fixed buffer
// size. Nothing is derived from the pins: the caller must make the first and last corners meet the
// pads.
int Board::connection(int netId, int fromComp, int fromPin, int toComp, int toPin,
                      const std::vector<Corner>& corners) {
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    setField(r.data(), ConnRec::fromComp, int16_t(fromComp));
    setField(r.data(), ConnRec::fromPin, int16_t(fromPin));
    setField(r.data(), ConnRec::toComp, int16_t(toComp));
    setField(r.data(), ConnRec::toPin, int16_t(toPin));
    setField(r.data(), ConnRec::net, int16_t(netId));
    setField(r.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* e = element(r.data(), ConnRec::corners, int32_t(i));
        setField(e, ConnCorner::x, corners[i].x);
        setField(e, ConnCorner::y, corners[i].y);
        setField(e, ConnCorner::layer, uint8_t(corners[i].layer));
        setField(e, ConnCorner::width, corners[i].width);
        setField(e, ConnCorner::via, uint8_t(corners[i].via));
        setField(e, ConnCorner::flags, corners[i].flags);
    }
    const int id = ConnCreate();
    ConnPut(id, r.data());
    return id;
}

int Board::obstacle(int16_t owner, uint8_t kind, uint8_t layer, int16_t netId, int32_t width,
                    const std::vector<std::pair<int32_t, int32_t>>& corners) {
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    const int id = UnionCreate(DbKind::Obs);
    // The defaults are laid down first, for the number just created; called after the fields
    // below, this would overwrite them.
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, kind);
    setField(o.data(), ObsRec::owner, owner);
    setField(o.data(), ObsRec::layer, layer);
    setField(o.data(), ObsRec::net, netId);
    setField(o.data(), ObsRec::width, width);
    setField(o.data(), ObsRec::cornerCount, int16_t(corners.size()));
    for (size_t k = 0; k < corners.size(); ++k) {
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::x, corners[k].first);
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::y, corners[k].second);
    }
    UnionPut(DbKind::Obs, id, o.data());
    return id;
}

int Board::text(int16_t owner, uint8_t layer, int32_t x, int32_t y, const std::string& s) {
    uint8_t t[TextRec::size];
    const int id = UnionCreate(DbKind::Text);
    DbDefault(DbKind::Text, t, id);
    setField(t, TextRec::owner, owner);
    setField(t, TextRec::layer, layer);
    setField(t, TextRec::x, x);
    setField(t, TextRec::y, y);
    // A text too long for the field is cut to leave room for the closing zero.
    std::snprintf(reinterpret_cast<char*>(bytesAt(t, TextRec::text)), TextRec::text.size, "%s", s.c_str());
    UnionPut(DbKind::Text, id, t);
    return id;
}

// Marker numbers run from 1 up to the count in the header. The header is read at each call, so the
// list shows the latest run and is empty when that run found nothing.
std::vector<Marker> markers() {
    DbRec h;
    DbGet(&h);
    std::vector<Marker> out;
    for (int32_t id = 1; id <= h.errorCount; ++id) {
        uint8_t m[ErrorRec::size];
        DbErrorGet(id, m);
        out.push_back({getField(m, ErrorRec::errorType), getField(m, ErrorRec::x), getField(m, ErrorRec::y),
                       getField(m, ErrorRec::layer), getField(m, ErrorRec::first),
                       getField(m, ErrorRec::second), getField(m, ErrorRec::firstKind),
                       getField(m, ErrorRec::secondKind), getField(m, ErrorRec::flags)});
    }
    return out;
}

// The pad is taken as placed on the board, not as drawn in the footprint. A round pad becomes
// centre and radius, any other shape its bounding box. An unrotated 40 mil square pad at
// (1000,1000) mil gives a box from 980 to 1020 mil both ways, written in database units.
std::string padShape(int comp, int pin, int layer) {
    uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
    CompPadLoc(comp, pin, layer, pad, loc);
    const DbBox b = getBox(loc, CompPadLocRec::box);
    std::ostringstream s;
    if (getField(loc, CompPadLocRec::shape) == ThruShapeRound)
        s << "circle " << (b.left + b.right) / 2 << " " << (b.bottom + b.top) / 2 << " "
          << (b.right - b.left) / 2;
    else
        s << "box " << b.left << " " << b.bottom << " " << b.right << " " << b.top;
    return s.str();
}

// No value means that shapely is not installed, which a caller can tell apart from an empty list.
// Figures come back in the order of the lines passed in.
std::optional<std::vector<double>> shapelyFigures(const std::filesystem::path& dir,
                                                  const std::vector<std::string>& lines) {
    if (!tsn::test::havePythonModules({"shapely"}))
        return std::nullopt;
    const auto input = dir / "shapes.txt";
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    tsn::test::writeFile(input, text);
    const auto result = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "drc_distances.py").string(), input.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::vector<double> figures;
    std::istringstream out(result.output);
    std::string name;
    double figure = 0;
    // Reading stops at the first pair that is not a name and a number, so an error text in the
    // output shows up as too few figures in the check below.
    while (out >> name >> figure)
        figures.push_back(figure);
    EXPECT_EQ(figures.size(), lines.size()) << result.output;
    return figures;
}

// The first corner is repeated at the end to close the outline, so a rectangle has five corners.
std::vector<std::pair<int32_t, int32_t>> rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
}

// The order matters: the library must be bound before a database is created, and the header must
// hold its padstack counts before DbInit and the board's build, which writes the via as record 1.
void DrcFixture::SetUp() {
    bindOnce();
    CreateDatabase((dir.path() / "drc.qel").c_str());
    DbRec h;
    DbGet(&h);
    h.viaPadstackCount = 1;
    h.padstackCount = 1;
    DbPut(&h);
    DbInit();
    std::memset(Flags, 0, 26);
    pcb::headlessHost() = pcb::HeadlessHost();
    host = std::make_unique<pcb::EngineHost>(&services);
    board.build();
    pcb::drcState() = pcb::DrcCheckState{};
}

// The host goes first, while the database it works on still exists. A test may call this and SetUp
// in turn to get a fresh board, provided SetUp comes last, since the framework tears down once
// more at the end.
void DrcFixture::TearDown() {
    host.reset();
    DeleteActiveDatabase();
}

// The options go through the preferences and stay there for later sweeps until they are set again.
// The sweep has finished when this returns, so markers can be read at once.
void DrcFixture::runBatch(int32_t options) {
    DbCalcMinMax(0, 0);
    pcb::preferences().DRC_RULES = options;
    services.startCheckSweep(0);
}

// Runs the body twice on the same board, first as an interactive run and then as a batch run, so
// the body must bear repeating. Entry 0 of the result is the interactive run and entry 1 the batch
// run, as the bool serves as the index.
std::array<DrcFixture::Told, 2> DrcFixture::toldInBothRuns(const std::string& text,
                                                           const std::function<void()>& body) {
    std::vector<std::string> logged;
    // The sink writes into a local vector, so the previous one has to be put back before this
    // function returns.
    const platform::LogSink previous =
        platform::setLogSink([&](std::string_view line) { logged.emplace_back(line); });
    std::array<Told, 2> told;
    for (const bool batch : {false, true}) {
        Flags['b' - 'a'] = batch;
        // Both records are emptied before each run; otherwise a message from the first would be
        // counted again in the second.
        logged.clear();
        host->boxes.clear();
        body();
        auto said = [&](const std::string& t) { return t.find(text) != std::string::npos; };
        for (const auto& box : host->boxes)
            told[batch].boxes += said(box.text);
        told[batch].logged = int(std::count_if(logged.begin(), logged.end(), said));
    }
    Flags['b' - 'a'] = 0;
    platform::setLogSink(previous);
    return told;
}

} // namespace drctest
