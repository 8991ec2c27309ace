// make_technology_template BOARD.qel TEMPLATE.tch: writes a shipped technology template from a
// template board, with the strategies a first board needs: pass 1 of the placement strategy
// places the components by proximity, and sweep 1 of the routing strategy routes every
// connection (a heuristic pass, then the maze). A board made from the template is placed by
// Autoplace and routed by Autoroute Board as it comes.
// make_technology_template --empty DEFAULT.QEL: writes the default board File New starts from:
// a new database's layer stack and padstacks, no parts and no outline, with the same strategies.
#include "pcb/autoroute/batch_setup.h"
#include "pcb/placement/batch_place.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_technology_template BOARD.qel|--empty TEMPLATE.tch\n");
        return 2;
    }
    const bool empty = std::string_view(argv[1]) == "--empty";
    SetWorkFolder(std::filesystem::absolute(argv[empty ? 2 : 1]).parent_path().string().c_str());
    ParseArgs("-b");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "make_technology_template") != 1) {
        std::fprintf(stderr, "make_technology_template: the board database library did not start\n");
        return 1;
    }
    if (empty) {
        CreateDatabase("DEFAULT");
        DbInit();
    } else if (DbLoad(argv[1], DbLoadDesign) != 1) {
        std::fprintf(stderr, "make_technology_template: cannot read %s\n", argv[1]);
        return 1;
    }
    pcb::placement::setProximityPass();
    pcb::batchSweepDefault(0x01, true);
    if (DbSave(argv[2], DbSaveDesign) != 1) {
        std::fprintf(stderr, "make_technology_template: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
