// board_to_dxf BOARD.qel MAPPING.ini: writes the board as BOARD.dxf beside it through the
// export, as the export dialog does, and prints the run's messages.
#include "dxf_entry.h"
#include "dxf_runtime.h"

#include "boarddb/database.h"
#include "boarddb/design_files.h"

#include <cstdio>
#include <filesystem>
#include <string>

// Exports one board from the command line: loads it into the database, fills the shared runtime
// and settings that the translation reads, then runs it. Returns 2 for a wrong argument count, 1
// when loading or translating fails, and 0 once the drawing is written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: board_to_dxf BOARD.qel MAPPING.ini\n");
        return 2;
    }
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "board_to_dxf") != 1 ||
        DbLoad(argv[1], DbLoadDesign) != 1) {
        std::fprintf(stderr, "board_to_dxf: cannot load %s\n", argv[1]);
        return 1;
    }
    dxfxchg::runtime().overwriteAllowed = true;
    dxfxchg::settings().inputName = argv[1];
    dxfxchg::settings().outputName = dxfxchg::MakeOutputName(nullptr, argv[1], "dxf");
    dxfxchg::settings().mappingFile = argv[2];
    const int ok = dxfxchg::RunTranslation(1);
    // Printed before the result is checked, so that a failed run shows its messages too.
    std::fwrite(dxfxchg::runtime().log.data(), 1, dxfxchg::runtime().log.size(), stdout);
    if (!ok)
        return 1;
    std::error_code ec;
    // If the absolute path can't be formed, the name is printed as it was set.
    const std::filesystem::path written = std::filesystem::absolute(dxfxchg::settings().outputName, ec);
    std::printf("\nDXF drawing %s written\n", (ec ? dxfxchg::settings().outputName : written.string()).c_str());
    return 0;
}
