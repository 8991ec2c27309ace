#pragma once
// Batch runs: the route and check sweeps over the design's strategy records 1 to 8. The
// bookkeeping (sweep number, sweep in progress, the centres and the direction state) lives in
// the design header and the strategy records, so it is saved with the design and an
// interrupted batch resumes after the design is opened again. The sweeps run as idle steps.

#include "boarddb/record_field.h"

#include <string>

namespace pcb {

// The strategy record's batch bytes (in the record's part kept for the layout program).
struct SfBatch {
    static constexpr boarddb::RecField<uint8_t> direction{212};      // 0x03, 0x0C or 0x10
    static constexpr boarddb::RecField<uint8_t> direction2{213};
    static constexpr boarddb::RecField<uint8_t> directionState{214}; // copies made at the sweep's start
    static constexpr boarddb::RecField<uint8_t> directionState2{215};
};
inline constexpr int16_t PassEligible = 0x1000, PassDone = 0x2000;
inline constexpr int32_t NoBatchCentre = 2147483647;

// Route-mode batch commands (30278, 30280, 30286, 30288); 0 when no design is open.
int AutoRouteCommand(int command);
void autoBoard();
void autoResume();
void autoCheck(int kind);
// Ends the batch after a sweep that ran to completion without idle steps.
void batchSweepFinished();
// Whether a batch sweep runs (the header's sweep number is not 0).
bool batchSweepRunning();

// The view a design was opened with (the header's window and visible area). A batch run zooms
// the view to its sweeps and windows; a program that saves the design after one puts the
// view back first, so the saved board opens (and draws) as it was.
struct DesignView {
    int32_t window[4] = {};
    int32_t visible[4] = {};
};
DesignView designViewGet();
void designViewPut(const DesignView& view);

} // namespace pcb
