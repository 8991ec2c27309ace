// Verify Board Design.
#include "pcb/board_edit/verify_board.h"

#include "conn_buffer.h"

#include "pcb/commands.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/quad_tree.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/record_kinds.h"

namespace pcb {

using boarddb::DbKind;
using boarddb::ErrorRec;

VerifyOptions& verifyOptions() {
    static VerifyOptions options;
    return options;
}

namespace {

bool knownGood(int id) {
    uint8_t e[ErrorRec::size];
    DbErrorGet(id, e);
    return boarddb::getField(e, ErrorRec::flags) & boarddb::ErrorFlagAuthorised;
}

int remainingErrors() {
    DbRec h;
    DbGet(&h);
    int n = 0;
    for (int id = 1; id <= h.errorCount; ++id)
        n += knownGood(id) ? 0 : 1;
    return n;
}

} // namespace

void VerifyErrorsPrepare() {
    if (AltGetDepth() > 0 && !boardedit::levelIds(DbKind::Error).empty())
        AltPop(0);
    DbRec h;
    DbGet(&h);
    const bool keepKnownGood = preferences().DELETE_KNOWN_GOOD_DRC != 0;
    for (int id = h.errorCount; id >= 1; --id)
        if (!keepKnownGood || !knownGood(id))
            DbErrorDelete(id);
}

std::string verifyMessage(bool interrupted, int errors) {
    if (interrupted)
        return "Design verification terminated. Check not complete.";
    if (errors >= ErrorRec::maxMarkers - 1)
        return "Board Design Check: Too many errors. Check not complete.";
    if (errors == 0)
        return "Verify Board Design: No errors found.";
    if (errors == 1)
        return "Verify Board Design: One error found.";
    return "Verify Board Design: " + std::to_string(errors) + " errors found.";
}

std::string VerifyBoardDesign() {
    AskInterruptReset();
    VerifyErrorsPrepare();
    MzQTreeClose();
    const VerifyOptions& o = verifyOptions();
    auto run = [](int command) {
        if (!AskInterrupt())
            uigraph_sendCommand(command);
    };
    if (o.windowChecks) {
        UStatusBeepTimed(2, "Checking the routing window.");
        run(30274);
        if (o.first)
            run(30284);
    } else {
        MzQTreeInit();
        if (o.first)
            run(30246);
        if (o.second)
            run(30178);
    }
    const std::string text = verifyMessage(AskInterrupt() != 0, remainingErrors());
    UMessageInfo(text);
    return text;
}

} // namespace pcb
