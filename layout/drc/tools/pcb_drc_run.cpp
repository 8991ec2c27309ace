// pcb_drc_run BOARD.qel [OPTIONS]: opens a board in the layout engine through the headless
// engine host, runs the batch rule check (the route-mode check command, which starts the
// check sweep) with the check options given (the DRC_RULES bits, hexadecimal with 0x), saves
// the board with its error markers and prints how many markers it holds, by type.
#include "pcb/batch.h"
#include "pcb/colour_rules.h"
#include "pcb/commands.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/drc/drc_report.h"
#include "pcb/engine_host.h"
#include "pcb/preferences.h"
#include "pcb/route/interactive/net_connectivity.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

// Every bit the check options know (the DRC_RULES bits).
constexpr long kKnownOptions = 0x3FF;

// The option word: a number in decimal, or hexadecimal with 0x, of known bits only.
std::optional<long> parseOptions(const char* text) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 0);
    if (end == text || *end != 0 || errno != 0 || value < 0 || (value & ~kKnownOptions) != 0)
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: pcb_drc_run BOARD.qel [OPTIONS]\n");
        return 2;
    }
    const std::string board = argv[1];
    const std::optional<long> parsed = argc == 3 ? parseOptions(argv[2]) : 0x26E;
    if (!parsed) {
        std::fprintf(stderr,
                     "pcb_drc_run: the check options \"%s\" are no number of the known bits 0x1 to 0x200 "
                     "(decimal, or hexadecimal with 0x)\n",
                     argv[2]);
        return 2;
    }
    const long options = *parsed;
    if (const int failed = pcb::startBoardTool("pcb_drc_run", board))
        return failed;
    pcb::DrcServices checks;
    pcb::installPlanePinCheck(true);
    pcb::EngineHost host(&checks);
    if (host.open(board) != 1) {
        std::fprintf(stderr, "pcb_drc_run: cannot open %s: %s\n", board.c_str(), host.lastMessage().c_str());
        return 1;
    }
    const pcb::DesignView opened = pcb::designViewGet();
    pcb::preferences().DRC_RULES = int32_t(options);
    // The batch check runs the sweeps whose strategy has an eligible pass: sweep 1 gets one.
    DbRec h;
    DbGet(&h);
    h.strategyIndex = 1;
    DbPut(&h);
    uint8_t strategy[boarddb::SfRec::size];
    SfGet(strategy);
    boarddb::setField(boarddb::element(strategy, boarddb::SfRec::passWords, 1), boarddb::RecField<int16_t>{0},
                      int16_t(pcb::PassEligible));
    boarddb::setField(strategy, pcb::SfBatch::direction, uint8_t(0x03));
    SfPut(strategy);
    h.strategyIndex = 0;
    DbPut(&h);
    host.window().mode = pcb::ModeRoute;
    if (host.command(pcb::cmd::BatchCheck) != 1 || checks.runs() == 0) {
        std::fprintf(stderr, "pcb_drc_run: the batch check did not run: %s\n", host.lastMessage().c_str());
        return 1;
    }
    DbGet(&h);
    std::map<int, int> byType;
    for (int32_t id = 1; id <= h.errorCount; ++id) {
        uint8_t m[boarddb::ErrorRec::size];
        DbErrorGet(id, m);
        ++byType[boarddb::getField(m, boarddb::ErrorRec::errorType)];
    }
    std::printf("Batch rule check of %s (options 0x%lX): %d error markers\n", board.c_str(), options,
                int(h.errorCount));
    for (const auto& [type, count] : byType)
        std::printf("  %5d  %s (type %d)\n", count, pcb::DrcErrorTypeText(type).c_str(), type);
    // The markers as the errors pane lists them: type, place and the objects involved.
    const int32_t listed = std::min<int32_t>(h.errorCount, 20);
    for (int32_t id = 1; id <= listed; ++id) {
        uint8_t m[boarddb::ErrorRec::size];
        DbErrorGet(id, m);
        std::printf("  %s at %d,%d layer %d: %s\n",
                    pcb::DrcErrorTypeText(boarddb::getField(m, boarddb::ErrorRec::errorType)).c_str(),
                    boarddb::getField(m, boarddb::ErrorRec::x), boarddb::getField(m, boarddb::ErrorRec::y),
                    boarddb::getField(m, boarddb::ErrorRec::layer), pcb::ErrorObjectsDescribe(m).c_str());
    }
    if (h.errorCount > listed)
        std::printf("  ... and %d more\n", int(h.errorCount - listed));
    pcb::designViewPut(opened);
    if (host.save() != 1) {
        std::fprintf(stderr, "pcb_drc_run: the board was not saved: %s\n", host.lastMessage().c_str());
        return 1;
    }
    return 0;
}
