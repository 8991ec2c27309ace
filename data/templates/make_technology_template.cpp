// make_technology_template BOARD.qel TEMPLATE.tch COPPER: writes a shipped technology template
// from a template board, with the layers and strategies a first board needs. COPPER (2, 4, 6 or
// 8) is its copper layer count: TOP and BOTTOM are routing layers; from 4 on, GND and POWER are
// planes; from 6 on, INNER1 and up are routing layers too; the copper layers beyond the count are
// marked unused. Every other layer of the stack is neither. Pass 1 of the placement strategy
// places the components by proximity, and sweep 1 of the routing strategy routes every
// connection (a heuristic pass, then the maze). A board made
// from the template is placed by Autoplace and routed by Autoroute Board as it comes. The
// footprints of the bundled sample packages are added, so that a design drawn from the sample
// library reaches a board.
// make_technology_template BOARD.qel default.tch 2 --without-outline: the same two-layer
// technology without the template's board outline, for a design built from a DXF drawing,
// which brings its own.
// make_technology_template --empty DEFAULT.QEL: writes the default board File New starts from:
// a new database's layer stack as a two-layer board and its padstacks, no parts and no outline,
// with the same strategies.
// make_technology_template --library BOARD.qel TEMPLATE.imp LIBRARY.llb: writes the footprint
// library the product settings list, from the library template, holding the same sample
// footprints the technology templates get.
#include "sample_footprints.h"

#include "pcb/autoroute/batch_setup.h"
#include "pcb/footprints/library_session.h"
#include "pcb/placement/batch_place.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The copper layers of the stack, by name, with what each is for a board of `copper` layers:
// TOP and BOTTOM route; from 4 on GND and POWER are planes; from 6 on INNER1 and up route too. A
// copper layer the board does not use yet is marked unused, so that the stack-up editor can give
// it to an inserted signal or plane layer.
bool setCopperLayers(int copper) {
    struct Layer {
        const char* name;
        int fromCount;
        int16_t flag;
    };
    using namespace boarddb;
    constexpr int16_t LevFlagUnused = LevFlagNoReference20; // a copper layer the stack does not use
    const Layer layers[] = {
        {"TOP", 2, LevFlagRouting},     {"BOTTOM", 2, LevFlagRouting},   {"GND", 4, LevFlagPlane},
        {"POWER", 4, LevFlagPlane},     {"INNER1", 6, LevFlagRouting},   {"INNER2", 6, LevFlagRouting},
        {"INNER3", 8, LevFlagRouting},  {"INNER4", 8, LevFlagRouting},   {"INNER5", 10, LevFlagRouting},
        {"INNER6", 10, LevFlagRouting}, {"INNER7", 12, LevFlagRouting},  {"INNER8", 12, LevFlagRouting},
        {"INNER9", 14, LevFlagRouting}, {"INNER10", 14, LevFlagRouting}, {"INNER11", 16, LevFlagRouting},
        {"INNER12", 16, LevFlagRouting}};
    for (const Layer& l : layers) {
        const int32_t lev = LevFind(l.name);
        if (lev <= 0) {
            std::fprintf(stderr, "make_technology_template: the board has no layer %s\n", l.name);
            return false;
        }
        uint8_t r[LevRec::size];
        LevGet(lev, r);
        int16_t flags = int16_t(getField(r, LevRec::flags) & ~(LevFlagRouting | LevFlagPlane | LevFlagUnused));
        flags = int16_t(flags | (copper >= l.fromCount ? l.flag : LevFlagUnused));
        setField(r, LevRec::flags, flags);
        LevPut(lev, r);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool library = argc == 5 && std::string_view(argv[1]) == "--library";
    if (library) {
        SetWorkFolder(std::filesystem::absolute(argv[2]).parent_path().string().c_str());
        ParseArgs("-b");
        if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "make_technology_template") != 1 ||
            DbLoad(argv[2], DbLoadDesign) != 1 || !tsn::data::addSampleFootprints()) {
            std::fprintf(stderr, "make_technology_template: cannot read %s with its pad padstack PAD60\n",
                         argv[2]);
            return 1;
        }
        if (!pcb::fp::writeLibraryOf(GetActiveDatabase(), tsn::data::sampleFootprintNames(), argv[3],
                                     argv[4])) {
            std::fprintf(stderr, "make_technology_template: cannot write %s from %s\n", argv[4], argv[3]);
            return 1;
        }
        return 0;
    }
    const bool empty = argc == 3 && std::string_view(argv[1]) == "--empty";
    const bool withoutOutline = argc == 5 && std::string_view(argv[4]) == "--without-outline";
    const int copper = argc == 4 || withoutOutline ? std::atoi(argv[3]) : 0;
    if (!empty &&
        ((argc != 4 && !withoutOutline) || (copper != 2 && copper != 4 && copper != 6 && copper != 8))) {
        std::fprintf(stderr,
                     "usage: make_technology_template BOARD.qel TEMPLATE.tch COPPER (2, 4, 6 or 8) "
                     "[--without-outline]\n"
                     "       make_technology_template --empty DEFAULT.QEL\n"
                     "       make_technology_template --library BOARD.qel TEMPLATE.imp LIBRARY.llb\n");
        return 2;
    }
    SetWorkFolder(std::filesystem::absolute(argv[empty ? 2 : 1]).parent_path().string().c_str());
    ParseArgs("-b");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "make_technology_template") != 1) {
        std::fprintf(stderr, "make_technology_template: the board database library did not start\n");
        return 1;
    }
    if (empty) {
        CreateDatabase("DEFAULT");
        DbInit();
        if (!setCopperLayers(2))
            return 1;
    } else if (DbLoad(argv[1], DbLoadDesign) != 1) {
        std::fprintf(stderr, "make_technology_template: cannot read %s\n", argv[1]);
        return 1;
    } else if (!tsn::data::addSampleFootprints() || !tsn::data::addToolingFootprints()) {
        std::fprintf(stderr, "make_technology_template: %s has no pad padstack PAD60\n", argv[1]);
        return 1;
    } else if (!setCopperLayers(copper)) {
        return 1;
    }
    if (withoutOutline) {
        DbRec d;
        DbGet(&d);
        std::vector<uint8_t> o(size_t{boarddb::ObsRec::bufferSize});
        for (int32_t id = d.obsCount; id >= 1; --id) {
            ObsGet(id, o.data());
            if (boarddb::getField(o.data(), boarddb::ObsRec::obsKind) == boarddb::ObsKindBoardOutline)
                ObsDelete(id);
        }
    }
    pcb::placement::setProximityPass();
    pcb::batchSweepDefault(0x01, true);
    // A board made from the template shows a grid of 100 mils (and the status bar names it): a
    // new design's header has none.
    DbRec h;
    DbGet(&h);
    h.displayGrid[0] = h.displayGrid[1] = int32_t(0.1 / h.inchesPerBase + 0.5);
    DbPut(&h);
    if (DbSave(argv[2], DbSaveDesign) != 1) {
        std::fprintf(stderr, "make_technology_template: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
