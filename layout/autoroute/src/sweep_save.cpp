#include "pcb/autoroute/sweep_save.h"

#include "pcb/autoroute/autorouter.h"

#include "pcb/commands.h"
#include "pcb/file_commands.h"
#include "pcb/messages.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"

#include <cstdio>
#include <string>

namespace pcb {

namespace {

// Runs a write with the real routing grid in the header: a grid the router doubled is halved
// for the write and doubled again afterwards, so that the file never holds the doubled one.
template <class Write> int withRealGrid(Write write) {
    const bool doubled = dispatchState().routeGridDoubled != 0;
    DbRec h;
    DbGet(&h);
    const int32_t grid = h.gridDiv;
    if (doubled) {
        h.gridDiv = grid / 2;
        DbPut(&h);
    }
    const int r = write();
    if (doubled) {
        DbGet(&h);
        h.gridDiv = grid;
        DbPut(&h);
    }
    return r;
}

bool backupsAsked() {
    DbRec h;
    DbGet(&h);
    return h.backupAfterPass != 0;
}

// The catalogue's text with the name in place of its %s, or our own wording when the catalogue
// lacks the message.
std::string savingText(const std::string& name) {
    std::string text = engineText(53522);
    const size_t at = text.find("%s");
    if (text.rfind("Msg #", 0) == 0 || at == std::string::npos)
        return "Saving " + name;
    return text.replace(at, 2, name);
}

} // namespace

std::string sweepSaveName(int sweep) {
    char name[32];
    std::snprintf(name, sizeof name, "SWEEP%d.QEL", sweep);
    return name;
}

int BatchSave(const char* path) {
    return withRealGrid([path] { return DbSave(path, DbSaveDesign) == 1 ? 1 : 0; });
}

int BatchWindowBackup() {
    if (!backupsAsked())
        return 0;
    const int r = withRealGrid([] { return backupDesign() == 1 ? 1 : 0; });
    if (r != 1)
        autorouteReport("The backup after the routing window could not be written");
    return r;
}

int BatchSweepSave(int sweep) {
    if (!backupsAsked())
        return 0;
    const std::string name = sweepSaveName(sweep);
    UStatusShow(savingText(name));
    const int r = BatchSave((designCopyFolder() / name).string().c_str());
    if (r != 1)
        autorouteReport(name + " could not be written after the sweep");
    return r;
}

} // namespace pcb
