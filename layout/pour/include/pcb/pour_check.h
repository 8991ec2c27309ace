#pragma once
// The copper pour rule check: every pour is filled again, then the copper of each pour is tested
// against the copper of other nets on its layer, each grown by the clearance that applies. Every
// place where a pour comes too close becomes a marker (type 32) unless the same marker is known
// good. Pours are checked in groups of one layer, net and clearance; a group whose clearance is
// too small to check is reported and the check goes on with the next group.

#include <filesystem>

namespace pcb {

// Runs the check; 1 when it made at least one marker.
int PourDrc();
// The check of the fills in the cache as they are (PourDrc runs it after its refill).
int PourDrcCached();
// The markers the last check made.
int PourDrcErrorCount();
// Runs the check and appends "---<design> failed pour DRC with <n> errors" to pourdiff.out in
// `folder` (the working folder when empty) when it failed: 0 clean, 1 failed and reported, -1
// when the report could not be written.
int PourDrcBatch(const std::filesystem::path& designPath, const std::filesystem::path& folder = {});

} // namespace pcb
