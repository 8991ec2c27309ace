// pcb_pour_fill BOARD.qel [POURED.qel]: fills the board's copper pours in the pour engine (a ground pour over
// the board's top layer is added first when the board has none, for the net with the most
// pins), prints what each fill made and the result of the pour rule check, and writes the fills'
// strokes beside the board (BOARD.pours.txt). The board file itself is not changed; with a second
// name the board is saved there with its pours (fills are never saved: a reader refills them).
#include "pcb/pour_check.h"
#include "pcb/pour_fill.h"

#include "platform/atomic_file.h"

#include "boarddb/args.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/lang.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/union_access.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

using namespace boarddb;

// The callback checks the kind itself, so an obstacle of another kind does not count as a pour.
bool hasPour() {
    return pcb::PourObsForEach([](const void* o, void*) { return getField(o, ObsRec::obsKind) == ObsKindCopperPour; },
                               nullptr);
}

// Picks the net with the most distinct pins, then stores a solid rectangular pour for it on layer
// 1. It only creates the record; the filling happens in main.
void addGroundPour() {
    DbRec h;
    DbGet(&h);
    // Pins are kept as sets of component and pin, so one shared by several connections counts
    // once: 1.1 to 2.1 and 2.1 to 3.1 make three pins, not four.
    std::map<int32_t, std::set<std::pair<int32_t, int32_t>>> pins;
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        auto& p = pins[getField(c.data(), ConnRec::net)];
        p.emplace(getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin));
        p.emplace(getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin));
    }
    int32_t net = 0;
    size_t most = 0;
    // The map runs in net order and only a larger count replaces the choice, so of two nets with
    // 40 pins the lower number wins. Without connections the net stays 0.
    for (const auto& [n, p] : pins)
        if (p.size() > most)
            net = n, most = p.size();
    // Resolution is the number of database units in a mil, so the width and clearance below are 10
    // and 12 mils.
    const int32_t margin = h.resolution * 100; // 100 mils around the design
    const int32_t pts[5][2] = {{h.minX - margin, h.minY - margin}, {h.minX - margin, h.maxY + margin},
                               {h.maxX + margin, h.maxY + margin}, {h.maxX + margin, h.minY - margin},
                               {h.minX - margin, h.minY - margin}};
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    const int32_t id = UnionCreate(DbKind::Obs);
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::name, int32_t(NameCreate("GROUND_POUR")));
    setField(o.data(), ObsRec::obsKind, ObsKindCopperPour);
    setField(o.data(), ObsRec::layer, uint8_t(1));
    // Net 0 means that no net was chosen, and the record has its own value for that.
    setField(o.data(), ObsRec::net, int16_t(net == 0 ? ObsRec::noNet : net));
    setField(o.data(), ObsRec::width, h.resolution * 10);
    setField(o.data(), ObsRec::clearance, h.resolution * 12);
    setField(o.data(), ObsRec::fillStyle, uint8_t(pcb::PourStyleSolid));
    setField(o.data(), ObsRec::cornerCount, int16_t(5));
    for (int k = 0; k < 5; ++k) {
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, pts[k][0]);
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, pts[k][1]);
    }
    UnionPut(DbKind::Obs, id, o.data());
    // The net record is fetched only for a real net number; otherwise the message shows "(none)".
    const char* name = net > 0 ? NameStr(getField(static_cast<const uint8_t*>(NetGetPtr(net)), NetRec::name)) : nullptr;
    std::printf("added a ground pour on layer 1 for net %s (%zu pins)\n", name ? name : "(none)", most);
}

} // namespace

// Exits with 2 for wrong usage and 1 when a step fails, a pour is not filled or the rule check
// returns nonzero.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: pcb_pour_fill BOARD.qel [POURED.qel]\n");
        return 2;
    }
    // Made absolute before the work folder is set, so a relative argument refers to the folder the
    // program was started in.
    const std::filesystem::path board = std::filesystem::absolute(argv[1]);
    SetWorkFolder(board.parent_path().string().c_str());
    ParseArgs("-b");
    LangInit("LAYOUT.CTL");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "pcb_pour_fill") != 1) {
        std::fprintf(stderr, "pcb_pour_fill: the board database library did not start\n");
        return 1;
    }
    if (DbLoad(board.string().c_str(), DbLoadDesign) != 1) {
        std::fprintf(stderr, "pcb_pour_fill: %s did not load\n", board.string().c_str());
        return 1;
    }
    pcb::PourInstallServices();
    // The pour has to exist before PourDrc runs, or it would be neither filled nor checked.
    if (!hasPour())
        addGroundPour();
    const int check = pcb::PourDrc(); // fills every pour, then checks them
    std::string dump;
    int failed = 0;
    // The list holds the fills PourDrc has just made, so this loop cannot move above it.
    for (const pcb::PourFillRec* f : pcb::PourCacheList()) {
        const std::string text = pcb::PourFillDump(*f);
        size_t strokes = 0;
        // Strokes are counted as line ends in the dump text. The "# pour" heading is added later
        // and so is not counted.
        for (char ch : text)
            strokes += ch == '\n';
        // A failed fill is counted but does not stop the loop; the other pours are still reported
        // and dumped.
        if (f->flags & pcb::PourFillFailed)
            ++failed;
        std::printf("pour %d on layer %d: %s, %zu strokes, %d ties, %d island strokes removed\n", int(f->key),
                    int(f->layer), f->flags & pcb::PourFillFailed ? "not filled" : "filled", strokes, int(f->ties),
                    int(f->islandsDropped));
        dump += "# pour " + std::to_string(f->key) + "\n" + text;
    }
    std::printf("pour rule check: %d markers\n", pcb::PourDrcErrorCount());
    std::string error;
    // Works on a copy of the path, turning demo.qel into demo.pours.txt in the same folder.
    const auto out = std::filesystem::path(board).replace_extension(".pours.txt");
    if (!platform::writeFileAtomically(out, dump, &error)) {
        std::fprintf(stderr, "pcb_pour_fill: %s\n", error.c_str());
        return 1;
    }
    // Comes after the strokes file, so when that cannot be written no board is saved either.
    if (argc == 3 && DbSave(std::filesystem::absolute(argv[2]).string().c_str(), DbSaveDesign) != 1) {
        std::fprintf(stderr, "pcb_pour_fill: %s could not be saved\n", argv[2]);
        return 1;
    }
    // Both outputs are already written by now, so a status of 1 here does not mean they are
    // absent.
    return failed != 0 || check != 0 ? 1 : 0;
}
