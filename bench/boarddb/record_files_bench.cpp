// Saves and loads synthetic boards of growing component count and prints, per size, the time of
// the save and of the load, the file's size and the peak memory. The boards are deterministic
// from a seed and stay within the record limits of the library: every component has pads on a
// footprint of its own (as far as the footprint table allows), nets join pins, and routed
// connections of several corners run between them; obstacles and texts are added when the
// library keeps them.
//
// Sizes after the word "own" build the same boards with two texts a component (its reference and
// its value) beside its outline: a board as the program saves it after a load.
//
// Sizes after the word "shared" build boards whose components share six footprints that carry
// their own graphics (an outline, a keep-out, a reference and a value text): the load copies
// them to every component, as a board from another program arrives. The growth of the load
// time from the first to the last size is printed at the end.

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/lang.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"
#include "records/records_internal.h"
#include "tsn_bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace boarddb;

// The record limits the board stays within.
constexpr int32_t kMaxFootprints = 15800; // the footprint table grows in steps of 250 up to 16000 slots
// Net numbers are written to connections through int16_t, so this limit must stay below 32768; the
// same holds for the 31000 owners of obstacles and texts.
constexpr int32_t kMaxNets = 10000;
constexpr int32_t kMaxConnections = 32000;
constexpr int32_t kMaxObjects = 31000;
// Base units of the board: 1/60000 inch; a mil is 60.
constexpr int32_t kMil = 60;
// 400 mils are 24000 base units, so a row of 128 components spans 127 * 24000 = 3048000 units from
// first to last.
constexpr int32_t kPitch = 400 * kMil; // between components

struct Shape {
    const char* name;
    int32_t pads;
};
// The builders pick a shape by its index here, and the footprint ids they collect are kept in the
// same order, so one index selects both the shape and its footprint.
constexpr Shape kShapes[] = {{"R0603", 2}, {"C0805", 2}, {"SOT23", 3}, {"SO8", 8}, {"SO14", 14}, {"QFP32", 32}};

// Records hold names as ids, not text, so each string has to be registered here before its id can
// go into a field.
int32_t name(const std::string& text) {
    return int32_t(NameCreate(text.c_str()));
}

// Builds the one padstack that all pads of a board share: round, 20 mils to each side, on levels 1
// to 4. Those are also the layers that the connections of buildBoard use.
int32_t padstack() {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, name("PAD40"));
    for (int32_t lev = 1; lev <= 4; ++lev) {
        uint8_t* d = element(r.data(), ThruRec::pads, lev);
        setBox(d, ThruPad::extents, {20 * kMil, 20 * kMil, 20 * kMil, 20 * kMil});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    const int32_t id = ThruCreate();
    ThruPut(id, r.data());
    return id;
}

// Creates a footprint with its pads and returns its id. `original` is the id of the footprint it
// derives from, or 0 for one that stands by itself. The ids are narrowed to int16_t, so they must
// stay below 32768.
int32_t footprint(const std::string& fpName, const Shape& shape, int32_t thru, int32_t original) {
    // The record's length depends on the pad count, so the buffer is sized per shape; the vector
    // starts zeroed, which leaves the fields not set below at 0.
    std::vector<uint8_t> r(static_cast<size_t>(SymRec::sizeFor(shape.pads)));
    setField(r.data(), SymRec::name, name(fpName));
    setField(r.data(), SymRec::padCount, int16_t(shape.pads));
    setField(r.data(), SymRec::original, int16_t(original));
    for (int32_t i = 0; i < shape.pads; ++i) {
        uint8_t* p = element(r.data(), SymRec::pads, i);
        setField(p, SymPad::pinName, name(std::to_string(i + 1)));
        // Pads fill rows of 16 at 50 mils, with 200 mils between rows. Pad 17 (i = 16) starts the
        // second row at x = 0, y = 200 mils; of the six shapes only the 32-pad one needs that row.
        setField(p, SymPad::x, (i % 16) * 50 * kMil);
        setField(p, SymPad::y, (i / 16) * 200 * kMil);
        setField(p, SymPad::padstack, int16_t(thru));
    }
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return id;
}

// Tells whether the library can both create and write records of this kind; buildBoard leaves out
// obstacles or texts when it can't.
bool kept(int32_t kind) {
    const rec::KindAccess a = rec::kindAccess(kind);
    return a.create && a.put;
}

// Where a component was put, stored at its id minus one, so that the connections can start and end
// at component positions without reading the records back.
struct Placed {
    int32_t x, y, pads;
};

// Fills a new database in order of dependence: padstack, footprints, components, nets,
// connections, then graphics. Later records refer to earlier ones by number, counting from 1 in
// creation order, so the order of the steps can't change freely. An additional call of `random`
// anywhere shifts all later draws and gives a different board for the same seed.
void buildBoard(int32_t components, tsn::bench::Random& random, bool twoTexts) {
    CreateDatabase("bench.qel");
    DbInit();
    for (int32_t i = 0; i < 2; ++i)
        LevCreate();
    const int32_t thru = padstack();
    std::vector<int32_t> sources;
    for (const Shape& s : kShapes)
        sources.push_back(footprint(s.name, s, thru, 0));
    // Six source and six shared footprints take 12 places of the limit, which leaves 15788 for
    // private copies. A board of 20000 components gives the first 15788 a copy of their own, and
    // the other 4212 use the six shared ones.
    const int32_t privateCopies = std::min(components, kMaxFootprints - int32_t(sources.size()) - int32_t(std::size(kShapes)));
    std::vector<int32_t> shared;
    for (size_t s = 0; s < std::size(kShapes); ++s)
        shared.push_back(footprint(std::string(kShapes[s].name) + "_SHARED", kShapes[s], thru, sources[s]));

    const int32_t columns = 128;
    std::vector<Placed> placed;
    for (int32_t c = 0; c < components; ++c) {
        const size_t shape = size_t(random() % std::size(kShapes));
        const std::string ref = "U" + std::to_string(c + 1);
        // The private copy is named after the component, such as "SO8_U7", so that its name is
        // unique on the board.
        const int32_t fp = c < privateCopies
                               ? footprint(std::string(kShapes[shape].name) + "_" + ref, kShapes[shape], thru, sources[shape])
                               : shared[shape];
        uint8_t r[CompRec::size] = {};
        setField(r, CompRec::name, name(ref));
        setField(r, CompRec::partName, name(kShapes[shape].name));
        setField(r, CompRec::value, name(std::to_string(random() % 1000) + "K"));
        // Components fill rows of 128 from the origin: c = 130 lands in column 2 of row 1, at x =
        // 48000, y = 24000.
        const int32_t x = (c % columns) * kPitch, y = (c / columns) * kPitch;
        setField(r, CompRec::x, x);
        setField(r, CompRec::y, y);
        setField(r, CompRec::footprint, int16_t(fp));
        // The connections and owners below address this component as c + 1, which relies on ids
        // being handed out from 1 without gaps in the new database.
        CompPut(CompCreate(), r);
        placed.push_back({x, y, kShapes[shape].pads});
    }

    // With zero components there are also no nets and no connections, so the loop below never
    // reaches its remainders by `components` and `nets`.
    const int32_t nets = std::min(kMaxNets, components);
    for (int32_t n = 0; n < nets; ++n) {
        uint8_t r[NetRec::size];
        const int32_t id = NetCreate();
        // The buffer starts uninitialized, so the new record is read first; only its name is then
        // replaced and the other fields go back as they were.
        NetGet(id, r);
        setField(r, NetRec::name, name("NET" + std::to_string(n + 1)));
        NetPut(id, r);
    }
    // Routed connections between neighbouring components, with a dog-leg of several corners.
    const int32_t connections = std::min(kMaxConnections, 2 * components);
    std::vector<uint8_t> c(static_cast<size_t>(ConnRec::bufferSize));
    for (int32_t k = 0; k < connections; ++k) {
        // The neighbour of the last component is the first one, so the pair can span the whole
        // board; on a board of one component both ends are the same component.
        const int32_t from = int32_t(random() % uint64_t(components)), to = (from + 1) % components;
        // Three to six corners, so there is at least one corner between the two ends.
        const int32_t corners = 3 + int32_t(random() % 4);
        // The buffer is reused: without clearing, a connection of 3 corners would still carry the
        // corners of an earlier one of 6.
        std::memset(c.data(), 0, c.size());
        setField(c.data(), ConnRec::fromComp, int16_t(from + 1));
        setField(c.data(), ConnRec::toComp, int16_t(to + 1));
        setField(c.data(), ConnRec::fromPin, int16_t(1));
        setField(c.data(), ConnRec::toPin, int16_t(1));
        // Nets are dealt out in turn from 1: with 1000 nets, k = 999 gets net 1000 and k = 1000
        // gets net 1 again.
        setField(c.data(), ConnRec::net, int16_t(1 + k % nets));
        setField(c.data(), ConnRec::cornerCount, int16_t(corners));
        const Placed& a = placed[size_t(from)];
        const Placed& b = placed[size_t(to)];
        for (int32_t i = 0; i < corners; ++i) {
            uint8_t* corner = element(c.data(), ConnRec::corners, i);
            // Spreads the corners evenly in x and hits both ends exactly. From 0 to 24000 with 4
            // corners they fall at 0, 8000, 16000 and 24000. Multiplying before dividing keeps the
            // precision, and the largest product, 3048000 * 5, fits in 32 bits.
            const int32_t x = a.x + (b.x - a.x) * i / (corners - 1);
            // The ends keep the height of their components, while the corners between them lie 60
            // mils above the first component's y.
            const int32_t y = i == 0 || i == corners - 1 ? (i == 0 ? a.y : b.y) : a.y + 60 * kMil;
            setField(corner, ConnCorner::x, x);
            setField(corner, ConnCorner::y, y);
            // A corner holds the width and layer of the segment that leaves it, so the last corner
            // gets neither. All segments of one connection share a layer, and the layers 1 to 4
            // take turns from connection to connection.
            if (i + 1 < corners) {
                setField(corner, ConnCorner::width, 8 * kMil);
                setField(corner, ConnCorner::layer, uint8_t(1 + k % 4));
            }
        }
        ConnPut(ConnCreate(), c.data());
    }

    if (kept(DbKind::Obs)) {
        std::vector<uint8_t> o(static_cast<size_t>(ObsRec::bufferSize));
        for (int32_t i = 0; i < std::min(components, kMaxObjects); ++i) {
            const int32_t id = UnionCreate(DbKind::Obs);
            // Defaults go in before the fields, since the buffer still holds the previous
            // obstacle; called later, this would overwrite what was set.
            DbDefault(DbKind::Obs, o.data(), id);
            setField(o.data(), ObsRec::obsKind, ObsKindComponentOutline);
            // A negative owner is a component and a positive one a footprint: -(i + 1) names
            // component i + 1, while buildSharedBoard writes the footprint's id as it is.
            setField(o.data(), ObsRec::owner, int16_t(-(i + 1)));
            setField(o.data(), ObsRec::layer, uint8_t(1));
            // The fifth corner repeats the first and closes the rectangle. The coordinates are the
            // same for all components and are not shifted by their positions.
            setField(o.data(), ObsRec::cornerCount, int16_t(5));
            const int32_t xs[5] = {-kMil, 100 * kMil, 100 * kMil, -kMil, -kMil};
            const int32_t ys[5] = {-kMil, -kMil, 50 * kMil, 50 * kMil, -kMil};
            for (int32_t k = 0; k < 5; ++k) {
                setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, xs[k]);
                setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, ys[k]);
            }
            UnionPut(DbKind::Obs, id, o.data());
        }
    }
    if (kept(DbKind::Text)) {
        uint8_t t[TextRec::size];
        // Two texts a component halve the number of components served: at most 15500 get their
        // pair, 31000 texts in all, and components beyond that get none.
        for (int32_t i = 0; i < std::min(components, twoTexts ? kMaxObjects / 2 : kMaxObjects); ++i) {
            const int32_t id = UnionCreate(DbKind::Text);
            DbDefault(DbKind::Text, t, id);
            setField(t, TextRec::owner, int16_t(-(i + 1)));
            setField(t, TextRec::layer, uint8_t(1));
            if (twoTexts) {
                setField(t, TextRec::textType, TextTypeRefDes);
                setField(t, TextRec::y, 60 * kMil);
                UnionPut(DbKind::Text, id, t);
                const int32_t value = UnionCreate(DbKind::Text);
                // The same buffer now serves the second text, so the owner and layer have to be
                // set again after the defaults.
                DbDefault(DbKind::Text, t, value);
                setField(t, TextRec::owner, int16_t(-(i + 1)));
                setField(t, TextRec::layer, uint8_t(1));
                setField(t, TextRec::textType, TextTypeValue);
                setField(t, TextRec::y, -20 * kMil);
                UnionPut(DbKind::Text, value, t);
                continue;
            }
            // Only the single-text board writes a string into the record, cut to the field's size;
            // the pair above is told apart by its text types.
            std::snprintf(reinterpret_cast<char*>(bytesAt(t, TextRec::text)), TextRec::text.size, "U%d", int(i + 1));
            UnionPut(DbKind::Text, id, t);
        }
    }
}

// A board whose components all use one of six shared footprints, each owning two obstacles and
// two texts that the load gives every component.
void buildSharedBoard(int32_t components, tsn::bench::Random& random) {
    // This board has no nets and no connections, so its load time is that of the components and
    // the graphics copied to them.
    CreateDatabase("bench.qel");
    DbInit();
    const int32_t thru = padstack();
    std::vector<int32_t> shared;
    for (const Shape& s : kShapes)
        shared.push_back(footprint(std::string(s.name) + "_LIB", s, thru, 0));
    std::vector<uint8_t> o(static_cast<size_t>(ObsRec::bufferSize));
    uint8_t t[TextRec::size];
    for (size_t f = 0; f < shared.size(); ++f) {
        for (int32_t k = 0; k < 2; ++k) {
            const int32_t id = UnionCreate(DbKind::Obs);
            DbDefault(DbKind::Obs, o.data(), id);
            setField(o.data(), ObsRec::obsKind, ObsKindComponentOutline);
            setField(o.data(), ObsRec::owner, int16_t(shared[f]));
            setField(o.data(), ObsRec::layer, uint8_t(1 + k));
            setField(o.data(), ObsRec::cornerCount, int16_t(5));
            // Half the outline's width, different for each footprint and obstacle: 60 mils for the
            // first (f = 0, k = 0), 170 for the last (f = 5, k = 1). The height is half the width,
            // so the first outline measures 120 by 60 mils.
            const int32_t w = (60 + 20 * int32_t(f) + 10 * k) * kMil;
            const int32_t xs[5] = {-w, w, w, -w, -w}, ys[5] = {-w / 2, -w / 2, w / 2, w / 2, -w / 2};
            for (int32_t c = 0; c < 5; ++c) {
                setField(element(o.data(), ObsRec::corners, c), ObsCorner::x, xs[c]);
                setField(element(o.data(), ObsRec::corners, c), ObsCorner::y, ys[c]);
            }
            UnionPut(DbKind::Obs, id, o.data());

            const int32_t text = UnionCreate(DbKind::Text);
            DbDefault(DbKind::Text, t, text);
            setField(t, TextRec::owner, int16_t(shared[f]));
            setField(t, TextRec::layer, uint8_t(1));
            setField(t, TextRec::textType, uint8_t(k == 0 ? 1 : 7));
            setField(t, TextRec::y, (k + 1) * 40 * kMil);
            UnionPut(DbKind::Text, text, t);
        }
    }
    const int32_t columns = 128;
    for (int32_t c = 0; c < components; ++c) {
        const size_t shape = size_t(random() % std::size(kShapes));
        uint8_t r[CompRec::size] = {};
        setField(r, CompRec::name, name("U" + std::to_string(c + 1)));
        setField(r, CompRec::partName, name(kShapes[shape].name));
        setField(r, CompRec::x, (c % columns) * kPitch);
        setField(r, CompRec::y, (c / columns) * kPitch);
        setField(r, CompRec::footprint, int16_t(shared[shape]));
        CompPut(CompCreate(), r);
    }
}

// Returns the whole content of a file, or an empty string when it can't be opened; savesAsLoaded
// compares contents only after both saves have reported success.
std::string readFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
            bytes.append(chunk, n);
        std::fclose(f);
    }
    return bytes;
}

// The active design, loaded from its file, saved, loaded again and saved again: the two saves
// are the same bytes.
bool savesAsLoaded(const std::filesystem::path& folder) {
    // The files have names of their own, so the timed "bench.qel" stays as it is and main can
    // still report its size afterwards.
    const std::string first = (folder / "first.qel").string(), second = (folder / "second.qel").string();
    if (DbSave(first.c_str(), DbSaveDesign) != 1)
        return false;
    DeleteActiveDatabase();
    // The conditions run from left to right and stop at the first failure, so the second save
    // writes the design just loaded. That design stays active on return, and the caller deletes
    // it.
    return DbLoad(first.c_str(), DbLoadDesign) == 1 && DbSave(second.c_str(), DbSaveDesign) == 1 &&
           readFile(first) == readFile(second);
}

// The counts come from the database's own header, so they show what was really created after the
// limits were applied, not what was asked for.
void reportCounts(int32_t components) {
    DbRec h;
    DbGet(&h);
    std::printf("  board of %d components: %d footprints, %d nets, %d connections, %d obstacles, %d texts\n",
                components, h.footprintCount, h.netCount, h.connCount, h.obsCount, h.textCount);
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "boarddb_record_files_bench";
    fs::create_directories(folder);
    SetWorkFolder(folder.c_str());
    // The three start steps run in this order and stop at the first that fails. ParseArgs reports
    // success with 0, the other two with 1.
    if (ParseArgs("-b") != 0 || LangInit("LAYOUT.CTL") != 1 ||
        DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "record files bench") != 1) {
        std::fprintf(stderr, "BoardDb could not start: its catalogue or stroke font is missing\n");
        return 1;
    }
    const std::string file = (folder / "bench.qel").string();
    // A word applies to the sizes after it until the other word appears, and nothing switches back
    // to the plain board, so plain sizes come first: "1000 own 1000 shared 1000 4000".
    bool shared = false, own = false;
    std::vector<std::pair<int32_t, double>> sharedLoads;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "shared") == 0 || std::strcmp(argv[i], "own") == 0) {
            shared = argv[i][0] == 's';
            own = !shared;
            continue;
        }
        const int32_t components = int32_t(std::strtol(argv[i], nullptr, 10));
        // The seed depends on the size alone, so a size gives the same board wherever it stands in
        // the list. Plain and "own" boards of one size differ only in their texts, because the
        // texts draw no random numbers.
        tsn::bench::Random random(20240601u + uint64_t(components));
        if (shared)
            buildSharedBoard(components, random);
        else
            buildBoard(components, random, own);
        reportCounts(components);
        tsn::bench::Stopwatch saveClock;
        if (DbSave(file.c_str(), DbSaveDesign) != 1) {
            std::fprintf(stderr, "the save of %d components failed\n", components);
            return 1;
        }
        const double save = saveClock.seconds();
        // The built board is dropped here, so the timed load below has to bring the design back
        // from the file.
        DeleteActiveDatabase();
        tsn::bench::Stopwatch loadClock;
        tsn::bench::CpuStopwatch loadCpu;
        if (DbLoad(file.c_str(), DbLoadDesign) != 1) {
            std::fprintf(stderr, "the load of %d components failed\n", components);
            return 1;
        }
        // Both clocks are read before the check below, which saves twice and loads once more and
        // would otherwise count as load time.
        const double load = loadClock.seconds(), loadProcessor = loadCpu.seconds();
        // Shared boards skip this check: their load adds copies of the footprint graphics to the
        // components.
        if (!shared && !savesAsLoaded(folder)) {
            std::fprintf(stderr, "the board of %d components does not save again as it was loaded\n", components);
            return 1;
        }
        DeleteActiveDatabase();
        const std::string what = shared ? "boarddb shared footprints" : own ? "boarddb own footprints" : "boarddb";
        if (shared)
            sharedLoads.emplace_back(components, load);
        tsn::bench::report((what + " save").c_str(), components, "time", save * 1000, "ms");
        tsn::bench::report((what + " load").c_str(), components, "time", load * 1000, "ms");
        tsn::bench::report((what + " load").c_str(), components, "processor time", loadProcessor * 1000,
                           "ms");
        tsn::bench::report("boarddb file", components, "size", double(fs::file_size(file)) / (1024 * 1024), "MiB");
        tsn::bench::report("boarddb", components, "peak", tsn::bench::peakMemoryMiB(), "MiB");
    }
    // The growth needs two sizes given after "shared". The first and last in command-line order
    // are compared, so ascending sizes give a factor above 1.
    if (sharedLoads.size() >= 2) {
        const auto& [n0, t0] = sharedLoads.front();
        const auto& [n1, t1] = sharedLoads.back();
        // Load time that grows in step with the board prints equal factors: 1000 components in 50
        // ms and 4000 in 200 ms give 4.0x and 4.0x. The lower bound on the first time keeps the
        // division from meeting a zero.
        std::printf("  shared footprints: %.1fx the components cost %.1fx the load time\n", double(n1) / n0,
                    t1 / std::max(t0, 1e-9));
    }
    fs::remove_all(folder);
    return 0;
}
