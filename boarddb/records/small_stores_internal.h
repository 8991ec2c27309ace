// What the other record modules call in the small stores: strategies, reports, apertures,
// notes and the pin map.
#pragma once

#include "boarddb/reports.h"

#include <cstdint>

namespace boarddb::rec {

void strategyInit();
void reportInit();
void apertureInit();
void noteInit();
void pinMapInit();

// The host's lock callback (null when none), for the writer of design files.
DbLockCallback currentLockCallback();

// In every routing strategy, layer `to` takes the per-layer values of layer `from`.
void strategyCopyLayer(int32_t from, int32_t to);

} // namespace boarddb::rec
