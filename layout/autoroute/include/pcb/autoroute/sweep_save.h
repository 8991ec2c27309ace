#pragma once
// The copies a batch run writes when the design header asks for them (its backup switch): a
// backup after each routing window and a copy "SWEEP%d.QEL" after each sweep, both in the
// current folder. A doubled routing grid is halved around every write (see `BatchSave`).

#include <string>

namespace pcb {

// The name of the copy written after sweep `sweep`.
std::string sweepSaveName(int sweep);
// After a window: the backup, when asked for. 1 when written, 0 when not asked or failed.
int BatchWindowBackup();
// After a sweep: the copy "SWEEP%d.QEL", when asked for; its name is shown on the status line
// first. 1 when written, 0 when not asked or failed (a failure is reported).
int BatchSweepSave(int sweep);

} // namespace pcb
