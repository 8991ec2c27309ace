// outline_round_parts BOARD.qel OUT.qel MARGIN_MILS: loads a board through BoardDb, moves its
// board outline to a rectangle round everything on the board (the design's extents grown by the
// margin) and saves it as OUT. The flow's board keeps the parts EcoEditor could not place beside
// its outline, where nothing is routed; the walks that route those parts by hand take this copy,
// whose outline holds them.
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: outline_round_parts BOARD.qel OUT.qel MARGIN_MILS\n");
        return 2;
    }
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "outline_round_parts") != 1 ||
        DbLoad(argv[1], DbLoadDesign) != 1) {
        std::fprintf(stderr, "outline_round_parts: cannot load %s\n", argv[1]);
        return 1;
    }
    using namespace boarddb;
    DbCalcMinMax(0, 0);
    DbRec h{};
    DbGet(&h);
    const int32_t margin = int32_t(std::atol(argv[3])) * (h.resolution > 0 ? h.resolution : 1); // base units per mil
    const int32_t pts[5][2] = {{h.minX - margin, h.minY - margin},
                               {h.maxX + margin, h.minY - margin},
                               {h.maxX + margin, h.maxY + margin},
                               {h.minX - margin, h.maxY + margin},
                               {h.minX - margin, h.minY - margin}};
    std::vector<uint8_t> o(ObsRec::bufferSize);
    int moved = 0;
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        if (getField(o.data(), ObsRec::obsKind) != ObsKindBoardOutline)
            continue;
        setField(o.data(), ObsRec::cornerCount, int16_t(5));
        for (int k = 0; k < 5; ++k) {
            setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, pts[k][0]);
            setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, pts[k][1]);
        }
        ObsPut(id, o.data());
        ++moved;
    }
    if (moved == 0) {
        std::fprintf(stderr, "outline_round_parts: %s has no board outline\n", argv[1]);
        return 1;
    }
    DbCalcMinMax(0, 0);
    if (DbSave(argv[2], DbSaveDesign) != 1) {
        std::fprintf(stderr, "outline_round_parts: cannot save %s\n", argv[2]);
        return 1;
    }
    return 0;
}
