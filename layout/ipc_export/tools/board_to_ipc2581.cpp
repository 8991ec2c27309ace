// board_to_ipc2581 BOARD OUT [--xml] [--password TEXT]: loads the board and exports it as an
// IPC-2581 file (OUT's ".zip" container unless --xml), printing what the run reported.
#include "pcb/connectivity.h"
#include "pcb/host.h"
#include "pcb/ipc_export/ipc_export.h"
#include "pcb/pour_fill.h"

#include "boarddb/database.h"
#include "boarddb/design_files.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: board_to_ipc2581 BOARD OUT [--xml] [--password TEXT]\n");
        return 2;
    }
    pcb::Ipc2581ExportOptions options;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--xml") == 0)
            options.zip = false;
        else if (std::strcmp(argv[i], "--password") == 0 && i + 1 < argc)
            options.password = argv[++i];
    }
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "board_to_ipc2581") != 1 ||
        DbLoad(argv[1], DbLoadDesign) != 1) {
        std::fprintf(stderr, "board_to_ipc2581: cannot load %s\n", argv[1]);
        return 1;
    }
    DbCalcMinMax(0, 0);
    // The plane connectivity a load sets up in the editor, so that thermal reliefs are written.
    pcb::PourInstallServices();
    pcb::SubnetMarkAll();
    const pcb::Ipc2581ExportResult r = pcb::ExportIpc2581ToFile(argv[2], options);
    for (const std::string& line : r.messages)
        std::printf("%s\n", line.c_str());
    if (!r.ok) {
        std::fprintf(stderr, "board_to_ipc2581: the export failed; no file was written\n");
        return 1;
    }
    std::printf("IPC-2581 file written: %s\n", r.writtenPath.c_str());
    return 0;
}
