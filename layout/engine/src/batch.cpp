// Batch runs: starting, resuming and ending the route and check sweeps over strategies 1 to 8.
#include "pcb/batch.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/file_commands.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"

#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include <algorithm>

#include <cstring>
#include <string>

namespace pcb {
namespace {

using boarddb::getField;
using boarddb::setField;
using boarddb::SfRec;

struct Strategy {
    uint8_t r[SfRec::size] = {};
    int16_t pass(int i) const {
        return getField(boarddb::element(r, SfRec::passWords, i), boarddb::RecField<int16_t>{0});
    }
    void setPass(int i, int16_t word) {
        setField(boarddb::element(r, SfRec::passWords, i), boarddb::RecField<int16_t>{0}, word);
    }
};

DbRec header() {
    DbRec h;
    DbGet(&h);
    return h;
}

Strategy strategyOf(int sweep) {
    DbRec h = header();
    h.strategyIndex = uint8_t(sweep);
    DbPut(&h);
    Strategy s;
    SfGet(s.r);
    return s;
}

void setBatchSwitch(bool on) {
    Flags['b' - 'a'] = on ? 1 : 0;
}

// The visible window of the header: centre x, y, height, width.
void windowForSweep(DbRec& h, const Strategy& s) {
    h.batchWindow[0] = h.checkWindow[2];
    h.batchWindow[1] = h.checkWindow[3];
    h.batchWindow[2] = getField(s.r, SfRec::boxHeight) * h.gridDiv;
    h.batchWindow[3] = getField(s.r, SfRec::boxWidth) * h.gridDiv;
}

void startSweep(int sweep, Strategy& s) {
    DbRec h = header();
    h.batchState = uint8_t(sweep);
    h.checkWindow[2] = h.checkWindow[0];
    h.checkWindow[3] = h.checkWindow[1];
    DbPut(&h);
    setField(s.r, SfBatch::directionState, getField(s.r, SfBatch::direction));
    setField(s.r, SfBatch::directionState2, getField(s.r, SfBatch::direction2));
    SfPut(s.r);
}

// A new batch routes every sweep again: the "Done" marks a finished batch left on the passes of
// sweeps 1 to 8 are cleared (a resumed batch keeps them and goes on with the sweeps not done).
void clearDoneMarks() {
    for (int sweep = 1; sweep <= 8; ++sweep) {
        Strategy s = strategyOf(sweep);
        bool changed = false;
        for (int p = 1; p <= 4; ++p)
            if (s.pass(p) & PassDone) {
                s.setPass(p, int16_t(s.pass(p) & ~PassDone));
                changed = true;
            }
        if (changed)
            SfPut(s.r);
    }
}

void abandon() {
    setBatchSwitch(false);
    strategyOf(0);
}

// The visible window set up for the sweep and the router allocated; when it cannot be, the
// batch is abandoned.
bool allocateForSweep(const Strategy& s, bool check = false) {
    DbRec h = header();
    windowForSweep(h, s);
    DbPut(&h);
    if ((check ? services().checkSweepAlloc() : services().routerAlloc()) == 1)
        return true;
    abandon();
    return false;
}

// The end of a batch: the window back at the batch start, the editing mode restored, and with
// switch k the design saved and the program closed (only after a good save).
void finishBatch() {
    DbRec h = header();
    h.strategyIndex = 0;
    h.batchWindow[0] = h.checkWindow[0];
    h.batchWindow[1] = h.checkWindow[1];
    DbPut(&h);
    Strategy s;
    SfGet(s.r);
    if (Flags['k' - 'a']) {
        RestoreEditingMode();
        if (SaveFilename[0] == 0) {
            std::strncpy(SaveFilename, LoadFilename, ArgNameSize - 1);
            SaveFilename[ArgNameSize - 1] = 0;
        }
        if (DbSave(SaveFilename, DbSaveDesign) == 1) {
            UPostCommand(cmd::CloseProgram);
            return;
        }
        setBatchSwitch(false);
        UMessageInfo(engineText(31944) + " " + SaveFilename);
        return;
    }
    setBatchSwitch(false);
    UMessageInfo(engineText(50101));
    RestoreEditingMode();
    URestartMode();
    // The sweeps drew into a view zoomed to each sweep's window: the view is drawn again whole,
    // so that it shows what the board now holds.
    host().invalidateView();
}

} // namespace

void batchSweepFinished() {
    finishBatch();
}

bool batchSweepRunning() {
    return designOpen() && header().strategyIndex != 0;
}

int AutoRouteCommand(int command) {
    if (!designOpen()) {
        UStatusBeepTimed(2, engineText(10051));
        return 0;
    }
    switch (command) {
    case cmd::RouteBoard:
        USetPrompt("");
        clearDoneMarks();
        autoBoard();
        autoResume();
        break;
    case cmd::ResumeRouting:
        USetPrompt("");
        if (header().checkWindow[0] == NoBatchCentre) {
            clearDoneMarks();
            autoBoard();
        }
        autoResume();
        break;
    case cmd::BatchCheck:
    case cmd::BatchCheckCde:
        USetPrompt("");
        autoBoard();
        autoCheck(command == cmd::BatchCheck ? 0 : 1);
        break;
    default:
        USetPrompt("");
        break;
    }
    return 1;
}

void autoBoard() {
    DbRec h = header();
    h.strategyIndex = 0;
    h.batchState = 0;
    h.checkWindow[0] = h.checkWindow[2] = h.batchWindow[0];
    h.checkWindow[1] = h.checkWindow[3] = h.batchWindow[1];
    DbPut(&h);
    Strategy s;
    SfGet(s.r);
    setField(s.r, SfBatch::directionState, getField(s.r, SfBatch::direction));
    setField(s.r, SfBatch::directionState2, getField(s.r, SfBatch::direction2));
    SfPut(s.r);
}

void autoResume() {
    setBatchSwitch(true);
    for (int sweep = 1; sweep <= 8; ++sweep) {
        Strategy s = strategyOf(sweep);
        bool eligible = false;
        for (int p = 1; p <= 4; ++p)
            eligible = eligible || ((s.pass(p) & PassEligible) && !(s.pass(p) & PassDone));
        if (!eligible)
            continue;
        const uint8_t dir = getField(s.r, SfBatch::direction);
        const uint8_t st = getField(s.r, SfBatch::directionState),
                      st2 = getField(s.r, SfBatch::directionState2);
        bool resume = false;
        if (header().batchState == sweep) {
            if (dir == 0x10)
                resume = true;
            else if (dir & 0x03)
                resume = (st & 0x03) && (st2 & 0x0C);
            else if (dir & 0x0C)
                resume = (st & 0x0C) && (st2 & 0x03);
            // Any other direction read from the file restarts the sweep.
        }
        if (!resume)
            startSweep(sweep, s);
        if (allocateForSweep(s))
            services().startRouteSweep(dir == 0x10 ? 5 : 4);
        return;
    }
    finishBatch();
}

void autoCheck(int kind) {
    setBatchSwitch(true);
    for (int sweep = 1; sweep <= 8; ++sweep) {
        Strategy s = strategyOf(sweep);
        if (getField(s.r, SfBatch::direction) == 0x10)
            continue;
        bool eligible = false;
        for (int p = 1; p <= 4; ++p)
            eligible = eligible || (s.pass(p) & PassEligible);
        if (!eligible)
            continue;
        startSweep(sweep, s);
        if (allocateForSweep(s, true))
            services().startCheckSweep(kind);
        return;
    }
    finishBatch();
}

DesignView designViewGet() {
    DbRec h;
    DbGet(&h);
    DesignView v;
    std::copy(h.batchWindow, h.batchWindow + 4, v.window);
    v.visible[0] = h.visMinX;
    v.visible[1] = h.visMaxX;
    v.visible[2] = h.visMinY;
    v.visible[3] = h.visMaxY;
    return v;
}

void designViewPut(const DesignView& view) {
    DbRec h;
    DbGet(&h);
    std::copy(view.window, view.window + 4, h.batchWindow);
    h.visMinX = view.visible[0];
    h.visMaxX = view.visible[1];
    h.visMinY = view.visible[2];
    h.visMaxY = view.visible[3];
    DbPut(&h);
}

} // namespace pcb
