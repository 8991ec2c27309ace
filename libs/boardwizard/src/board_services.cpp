// The outside steps of board creation as the suite takes them: the DXF exchange, the footprint
// assignment, EcoEditor and NimbPCB.
#include "boardwizard/board_creation.h"

#include "boarddb/file_rec.h"
#include "boarddb/record_kinds.h"
#include "dxfxchg/dxfxchg.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <cstdio>
#include <cstring>

namespace boardwizard {

int BoardCreationServices::importDxf(const std::string& board, const std::string& dxf) {
    return DXF2QEL(board.c_str(), dxf.c_str());
}

// The footprint-assignment library of the product is not part of this suite. Its stand-in asks
// what EcoEditor needs of the netlist it is handed: a binary netlist that can be read, one that
// begins with the record files' header record.
int BoardCreationServices::assignFootprints(const std::string& netlist) {
    std::FILE* in = std::fopen(netlist.c_str(), "rb");
    if (!in)
        return 0;
    uint8_t prefix[boarddb::DbRecordHeader::size] = {};
    const bool read = std::fread(prefix, 1, sizeof prefix, in) == sizeof prefix;
    std::fclose(in);
    return read && boarddb::getField(prefix, boarddb::DbRecordHeader::kind) == boarddb::DbKind::Header ? 1
                                                                                                       : 0;
}

std::string BoardCreationServices::program(const char* name) const {
    return platform::companionProgram(name, programFolder).string();
}

bool BoardCreationServices::runEcoEditor(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{program("EcoEditor")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // EcoEditor ends with 1 when it merged nothing (errors in the netlist, a footprint it could
    // not find): the board then lacks the design, which is a failure and not a new board.
    const platform::ProcessResult run = platform::runProcess(argv, {.workingDirectory = {}, .wait = true});
    return run.started && run.exitCode == 0;
}

bool BoardCreationServices::openInLayoutEditor(const std::string& board) {
    return platform::startDetached({program("NimbPCB"), board}).started;
}

BoardCreationServices& boardServices() {
    static BoardCreationServices suite;
    return suite;
}

} // namespace boardwizard
