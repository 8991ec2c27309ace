// A fresh generated board per test, the headless engine host with the autorouter installed,
// route mode, and a batch run from its start to its end.
#pragma once

#include "autoroute_board.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/autoroute/batch_setup.h"
#include "pcb/commands.h"
#include "pcb/engine_host.h"
#include "pcb/engine_state.h"
#include "pcb/program_ini.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_mode.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace autoroutetest {

inline void bindBoardDbOnce() {
    static const bool bound = [] {
        static tsn::test::TempDir work("pcb-autoroute-work-");
        SetWorkFolder(work.path().c_str());
        ParseArgs("");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "autoroute tests") == 1;
    }();
    ASSERT_TRUE(bound);
}

class AutorouteFixture : public ::testing::Test {
protected:
    void SetUp() override {
        bindBoardDbOnce();
        pcb::setProgramIniPath(dir.path() / "NimbPCB.ini");
        std::memset(Flags, 0, 26);
        pcb::autorouteMessagesClear();
    }
    void TearDown() override {
        stopHost();
        pcb::setProgramIniPath({});
        DeleteActiveDatabase();
        std::memset(Flags, 0, 26);
    }
    void stopHost() {
        if (!host)
            return;
        pcb::engine().idleStep = nullptr;
        pcb::engine().toolCallback = nullptr;
        pcb::UrClose();
        pcb::installAutorouter(false);
        host.reset();
    }
    // Starts the host with the autorouter and enters route mode on the active design.
    void startHost() {
        host = std::make_unique<pcb::EngineHost>();
        host->tickStep = 500;
        pcb::installAutorouter(true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    }
    AutorouteBoard start(const BoardSpec& spec, uint8_t direction = 0x01, bool heuristics = true) {
        const AutorouteBoard b = buildAutorouteBoard(spec);
        pcb::batchSweepDefault(direction, heuristics);
        startHost();
        return b;
    }
    // Opens a copy of a board file in the host (the autorouter not yet installed); the batch
    // writes no backups into the test's folder.
    void openCopy(const std::filesystem::path& board) {
        const auto copy = dir.path() / board.filename();
        std::filesystem::copy_file(board, copy);
        host = std::make_unique<pcb::EngineHost>();
        host->tickStep = 500;
        ASSERT_EQ(host->open(copy.string()), 1) << host->lastMessage();
        DbRec h;
        DbGet(&h);
        h.backupAfterPass = 0;
        DbPut(&h);
    }
    // Routes a board opened by openCopy as `make run` does: the autorouter installed, a sweep of
    // its own when the board's strategy has none to run, route mode, the whole batch.
    int routeOpenedBoard() {
        pcb::installAutorouter(true);
        if (!pcb::batchSweepEligible())
            pcb::batchSweepDefault(0x01, true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        return routeBoard();
    }
    // Routes the board from its first sweep (30278) to the end of the batch.
    int routeBoard() {
        Flags['b' - 'a'] = 1;
        host->command(pcb::cmd::RouteBoard);
        return pcb::runBatch(*host);
    }
    tsn::test::TempDir dir{"pcb-autoroute-"};
    std::unique_ptr<pcb::EngineHost> host;
};

} // namespace autoroutetest
