// board_to_idf BOARD.qel: writes the board as an IDF board file and library file beside it
// (BOARD.emn, BOARD.emp) through the export translator, as the export dialog does, and prints
// the run's messages.
#include "idf_export.h"
#include "translator_runtime.h"

#include "boarddb/database.h"
#include "boarddb/design_files.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: board_to_idf BOARD.qel\n");
        return 2;
    }
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "board_to_idf") != 1 ||
        DbLoad(argv[1], DbLoadDesign) != 1) {
        std::fprintf(stderr, "board_to_idf: cannot load %s\n", argv[1]);
        return 1;
    }
    pcb::TrBeginSession();
    pcb::trState().overwriteAll = true;
    pcb::IdfExportOptions& o = pcb::idfExportOptions();
    o.inputDesign = argv[1];
    o.boardFile = pcb::TrReplaceExtension(argv[1], "emn");
    o.libraryFile = pcb::TrReplaceExtension(argv[1], "emp");
    o.boardThickness = 62;
    o.defaultHeight = 100;
    pcb::QelToIDF();
    std::fwrite(pcb::TrMessageBuffer().data(), 1, pcb::TrMessageBuffer().size(), stdout);
    if (pcb::trState().resultCode != 0)
        return 1;
    std::printf("IDF board file %s and library file %s written\n", o.boardFile.c_str(), o.libraryFile.c_str());
    return 0;
}
