// Footprint libraries as NimbPCB's footprint view reads them: the input is first the library
// template the session opens its editing design from, then a library bound to the session,
// scanned, and each footprint it lists loaded.
#include "boarddb/database.h"
#include "fuzz/boarddb_support.h"
#include "pcb/footprints/library_session.h"
#include "pcb/program_ini.h"
#include "fuzz/support.h"

#include <fstream>

namespace {

struct QuietUi : pcb::fp::LibraryUi {
    void info(const std::string&) override {}
    bool askYesNo(const std::string&) override { return true; }
};

void freshProgramIni() {
    const auto ini = fuzz::workFolder() / "NimbPCB.ini";
    std::ofstream(ini, std::ios::trunc) << "[LIBRARY]\n";
    pcb::setProgramIniPath(ini);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t design = fuzz::bindBoardDb();
    fuzz::answerBoxesUnattended();
    freshProgramIni();
    const std::string input = fuzz::writeInput("input.llb", data, size).string();
    QuietUi ui;
    {
        // The input as the template the editing design starts from.
        pcb::fp::LibrarySession session(ui, [&](const std::string&) { return input; });
        if (session.open())
            session.close();
    }
    SetActiveDatabase(design);
    {
        // The input as a library, with the bundled templates.
        pcb::fp::LibrarySession session(ui);
        if (session.open()) {
            const int index = session.bindLibrary(input);
            if (index >= 0) {
                session.scanFootprints({index});
                const auto listed = session.footprints();
                for (const auto& entry : listed)
                    session.loadFootprint(entry.library, entry.name);
            }
            session.close();
        }
    }
    SetActiveDatabase(design);
    return 0;
}
