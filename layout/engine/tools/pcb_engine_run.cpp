// pcb_engine_run BOARD.qel: opens a board in the layout engine through the headless engine host,
// deletes one connection of a net with the net connection tool, undoes and redoes the edit,
// and saves the board. Errors are reported, and the exit code is 1 when a step failed.
#include "pcb/commands.h"
#include "pcb/engine_host.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int connectionCount() {
    DbRec h;
    DbGet(&h);
    return h.connCount;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pcb_engine_run BOARD.qel\n");
        return 2;
    }
    const std::string board = argv[1];
    if (const int failed = pcb::startBoardTool("pcb_engine_run", board))
        return failed;
    pcb::EngineHost host;
    if (host.open(board) != 1) {
        std::fprintf(stderr, "pcb_engine_run: cannot open %s: %s\n", board.c_str(), host.lastMessage().c_str());
        return 1;
    }
    const int before = connectionCount();
    std::printf("Opened %s in the layout engine: %d connections\n", board.c_str(), before);
    if (before == 0) {
        std::fprintf(stderr, "pcb_engine_run: the board has no connection to edit\n");
        return 1;
    }
    // The net connection tool deletes the last connection, picked at its first corner.
    std::vector<uint8_t> c(boarddb::ConnRec::bufferSize);
    ConnGet(before, c.data());
    const uint8_t* corner = boarddb::element(c.data(), boarddb::ConnRec::corners, 0);
    host.command(pcb::tool::NetConnect);
    host.command(pcb::cmd::DeleteConnection);
    host.answers = {1, 1};
    host.pickAt(boarddb::getField(corner, boarddb::ConnCorner::x), boarddb::getField(corner, boarddb::ConnCorner::y));
    std::printf("Deleted a connection with the net connection tool: %d connections\n", connectionCount());
    host.command(pcb::cmd::Undo);
    std::printf("Undo: %d connections\n", connectionCount());
    host.command(pcb::cmd::Undo);
    std::printf("Redo: %d connections\n", connectionCount());
    if (connectionCount() != before - 1 || host.save() != 1) {
        std::fprintf(stderr, "pcb_engine_run: the edit was not saved: %s\n", host.lastMessage().c_str());
        return 1;
    }
    std::printf("Saved %s\n", board.c_str());
    return 0;
}
