#pragma once
// A file that a command changes in one read-modify-write (a footprint or padstack library) is
// held under its lock (platform/locks.h) from the read to the write, so that no other program
// writes it in between. The host's lock check (BoardDb's lock callback) sees any held lock as
// another program's; this save tells it the held file is the program's own.

#include "platform/locks.h"

#include <cstdint>

namespace pcb {

// DbSave of the active database into the held file (`type` as DbSave takes it): the host's lock
// check is asked about no other file than it would be, and not about this one. 1 when written.
int32_t DbSaveHeld(const platform::FileLock& held, int32_t type);

} // namespace pcb
