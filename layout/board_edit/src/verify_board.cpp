// Verify Board Design.
#include "pcb/board_edit/verify_board.h"

#include "conn_buffer.h"

#include "pcb/commands.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/messages.h"
#include "pcb/pour_check.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/quad_tree.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/record_kinds.h"

namespace pcb {

using boarddb::DbKind;
using boarddb::ErrorRec;

// One set of options for the whole program, handed out by reference: a change made through it is
// what the next VerifyBoardDesign uses.
VerifyOptions& verifyOptions() {
    static VerifyOptions options;
    return options;
}

// Builds a fresh set and leaves the shared one alone; the caller has to assign it for it to take
// effect.
VerifyOptions verifyOptionsFromPreferences() {
    const Preferences& p = preferences();
    VerifyOptions o;
    o.windowChecks = p.CHECK_WINDOW_ONLY != 0;
    o.first = p.DO_ROUTE_SPACE_CHECK != 0;
    o.second = p.DO_PLACE_SPACE_CHECK != 0;
    o.pour = p.DO_COPPER_POUR_CHECK != 0;
    return o;
}

namespace {

bool knownGood(int id) {
    uint8_t e[ErrorRec::size];
    DbErrorGet(id, e);
    return boarddb::getField(e, ErrorRec::flags) & boarddb::ErrorFlagAuthorised;
}

// Counts only markers without the authorised flag: five markers of which two are authorised give
// 3.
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
    // A top level that holds error markers is dropped first, so its copies can't outlive the
    // stored markers deleted below.
    if (AltGetDepth() > 0 && !boardedit::levelIds(DbKind::Error).empty())
        AltPop(0);
    DbRec h;
    DbGet(&h);
    const bool keepKnownGood = preferences().DELETE_KNOWN_GOOD_DRC != 0;
    // Runs downwards, so a deletion can't shift the ids that are still to be visited.
    for (int id = h.errorCount; id >= 1; --id)
        if (!keepKnownGood || !knownGood(id))
            DbErrorDelete(id);
}

// The order of the tests matters: an interrupted check says so even with no errors, since a count
// from half a check proves nothing. A count at the marker limit is likewise reported as
// incomplete.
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
    // An interrupt left from earlier would make every step below skip itself.
    AskInterruptReset();
    VerifyErrorsPrepare();
    MzQTreeClose();
    const VerifyOptions& o = verifyOptions();
    // Asks before each command, so after an interrupt the remaining checks fall through to the
    // message.
    auto run = [](int command) {
        if (!AskInterrupt())
            uigraph_sendCommand(command);
    };
    // The pour check refills every pour first, which takes a while on a large board.
    auto pourCheck = [] {
        if (AskInterrupt())
            return;
        // -1 means that the cursor was not changed, as in a batch run, and need not be put back.
        const int cursor = batchRun() ? -1 : USetCursor(1);
        PourDrc();
        if (cursor >= 0)
            USetCursor(cursor);
    };
    // With the window checks on, the second option has no effect; the pour check is shared by both
    // branches.
    if (o.windowChecks) {
        UStatusBeepTimed(2, "Checking the routing window.");
        run(30274);
        if (o.first)
            run(30284);
    } else {
        MzQTreeInit();
        // The enabled checks run here and now: their command would start a sweep of idle steps in
        // route mode, whose end the count below cannot wait for.
        if (!AskInterrupt())
            DrcRunChecks();
        if (o.first)
            run(30246);
        if (o.second)
            run(30178);
    }
    if (o.pour)
        pourCheck();
    const std::string text = verifyMessage(AskInterrupt() != 0, remainingErrors());
    UMessageInfo(text);
    return text;
}

} // namespace pcb
