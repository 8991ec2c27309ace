#pragma once
// Timing profiler: nested named sections and counted events, reported to layout.log.

#include "boarddb/export.h"

BOARDDB_API void TimingStart(const char* name);
BOARDDB_API void TimingStop(const char* name);
BOARDDB_API void TimingEvent(const char* name);
BOARDDB_API void TimingReport(void);
