// IDF export and import of generated boards: N components of one footprint on a grid, each with
// a placement outline, inside a board outline. The export writes the board and library files,
// the import reads them into a new design. 15000 components is near the largest a design holds
// once the import gives each new component its own footprint copy (16000 footprints).
//
// With "--own-footprints" first, each component has a footprint of its own (so the library file
// holds a record per component) and only the export is timed. With TSN_BENCH_KEEP naming a
// folder, the files of each size are kept there ("board-<n>.emn", "board-<n>.emp"), so that a
// change can be compared.
#include "tsn_bench/bench_support.h"
#include "idf_export.h"
#include "idf_import.h"
#include "translator_runtime.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace boarddb;

// Stores one obstacle as the sequence create, default, overwrite, put: ObsCreate gives the id,
// DbDefault fills the buffer, and the fields set afterwards stand on top of those defaults. The
// corner list must fit ObsRec::bufferSize, since the copy loop has no bound of its own; both
// callers pass five corners.
void putObstacle(uint8_t kind, int16_t owner, int32_t width, const std::vector<std::pair<int32_t, int32_t>>& corners) {
    std::vector<uint8_t> r(ObsRec::bufferSize);
    const int32_t id = ObsCreate();
    DbDefault(DbKind::Obs, r.data(), id);
    setField(r.data(), ObsRec::obsKind, kind);
    setField(r.data(), ObsRec::owner, owner);
    setField(r.data(), ObsRec::width, width);
    // A closing corner counts like the others: a rectangle that repeats its first point is stored
    // with a count of 5.
    setField(r.data(), ObsRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = element(r.data(), ObsRec::corners, int32_t(i));
        setField(c, ObsCorner::x, corners[i].first);
        setField(c, ObsCorner::y, corners[i].second);
    }
    ObsPut(id, r.data());
}

// Leaves the database IDFBENCH filled for the caller, who deletes it by name before the next size
// creates it again. Records are made in the order of their references: padstack, then the
// footprint whose pads name it, then components that name the footprint.
void buildBoard(long components, bool ownFootprints) {
    CreateDatabase("IDFBENCH");
    DbInit();
    std::vector<uint8_t> t(ThruRec::size);
    setField(t.data(), ThruRec::name, int32_t(NameCreate("PAD")));
    // Only pad entries 1 and 2 are written; the rest of the record stays zero from the vector's
    // initialisation.
    for (int32_t lev = 1; lev <= 2; ++lev) {
        uint8_t* d = element(t.data(), ThruRec::pads, lev);
        setBox(d, ThruPad::extents, {1800, 1800, 1800, 1800});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    const int32_t pad = ThruCreate();
    ThruPut(pad, t.data());
    std::vector<uint8_t> s(size_t(SymRec::sizeFor(2)));
    setField(s.data(), SymRec::name, int32_t(NameCreate("RES")));
    setField(s.data(), SymRec::padCount, int16_t(2));
    for (int32_t i = 0; i < 2; ++i) {
        uint8_t* p = element(s.data(), SymRec::pads, i);
        setField(p, SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        // Gives x = -3000 for pin 1 and 3000 for pin 2, so the footprint is centred on its origin;
        // y is left at zero.
        setField(p, SymPad::x, i * 6000 - 3000);
        setField(p, SymPad::padstack, int16_t(pad));
    }
    const int32_t shared = SymCreate();
    SymPut(shared, s.data());
    // The smallest square grid that takes all components: for 1000 the root is 31.6, so side is 32
    // and the outline below runs to 32 * 24000 + 24000 = 792000. The last column stands at 768000,
    // one pitch inside that edge.
    const int32_t side = int32_t(std::ceil(std::sqrt(double(components))));
    const int32_t pitch = 24000;
    putObstacle(ObsKindBoardOutline, 0, 600,
                {{0, 0}, {side * pitch + pitch, 0}, {side * pitch + pitch, side * pitch + pitch}, {0, side * pitch + pitch}, {0, 0}});
    for (long i = 0; i < components; ++i) {
        int32_t fp = shared;
        // Component 0 keeps the shared RES, and each later one gets RES2, RES3 and so on, which
        // makes exactly one footprint per component. The buffer s is reused, so these footprints
        // differ in name only.
        if (ownFootprints && i > 0) {
            setField(s.data(), SymRec::name, int32_t(NameCreate(("RES" + std::to_string(i + 1)).c_str())));
            fp = SymCreate();
            SymPut(fp, s.data());
        }
        uint8_t c[CompRec::size] = {};
        setField(c, CompRec::name, int32_t(NameCreate(("R" + std::to_string(i + 1)).c_str())));
        setField(c, CompRec::footprint, int16_t(fp));
        // Fills row by row: with side 32, i = 33 falls in column 1 of row 1 and lands at (48000,
        // 48000). Both offsets start at one pitch, which keeps the first row and column off the
        // outline.
        setField(c, CompRec::x, int32_t(pitch + (i % side) * pitch));
        setField(c, CompRec::y, int32_t(pitch + (i / side) * pitch));
        const int32_t id = CompCreate();
        CompPut(id, c);
        // The owner is the negated component id, where the board outline passes 0, so the
        // component must be created first. The corners are written around (0, 0) and are the same
        // for each component, not shifted to its grid position. The id has to fit in 16 bits once
        // negated.
        putObstacle(ObsKindComponentOutline, int16_t(-id), 6000,
                    {{-6000, -3000}, {6000, -3000}, {6000, 3000}, {-6000, 3000}, {-6000, -3000}});
    }
}

} // namespace

int main(int argc, char** argv) {
    // The binding to BoardDb comes before any database call; any result other than 1 ends the run.
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "idf_bench") != 1) {
        std::fprintf(stderr, "idf_bench: BoardDb refused the binding\n");
        return 1;
    }
    const bool ownFootprints = argc > 1 && std::string(argv[1]) == "--own-footprints";
    if (ownFootprints) {
        // Moves the program name over the option, so {prog, --own-footprints, 500} becomes {prog,
        // 500} and only sizes reach sizesFromArguments. The option is recognised in first place
        // only.
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    const std::string what = ownFootprints ? "QelToIDF, a footprint a component" : "QelToIDF";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "idf_bench";
    std::filesystem::create_directories(dir);
    for (const long n : tsn::bench::sizesFromArguments(argc, argv, {1000, 4000, 15000})) {
        buildBoard(n, ownFootprints);
        pcb::TrBeginSession();
        pcb::trState().overwriteAll = true;
        pcb::IdfExportOptions& out = pcb::idfExportOptions();
        // The options object is shared, so it is reset for each size before the two paths are set.
        // These paths are the same for each size, hence overwriteAll above.
        out = pcb::IdfExportOptions{};
        out.boardFile = (dir / "board.emn").string();
        out.libraryFile = (dir / "board.emp").string();
        const tsn::bench::CpuStopwatch exportClock;
        pcb::QelToIDF();
        // Read before the result check and the copying below, so neither counts in the figure.
        const double exportSeconds = exportClock.seconds();
        if (pcb::trState().resultCode != 0) {
            std::fprintf(stderr, "%s\n", std::string(pcb::TrMessageBuffer()).c_str());
            return 1;
        }
        tsn::bench::report(what, n, "cpu", exportSeconds * 1000, "ms");
        // Copied now because the next size writes to the same two paths. The own-footprints run
        // uses the prefix "own-board-", so files of both modes can share a folder. The folder must
        // already exist, as copy_file does not create it.
        if (const char* keep = std::getenv("TSN_BENCH_KEEP"); keep && *keep)
            for (const auto& [from, to] : {std::pair{out.boardFile, ".emn"}, std::pair{out.libraryFile, ".emp"}})
                std::filesystem::copy_file(from,
                                           std::filesystem::path(keep) /
                                               ((ownFootprints ? "own-board-" : "board-") + std::to_string(n) + to),
                                           std::filesystem::copy_options::overwrite_existing);
        if (ownFootprints) {
            DeleteNamedDatabase("IDFBENCH");
            continue;
        }

        // The exported design is replaced by an empty one, so the components counted after the
        // import come from the files alone.
        DeleteNamedDatabase("IDFBENCH");
        CreateDatabase("IDFBENCH");
        DbInit();
        pcb::TrBeginSession();
        pcb::IdfImportOptions& in = pcb::idfImportOptions();
        in = pcb::IdfImportOptions{};
        // The reference out still holds the paths of the export just made, which is why it must
        // not be reset before this point.
        in.boardFile = out.boardFile;
        in.libraryFile = out.libraryFile;
        // This is Stopwatch, while the export uses CpuStopwatch; the reports label them "time" and
        // "cpu", and the two are not like for like.
        const tsn::bench::Stopwatch importClock;
        pcb::IdfToQel();
        const double importSeconds = importClock.seconds();
        if (pcb::trState().resultCode != 0) {
            std::fprintf(stderr, "%s\n", std::string(pcb::TrMessageBuffer()).c_str());
            return 1;
        }
        DbRec h{};
        DbGet(&h);
        tsn::bench::report("IdfToQel", n, "time", importSeconds * 1000, "ms");
        // Printed as a check on the round trip: the count can be compared with n.
        tsn::bench::report("IdfToQel", n, "components", h.compCount, "");
        tsn::bench::report("IDF round trip", n, "peak", tsn::bench::peakMemoryMiB(), "MiB");
        DeleteNamedDatabase("IDFBENCH");
    }
    std::filesystem::remove_all(dir);
    return 0;
}
